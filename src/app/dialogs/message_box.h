// The question with two buttons, and its launcher.
#pragma once

#include "gui/buttons/menu_button.h"
#include "gui/core/views.h"
#include "gui/display/caption_label.h"
#include "gui/display/overlay_view.h"
#include "gui/display/title_panel.h"
#include "plexa/window_classes.h"

#include <memory>
#include <string>

// Slots first and the backdrop after them, so the backdrop is made first and goes before the children;
// the connections go before both.
class MessageBoxForm : public PolymorphicBase {
public:
    MessageBoxForm();

    std::shared_ptr<TitlePanel> title;
    std::shared_ptr<MenuButton> yes;
    std::shared_ptr<MenuButton> no;
    std::shared_ptr<CaptionLabel> text;
    OverlayView root;
    // Set when the yes button ended the dialog.
    bool confirmed = false;

private:
    void OnWidgetEvent(const WidgetEventArg& arg);

    ConnectionList m_connections;
};

class MessageBoxLauncher : public ModalScope {
public:
    // Builds the form on this launcher's level and fills it from the fields.
    void Show() override;

    bool Confirmed() const { return m_form && m_form->confirmed; }
    const std::shared_ptr<MessageBoxForm>& Form() const { return m_form; }

    std::u16string title;
    std::u16string text;
    bool hideFirstButton = false;
    bool hideSecondButton = false;

private:
    std::shared_ptr<MessageBoxForm> m_form;
};
