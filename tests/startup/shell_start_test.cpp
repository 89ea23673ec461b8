// The program through the shell's entry function: a start that cannot go on shows its error in the
// error box, and the shutdown after it saves only what start-up had made the active player's.
#include "start_up_fixture.h"

#include "app/profile/user_settings.h"
#include "platform/application_entry.h"
#include "platform/error_box.h"
#include "platform/platform_fakes.h"
#include "platform/shell.h"
#include "support/player_list.h"
#include "support/write_faults.h"
#include "screens/menus/main_menu_screen.h"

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
        const int status = WinMain(services);
        EXPECT_EQ(status, m_host.MessageBoxes().size() > before ? kFailureExitStatus : 0)
            << "an error box ends the process with a failure";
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

// A quit whose settings cannot be saved says so in the error box, and the stored settings stay as they
// were.
TEST_F(ShellStartTest, AQuitThatCannotSaveTheSettingsSaysSoAndKeepsTheFile)
{
    for (test_support::WriteFault fault : test_support::kWriteFaults) {
        SCOPED_TRACE(test_support::FaultName(fault));
        m_folder.ClearSettings();
        const std::string settings = PrepareKeptPlayer();
        const std::string players = m_folder.ReadSetting("users.txt");
        ThenWhen(IsMainMenuShown, [] { Application::Instance()->m_options.sound_wav = 5; }, "the main menu");
        ThenTap({main_menu_item::kGroup, main_menu_item::kQuit});
        std::vector<std::u16string> boxes;
        {
            test_support::WriteFaultScope scope(fault, m_folder.Settings(), "UserSettings0.xml");
            if (!scope.Holds()) GTEST_SKIP() << "the folder cannot be made read-only here";
            boxes = RunThroughTheShell();
        }
        EXPECT_EQ(boxes, std::vector<std::u16string>{u"Can't open file!"});
        if (fault != test_support::WriteFault::DirectoryInPlace) {
            EXPECT_EQ(m_folder.ReadSetting("UserSettings0.xml"), settings);
        }
        EXPECT_EQ(m_folder.ReadSetting("users.txt"), players);
    }
}

// A first start in a folder that takes no file: every language is offered, the player is told once, when
// the name is entered, and not again over the tutorial, and the quit reports the settings that could not
// be saved, not a missing player.
TEST_F(ShellStartTest, AFirstStartInAFolderThatTakesNoFileOffersEveryLanguageAndTellsThePlayer)
{
    // Long enough for a notice queued behind the tutorial to come up.
    constexpr int kTutorialFramesWatched = 30;
    bool told = false;
    bool toldAgain = false;
    std::u16string language;
    ThenWhen([] { return IsShown(kLanguageOkItem); }, [this, &told, &toldAgain, &language] {
        ChooseSecondLanguage();
        ThenWhen([] { return IsShown(kTextInputOkItem); }, [] {}, "the name dialog");
        ThenEnter(u"Bob", kTextInputOkItem);
        // The new player cannot be written, and says so at once.
        ThenWhen([] { return IsShown(kNoticeOkItem); }, [&told] { told = true; }, "the notice");
        ThenTap(kNoticeOkItem);
        auto frames = std::make_shared<int>(0);
        ThenWhen([frames, &toldAgain, &language] {
                     if (!CurrentGameScreen()) return false;
                     if (IsShown(kNoticeOkItem)) toldAgain = true;
                     language = ResourceManager::Instance().LoadedLanguage();
                     return ++*frames > kTutorialFramesWatched;
                 },
                 [] {
                     WriteShot("first_start_read_only");
                     plexa::request_close();
                 },
                 "the tutorial");
    }, "the language choice");
    std::vector<std::u16string> boxes;
    {
        test_support::ReadOnlyFolder readOnly(m_folder.Settings());
        if (!readOnly.Holds()) GTEST_SKIP() << "the folder cannot be made read-only here";
        boxes = RunThroughTheShell();
    }
    EXPECT_TRUE(told);
    EXPECT_FALSE(toldAgain) << "told again over the tutorial";
    EXPECT_EQ(language, u"de");
    EXPECT_EQ(boxes, std::vector<std::u16string>{u"Can't open file!"});
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Settings()));
}

// A player list cut short and a damaged settings file: both are kept as copies, the player is told,
// and the start goes on with the first player read and what the settings still hold.
TEST_F(ShellStartTest, DamagedPlayerFilesAreKeptAndThePlayerIsTold)
{
    UserList list;
    for (const char16_t* name : {u"Ada", u"Bob"}) ASSERT_TRUE(list.AddUser(name));
    list.SelectUser(u"Bob");
    const std::string whole = list.Serialize();
    const std::string cut = whole.substr(0, whole.size() - 4);
    m_folder.WriteSetting("users.txt", cut);
    UserProfile ada(u"Ada");
    ada.options.sound_wav = 44;
    const std::string settings = UserSettingsDocument(ada);
    m_folder.WriteSetting("UserSettings0.xml", settings.substr(0, settings.size() - 1));
    m_folder.WriteSetting("cached_resources.dat", "x");

    int notices = 0;
    std::u16string shownName;
    int liveVolume = 0;
    for (int i = 0; i < 2; ++i) {
        ThenWhen([] { return IsShown(kNoticeOkItem); }, [&notices] { ++notices; }, "a notice");
        ThenTap(kNoticeOkItem);
    }
    ThenWhen(IsMainMenuShown,
             [&] {
                 auto* menu = static_cast<MainMenuScreen*>(Application::Instance()->m_currentScreen.get());
                 shownName = menu->caption->ModelAs<LabelModel>().Text();
                 liveVolume = Application::Instance()->m_options.sound_wav;
             },
             "the main menu");
    ThenTap({main_menu_item::kGroup, main_menu_item::kQuit});

    EXPECT_TRUE(RunThroughTheShell().empty());
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(shownName, u"Ada");
    EXPECT_EQ(liveVolume, 44);
    EXPECT_EQ(m_folder.ReadSetting("users.txt.damaged"), cut);
    EXPECT_EQ(m_folder.ReadSetting("UserSettings0.xml.damaged"), settings.substr(0, settings.size() - 1));
    UserProfile stored;
    EXPECT_TRUE(LoadUserSettings(stored, 0));
    EXPECT_EQ(stored.options.sound_wav, 44);
    // The bytes themselves: reading the list would fall back to Ada from the cut one too.
    list.SelectUser(u"Ada");
    ASSERT_TRUE(list.RemoveUser(u"Bob"));
    EXPECT_EQ(m_folder.ReadSetting("users.txt"), list.Serialize()) << "written back whole at the start";
}

} // namespace
} // namespace start_up_test
