// A limit on a child's own work rather than on the clock: a busy machine spreads a child's processor time
// over many times as long, and a busy disk holds it in its writes, yet neither makes it one that never ends.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace test_support {

// The child is taken as one that never ends once it has taken `processorTime`, or has been still for
// `stillness` (neither running nor waiting to run, nor waiting for a disk or its tracer): waiting for good.
struct WorkLimit {
    std::chrono::milliseconds processorTime;
    std::chrono::milliseconds stillness;
};

// Far longer than a busy machine leaves a child that can run without running it.
inline constexpr std::chrono::seconds kLongestStillness{5};

// How often a child's work is looked at while it says nothing.
inline constexpr std::chrono::milliseconds kWorkCheck{100};

// Looks at one child's work now and then: why it is taken as never ending, empty while it is not.
class WorkWatch {
public:
    explicit WorkWatch(const WorkLimit& limit) : m_limit(limit) {}

    std::string WhyTakenAsNeverEnding(pid_t child)
    {
        // A time that cannot be read (a child just ended) counts as none taken meanwhile.
        clockid_t clock{};
        timespec taken{};
        const std::chrono::nanoseconds ran =
            ::clock_getcpuclockid(child, &clock) == 0 && ::clock_gettime(clock, &taken) == 0
                ? std::chrono::seconds(taken.tv_sec) + std::chrono::nanoseconds(taken.tv_nsec)
                : m_ranLast;
        const auto now = std::chrono::steady_clock::now();
        if (ran != m_ranLast || IsBusy(child)) {
            m_ranLast = ran;
            m_stillSince = now;
        }
        if (ran >= m_limit.processorTime)
            return "still running after " + std::to_string(m_limit.processorTime.count()) + " ms of processor time";
        if (now - m_stillSince >= m_limit.stillness)
            return "still waiting after " + std::to_string(m_limit.stillness.count()) + " ms without running";
        return "";
    }

private:
    // Whether a thread of the process runs or waits to (R), waits for a disk (D), or is held by its tracer
    // (t), whose work it waits for (a sanitized program's threads are held so while it looks for leaks as
    // the program ends): it is not still then, however long the machine leaves it so.
    static bool IsBusy(pid_t process)
    {
        std::error_code ec;
        for (std::filesystem::directory_iterator thread("/proc/" + std::to_string(process) + "/task", ec), end;
             !ec && thread != end; thread.increment(ec)) {
            std::ifstream stat(thread->path() / "stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            // The state follows the command's name, which is in parentheses and may hold any of them.
            const std::size_t nameEnd = line.rfind(')');
            if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) continue;
            const char state = line[nameEnd + 2];
            if (state == 'R' || state == 'D' || state == 't') return true;
        }
        return false;
    }

    WorkLimit m_limit;
    std::chrono::nanoseconds m_ranLast{-1};
    std::chrono::steady_clock::time_point m_stillSince = std::chrono::steady_clock::now();
};

} // namespace test_support
