// The loading screen's forms: a row of progress squares, a title panel and a box of hint text. The
// hint form pages through hints over the undimmed start-up picture; the plain form dims the screen
// below and shows its squares in a strip along the bottom edge.
#pragma once

#include "gui/core/widget.h"
#include "gui/display/overlay_view.h"
#include "gui/display/title_panel.h"
#include "gui/text/text_list.h"

class LoadingProgressModel : public Model {
public:
    int Step() const { return m_step; }
    void SetStep(int step) { m_step = step; }

private:
    int m_step = 0;
};

// Paints step + 1 squares along its lower-left corner and marks itself dirty again, so the row is
// repainted at every frame while the form exists.
class LoadingProgressBar : public Widget {
public:
    static constexpr int kSquareSide = 4;
    static constexpr int kSquarePitch = 8;
    static constexpr int kSquareInset = 2;
    static constexpr int kSquareColour = 0xF0F0F0;

    LoadingProgressBar();
    LoadingProgressModel& Progress() const { return ModelAs<LoadingProgressModel>(); }

protected:
    void OnEvent(plexa::event& e) override;
};

// The hint text, wrapped to the box's width when a new text arrives and painted as a text box is.
class LoadingHintBox : public FocusWidget {
public:
    LoadingHintBox();
    TextListModel& TextModel() const { return ModelAs<TextListModel>(); }

protected:
    void OnEvent(plexa::event& e) override;

private:
    void OnTextChanged();

    ttl::sig::connection m_textConnection;
};

enum class LoadingFormKind { Hints, Plain };

class LoadingForm {
public:
    // The plain form's strip of squares along the bottom edge.
    static constexpr int kPlainStripHeight = 20;

    // Builds the members in order on the window level on top, then lays them out; a missing layout
    // item throws and leaves nothing behind.
    explicit LoadingForm(LoadingFormKind kind);
    virtual ~LoadingForm() = default;
    LoadingForm(const LoadingForm&) = delete;
    LoadingForm& operator=(const LoadingForm&) = delete;

    LoadingProgressBar progressBar;
    TitlePanel title;
    LoadingHintBox hintBox;
    OverlayView overlay;
    ConnectionList connections;

private:
    void LayoutHints();
    void LayoutPlain();
    void PlaceHintBox(int group, int index);
};

// Shows hint page n: the title is text n, the body text n + 1.
void ShowHintPage(LoadingForm& form, int n);
