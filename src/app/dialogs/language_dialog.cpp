// The language form: built from group 23, the list on item 5 with its caption in the top strip.
#include "app/dialogs/language_dialog.h"

#include "app/core/main_window.h"
#include "app/dialogs/dialog_form.h"
#include "app/resources/resource_manager.h"
#include "gui/layout/item_layout.h"
#include "plexa/runtime.h"

LanguageForm::LanguageForm(const std::shared_ptr<Window>& parent, const std::vector<std::u16string>& languages,
                           const std::u16string& current)
{
    auto handler = [this](const WidgetEventArg& arg) { OnWidgetEvent(arg); };
    AddTitlePanel(first, m_connections, handler);
    AddMenuButton(second, m_connections, handler, MenuButtonForm::Row);
    // The connection count before the cancel button is added is the position its connection takes.
    // Nothing is connected after it, so ReleaseCancelButton can erase by this index.
    m_cancelConnection = m_connections.size();
    AddMenuButton(third, m_connections, handler, MenuButtonForm::Row);
    ApplyItemConfig(*first, kLanguageTitleItem.group, kLanguageTitleItem.index);
    ApplyItemConfigToButton(*second, kLanguageOkItem.group, kLanguageOkItem.index);
    ApplyItemConfigToButton(*third, kLanguageCancelItem.group, kLanguageCancelItem.index);

    const ItemConfig& item = LookupItemConfig(kLanguageListItem.group, kLanguageListItem.index);
    // The item is split CaptionHeight above its bottom. With y0 = 100, y1 = 400 and a height of
    // 30, the first rectangle spans 370 to 400 and the second spans 100 to 370.
    extra = std::make_shared<ComboBox>(parent, plexa::rect{item.x0, item.y1 - ComboBox::CaptionHeight(), item.x1, item.y1},
                                       plexa::rect{item.x0, item.y0, item.x1, item.y1 - ComboBox::CaptionHeight()});
    // Stays 0 when no entry matches current, so the first row is selected.
    int match = 0;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        // The rows name each language in its own words; the index still selects the code.
        extra->ListModel().Entries().push_back(std::make_shared<TextEntry>(ResourceManager::LanguageName(languages[i])));
        if (languages[i] == current) match = static_cast<int>(i); // a later match replaces an earlier one
    }
    extra->Select(match);
    extra->ListModel().Notify();
    plexa::window::set_focus(second->Handle());
}

void LanguageForm::ReleaseCancelButton()
{
    // Makes a second call harmless; without it the stored index would erase another child's
    // connection.
    if (!third) return;
    m_connections.erase(m_connections.begin() + static_cast<std::ptrdiff_t>(m_cancelConnection));
    third.reset();
}

void LanguageForm::OnWidgetEvent(const WidgetEventArg& arg)
{
    const GuiEvent* click = UnhandledClick(arg);
    if (!click) return;
    // Any unhandled click reaching the form ends the loop; only the OK item's click also confirms.
    if (IsFrom(*click, kLanguageOkItem)) flag = true;
    plexa::quit();
}

void LanguageLauncher::Show()
{
    std::vector<std::u16string> languages;
    ResourceManager::ListLanguages(languages);
    m_form = std::make_shared<LanguageForm>(MainWindowObject(), languages,
                                            ResourceManager::Instance().LoadedLanguage());
    // Dropped after the form is built, so the first start offers OK alone.
    if (mode == kFirstStart) m_form->ReleaseCancelButton();
}
