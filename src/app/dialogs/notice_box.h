// The notice with one button, and its launcher.
#pragma once

#include "app/resources/required_content.h"
#include "gui/buttons/menu_button.h"
#include "gui/core/views.h"
#include "gui/display/caption_label.h"
#include "gui/display/overlay_view.h"
#include "gui/display/title_panel.h"
#include "plexa/window_classes.h"

#include <memory>
#include <string>

class NoticeBoxForm : public FormView<OverlayView, TitlePanel, MenuButton, CaptionLabel> {
public:
    NoticeBoxForm();

    TitlePanel& Title() const { return *first; }
    MenuButton& Ok() const { return *second; }
    CaptionLabel& Text() const { return *third; }

private:
    void OnWidgetEvent(const WidgetEventArg& arg);

    ConnectionList m_connections;
};

class NoticeBoxLauncher : public ModalScope {
public:
    void Show() override;

    const std::shared_ptr<NoticeBoxForm>& Form() const { return m_form; }

    std::u16string title;
    std::u16string text;

private:
    std::shared_ptr<NoticeBoxForm> m_form;
};

// Shows the notice with the UI text under the caption of titleItem and runs its loop until its button
// is clicked.
void ShowTextNotice(NoticeText text, LayoutItemId titleItem = kNoticeTitleItem);
// The notice that a high-score table or a replay could not be had (the score server failed or sent
// nothing usable, or a replay cannot be played): text 252 under the wait overlay's title, over
// whatever level is on top.
void ShowNotLoadedNotice();
