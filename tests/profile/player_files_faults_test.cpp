// The player files when a write fails or a file is damaged: nothing saved before is lost, a damaged
// file is kept as a copy before it is replaced, and what can still be read of it is used.
#include "app/profile/active_user.h"
#include "app/profile/high_score_table.h"
#include "app/profile/install_identifier.h"
#include "app/profile/user_list.h"
#include "app/profile/user_settings.h"

#include "support/bounded_child.h"
#include "support/file_modes.h"
#include "support/other_user.h"
#include "support/temp_folder.h"
#include "support/write_faults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

using namespace std::string_literals;
using test_support::WriteFault;

// nextId 5, active 4: Ann (0), Bo (3), Cyd (4).
const std::string kList = "5\n4\n3\nA\0n\0n\0\n0\n2\nB\0o\0\n3\n3\nC\0y\0d\0\n4"s;

UserProfile StoredProfile()
{
    UserProfile profile(u"Ann");
    profile.options.sound = false;
    profile.options.sound_wav = 12;
    profile.options.sound_music = 13;
    profile.options.language = u"de";
    profile.statistics = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    return profile;
}

HighScoreTable StoredTable()
{
    HighScoreTable table(0);
    for (int i = 0; i < 3; ++i) {
        HighScoreEntry entry;
        entry.score = 300 - 100 * i;
        entry.file_index = i;
        entry.name = u"P" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        entry.towers = {{3, 4, i, 1}, {5, 6, i, 2}};
        table.Insert(entry);
    }
    return table;
}

// What was read, in a form a case can state.
std::string Digest(const UserList& list)
{
    std::ostringstream out;
    for (const UserPtr& user : list.Users()) out << std::string(user->name.begin(), user->name.end()) << ":" << user->id << " ";
    out << "active " << list.ActiveId();
    return out.str();
}

std::string Digest(const UserProfile& profile)
{
    std::ostringstream out;
    out << "sound " << profile.options.sound << " volumes " << profile.options.sound_wav << "/"
        << profile.options.sound_music << " stats";
    for (const DifficultyStats& s : profile.statistics)
        out << " " << s.difficulty << "," << s.average_level << "," << s.games_started << "," << s.finished_games;
    return out.str();
}

std::string Digest(const HighScoreTable& table)
{
    std::ostringstream out;
    for (const auto& [score, entry] : table.GetEntries())
        out << score << ":" << entry.file_index << ":" << entry.towers.size() << " ";
    return out.str();
}

class PlayerFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder.WriteSetting("users.txt", kList);
        ASSERT_TRUE(SaveUserSettings(StoredProfile(), 0));
        ASSERT_TRUE(StoredTable().Save(1));
        m_settings = m_folder.ReadSetting("UserSettings0.xml");
        m_table = m_folder.ReadSetting("hiscore_0.xml");
    }

    static std::string ReadList()
    {
        UserList list;
        list.Load();
        return Digest(list);
    }
    static std::string ReadSettings()
    {
        UserProfile profile;
        LoadUserSettings(profile, 0);
        return Digest(profile);
    }
    static std::string ReadTable()
    {
        HighScoreTable table(0);
        table.Load(1);
        return Digest(table);
    }

    test_support::TempFolder m_folder;
    std::string m_settings;
    std::string m_table;
};

// Each save of a player file under each fault: refused, and every file as it was.
TEST_F(PlayerFilesTest, FailedWritesAreReportedAndChangeNothing)
{
    struct Save {
        const char* file;
        std::function<bool()> save;
    };
    const Save saves[] = {
        {"users.txt",
         [] {
             UserList list;
             list.Load();
             return list.AddUser(u"Dee") && list.Save();
         }},
        {"UserSettings0.xml", [] { return SaveUserSettings(UserProfile(u"Ann"), 0); }},
        {"hiscore_0.xml",
         [] {
             HighScoreTable table = StoredTable();
             HighScoreEntry entry;
             entry.score = 1000;
             table.Insert(entry);
             return table.Save(1);
         }},
    };
    for (WriteFault fault : test_support::kWriteFaults) {
        for (const Save& s : saves) {
            SCOPED_TRACE(std::string(test_support::FaultName(fault)) + ", " + s.file);
            const std::string before = m_folder.ReadSetting(s.file);
            bool saved = true;
            {
                test_support::WriteFaultScope scope(fault, m_folder.Settings(), s.file);
                if (!scope.Holds()) GTEST_SKIP() << "the folder cannot be made read-only here";
                saved = s.save();
            }
            EXPECT_FALSE(saved);
            if (fault == WriteFault::DirectoryInPlace) {
                EXPECT_TRUE(std::filesystem::is_directory(m_folder.Settings() / s.file));
                std::filesystem::remove_all(m_folder.Settings() / s.file);
                m_folder.WriteSetting(s.file, before);
            }
            EXPECT_EQ(m_folder.ReadSetting("users.txt"), kList);
            EXPECT_EQ(m_folder.ReadSetting("UserSettings0.xml"), m_settings);
            EXPECT_EQ(m_folder.ReadSetting("hiscore_0.xml"), m_table);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Settings()),
                                    std::filesystem::directory_iterator()),
                      3)
                << "no temporary or copy left behind";
        }
    }
}

// The player requests' list changes under each fault: not saved, and no file changes.
TEST_F(PlayerFilesTest, PlayerChangesThatCannotBeWrittenChangeNoFile)
{
    m_folder.WriteSetting("UserSettings3.xml", "Bo's");
    Options options;
    std::vector<DifficultyStats> statistics;
    LiveProfile live{options, statistics};
    const std::function<PlayerChange()> changes[] = {
        [] { return AddPlayer(u"Dee"); },
        [] { return RenamePlayer(u"Bo", u"Bea"); },
        [&live] { return DeletePlayer(live, u"Bo"); },
    };
    // (A directory in place of the list leaves no list to change; the saves' table covers it.)
    for (WriteFault fault : {WriteFault::ReadOnlyFolder, WriteFault::DiskFull}) {
        SCOPED_TRACE(test_support::FaultName(fault));
        for (const auto& change : changes) {
            {
                test_support::WriteFaultScope scope(fault, m_folder.Settings(), "users.txt");
                if (!scope.Holds()) GTEST_SKIP() << "the folder cannot be made read-only here";
                EXPECT_EQ(change(), PlayerChange::NotSaved);
            }
            EXPECT_EQ(m_folder.ReadSetting("users.txt"), kList);
            EXPECT_EQ(m_folder.ReadSetting("UserSettings3.xml"), "Bo's");
        }
    }
}

// A session plays with the list it holds: one deleted meanwhile is still played with, a change that
// cannot be written (an addition, a rename) leaves the session's list as it was, and a change written becomes it.
TEST_F(PlayerFilesTest, TheSessionPlaysWithItsListWhateverBecomesOfTheFile)
{
    struct Session {
        explicit Session(const UserList& list) { UserList::HoldForSession(list); }
        ~Session() { UserList::EndSession(); }
    };
    UserList started;
    started.Load();
    const Session session(started);
    const std::string players = Digest(started);
    std::filesystem::remove(m_folder.Settings() / "users.txt");
    EXPECT_EQ(ReadList(), players) << "the list deleted meanwhile";
    {
        test_support::WriteFaultScope scope(WriteFault::ReadOnlyFolder, m_folder.Settings(), "users.txt");
        if (!scope.Holds()) GTEST_SKIP() << "the folder cannot be made read-only here";
        EXPECT_EQ(AddPlayer(u"Dee"), PlayerChange::NotSaved);
        // A rename changes the player in place: the session's own must not change with it.
        EXPECT_EQ(RenamePlayer(u"Bo", u"Bea"), PlayerChange::NotSaved);
    }
    EXPECT_EQ(ReadList(), players) << "a change not written is not played with";
    EXPECT_FALSE(m_folder.HasSetting("users.txt"));
    EXPECT_EQ(AddPlayer(u"Dee"), PlayerChange::Made);
    EXPECT_EQ(ReadList(), "Ann:0 Bo:3 Cyd:4 Dee:5 active 4");
    UserList written;
    written.Parse(m_folder.ReadSetting("users.txt"));
    EXPECT_EQ(Digest(written), "Ann:0 Bo:3 Cyd:4 Dee:5 active 4");
}

// A player file there that the game cannot read (another user's, of mode 0600, in a folder both share) is
// neither missing nor damaged: no step replaces it nor removes what it names, each is told as not saved,
// and the session plays on with the list it holds. Each case runs as a process that the file's mode holds
// for.
TEST_F(PlayerFilesTest, AFileTheGameCannotReadIsNeverWrittenOver)
{
    struct Case {
        const char* what;
        const char* file;
        std::function<std::string()> step; // what went wrong; empty when it was refused and said so
    };
    auto refused = [](bool saved) { return saved ? std::string("saved") : std::string(); };
    auto notSaved = [](PlayerChange change) {
        return change == PlayerChange::NotSaved ? std::string() : "change " + std::to_string(static_cast<int>(change));
    };
    Options options;
    std::vector<DifficultyStats> statistics;
    const LiveProfile live{options, statistics};
    const Case cases[] = {
        {"a player added", "users.txt", [&] { return notSaved(AddPlayer(u"Max")); }},
        {"a player renamed", "users.txt", [&] { return notSaved(RenamePlayer(u"Bo", u"Zed")); }},
        {"a player deleted", "users.txt", [&] { return notSaved(DeletePlayer(live, u"Bo")); }},
        {"a player chosen", "users.txt", [&] { return refused(SwitchActiveUser(live, u"Bo")); }},
        {"the list saved", "users.txt",
         [&] {
             UserList list;
             list.Load();
             return refused(list.Save());
         }},
        {"the player's settings saved", "UserSettings0.xml", [&] { return refused(SaveUserSettings(StoredProfile(), 0)); }},
        {"a placed result saved", "hiscore_0.xml",
         [&] {
             HighScoreTable table(0);
             table.Load(1);
             HighScoreEntry entry;
             entry.score = 1000;
             entry.file_index = 9;
             if (table.Insert(entry) != 0) return std::string("not placed first");
             return refused(table.Save(1));
         }},
        {"the install identifier written", "remote.dat", [&] { return refused(WriteInstallIdentifier(1000)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.ClearSettings();
        SetUp();
        m_folder.WriteSetting("remote.dat", "1-2-Linux-2026/1/1");
        const std::filesystem::path file = m_folder.Settings() / c.file;
        const std::map<std::string, std::string> before = m_folder.SettingsFiles();
        UserList started;
        started.Load();
        UserList::HoldForSession(started);
        const std::string told = test_support::RunInChild([&] {
            if (std::string why = test_support::MakeUnreadableHere({file}); !why.empty()) return test_support::Skipped(why);
            if (std::string wrong = c.step(); !wrong.empty()) return wrong;
            UserList list;
            list.Load();
            return c.file == std::string("users.txt") && Digest(list) != Digest(started) ? "played with " + Digest(list)
                                                                                           : std::string();
        });
        UserList::EndSession();
        std::filesystem::permissions(file, std::filesystem::perms(0644));
        if (test_support::IsSkipped(told)) GTEST_SKIP() << told;
        EXPECT_EQ(told, "");
        EXPECT_EQ(m_folder.SettingsFiles(), before);
    }
}

// Each player file damaged: what can be read is used, and the next save keeps the damaged bytes as a
// copy before it replaces them.
TEST_F(PlayerFilesTest, DamagedFilesAreKeptAndTheirReadablePartIsUsed)
{
    struct Case {
        const char* what;
        const char* file;
        std::function<std::string(const std::string&)> damage;
        std::function<std::string()> read;
        std::string readable;
        std::function<bool()> save;
    };
    auto cut = [](std::size_t bytes) { return [bytes](const std::string& whole) { return whole.substr(0, whole.size() - bytes); }; };
    auto cutAt = [](const char* marker) {
        return [marker](const std::string& whole) { return whole.substr(0, whole.rfind(marker) + 3); };
    };
    auto saveList = [] {
        UserList list;
        list.Load();
        return list.Save();
    };
    auto saveSettings = [] { return SaveUserSettings(UserProfile(u"Ann"), 0); };
    auto saveTable = [] { return HighScoreTable(0).Save(1); };
    const Case cases[] = {
        {"list cut inside the active player's name", "users.txt", cut(3), ReadList, "Ann:0 Bo:3 active 0", saveList},
        {"settings that lost their last byte", "UserSettings0.xml", cut(1), ReadSettings,
         "sound 0 volumes 12/13 stats 1,2,3,4 5,6,7,8", saveSettings},
        {"settings cut inside the last record", "UserSettings0.xml", cutAt("<statistic difficulty=\"5\""), ReadSettings,
         "sound 0 volumes 12/13 stats 1,2,3,4", saveSettings},
        {"settings cut inside the options", "UserSettings0.xml", cutAt("<sound_music"), ReadSettings,
         "sound 0 volumes 12/30 stats", saveSettings},
        {"table that lost its last byte", "hiscore_0.xml", cut(1), ReadTable, "300:0:2 200:1:2 100:2:2 ", saveTable},
        {"table cut inside the last record's towers", "hiscore_0.xml", cutAt("<tower row=\"4\" col=\"5\" type=\"2\""),
         ReadTable, "300:0:2 200:1:2 ", saveTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.ClearSettings();
        SetUp();
        const std::string damaged = c.damage(m_folder.ReadSetting(c.file));
        m_folder.WriteSetting(c.file, damaged);
        EXPECT_EQ(c.read(), c.readable);
        EXPECT_TRUE(c.save());
        EXPECT_EQ(m_folder.ReadSetting(std::string(c.file) + ".damaged"), damaged);
        // A second save finds a whole file: no second copy.
        EXPECT_TRUE(c.save());
        EXPECT_FALSE(m_folder.HasSetting(std::string(c.file) + ".damaged.1"));
    }
}

// A damaged file in a folder that takes no copy is not written over.
TEST_F(PlayerFilesTest, DamagedFileThatCannotBeKeptIsNotReplaced)
{
    const std::string damaged = m_settings.substr(0, m_settings.size() - 1);
    m_folder.WriteSetting("UserSettings0.xml", damaged);
    {
        test_support::FileSizeLimit full(test_support::WriteFaultScope::kRoomOnFullDisk);
        EXPECT_FALSE(SaveUserSettings(UserProfile(u"Ann"), 0));
        EXPECT_EQ(KeepDamagedUserSettings(0), std::nullopt);
    }
    EXPECT_EQ(m_folder.ReadSetting("UserSettings0.xml"), damaged);
    EXPECT_FALSE(m_folder.HasSetting("UserSettings0.xml.damaged"));
}

// With the list's file unwritable, switching players changes nothing: the live copy stays the active
// player's and is not stored under the other's id.
TEST_F(PlayerFilesTest, SwitchThatCannotBeSavedKeepsTheActivePlayer)
{
    m_folder.WriteSetting("users.txt", "5\n0\n3\nA\0n\0n\0\n0\n2\nB\0o\0\n3"s);
    UserProfile bo(u"Bo");
    bo.options.sound_wav = 50;
    ASSERT_TRUE(SaveUserSettings(bo, 3));
    const std::string boFile = m_folder.ReadSetting("UserSettings3.xml");
    Options options = StoredProfile().options;
    options.sound_wav = 7;
    std::vector<DifficultyStats> statistics;
    LiveProfile live{options, statistics};
    {
        test_support::FileSizeLimit full(test_support::WriteFaultScope::kRoomOnFullDisk);
        EXPECT_FALSE(SwitchActiveUser(live, u"Bo"));
    }
    EXPECT_EQ(m_folder.ReadSetting("users.txt"), "5\n0\n3\nA\0n\0n\0\n0\n2\nB\0o\0\n3"s);
    EXPECT_EQ(options.sound_wav, 7) << "Bo's settings were not applied";
    EXPECT_EQ(m_folder.ReadSetting("UserSettings3.xml"), boFile);
}

// The files one user's game made, rewritten by another user's game (one who reads them through their group, in
// a folder without the set-group bit) or by a game run once as root, stay readable to the user who made them,
// with every player and every result: the player list, a player's settings, a table. Real users.
TEST_F(PlayerFilesTest, FilesAnotherUserRewritesStayTheirMakersWithEveryPlayer)
{
    using test_support::UserIds;
    std::optional<UserIds> listed;
    if (const std::string why = test_support::FindListedUser(listed); !why.empty()) GTEST_SKIP() << why;
    const UserIds maker = *listed;
    const uid_t other = test_support::UnlistedId(61000);
    const struct {
        const char* name;
        UserIds writer;
        mode_t makersUmask;
    } rows[] = {
        {"another user of the maker's group", {other, test_support::UnlistedId(other + 1), {maker.gid}}, 027},
        {"root", {0, 0, {}}, 077},
    };
    std::filesystem::permissions(m_folder.Root(), std::filesystem::perms(0755));
    std::filesystem::permissions(m_folder.Settings(), std::filesystem::perms(0777));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_folder.ClearSettings();
        // The maker's files, made by the maker's game.
        ASSERT_EQ(test_support::RunInChild([&] {
                      if (std::string why = test_support::BecomeUser(maker); !why.empty()) return why;
                      ::umask(row.makersUmask);
                      UserList list;
                      list.Load();
                      if (!list.AddUser(u"Ann") || !list.Save()) return std::string("no list");
                      return std::string(SaveUserSettings(StoredProfile(), list.ActiveId()) && StoredTable().Save(1) ? "" : "not saved");
                  }),
                  "");
        // The writer's game adds a player, saves the maker's settings and a result.
        EXPECT_EQ(test_support::RunInChild([&] {
                      if (std::string why = test_support::BecomeUser(row.writer); !why.empty()) return why;
                      ::umask(022);
                      if (AddPlayer(u"Max") != PlayerChange::Made) return std::string("no player added");
                      if (!SaveUserSettings(StoredProfile(), 0)) return std::string("settings not saved");
                      HighScoreTable table(0);
                      table.Load(1);
                      HighScoreEntry entry;
                      entry.score = 1000;
                      entry.file_index = 9;
                      table.Insert(entry);
                      return std::string(table.Save(1) ? "" : "result not saved");
                  }),
                  "");
        // The maker reads every file, with the player added and the result.
        const std::string seen = test_support::RunInChild([&] {
            if (std::string why = test_support::BecomeUser(maker); !why.empty()) return why;
            for (const char* file : {"users.txt", "UserSettings0.xml", "hiscore_0.xml"})
                if (!test_support::CanRead(m_folder.Settings() / file)) return std::string("cannot read ") + file;
            return ReadList() + " | " + ReadTable() + " | " + ReadSettings();
        });
        for (const std::string& part : {"Ann:0 "s, "Max:1 "s, "1000:9:0 "s, "300:0:2 "s, "100:2:2 "s, Digest(StoredProfile())})
            EXPECT_NE(seen.find(part), std::string::npos) << part << " not in " << seen;
    }
}

} // namespace

