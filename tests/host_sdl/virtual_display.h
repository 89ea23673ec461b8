// A virtual X server (Xvfb) for a test program, started on a display number it picks itself.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

// The program on the search path (PATH's form); empty when it is on none of its folders.
inline std::filesystem::path FindProgram(const std::string& searchPath, const char* name)
{
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const std::filesystem::path candidate = std::filesystem::path(searchPath.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// What came of starting the server.
struct DisplayStart {
    // The display it serves (":N"); empty when it did not start.
    std::string display;
    // Why it did not, for the test's message.
    std::string failure;
};

// The least time a test program's run is given: the build's bound on it (TIMEOUT in
// cmake/korvane.cmake, where it lists its tests); scripts/test gives each of ctest's tests more.
inline constexpr std::chrono::seconds kTestTimeLimit{120};
// A busy machine may be slow to start the server: it is waited for through most of the time a test has,
// the rest left for the test's cases, and a server that still has not started is said to be so before
// the test is stopped.
inline constexpr std::chrono::seconds kDisplayStartWait = kTestTimeLimit * 3 / 4;

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay() { Stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb as found on the search path and waits for it to name its display. Called from the thread
    // that lasts as long as the program, as the server goes when that thread does.
    DisplayStart Start(const std::string& searchPath, std::chrono::seconds wait = kDisplayStartWait)
    {
        Stop();
        const std::filesystem::path xvfb = FindProgram(searchPath, "Xvfb");
        if (xvfb.empty()) return {{}, "Xvfb is not installed"};
        const auto deadline = std::chrono::steady_clock::now() + wait;
        int fds[2];
        // No other child the test program starts meanwhile keeps the pipe open: the server holds its
        // end alone.
        if (::pipe2(fds, O_CLOEXEC) != 0) return {{}, std::string("Xvfb could not be started: ") + std::strerror(errno)};
        const std::string fd = std::to_string(fds[1]);
        const pid_t program = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            // The server must not hold the test's output open, and goes when the test does.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // A test killed before the line above would have nobody to send it.
            if (::getppid() != program) ::_exit(127);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::fcntl(fds[1], F_SETFD, 0);
            ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x800x24", "-nolisten", "tcp",
                    "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const int forkError = errno;
        ::close(fds[1]);
        if (m_pid < 0) {
            ::close(fds[0]);
            return {{}, std::string("Xvfb could not be started: ") + std::strerror(forkError)};
        }
        const std::string number = DisplayNumber(fds[0], deadline);
        ::close(fds[0]);
        if (!number.empty()) return {":" + number, {}};
        if (const std::optional<int> status = EndedBy(deadline)) {
            m_pid = -1;
            if (WIFSIGNALED(*status))
                return {{}, "Xvfb was ended by signal " + std::to_string(WTERMSIG(*status)) + " before naming its display"};
            return {{}, "Xvfb exited with status " + std::to_string(WEXITSTATUS(*status)) + " before naming its display"};
        }
        Stop();
        return {{}, "Xvfb did not start within " + std::to_string(wait.count()) + " s"};
    }
    void Stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        m_pid = -1;
    }

private:
    // The display number the server writes to the pipe, up to the line's end; empty when the pipe
    // closes, or the deadline passes, first.
    static std::string DisplayNumber(int pipe, std::chrono::steady_clock::time_point deadline)
    {
        std::string number;
        while (true) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return {};
            pollfd ready{pipe, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return {};
            char c = 0;
            const ssize_t n = ::read(pipe, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return {};
            if (c == '\n') return number;
            number.push_back(c);
        }
    }
    // The server's wait status once it has ended, by the deadline; none while it runs.
    std::optional<int> EndedBy(std::chrono::steady_clock::time_point deadline) const
    {
        // The pipe closes as the server ends: its end follows at once.
        constexpr auto kLookEvery = std::chrono::milliseconds(10);
        while (true) {
            int status = 0;
            const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
            if (ended == m_pid) return status;
            if (ended < 0 && errno != EINTR) return std::nullopt;
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(kLookEvery);
        }
    }

    pid_t m_pid = -1;
};
