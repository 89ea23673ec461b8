// The dialogs on the headless host with the shipped UI content, the game's fonts and an application with
// its main window; input is scripted into the dialogs' own loops, one action per presented frame.
#pragma once

#include "app/core/application.h"
#include "app/core/main_window.h"
#include "app/core/start_up_state.h"
#include "app/profile/user_list.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "graphics/font.h"
#include "graphics/png_file.h"
#include "graphics/surface.h"
#include "gui/core/widget.h"
#include "gui/lists/combo_box.h"
#include "gui/look/theme.h"
#include "host/headless/headless_host.h"
#include "host/window_messages.h"
#include "plexa/device.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"
#include "support/screenshot.h"
#include "support/shipped_content.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dialog_test {

using test_support::kRuntime;

constexpr int kDisplayCellSize = 17;

// Actions run one per presented frame, inside whichever loop is running.
inline std::deque<std::function<void()>>& Script()
{
    static std::deque<std::function<void()>> script;
    return script;
}

inline void ScriptedPresent(plexa::dib_surface& surface, const plexa::rect& r, host::WindowHandle main)
{
    plexa::default_present(surface, r, main);
    if (Script().empty()) return;
    std::function<void()> action = std::move(Script().front());
    Script().pop_front();
    action();
}

// What "users.txt" holds: the players' names in list order, and the active player's name.
inline std::vector<std::u16string> StoredPlayerNames()
{
    UserList list;
    list.Load();
    std::vector<std::u16string> names;
    for (const UserPtr& user : list.Users()) names.push_back(user->name);
    return names;
}
inline std::u16string StoredActivePlayer()
{
    UserList list;
    list.Load();
    return list.GetActiveUserName();
}

// A language file that cannot be loaded: the file its entry names and what that file holds (nothing:
// the file is missing).
struct BrokenLanguageFile {
    const char* name;
    std::string fileName;
    std::string content;
};
inline std::vector<BrokenLanguageFile> BrokenLanguageFiles()
{
    return {
        {"missing", "absent.xml", ""},
        {"not XML", "test.xml", "<language><Strings>"},
        {"not UTF-8", "test.xml", "<language><Strings><s id=\"401\">\xff</s></Strings><widget_strings/></language>"},
        // UTF-8 whose character reference names half a surrogate pair: only the conversion fails.
        {"a text that does not convert", "test.xml",
         "<language><Strings><s id=\"401\">&#xD800;</s></Strings><widget_strings/></language>"},
    };
}

template <int Width, int Height>
class DialogTestAt : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::Install(&m_host);
        plexa::impl::details::set_frame_period_ms(40);
        plexa::open_main_window();
        plexa::set_present_function(&ScriptedPresent);
        m_host.Time().SetIdleStepsPass(true);
        Script().clear();
        test_support::CopyUiContent(m_folder, kRuntime);
        ResourceManager::Create();
        CreateLanguageList();
        ASSERT_EQ(ResourceManager::Instance().Load(u"en", Width, Height), LoadResult::Loaded);
        LoadFonts();
        PremultiplyThemeColours();
        Application::Install(std::make_unique<Application>());
        Application::Instance()->CreateMainWindow(Width, Height);
    }

    void TearDown() override
    {
        Script().clear();
        DestroyApplication();
        FontSet::Instance().Unload();
        FreeLanguageList();
        ResourceManager::Destroy();
        plexa::set_present_function(nullptr);
        plexa::close_main_window();
        plexa::set_dirty_region({0, 0, -1, -1});
        host::Install(nullptr);
    }

    static void LoadFonts()
    {
        const ResourceManager& resources = ResourceManager::Instance();
        FontSet::Instance().Load(resources.FontFiles(), ReadFontSetLayout(resources, kDisplayCellSize));
    }

    // Loads each shipped language's tables and fonts, as a language change does, and calls body with its
    // code; English is loaded again afterwards.
    template <class Body>
    void ForEveryLanguage(Body body)
    {
        for (const test_support::ShippedLanguage& language : test_support::ShippedLanguages(kRuntime)) {
            SCOPED_TRACE(language.code);
            LoadLanguage(language.code);
            body(language.code);
        }
        LoadLanguage("en");
    }
    void LoadLanguage(const std::string& code)
    {
        std::filesystem::remove(m_folder.Settings() / "cached_resources.dat");
        ASSERT_EQ(ResourceManager::Instance().Load(utf8_to_wide(code), Width, Height), LoadResult::Loaded);
        FontSet::Instance().Unload();
        LoadFonts();
    }

    // A further language, "xx", whose file is the English one with the given texts in place of 401, of
    // caption 2406 (OK) and of its name "Test", and whatever else the test replaces; fileName lets a test
    // name a file that is missing or broken instead.
    void AddTestLanguage(const std::string& fileName = "test.xml",
                         const std::vector<std::pair<std::string, std::string>>& replacements = {})
    {
        std::string description = test_support::TempFolder::ReadFile(kRuntime / "resources.dat");
        const std::string entry = "<language value=\"en\" file_name=\"english.xml\"/>";
        description.replace(description.find(entry), entry.size(),
                            entry + "<language value=\"xx\" file_name=\"" + fileName + "\"/>");
        m_folder.WriteResource("resources.dat", description);
        std::string language = test_support::TempFolder::ReadFile(kRuntime / "english.xml");
        Replace(language, "Name of the new player:", "Wie heisst der neue Spieler?");
        Replace(language, ">OK<", ">Gut<");
        Replace(language, ">English<", ">Test<");
        for (const auto& [from, to] : replacements) Replace(language, from, to);
        m_folder.WriteResource("test.xml", language);
        std::filesystem::remove(m_folder.Settings() / "cached_resources.dat");
        FreeLanguageList();
        ASSERT_EQ(ResourceManager::Instance().Load(u"en", Width, Height), LoadResult::Loaded);
    }

    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    // In the language dialog: opens the list, takes its second row and confirms. At 480 x 640 the open
    // list shows the rows.
    void ChooseSecondLanguage()
    {
        const int kCaptionStrip = ComboBox::CaptionHeight();
        const int kCaptionHalf = kCaptionStrip / 2;
        const int kRowHeight = ComboBox::RowHeight();
        const ItemConfig& list = ResourceManager::Instance().GetItemConfig(kLanguageListItem.group, kLanguageListItem.index);
        const int x = (list.x0 + list.x1) / 2 - 30; // clear of the scroll bar and the drop button
        ThenTapAt(kLanguageOkItem, x, list.y1 - kCaptionHalf);
        ThenTapAt(kLanguageOkItem, x, list.y1 - kCaptionStrip - kRowHeight - kRowHeight / 2);
        ThenTap(kLanguageOkItem);
    }

    // A tap at the centre of the item, as the touch screen reports it (y from the top).
    void Tap(LayoutItemId id)
    {
        const ItemConfig& item = ResourceManager::Instance().GetItemConfig(id.group, id.index);
        const int x = (item.x0 + item.x1) / 2;
        const int y = Height - (item.y0 + item.y1) / 2;
        m_host.TouchDown(x, y);
        m_host.TouchUp(x, y);
    }
    // A tap at the middle of a widget's window, stepped through at once (not scripted).
    void TapWidget(const WidgetBase& widget)
    {
        const plexa::rect r = plexa::window::rect(widget.Handle());
        TapAt((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    }
    // Screen pixels, y upward.
    void TapAt(int x, int y)
    {
        m_host.TouchDown(x, Height - y);
        plexa::step();
        m_host.TouchUp(x, Height - y);
        plexa::step();
    }
    void Then(std::function<void()> action) { Script().push_back(std::move(action)); }
    // Waits, frame by frame, until the item's window is on the level on top, then taps it (the wait
    // overlay's own frame may come first).
    void ThenTap(LayoutItemId id)
    {
        Script().push_back(TapWhenShown(id, std::make_shared<int>(0)));
    }
    // A tap at screen pixels (y upward), once the item's window is on top.
    void ThenTapAt(LayoutItemId shown, int x, int y)
    {
        Script().push_back(WhenShown(shown, std::make_shared<int>(0), [this, x, y] {
            m_host.TouchDown(x, Height - y);
            m_host.TouchUp(x, Height - y);
        }));
    }
    std::function<void()> TapWhenShown(LayoutItemId id, std::shared_ptr<int> tries)
    {
        return WhenShown(id, std::move(tries), [this, id] { Tap(id); });
    }
    std::function<void()> WhenShown(LayoutItemId id, std::shared_ptr<int> tries, std::function<void()> action)
    {
        return [this, id, tries, action] {
            if (IsShown(id)) {
                action();
            } else if (++*tries > kMaxWaitFrames) {
                ADD_FAILURE() << "item " << id.group << "," << id.index << " never came up";
                plexa::quit();
            } else {
                Script().push_front(WhenShown(id, tries, action));
            }
        };
    }
    // A visible window of the level on top lies on the item's rectangle.
    static bool IsShown(LayoutItemId id)
    {
        const ItemConfig& item = ResourceManager::Instance().GetItemConfig(id.group, id.index);
        const plexa::rect r{item.x0, item.y0, item.x1, item.y1};
        auto* top = plexa::virtual_window_controller::top();
        if (!top) return false;
        for (const plexa::virtual_window* w : top->windows()) {
            if (w->m_visible && w->m_rect == r) return true;
        }
        return false;
    }
    static constexpr int kMaxWaitFrames = 100;

    // Once the text input is up, replaces its field's text by typing, then ends it with the button.
    void ThenEnter(const std::u16string& text, LayoutItemId button)
    {
        Script().push_back(WhenShown(kTextInputOkItem, std::make_shared<int>(0), [this, text] {
            m_host.Fields().SetText(FieldHandle(), u"");
            m_host.Type(FieldHandle(), text);
        }));
        ThenTap(button);
    }

    // Types into the one text field on the screen.
    void ThenType(std::u16string text)
    {
        Then([this, text] {
            ASSERT_EQ(m_host.Fields().Count(), 1u);
            m_host.Type(FieldHandle(), text);
        });
    }
    host::WindowHandle FieldHandle()
    {
        for (host::WindowHandle h = 1; h < 1000; ++h) {
            if (m_host.Fields().Find(h)) return h;
        }
        return 0;
    }

    // The screen as a PNG in the folder named by KORVANE_SHOTS, when it is set.
    static void WriteShot(const std::string& name) { test_support::WriteScreenShot(name); }

    host::headless::HeadlessHost m_host{Width, Height};
    test_support::TempFolder m_folder;
};

using DialogTest = DialogTestAt<240, 320>;

} // namespace dialog_test
