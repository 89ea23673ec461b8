// The active player's settings between the files, the live copy and the sound layer.
#include "app/profile/active_user.h"
#include "app/profile/user_list.h"

#include "sound/mixer.h"
#include "support/pull_sound_engine.h"
#include "support/player_list.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

using namespace std::string_literals;

constexpr int kFirstVoice = 2;

// Players Anna (id 0, active) and Bo (id 1) with stored settings, Cy (id 2) without; the sound engine
// runs on a pull sink so that applying a profile can be observed.
class ActiveUserTest : public testing::Test {
protected:
    void SetUp() override
    {
        UserList list;
        for (const char16_t* name : {u"Anna", u"Bo", u"Cy"}) ASSERT_TRUE(list.AddUser(name));
        ASSERT_TRUE(list.Save());
        ASSERT_TRUE(SaveUserSettings(Profile(u"Anna", 10, true), 0));
        ASSERT_TRUE(SaveUserSettings(Profile(u"Bo", 20, false), 1));
        ASSERT_TRUE(m_engine.Open());
    }
    void TearDown() override { UserList::EndSession(); }

    // Volumes (music, music + 1), sound switch, one statistics record of difficulty = music volume.
    static UserProfile Profile(const std::u16string& name, int volume, bool sound)
    {
        UserProfile profile(name);
        profile.options.sound_wav = volume;
        profile.options.sound_music = volume + 1;
        profile.options.sound = sound;
        profile.options.language = name;
        profile.statistics = {{volume, 1, 2, 3}};
        return profile;
    }
    static UserProfile Stored(int id)
    {
        UserProfile profile;
        EXPECT_TRUE(LoadUserSettings(profile, id));
        return profile;
    }
    static std::u16string ActiveName()
    {
        UserList list;
        list.Load();
        return list.GetActiveUserName();
    }
    // The live copy and the sound layer both hold this profile's settings.
    void ExpectLive(int volume, bool sound, const std::u16string& language)
    {
        EXPECT_EQ(m_options.sound_wav, volume);
        EXPECT_EQ(m_options.sound_music, volume + 1);
        EXPECT_EQ(m_options.language, language);
        ASSERT_EQ(m_statistics.size(), 1u);
        EXPECT_EQ(m_statistics[0].difficulty, volume);
        EXPECT_EQ(SoundSystem::ModuleVolume(0), volume);
        EXPECT_EQ(SoundSystem::CurrentMixer()->VoiceVolume(kFirstVoice), volume + 1);
        EXPECT_EQ(SoundSystem::IsPaused(), !sound);
    }

    test_support::TempFolder m_folder;
    test_support::PullSoundEngine m_engine;
    Options m_options;
    std::vector<DifficultyStats> m_statistics;
    LiveProfile m_live{m_options, m_statistics};
};

TEST_F(ActiveUserTest, ApplyingTheActivePlayerSetsLiveCopyAndSound)
{
    ApplyActiveUserProfile(m_live);
    ExpectLive(10, true, u"Anna");

    SwitchActiveUser(m_live, u"Bo");
    ExpectLive(20, false, u"Bo");
}

TEST_F(ActiveUserTest, ApplyingAPlayerWithoutSettingsGivesDefaults)
{
    m_options.sound_wav = 50;
    m_statistics = {{4, 4, 4, 4}};
    UserList list;
    list.Load();
    list.SelectUser(u"Cy");
    ASSERT_TRUE(list.Save());
    ApplyActiveUserProfile(m_live);
    EXPECT_EQ(m_options.sound_wav, Options{}.sound_wav);
    EXPECT_EQ(m_options.language, u"en");
    EXPECT_TRUE(m_statistics.empty());
    EXPECT_EQ(SoundSystem::ModuleVolume(0), Options{}.sound_wav);
}

TEST_F(ActiveUserTest, SavingStoresTheLiveCopyAsTheActivePlayers)
{
    ApplyActiveUserProfile(m_live);
    m_options.group_name = u"Team";
    m_statistics.push_back({3, 3, 3, 3});
    ASSERT_TRUE(SaveActiveUserProfile(m_live));
    UserProfile stored = Stored(0);
    EXPECT_EQ(stored.options.group_name, u"Team");
    EXPECT_EQ(stored.statistics.size(), 2u);
    EXPECT_EQ(Stored(1).options.sound_wav, 20);
}

TEST_F(ActiveUserTest, SwitchingStoresTheOldPlayerFirst)
{
    ApplyActiveUserProfile(m_live);
    m_options.quick_game_type = 3;
    ASSERT_TRUE(SwitchActiveUser(m_live, u"Bo"));
    EXPECT_EQ(Stored(0).options.quick_game_type, 3);
    EXPECT_EQ(ActiveName(), u"Bo");
    EXPECT_EQ(m_options.quick_game_type, 0);

    EXPECT_THROW(SwitchActiveUser(m_live, u"Nobody"), const char*);
    EXPECT_EQ(ActiveName(), u"Bo");
}

TEST_F(ActiveUserTest, PlayerNeverActiveInheritsTheLiveCopy)
{
    ApplyActiveUserProfile(m_live);
    ASSERT_TRUE(SwitchActiveUser(m_live, u"Cy"));
    EXPECT_EQ(ActiveName(), u"Cy");
    ExpectLive(10, true, u"Anna");
    ASSERT_TRUE(SaveActiveUserProfile(m_live));
    EXPECT_EQ(Stored(2).options.sound_wav, 10);
    EXPECT_EQ(Stored(2).statistics.size(), 1u);
}

TEST_F(ActiveUserTest, DeletingTheActivePlayerLoadsTheNextOnesSettings)
{
    ApplyActiveUserProfile(m_live);
    ASSERT_EQ(DeletePlayer(m_live, u"Anna"), PlayerChange::Made);
    EXPECT_FALSE(m_folder.HasSetting("UserSettings0.xml"));
    EXPECT_EQ(ActiveName(), u"Bo");
    ExpectLive(20, false, u"Bo");
    // Shutdown then stores Bo's own settings, not the deleted player's.
    ASSERT_TRUE(SaveActiveUserProfile(m_live));
    EXPECT_EQ(Stored(1).options.sound_wav, 20);
    EXPECT_EQ(Stored(1).options.language, u"Bo");
}

TEST_F(ActiveUserTest, FirstStartHandsTheLiveCopyToTheNewPlayer)
{
    // "Player 1" was made automatically and never saved; the new player takes over the live options.
    std::filesystem::remove_all(m_folder.Settings());
    std::filesystem::create_directories(m_folder.Settings());
    ASSERT_EQ(AddPlayer(u"Player 1"), PlayerChange::Made);
    ApplyActiveUserProfile(m_live);
    m_options.language = u"de";
    ASSERT_EQ(AddPlayer(u"Dana"), PlayerChange::Made);
    ASSERT_EQ(DeletePlayer(m_live, u"Player 1"), PlayerChange::Made);
    EXPECT_EQ(ActiveName(), u"Dana");
    EXPECT_EQ(m_options.language, u"de");
    ASSERT_TRUE(SaveActiveUserProfile(m_live));
    EXPECT_EQ(Stored(1).options.language, u"de");
}

TEST_F(ActiveUserTest, DeletingAnInactivePlayerLeavesTheLiveCopy)
{
    ApplyActiveUserProfile(m_live);
    m_options.sound_wav = 33;
    m_folder.WriteSetting("UserData1.txt", "x");
    ASSERT_EQ(DeletePlayer(m_live, u"Bo"), PlayerChange::Made);
    EXPECT_FALSE(m_folder.HasSetting("UserData1.txt"));
    EXPECT_FALSE(m_folder.HasSetting("UserSettings1.xml"));
    EXPECT_TRUE(m_folder.HasSetting("UserSettings0.xml"));
    EXPECT_EQ(m_options.sound_wav, 33);
    EXPECT_EQ(ActiveName(), u"Anna");
}

// A hand-made list naming Anna twice, the second (id 2) active: only the first is offered, so deleting
// "Anna" deletes the Anna shown. The second's settings file stays, and its id is not handed out again.
TEST_F(ActiveUserTest, APlayerNamedTwiceIsOfferedOnceAndTheSecondsFileStays)
{
    const std::string list = "3\n2\n4\nA\0n\0n\0a\0\n0\n2\nB\0o\0\n1\n4\nA\0n\0n\0a\0\n2"s;
    m_folder.WriteSetting("users.txt", list);
    ASSERT_TRUE(SaveUserSettings(Profile(u"Anna", 30, true), 2));
    ApplyActiveUserProfile(m_live);
    ExpectLive(10, true, u"Anna");

    ASSERT_EQ(DeletePlayer(m_live, u"Anna"), PlayerChange::Made);
    EXPECT_EQ(m_folder.ReadSetting("users.txt.damaged"), list);
    EXPECT_FALSE(m_folder.HasSetting("UserSettings0.xml"));
    EXPECT_EQ(Stored(2).options.sound_wav, 30);
    EXPECT_EQ(ActiveName(), u"Bo");
    ExpectLive(20, false, u"Bo");

    ASSERT_EQ(AddPlayer(u"Anna"), PlayerChange::Made);
    UserList loaded;
    loaded.Load();
    ASSERT_EQ(loaded.Users().size(), 2u);
    EXPECT_EQ(loaded.FindUserId(u"Anna"), 3);
}

// A game whose player leaves the list (another game on the folder deleted them, or a hand took them out)
// holds a live copy that is nobody's now: it is never stored, under the player the list makes active or
// any other, and the player the game then takes brings their own settings.
TEST_F(ActiveUserTest, TheLiveCopyOfAPlayerWhoLeftTheListIsStoredUnderNobodyElse)
{
    struct Case {
        const char* what;
        std::function<bool(const LiveProfile&)> step;
        int id; // the player the game has taken after the step
        int volume;
        bool sound;
        const char16_t* name;
    };
    const Case cases[] = {
        {"the game quits", [](const LiveProfile& live) { return SaveActiveUserProfile(live); }, 1, 20, false, u"Bo"},
        {"the game chooses the player the list made active",
         [](const LiveProfile& live) { return SwitchActiveUser(live, u"Bo"); }, 1, 20, false, u"Bo"},
        {"the game chooses another player", [](const LiveProfile& live) { return SwitchActiveUser(live, u"Cy"); }, 2,
         30, true, u"Cy"},
        {"the game deletes another player, then quits",
         [](const LiveProfile& live) {
             return DeletePlayer(live, u"Cy") == PlayerChange::Made && SaveActiveUserProfile(live);
         },
         1, 20, false, u"Bo"},
    };
    // Bo (1, active) and Cy (2): Anna is gone.
    const std::string withoutAnna = "3\n1\n2\nB\0o\0\n1\n2\nC\0y\0\n2"s;
    const std::string list = m_folder.ReadSetting("users.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.WriteSetting("users.txt", list);
        ASSERT_TRUE(SaveUserSettings(Profile(u"Anna", 10, true), 0));
        ASSERT_TRUE(SaveUserSettings(Profile(u"Bo", 20, false), 1));
        ASSERT_TRUE(SaveUserSettings(Profile(u"Cy", 30, true), 2));
        UserList session;
        session.Load();
        UserList::HoldForSession(session);
        ApplyActiveUserProfile(m_live);
        m_options.group_name = u"played as Anna";

        m_folder.WriteSetting("users.txt", withoutAnna);
        const std::string bo = m_folder.ReadSetting("UserSettings1.xml");
        ASSERT_TRUE(c.step(m_live));
        EXPECT_EQ(m_folder.ReadSetting("UserSettings1.xml"), bo) << "Bo's settings changed hands";
        ExpectLive(c.volume, c.sound, c.name);
        // From here on the live copy is the taken player's own, and stored as theirs.
        ASSERT_TRUE(SaveActiveUserProfile(m_live));
        EXPECT_EQ(Stored(c.id).options.language, c.name);
        EXPECT_EQ(Stored(c.id).options.group_name, u"");
        UserList::EndSession();
    }
}

// Another game's step on the list that comes while this game's step reads it: this game's step waits
// for it, then neither writes the other's change over nor stores the settings of a player it deleted.
TEST_F(ActiveUserTest, AnotherGamesStepAtTheReadOfAStepIsNeitherWrittenOverNorUndone)
{
    struct Case {
        const char* what;
        test_support::AnotherGamesStep::Change other;
        std::function<bool(const LiveProfile&)> step;
        std::vector<std::u16string> players;
        const char16_t* active;
    };
    const Case cases[] = {
        {"a switch while another game adds a player",
         [](UserList& list) {
             list.AddUser(u"Dee");
             list.Save();
         },
         [](const LiveProfile& live) { return SwitchActiveUser(live, u"Bo"); }, {u"Anna", u"Bo", u"Cy", u"Dee"}, u"Bo"},
        {"the quit's save while another game deletes the game's player",
         [](UserList& list) {
             list.RemoveUser(u"Anna");
             if (list.Save()) DeleteUserFiles(0);
         },
         [](const LiveProfile& live) { return SaveActiveUserProfile(live); }, {u"Bo", u"Cy"}, u"Bo"},
    };
    const std::map<std::string, std::string> start = m_folder.SettingsFiles();
    // The other game may come too late while the step reads the list unguarded: it then tries again.
    constexpr int kTries = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string outcome = "late";
        for (int attempt = 0; attempt < kTries && outcome == "late"; ++attempt) {
            m_folder.ClearSettings();
            for (const auto& [name, bytes] : start) m_folder.WriteSetting(name, bytes);
            UserList session;
            session.Load();
            UserList::HoldForSession(session);
            ApplyActiveUserProfile(m_live);
            test_support::AnotherGamesStep other(test_support::AnotherGamesStep::Moment::InsideTheStepOf, c.other,
                                                 ::getpid());
            ASSERT_TRUE(other.Holds());
            EXPECT_TRUE(c.step(m_live));
            outcome = other.Outcome();
            UserList::EndSession();
        }
        EXPECT_EQ(outcome, "made");
        UserList written;
        written.Load();
        std::vector<std::u16string> players;
        for (const UserPtr& user : written.Users()) players.push_back(user->name);
        EXPECT_EQ(players, c.players);
        EXPECT_EQ(written.FindActiveUserName(), c.active);
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Settings())) {
            const std::optional<int> id = PlayerFileId(entry.path().filename().string());
            EXPECT_TRUE(!id || std::ranges::any_of(written.Users(), [&](const UserPtr& u) { return u->id == *id; }))
                << entry.path().filename() << " names no player";
        }
    }
}

TEST_F(ActiveUserTest, RefusedRequestsChangeNoFile)
{
    ASSERT_EQ(DeletePlayer(m_live, u"Cy"), PlayerChange::Made);
    ASSERT_EQ(DeletePlayer(m_live, u"Bo"), PlayerChange::Made);
    const std::string list = m_folder.ReadSetting("users.txt");
    EXPECT_EQ(DeletePlayer(m_live, u"Anna"), PlayerChange::Refused) << "the last player stays";
    EXPECT_TRUE(m_folder.HasSetting("UserSettings0.xml"));
    EXPECT_EQ(DeletePlayer(m_live, u"Nobody"), PlayerChange::Refused);
    EXPECT_EQ(AddPlayer(u"Anna"), PlayerChange::NameTaken);
    ASSERT_EQ(AddPlayer(u"Eve"), PlayerChange::Made);
    EXPECT_EQ(RenamePlayer(u"Eve", u"Anna"), PlayerChange::NameTaken);
    EXPECT_EQ(RenamePlayer(u"Nobody", u"Zed"), PlayerChange::Refused);
    UserList loaded;
    loaded.Load();
    ASSERT_EQ(loaded.Users().size(), 2u);
    EXPECT_EQ(loaded.Users()[1]->name, u"Eve");
    EXPECT_EQ(loaded.Users()[1]->id, 3) << "ids of deleted players are not reused";
    ASSERT_EQ(RenamePlayer(u"Eve", u"Eva"), PlayerChange::Made);
    EXPECT_NE(m_folder.ReadSetting("users.txt"), list);
}

} // namespace
