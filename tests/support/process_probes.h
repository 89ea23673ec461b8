// What some tests of other processes need of this machine that not every machine gives: each probe tells
// why it is missing, for the test to skip saying so, and nothing where it is there.
#pragma once

#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace test_support {

// Why this system does not tell a thread's processor time where the list lock reads it
// (/proc/<pid>/task/<tid>/schedstat, its first number): a kernel built without scheduler statistics has no
// such file, and one without delay accounting writes 0 there for a thread that has run.
inline std::optional<std::string> WhyNoThreadTimes()
{
    const std::string schedstat =
        "/proc/" + std::to_string(::getpid()) + "/task/" + std::to_string(::gettid()) + "/schedstat";
    std::ifstream file(schedstat);
    if (!file) return "the system does not tell a thread's processor time: no " + schedstat;
    unsigned long long ran = 0;
    if (!(file >> ran) || ran == 0)
        return "the system does not tell a thread's processor time: " + schedstat +
               " tells no time for a thread that has run";
    return std::nullopt;
}

// Why this process may not trace a child of its own, as a debugger or strace does: Yama's ptrace_scope, a
// sandbox's seccomp profile, or this process traced itself (a tracer that follows forks takes each child
// first).
inline std::optional<std::string> WhyNoTracing()
{
    int gate[2];
    if (::pipe(gate) != 0) return "no pipe to a child to trace";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(gate[1]);
        char c = 0;
        while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    std::optional<std::string> why;
    if (child < 0) {
        why = "no child to trace";
    } else if (::ptrace(PTRACE_SEIZE, child, nullptr, nullptr) != 0) {
        why = std::string("this process may not trace its child: ") + std::strerror(errno);
        std::ifstream yama("/proc/sys/kernel/yama/ptrace_scope");
        if (int scope = 0; yama >> scope) why->append(", Yama's ptrace_scope " + std::to_string(scope));
        std::ifstream status("/proc/self/status");
        for (std::string key; status >> key;) {
            if (int tracer = 0; key == "TracerPid:" && status >> tracer && tracer != 0)
                why->append(", this process is traced by " + std::to_string(tracer));
        }
    }
    // The child ends once its gate closes.
    ::close(gate[0]);
    ::close(gate[1]);
    if (child > 0) {
        while (::waitpid(child, nullptr, __WALL) < 0 && errno == EINTR) {
        }
    }
    return why;
}

} // namespace test_support
