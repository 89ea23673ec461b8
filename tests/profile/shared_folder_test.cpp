// Two games on one settings folder, as when the single-instance lock could not be taken: each reads the
// other's changes, so that no player is lost, no id is given twice and no settings file changes hands.
#include "app/profile/active_user.h"
#include "app/profile/high_score_table.h"
#include "app/profile/user_list.h"
#include "app/profile/user_settings.h"

#include "support/bounded_child.h"
#include "support/file_modes.h"
#include "support/other_user.h"
#include "support/player_list.h"
#include "support/process_probes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The table and score of the "result" step: a result that places in any table the steps leave.
constexpr int kResultKind = 0;
constexpr int kResultBorder = 1;
constexpr int kResultScore = 100000;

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
// The user a game runs as, by default the test's own; the umask its new files are made with; and, for
// another user, its own group (by default the one of its id's number) and the groups it belongs to besides.
struct GameUser {
    std::optional<uid_t> id;
    mode_t umask = 022;
    std::optional<gid_t> group;
    std::vector<gid_t> groups;
};

// What a game child says first: that it runs as its user, or why it cannot.
constexpr std::string_view kRunning = "running";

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
            std::FILE* replies = ::fdopen(fromChild[1], "w");
            const std::string why = BecomeUser(user);
            std::fprintf(replies, "%s\n", why.empty() ? std::string(kRunning).c_str() : why.c_str());
            std::fflush(replies);
            if (!why.empty()) ::_exit(0);
            Serve(::fdopen(toChild[0], "r"), replies);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_commands = ::fdopen(toChild[1], "w");
        m_replies = ::fdopen(fromChild[0], "r");
        m_sent = true;
        m_running = Reply();
        m_sent = false;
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

    // Empty while the game runs as its user; else why it does not run, with the mark of a test to skip
    // where the machine does not let a process take another user's ids.
    std::string WhyNotRunning() const { return m_running == kRunning ? std::string() : m_running; }

    // The step's outcome as the game saw it; "no game" when the process is gone.
    std::string Do(const std::string& step)
    {
        Send(step);
        return Reply();
    }
    // Send and Reply apart let two games take their steps at the same moment.
    void Send(const std::string& step)
    {
        // A quit game takes no step but a start, which begins the user's next game, or a new umask.
        const std::string verb = step.starts_with('+') ? step.substr(1) : step;
        m_sent = m_commands && m_running == kRunning && (!m_quit || verb == "start" || verb.starts_with("umask "));
        if (!m_sent) return;
        m_quit = verb == "quit";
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
    // Empty once the process runs with the user's ids; else why it cannot, marked as a skip.
    static std::string BecomeUser(const GameUser& user)
    {
        if (!user.id) return "";
        const gid_t group = user.group.value_or(static_cast<gid_t>(*user.id));
        std::vector<gid_t> groups = user.groups;
        groups.push_back(group);
        // Refused where the system maps no other user (`unshare -r`): the case cannot run here.
        const std::string why = test_support::BecomeUser({*user.id, group, groups});
        return why.empty() ? why : test_support::Skipped(why);
    }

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

    static std::string WhoPlays()
    {
        UserList users;
        users.Load();
        return Narrow(users.FindActiveUserName().value_or(u"nobody"));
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
            // "+step": the reply tells after a tab whom the game then plays as.
            const bool tellsWho = step.starts_with('+');
            if (tellsWho) step.erase(0, 1);
            const std::size_t space = step.find(' ');
            const std::string verb = step.substr(0, space);
            const std::u16string name = space == std::string::npos ? u"" : Wide(step.substr(space + 1));
            std::string reply;
            try {
                if (verb == "start") {
                    UserList users;
                    users.Load();
                    // As a start does beside another user's list, and where no player could be read.
                    if (users.IsFileAnotherUsers()) {
                        users.PlayAsOwnPlayer(u"Player 1");
                        reply = "not saved: ";
                    } else if (users.Users().empty()) {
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
                } else if (verb == "who") {
                    reply = WhoPlays();
                } else if (verb == "result") {
                    const LocalResultEntry entry =
                        EnterLocalResult(kResultKind, kResultBorder, kResultScore, {}, [](int fileIndex) {
                            return WriteSettingsFile(ReplayFileName(fileIndex, kResultKind), "replay");
                        });
                    reply = entry.saveFailed ? "not saved"
                            : entry.place == LocalResultEntry::kNotPlaced ? "not placed"
                                                                            : "placed " + std::to_string(entry.place);
                } else if (verb == "quit") {
                    reply = SaveActiveUserProfile(live) ? "saved" : "not saved";
                    UserList::EndSession();
                } else if (verb == "umask") {
                    // One process serves one user's games one after the other, each with its umask.
                    ::umask(static_cast<mode_t>(std::stoul(Narrow(name), nullptr, 8)));
                    UserList::EndSession();
                    reply = "ended";
                } else {
                    reply = "unknown step";
                }
            } catch (const char* error) {
                reply = std::string("threw: ") + error;
            }
            if (tellsWho) reply += "\t" + WhoPlays();
            std::fprintf(replies, "%s\n", reply.c_str());
            std::fflush(replies);
        }
    }

    pid_t m_pid = -1;
    std::string m_running;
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
    // A game that ends early (a user's ids refused, a fault) closes its pipe: a step sent to it must fail
    // that case, not end the test program.
    void SetUp() override
    {
        m_folder.WriteSetting("users.txt", kThreePlayers);
        m_pipeSignal = ::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override { ::signal(SIGPIPE, m_pipeSignal); }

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
    sighandler_t m_pipeSignal = SIG_DFL;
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
            GameProcess a({.id = std::nullopt, .umask = 077, .group = std::nullopt, .groups = {}});
            GameProcess b({.id = kOtherUser, .umask = 077, .group = std::nullopt, .groups = {}});
            if (test_support::IsSkipped(b.WhyNotRunning())) GTEST_SKIP() << b.WhyNotRunning();
            ASSERT_EQ(b.WhyNotRunning(), "");
            ASSERT_EQ(a.Do("start"), "Ada:0 Bo:1 Cyd:2 ");
            b.Do("start");
            EXPECT_EQ(a.Do("add Max"), "made");
            EXPECT_EQ(b.Do("add Zed"), c.otherGameTold);
            EXPECT_EQ(a.Do("add Quin"), "made");
            EXPECT_EQ(b.Do(std::string("choose ") + c.otherGameChooses), c.otherGameTold);
            for (GameProcess* game : {&a, &b}) game->Do("quit");
            // The second user's next start.
            GameProcess again({.id = kOtherUser, .umask = 077, .group = std::nullopt, .groups = {}});
            again.Do("start");
            again.Do("quit");
        }
        UserList written;
        written.Parse(m_folder.ReadSetting("users.txt"));
        EXPECT_EQ(PlayersOf(written), c.players);
        EXPECT_EQ(std::filesystem::status(m_folder.Settings() / "users.txt").permissions(), c.listMode);
    }
}

// A game beside a list it may not read (another user's, of mode 0600) plays as a "Player 1" of its own.
// Whatever the list names once its user makes it readable, as the README tells them to, the game plays on
// as that player: not as the other user's new player, who took the id one above the player files, nor as a
// listed player without a settings file yet. It places no result and stores no settings, and the other
// user's files stay as they were.
TEST_F(SharedFolderTest, ASessionPlayerOfItsOwnNeverBecomesTheOtherUsersPlayer)
{
    if (::geteuid() != 0) GTEST_SKIP() << "the second user's game needs root to be started as another user";
    constexpr uid_t kOtherUser = 65534;
    for (const bool filed : {true, false}) {
        SCOPED_TRACE(filed ? "the listed players have settings files" : "no listed player has a settings file");
        ResetFolder();
        std::filesystem::permissions(m_folder.Settings(), std::filesystem::perms::all);
        std::filesystem::permissions(m_folder.Settings() / "users.txt", std::filesystem::perms(0600));
        UserList three;
        three.Parse(kThreePlayers);
        for (const UserPtr& user : three.Users()) {
            UserProfile profile(user->name);
            profile.options.group_name = user->name;
            if (filed) {
                ASSERT_TRUE(SaveUserSettings(profile, user->id));
            }
        }
        GameProcess a;
        GameProcess b({.id = kOtherUser, .umask = 022, .group = std::nullopt, .groups = {}});
        if (test_support::IsSkipped(b.WhyNotRunning())) GTEST_SKIP() << b.WhyNotRunning();
        ASSERT_EQ(b.WhyNotRunning(), "");
        ASSERT_EQ(a.Do("start"), "Ada:0 Bo:1 Cyd:2 ");
        EXPECT_EQ(b.Do("start").substr(0, 11), "not saved: ");
        EXPECT_EQ(a.Do("add Cy"), "made");
        EXPECT_EQ(a.Do("choose Cy"), "made");
        EXPECT_EQ(a.Do("quit"), "saved");
        std::filesystem::permissions(m_folder.Settings() / "users.txt", std::filesystem::perms(0644));
        const std::map<std::string, std::string> opened = m_folder.SettingsFiles();
        EXPECT_EQ(b.Do("who"), "Player 1");
        EXPECT_EQ(b.Do("result"), "not saved");
        EXPECT_EQ(b.Do("quit"), "not saved");
        EXPECT_EQ(m_folder.SettingsFiles(), opened);
    }
}

// ---- two users of the computer on one folder, as the kernel lets them ----

// A user as the system judges what they may do with a file: root may do anything.
struct Someone {
    const char* name;
    uid_t uid = 0;
    std::vector<gid_t> groups; // its own group first
    bool IsRoot() const { return uid == 0; }
};

// A file as it stood.
struct Seen {
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::string bytes;
};

// The permission bits that hold for the user: the owner's, the group's or everyone else's.
mode_t BitsFor(const Someone& who, uid_t owner, gid_t group, mode_t mode)
{
    if (who.uid == owner) return (mode >> 6) & 07;
    if (std::find(who.groups.begin(), who.groups.end(), group) != who.groups.end()) return (mode >> 3) & 07;
    return mode & 07;
}

bool MayRead(const Someone& who, const Seen& file)
{
    return who.IsRoot() || (BitsFor(who, file.owner, file.group, file.mode) & 04) != 0;
}

// Whether the user may put another file in the name's place: write and search in the folder, and in a
// folder with the sticky bit only as the file's or the folder's owner.
bool MayReplace(const Someone& who, const struct stat& folder, const Seen& file)
{
    if (who.IsRoot()) return true;
    if ((BitsFor(who, folder.st_uid, folder.st_gid, folder.st_mode) & 03) != 03) return false;
    return (folder.st_mode & S_ISVTX) == 0 || who.uid == file.owner || who.uid == folder.st_uid;
}

std::map<std::string, Seen> SeeFolder(const std::filesystem::path& folder)
{
    std::map<std::string, Seen> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0) continue;
        files[entry.path().filename().string()] = {status.st_ino, status.st_uid, status.st_gid, status.st_mode & 07777,
                                                  test_support::TempFolder::ReadFile(entry.path())};
    }
    return files;
}

// One game's steps and what its user's game is known to play as: "Player 1" of its own beside a list it
// cannot save, the chosen player once a choice is made, none once another game deleted that player.
struct Player {
    Someone user;
    GameProcess* process = nullptr;
    bool playing = false;
    std::optional<std::string> playsAs;
    bool ownPlayer = false; // its start said that players cannot be saved
};

class TwoUsersTable : public SharedFolderTest {
protected:
    // Numbers no user entry needs: the first user's own group is the one both belong to.
    static constexpr uid_t kFirstUser = 64801;
    static constexpr uid_t kSecondUser = 64802;
    static constexpr gid_t kCommonGroup = 64801;
    static constexpr gid_t kSecondUsersGroup = 64802;

    struct Row {
        std::string what;
        mode_t folderMode;
        mode_t umasks[2];
        bool rootFirst;
        bool rootSecond;
    };

    // The folder as a row starts: root's, in the common group, of the row's mode; the first user's list of
    // three players, made under that user's umask.
    void PrepareFolder(const Row& row, const Someone& first)
    {
        m_folder.ClearSettings();
        const std::filesystem::path settings = m_folder.Settings();
        ASSERT_EQ(::chown(settings.c_str(), 0, kCommonGroup), 0);
        ASSERT_EQ(::chmod(settings.c_str(), row.folderMode), 0);
        m_folder.WriteSetting("users.txt", kThreePlayers);
        const std::filesystem::path list = settings / "users.txt";
        const gid_t group = (row.folderMode & S_ISGID) != 0 ? kCommonGroup : first.groups.front();
        ASSERT_EQ(::chown(list.c_str(), first.uid, group), 0);
        ASSERT_EQ(::chmod(list.c_str(), 0644 & ~row.umasks[0]), 0);
    }

    // What went wrong at a step, by the rules every step keeps; empty when nothing did.
    std::string CheckStep(const Player& by, const std::string& step, const std::string& reply,
                          const std::map<std::string, Seen>& before, const std::map<std::string, Seen>& after,
                          const std::vector<Player*>& players)
    {
        std::ostringstream wrong;
        const bool gameStep = step != "open";
        const bool deleted = step.starts_with("delete ") && reply == "made";
        for (const auto& [name, was] : before) {
            const auto now = after.find(name);
            // A file the game may not read is never written over nor removed.
            if (gameStep && !MayRead(by.user, was) && !(deleted && now == after.end()) &&
                (now == after.end() || now->second.inode != was.inode || now->second.bytes != was.bytes))
                wrong << name << " of another user, which " << by.user.name << " may not read, was replaced; ";
            if (now == after.end()) continue;
            for (const Player* player : players)
                if (MayRead(player->user, was) && !MayRead(player->user, now->second))
                    wrong << player->user.name << " may no longer read " << name << " (now " << now->second.owner << ":"
                          << now->second.group << " " << std::oct << now->second.mode << std::dec << "); ";
        }
        struct stat folder {};
        ::stat(m_folder.Settings().c_str(), &folder);
        const auto list = after.find("users.txt");
        for (const auto& [name, file] : after)
            for (const Player* player : players)
                if (list != after.end() && MayReplace(player->user, folder, list->second) &&
                    !MayReplace(player->user, folder, file))
                    wrong << player->user.name << " may replace the list but never " << name << " (" << file.owner
                          << "'s); ";
        return wrong.str();
    }

    // The players and results the folder holds after a step, against what the games were told.
    std::string CheckFolder(const std::set<std::string>& players, const std::vector<Player*>& games,
                            const Player& by, const std::string& step, const std::string& reply)
    {
        std::ostringstream wrong;
        UserList written;
        written.Parse(m_folder.ReadSetting("users.txt"));
        std::set<std::string> listed;
        std::map<int, std::string> ids;
        for (const UserPtr& user : written.Users()) {
            listed.insert(Narrow(user->name));
            if (!ids.emplace(user->id, Narrow(user->name)).second) wrong << "id " << user->id << " given twice; ";
        }
        if (listed != players) {
            wrong << "the list names";
            for (const std::string& name : listed) wrong << " " << name;
            wrong << " where the games were told of";
            for (const std::string& name : players) wrong << " " << name;
            wrong << "; ";
        }
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Settings())) {
            const std::optional<int> id = PlayerFileId(entry.path().filename().string());
            if (!id || !entry.path().filename().string().starts_with("UserSettings")) continue;
            UserProfile stored;
            LoadUserSettings(stored, *id);
            const auto named = ids.find(*id);
            if (named == ids.end())
                wrong << entry.path().filename().string() << " names no player; ";
            else if (Narrow(stored.options.group_name) != named->second)
                wrong << "the settings of " << named->second << " hold " << Narrow(stored.options.group_name) << "'s; ";
        }
        // A result placed is the player's who played it, and that player is listed.
        if (step == "result" && reply.starts_with("placed ")) {
            if (by.ownPlayer) wrong << "a result placed for " << by.user.name << "'s own player, whose start said it cannot be saved; ";
            HighScoreTable table(kResultKind);
            table.Load(kResultBorder);
            const int place = std::stoi(reply.substr(7));
            auto entry = table.GetEntries().begin();
            for (int i = 0; i < place && entry != table.GetEntries().end(); ++i) ++entry;
            const std::string name = entry == table.GetEntries().end() ? "nobody" : Narrow(entry->second.name);
            if (!listed.contains(name)) wrong << "a result placed under " << name << ", whom no list names; ";
            if (by.playsAs && name != *by.playsAs)
                wrong << "a result of " << *by.playsAs << " placed under " << name << "; ";
        }
        static_cast<void>(games);
        return wrong.str();
    }
};

// Two users' games on one folder, for each kind of shared folder, each pair of umasks, and with root as either
// user: every step (a start, adding, renaming, deleting and choosing a player, a placed result, the quit's
// settings save, and the first user making their files readable to the group, as the README tells) keeps
// every player a game was told was made, gives no id twice, replaces no file the step's user may not read,
// leaves every file readable to whoever could read it, and leaves no file that a user who may replace the
// list may never replace. A game whose start said that players cannot be saved plays as its own "Player 1"
// for good, whatever the list comes to name, and places no result.
TEST_F(TwoUsersTable, NoUserLosesPlayersFilesOrResultsToTheOther)
{
    if (::geteuid() != 0) GTEST_SKIP() << "the two users' games need root to be started as other users";
    const struct {
        const char* name;
        mode_t mode;
    } folders[] = {{"0777", 0777}, {"2775 of the common group", 02775}, {"1777", 01777},
                   {"0775 of the common group", 0775}};
    const mode_t umasks[] = {077, 027, 022, 002};
    const struct {
        const char* name;
        bool rootFirst;
        bool rootSecond;
    } pairs[] = {{"two users", false, false}, {"root first", true, false}, {"root second", false, true}};
    std::vector<Row> rows;
    for (const auto& folder : folders)
        for (mode_t first : umasks)
            for (mode_t second : umasks)
                for (const auto& pair : pairs) {
                    std::ostringstream what;
                    what << "folder " << folder.name << ", umasks 0" << std::oct << first << "/0" << second << ", "
                         << pair.name;
                    rows.push_back({what.str(), folder.mode, {first, second}, pair.rootFirst, pair.rootSecond});
                }
    const std::vector<std::pair<char, std::string>> steps = {
        {'A', "start"},         {'B', "start"},      {'A', "add Ann"},   {'B', "add Ben"},      {'B', "rename Bo Bob"},
        {'A', "rename Cyd Cy"}, {'A', "choose Ann"}, {'B', "choose Ben"}, {'B', "result"},      {'A', "result"},
        {'A', "open"},          {'B', "open"},       {'B', "result"},    {'A', "result"},       {'B', "delete Bob"},
        {'A', "add Dee"},       {'B', "choose Dee"}, {'B', "quit"},      {'A', "quit"},         {'B', "start"},
        {'A', "start"},         {'B', "result"},     {'A', "choose Dee"}, {'B', "add Eve"},     {'A', "quit"},
        {'B', "quit"},
    };
    // One process for each user serves that user's games, row after row: a fork of a test program is slow.
    const Someone firstUser{"the first user", kFirstUser, {kCommonGroup}};
    const Someone secondUser{"the second user", kSecondUser, {kSecondUsersGroup, kCommonGroup}};
    const Someone root{"root", 0, {0}};
    GameProcess firstUsersGames({.id = kFirstUser, .umask = 022, .group = kCommonGroup, .groups = {}});
    GameProcess secondUsersGames({.id = kSecondUser, .umask = 022, .group = kSecondUsersGroup, .groups = {kCommonGroup}});
    GameProcess rootsGames;
    for (const GameProcess* games : {&firstUsersGames, &secondUsersGames, &rootsGames}) {
        if (test_support::IsSkipped(games->WhyNotRunning())) GTEST_SKIP() << games->WhyNotRunning();
        ASSERT_EQ(games->WhyNotRunning(), "");
    }
    int failedRows = 0;
    for (const Row& row : rows) {
        Player a{row.rootFirst ? root : firstUser, row.rootFirst ? &rootsGames : &firstUsersGames, false, std::nullopt, false};
        Player b{row.rootSecond ? root : secondUser, row.rootSecond ? &rootsGames : &secondUsersGames, false, std::nullopt, false};
        a.user.name = "the first user";
        b.user.name = "the second user";
        for (int i = 0; i < 2; ++i) {
            std::ostringstream umask;
            umask << "umask " << std::oct << row.umasks[i];
            ASSERT_EQ((i == 0 ? a : b).process->Do(umask.str()), "ended");
        }
        ASSERT_NO_FATAL_FAILURE(PrepareFolder(row, a.user));
        std::vector<Player*> players{&a, &b};
        std::set<std::string> listed{"Ada", "Bo", "Cyd"};
        std::string wrong;
        std::map<std::string, Seen> before = SeeFolder(m_folder.Settings());
        for (const auto& [game, step] : steps) {
            Player& by = game == 'A' ? a : b;
            std::string reply;
            std::string whoBy;
            if (step == "open") {
                // The README's remedy: the user makes each of their files readable to the group.
                for (const auto& [name, file] : before)
                    if (file.owner == by.user.uid) ::chmod((m_folder.Settings() / name).c_str(), file.mode | S_IRGRP);
            } else {
                reply = by.process->Do("+" + step);
                const std::size_t tab = reply.find('\t');
                if (tab != std::string::npos) {
                    whoBy = reply.substr(tab + 1);
                    reply.erase(tab);
                }
                by.playing = step != "quit";
            }
            // What the game now plays as.
            const std::size_t space = step.find(' ');
            const std::string verb = step.substr(0, space);
            const std::string name = space == std::string::npos ? "" : step.substr(space + 1);
            if (verb == "add" && reply == "made") listed.insert(name);
            if (verb == "delete" && reply == "made") {
                listed.erase(name);
                for (Player* player : players)
                    if (player->playsAs == name) player->playsAs.reset();
            }
            if (verb == "rename" && reply == "made") {
                const std::string from = name.substr(0, name.find(' '));
                const std::string to = name.substr(name.find(' ') + 1);
                listed.erase(from);
                listed.insert(to);
                for (Player* player : players)
                    if (player->playsAs == from) player->playsAs = to;
            }
            for (Player* player : players) {
                if (!player->playing) continue;
                const std::string who = player == &by && !whoBy.empty() ? whoBy : player->process->Do("who");
                if (verb == "start" && player == &by) {
                    player->playsAs = who;
                    player->ownPlayer = reply.starts_with("not saved: ");
                } else if (verb == "choose" && player == &by && (who == name || reply == "made")) {
                    player->playsAs = name;
                    player->ownPlayer = false;
                }
                if (player->playsAs && who != *player->playsAs)
                    wrong += std::string(player->user.name) + "'s game, playing as " + *player->playsAs + ", now plays as " + who + "; ";
                player->playsAs = who;
            }
            std::map<std::string, Seen> after = SeeFolder(m_folder.Settings());
            wrong += CheckStep(by, step, reply, before, after, players);
            wrong += CheckFolder(listed, players, by, step, reply);
            if (!wrong.empty()) {
                wrong = std::string(1, game) + " " + step + ": " + reply + ": " + wrong;
                break;
            }
            before = std::move(after);
        }
        // A row cut short leaves its games to the next row's umask step, which ends their sessions.
        if (!wrong.empty()) {
            ++failedRows;
            ADD_FAILURE() << row.what << ": " << wrong;
        }
    }
    EXPECT_EQ(failedRows, 0) << "of " << rows.size() << " rows";
}

} // namespace
