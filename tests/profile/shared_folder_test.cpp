// Two games on one settings folder, as when the single-instance lock could not be taken: each reads the
// other's changes, so that no player is lost, no id is given twice and no settings file changes hands.
#include "app/profile/active_user.h"
#include "app/profile/user_list.h"
#include "app/profile/user_settings.h"

#include "support/bounded_child.h"
#include "support/player_list.h"
#include "support/process_probes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// next id 3, active Ada: Ada (0), Bo (1), Cyd (2).
const std::string kThreePlayers = "3\n0\n3\nA\0d\0a\0\n0\n2\nB\0o\0\n1\n3\nC\0y\0d\0\n2"s;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string PlayersOf(const UserList& list)
{
    std::ostringstream out;
    for (const UserPtr& user : list.Users()) out << Narrow(user->name) << ":" << user->id << " ";
    return out.str();
}

// One game in a process of its own, holding its player list for the session as the start-up does, and
// taking the players screen's steps one line at a time. Its live settings name the player it plays as,
// so that a settings file holding another player's name shows settings that changed hands.
// The user a game runs as, by default the test's own; and the umask its new files are made with.
struct GameUser {
    std::optional<uid_t> id;
    mode_t umask = 022;
};

class GameProcess {
public:
    explicit GameProcess(GameUser user = GameUser())
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            ::umask(user.umask);
            if (user.id && (::setgroups(0, nullptr) != 0 || ::setresgid(*user.id, *user.id, *user.id) != 0 ||
                            ::setresuid(*user.id, *user.id, *user.id) != 0))
                ::_exit(1);
            Serve(::fdopen(toChild[0], "r"), ::fdopen(fromChild[1], "w"));
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_commands = ::fdopen(toChild[1], "w");
        m_replies = ::fdopen(fromChild[0], "r");
    }
    ~GameProcess()
    {
        if (m_commands) std::fclose(m_commands);
        if (m_replies) std::fclose(m_replies);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The step's outcome as the game saw it; "no game" when the process is gone.
    std::string Do(const std::string& step)
    {
        Send(step);
        return Reply();
    }
    // Send and Reply apart let two games take their steps at the same moment.
    void Send(const std::string& step)
    {
        m_sent = m_commands && !m_quit;
        if (!m_sent) return;
        m_quit = step == "quit";
        std::fprintf(m_commands, "%s\n", step.c_str());
        std::fflush(m_commands);
    }
    std::string Reply()
    {
        char line[512];
        if (!m_sent || !m_replies || !std::fgets(line, sizeof line, m_replies)) return "no game";
        std::string reply(line);
        if (!reply.empty() && reply.back() == '\n') reply.pop_back();
        return reply;
    }
    // Ends the game where it stands, as a kill does.
    void Kill()
    {
        if (m_pid > 0) ::kill(m_pid, SIGKILL);
    }

private:
    static std::string Told(PlayerChange change)
    {
        switch (change) {
        case PlayerChange::Made: return "made";
        case PlayerChange::NameTaken: return "taken";
        case PlayerChange::Refused: return "refused";
        case PlayerChange::NotSaved: return "not saved";
        }
        return "?";
    }

    static void Serve(std::FILE* commands, std::FILE* replies)
    {
        Options options;
        std::vector<DifficultyStats> statistics;
        const LiveProfile live{options, statistics};
        std::u16string playingAs;
        char line[512];
        while (std::fgets(line, sizeof line, commands)) {
            std::string step(line);
            if (!step.empty() && step.back() == '\n') step.pop_back();
            const std::size_t space = step.find(' ');
            const std::string verb = step.substr(0, space);
            const std::u16string name = space == std::string::npos ? u"" : Wide(step.substr(space + 1));
            std::string reply;
            try {
                if (verb == "start") {
                    UserList users;
                    users.Load();
                    // As a start does where no player could be read.
                    if (users.Users().empty()) {
                        users.AddFirstPlayer(u"Player 1");
                        if (!users.Save()) reply = "not saved: ";
                    }
                    UserList::HoldForSession(users);
                    playingAs = users.GetActiveUserName();
                    ApplyActiveUserProfile(live);
                    options.group_name = playingAs;
                    reply += PlayersOf(users);
                } else if (verb == "add") {
                    reply = Told(AddPlayer(name));
                } else if (verb == "rename") {
                    const std::size_t to = name.find(u' ');
                    reply = Told(RenamePlayer(name.substr(0, to), name.substr(to + 1)));
                } else if (verb == "delete") {
                    reply = Told(DeletePlayer(live, name));
                } else if (verb == "choose") {
                    reply = SwitchActiveUser(live, name) ? "made" : "not saved";
                    playingAs = name;
                    options.group_name = playingAs;
                } else if (verb == "quit") {
                    reply = SaveActiveUserProfile(live) ? "saved" : "not saved";
                    UserList::EndSession();
                } else {
                    reply = "unknown step";
                }
            } catch (const char* error) {
                reply = std::string("threw: ") + error;
            }
            std::fprintf(replies, "%s\n", reply.c_str());
            std::fflush(replies);
        }
    }

    pid_t m_pid = -1;
    bool m_quit = false;
    bool m_sent = false;
    std::FILE* m_commands = nullptr;
    std::FILE* m_replies = nullptr;
};

struct Step {
    char game; // 'A' or 'B'
    std::string step;
};

struct SharedFolderCase {
    const char* what;
    std::vector<Step> steps;
    std::string players; // the list written at the end, in order
};

class SharedFolderTest : public testing::Test {
protected:
    void SetUp() override { m_folder.WriteSetting("users.txt", kThreePlayers); }

    // The folder as each case starts: the three players alone.
    void ResetFolder()
    {
        m_folder.ClearSettings();
        m_folder.WriteSetting("users.txt", kThreePlayers);
    }
    static void StartBoth(GameProcess& a, GameProcess& b)
    {
        for (GameProcess* game : {&a, &b}) ASSERT_EQ(game->Do("start"), "Ada:0 Bo:1 Cyd:2 ");
    }

    // Every settings file belongs to a listed player and holds the settings of the player it is named for.
    void ExpectEveryFileItsPlayers(const UserList& list)
    {
        std::set<int> ids;
        for (const UserPtr& user : list.Users()) {
            EXPECT_TRUE(ids.insert(user->id).second) << "id " << user->id << " given twice";
            UserProfile stored;
            if (!LoadUserSettings(stored, user->id)) continue;
            EXPECT_EQ(Narrow(stored.options.group_name), Narrow(user->name))
                << "the settings file of " << Narrow(user->name) << " (id " << user->id << ")";
        }
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Settings())) {
            const std::optional<int> id = PlayerFileId(entry.path().filename().string());
            if (!id || m_handCopied.contains(*id)) continue;
            EXPECT_TRUE(ids.contains(*id)) << entry.path().filename() << " names no player";
        }
    }

    // Another game in the middle of a step (adding Ann) holds the list's lock until `when`, as this game's
    // step adds Ben: this step ends under the child's bound, which a step waiting on a stopped game as on a
    // running one would pass, and the list then names `players`.
    void ExpectAStepBesideAnotherGamesStep(test_support::AnotherGamesStep::Moment when, const std::string& players)
    {
        test_support::AnotherGamesStep other(when, [](UserList& list) {
            list.AddUser(u"Ann");
            list.Save();
        });
        ASSERT_TRUE(other.Holds());
        EXPECT_EQ(test_support::RunInChild([] { return AddPlayer(u"Ben") == PlayerChange::Made ? "" : "not made"; }),
                  "");
        if (when != test_support::AnotherGamesStep::Moment::Stopped) {
            EXPECT_EQ(other.Outcome(), "made");
        }
        UserList written;
        written.Parse(m_folder.ReadSetting("users.txt"));
        EXPECT_EQ(PlayersOf(written), players);
    }

    test_support::TempFolder m_folder;
    std::set<int> m_handCopied;
};

TEST_F(SharedFolderTest, TwoGamesKeepEveryPlayerAndEachFileItsOwn)
{
    const SharedFolderCase cases[] = {
        {"both add a player", {{'A', "add Ann"}, {'B', "add Ben"}}, "Ada:0 Bo:1 Cyd:2 Ann:3 Ben:4 "},
        {"one deletes, the other then adds", {{'B', "delete Bo"}, {'A', "add Ann"}}, "Ada:0 Cyd:2 Ann:3 "},
        {"one adds and quits, the other then adds",
         {{'A', "add Ann"}, {'A', "choose Ann"}, {'A', "quit"}, {'B', "add Ben"}, {'B', "choose Ben"}},
         "Ada:0 Bo:1 Cyd:2 Ann:3 Ben:4 "},
        {"one chooses another player and quits, the other plays on as its own",
         {{'B', "choose Cyd"}, {'B', "quit"}, {'A', "add Ann"}, {'A', "quit"}}, "Ada:0 Bo:1 Cyd:2 Ann:3 "},
        {"one adds a player the other deleted meanwhile",
         {{'A', "add Ann"}, {'B', "delete Ann"}, {'A', "add Ann"}}, "Ada:0 Bo:1 Cyd:2 Ann:4 "},
    };
    for (const SharedFolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFolder();
        {
            GameProcess a;
            GameProcess b;
            ASSERT_NO_FATAL_FAILURE(StartBoth(a, b));
            for (const Step& step : c.steps) {
                SCOPED_TRACE(std::string(1, step.game) + ": " + step.step);
                const std::string reply = (step.game == 'A' ? a : b).Do(step.step);
                EXPECT_TRUE(reply == "made" || reply == "saved") << reply;
            }
            for (GameProcess* game : {&a, &b}) game->Do("quit");
        }
        UserList written;
        written.Parse(m_folder.ReadSetting("users.txt"));
        EXPECT_EQ(PlayersOf(written), c.players);
        ExpectEveryFileItsPlayers(written);
    }
}

// A player file put in the folder while a game runs (copied by hand, or left by another game) is never
// taken by a new player.
TEST_F(SharedFolderTest, APlayerFileThatAppearsIsNotTakenByANewPlayer)
{
    GameProcess game;
    ASSERT_EQ(game.Do("start"), "Ada:0 Bo:1 Cyd:2 ");
    UserProfile copied(u"copied");
    copied.options.group_name = u"copied";
    ASSERT_TRUE(SaveUserSettings(copied, 3));
    m_handCopied.insert(3);
    EXPECT_EQ(game.Do("add Ann"), "made");
    EXPECT_EQ(game.Do("quit"), "saved");
    UserList written;
    written.Parse(m_folder.ReadSetting("users.txt"));
    EXPECT_EQ(PlayersOf(written), "Ada:0 Bo:1 Cyd:2 Ann:4 ");
    UserProfile stored;
    ASSERT_TRUE(LoadUserSettings(stored, 3));
    EXPECT_EQ(stored.options.group_name, u"copied");
    ExpectEveryFileItsPlayers(written);
}

// Two games that take a step at the same moment: each reads the list, changes it and writes it back,
// and neither may write over the other's change or give an id the other gave.
TEST_F(SharedFolderTest, StepsTakenAtTheSameMomentKeepBothChanges)
{
    struct Case {
        const char* what;
        std::string a;
        std::string b;
        std::set<std::string> players;
    };
    const Case cases[] = {
        {"both add a player", "add Ann", "add Ben", {"Ada", "Bo", "Cyd", "Ann", "Ben"}},
        {"one deletes while the other adds", "delete Bo", "add Ann", {"Ada", "Cyd", "Ann"}},
        {"one renames while the other adds", "rename Bo Bob", "add Ann", {"Ada", "Bob", "Cyd", "Ann"}},
    };
    constexpr int kRounds = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            ResetFolder();
            {
                GameProcess a;
                GameProcess b;
                ASSERT_NO_FATAL_FAILURE(StartBoth(a, b));
                a.Send(c.a);
                b.Send(c.b);
                EXPECT_EQ(a.Reply(), "made");
                EXPECT_EQ(b.Reply(), "made");
            }
            UserList written;
            written.Parse(m_folder.ReadSetting("users.txt"));
            std::set<std::string> names;
            for (const UserPtr& user : written.Users()) names.insert(Narrow(user->name));
            EXPECT_EQ(names, c.players) << PlayersOf(written);
            ExpectEveryFileItsPlayers(written);
        }
    }
}

// A name the other game made, before or at the same moment, is refused as taken, so that the player can
// be told so; a rename of a player the other game deleted is refused for that.
TEST_F(SharedFolderTest, ANameTheOtherGameMadeIsRefusedAsTaken)
{
    GameProcess a;
    GameProcess b;
    ASSERT_NO_FATAL_FAILURE(StartBoth(a, b));
    EXPECT_EQ(b.Do("add Ann"), "made");
    EXPECT_EQ(a.Do("add Ann"), "taken");
    EXPECT_EQ(a.Do("rename Bo Ann"), "taken");
    EXPECT_EQ(b.Do("delete Cyd"), "made");
    EXPECT_EQ(a.Do("rename Cyd Ann"), "refused");
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string add = "add Max" + std::to_string(round);
        a.Send(add);
        b.Send(add);
        const std::multiset<std::string> replies{a.Reply(), b.Reply()};
        EXPECT_EQ(replies, (std::multiset<std::string>{"made", "taken"}));
    }
}

// Another game in the middle of a step holds the list's lock. While that game runs, however slowly (its
// flushed writes on a busy disk), a step waits for it and both changes are kept.
TEST_F(SharedFolderTest, AStepWaitsForAnotherGamesRunningStep)
{
    ExpectAStepBesideAnotherGamesStep(test_support::AnotherGamesStep::Moment::AfterASlowWhile,
                                      "Ada:0 Bo:1 Cyd:2 Ann:3 Ben:4 ");
}

// A game stopped in the middle of a step (SIGSTOP, a debugger) holds the list only so long, and the step
// then goes on as steps did before there was a lock.
TEST_F(SharedFolderTest, AStepDoesNotWaitForAnotherGamesStoppedStep)
{
    // Where the system does not tell a thread's processor time, a stopped game cannot be told from a traced
    // one that runs, and is waited for as one that runs.
    if (const std::optional<std::string> why = test_support::WhyNoThreadTimes()) GTEST_SKIP() << *why;
    ExpectAStepBesideAnotherGamesStep(test_support::AnotherGamesStep::Moment::Stopped, "Ada:0 Bo:1 Cyd:2 Ben:3 ");
}

// Killed at any moment while one deletes a player and the other adds one, the two games leave a list
// that names no player whose files went with a delete.
TEST_F(SharedFolderTest, GamesKilledAtAnyMomentOfTheirStepsListNoPlayerWithoutFiles)
{
    constexpr int kRounds = 40;
    constexpr int kMostMicroseconds = 4000;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ResetFolder();
        UserList start;
        start.Parse(kThreePlayers);
        for (const UserPtr& user : start.Users()) {
            UserProfile profile(user->name);
            profile.options.group_name = user->name;
            ASSERT_TRUE(SaveUserSettings(profile, user->id));
        }
        {
            GameProcess a;
            GameProcess b;
            ASSERT_NO_FATAL_FAILURE(StartBoth(a, b));
            a.Send("delete Bo");
            b.Send("add Ann");
            ::usleep(static_cast<useconds_t>(round * kMostMicroseconds / kRounds));
            a.Kill();
            b.Kill();
        }
        UserList written;
        written.Parse(m_folder.ReadSetting("users.txt"));
        // A kill between the list and the files may leave a deleted player's files: they name nobody, and
        // their id is never given again.
        std::set<int> ids;
        for (const UserPtr& user : written.Users()) {
            EXPECT_TRUE(ids.insert(user->id).second) << "id " << user->id << " given twice";
            if (user->name == u"Ann") continue;
            UserProfile stored;
            EXPECT_TRUE(LoadUserSettings(stored, user->id)) << Narrow(user->name) << " is listed without files";
            EXPECT_EQ(Narrow(stored.options.group_name), Narrow(user->name));
        }
    }
}

// Two users' games on a folder both may write (mode 0777, no sticky bit), each user with umask 077, a
// common hardening choice: each file a game writes again keeps the mode it had, so a list both could read
// stays so and every player of both is kept. A list only the first user may read (made under that umask)
// is never written over by the second user's game, which plays with a player of its own and saves nothing.
TEST_F(SharedFolderTest, TwoUsersWithPrivateUmasksLoseNoPlayer)
{
    if (::geteuid() != 0) GTEST_SKIP() << "the second user's game needs root to be started as another user";
    constexpr uid_t kOtherUser = 65534;
    std::filesystem::permissions(m_folder.Settings(), std::filesystem::perms::all);
    const struct {
        const char* what;
        std::filesystem::perms listMode;
        const char* otherGameTold; // what the second user's game says of each of its steps
        const char* otherGameChooses; // a player its screen shows
        std::string players;
    } cases[] = {
        {"a list both may read", std::filesystem::perms(0644), "made", "Cyd", "Ada:0 Bo:1 Cyd:2 Max:3 Zed:4 Quin:5 "},
        {"a list the first user alone may read", std::filesystem::perms(0600), "not saved", "Player 1",
         "Ada:0 Bo:1 Cyd:2 Max:3 Quin:4 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFolder();
        std::filesystem::permissions(m_folder.Settings() / "users.txt", c.listMode);
        {
            GameProcess a({.id = std::nullopt, .umask = 077});
            GameProcess b({.id = kOtherUser, .umask = 077});
            ASSERT_EQ(a.Do("start"), "Ada:0 Bo:1 Cyd:2 ");
            b.Do("start");
            EXPECT_EQ(a.Do("add Max"), "made");
            EXPECT_EQ(b.Do("add Zed"), c.otherGameTold);
            EXPECT_EQ(a.Do("add Quin"), "made");
            EXPECT_EQ(b.Do(std::string("choose ") + c.otherGameChooses), c.otherGameTold);
            for (GameProcess* game : {&a, &b}) game->Do("quit");
            // The second user's next start.
            GameProcess again({.id = kOtherUser, .umask = 077});
            again.Do("start");
            again.Do("quit");
        }
        UserList written;
        written.Parse(m_folder.ReadSetting("users.txt"));
        EXPECT_EQ(PlayersOf(written), c.players);
        EXPECT_EQ(std::filesystem::status(m_folder.Settings() / "users.txt").permissions(), c.listMode);
    }
}

} // namespace
