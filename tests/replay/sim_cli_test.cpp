// korvane-sim as a program: its final lines, its traces, its files and its refusals.
#include "support/ended_process.h"
#include "support/held_program.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/write_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <csignal>
#include <cstring>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test_support::TempFolder;

using Outcome = test_support::ProgramOutcome;
using Args = std::vector<std::string>;

class SimCliTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_folder.Root() / name).string(); }
    void WriteFile(const std::string& name, const std::string& text) const
    {
        TempFolder::WriteFile(m_folder.Root() / name, text);
    }
    // The program's run with the arguments, and with the variables ("NAME=value") in place of the test's.
    // Its snapshots' folder goes into the test's own unless TMPDIR is given.
    Outcome Run(const Args& args, std::vector<std::string> environment = {},
                const std::string& program = KORVANE_SIM_PATH) const
    {
        test_support::ProgramRun run;
        run.args = {program};
        run.args.insert(run.args.end(), args.begin(), args.end());
        if (std::none_of(environment.begin(), environment.end(),
                         [](const std::string& variable) { return variable.starts_with("TMPDIR="); }))
            environment.push_back("TMPDIR=" + m_folder.Root().string());
        run.environment = environment;
        return test_support::RunProgramForOutput(run);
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
    const Args cases[] = {{PathOf("missing.txt")}, {m_folder.Root().string()}, {PathOf("empty.txt")},
                          {PathOf("modeonly.txt")}, {PathOf("bad.txt")}, {"--tutorial", PathOf("bad.txt")}};
    for (const Args& args : cases) {
        SCOPED_TRACE(args.back());
        const Outcome o = Run(args);
        EXPECT_EQ(o.ExitStatus(), 2);
        EXPECT_TRUE(o.out.empty());
        ASSERT_FALSE(o.err.empty());
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
    EXPECT_EQ(Run({"--trace", "0", PathOf("empty.txt")}).ExitStatus(), 2);
    EXPECT_EQ(Run({"--board", "1,2,3", PathOf("empty.txt")}).ExitStatus(), 2);
}

TEST_F(SimCliTest, PlayedGameReplaysToTheSameLinesAndRewritesItsText)
{
    const Outcome live = Run({"--play", "11", "--mode", "1", "--trace", "100", "--record", PathOf("game.txt")});
    ASSERT_EQ(live.ExitStatus(), 0) << live.err;
    const std::string text = TempFolder::ReadFile(PathOf("game.txt"));
    ASSERT_EQ(text.rfind("1\n9,0,26,240,294\n7,11\n", 0), 0u) << text.substr(0, 40);

    const Outcome replay = Run({"--trace", "100", "--rewrite", PathOf("again.txt"), PathOf("game.txt")});
    ASSERT_EQ(replay.ExitStatus(), 0) << replay.err;
    EXPECT_EQ(replay.out, live.out);
    EXPECT_NE(live.out.find("tick 0 hash "), std::string::npos);
    const std::string lines = FinalLines(live.out);
    for (const char* key : {"result: over\n", "mode: 1\n", "ticks: ", "waves: ", "lives: ", "money: ", "score: ",
                            "bonus: ", "creatures: ", "towers: ", "seed: ", "hash: "})
        EXPECT_NE(lines.find(key), std::string::npos) << key;
    // Taps are not written, so the rewritten text is the recorded one wherever no tap stood
    // between two idle runs; the replay of the rewritten text must agree all the same.
    const Outcome third = Run({"--trace", "100", PathOf("again.txt")});
    EXPECT_EQ(third.out, live.out);
}

TEST_F(SimCliTest, MaxTicksStopsRightAfterThatFrame)
{
    ASSERT_EQ(Run({"--play", "3", "--mode", "0", "--record", PathOf("g.txt")}).ExitStatus(), 0);
    const Outcome o = Run({"--max-ticks", "500", PathOf("g.txt")});
    ASSERT_EQ(o.ExitStatus(), 0);
    EXPECT_NE(o.out.find("result: limit\n"), std::string::npos);
    EXPECT_NE(o.out.find("ticks: 500\n"), std::string::npos) << o.out;
}

TEST_F(SimCliTest, SnapshotsDrawTheBoardWithoutChangingTheGame)
{
    ASSERT_EQ(Run({"--play", "5", "--mode", "3", "--max-ticks", "600", "--record", PathOf("g.txt")}).ExitStatus(), 0);
    const Outcome plain = Run({"--trace", "50", "--max-ticks", "600", PathOf("g.txt")});
    const Outcome drawn = Run({"--trace", "50", "--max-ticks", "600", "--snapshot", "0:" + PathOf("a.png"), "--snapshot",
                               "300:" + PathOf("b.png"), PathOf("g.txt")});
    ASSERT_EQ(drawn.ExitStatus(), 0) << drawn.err;
    EXPECT_EQ(drawn.out, plain.out);
    for (const char* name : {"a.png", "b.png"}) {
        const std::string png = TempFolder::ReadFile(PathOf(name));
        ASSERT_GT(png.size(), 8u) << name;
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    }

    const Outcome late = Run({"--max-ticks", "10", "--snapshot", "50:" + PathOf("late.png"), PathOf("g.txt")});
    EXPECT_EQ(late.ExitStatus(), 1);
    EXPECT_NE(late.err.find("late.png"), std::string::npos) << late.err;
    EXPECT_FALSE(std::filesystem::exists(PathOf("late.png")));
    EXPECT_EQ(Run({"--snapshot", "5", PathOf("g.txt")}).ExitStatus(), 2);
}

struct RefusalCase {
    Args args;
    std::string message; // a piece of the one line on the error output
};

TEST_F(SimCliTest, NumbersOutsideTheirOptionsRangeAreRefused)
{
    ASSERT_EQ(Run({"--play", "3", "--mode", "0", "--max-ticks", "50", "--record", PathOf("g.txt")}).ExitStatus(), 0);
    const std::string game = PathOf("g.txt");
    // Numbers of 20 digits or more wrapped around to small ones that looked usable.
    const RefusalCase cases[] = {
        {{"--play", "1", "--mode", "18446744073709551618"}, "--mode must be 0, 1, 2 or 3, not '18446744073709551618'"},
        {{"--play", "1", "--mode", "-18446744073709551614"}, "--mode must be 0, 1, 2 or 3"},
        {{"--play", "1", "--mode", "4"}, "--mode must be 0, 1, 2 or 3, not '4'"},
        {{"--play", "18446744073709551617"}, "--play needs a seed from -2147483648 to 2147483647"},
        {{"--play", "2147483648"}, "--play needs a seed from -2147483648 to 2147483647, not '2147483648'"},
        {{"--play", "-2147483649"}, "--play needs a seed from"},
        {{"--max-ticks", "18446744073709551716", game}, "--max-ticks needs a number of frames from 0 to"},
        {{"--max-ticks", "-1", game}, "--max-ticks needs a number of frames from 0 to"},
        {{"--trace", "18446744073709551617", game}, "--trace needs a number of ticks from 1 to"},
        {{"--trace", "99999999999999999999999999", game}, "--trace needs a number of ticks from 1 to"},
        {{"--snapshot", "18446744073709551617:" + PathOf("s.png"), game}, "--snapshot needs T:FILE"},
        {{"--board", "0,26,240,18446744073709551910", game}, "--board needs a usable rectangle"},
        {{"--board", "0,26,240,4294967590", game}, "--board needs a usable rectangle"},
        // A number is the whole argument: a tail after its digits was read as the number alone.
        {{"--max-ticks", "5x", game}, "--max-ticks needs a number of frames from 0 to 2305843009213693951, not '5x'"},
        {{"--play", "12abc"}, "--play needs a seed from -2147483648 to 2147483647, not '12abc'"},
        {{"--trace", "100ticks", game}, "--trace needs a number of ticks from 1 to"},
        {{"--play", "1", "--mode", "2.5"}, "--mode must be 0, 1, 2 or 3, not '2.5'"},
        {{"--snapshot", "10x:" + PathOf("s.png"), game}, "--snapshot needs T:FILE"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.ExitStatus(), 2);
        EXPECT_TRUE(o.out.empty());
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("s.png")));
}

TEST_F(SimCliTest, HelpPrintsTheUsageAndSucceeds)
{
    const Outcome o = Run({"--help"});
    EXPECT_EQ(o.ExitStatus(), 0);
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

    const Outcome o = Run({"--play", "5", "--mode", "3", "--max-ticks", "300", "--snapshot", "200:" + PathOf("a.png")},
                          {"TMPDIR=" + temporary.string()}, (bin / "korvane-sim").string());
    ASSERT_EQ(o.ExitStatus(), 0) << o.err;
    EXPECT_TRUE(fs::exists(PathOf("a.png")));
    std::vector<std::string> settings;
    for (const auto& entry : fs::directory_iterator(bin / "settings")) settings.push_back(entry.path().filename());
    EXPECT_EQ(settings, std::vector<std::string>{"explosion_effect.bmp"});
    EXPECT_TRUE(TempFolder::ReadFile(bin / "settings" / "explosion_effect.bmp") == playersCache)
        << "the player's own cache was replaced";
    EXPECT_TRUE(fs::is_empty(temporary)) << "the program's own folder is removed at its end";
}

// A snapshot is refused before the run when its picture would be larger than the program allows: one
// row past the cap, one well over it, and the recorded board that once drew until memory ran out. A
// picture of exactly the cap (4096 x 4096) is allowed.
TEST_F(SimCliTest, ABoardTooLargeToPictureIsRefusedBeforeTheRun)
{
    namespace fs = std::filesystem;
    const fs::path temporary = m_folder.Root() / "tmp";
    fs::create_directories(temporary);
    const std::vector<std::string> tmpdir = {"TMPDIR=" + temporary.string()};
    // Allowed, and not drawn: the snapshot's tick lies past the run's end (a picture this large takes long).
    WriteFile("cap.txt", "1\n9,0,0,4095,4095\n7,5\n1,10\n");
    const Outcome cap = Run({"--max-ticks", "0", "--snapshot", "1:" + PathOf("cap.png"), PathOf("cap.txt")}, tmpdir);
    EXPECT_EQ(cap.ExitStatus(), 1) << cap.err;
    EXPECT_NE(cap.err.find("the run stopped before tick 1"), std::string::npos) << cap.err;
    EXPECT_EQ(cap.err.find("pixels"), std::string::npos) << cap.err;
    EXPECT_TRUE(fs::is_empty(temporary));
    const char* boards[] = {"0,0,4095,4096", "0,0,4400,4400", "0,0,57000,65000"};
    for (const char* board : boards) {
        WriteFile("big.txt", std::string("1\n9,") + board + "\n7,5\n1,10\n");
        const Outcome o = Run({"--snapshot", "0:" + PathOf("big.png"), PathOf("big.txt")}, tmpdir);
        ASSERT_EQ(o.ExitStatus(), 2) << board << ": " << o.err;
        EXPECT_TRUE(o.out.empty()) << board;
        EXPECT_NE(o.err.find("pixels"), std::string::npos) << board << ": " << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << board << ": " << o.err;
        EXPECT_FALSE(fs::exists(PathOf("big.png"))) << board;
        EXPECT_TRUE(fs::is_empty(temporary)) << board;
    }
    // The display board of a live game is bounded alike; without a snapshot nothing is drawn.
    const Outcome live =
        Run({"--play", "3", "--max-ticks", "10", "--board", "0,0,57000,65000", "--snapshot", "0:" + PathOf("big.png")}, tmpdir);
    EXPECT_EQ(live.ExitStatus(), 2) << live.err;
    EXPECT_EQ(Run({"--play", "3", "--max-ticks", "10", "--board", "0,0,57000,65000"}).ExitStatus(), 0);
}

TEST_F(SimCliTest, AFolderThatCannotBeMadeIsRefusedWithItsCause)
{
    ASSERT_EQ(Run({"--play", "3", "--mode", "0", "--max-ticks", "50", "--record", PathOf("g.txt")}).ExitStatus(), 0);
    WriteFile("plain", "");
    // The temporary folder named is a file.
    const Outcome o = Run({"--snapshot", "0:" + PathOf("a.png"), PathOf("g.txt")}, {"TMPDIR=" + PathOf("plain")});
    EXPECT_EQ(o.ExitStatus(), 2);
    EXPECT_NE(o.err.find("cannot make a folder of its own for the snapshots: "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Not a directory"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("Success"), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(PathOf("a.png")));
}

// The program started in a process of its own with TMPDIR set; the signals the test sends act as they
// would from a terminal (whatever the test's own runner ignores), but for those it starts ignored.
pid_t StartSim(const std::vector<std::string>& args, const std::filesystem::path& temporary,
               test_support::ProgramRun run = {})
{
    run.args = {KORVANE_SIM_PATH};
    run.args.insert(run.args.end(), args.begin(), args.end());
    run.environment.push_back("TMPDIR=" + temporary.string());
    return test_support::StartProgram(run);
}

// Waits until the program has made its folder in `temporary`; false when it never did, within the limit
// of its own work.
bool WaitForFolder(const std::filesystem::path& temporary, pid_t program)
{
    test_support::WorkWatch watch(test_support::kProgramWorkLimit);
    while (std::filesystem::is_empty(temporary) && watch.WhyTakenAsNeverEnding(program).empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !std::filesystem::is_empty(temporary);
}

// A game that idles for longer than any test runs: no wave comes before it is called. Its last
// snapshot is never reached, so the program keeps its folder until it is ended.
const char* const kIdleGame = "0\n7,5\n1,2000000000\n";

std::vector<std::string> IdleRun(const std::string& game, const std::string& lateSnapshot)
{
    return {"--max-ticks", "2000000000", "--snapshot", "1999999999:" + lateSnapshot, game};
}

// Every signal that ends a program unless it is caught, but SIGKILL: from the terminal and kill, a reader
// gone, timers and limits (timeout, ulimit), the user's own, the faults, the real-time ones.
std::vector<int> SignalsThatEndARun()
{
    std::vector<int> signals{SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSTKFLT, SIGSYS,
                             SIGTRAP, SIGABRT, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGRTMIN, SIGRTMAX};
    return signals;
}

// The sanitizer of the test build takes the faults' signals for its reports; a program built without
// it leaves them at their default, as this does.
std::string FaultsLeftToTheProgram()
{
    const char* own = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (own ? own + std::string(":") : "") +
           "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
}

// Ended by a signal, the program removes its folder and dies of the signal all the same.
TEST_F(SimCliTest, ASignalEndsTheRunAndRemovesTheSnapshotsFolder)
{
    namespace fs = std::filesystem;
    WriteFile("idle.txt", kIdleGame);
    for (int sig : SignalsThatEndARun()) {
        SCOPED_TRACE(strsignal(sig));
        const fs::path temporary = m_folder.Root() / ("tmp" + std::to_string(sig));
        fs::create_directories(temporary);
        test_support::ProgramRun run;
        run.environment = {FaultsLeftToTheProgram()};
        const pid_t child = StartSim(IdleRun(PathOf("idle.txt"), PathOf("late.png")), temporary, run);
        ASSERT_GT(child, 0);
        EXPECT_TRUE(WaitForFolder(temporary, child)) << "the program made its folder";
        ::kill(child, sig);
        const int status = test_support::WaitForProgram(child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << test_support::DescribeStatus(status);
        EXPECT_TRUE(fs::is_empty(temporary)) << "its folder stayed behind";
        EXPECT_FALSE(fs::exists(PathOf("late.png")));
    }
}

// A signal the program was started ignoring (a hang-up under nohup, an interrupt or a quit for a job a
// script put in the background) leaves the run going; the termination after it ends the run.
TEST_F(SimCliTest, ASignalTheRunWasToldToIgnoreLeavesItRunning)
{
    namespace fs = std::filesystem;
    WriteFile("idle.txt", kIdleGame);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        const fs::path temporary = m_folder.Root() / ("tmp" + std::to_string(sig));
        fs::create_directories(temporary);
        test_support::ProgramRun ignoring;
        ignoring.ignoredSignals = {sig};
        const pid_t child = StartSim(IdleRun(PathOf("idle.txt"), PathOf("late.png")), temporary, ignoring);
        ASSERT_GT(child, 0);
        EXPECT_TRUE(WaitForFolder(temporary, child));
        // Both at once: a signal that was caught would end the run first, being the lower number.
        ::kill(child, sig);
        ::kill(child, SIGTERM);
        const int status = test_support::WaitForProgram(child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << test_support::DescribeStatus(status);
        EXPECT_TRUE(fs::is_empty(temporary));
    }
}

// `korvane-sim --trace 1 ... | head -1`: the reader goes after the first line. The program dies of the
// broken pipe as any filter does, or, told to ignore that signal, ends with the failed write reported;
// either way its folder goes with it.
TEST_F(SimCliTest, AReaderThatGoesEndsTheRunAndRemovesTheFolder)
{
    namespace fs = std::filesystem;
    WriteFile("idle.txt", kIdleGame);
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE at its default");
        const fs::path temporary = m_folder.Root() / (ignored ? "tmp-ignored" : "tmp-default");
        fs::create_directories(temporary);
        int channel[2];
        // Only the test holds the reading end: the program must see its reader go.
        ASSERT_EQ(::pipe2(channel, O_CLOEXEC), 0);
        test_support::ProgramRun run;
        run.output = channel[1];
        run.errors = PathOf("stderr.txt");
        if (ignored) run.ignoredSignals = {SIGPIPE};
        std::vector<std::string> args = IdleRun(PathOf("idle.txt"), PathOf("late.png"));
        args.insert(args.begin(), {"--trace", "1"});
        const pid_t child = StartSim(args, temporary, run);
        ::close(channel[1]);
        ASSERT_GT(child, 0);
        FILE* reader = ::fdopen(channel[0], "r");
        char line[256] = {};
        EXPECT_NE(std::fgets(line, sizeof line, reader), nullptr);
        EXPECT_EQ(std::string(line).rfind("tick 0 hash ", 0), 0u) << line;
        EXPECT_TRUE(WaitForFolder(temporary, child));
        std::fclose(reader);
        const int status = test_support::WaitForProgram(child);
        const std::string err = TempFolder::ReadFile(PathOf("stderr.txt"));
        if (ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << test_support::DescribeStatus(status);
            EXPECT_NE(err.find("cannot write the output: Broken pipe"), std::string::npos) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << test_support::DescribeStatus(status);
        }
        EXPECT_TRUE(fs::is_empty(temporary)) << "its folder stayed behind";
    }
}

// A snapshot or a record that cannot be written fails the run at once and leaves nothing: not the
// program's folder, nor a cut file where the target was. A pipe that nothing reads is not waited on.
TEST_F(SimCliTest, ATargetThatCannotBeWrittenFailsTheRunAndLeavesNothing)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(Run({"--play", "5", "--mode", "3", "--max-ticks", "200", "--record", PathOf("g.txt")}).ExitStatus(), 0);
    fs::create_directories(m_folder.Root() / "locked");
    ASSERT_EQ(::mkfifo(PathOf("pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(PathOf("pipe.txt").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string target;                    // a regular file that must not be there afterwards, or none
        std::string said;                      // a piece of the error output
        test_support::ProgramRun run = {};
        bool readOnly = false;                 // "locked" takes no new file
    };
    // Each run stops with the recorded game: a replay's run would go on after its last command.
    const std::string game = PathOf("g.txt");
    // A full disk: the picture is larger than the room a file has. Told to ignore the limit's signal, the
    // program sees the write fail.
    test_support::ProgramRun full;
    full.fileSizeLimit = 4096;
    full.ignoredSignals = {SIGXFSZ};
    const Case cases[] = {
        {"a pipe that nothing reads", {"--max-ticks", "200", "--snapshot", "100:" + PathOf("pipe.png"), game}, "", "pipe.png"},
        {"a record into a pipe that nothing reads", {"--play", "3", "--max-ticks", "50", "--record", PathOf("pipe.txt")}, "",
         "pipe.txt"},
        {"a rewrite into a pipe that nothing reads", {"--max-ticks", "200", "--rewrite", PathOf("pipe.txt"), game}, "", "pipe.txt"},
        {"a full device", {"--max-ticks", "200", "--snapshot", "100:/dev/full", game}, "", "No space left on device"},
        {"a full disk", {"--max-ticks", "200", "--snapshot", "100:" + PathOf("full.png"), game}, PathOf("full.png"), "full.png", full},
        {"a folder that is missing", {"--max-ticks", "200", "--snapshot", "100:" + PathOf("missing/a.png"), game}, PathOf("missing/a.png"),
         "No such file or directory"},
        {"a read-only folder", {"--max-ticks", "200", "--snapshot", "100:" + PathOf("locked/a.png"), game}, PathOf("locked/a.png"), "locked/a.png",
         {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path temporary = m_folder.Root() / ("tmp-" + std::to_string(&c - cases));
        fs::create_directories(temporary);
        std::unique_ptr<test_support::ReadOnlyFolder> locked;
        if (c.readOnly) {
            locked = std::make_unique<test_support::ReadOnlyFolder>(m_folder.Root() / "locked");
            if (!locked->Holds()) continue;
        }
        test_support::ProgramRun run = c.run;
        run.errors = PathOf("stderr.txt");
        const int status = test_support::WaitForProgram(StartSim(c.args, temporary, run));
        const std::string err = TempFolder::ReadFile(PathOf("stderr.txt"));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << test_support::DescribeStatus(status) << ": " << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_TRUE(fs::is_empty(temporary)) << "its folder stayed behind";
        if (!c.target.empty()) {
            EXPECT_FALSE(fs::exists(c.target)) << "a cut file stayed behind";
        }
    }
    EXPECT_EQ(fs::status(PathOf("pipe.png")).type(), fs::file_type::fifo);
}

// `ulimit -f` below the length of a rewritten text, the text rewritten in place: the text the run read
// stays byte for byte and nothing is left beside it, whether the limit's signal is ignored (the failed
// write is told) or at its default (the program dies of it, as any program does).
TEST_F(SimCliTest, ARewriteCutShortKeepsTheTextItWouldReplace)
{
    namespace fs = std::filesystem;
    constexpr rlim_t kLimit = 1024; // `ulimit -f 1`
    const fs::path folder = m_folder.Root() / "games";
    fs::create_directories(folder);
    const std::string game = (folder / "g.txt").string();
    ASSERT_EQ(Run({"--play", "7", "--mode", "2", "--record", game}).ExitStatus(), 0);
    const std::string text = TempFolder::ReadFile(game);
    ASSERT_GT(text.size(), kLimit) << "the rewrite must be cut by the limit";
    for (bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
        TempFolder::WriteFile(game, text);
        test_support::ProgramRun run;
        run.errors = PathOf("stderr.txt");
        run.fileSizeLimit = kLimit;
        if (ignored) run.ignoredSignals = {SIGXFSZ};
        const int status = test_support::WaitForProgram(StartSim({"--rewrite", game, game}, m_folder.Root(), run));
        const std::string err = TempFolder::ReadFile(PathOf("stderr.txt"));
        if (ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << test_support::DescribeStatus(status) << ": " << err;
            EXPECT_NE(err.find("cannot write " + game + ": File too large"), std::string::npos) << err;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << test_support::DescribeStatus(status);
        }
        EXPECT_TRUE(TempFolder::ReadFile(game) == text) << "the text was not kept";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"g.txt"});
    }
}

// A run touches no file beside its output, whatever its name: files named as temporaries of the output stay
// byte for byte (one under the very name the run tries first, as its writer had the run's id in another pid
// namespace; one an earlier killed run may have left, which nothing tells from a user's; a hard link to
// another file of the user's; an earlier run's own output), and the run writes its output and succeeds. An
// output name as long as the file system takes is recorded and rewritten as well.
TEST_F(SimCliTest, FilesNamedAsTemporariesBesideTheOutputStayUntouched)
{
    namespace fs = std::filesystem;
    const fs::path folder = m_folder.Root() / "out";
    fs::create_directories(folder);
    const std::string game = PathOf("g.txt");
    const std::vector<std::string> play = {"--play", "5", "--mode", "3", "--max-ticks", "200", "--record"};
    ASSERT_EQ(Run({"--play", "5", "--mode", "3", "--max-ticks", "200", "--record", game}).ExitStatus(), 0);
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 30);
    const std::string longName = (folder / std::string(static_cast<std::size_t>(longest), 'n')).string();
    const pid_t dead = test_support::EndedProcessId();
    ASSERT_GT(dead, 0);
    const fs::path mine = PathOf("mine");
    TempFolder::WriteFile(mine, "a file of the user's\n");
    const auto out = [&](const char* name) { return (folder / name).string(); };
    const auto with = [](std::vector<std::string> args, const std::string& last) {
        args.push_back(last);
        return args;
    };
    ASSERT_EQ(Run(with(play, out("x.tmp.1.0"))).ExitStatus(), 0);
    const std::string earlierOutput = TempFolder::ReadFile(out("x.tmp.1.0"));
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {"a record", with(play, out("r.txt")), out("r.txt")},
        {"a rewrite", {"--max-ticks", "200", "--rewrite", out("w.txt"), game}, out("w.txt")},
        {"a snapshot", {"--max-ticks", "200", "--snapshot", "100:" + out("s.png"), game}, out("s.png")},
        {"a record beside an earlier run's output under a temporary's name", with(play, out("x")), out("x")},
        {"a record under a long name", with(play, longName), ""},
        {"a rewrite of it in place", {"--max-ticks", "200", "--rewrite", longName, longName}, ""},
    };
    std::map<std::string, std::string> theirs = {{"x.tmp.1.0", earlierOutput}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ProgramRun run;
        run.args = {KORVANE_SIM_PATH};
        run.args.insert(run.args.end(), c.args.begin(), c.args.end());
        run.environment = {"TMPDIR=" + m_folder.Root().string()};
        run.errors = PathOf("stderr.txt");
        const test_support::HeldProgram held = test_support::StartHeldProgram(run);
        ASSERT_GT(held.id, 0);
        if (!c.output.empty()) {
            const std::string name = fs::path(c.output).filename();
            for (const std::string& writer : {std::to_string(held.id), std::to_string(dead), std::string("2026")}) {
                const std::string laid = name + ".tmp." + writer + (writer == "2026" ? ".12" : ".0");
                TempFolder::WriteFile(folder / laid, "theirs: " + laid);
                theirs[laid] = "theirs: " + laid;
            }
            fs::create_hard_link(mine, folder / (name + ".tmp.2.0"));
            theirs[name + ".tmp.2.0"] = TempFolder::ReadFile(mine);
        }
        const int status = test_support::LetRunAndWait(held);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << test_support::DescribeStatus(status) << ": " << TempFolder::ReadFile(PathOf("stderr.txt"));
    }
    EXPECT_EQ(TempFolder::ReadFile(longName), TempFolder::ReadFile(out("r.txt")));
    EXPECT_EQ(TempFolder::ReadFile(out("x")), TempFolder::ReadFile(out("r.txt")));
    std::map<std::string, std::string> besides;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (name == fs::path(longName).filename() || name == "r.txt" || name == "w.txt" || name == "s.png" || name == "x") continue;
        besides[name] = TempFolder::ReadFile(entry.path());
    }
    EXPECT_EQ(besides, theirs);
    EXPECT_EQ(fs::hard_link_count(mine), 5u);
}

// A record into the program's standard output, or into a file the shell opened for it under another
// number (`/dev/fd/3 3>>log`), goes where the shell sends it: after what a file opened for appending
// (`>> log`) holds already, in place of what one opened to be written anew (`> log`) held.
TEST_F(SimCliTest, ARecordIntoStandardOutputAppendsWhereTheShellAppends)
{
    const Args play = {KORVANE_SIM_PATH, "--play", "3", "--mode", "0", "--max-ticks", "50", "--record"};
    ASSERT_EQ(Run({"--play", "3", "--mode", "0", "--max-ticks", "50", "--record", PathOf("g.txt")}).ExitStatus(), 0);
    const std::string record = TempFolder::ReadFile(PathOf("g.txt"));
    ASSERT_FALSE(record.empty());
    const struct {
        const char* output;
        int number;      // the log's descriptor in the program
        int opening;     // O_APPEND as ">>" opens it, O_TRUNC as ">"
        bool appended;
    } cases[] = {
        {"/dev/stdout", STDOUT_FILENO, O_APPEND, true},
        {"/dev/stdout", STDOUT_FILENO, O_TRUNC, false},
        {"/dev/fd/3", 3, O_APPEND, true},
        {"/dev/fd/3", 3, O_TRUNC, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.output) + (c.appended ? " >>" : " >"));
        WriteFile("log.txt", "an earlier run\n");
        const int opened = ::open(PathOf("log.txt").c_str(), O_WRONLY | O_CLOEXEC | c.opening);
        ASSERT_GE(opened, 0);
        test_support::ProgramRun run;
        run.args = play;
        run.args.push_back(c.output);
        if (c.number == STDOUT_FILENO)
            run.output = opened;
        else
            run.passed = {{c.number, opened}};
        const Outcome o = test_support::RunProgramForOutput(run);
        ::close(opened);
        ASSERT_EQ(o.ExitStatus(), 0) << o.err;
        const std::string log = TempFolder::ReadFile(PathOf("log.txt"));
        EXPECT_EQ(log.rfind("an earlier run\n", 0) == 0, c.appended) << log.substr(0, 40);
        EXPECT_NE(log.find(record), std::string::npos);
    }
}

// The final lines that cannot be written (`korvane-sim ... >/dev/full`) fail the run with the reason,
// though the run itself went well.
TEST_F(SimCliTest, FinalLinesThatCannotBeWrittenFailTheRun)
{
    ASSERT_EQ(Run({"--play", "3", "--mode", "0", "--max-ticks", "50", "--record", PathOf("g.txt")}).ExitStatus(), 0);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    test_support::ProgramRun run;
    run.output = full;
    run.errors = PathOf("stderr.txt");
    const int status = test_support::WaitForProgram(StartSim({"--max-ticks", "50", PathOf("g.txt")}, m_folder.Root(), run));
    ::close(full);
    const std::string err = TempFolder::ReadFile(PathOf("stderr.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << test_support::DescribeStatus(status) << ": " << err;
    EXPECT_NE(err.find("cannot write the output: No space left on device"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// The command text is read as the game reads a replay: whatever the name leads to, a pipe included,
// up to the game's cap; an endless device or a huge sparse file is refused, not read for ever.
TEST_F(SimCliTest, TheCommandTextIsReadFromAPipeAndUpToTheCap)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(Run({"--play", "3", "--mode", "0", "--max-ticks", "50", "--record", PathOf("g.txt")}).ExitStatus(), 0);
    test_support::ProgramRun fromPipe;
    fromPipe.args = {KORVANE_SIM_PATH, "--max-ticks", "50", "/dev/stdin"};
    const Outcome piped = test_support::RunProgramForOutput(fromPipe, TempFolder::ReadFile(PathOf("g.txt")));
    EXPECT_EQ(piped.ExitStatus(), 0) << piped.err;
    EXPECT_EQ(piped.out, Run({"--max-ticks", "50", PathOf("g.txt")}).out);

    WriteFile("huge.txt", "1\n7,5\n");
    fs::resize_file(PathOf("huge.txt"), std::uintmax_t{64} << 30);
    for (const std::string& input : {std::string("/dev/zero"), PathOf("huge.txt")}) {
        SCOPED_TRACE(input);
        test_support::ProgramRun run;
        run.errors = PathOf("stderr.txt");
        const int status = test_support::WaitForProgram(StartSim({input}, m_folder.Root(), run));
        const std::string err = TempFolder::ReadFile(PathOf("stderr.txt"));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << test_support::DescribeStatus(status) << ": " << err;
        EXPECT_NE(err.find("more than " + std::to_string(kMaxWholeFileBytes) + " bytes"), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

} // namespace
