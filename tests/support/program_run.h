// A program run as its user runs it, from an argument vector (no shell reads its paths, whatever they hold),
// in a process group of its own and under a limit of its own work, so that a test of something that could
// wait or read for ever (a pipe, a device) fails instead of holding the suite.
#pragma once

#include "support/work_limit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace test_support {

// Far past the processor time of anything that ends: a program still running then is taken as one that
// never would.
inline constexpr std::chrono::seconds kProgramTimeLimit{60};
inline constexpr WorkLimit kProgramWorkLimit{kProgramTimeLimit, kLongestStillness};

struct ProgramRun {
    std::vector<std::string> args;        // the program's path first
    std::vector<std::string> environment; // "NAME=value", each in place of the test's own NAME
    std::vector<int> ignoredSignals;      // as nohup, or a shell for a job in the background, leaves them
    int input = -1;                       // its standard input; /dev/null when -1
    int output = -1;                      // its standard output; /dev/null when -1
    std::filesystem::path errors;         // a file for its error output; /dev/null when empty
    int errorOutput = -1;                 // its error output in place of `errors`, when not -1
    // Descriptors of the test's passed on under another number of the program's (above 2), as a shell's
    // "3>>log" passes one: {the program's number, the test's descriptor}.
    std::vector<std::pair<int, int>> passed;
    std::optional<rlim_t> fileSizeLimit;  // as `ulimit -f`, in bytes
};

// Starts the program with every other signal at its default and none blocked (whatever the test's own
// runner set), and no core files. The child's id; -1 when none could be started.
inline pid_t StartProgram(const ProgramRun& run)
{
    // Everything the child needs is made before the fork: after it only what a signal handler may call.
    std::vector<std::string> strings = run.args;
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = run.environment;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        bool replaced = false;
        for (const std::string& own : run.environment)
            replaced = replaced || entry.substr(0, entry.find('=') + 1) == own.substr(0, own.find('=') + 1);
        if (!replaced) variables.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& s : variables) envp.push_back(s.data());
    envp.push_back(nullptr);
    const std::string errors = run.errors.empty() ? std::string("/dev/null") : run.errors.string();

    const pid_t child = ::fork();
    if (child != 0) return child;
    ::setpgid(0, 0);
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    for (int sig : run.ignoredSignals) ::signal(sig, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (run.fileSizeLimit) {
        const rlimit size{*run.fileSizeLimit, *run.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &size);
    }
    const int null = ::open("/dev/null", O_RDWR);
    const int err = run.errorOutput >= 0 ? run.errorOutput : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(run.input >= 0 ? run.input : null, 0);
    ::dup2(run.output >= 0 ? run.output : null, 1);
    ::dup2(err >= 0 ? err : null, 2);
    for (const auto& [number, fd] : run.passed) {
        // A descriptor already under its number keeps its close-on-exec flag through dup2.
        if (number == fd)
            ::fcntl(fd, F_SETFD, 0);
        else
            ::dup2(fd, number);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

// The child's wait status once it has ended; when it outlives the limit of its own work, its whole group
// is killed and the test fails.
inline int WaitForProgram(pid_t child, const WorkLimit& limit = kProgramWorkLimit)
{
    WorkWatch watch(limit);
    int status = 0;
    while (true) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) break;
        if (const std::string why = watch.WhyTakenAsNeverEnding(child); !why.empty()) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end: " << why;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

// "exit N" or "signal NAME", for messages.
inline std::string DescribeStatus(int status)
{
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + ::strsignal(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

// What became of a program's run: its wait status, and what it wrote to its output and error output.
struct ProgramOutcome {
    int status = -1;
    std::string out;
    std::string err;
    // Its exit status; -1 when it did not exit (a signal ended it, or it never started).
    int ExitStatus() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// Runs the program with `input` on its standard input, through a pipe, and takes what it writes to its
// output and error output (where the run sends them nowhere else). A program that outlives the limit of
// its own work is killed, and the test fails.
inline ProgramOutcome RunProgramForOutput(ProgramRun run, const std::string& input = "",
                                          const WorkLimit& limit = kProgramWorkLimit)
{
    ProgramOutcome outcome;
    // Each pipe: the test's end, the program's end.
    struct Channel {
        int ours = -1;
        int theirs = -1;
        std::string* into = nullptr; // what the program writes; none for its input
    };
    std::vector<Channel> channels;
    const auto pipeFor = [&](bool taken, std::string* into) -> int {
        if (!taken) return -1;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return -2;
        channels.push_back(into ? Channel{ends[0], ends[1], into} : Channel{ends[1], ends[0], nullptr});
        return channels.back().theirs;
    };
    const int in = pipeFor(run.input < 0, nullptr);
    const int out = pipeFor(run.output < 0, &outcome.out);
    const int err = pipeFor(run.errorOutput < 0 && run.errors.empty(), &outcome.err);
    const auto closeAll = [&](bool ours) {
        for (Channel& c : channels) {
            int& fd = ours ? c.ours : c.theirs;
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    };
    if (in == -2 || out == -2 || err == -2) {
        closeAll(true);
        closeAll(false);
        ADD_FAILURE() << "no pipe to the program";
        return outcome;
    }
    if (in >= 0) run.input = in;
    if (out >= 0) run.output = out;
    if (err >= 0) run.errorOutput = err;
    const pid_t child = StartProgram(run);
    closeAll(false);
    if (child < 0) {
        closeAll(true);
        ADD_FAILURE() << "the program could not be started";
        return outcome;
    }

    // A program that ends before it has read its input must not end the test with SIGPIPE: the signal
    // waits, blocked, and is taken back before it is let through again.
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    std::size_t written = 0;
    for (Channel& c : channels) {
        if (c.into) continue;
        // Written as the program reads: a write of more than it reads would wait for ever.
        ::fcntl(c.ours, F_SETFL, O_NONBLOCK);
        if (input.empty()) {
            ::close(c.ours);
            c.ours = -1;
        }
    }
    WorkWatch watch(limit);
    auto nextLook = std::chrono::steady_clock::now();
    std::string why;
    bool reaped = false;
    while (!reaped && why.empty()) {
        std::vector<pollfd> ready;
        std::vector<Channel*> polled;
        for (Channel& c : channels) {
            if (c.ours < 0) continue;
            ready.push_back({c.ours, static_cast<short>(c.into ? POLLIN : POLLOUT), 0});
            polled.push_back(&c);
        }
        if (ready.empty()) {
            // Its pipes are shut: it has ended, or is about to, or works on without them.
            reaped = ::waitpid(child, &outcome.status, WNOHANG) == child;
            if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } else if (::poll(ready.data(), ready.size(), static_cast<int>(kWorkCheck.count())) > 0) {
            for (std::size_t i = 0; i < ready.size(); ++i) {
                if (ready[i].revents == 0) continue;
                Channel& c = *polled[i];
                char buffer[4096];
                const ssize_t n = c.into ? ::read(c.ours, buffer, sizeof buffer)
                                         : ::write(c.ours, input.data() + written, input.size() - written);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (n > 0 && c.into) c.into->append(buffer, static_cast<std::size_t>(n));
                if (n > 0 && !c.into) written += static_cast<std::size_t>(n);
                if (n <= 0 || (!c.into && written == input.size())) {
                    ::close(c.ours);
                    c.ours = -1;
                }
            }
        }
        if (!reaped && std::chrono::steady_clock::now() >= nextLook) {
            why = watch.WhyTakenAsNeverEnding(child);
            nextLook = std::chrono::steady_clock::now() + kWorkCheck;
        }
    }
    closeAll(true);
    if (!reaped) {
        ::kill(-child, SIGKILL);
        while (::waitpid(child, &outcome.status, 0) < 0 && errno == EINTR) {
        }
        ADD_FAILURE() << "the program did not end: " << why;
    }
    const timespec noWait{0, 0};
    while (::sigtimedwait(&pipeSignal, nullptr, &noWait) == SIGPIPE) {
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return outcome;
}

} // namespace test_support
