// The results screen's layout, texts and buttons.
#include "screens/results/results_screen.h"

#include "app/dialogs/notice_box.h"
#include "app/profile/user_list.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "game/world/game_world.h"
#include "gui/scene/scene_commands.h"
#include "screens/results/score_submission.h"

#include <optional>
#include <string>

namespace {


void SetLabelText(WidgetBase& label, std::u16string text) { label.ModelAs<LabelModel>().SetText(std::move(text)); }

// The kind of the game just ended: the world keeps its mode after the game-over reset.
int EndedGameKind(const GameResult& result)
{
    // Without a current world, the result's own mode is used.
    const GameWorld* world = GameWorld::Current();
    return world ? world->Mode() : result.mode;
}

// Titled as the wait overlay that went before it.
void ShowUploadNotice(NoticeText text) { ShowTextNotice(text, kWaitTitleItem); }

} // namespace

void ResultsView::SetResult(const GameResult& gameResult)
{
    result = gameResult;
    ResourceManager& resources = ResourceManager::Instance();
    int titleId = result.won ? results_item::kWonTextId : results_item::kLostTextId;
    // A playback's title takes the place of the won or lost one, whatever result.won holds.
    if (result.playback) titleId = results_item::kPlaybackTextId;
    SetLabelText(*title, resources.GetText(titleId));
    // The kind texts sit in mode order from kGameKindFirstText, so mode 2 reads text
    // kGameKindFirstText + 2.
    SetLabelText(*kindValue, resources.GetText(kGameKindFirstText + result.mode));
    SetLabelText(*pointsValue, DecimalText(result.points));
    SetLabelText(*wavesValue, DecimalText(result.waves));
    SetLabelText(*bonusValue, DecimalText(result.bonus));
    SetLabelText(*livesValue, DecimalText(result.livesScore));
    SetLabelText(*totalValue, DecimalText(result.Total()));
    // A negative place marks a result that did not enter the list. Without the button it cannot be
    // submitted, and the high-score button leads to the main menu instead.
    if (result.place < 0) plexa::window::hide(submit->Handle());
}

ResultsScreen::ResultsScreen(const ParentWindow& parent, const GameResult& gameResult) : Screen(parent)
{
    // Layout attaches the labels and the submit button that SetResult writes into and may hide, so
    // it runs first.
    Layout(parent);
    SetResult(gameResult);
}

void ResultsScreen::Layout(const ParentWindow&)
{
    PlaceFrame(results_item::kGroup, results_item::kFrame);
    Attach(highScores);
    ApplyItemConfigToButton(*highScores, results_item::kGroup, results_item::kHighScores);
    Attach(submit);
    ApplyItemConfigToButton(*submit, results_item::kGroup, results_item::kSubmit);
    Attach(title);
    ApplyItemConfig(*title, results_item::kGroup, results_item::kTitle);

    // Pairs each caption with its value and their item indices so the five lines share one loop.
    // The total stays out because its value is a ResultTotalLabel, not a ValueLabel.
    struct Row {
        std::shared_ptr<ResultCaptionLabel>* caption;
        int captionItem;
        std::shared_ptr<ValueLabel>* value;
        int valueItem;
    };
    const Row rows[] = {
        {&kindCaption, results_item::kKindCaption, &kindValue, results_item::kKindValue},
        {&wavesCaption, results_item::kWavesCaption, &wavesValue, results_item::kWavesValue},
        {&pointsCaption, results_item::kPointsCaption, &pointsValue, results_item::kPointsValue},
        {&bonusCaption, results_item::kBonusCaption, &bonusValue, results_item::kBonusValue},
        {&livesCaption, results_item::kLivesCaption, &livesValue, results_item::kLivesValue},
    };
    for (const Row& row : rows) {
        Attach(*row.caption);
        ApplyItemConfig(**row.caption, results_item::kGroup, row.captionItem);
        Attach(*row.value);
        ApplyItemConfig(**row.value, results_item::kGroup, row.valueItem);
    }
    Attach(totalCaption);
    ApplyItemConfig(*totalCaption, results_item::kGroup, results_item::kTotalCaption);
    Attach(totalValue);
    ApplyItemConfig(*totalValue, results_item::kGroup, results_item::kTotalValue);

    Attach(sentNotice);
    ApplyItemConfig(*sentNotice, results_item::kGroup, results_item::kSentNotice);
    // Stays hidden until a confirmed upload succeeds, when Submit shows it where the submit button
    // was.
    plexa::window::hide(sentNotice->Handle());
}

void ResultsScreen::OnClick(const GuiEvent& click)
{
    switch (click.widget_id) {
    case results_item::kHighScores:
        // The list opens at row result.place of the ended game's kind; with place 2, at row 2.
        if (result.place < 0) {
            PostShowMainMenu(ShowMainMenuCommand());
        } else {
            PostShowHighScores(ShowHighScoresCommand(result.place, EndedGameKind(result)));
        }
        break;
    case results_item::kSubmit: Submit(); break;
    default: break;
    }
}

void ResultsScreen::Submit()
{
    UserList users;
    users.Load();
    const std::optional<std::u16string> name = users.FindActiveUserName();
    // Without an active player there is nobody to send the result for; the screen stays.
    if (!name) {
        ShowUploadNotice(results_item::kNoActivePlayerTextId);
        return;
    }
    Options& options = Application::Instance()->m_options;
    HighScoreRecord record(*name, options.GetGroupName(), result);
    SubmitScore(record);
    // A cancelled form leaves the screen, the button and the stored group name as they were.
    if (!record.confirmed) return;
    // Swapping the button for the notice keeps the same result from being offered for sending
    // twice. After a failure the button stays for another try.
    if (record.sent) {
        plexa::window::hide(submit->Handle());
        plexa::window::show(sentNotice->Handle());
    } else {
        ShowUploadNotice(results_item::kUploadFailedTextId);
    }
    // Once the form is confirmed, the entered group is kept in the options whether or not the
    // upload succeeded.
    options.SetGroupName(record.group);
}

int ShowResults(const GameResult& result)
{
    // The screen is made current first so the storage notices below open over it; both may show,
    // one after the other.
    ShowScreen<ResultsScreen>(result);
    // Told over the screen that no longer offers the score for sending.
    if (result.damagedTableKept) ShowTextNotice(storage_text::kHighScoresKept);
    if (result.saveFailed) ShowTextNotice(storage_text::kScoreNotSaved);
    return 1;
}
