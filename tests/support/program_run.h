// A program run as its user runs it, in a process group of its own and under a time limit, so that a
// test of something that could wait or read for ever (a pipe, a device) fails instead of holding the suite.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {

// Far past anything that ends: a program still running then is taken as one that never would.
inline constexpr std::chrono::seconds kProgramTimeLimit{60};

struct ProgramRun {
    std::vector<std::string> args;        // the program's path first
    std::vector<std::string> environment; // "NAME=value", each in place of the test's own NAME
    std::vector<int> ignoredSignals;      // as nohup, or a shell for a job in the background, leaves them
    int input = -1;                       // its standard input; /dev/null when -1
    int output = -1;                      // its standard output; /dev/null when -1
    std::filesystem::path errors;         // a file for its error output; /dev/null when empty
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
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(run.input >= 0 ? run.input : null, 0);
    ::dup2(run.output >= 0 ? run.output : null, 1);
    ::dup2(err >= 0 ? err : null, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

// The child's wait status once it has ended; when it outlives the limit, its whole group is killed and
// the test fails.
inline int WaitForProgram(pid_t child, std::chrono::seconds limit = kProgramTimeLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (true) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end";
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

} // namespace test_support
