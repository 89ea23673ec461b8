// What a step waiting on another game's list lock costs: one look-up of the holder (the system's table of
// held locks and the holder's state), with a holder of few or many open files and a table of few or many
// other locks; and the processor time a step takes while it waits.
#include "app/profile/list_lock.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// Another process that holds the flock on `folder` with `openFiles` more files open, and flocks on as
// many `otherLocks` files of its own, until it is ended.
class Holder {
public:
    Holder(const fs::path& folder, int openFiles, int otherLocks)
    {
        int told[2];
        if (::pipe(told) != 0) throw std::runtime_error("no pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(told[0]);
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            bool ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            for (int i = 0; ok && i < openFiles; ++i) ok = ::open("/dev/null", O_RDONLY) >= 0;
            for (int i = 0; ok && i < otherLocks; ++i) {
                const fs::path other = folder.parent_path() / ("other" + std::to_string(i));
                const int locked = ::open(other.c_str(), O_RDWR | O_CREAT, 0600);
                ok = locked >= 0 && ::flock(locked, LOCK_EX) == 0;
            }
            const char c = ok ? 'h' : 'x';
            if (::write(told[1], &c, 1) != 1) ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        ::close(told[1]);
        char c = 0;
        const bool holds = ::read(told[0], &c, 1) == 1 && c == 'h';
        ::close(told[0]);
        if (!holds) throw std::runtime_error("the holder could not take its locks (raise ulimit -n)");
    }
    ~Holder()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

struct FolderInTable {
    dev_t device;
    ino_t inode;
};

FolderInTable Find(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat opened {};
    const std::optional<dev_t> device = fd >= 0 && ::fstat(fd, &opened) == 0 ? LockTableDevice(fd, "/proc/self/mountinfo") : std::nullopt;
    if (fd >= 0) ::close(fd);
    if (!device) throw std::runtime_error("the system does not tell the folder's device");
    return {*device, opened.st_ino};
}

// One look-up: range(0) files open in the holder, range(1) other locks in the table.
void HolderLookUp(benchmark::State& state)
{
    test_support::TempFolder folder;
    Holder holder(folder.Settings(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const FolderInTable found = Find(folder.Settings());
    for (auto _ : state) {
        const std::optional<pid_t> pid = FlockHolder(found.device, found.inode, "/proc/locks");
        if (pid != holder.Pid()) state.SkipWithError("the holder was not found");
        benchmark::DoNotOptimize(LookAtProcess(*pid, "/proc"));
    }
}
BENCHMARK(HolderLookUp)->Args({10, 0})->Args({10000, 0})->Args({10, 1000})->Unit(benchmark::kMicrosecond);

// The processor time this thread has taken, as the scheduler counts it (in nanoseconds, where the
// rusage counts in ticks).
double ProcessorSeconds()
{
    std::ifstream schedstat("/proc/thread-self/schedstat");
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds / 1e9;
}

// A step waiting the whole bound on a running holder of range(0) open files: the processor time it takes,
// in milliseconds a second of its wait.
void WaitingStep(benchmark::State& state)
{
    using namespace std::chrono_literals;
    constexpr auto kWait = 3s;
    test_support::TempFolder folder;
    Holder holder(folder.Settings(), static_cast<int>(state.range(0)), 0);
    double perSecond = 0;
    for (auto _ : state) {
        const double before = ProcessorSeconds();
        if (LockFolder(folder.Settings(), {1s, 250ms, kWait, "/proc/locks", "/proc/self/mountinfo", "/proc"}) >= 0)
            state.SkipWithError("the step took a held lock");
        perSecond = (ProcessorSeconds() - before) * 1000 / std::chrono::duration<double>(kWait).count();
    }
    state.counters["cpu_ms_per_s"] = perSecond;
}
BENCHMARK(WaitingStep)->Arg(10)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
