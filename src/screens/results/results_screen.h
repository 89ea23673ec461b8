// The results screen after every game: won, lost or a playback, the game kind and the numbers, the
// way on to the high-score list (or the main menu) and the score submission.
#pragma once

#include "gui/buttons/text_button.h"
#include "gui/display/text_label.h"
#include "gui/display/value_label.h"
#include "gui/scene/scene_payloads.h"
#include "screens/results/result_labels.h"
#include "screens/screen.h"

#include <memory>

struct ResultsView : PolymorphicBase {
    // Writes the result's texts into the labels' models (before the first paint, so without a
    // notification) and hides the submit button of a result that did not place.
    void SetResult(const GameResult& gameResult);

    std::shared_ptr<TextLabel> title;
    std::shared_ptr<ResultCaptionLabel> kindCaption;
    std::shared_ptr<ValueLabel> kindValue;
    std::shared_ptr<ResultCaptionLabel> wavesCaption;
    std::shared_ptr<ValueLabel> wavesValue;
    std::shared_ptr<ResultCaptionLabel> pointsCaption;
    std::shared_ptr<ValueLabel> pointsValue;
    std::shared_ptr<ResultCaptionLabel> bonusCaption;
    std::shared_ptr<ValueLabel> bonusValue;
    std::shared_ptr<ResultCaptionLabel> livesCaption;
    std::shared_ptr<ValueLabel> livesValue;
    std::shared_ptr<ResultCaptionLabel> totalCaption;
    std::shared_ptr<ResultTotalLabel> totalValue;
    std::shared_ptr<TextButton> highScores;
    std::shared_ptr<TextButton> submit;
    // Shown once the result was sent.
    std::shared_ptr<ResultNoticeLabel> sentNotice;
    FramePanel frame;
    GameResult result;
};

class ResultsScreen : public Screen<ResultsScreen, ResultsView> {
public:
    // Builds the screen from layout group 17 and shows the result.
    ResultsScreen(const ParentWindow& parent, const GameResult& gameResult);

    void Layout(const ParentWindow& parent);
    // The high-score button opens the list at the new entry (the main menu for a result that did not
    // place); the submit button runs the score submission.
    void OnClick(const GuiEvent& click);

private:
    void Submit();
};

// Builds the results screen and makes it current (ShowResultsCommand). Returns 1.
int ShowResults(const GameResult& result);
