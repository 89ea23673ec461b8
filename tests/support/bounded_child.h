// A body run in a forked child process under a time limit, so that a test of something that could wait
// forever or grow without bound (a read of a pipe or a device) fails instead of holding the suite.
#pragma once

#include "support/work_limit.h"

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>
#include <string>

namespace test_support {

// Far past anything that ends: a body still running then is taken as one that never would.
inline constexpr std::chrono::seconds kChildTimeLimit{20};

// Far past the processor time of anything that ends: for a body that takes a good deal of it, which a
// busy machine spreads over many times as long.
inline constexpr WorkLimit kChildWorkLimit{kChildTimeLimit, kLongestStillness};

namespace bounded_child_detail {

// The child's forking and its report, its end waited for until `stillRunning` tells, of the child, why
// it is taken as never ending (empty while it is not).
inline std::string RunInChild(const std::function<std::string()>& body,
                              const std::function<std::string(pid_t)>& stillRunning)
{
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe to a child";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return "no child process";
    }
    if (child == 0) {
        ::close(channel[0]);
        std::string told;
        try {
            told = body();
        } catch (const std::exception& e) {
            told = std::string("threw: ") + e.what();
        } catch (const char* error) {
            told = std::string("threw: ") + error;
        } catch (...) {
            told = "threw";
        }
        for (std::size_t sent = 0; sent < told.size();) {
            const ssize_t n = ::write(channel[1], told.data() + sent, told.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ::_exit(1);
            sent += static_cast<std::size_t>(n);
        }
        // No exit handlers: the parent's state is the parent's to tear down.
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string told;
    std::string why;
    bool ended = false;
    while (!ended && (why = stillRunning(child)).empty()) {
        pollfd ready{channel[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(kWorkCheck.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) {
            why = "no word from the child";
            break;
        }
        if (polled == 0) continue;
        char buffer[256];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
        } else {
            told.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(channel[0]);
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended) return why;
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return told;
}

} // namespace bounded_child_detail

// What the body, run in a forked child, returned (empty: all was as it should be); or, when it did not
// return, what became of the child: killed at the time limit, ended by a signal, or what it threw.
inline std::string RunInChild(const std::function<std::string()>& body,
                              std::chrono::milliseconds limit = kChildTimeLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return bounded_child_detail::RunInChild(body, [&](pid_t) {
        return std::chrono::steady_clock::now() < deadline
                   ? std::string()
                   : "still running after " + std::to_string(limit.count()) + " ms";
    });
}

// The same, the child killed at the limit of its own work instead.
inline std::string RunInChild(const std::function<std::string()>& body, const WorkLimit& limit)
{
    WorkWatch watch(limit);
    return bounded_child_detail::RunInChild(body, [&](pid_t child) { return watch.WhyTakenAsNeverEnding(child); });
}

} // namespace test_support
