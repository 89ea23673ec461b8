// The language choice: a drop-down list of the UI description's languages, and its launcher.
#pragma once

#include "gui/buttons/menu_button.h"
#include "gui/core/views.h"
#include "gui/display/overlay_view.h"
#include "gui/display/title_panel.h"
#include "gui/lists/combo_box.h"
#include "plexa/window_classes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// first: title, second: OK, third: cancel, extra: the list; flag: confirmed.
class LanguageForm : public DialogView<OverlayView, TitlePanel, MenuButton, MenuButton, ComboBox> {
public:
    // Lists the languages and preselects the one equal to current (the first one when none is).
    LanguageForm(const std::shared_ptr<Window>& parent, const std::vector<std::u16string>& languages,
                 const std::u16string& current);

    bool Confirmed() const { return flag; }
    ComboBox& List() const { return *extra; }
    // Destroys the cancel button and drops the form's connection to it (the first start offers OK only).
    void ReleaseCancelButton();
    // One per child still held.
    std::size_t ConnectionCount() const { return m_connections.size(); }

private:
    void OnWidgetEvent(const WidgetEventArg& arg);

    ConnectionList m_connections;
    std::size_t m_cancelConnection = 0;
};

class LanguageLauncher : public ModalScope {
public:
    enum Mode { kFirstStart = 0, kFromOptions = 1 };

    explicit LanguageLauncher(int mode = kFirstStart) : mode(mode) {}

    // Builds the form on this launcher's level, preselecting the language the resource tables hold.
    void Show() override;
    // The form's windows go; the results are gone with them.
    void ReleaseForm() { m_form.reset(); }

    bool Confirmed() const { return m_form && m_form->Confirmed(); }
    // Index into ResourceManager::ListLanguages' list.
    int SelectedIndex() const { return m_form ? m_form->List().SelectedIndex() : -1; }
    const std::shared_ptr<LanguageForm>& Form() const { return m_form; }

    int mode;

private:
    std::shared_ptr<LanguageForm> m_form;
};
