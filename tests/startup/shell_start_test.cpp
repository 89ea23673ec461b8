// The program through the shell's entry function: a start that cannot go on shows its error in the
// error box, and the shutdown after it saves only what start-up had made the active player's.
#include "start_up_fixture.h"

#include "app/profile/user_settings.h"
#include "platform/application_entry.h"
#include "platform/error_box.h"
#include "platform/platform_fakes.h"
#include "platform/shell.h"
#include "support/player_list.h"

#include <filesystem>

namespace start_up_test {
namespace {

constexpr std::uint64_t kPlentyOfMemory = 1ull << 32;
const std::u16string kGeneralError = kUnknownErrorText;

class ShellStartTest : public StartUpTest {
protected:
    // WinMain with the program installed as its application entry, on the fixture's host; the scripted
    // input replaces the display back-end's present once the run starts. Returns the texts of the error
    // boxes it showed.
    std::vector<std::u16string> RunThroughTheShell()
    {
        const std::size_t before = m_host.MessageBoxes().size();
        CloseWindow();
        platform_test::FakeSystem system;
        system.hostPresent = true;
        platform_test::FakeHotKeys keys;
        ShellServices services;
        services.host = &m_host;
        services.display = &system;
        services.hotKeys = &keys;
        services.lockFile = m_folder.Root() / "instance.lock";
        services.availableMemory = [] { return kPlentyOfMemory; };
        const IntroSteps intro = RecordingIntro();
        SetApplicationEntry(
            [&intro] {
                plexa::set_present_function(&dialog_test::ScriptedPresent);
                StartAndRunProgram(intro);
            },
            [] { ShutdownProgram(); });
        EXPECT_EQ(WinMain(services), 0);
        SetApplicationEntry(nullptr, nullptr);
        OpenWindow();
        std::vector<std::u16string> texts;
        for (std::size_t i = before; i < m_host.MessageBoxes().size(); ++i) {
            EXPECT_EQ(m_host.MessageBoxes()[i].caption, kErrorCaption);
            texts.push_back(m_host.MessageBoxes()[i].text);
        }
        return texts;
    }

    // A normal start's player whose settings file a save would rewrite (the stored bytes carry a
    // trailing line the program never writes).
    std::string PrepareKeptPlayer()
    {
        m_folder.WriteSetting("users.txt", test_support::OnePlayerList(u"Ada"));
        UserProfile profile(u"Ada");
        profile.options.sound_wav = 61;
        const std::string settings = UserSettingsDocument(profile) + "\n";
        m_folder.WriteSetting("UserSettings0.xml", settings);
        m_folder.WriteSetting("cached_resources.dat", "x");
        return settings;
    }
};

TEST_F(ShellStartTest, AStartThatCannotGoOnShowsItsErrorAndSavesNothing)
{
    struct Case {
        const char* name;
        std::function<void(const test_support::TempFolder&)> damage;
        std::u16string text;
    };
    auto remove = [](const char* file) {
        return [file](const test_support::TempFolder& folder) { std::filesystem::remove(folder.Resources() / file); };
    };
    const Case cases[] = {
        {"no UI description", remove("resources.dat"), kGeneralError},
        {"no start-up picture", remove("current_logo.bmp"), kGeneralError},
        {"no glyph library", remove("glyphs.dat"), kGeneralError},
        {"no active player",
         [](const test_support::TempFolder& folder) {
             folder.WriteSetting("users.txt", test_support::OnePlayerList(u"Ada", false));
         },
         u"There is no active user!"},
        {"a UI description without layouts",
         [](const test_support::TempFolder& folder) { folder.WriteResource("resources.dat", "<root/>"); },
         u"ResourceManager::GetItemConfig no such ItemConfig ( 2,6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.ClearSettings();
        m_folder.CopyResources(dialog_test::kRuntime);
        const std::string settings = PrepareKeptPlayer();
        c.damage(m_folder);
        const std::string players = m_folder.ReadSetting("users.txt");

        EXPECT_EQ(RunThroughTheShell(), std::vector<std::u16string>{c.text});
        EXPECT_EQ(m_folder.ReadSetting("UserSettings0.xml"), settings) << "nothing saved";
        EXPECT_EQ(m_folder.ReadSetting("users.txt"), players);
        EXPECT_EQ(Application::Instance(), nullptr);
        EXPECT_EQ(SoundSystem::CurrentMixer(), nullptr);
    }
}

TEST_F(ShellStartTest, AFirstStartThatFailsAfterItsDialogsStillSavesTheChosenLanguage)
{
    std::filesystem::remove(m_folder.Resources() / "glyphs.dat");
    // The language dialog's places are known once start-up has loaded the tables.
    ThenWhen([] { return IsShown(kLanguageOkItem); },
             [this] {
                 ChooseSecondLanguage();
                 ThenWhen([] { return IsShown(kTextInputOkItem); }, [] {}, "the name dialog");
                 ThenEnter(u"Bob", kTextInputOkItem);
             },
             "the language choice");

    EXPECT_EQ(RunThroughTheShell(), std::vector<std::u16string>{kGeneralError});
    EXPECT_EQ(dialog_test::StoredPlayerNames(), std::vector<std::u16string>{u"Bob"});
    UserProfile stored;
    ASSERT_TRUE(LoadUserSettings(stored, 1));
    EXPECT_EQ(stored.options.GetLanguage(), u"de");
}

} // namespace
} // namespace start_up_test
