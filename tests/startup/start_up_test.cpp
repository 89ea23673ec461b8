// The program's start-up and shutdown on the headless host with the shipped resources: the first start's
// dialogs, loading screen and tutorial, the normal start's main menu, the minimum logo time, the frame
// periods, what the shutdown saves and releases, and the players' settings kept or healed on the way.
// With KORVANE_SHOTS naming a folder, the first and the second start are written there as PNG pictures.
#include "start_up_fixture.h"

#include "app/intro/intro.h"
#include "app/profile/user_list.h"
#include "app/profile/user_settings.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "game/sprites/scene_list.h"
#include "game/world/game_world.h"
#include "graphics/font.h"
#include "graphics/render_cache.h"
#include "gui/look/theme.h"
#include "gui/scene/scene_commands.h"
#include "screens/menus/main_menu_screen.h"
#include "screens/menus/players_screen.h"
#include "support/bounded_child.h"
#include "support/file_modes.h"
#include "support/player_list.h"
#include "support/write_faults.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <optional>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

namespace start_up_test {
namespace {

using dialog_test::StoredActivePlayer;
using dialog_test::StoredPlayerNames;
using Names = std::vector<std::u16string>;
using namespace std::string_literals;

constexpr int kFramePeriodStartUp = 36;
constexpr int kFramePeriodIntro = 25;
constexpr int kFramePeriodGame = 48;
constexpr std::uint32_t kMillisecondsPerSecond = 1000;

// A settings file with options and statistics unlike the defaults.
UserProfile KeptProfile()
{
    UserProfile profile(u"Ada");
    profile.options.SetSound(false);
    profile.options.sound_wav = 55;
    profile.options.sound_music = 20;
    profile.options.SetGroupName(u"North");
    profile.statistics = {{1, 3, 4, 2}, {2, 7, 9, 5}};
    return profile;
}

UserProfile StoredProfile(int id)
{
    UserProfile profile;
    EXPECT_TRUE(LoadUserSettings(profile, id)) << "no settings for player " << id;
    return profile;
}

// The sleeps of a second or more: the minimum logo time's.
std::vector<std::uint32_t> LongSleeps(const host::headless::FakeClock& clock)
{
    std::vector<std::uint32_t> sleeps;
    std::copy_if(clock.Sleeps().begin(), clock.Sleeps().end(), std::back_inserter(sleeps),
                 [](std::uint32_t ms) { return ms >= kMillisecondsPerSecond; });
    return sleeps;
}

class ProgramTest : public StartUpTest {
protected:
    class HeldFirstStart;

    // A player with a settings file and a cached UI description: the next start is a normal one.
    void PrepareNormalStart(const UserProfile& profile = UserProfile(u"Ada"))
    {
        m_folder.WriteSetting("users.txt", test_support::OnePlayerList(profile.name));
        m_folder.WriteSetting("UserSettings0.xml", UserSettingsDocument(profile));
        // Any content makes a normal start; the load then rebuilds the copy.
        m_folder.WriteSetting("cached_resources.dat", "x");
    }

    // The settings folder as a kill left it: what a run wrote after that moment is lost.
    void RestoreSettings(const std::map<std::string, std::string>& files)
    {
        m_folder.ClearSettings();
        for (const auto& [name, bytes] : files) {
            if (name.ends_with('/'))
                std::filesystem::create_directories(m_folder.Settings() / name);
            else
                m_folder.WriteSetting(name, bytes);
        }
    }

    // Ends the run at the first frame of the game screen (closing the window, as a player may).
    void ThenCloseInTheTutorial(std::function<void()> check = [] {})
    {
        ThenWhen([] { return CurrentGameScreen() != nullptr; },
                 [check] {
                     WriteShot("first_start_tutorial");
                     check();
                     plexa::request_close();
                 },
                 "the tutorial");
    }
    // Quits with the main menu's button once it is up; name receives the player it shows.
    void ThenQuitFromTheMainMenu(std::u16string* name = nullptr, std::function<void()> check = [] {})
    {
        ThenWhen(IsMainMenuShown,
                 [name, check] {
                     WriteShot("normal_start_menu");
                     auto* menu = static_cast<MainMenuScreen*>(Application::Instance()->m_currentScreen.get());
                     if (name) *name = menu->caption->ModelAs<LabelModel>().Text();
                     check();
                 },
                 "the main menu");
        ThenTap({main_menu_item::kGroup, main_menu_item::kQuit});
    }
    // Taps away the notices the start shows, counting them, then quits from the main menu.
    void ThenQuitPastTheNotices(int& notices, std::u16string& shownName)
    {
        ThenPastTheNotices(notices, IsMainMenuShown, [this, &shownName] { ThenQuitFromTheMainMenu(&shownName); },
                           "the main menu");
    }
    // Waits for ready, tapping away (and counting) every notice that comes first, then runs the action.
    void ThenPastTheNotices(int& notices, std::function<bool()> ready, std::function<void()> action,
                            const std::string& what)
    {
        dialog_test::Script().push_back(PastTheNotices(notices, std::move(ready), std::move(action), what));
    }

private:
    std::function<void()> PastTheNotices(int& notices, std::function<bool()> ready, std::function<void()> action,
                                         std::string what)
    {
        return WaitStep([ready] { return IsShown(kNoticeOkItem) || ready(); },
                        [=, this, &notices] {
                            if (!IsShown(kNoticeOkItem)) {
                                action();
                                return;
                            }
                            ++notices;
                            Tap(kNoticeOkItem);
                            dialog_test::Script().push_front(PastTheNotices(notices, ready, action, what));
                        },
                        what, std::make_shared<int>(0));
    }
};

TEST(LogoTime, CountsWholeSecondsFromT0)
{
    struct Case {
        std::uint32_t t0;
        std::uint32_t now;
        bool webLogo;
        unsigned wait;
    };
    const Case cases[] = {
        {100, 100, false, 3}, {100, 102, false, 1}, {100, 103, false, 0}, {100, 109, false, 0},
        {100, 100, true, 4},  {100, 103, true, 1},  {100, 104, true, 0},
        // The tick count wrapped between t0 and now: no wait.
        {4'294'967, 0, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemainingLogoSeconds(c.t0, c.now, c.webLogo), c.wait)
            << c.t0 << " " << c.now << (c.webLogo ? " web logo" : "");
    }
}

TEST_F(ProgramTest, FirstStartRunsDialogsLoadingAndTutorialAndTheNextStartOpensTheMainMenu)
{
    bool hintsShown = false;
    std::uint32_t languageShownAt = 0;
    ThenWhen([] { return IsShown(kLanguageOkItem); }, [&] { languageShownAt = m_host.Time().TickCount(); },
             "the language choice");
    ThenAnswerFirstStartDialogs(u"Ada");
    ThenWhen(IsLoadingHintsShown,
             [&] {
                 hintsShown = true;
                 WriteShot("first_start_loading");
             },
             "the loading screen's hints");
    ThenCloseInTheTutorial([] {
        ASSERT_NE(GameWorld::Current(), nullptr);
        EXPECT_TRUE(GameWorld::Current()->InProgress());
        EXPECT_TRUE(GameWorld::Current()->Playback()) << "the tutorial plays its script";
        EXPECT_TRUE(FirstStartFlag);
        EXPECT_EQ(plexa::frame_period(), kFramePeriodGame);
        if (SoundSystem::CurrentMixer()) {
            EXPECT_FALSE(SoundSystem::IsPaused()) << "a new player's sound is on";
        }
    });
    RunProgram(RecordingIntro());

    EXPECT_TRUE(hintsShown);
    EXPECT_EQ(StoredPlayerNames(), Names{u"Ada"}) << "\"Player 1\" made way for the entered player";
    EXPECT_EQ(StoredActivePlayer(), u"Ada");
    EXPECT_EQ(StoredProfile(1).options.GetLanguage(), u"en");
    ASSERT_EQ(logoCalls.size(), 1u);
    ASSERT_EQ(introCalls.size(), 1u);
    EXPECT_EQ(introCalls[0].framePeriod, kFramePeriodStartUp);
    EXPECT_LE(introCalls[0].tick, languageShownAt) << "the intro runs before the dialogs";
    EXPECT_TRUE(LongSleeps(m_host.Time()).empty()) << "the loading screen outlasts the logo time";
    EXPECT_TRUE(m_folder.HasSetting("cached_resources.dat"));

    Restart();
    logoCalls.clear();
    introCalls.clear();
    std::u16string shownName;
    ThenQuitFromTheMainMenu(&shownName, [] {
        EXPECT_EQ(GameWorld::Current(), nullptr) << "a normal start loads no world";
        EXPECT_FALSE(FirstStartFlag);
    });
    RunProgram(RecordingIntro());
    EXPECT_EQ(shownName, u"Ada");
    EXPECT_EQ(introCalls.size(), 1u);
    EXPECT_EQ(StoredPlayerNames(), Names{u"Ada"});
}

TEST_F(ProgramTest, FirstStartKeepsPlayerOneWhenTheDialogMakesNoOtherPlayer)
{
    struct Case {
        const char* name;
        std::optional<std::u16string> entered;
        const char* playerFileInTheFolder = nullptr;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt},
        {"\"Player 1\" entered: chosen", u"Player 1"},
        // A player file of the highest id leaves no id for a new player.
        {"no id left: the name refused", u"Ada", "UserSettings2147483646.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.ClearSettings();
        if (c.playerFileInTheFolder) m_folder.WriteSetting(c.playerFileInTheFolder, "");
        Restart();
        ThenAnswerFirstStartDialogs(c.entered);
        ThenCloseInTheTutorial();
        RunProgram(RecordingIntro());
        EXPECT_EQ(StoredPlayerNames(), Names{u"Player 1"});
        EXPECT_EQ(StoredActivePlayer(), u"Player 1");
        EXPECT_TRUE(m_folder.HasSetting("UserSettings0.xml")) << "the kept player's settings are saved";
    }
}

// A first start's choices are kept once its dialogs are through: a game killed in the tutorial (its
// settings folder as the kill left it) starts again in the chosen language with the entered player.
TEST_F(ProgramTest, AFirstStartKilledInTheTutorialKeepsItsChoices)
{
    std::map<std::string, std::string> atTheKill;
    ThenWhen([] { return IsShown(kLanguageOkItem); },
             [this, &atTheKill] {
                 ChooseSecondLanguage();
                 ThenWhen([] { return IsShown(kTextInputOkItem); }, [] {}, "the name dialog");
                 ThenEnter(u"Ada", kTextInputOkItem);
                 ThenCloseInTheTutorial([this, &atTheKill] { atTheKill = m_folder.SettingsFiles(); });
             },
             "the language choice");
    RunProgram(RecordingIntro());

    // What the quit saved is lost with the kill.
    RestoreSettings(atTheKill);
    Restart();
    std::u16string shownName;
    std::u16string language;
    ThenQuitFromTheMainMenu(&shownName, [&language] { language = ResourceManager::Instance().LoadedLanguage(); });
    RunProgram(RecordingIntro());
    EXPECT_EQ(shownName, u"Ada");
    EXPECT_EQ(language, u"de");
}

// A first start after the player list and the cache were deleted: the entered player becomes active,
// and the old player's file is left alone.
TEST_F(ProgramTest, AFirstStartBesideAnOldPlayersFileMakesTheEnteredPlayerActive)
{
    m_folder.WriteSetting("UserSettings0.xml", UserSettingsDocument(KeptProfile()));
    const std::string settings = m_folder.ReadSetting("UserSettings0.xml");
    ThenAnswerFirstStartDialogs(u"Bob");
    ThenCloseInTheTutorial();
    RunProgram(RecordingIntro());
    EXPECT_EQ(StoredPlayerNames(), Names{u"Bob"});
    EXPECT_EQ(StoredActivePlayer(), u"Bob");
    EXPECT_EQ(m_folder.ReadSetting("UserSettings0.xml"), settings);
}

// A first start beside a list from before (only the cache was removed): the entered player becomes
// active, a new one starting from the kept player's options as a new player chosen later does, and the
// kept player's file is left as it was.
TEST_F(ProgramTest, FirstStartWithAnExistingPlayerListMakesTheEnteredPlayerActive)
{
    const UserProfile kept = KeptProfile();
    PrepareNormalStart(kept);
    const std::string keptFile = m_folder.ReadSetting("UserSettings0.xml");
    std::filesystem::remove(m_folder.Settings() / "cached_resources.dat");
    ThenAnswerFirstStartDialogs(u"Bob");
    ThenCloseInTheTutorial([&] {
        const Application& app = *Application::Instance();
        EXPECT_EQ(app.m_options, kept.options) << "the new player starts from the kept player's options";
        EXPECT_TRUE(SoundSystem::IsPaused()) << "the kept player's sound switch holds";
    });
    RunProgram(RecordingIntro());

    EXPECT_EQ(StoredPlayerNames(), (Names{u"Ada", u"Bob"})) << "no player is deleted";
    EXPECT_EQ(StoredActivePlayer(), u"Bob");
    EXPECT_EQ(m_folder.ReadSetting("UserSettings0.xml"), keptFile);
    EXPECT_EQ(StoredProfile(1).options, kept.options);
}

// Counts the renames onto "users.txt" in the settings folder while it lives: each is one write of
// the list.
class ListWrites {
public:
    explicit ListWrites(const std::filesystem::path& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0) ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~ListWrites()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    ListWrites(const ListWrites&) = delete;
    ListWrites& operator=(const ListWrites&) = delete;

    int Count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && std::string(event->name) == "users.txt") ++m_count;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    int m_fd;
    int m_count = 0;
};

// A first start writes its list once, whole, with the entered player active: added when the list does
// not name them, chosen when it does. A list that a first start killed between two writes of an earlier
// version left ("Player 1" active beside the name entered) is made right by the next first start, and
// the menu after it names the player entered.
TEST_F(ProgramTest, AFirstStartWritesItsListOnceWithTheEnteredPlayerActive)
{
    // "Player 1" (0, active) and Ann (1), next id 2: an earlier version killed between its two writes.
    const std::string leftBetweenTwoWrites = "2\n0\n8\nP\0l\0a\0y\0e\0r\0 \0001\0\n0\n3\nA\0n\0n\0\n1"s;
    struct Case {
        const char* what;
        std::optional<std::string> list;
        bool keptPlayer; // Ada with her settings file
        std::u16string entered;
        Names players;
    };
    const Case cases[] = {
        {"no list", std::nullopt, false, u"Ann", {u"Ann"}},
        {"left between two writes, the same name again", leftBetweenTwoWrites, false, u"Ann", {u"Ann"}},
        {"left between two writes, another name", leftBetweenTwoWrites, false, u"Bea", {u"Ann", u"Bea"}},
        {"a list from before, a listed name", test_support::OnePlayerList(u"Ada"), true, u"Ada", {u"Ada"}},
        {"a list from before, a new name", test_support::OnePlayerList(u"Ada"), true, u"Bea", {u"Ada", u"Bea"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.ClearSettings();
        Restart();
        if (c.list) m_folder.WriteSetting("users.txt", *c.list);
        if (c.keptPlayer) m_folder.WriteSetting("UserSettings0.xml", UserSettingsDocument(KeptProfile()));
        std::optional<Options> live;
        {
            ListWrites writes(m_folder.Settings());
            ThenAnswerFirstStartDialogs(c.entered);
            ThenCloseInTheTutorial([&live] { live = Application::Instance()->m_options; });
            RunProgram(RecordingIntro());
            dialog_test::Script().clear();
            EXPECT_EQ(writes.Count(), 1) << "writes of the list";
        }
        EXPECT_EQ(StoredPlayerNames(), c.players);
        EXPECT_EQ(StoredActivePlayer(), c.entered);
        // A player chosen brings their own settings.
        if (c.keptPlayer && c.entered == u"Ada") {
            ASSERT_TRUE(live);
            EXPECT_EQ(live->sound_wav, KeptProfile().options.sound_wav);
            EXPECT_EQ(live->group_name, KeptProfile().options.group_name);
        }

        Restart();
        std::u16string shownName;
        ThenQuitFromTheMainMenu(&shownName);
        RunProgram(RecordingIntro());
        dialog_test::Script().clear();
        EXPECT_EQ(shownName, c.entered);
    }
}

TEST_F(ProgramTest, AStoredLanguageThatCannotBeLoadedFallsBackToTheFirstLanguage)
{
    const std::string description = m_folder.ReadFile(m_folder.Resources() / "resources.dat");
    const std::string entry = "<language value=\"en\" file_name=\"english.xml\"/>";
    ASSERT_NE(description.find(entry), std::string::npos);
    for (const dialog_test::BrokenLanguageFile& c : dialog_test::BrokenLanguageFiles()) {
        SCOPED_TRACE(c.name);
        m_folder.ClearSettings();
        Restart();
        std::string withBroken = description;
        withBroken.replace(withBroken.find(entry), entry.size(),
                           entry + "<language value=\"xx\" file_name=\"" + c.fileName + "\"/>");
        m_folder.WriteResource("resources.dat", withBroken);
        if (!c.content.empty()) m_folder.WriteResource(c.fileName, c.content);
        UserProfile profile(u"Ada");
        profile.options.SetLanguage(u"xx");
        PrepareNormalStart(profile);

        std::u16string shownName;
        ThenQuitFromTheMainMenu(&shownName,
                                [] { EXPECT_EQ(ResourceManager::Instance().LoadedLanguage(), u"en"); });
        RunProgram(RecordingIntro());
        EXPECT_EQ(shownName, u"Ada");
        EXPECT_EQ(StoredProfile(0).options.GetLanguage(), u"en") << "the profile keeps what the player saw";
    }
}

// A "resources.dat" whose player's language entry holds a character reference that does not convert,
// beside the copy a start made from the sound one: the start runs on the copy, in the player's language.
TEST_F(ProgramTest, ADescriptionWithATextThatDoesNotConvertStartsOnTheCopy)
{
    const std::string description = m_folder.ReadFile(m_folder.Resources() / "resources.dat");
    struct Case {
        std::u16string language;
        std::string from;
        std::string to;
    };
    const Case cases[] = {
        {u"en", "file_name=\"english.xml\"", "file_name=\"english&#xD800;.xml\""},
        {u"en", "value=\"en\"", "value=\"e&#xD800;\""},
        {u"de", "file_name=\"german.xml\"", "file_name=\"german&#xD800;.xml\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        m_folder.ClearSettings();
        m_folder.WriteResource("resources.dat", description);
        UserProfile profile(u"Ada");
        profile.options.SetLanguage(c.language);
        PrepareNormalStart(profile);
        Restart();
        ThenQuitFromTheMainMenu();
        RunProgram(RecordingIntro());
        const std::string copy = m_folder.ReadSetting("cached_resources.dat");

        std::string damaged = description;
        ASSERT_NE(damaged.find(c.from), std::string::npos);
        damaged.replace(damaged.find(c.from), c.from.size(), c.to);
        m_folder.WriteResource("resources.dat", damaged);
        Restart();
        std::u16string shownName;
        ThenQuitFromTheMainMenu(&shownName,
                                [&c] { EXPECT_EQ(ResourceManager::Instance().LoadedLanguage(), c.language); });
        EXPECT_NO_THROW(RunProgram(RecordingIntro()));
        dialog_test::Script().clear();
        EXPECT_EQ(shownName, u"Ada");
        EXPECT_TRUE(m_folder.ReadSetting("cached_resources.dat") == copy) << "the copy stays as it was";
    }
}

// Room for the player files but not for the copy of the UI description, as on a nearly full disk: every
// start is a first start again, and the player is told each time that the start files were not kept.
TEST_F(ProgramTest, AFirstStartThatCannotKeepTheUiCopyTellsThePlayer)
{
    constexpr rlim_t kRoomForPlayerFiles = 8 * 1024;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Restart();
        int told = 0;
        ThenAnswerFirstStartDialogs(u"Ada");
        ThenWhen([] { return IsShown(kNoticeOkItem) && CurrentGameScreen(); },
                 [&told] { told = ShownNoticeText({storage_text::kPlayersNotSaved, storage_text::kStartFilesNotKept}); },
                 "the notice");
        ThenTap(kNoticeOkItem);
        ThenCloseInTheTutorial();
        {
            test_support::FileSizeLimit nearlyFull(kRoomForPlayerFiles);
            RunProgram(RecordingIntro());
        }
        dialog_test::Script().clear();
        EXPECT_EQ(told, storage_text::kStartFilesNotKept);
        EXPECT_FALSE(m_folder.HasSetting("cached_resources.dat"));
        EXPECT_EQ(StoredPlayerNames(), Names{u"Ada"});
    }
}

TEST_F(ProgramTest, ShutdownSavesTheActivePlayerAndReleasesEverything)
{
    PrepareNormalStart();
    const std::string players = m_folder.ReadSetting("users.txt");
    Options changed;
    changed.sound_wav = 77;
    changed.SetGroupName(u"South");
    const DifficultyStats record{2, 5, 6, 3};
    ThenQuitFromTheMainMenu(nullptr, [&] {
        Application& app = *Application::Instance();
        app.m_options = changed;
        UpsertDifficultyStats(app.m_statistics, record);
    });
    RunProgram(RecordingIntro());

    const UserProfile stored = StoredProfile(0);
    EXPECT_EQ(stored.options, changed);
    EXPECT_EQ(stored.statistics, std::vector<DifficultyStats>{record});
    EXPECT_EQ(m_folder.ReadSetting("users.txt"), players);
    EXPECT_FALSE(m_folder.ReadSetting("cached_resources.dat").empty());

    EXPECT_EQ(Application::Instance(), nullptr);
    EXPECT_EQ(GameWorld::Current(), nullptr);
    EXPECT_EQ(SoundSystem::CurrentMixer(), nullptr);
    EXPECT_EQ(FontSet::Instance().UiFont(), nullptr);
    EXPECT_EQ(BackBuffer(), nullptr);
    EXPECT_EQ(SceneList::Current(), nullptr);
    EXPECT_EQ(plexa::render_cache_entries(), 0u);
    EXPECT_EQ(plexa::find_glyph(glyph_id::kMenuButton), nullptr);
    EXPECT_THROW(ResourceManager::Instance(), std::logic_error);
}

// Ada (id 0) and Bob (id 1, active); the next id is 2.
const std::string kTwoPlayers = "2\n1\n3\nA\0d\0a\0\n0\n3\nB\0o\0b\0\n1"s;

// What became of the player list, and what each start then finds.
struct PlayerListCase {
    std::string name;
    std::optional<std::string> list; // none: no file
    std::u16string active;           // from the first start on
    bool told;
};

void PrintTo(const PlayerListCase& c, std::ostream* out) { *out << c.name; }

std::vector<PlayerListCase> PlayerListCases()
{
    std::vector<PlayerListCase> cases = {
        {"missing", std::nullopt, u"Player 1", false},
        {"empty", "", u"Player 1", false},
        {"led by a byte-order mark", "\xEF\xBB\xBF" + kTwoPlayers, u"Bob", false},
        {"next id too large", "99999999999" + kTwoPlayers.substr(1), u"Bob", true},
        {"active id unknown", "2\n7" + kTwoPlayers.substr(3), u"Ada", true},
    };
    const std::size_t adaRecordEnd = kTwoPlayers.find("\n3\nB");
    for (std::size_t size = 1; size < kTwoPlayers.size(); ++size)
        cases.push_back({"cut to " + std::to_string(size) + " bytes", kTwoPlayers.substr(0, size),
                         size < adaRecordEnd ? u"Player 1" : u"Ada", true});
    return cases;
}

// One case a test, so that the table is spread over the test processes.
class PlayerListStartTest : public ProgramTest, public ::testing::WithParamInterface<PlayerListCase> {};

// Whatever became of the player list beside the players' files, every start reaches the main menu with
// a listed player active: the list is written back whole, one that was there but not read as it stood
// is kept as a copy and the player told, and no file is lost or handed to a new player.
TEST_P(PlayerListStartTest, EveryStartReachesTheMainMenuWhateverBecameOfThePlayerList)
{
    const PlayerListCase& c = GetParam();
    const std::vector<std::pair<std::string, std::string>> files = {
        {"UserSettings0.xml", UserSettingsDocument(UserProfile(u"Ada"))},
        {"UserSettings1.xml", UserSettingsDocument(UserProfile(u"Bob"))},
        {"UserData0.txt", "Ada's"},
        {"UserData1.txt", "Bob's"},
        {"hiscore_0.xml", "scores"},
        {"replay_0_0.txt", "replay"},
    };

    for (const auto& [name, bytes] : files) m_folder.WriteSetting(name, bytes);
    m_folder.WriteSetting("cached_resources.dat", "x");
    if (c.list) m_folder.WriteSetting("users.txt", *c.list);
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Restart();
        int notices = 0;
        std::u16string shownName;
        ThenQuitPastTheNotices(notices, shownName);
        try {
            RunProgram(RecordingIntro());
        } catch (const char* error) {
            ADD_FAILURE() << error;
        }
        dialog_test::Script().clear();
        EXPECT_EQ(shownName, c.active);
        EXPECT_EQ(notices, c.told && start == 1 ? 1 : 0);
        EXPECT_EQ(m_folder.ReadSetting("users.txt.damaged"), c.told ? *c.list : "");

        UserList stored;
        stored.Parse(m_folder.ReadSetting("users.txt"));
        EXPECT_FALSE(stored.IsDamaged()) << "written back whole";
        EXPECT_EQ(stored.FindActiveUserName(), c.active);
        for (const UserPtr& user : stored.Users()) {
            if (user->name == u"Ada" || user->name == u"Bob") {
                EXPECT_EQ(user->id, user->name == u"Ada" ? 0 : 1);
            } else {
                EXPECT_GE(user->id, 2) << "a new player's id lies above every player file";
            }
        }
        // The active player's settings are saved at the quit; every other file stays as it was.
        const std::string activeSettings = wide_to_utf8(UserSettingsFileName(stored.ActiveId()));
        for (const auto& [name, bytes] : files) {
            EXPECT_TRUE(m_folder.HasSetting(name)) << name;
            if (name != activeSettings) {
                EXPECT_EQ(m_folder.ReadSetting(name), bytes) << name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, PlayerListStartTest, ::testing::ValuesIn(PlayerListCases()));

// A settings folder that takes no file (read-only, or on a full disk), or a player list deleted while
// the game runs.
enum class PlayerFolder { ReadOnly, Full, ListDeletedWhileRunning };
// What the start finds: neither the cached description nor a list (a first start), no list, an empty one.
enum class ListAtStart { FirstStart, Missing, Empty };
using PlayerFolderCase = std::tuple<PlayerFolder, ListAtStart>;

const char* Name(PlayerFolder folder)
{
    static const char* const names[] = {"ReadOnly", "Full", "ListDeletedWhileRunning"};
    return names[static_cast<int>(folder)];
}
const char* Name(ListAtStart list)
{
    static const char* const names[] = {"FirstStart", "MissingList", "EmptyList"};
    return names[static_cast<int>(list)];
}
void PrintTo(PlayerFolder folder, std::ostream* out) { *out << Name(folder); }
void PrintTo(ListAtStart list, std::ostream* out) { *out << Name(list); }

std::string PlayerFolderCaseName(const ::testing::TestParamInfo<PlayerFolderCase>& info)
{
    return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
}

class PlayerFolderTest : public ProgramTest, public ::testing::WithParamInterface<PlayerFolderCase> {
protected:
    static bool IsPlayersScreenShown()
    {
        return IsShown({players_item::kGroup, players_item::kNew}) && IsShown({players_item::kGroup, players_item::kSelect});
    }
    static std::u16string MenuName()
    {
        auto* menu = static_cast<MainMenuScreen*>(Application::Instance()->m_currentScreen.get());
        return menu->caption->ModelAs<LabelModel>().Text();
    }
};

// Whatever the settings folder takes, the game plays with the player list it started with: every start
// reaches the main menu, the players screen and a game, the player is told once that players cannot be
// saved, and a folder that takes no file is left byte for byte as it was.
TEST_P(PlayerFolderTest, EveryStartReachesTheMenusAndAGame)
{
    const auto [folder, list] = GetParam();
    if (list != ListAtStart::FirstStart) m_folder.WriteSetting("cached_resources.dat", "x");
    if (list == ListAtStart::Empty) m_folder.WriteSetting("users.txt", "");
    const std::map<std::string, std::string> before = m_folder.SettingsFiles();
    const bool takesFiles = folder == PlayerFolder::ListDeletedWhileRunning;
    // The player entered at a first start is kept only where the list can be written: Ada takes id 1,
    // after "Player 1".
    const bool adaKept = list == ListAtStart::FirstStart && takesFiles;
    const std::u16string active = adaKept ? u"Ada" : u"Player 1";

    auto deleteTheList = [this, folder = folder] {
        if (folder == PlayerFolder::ListDeletedWhileRunning) std::filesystem::remove(m_folder.Settings() / "users.txt");
    };
    int notices = 0;
    Names menuNames;
    Names listed;
    bool played = false;
    if (list == ListAtStart::FirstStart) {
        ThenAnswerFirstStartDialogs(u"Ada");
        ThenPastTheNotices(notices, [] { return CurrentGameScreen() != nullptr; },
                           [deleteTheList] {
                               deleteTheList();
                               PostShowMainMenu(ShowMainMenuCommand());
                           },
                           "the tutorial");
    }
    ThenPastTheNotices(notices, IsMainMenuShown,
                       [&] {
                           menuNames.push_back(MenuName());
                           deleteTheList();
                           PostShowPlayers(ShowPlayersCommand());
                       },
                       "the main menu");
    ThenPastTheNotices(notices, IsPlayersScreenShown,
                       [&] {
                           listed = static_cast<PlayersScreen*>(Application::Instance()->m_currentScreen.get())->Names();
                           PostStartGame(StartGameCommand(StartGameParams(0)));
                       },
                       "the players screen");
    ThenPastTheNotices(notices, [] { return CurrentGameScreen() != nullptr; },
                       [&] {
                           played = true;
                           PostShowMainMenu(ShowMainMenuCommand());
                       },
                       "a game");
    ThenPastTheNotices(notices, IsMainMenuShown,
                       [&] {
                           menuNames.push_back(MenuName());
                           Tap({main_menu_item::kGroup, main_menu_item::kQuit});
                       },
                       "the main menu after the game");

    std::optional<std::string> error;
    {
        std::optional<test_support::WriteFaultScope> fault;
        if (folder == PlayerFolder::ReadOnly)
            fault.emplace(test_support::WriteFault::ReadOnlyFolder, m_folder.Settings(), "users.txt");
        if (folder == PlayerFolder::Full) fault.emplace(test_support::WriteFault::DiskFull, m_folder.Settings(), "users.txt");
        if (fault && !fault->Holds()) GTEST_SKIP() << "the folder cannot be made read-only here";
        try {
            RunProgram(RecordingIntro());
        } catch (const char* e) {
            error = e;
        }
    }
    dialog_test::Script().clear();

    EXPECT_EQ(menuNames, (Names{active, active}));
    EXPECT_EQ(listed, Names{active});
    EXPECT_TRUE(played);
    if (takesFiles) {
        EXPECT_EQ(notices, 0);
        EXPECT_EQ(error, std::nullopt);
        UserProfile saved;
        EXPECT_TRUE(LoadUserSettings(saved, adaKept ? 1 : 0)) << "the quit saves the active player";
    } else {
        EXPECT_EQ(notices, 1) << "told once that players cannot be saved";
        EXPECT_EQ(error, std::optional<std::string>(kCantOpenFileError)) << "the quit tells what it could not save";
        EXPECT_EQ(m_folder.SettingsFiles(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, PlayerFolderTest,
                         ::testing::Combine(::testing::Values(PlayerFolder::ReadOnly, PlayerFolder::Full,
                                                              PlayerFolder::ListDeletedWhileRunning),
                                            ::testing::Values(ListAtStart::FirstStart, ListAtStart::Missing,
                                                              ListAtStart::Empty)),
                         PlayerFolderCaseName);

// A pipe without a writer in the place of the player list or of the player's settings is read as a
// missing file: the start reaches the main menu instead of waiting at "Loading..." for ever, and the file
// the game writes takes the pipe's place. Each start runs in a child, so that one that waits fails: by
// the child's own work, as a start takes seconds on a busy machine.
TEST_F(ProgramTest, APipeInThePlaceOfAPlayersFileNeverHoldsTheStart)
{
    const struct {
        const char* file;
        std::u16string active;
    } cases[] = {{"users.txt", u"Player 1"}, {"UserSettings0.xml", u"Ada"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_folder.ClearSettings();
        PrepareNormalStart();
        const std::filesystem::path pipe = m_folder.Settings() / c.file;
        std::filesystem::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        Restart();
        const std::string shown = test_support::RunInChild([this] {
            int notices = 0;
            std::u16string shownName;
            ThenQuitPastTheNotices(notices, shownName);
            RunProgram(RecordingIntro());
            return shownName.empty() ? std::string("no main menu") : wide_to_utf8(shownName);
        }, test_support::kChildWorkLimit);
        dialog_test::Script().clear();
        EXPECT_EQ(shown, wide_to_utf8(c.active));
        EXPECT_EQ(std::filesystem::symlink_status(pipe).type(), std::filesystem::file_type::regular);
    }
}

// A player list or a cached description the game cannot read (another user's, of mode 0600, in a folder
// both share) is neither missing nor damaged: a start beside such a list plays with a player of its own for
// the session and says once that players cannot be saved, and no start writes over either file or removes
// it, not even a first start ended in its dialogs, which takes back what it made. A description there marks
// the first start as made, read or not: the start beside it is a later one. Each file is made unreadable
// alone as well as both together, so that what is asked of one name never passes for the other's. Each
// start runs in a child that the files' modes hold for.
// Each start is bounded by its own work, as a start takes seconds on a busy machine.
TEST_F(ProgramTest, AStartBesideAListItCannotReadLeavesTheList)
{
    enum class Start { Normal, FirstThrough, FirstClosedAtTheName };
    const struct {
        const char* name;
        bool listUnreadable;
        bool copyUnreadable;
        bool copyThere; // a cached description from before
        Start start;
        const char* shown; // the player the game then plays as
        int notices;
        const char* quitTold; // the quit's error box; none for a start closed in its dialogs
    } cases[] = {
        {"beside the list", true, false, true, Start::Normal, "Player 1", 1, kCantOpenFileError},
        {"beside both", true, true, true, Start::Normal, "Player 1", 1, kCantOpenFileError},
        {"beside the description", false, true, true, Start::Normal, "Ada", 0, ""},
        {"a first start beside the list", true, false, false, Start::FirstThrough, "Player 1", 1, kCantOpenFileError},
        {"a first start beside the list, closed at the name", true, false, false, Start::FirstClosedAtTheName, "", 0,
         ""},
    };
    const std::filesystem::path list = m_folder.Settings() / "users.txt";
    const std::filesystem::path copy = m_folder.Settings() / "cached_resources.dat";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.ClearSettings();
        PrepareNormalStart();
        if (!c.copyThere) std::filesystem::remove(copy);
        const std::map<std::string, std::string> before = m_folder.SettingsFiles();
        Restart();
        const std::string told = test_support::RunInChild([&] {
            const std::string why = !c.copyUnreadable ? test_support::MakeUnreadableHere({list})
                                    : !c.listUnreadable ? test_support::MakeUnreadableHere({copy})
                                                        : test_support::MakeUnreadableHere({list, copy});
            if (!why.empty()) return test_support::Skipped(why);
            int notices = 0;
            std::u16string shownName;
            switch (c.start) {
            case Start::Normal: ThenQuitPastTheNotices(notices, shownName); break;
            case Start::FirstThrough:
                ThenAnswerFirstStartDialogs(u"Bea");
                ThenPastTheNotices(notices, [] { return CurrentGameScreen() != nullptr; },
                                   [&shownName] {
                                       UserList played;
                                       played.Load();
                                       shownName = played.GetActiveUserName();
                                       plexa::request_close();
                                   },
                                   "the tutorial");
                break;
            case Start::FirstClosedAtTheName:
                ThenTap(kLanguageOkItem);
                ThenWhen([] { return IsShown(kTextInputOkItem); }, [] { plexa::request_close(); }, "the name dialog");
                break;
            }
            std::string error;
            try {
                RunProgram(RecordingIntro());
            } catch (const char* e) {
                error = e;
            }
            // The session's own player is no player a list names: their settings are stored nowhere either.
            if (error != c.quitTold) return "the quit told \"" + error + "\"";
            if (wide_to_utf8(shownName) != c.shown) return "played as \"" + wide_to_utf8(shownName) + "\"";
            return notices == c.notices ? std::string() : std::to_string(notices) + " notices";
        }, test_support::kChildWorkLimit);
        dialog_test::Script().clear();
        for (const std::filesystem::path& file : {list, copy})
            if (std::filesystem::exists(file)) std::filesystem::permissions(file, std::filesystem::perms(0644));
        if (test_support::IsSkipped(told)) GTEST_SKIP() << told;
        EXPECT_EQ(told, "");
        EXPECT_EQ(m_folder.ReadSetting("users.txt"), before.at("users.txt"));
        std::set<std::string> playerFiles;
        for (const auto& [name, bytes] : m_folder.SettingsFiles())
            if (PlayerFileId(name)) playerFiles.insert(name);
        EXPECT_EQ(playerFiles, std::set<std::string>{"UserSettings0.xml"});
        if (c.copyUnreadable) {
            EXPECT_EQ(m_folder.ReadSetting("cached_resources.dat"), before.at("cached_resources.dat"));
        }
    }
}

TEST_F(ProgramTest, WithoutWebLogoTheIntroRunsAtOnceAndTheLogoStaysThreeWholeSeconds)
{
    PrepareNormalStart();
    constexpr std::uint32_t kIntroLasts = 2'700;
    IntroSteps intro = RecordingIntro();
    intro.runIntro = [&] {
        introCalls.push_back(Now());
        m_host.Time().Advance(kIntroLasts);
    };
    std::uint32_t menuAt = 0;
    ThenQuitFromTheMainMenu(nullptr, [&] { menuAt = m_host.Time().TickCount(); });
    RunProgram(intro);

    ASSERT_EQ(introCalls.size(), 1u);
    EXPECT_EQ(introCalls[0].framePeriod, kFramePeriodStartUp);
    // t0 is the whole second after the intro: 103; nothing in between crosses a second.
    EXPECT_EQ(LongSleeps(m_host.Time()), std::vector<std::uint32_t>{3 * kMillisecondsPerSecond});
    EXPECT_GE(menuAt, kStartTick + kIntroLasts + 3 * kMillisecondsPerSecond);
}

TEST_F(ProgramTest, WithAWebLogoTheIntroFollowsAfterFourWholeSecondsOfPumping)
{
    PrepareNormalStart();
    ThenQuitFromTheMainMenu();
    RunProgram(RecordingIntro(true));

    ASSERT_EQ(logoCalls.size(), 1u);
    ASSERT_EQ(introCalls.size(), 1u);
    const std::uint32_t t0 = logoCalls[0].tick / kMillisecondsPerSecond;
    EXPECT_GE(introCalls[0].tick, (t0 + 4) * kMillisecondsPerSecond) << "four whole seconds of the tick count";
    EXPECT_LT(introCalls[0].tick, (t0 + 4) * kMillisecondsPerSecond + kFramePeriodStartUp) << "and no longer";
    EXPECT_TRUE(LongSleeps(m_host.Time()).empty()) << "the web logo's wait pumps messages instead of sleeping";
}

TEST_F(ProgramTest, ClosingTheWindowDuringTheIntroEndsTheStartAtOnce)
{
    for (const bool firstStart : {true, false}) {
        SCOPED_TRACE(firstStart ? "first start" : "normal start");
        m_folder.ClearSettings();
        Restart();
        m_host.Time().ClearSleeps();
        if (!firstStart) {
            PrepareNormalStart(KeptProfile());
            // A trailing line the program never writes: a save would show.
            m_folder.WriteSetting("UserSettings0.xml", UserSettingsDocument(KeptProfile()) + "\n");
        }
        const std::string settings = m_folder.ReadSetting("UserSettings0.xml");
        IntroSteps intro = RecordingIntro();
        intro.runIntro = [] { plexa::request_close(); };
        bool dialogShown = false;
        ThenWhen([] { return IsShown(kLanguageOkItem) || IsShown(kTextInputOkItem); }, [&] { dialogShown = true; },
                 "a dialog");
        RunProgram(intro);
        EXPECT_FALSE(dialogShown);
        EXPECT_TRUE(LongSleeps(m_host.Time()).empty()) << "no logo time is waited out";
        for (const auto& file : std::filesystem::directory_iterator(m_folder.Settings()))
            EXPECT_NE(file.path().extension(), ".bmp") << "no skin loaded: " << file.path();
        EXPECT_EQ(m_folder.ReadSetting("UserSettings0.xml"), settings) << "nothing was the player's to save";
        dialog_test::Script().clear();
    }
}

// A first start ended before its dialogs are through, by a closed window, an error or a kill (the
// folder as the kill left it), leaves the files as they were before it: the next start offers the
// language, the name and the tutorial again, and keeps the player then entered.
TEST_F(ProgramTest, AFirstStartEndedBeforeItsDialogsAreThroughIsMadeAgain)
{
    enum class End { ClosedInTheIntro, ErrorInTheIntro, ClosedAtTheLanguage, ClosedAtTheName, KilledAtTheLanguage, KilledAtTheName };
    struct Case {
        const char* name;
        End end;
        bool playerList; // a list from before: only the cache was removed
    };
    const Case cases[] = {
        {"closed in the intro", End::ClosedInTheIntro, false},
        {"an error in the intro", End::ErrorInTheIntro, false},
        {"closed at the language", End::ClosedAtTheLanguage, false},
        {"closed at the name", End::ClosedAtTheName, false},
        {"closed at the name, with a player list", End::ClosedAtTheName, true},
        {"killed at the language", End::KilledAtTheLanguage, false},
        {"killed at the name", End::KilledAtTheName, false},
        {"killed at the name, with a player list", End::KilledAtTheName, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.ClearSettings();
        Restart();
        if (c.playerList) m_folder.WriteSetting("users.txt", test_support::OnePlayerList(u"Ada"));
        const bool hadList = m_folder.HasSetting("users.txt");
        const std::string players = m_folder.ReadSetting("users.txt");

        std::optional<std::map<std::string, std::string>> atTheKill;
        auto end = [&c, &atTheKill, this] {
            if (c.end == End::KilledAtTheLanguage || c.end == End::KilledAtTheName) atTheKill = m_folder.SettingsFiles();
            plexa::request_close();
        };
        IntroSteps intro = RecordingIntro();
        if (c.end == End::ClosedInTheIntro) intro.runIntro = [] { plexa::request_close(); };
        if (c.end == End::ErrorInTheIntro) intro.runIntro = [] { throw std::runtime_error("intro"); };
        if (c.end == End::ClosedAtTheLanguage || c.end == End::KilledAtTheLanguage)
            ThenWhen([] { return IsShown(kLanguageOkItem); }, end, "the language choice");
        if (c.end == End::ClosedAtTheName || c.end == End::KilledAtTheName) {
            ThenTap(kLanguageOkItem);
            ThenWhen([] { return IsShown(kTextInputOkItem); }, end, "the name dialog");
        }
        if (c.end == End::ErrorInTheIntro)
            EXPECT_THROW(RunProgram(intro), std::runtime_error);
        else
            RunProgram(intro);
        dialog_test::Script().clear();
        if (atTheKill) RestoreSettings(*atTheKill);

        EXPECT_FALSE(m_folder.HasSetting("cached_resources.dat"));
        EXPECT_EQ(m_folder.HasSetting("users.txt"), hadList);
        EXPECT_EQ(m_folder.ReadSetting("users.txt"), players);
        EXPECT_FALSE(m_folder.HasSetting("UserSettings0.xml")) << "nothing was the player's to save";

        Restart();
        bool offered = false;
        ThenWhen([] { return IsShown(kLanguageOkItem); }, [&offered] { offered = true; }, "the language choice at the next start");
        ThenAnswerFirstStartDialogs(u"Bea");
        ThenCloseInTheTutorial();
        RunProgram(RecordingIntro());
        dialog_test::Script().clear();
        EXPECT_TRUE(offered);
        EXPECT_EQ(StoredPlayerNames(), c.playerList ? (Names{u"Ada", u"Bea"}) : Names{u"Bea"});
        EXPECT_EQ(StoredActivePlayer(), u"Bea");
    }
}

// Another game's first start, in a process of its own, held at its language choice until let go: its
// window is then closed, or it gets through its dialogs as "Bea", telling of every notice it shows before
// its tutorial. It waits for the test without running, so its bound is the clock's, and generous.
class ProgramTest::HeldFirstStart {
public:
    // Files to be unreadable to it once let go, as another user's files of mode 0600 are.
    HeldFirstStart(ProgramTest& test, std::vector<std::filesystem::path> unreadable, bool throughItsDialogs = false)
        : m_unreadable(std::move(unreadable)), m_through(throughItsDialogs)
    {
        m_piped = ::pipe(m_atLanguage) == 0 && ::pipe(m_go) == 0;
        if (!m_piped) return;
        m_thread = std::thread([this, &test] {
            m_told = test_support::RunInChild([this, &test] { return Run(test); }, std::chrono::minutes(5));
            m_ended = true;
        });
    }
    ~HeldFirstStart()
    {
        LetGo();
        for (const int fd : {m_atLanguage[0], m_atLanguage[1], m_go[0], m_go[1]})
            if (fd >= 0) ::close(fd);
    }
    HeldFirstStart(const HeldFirstStart&) = delete;
    HeldFirstStart& operator=(const HeldFirstStart&) = delete;

    // Its process id once it stands at its language choice; none when it ended first.
    std::optional<pid_t> WaitAtLanguage()
    {
        pollfd ready{m_atLanguage[0], POLLIN, 0};
        while (m_piped && !m_ended && ::poll(&ready, 1, 100) == 0) {
        }
        pid_t pid = 0;
        if (!(ready.revents & POLLIN) || ::read(m_atLanguage[0], &pid, sizeof pid) != sizeof pid) return std::nullopt;
        return pid;
    }
    bool HasEnded() const { return m_ended; }
    // Closes its window and waits for its end; what it told (empty: all was as it should be).
    std::string LetGo()
    {
        if (m_thread.joinable()) {
            if (::write(m_go[1], "g", 1) != 1) ADD_FAILURE() << "the held start was not let go";
            m_thread.join();
        }
        return m_piped ? m_told : "no pipe";
    }

private:
    std::string Run(ProgramTest& test)
    {
        if (!m_unreadable.empty() && !test_support::ModesHoldFromNowOn())
            return test_support::Skipped("modes cannot be made to hold for the test");
        std::string problem;
        int notices = 0;
        test.ThenWhen([] { return IsShown(kLanguageOkItem); },
                      [&] {
                          const pid_t pid = ::getpid();
                          char byte = 0;
                          const bool told = ::write(m_atLanguage[1], &pid, sizeof pid) == sizeof pid;
                          if (!told || ::read(m_go[0], &byte, 1) != 1) problem = "no word from the test";
                          for (const std::filesystem::path& file : m_unreadable)
                              if (test_support::CanRead(file)) problem = file.string() + " reads whatever its mode";
                          if (!m_through || !problem.empty()) {
                              plexa::request_close();
                              return;
                          }
                          test.ThenAnswerFirstStartDialogs(u"Bea");
                          test.ThenPastTheNotices(notices, [] { return CurrentGameScreen() != nullptr; },
                                                  [] { plexa::request_close(); }, "the tutorial");
                      },
                      "the language choice");
        test.RunProgram(test.RecordingIntro());
        if (problem.empty() && notices > 0) problem = std::to_string(notices) + " notices";
        return problem;
    }

    std::vector<std::filesystem::path> m_unreadable;
    bool m_through;
    int m_atLanguage[2] = {-1, -1};
    int m_go[2] = {-1, -1};
    bool m_piped = false;
    std::atomic<bool> m_ended = false;
    std::string m_told;
    std::thread m_thread;
};

// The list read as damaged (its active id names nobody), which a start writes back whole.
const std::string kDamagedList = "1\n5\n3\nA\0d\0a\0\n0"s;

// Two games start on one folder at about the same time, both at their first start: A's gets through its
// dialogs while B's stands at the language choice, then B's window is closed. B takes back only what it
// wrote itself: the list and the cached description A's game wrote meanwhile stay, readable to B or not,
// and so do players A added to a list that was there before; A's next start is a later one, as A's player.
// Where nobody wrote meanwhile, what B wrote is taken back (a damaged list it wrote back whole).
TEST_F(ProgramTest, AFirstStartClosedInItsDialogsTakesBackOnlyWhatItWrote)
{
    const struct {
        const char* name;
        std::optional<std::string> listBefore;
        std::optional<std::u16string> entered; // the player A's game enters; none: A's game does not start
        bool aUnreadable;                      // A's files are of mode 0600 (A's umask 077)
        Names players;                         // the list once B has ended
    } cases[] = {
        {"a fresh folder", std::nullopt, u"Ada", false, {u"Ada"}},
        {"a fresh folder, A's files unreadable", std::nullopt, u"Ada", true, {u"Ada"}},
        {"a list from before", test_support::OnePlayerList(u"Ada"), u"Cy", false, {u"Ada", u"Cy"}},
        {"a damaged list", kDamagedList, u"Cy", false, {u"Ada", u"Cy"}},
        {"a damaged list, nobody meanwhile", kDamagedList, std::nullopt, false, {u"Ada"}},
    };
    const std::filesystem::path list = m_folder.Settings() / "users.txt";
    const std::filesystem::path copy = m_folder.Settings() / "cached_resources.dat";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.ClearSettings();
        if (c.listBefore) m_folder.WriteSetting("users.txt", *c.listBefore);
        Restart();
        HeldFirstStart b(*this, c.aUnreadable ? std::vector{list, copy} : std::vector<std::filesystem::path>{});
        const bool bWaits = b.WaitAtLanguage().has_value();
        if (bWaits && c.entered) {
            ThenAnswerFirstStartDialogs(*c.entered);
            ThenCloseInTheTutorial();
            RunProgram(RecordingIntro());
            dialog_test::Script().clear();
            if (c.aUnreadable)
                for (const auto& [name, bytes] : m_folder.SettingsFiles())
                    std::filesystem::permissions(m_folder.Settings() / name, std::filesystem::perms::none);
        }
        const std::map<std::string, std::string> written = m_folder.SettingsFiles();
        const std::string bTold = b.LetGo();
        for (const auto& [name, bytes] : m_folder.SettingsFiles())
            std::filesystem::permissions(m_folder.Settings() / name, std::filesystem::perms(0644));
        if (test_support::IsSkipped(bTold)) GTEST_SKIP() << bTold;
        ASSERT_TRUE(bWaits) << "B never reached its language choice: " << bTold;
        EXPECT_EQ(bTold, "");

        EXPECT_EQ(StoredPlayerNames(), c.players);
        if (!c.entered) {
            EXPECT_EQ(m_folder.ReadSetting("users.txt"), kDamagedList) << "what B wrote is taken back";
            continue;
        }
        const std::map<std::string, std::string> after = m_folder.SettingsFiles();
        for (const std::string name : {"users.txt", "cached_resources.dat"}) {
            EXPECT_TRUE(after.contains(name) && after.at(name) == written.at(name)) << name << " as A's game wrote it";
        }
        // A's next start: a later one, as A's player, their settings named by the list.
        Restart();
        std::u16string shownName;
        ThenQuitFromTheMainMenu(&shownName);
        RunProgram(RecordingIntro());
        dialog_test::Script().clear();
        EXPECT_EQ(shownName, *c.entered);
        EXPECT_EQ(StoredPlayerNames(), c.players);
    }
}

// A first start that gets through its dialogs beside a cached description another game wrote meanwhile,
// which it may not read, cannot keep its own copy: the first start is made all the same, and it says
// nothing of a next first start that will not come. Its player joins the other game's.
TEST_F(ProgramTest, AFirstStartBesideADescriptionMadeMeanwhileSaysNoFirstStartComesAgain)
{
    const std::filesystem::path copy = m_folder.Settings() / "cached_resources.dat";
    HeldFirstStart b(*this, {copy}, true);
    ASSERT_TRUE(b.WaitAtLanguage()) << "B never reached its language choice: " << b.LetGo();
    ThenAnswerFirstStartDialogs(u"Ada");
    ThenCloseInTheTutorial();
    RunProgram(RecordingIntro());
    dialog_test::Script().clear();
    const std::string aCopy = m_folder.ReadSetting("cached_resources.dat");
    std::filesystem::permissions(copy, std::filesystem::perms::none);
    const std::string bTold = b.LetGo();
    std::filesystem::permissions(copy, std::filesystem::perms(0644));
    if (test_support::IsSkipped(bTold)) GTEST_SKIP() << bTold;
    EXPECT_EQ(bTold, "");
    EXPECT_EQ(m_folder.ReadSetting("cached_resources.dat"), aCopy);
    EXPECT_EQ(StoredPlayerNames(), (Names{u"Ada", u"Bea"}));
}

// Whether the process has the folder open (as a lock taken or waited for holds it).
bool HoldsFolderOpen(pid_t pid, const std::filesystem::path& folder)
{
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code same;
        if (std::filesystem::equivalent(fd.path(), folder, same)) return true;
    }
    return false;
}

// What a first start closed in its dialogs takes back, it takes back under the list's lock: while another
// game holds it, B changes nothing and waits; the list that game writes meanwhile stays.
TEST_F(ProgramTest, AFirstStartTakesItsListBackUnderTheListsLock)
{
    m_folder.WriteSetting("users.txt", kDamagedList);
    Restart();
    HeldFirstStart b(*this, {});
    const std::optional<pid_t> bPid = b.WaitAtLanguage();
    ASSERT_TRUE(bPid) << "B never reached its language choice: " << b.LetGo();
    const std::map<std::string, std::string> bWrote = m_folder.SettingsFiles();
    // A's step on the list, holding its lock as every game's step does.
    const int lock = ::open(m_folder.Settings().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::thread letGo([&b] { b.LetGo(); });
    while (!b.HasEnded() && !HoldsFolderOpen(*bPid, m_folder.Settings()) && m_folder.SettingsFiles() == bWrote)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(m_folder.SettingsFiles(), bWrote) << "B changed the folder while another game held the list's lock";
    const std::string aList = test_support::OnePlayerList(u"Cy");
    m_folder.WriteSetting("users.txt", aList);
    ::close(lock);
    letGo.join();
    EXPECT_EQ(b.LetGo(), "");
    EXPECT_EQ(m_folder.ReadSetting("users.txt"), aList);
}

// The program's own intro, its calls recorded.
IntroSteps WatchedIntro(std::vector<IntroCall>& logo, std::vector<IntroCall>& intro, std::function<IntroCall()> now)
{
    return {[&logo, now] {
                logo.push_back(now());
                return ShowWebLogo();
            },
            [&intro, now] {
                intro.push_back(now());
                RunIntro();
            }};
}

TEST_F(ProgramTest, TheIntroSetsTwentyFiveMillisecondsForTheMenusUntilAGameScreenComesAndGoes)
{
    PrepareNormalStart();
    std::vector<int> periods;
    ThenWhen(IsMainMenuShown,
             [&] {
                 periods.push_back(plexa::frame_period());
                 PostStartGame(StartGameCommand(StartGameParams(0)));
             },
             "the main menu");
    ThenWhen([] { return CurrentGameScreen() != nullptr; },
             [&] {
                 periods.push_back(plexa::frame_period());
                 PostShowMainMenu(ShowMainMenuCommand());
             },
             "the game screen");
    ThenQuitFromTheMainMenu(nullptr, [&] { periods.push_back(plexa::frame_period()); });
    RunProgram(WatchedIntro(logoCalls, introCalls, [this] { return Now(); }));

    ASSERT_EQ(introCalls.size(), 1u);
    EXPECT_EQ(introCalls[0].framePeriod, kFramePeriodStartUp);
    EXPECT_EQ(periods, (std::vector<int>{kFramePeriodIntro, kFramePeriodGame, kFramePeriodStartUp}));
}

TEST_F(ProgramTest, TheRealWebLogoHoldsTheIntroForFourWholeSeconds)
{
    PrepareNormalStart();
    m_folder.WriteSetting("web_logo.svg", "<svg><g><rect x=\"10\" y=\"20\" width=\"200\" height=\"100\" "
                                          "fill=\"#ff0000\"/></g></svg>");
    std::uint32_t menuAt = 0;
    ThenQuitFromTheMainMenu(nullptr, [&] { menuAt = m_host.Time().TickCount(); });
    RunProgram(WatchedIntro(logoCalls, introCalls, [this] { return Now(); }));

    ASSERT_EQ(logoCalls.size(), 1u);
    ASSERT_EQ(introCalls.size(), 1u);
    const std::uint32_t t0 = logoCalls[0].tick / kMillisecondsPerSecond;
    EXPECT_GE(introCalls[0].tick, (t0 + kWebLogoSeconds) * kMillisecondsPerSecond);
    EXPECT_GT(menuAt, introCalls[0].tick) << "the main menu follows the intro";
    EXPECT_TRUE(LongSleeps(m_host.Time()).empty());
    EXPECT_TRUE(m_folder.HasSetting("web_logo.svg"));
}

// A player list that could not be looked at when the game started (a lease another program holds on it;
// no descriptor left) is no missing file: a first start ended in its dialogs leaves it as it was. (A cached
// description that could not be looked at marks the first start as made, and is a later start's.)
TEST_F(ProgramTest, AFirstStartEndedInItsDialogsLeavesFilesItCouldNotLookAt)
{
    PrepareNormalStart();
    std::filesystem::remove(m_folder.Settings() / "cached_resources.dat");
    const std::map<std::string, std::string> before = m_folder.SettingsFiles();
    Restart();
    const std::string told = test_support::RunInChild([&] {
        // The lease's holder learns of a break by SIGIO, which would end it.
        std::signal(SIGIO, SIG_IGN);
        for (const char* name : {"users.txt"}) {
            const int fd = ::open((m_folder.Settings() / name).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
                return test_support::Skipped(std::string("no lease is taken here: ") + std::strerror(errno));
        }
        ThenTap(kLanguageOkItem);
        ThenWhen([] { return IsShown(kTextInputOkItem); }, [] { plexa::request_close(); }, "the name dialog");
        RunProgram(RecordingIntro());
        return std::string();
    }, test_support::kChildWorkLimit);
    dialog_test::Script().clear();
    if (test_support::IsSkipped(told)) GTEST_SKIP() << told;
    EXPECT_EQ(told, "");
    EXPECT_EQ(m_folder.ReadSetting("users.txt"), before.at("users.txt"));
    EXPECT_FALSE(m_folder.HasSetting("cached_resources.dat"));
}

} // namespace
} // namespace start_up_test
