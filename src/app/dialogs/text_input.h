// The prompt with a native text-entry field, and its launcher.
#pragma once

#include "gui/buttons/menu_button.h"
#include "gui/core/views.h"
#include "gui/display/overlay_view.h"
#include "gui/display/text_edit.h"
#include "gui/display/title_panel.h"
#include "plexa/window_classes.h"

#include <cstddef>
#include <memory>
#include <string>

// The longest text the dialog hands back, in UTF-16 units.
inline constexpr std::size_t kMaxEnteredUnits = 30;

class TextInputForm : public PolymorphicBase {
public:
    TextInputForm();

    std::shared_ptr<TitlePanel> title;
    std::shared_ptr<TextEdit> edit;
    std::shared_ptr<MenuButton> ok;
    std::shared_ptr<MenuButton> cancel;
    OverlayView root;
    // The field's text when a button ended the dialog, cut to kMaxEnteredUnits.
    std::u16string entered;
    // Set when the OK button ended the dialog.
    bool confirmed = false;

private:
    void OnWidgetEvent(const WidgetEventArg& arg);

    ConnectionList m_connections;
};

class TextInputLauncher : public ModalScope {
public:
    explicit TextInputLauncher(std::shared_ptr<Window> parent) : m_parent(std::move(parent)) {}

    // Builds the form on this launcher's level, the initial text in the field and the prompt as its title.
    void Show() override;

    bool Confirmed() const { return m_form && m_form->confirmed; }
    std::u16string Text() const { return m_form ? m_form->entered : std::u16string(); }
    const std::shared_ptr<TextInputForm>& Form() const { return m_form; }

    std::u16string initialText;
    std::u16string prompt;

private:
    // Not used by the widgets: the form's windows join this launcher's level.
    std::shared_ptr<Window> m_parent;
    std::shared_ptr<TextInputForm> m_form;
};
