// korvane-sim as a program: its final lines, its traces, its files and its refusals.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include <csignal>
#include <cstring>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using test_support::TempFolder;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class SimCliTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_folder.Root() / name).string(); }
    void WriteFile(const std::string& name, const std::string& text) const
    {
        TempFolder::WriteFile(m_folder.Root() / name, text);
    }
    // The program's run with the arguments; `prefix` goes before the program (variables, another copy).
    Outcome Run(const std::string& args, const std::string& program = KORVANE_SIM_PATH,
                const std::string& prefix = "") const
    {
        const std::string err = PathOf("stderr.txt");
        const std::string command = prefix + program + " " + args + " 2>" + err;
        Outcome o;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return o;
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) o.out.append(buffer.data(), n);
        const int raw = ::pclose(pipe);
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.err = TempFolder::ReadFile(err);
        return o;
    }
    // The final "key: value" lines (trace lines left out).
    static std::string FinalLines(const std::string& out)
    {
        std::istringstream in(out);
        std::string line, result;
        while (std::getline(in, line))
            if (line.rfind("tick ", 0) != 0) result += line + "\n";
        return result;
    }

    TempFolder m_folder;
};

TEST_F(SimCliTest, UnreadableOrEmptyInputGivesStatusTwoAndOneLine)
{
    WriteFile("empty.txt", "");
    WriteFile("modeonly.txt", "1\n");
    WriteFile("bad.txt", "1\n7,5\nwhat\n");
    const std::string cases[] = {PathOf("missing.txt"), m_folder.Root().string(), PathOf("empty.txt"),
                                 PathOf("modeonly.txt"), PathOf("bad.txt"), "--tutorial " + PathOf("bad.txt")};
    for (const std::string& args : cases) {
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, 2) << args;
        EXPECT_TRUE(o.out.empty()) << args;
        ASSERT_FALSE(o.err.empty()) << args;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << args << ": " << o.err;
    }
    EXPECT_EQ(Run("--trace 0 " + PathOf("empty.txt")).status, 2);
    EXPECT_EQ(Run("--board 1,2,3 " + PathOf("empty.txt")).status, 2);
}

TEST_F(SimCliTest, PlayedGameReplaysToTheSameLinesAndRewritesItsText)
{
    const Outcome live = Run("--play 11 --mode 1 --trace 100 --record " + PathOf("game.txt"));
    ASSERT_EQ(live.status, 0) << live.err;
    const std::string text = TempFolder::ReadFile(PathOf("game.txt"));
    ASSERT_EQ(text.rfind("1\n9,0,26,240,294\n7,11\n", 0), 0u) << text.substr(0, 40);

    const Outcome replay = Run("--trace 100 --rewrite " + PathOf("again.txt") + " " + PathOf("game.txt"));
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, live.out);
    EXPECT_NE(live.out.find("tick 0 hash "), std::string::npos);
    const std::string lines = FinalLines(live.out);
    for (const char* key : {"result: over\n", "mode: 1\n", "ticks: ", "waves: ", "lives: ", "money: ", "score: ",
                            "bonus: ", "creatures: ", "towers: ", "seed: ", "hash: "})
        EXPECT_NE(lines.find(key), std::string::npos) << key;
    // Taps are not written, so the rewritten text is the recorded one wherever no tap stood
    // between two idle runs; the replay of the rewritten text must agree all the same.
    const Outcome third = Run("--trace 100 " + PathOf("again.txt"));
    EXPECT_EQ(third.out, live.out);
}

TEST_F(SimCliTest, MaxTicksStopsRightAfterThatFrame)
{
    ASSERT_EQ(Run("--play 3 --mode 0 --record " + PathOf("g.txt")).status, 0);
    const Outcome o = Run("--max-ticks 500 " + PathOf("g.txt"));
    ASSERT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("result: limit\n"), std::string::npos);
    EXPECT_NE(o.out.find("ticks: 500\n"), std::string::npos) << o.out;
}

TEST_F(SimCliTest, SnapshotsDrawTheBoardWithoutChangingTheGame)
{
    ASSERT_EQ(Run("--play 5 --mode 3 --max-ticks 600 --record " + PathOf("g.txt")).status, 0);
    const Outcome plain = Run("--trace 50 --max-ticks 600 " + PathOf("g.txt"));
    const Outcome drawn = Run("--trace 50 --max-ticks 600 --snapshot 0:" + PathOf("a.png") + " --snapshot 300:" +
                              PathOf("b.png") + " " + PathOf("g.txt"));
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.out, plain.out);
    for (const char* name : {"a.png", "b.png"}) {
        const std::string png = TempFolder::ReadFile(PathOf(name));
        ASSERT_GT(png.size(), 8u) << name;
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    }

    const Outcome late = Run("--max-ticks 10 --snapshot 50:" + PathOf("late.png") + " " + PathOf("g.txt"));
    EXPECT_EQ(late.status, 1);
    EXPECT_NE(late.err.find("late.png"), std::string::npos) << late.err;
    EXPECT_FALSE(std::filesystem::exists(PathOf("late.png")));
    EXPECT_EQ(Run("--snapshot 5 " + PathOf("g.txt")).status, 2);
}

struct RefusalCase {
    std::string args;
    std::string message; // a piece of the one line on the error output
};

TEST_F(SimCliTest, NumbersOutsideTheirOptionsRangeAreRefused)
{
    ASSERT_EQ(Run("--play 3 --mode 0 --max-ticks 50 --record " + PathOf("g.txt")).status, 0);
    const std::string game = " " + PathOf("g.txt");
    // Numbers of 20 digits or more wrapped around to small ones that looked usable.
    const RefusalCase cases[] = {
        {"--play 1 --mode 18446744073709551618", "--mode must be 0, 1, 2 or 3, not '18446744073709551618'"},
        {"--play 1 --mode -18446744073709551614", "--mode must be 0, 1, 2 or 3"},
        {"--play 1 --mode 4", "--mode must be 0, 1, 2 or 3, not '4'"},
        {"--play 18446744073709551617", "--play needs a seed from -2147483648 to 2147483647"},
        {"--play 2147483648", "--play needs a seed from -2147483648 to 2147483647, not '2147483648'"},
        {"--play -2147483649", "--play needs a seed from"},
        {"--max-ticks 18446744073709551716" + game, "--max-ticks needs a number of frames from 0 to"},
        {"--max-ticks -1" + game, "--max-ticks needs a number of frames from 0 to"},
        {"--trace 18446744073709551617" + game, "--trace needs a number of ticks from 1 to"},
        {"--trace 99999999999999999999999999" + game, "--trace needs a number of ticks from 1 to"},
        {"--snapshot 18446744073709551617:" + PathOf("s.png") + game, "--snapshot needs T:FILE"},
        {"--board 0,26,240,18446744073709551910" + game, "--board needs a usable rectangle"},
        {"--board 0,26,240,4294967590" + game, "--board needs a usable rectangle"},
        // A number is the whole argument: a tail after its digits was read as the number alone.
        {"--max-ticks 5x" + game, "--max-ticks needs a number of frames from 0 to 2305843009213693951, not '5x'"},
        {"--play 12abc", "--play needs a seed from -2147483648 to 2147483647, not '12abc'"},
        {"--trace 100ticks" + game, "--trace needs a number of ticks from 1 to"},
        {"--play 1 --mode 2.5", "--mode must be 0, 1, 2 or 3, not '2.5'"},
        {"--snapshot 10x:" + PathOf("s.png") + game, "--snapshot needs T:FILE"},
    };
    for (const RefusalCase& c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 2) << c.args;
        EXPECT_TRUE(o.out.empty()) << c.args;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << ": " << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << c.args << ": " << o.err;
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("s.png")));
}

TEST_F(SimCliTest, HelpPrintsTheUsageAndSucceeds)
{
    const Outcome o = Run("--help");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("usage: korvane-sim", 0), 0u) << o.out;
    EXPECT_EQ(o.out.find('\n'), o.out.size() - 1) << o.out;
    EXPECT_TRUE(o.err.empty()) << o.err;
}

TEST_F(SimCliTest, SnapshotsLeaveThePlayersSettingsFolderAlone)
{
    namespace fs = std::filesystem;
    // The program as a player's build has it: resources and the player's own settings beside it.
    const fs::path bin = m_folder.Root() / "bin";
    fs::create_directories(bin / "settings");
    fs::copy(fs::path(KORVANE_SIM_PATH).parent_path() / "resources", bin / "resources", fs::copy_options::recursive);
    std::error_code linked;
    fs::create_hard_link(KORVANE_SIM_PATH, bin / "korvane-sim", linked);
    if (linked) fs::copy_file(KORVANE_SIM_PATH, bin / "korvane-sim");
    const std::string playersCache = "the game's own explosion pictures";
    TempFolder::WriteFile(bin / "settings" / "explosion_effect.bmp", playersCache);
    const fs::path temporary = m_folder.Root() / "tmp";
    fs::create_directories(temporary);

    const Outcome o = Run("--play 5 --mode 3 --max-ticks 300 --snapshot 200:" + PathOf("a.png"),
                          (bin / "korvane-sim").string(), "TMPDIR=" + temporary.string() + " ");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::exists(PathOf("a.png")));
    std::vector<std::string> settings;
    for (const auto& entry : fs::directory_iterator(bin / "settings")) settings.push_back(entry.path().filename());
    EXPECT_EQ(settings, std::vector<std::string>{"explosion_effect.bmp"});
    EXPECT_TRUE(TempFolder::ReadFile(bin / "settings" / "explosion_effect.bmp") == playersCache)
        << "the player's own cache was replaced";
    EXPECT_TRUE(fs::is_empty(temporary)) << "the program's own folder is removed at its end";
}

// A snapshot is refused before the run when its picture would be larger than the program allows: one
// just over the cap, and the recorded board that once drew until memory ran out.
TEST_F(SimCliTest, ABoardTooLargeToPictureIsRefusedBeforeTheRun)
{
    namespace fs = std::filesystem;
    const fs::path temporary = m_folder.Root() / "tmp";
    fs::create_directories(temporary);
    const std::string tmpdir = "TMPDIR=" + temporary.string() + " ";
    const char* boards[] = {"0,0,4400,4400", "0,0,57000,65000"};
    for (const char* board : boards) {
        WriteFile("big.txt", std::string("1\n9,") + board + "\n7,5\n1,10\n");
        const Outcome o = Run("--snapshot 0:" + PathOf("big.png") + " " + PathOf("big.txt"), KORVANE_SIM_PATH, tmpdir);
        ASSERT_EQ(o.status, 2) << board << ": " << o.err;
        EXPECT_TRUE(o.out.empty()) << board;
        EXPECT_NE(o.err.find("pixels"), std::string::npos) << board << ": " << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << board << ": " << o.err;
        EXPECT_FALSE(fs::exists(PathOf("big.png"))) << board;
        EXPECT_TRUE(fs::is_empty(temporary)) << board;
    }
    // The display board of a live game is bounded alike; without a snapshot nothing is drawn.
    const Outcome live = Run("--play 3 --max-ticks 10 --board 0,0,57000,65000 --snapshot 0:" + PathOf("big.png"),
                             KORVANE_SIM_PATH, tmpdir);
    EXPECT_EQ(live.status, 2) << live.err;
    EXPECT_EQ(Run("--play 3 --max-ticks 10 --board 0,0,57000,65000").status, 0);
}

TEST_F(SimCliTest, AFolderThatCannotBeMadeIsRefusedWithItsCause)
{
    ASSERT_EQ(Run("--play 3 --mode 0 --max-ticks 50 --record " + PathOf("g.txt")).status, 0);
    WriteFile("plain", "");
    // The temporary folder named is a file.
    const Outcome o = Run("--snapshot 0:" + PathOf("a.png") + " " + PathOf("g.txt"), KORVANE_SIM_PATH,
                          "TMPDIR=" + PathOf("plain") + " ");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("cannot make a folder of its own for the snapshots: "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Not a directory"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("Success"), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(PathOf("a.png")));
}

// The program in a process of its own with TMPDIR set, its output thrown away; the signals the test
// sends act as they would from a terminal (whatever the test's own runner ignores).
pid_t StartSim(const std::vector<std::string>& args, const std::filesystem::path& temporary)
{
    std::vector<std::string> strings{KORVANE_SIM_PATH};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{"TMPDIR=" + temporary.string()};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TMPDIR=", 7) != 0) variables.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& s : variables) envp.push_back(s.data());
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    if (child != 0) return child;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

// The child's wait status once it has ended; it is killed when it outlives the limit.
int WaitForEnd(pid_t child, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end";
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

// Ended by an interrupt, a termination or a hang-up, the program removes its folder and dies of
// the signal all the same.
TEST_F(SimCliTest, ASignalEndsTheRunAndRemovesTheSnapshotsFolder)
{
    namespace fs = std::filesystem;
    // A game that idles for longer than any test runs: no wave comes before it is called.
    WriteFile("idle.txt", "0\n7,5\n1,2000000000\n");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const fs::path temporary = m_folder.Root() / ("tmp" + std::to_string(sig));
        fs::create_directories(temporary);
        const pid_t child = StartSim({"--max-ticks", "2000000000", "--snapshot", "1999999999:" + PathOf("late.png"),
                                      PathOf("idle.txt")},
                                     temporary);
        ASSERT_GT(child, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (fs::is_empty(temporary) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(fs::is_empty(temporary)) << "the program made its folder";
        ::kill(child, sig);
        const int status = WaitForEnd(child, std::chrono::seconds(60));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "wait status " << status;
        EXPECT_TRUE(fs::is_empty(temporary)) << "its folder stayed behind";
        EXPECT_FALSE(fs::exists(PathOf("late.png")));
    }
}

} // namespace
