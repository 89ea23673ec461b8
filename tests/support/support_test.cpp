// The tests' own helpers, on this machine: each does what it says, so that a fault in one fails here
// instead of passing every check built on it, or turning every case that asks it into a skip.
#include "support/bounded_child.h"
#include "support/file_modes.h"
#include "support/open_descriptors.h"
#include "support/process_probes.h"
#include "support/program_run.h"
#include "support/read_count.h"
#include "support/temp_folder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

// A user id other than the test's: "nobody" on most systems, given here by number alone.
constexpr uid_t kOtherUser = 65534;

TEST(OpenDescriptorsTest, SeesWhatWasOpenedSinceAndNotWhatWasClosed)
{
    const TempFolder folder;
    const fs::path file = folder.Root() / "open";
    TempFolder::WriteFile(file, "x");
    const std::map<int, std::string> before = test_support::OpenDescriptors();
    const int opened = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);

    EXPECT_EQ(test_support::OpenDescriptors().count(opened), 1u);
    const std::map<int, std::string> since = test_support::OpenedSince(before);
    EXPECT_EQ(since.size(), 3u);
    EXPECT_EQ(since.count(opened) ? since.at(opened) : "", fs::canonical(file).string());
    for (const int end : ends) EXPECT_EQ((since.count(end) ? since.at(end) : "").rfind("pipe:", 0), 0u) << end;

    ::close(opened);
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_EQ(test_support::OpenDescriptors().count(opened), 0u);
    EXPECT_TRUE(test_support::OpenedSince(before).empty());
}

// The first number of a thread's schedstat, read here apart from the helper; none where there is none.
std::optional<unsigned long long> ScheduledTime(const fs::path& schedstat)
{
    std::ifstream file(schedstat);
    unsigned long long ran = 0;
    if (!(file >> ran)) return std::nullopt;
    return ran;
}

// The processor ticks /proc/<pid>/task/<tid>/stat counts for a thread (its 14th and 15th fields), which
// every kernel tells.
unsigned long long StatTicks(const fs::path& stat)
{
    std::ifstream file(stat);
    std::string line;
    std::getline(file, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    // From the state, the third field, up to utime, the 14th.
    for (int i = 3; i < 14 && fields >> field;) ++i;
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return user + system;
}

TEST(ThreadTimesTest, AreToldMissingOnlyWhereTheKernelTellsNone)
{
    // A thread that has surely run: its own clock past a few scheduler ticks.
    constexpr std::chrono::milliseconds kRun{100};
    timespec ran{};
    while (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ran) == 0 &&
           std::chrono::seconds(ran.tv_sec) + std::chrono::nanoseconds(ran.tv_nsec) < kRun) {
    }
    const fs::path task = "/proc/" + std::to_string(::getpid()) + "/task/" + std::to_string(::gettid());
    ASSERT_GT(StatTicks(task / "stat"), 0u) << "the thread ran, as its stat says";
    const std::optional<unsigned long long> told = ScheduledTime(task / "schedstat");
    const bool kernelTells = told && *told > 0;

    const std::optional<std::string> why = test_support::WhyNoThreadTimes();
    EXPECT_EQ(why.has_value(), !kernelTells) << why.value_or("no reason given");
    if (!kernelTells) GTEST_SKIP() << "the kernel tells no thread's processor time in " << (task / "schedstat");
}

TEST(FileModesTest, AFileOfAnotherUserIsUnreadableInTheChildAloneAsRoot)
{
    if (::geteuid() != 0) GTEST_SKIP() << "not root: this process's own rights pass over no mode";
    const TempFolder folder;
    const fs::path theirs = folder.Root() / "theirs";
    const fs::path closed = folder.Root() / "closed";
    TempFolder::WriteFile(theirs, "private");
    fs::create_directory(closed);
    TempFolder::WriteFile(closed / "inside", "in a folder only its owner may search");
    ::chmod(theirs.c_str(), 0600);
    ::chmod(closed.c_str(), 0700);
    if (::chown(theirs.c_str(), kOtherUser, kOtherUser) != 0 || ::chown(closed.c_str(), kOtherUser, kOtherUser) != 0)
        GTEST_SKIP() << "no file can be given to user " << kOtherUser << " here: " << std::strerror(errno);
    ASSERT_TRUE(test_support::CanRead(theirs)) << "root reads whatever the mode";

    const std::string told = test_support::RunInChild([&]() -> std::string {
        if (!test_support::CanRead(theirs)) return "unreadable before the rights were given up";
        if (!test_support::ModesHoldFromNowOn()) return "the rights could not be given up";
        if (test_support::CanRead(theirs)) return "read another user's 0600 file";
        if (test_support::CanRead(closed / "inside")) return "read through another user's 0700 folder";
        if (const int fd = ::open(theirs.c_str(), O_WRONLY | O_CLOEXEC); fd >= 0) {
            ::close(fd);
            return "opened another user's 0600 file for writing";
        }
        return "";
    });
    EXPECT_EQ(told, "");
    EXPECT_TRUE(test_support::CanRead(theirs)) << "the test's own process keeps its rights";
    EXPECT_TRUE(test_support::CanRead(closed / "inside"));
}

TEST(FileModesTest, FilesMadeUnreadableInAChildAreSoThere)
{
    const TempFolder folder;
    const fs::path list = folder.Root() / "list";
    TempFolder::WriteFile(list, "ada");
    const std::string told = test_support::RunInChild([&]() -> std::string {
        const std::string why = test_support::MakeUnreadableHere({list});
        if (!why.empty()) return why;
        return test_support::CanRead(list) ? "readable" : "";
    });
    fs::permissions(list, fs::perms(0644));
    EXPECT_EQ(told, "");
    EXPECT_EQ(TempFolder::ReadFile(list), "ada");
}

TEST(ReadCountTest, CountsTheBytesReadWhereTheKernelTellsThem)
{
    std::ifstream io(test_support::kProcessIo);
    const std::string counts{std::istreambuf_iterator<char>(io), std::istreambuf_iterator<char>()};
    const bool kernelTells = counts.find("\nrchar: ") != std::string::npos || counts.rfind("rchar: ", 0) == 0;
    const std::optional<std::string> why = test_support::WhyNoReadByteCount();
    EXPECT_EQ(why.has_value(), !kernelTells) << why.value_or("no reason given");
    if (!kernelTells) GTEST_SKIP() << "the kernel counts no bytes read in " << test_support::kProcessIo;

    constexpr std::size_t kRead = std::size_t{1} << 20;
    const std::optional<std::uint64_t> before = test_support::BytesReadSoFar();
    std::string bytes(kRead, '\0');
    std::ifstream("/dev/zero", std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(kRead));
    const std::optional<std::uint64_t> after = test_support::BytesReadSoFar();
    ASSERT_TRUE(before && after);
    EXPECT_GE(*after - *before, kRead);
}

// A shell's command text that holds no path: the arguments, whatever they hold, reach it unchanged.
const char* const kEcho = "printf '%s|' \"$@\"; cat; echo said >&2; exit 3";

TEST(ProgramRunTest, PassesItsArgumentsAndInputUnchangedAndTakesBothOutputs)
{
    const TempFolder folder;
    // A program whose own path holds a blank.
    const fs::path shell = folder.Root() / "a shell";
    fs::create_symlink("/bin/sh", shell);
    const std::vector<std::string> words = {"two words", "it's", "\"quoted\"", "$HOME", "a;b", "*", "line\nbreak", ""};
    test_support::ProgramRun run;
    run.args = {shell.string(), "-c", kEcho, "sh"};
    run.args.insert(run.args.end(), words.begin(), words.end());
    // More than a pipe holds: fed as the program reads, while its output is taken.
    std::string input(std::size_t{1} << 20, 'i');
    input.back() = '\n';
    const test_support::ProgramOutcome o = test_support::RunProgramForOutput(run, input);
    EXPECT_EQ(o.ExitStatus(), 3) << test_support::DescribeStatus(o.status);
    std::string echoed;
    for (const std::string& word : words) echoed += word + "|";
    EXPECT_TRUE(o.out == echoed + input) << o.out.substr(0, 80);
    EXPECT_EQ(o.err, "said\n");
}

TEST(ProgramRunTest, AProgramThatLeavesItsInputUnreadDoesNotEndTheTest)
{
    test_support::ProgramRun run;
    run.args = {"/bin/sh", "-c", "exit 0"};
    const test_support::ProgramOutcome o = test_support::RunProgramForOutput(run, std::string(std::size_t{1} << 20, 'i'));
    EXPECT_EQ(o.ExitStatus(), 0) << test_support::DescribeStatus(o.status);
}

// A program that never ends fails the test and is killed, whether it works on or waits for good.
TEST(ProgramRunTest, AProgramPastTheLimitOfItsWorkIsKilled)
{
    const test_support::WorkLimit limit{std::chrono::milliseconds(500), std::chrono::milliseconds(500)};
    for (const char* script : {"while :; do :; done", "exec sleep 600"}) {
        SCOPED_TRACE(script);
        test_support::ProgramRun run;
        run.args = {"/bin/sh", "-c", script};
        test_support::ProgramOutcome o;
        EXPECT_NONFATAL_FAILURE(o = test_support::RunProgramForOutput(run, "", limit), "the program did not end");
        EXPECT_TRUE(WIFSIGNALED(o.status) && WTERMSIG(o.status) == SIGKILL) << test_support::DescribeStatus(o.status);
    }
}

} // namespace
