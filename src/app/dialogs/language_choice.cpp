// Choosing the language, and reloading the tables and fonts for it.
#include "app/dialogs/language_choice.h"

#include "app/core/application.h"
#include "app/core/main_window.h"
#include "app/core/start_up_state.h"
#include "app/dialogs/language_dialog.h"
#include "app/dialogs/notice_box.h"
#include "app/dialogs/wait_overlay.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "graphics/font.h"
#include "plexa/runtime.h"

#include <exception>
#include <vector>

namespace {

void ReloadFonts(const ResourceManager& resources)
{
    FontSet& fonts = FontSet::Instance();
    const FontSetLayout layout = ReadFontSetLayout(resources, fonts.Layout().cellSize);
    fonts.Unload();
    fonts.Load(resources.FontFiles(), layout);
}

// Tables and fonts for the code; on any failure the previous language's come back. True when switched.
bool SwitchLanguage(const std::u16string& code)
{
    ResourceManager& resources = ResourceManager::Instance();
    const std::u16string previous = resources.LoadedLanguage();
    const plexa::size screen = plexa::window::size(MainWindowObject()->Handle());
    try {
        // A failed load leaves the tables whole; a file that is not UTF-8 throws.
        if (resources.Load(code, screen.width, screen.height) != LoadResult::Loaded) return false;
    } catch (const std::exception&) {
        return false;
    }
    try {
        ReloadFonts(resources);
        return true;
    } catch (const std::exception&) {
        // The new language names a font file that cannot be opened.
    }
    if (resources.Load(previous, screen.width, screen.height) == LoadResult::Loaded) ReloadFonts(resources);
    return false;
}

} // namespace

bool LanguageChoiceTask::Run()
{
    m_changed = false;
    LanguageLauncher launcher(m_mode);
    static_cast<ModalScope&>(launcher).Show();
    plexa::run();
    if (!launcher.Confirmed()) return false;

    std::vector<std::u16string> languages;
    ResourceManager::ListLanguages(languages);
    const int index = launcher.SelectedIndex();
    // Only an empty list gives no entry: the confirmation means nothing then.
    if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) return false;
    const std::u16string code = languages[static_cast<std::size_t>(index)];

    Options& options = Application::Instance()->m_options;
    if (code == ResourceManager::Instance().LoadedLanguage()) {
        options.SetLanguage(code); // what the player sees is what the profile keeps
        return true;
    }
    launcher.ReleaseForm();
    RunBehindWaitOverlay([&] { m_changed = SwitchLanguage(code); });
    if (m_changed) {
        options.SetLanguage(code);
    } else {
        ShowTextNotice(kLanguageNotLoadedText);
    }
    return true;
}
