// The player list's lock: how long a step waits for another process on the settings folder, how that
// process is found in the system's table of held locks, and how its state is told.
#include "app/profile/active_user.h"
#include "app/profile/list_lock.h"
#include "app/profile/user_list.h"

#include "support/bounded_child.h"
#include "support/open_descriptors.h"
#include "support/player_list.h"
#include "support/process_probes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Every flock of a folder is counted; set by a test, each fails as on a file system that takes no lock.
static bool g_foldersTakeNoLock = false;
static int g_folderLockTries = 0;

extern "C" int flock(int fd, int operation) noexcept
{
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISDIR(opened.st_mode)) {
        ++g_folderLockTries;
        if (g_foldersTakeNoLock) {
            errno = ENOLCK;
            return -1;
        }
    }
    return reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"))(fd, operation);
}

// Set by a test: the pauses asked of the system are counted, with the shortest, the longest and all they
// asked together, which a busy machine may stretch but never shortens.
static bool g_countingPauses = false;
static int g_pauses = 0;
static std::chrono::nanoseconds g_shortestPause{0};
static std::chrono::nanoseconds g_longestPause{0};
static std::chrono::nanoseconds g_pausedInAll{0};

extern "C" int nanosleep(const timespec* pause, timespec* left)
{
    if (g_countingPauses) {
        const std::chrono::nanoseconds asked = std::chrono::seconds(pause->tv_sec) + std::chrono::nanoseconds(pause->tv_nsec);
        g_shortestPause = g_pauses == 0 ? asked : std::min(g_shortestPause, asked);
        g_longestPause = std::max(g_longestPause, asked);
        g_pausedInAll += asked;
        ++g_pauses;
    }
    return reinterpret_cast<int (*)(const timespec*, timespec*)>(::dlsym(RTLD_NEXT, "nanosleep"))(pause, left);
}

void PrintTo(ProcessState state, std::ostream* out)
{
    switch (state) {
    case ProcessState::Stopped: *out << "stopped"; return;
    case ProcessState::Running: *out << "running"; return;
    case ProcessState::Unseen: *out << "unseen"; return;
    }
}

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Far past any wait here: a bound that only catches a hang.
constexpr auto kHang = std::chrono::seconds(20);
// The longest pause a step makes between two tries of the lock: a wait that doubled without end would try
// next only about a second after the holder let go.
constexpr milliseconds kLongestPause{8};

bool WriteByte(int fd, char c)
{
    ssize_t n = 0;
    while ((n = ::write(fd, &c, 1)) < 0 && errno == EINTR) {
    }
    return n == 1;
}

// One byte from `fd`, waited for up to kHang; none when the other end closed or nothing came.
std::optional<char> ReadByte(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    int polled = 0;
    while ((polled = ::poll(&ready, 1, static_cast<int>(milliseconds(kHang).count()))) < 0 && errno == EINTR) {
    }
    char c = 0;
    ssize_t n = 0;
    if (polled == 1) {
        while ((n = ::read(fd, &c, 1)) < 0 && errno == EINTR) {
        }
    }
    if (n != 1) return std::nullopt;
    return c;
}

// A thread already into its body. A child forked while a thread starts may find the allocator held by
// that thread for good (the sanitizers' runtime does not guard fork), and the steps here run in children.
template <class Body>
std::thread StartedThread(Body body)
{
    std::atomic<bool> started{false};
    std::thread thread([&started, body]() mutable {
        started = true;
        body();
    });
    while (!started) std::this_thread::yield();
    return thread;
}

// True once `fd` has something to read, without waiting: a system call of its own.
bool Readable(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
}

// Another process holding the flock on a folder, as another game in the middle of a step: it sleeps, or
// makes system calls one after another, which the system tells as running, until it is told to let go or
// ends.
class FolderHolder {
public:
    struct Options {
        // Its name, as the system tells it ("comm"); the test's own when empty.
        std::string name;
        // Takes the lock once it is free rather than at once: a third game waiting its turn.
        bool waitsItsTurn = false;
        // Makes system calls while it holds the lock, as a game writing its files.
        bool makesCalls = false;
    };

    explicit FolderHolder(const fs::path& folder) : FolderHolder(folder, Options{}) {}
    FolderHolder(const fs::path& folder, const Options& options)
    {
        int told[2];
        int orders[2];
        if (::pipe(told) != 0 || ::pipe(orders) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(told[0]);
            ::close(orders[1]);
            if (!options.name.empty()) ::prctl(PR_SET_NAME, options.name.c_str());
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, options.waitsItsTurn ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) ::_exit(1);
            WriteByte(told[1], 'h');
            while (options.makesCalls && !Readable(orders[0])) {
            }
            // 'g': let go and sleep on; 's': let go and stop, as a game stopped after its step.
            while (const std::optional<char> order = ReadByte(orders[0])) {
                ::close(fd);
                if (*order == 's') ::raise(SIGSTOP);
                WriteByte(told[1], 'g');
            }
            ::_exit(0);
        }
        ::close(told[1]);
        ::close(orders[0]);
        m_told = told[0];
        m_orders = orders[1];
        if (!options.waitsItsTurn) Holds();
    }
    ~FolderHolder()
    {
        if (m_orders >= 0) ::close(m_orders);
        if (m_told >= 0) ::close(m_told);
        if (m_pid > 0) Kill();
    }
    FolderHolder(const FolderHolder&) = delete;
    FolderHolder& operator=(const FolderHolder&) = delete;

    pid_t Pid() const { return m_pid; }
    // True once it holds the lock (waited for when it waits its turn).
    bool Holds()
    {
        if (!m_holds && m_pid > 0) m_holds = ReadByte(m_told) == 'h';
        return m_holds;
    }
    // True once it has let go, sleeping on.
    bool LetGo() { return m_holds && WriteByte(m_orders, 'g') && ReadByte(m_told) == 'g'; }
    // True once it has let go and stands stopped.
    bool LetGoAndStop()
    {
        int status = 0;
        return m_holds && WriteByte(m_orders, 's') && ::waitpid(m_pid, &status, WUNTRACED) == m_pid &&
               WIFSTOPPED(status);
    }
    // True once it has ended (SIGKILL), letting go of the lock.
    bool Kill()
    {
        if (::kill(m_pid, SIGKILL) != 0) return false;
        // A thread this process traces is its to reap, and the process ends only after its threads.
        for (const pid_t tid : m_traced) {
            while (tid != m_pid && ::waitpid(tid, nullptr, __WALL) < 0 && errno == EINTR) {
            }
        }
        pid_t reaped = 0;
        while ((reaped = ::waitpid(m_pid, nullptr, __WALL)) < 0 && errno == EINTR) {
        }
        if (reaped != m_pid) return false;
        m_pid = -1;
        return true;
    }
    // True once it stands stopped (SIGSTOP), as a game stopped at a terminal.
    bool Stop() const
    {
        int status = 0;
        return ::kill(m_pid, SIGSTOP) == 0 && ::waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
    }
    // True once two looks at it, a while apart, find it stopped and not run between them. A thread that
    // tells its parent it stopped takes some processor time yet to leave the processor, later on a busy
    // machine.
    bool StandsStill() const
    {
        constexpr milliseconds kWhile{20};
        const auto giveUp = Clock::now() + kHang;
        ProcessLook last = LookAtProcess(m_pid, "/proc");
        while (Clock::now() < giveUp) {
            std::this_thread::sleep_for(kWhile);
            ProcessLook now = LookAtProcess(m_pid, "/proc");
            if (now.state == ProcessState::Stopped && now == last) return true;
            last = std::move(now);
        }
        return false;
    }
    // True once every thread of it stands stopped by its tracer, this process, as a game held in a
    // debugger: the system tells them as traced ('t'), not as stopped. A sanitizer's runtime may have a
    // thread of its own, and a thread started meanwhile is held too.
    bool HoldInTracer()
    {
        std::vector<pid_t>& held = m_traced;
        for (bool more = true; more;) {
            more = false;
            std::error_code ec;
            for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(m_pid) + "/task", ec)) {
                const pid_t tid = std::stoi(task.path().filename().string());
                if (std::find(held.begin(), held.end(), tid) != held.end()) continue;
                int status = 0;
                if (::ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0) return false;
                held.push_back(tid);
                if (::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0 || ::waitpid(tid, &status, __WALL) != tid ||
                    !WIFSTOPPED(status))
                    return false;
                more = true;
            }
            if (ec) return false;
        }
        return !held.empty();
    }

private:
    pid_t m_pid = -1;
    int m_told = -1;
    int m_orders = -1;
    std::atomic<bool> m_holds{false};
    // The threads of it this process traces.
    std::vector<pid_t> m_traced;
};

// A tracer of a process's system calls, as strace: the process stops at each call, and runs on once the
// tracer has written the call out, which takes the tracer a while. The system tells it as traced ('t')
// nearly all the time, yet it runs.
class CallTracer {
public:
    // A tracer that writes each call out as fast as strace to a file.
    static constexpr auto kWritingOut = milliseconds(1);

    explicit CallTracer(pid_t pid, milliseconds writingOut = kWritingOut)
        : m_writingOut(writingOut), m_thread(StartedThread([this, pid] { Trace(pid); }))
    {
        const auto giveUp = Clock::now() + kHang;
        while (m_calls < kCallsBeforeTracing && !m_ended && Clock::now() < giveUp) std::this_thread::sleep_for(milliseconds(1));
    }
    ~CallTracer()
    {
        m_done = true;
        m_thread.join();
    }
    CallTracer(const CallTracer&) = delete;
    CallTracer& operator=(const CallTracer&) = delete;

    // True once it has seen the process's calls, as long as it traces them.
    bool Traces() const { return m_calls >= kCallsBeforeTracing && !m_ended; }

private:
    static constexpr int kCallsBeforeTracing = 10;

    // The thread that seizes the process is its tracer, and ending detaches it.
    void Trace(pid_t pid)
    {
        if (::ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD) != 0 ||
            ::ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0) {
            m_ended = true;
            return;
        }
        while (!m_done) {
            int status = 0;
            if (::waitpid(pid, &status, __WALL) != pid || !WIFSTOPPED(status)) break;
            long signal = 0;
            if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
                ++m_calls;
                std::this_thread::sleep_for(m_writingOut);
            } else if (status >> 16 != PTRACE_EVENT_STOP) {
                // A signal for the process, passed on.
                signal = WSTOPSIG(status);
            }
            if (::ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0) break;
        }
        m_ended = true;
    }

    // What writing a call out takes the tracer.
    const milliseconds m_writingOut;
    std::atomic<int> m_calls{0};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A table of held locks served through a pipe, one text to each read of it (the last again once all are
// served), each after its action: what happens between a step's looks at the table is the test's.
class LockTableServer {
public:
    struct Turn {
        std::function<void()> before;
        std::string text;
    };

    LockTableServer(fs::path pipe, std::vector<Turn> turns)
        : m_pipe(std::move(pipe)), m_next(m_pipe.string() + ".next"), m_turns(std::move(turns))
    {
        m_made = ::mkfifo(m_pipe.c_str(), 0600) == 0;
        if (m_made) m_thread = StartedThread([this] { Serve(); });
    }
    ~LockTableServer()
    {
        if (!m_made) return;
        m_done = true;
        // A reader of its own lets the server's open go on, and it sees that it is done.
        const int reader = ::open(m_pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_thread.join();
        if (reader >= 0) ::close(reader);
    }
    LockTableServer(const LockTableServer&) = delete;
    LockTableServer& operator=(const LockTableServer&) = delete;

    bool Serves() const { return m_made; }
    const fs::path& Path() const { return m_pipe; }

private:
    void Serve()
    {
        // A reader that goes before the whole text is read ends the write, not the test.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        for (std::size_t served = 0;; ++served) {
            // Opening a pipe to write waits for its reader.
            const int fd = ::open(m_pipe.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0 && errno == EINTR) continue;
            if (fd < 0 || m_done) {
                if (fd >= 0) ::close(fd);
                return;
            }
            const Turn& turn = m_turns[std::min(served, m_turns.size() - 1)];
            if (turn.before) turn.before();
            for (std::size_t sent = 0; sent < turn.text.size();) {
                const ssize_t n = ::write(fd, turn.text.data() + sent, turn.text.size() - sent);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            // This reader may not have read to the end yet, and a pipe opened by its name meanwhile would
            // be its: a new pipe takes the name before this one ends.
            if (::mkfifo(m_next.c_str(), 0600) != 0 || ::rename(m_next.c_str(), m_pipe.c_str()) != 0) m_done = true;
            ::close(fd);
        }
    }

    fs::path m_pipe;
    // Where the pipe for the next read is made, named before the server starts: it allocates nothing.
    fs::path m_next;
    std::vector<Turn> m_turns;
    bool m_made = false;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A line of the table telling that `holder` holds an flock of this kind on a file of this device and inode.
std::string HeldLockLine(pid_t holder, dev_t device, ino_t inode, const char* kind = "FLOCK  ADVISORY  WRITE")
{
    char line[160];
    std::snprintf(line, sizeof line, "1: %s %d %02x:%02x:%llu 0 EOF\n", kind, static_cast<int>(holder), ::major(device),
                  ::minor(device), static_cast<unsigned long long>(inode));
    return line;
}

// Another disk's device: a file there may have any inode number, the folder's too.
dev_t AnotherDevice(dev_t device) { return ::makedev(::major(device) + 1, ::minor(device)); }

constexpr const char* kSystemLocks = "/proc/locks";
constexpr const char* kSystemMounts = "/proc/self/mountinfo";

// A step's wait as the tests give it, on the system's mounts and processes; a test stands in what it shows.
FolderLockWait TestWait(Clock::duration patience, Clock::duration bound, fs::path locks)
{
    return {.patience = patience,
            .stillness = patience / 2,
            .bound = bound,
            .locks = std::move(locks),
            .mounts = kSystemMounts,
            .processes = "/proc"};
}

// The number the mount table lists the mount of the file open at `fd` under; none where the system does
// not tell.
std::optional<int> MountIdOf(int fd)
{
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string key;
    while (info >> key) {
        int id = 0;
        if (key == "mnt_id:" && info >> id) return id;
    }
    return std::nullopt;
}

class ListLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_opened = ::open(m_folder.Settings().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(m_opened, 0);
        struct stat folder {};
        ASSERT_EQ(::fstat(m_opened, &folder), 0);
        m_inode = folder.st_ino;
        m_statDevice = folder.st_dev;
        const std::optional<dev_t> device = LockTableDevice(m_opened, kSystemMounts);
        ASSERT_TRUE(device) << "the system does not tell the folder's device";
        m_device = *device;
    }
    void TearDown() override
    {
        if (m_opened >= 0) ::close(m_opened);
    }

    fs::path WriteTable(const std::string& text) const
    {
        const fs::path table = m_folder.Root() / "locks";
        test_support::TempFolder::WriteFile(table, text);
        return table;
    }
    // The folder's line in the table, as the system writes it.
    std::string HolderLine(pid_t holder) const { return HeldLockLine(holder, m_device, m_inode); }

    // How a step on the folder ended, run in a child under its time limit after `first`: "locked", or the
    // milliseconds it waited before it went on unguarded and those its pauses asked for in all, its
    // descriptors as they were before it.
    std::string StepOnTheFolder(const FolderLockWait& wait, const std::function<void()>& first = {}) const
    {
        return test_support::RunInChild([&] {
            if (first) first();
            const std::map<int, std::string> open = test_support::OpenDescriptors();
            g_pausedInAll = {};
            g_countingPauses = true;
            const auto start = Clock::now();
            const int fd = LockFolder(m_folder.Settings(), wait);
            const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
            g_countingPauses = false;
            if (fd >= 0) return std::string("locked");
            const std::map<int, std::string> left = test_support::OpenedSince(open);
            if (!left.empty()) return "left open: " + left.begin()->second;
            return std::to_string(took.count()) + " " +
                   std::to_string(std::chrono::duration_cast<milliseconds>(g_pausedInAll).count());
        });
    }

    // The game adds a player while `holder`, another game in the middle of a step, holds the folder for
    // seconds from the game's own step's start: the player is added only once the holder has let go.
    void ExpectTheGameToWaitForTheStepOf(FolderHolder& holder) const
    {
        constexpr milliseconds kHeld{4000};
        m_folder.WriteSetting("users.txt", test_support::OnePlayerList(u"Ada"));
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        std::atomic<Clock::rep> letGo{0};
        std::thread holdersStep = StartedThread([&] {
            // However late a busy machine starts the game's step.
            ReadByte(started[0]);
            std::this_thread::sleep_for(kHeld);
            letGo = Clock::now().time_since_epoch().count();
            holder.LetGo();
        });
        const std::string step = test_support::RunInChild([&] {
            WriteByte(started[1], 's');
            const PlayerChange added = AddPlayer(u"Cy");
            return added == PlayerChange::Made ? std::to_string(Clock::now().time_since_epoch().count())
                                               : std::string("not made");
        });
        holdersStep.join();
        ::close(started[0]);
        ::close(started[1]);
        ASSERT_TRUE(!step.empty() && step.find_first_not_of("0123456789") == std::string::npos) << step;
        const Clock::duration early{letGo.load() - std::stoll(step)};
        EXPECT_LE(early.count(), 0) << "added " << std::chrono::duration_cast<milliseconds>(early).count()
                                    << " ms before the other game let go";
    }

    test_support::TempFolder m_folder;
    int m_opened = -1;
    dev_t m_device = 0;
    dev_t m_statDevice = 0;
    ino_t m_inode = 0;
};

// How long a step waited before it went on unguarded: on the clock, and in the pauses it asked for, which
// a busy machine stretches but never shortens.
struct WaitBeforeGoingOn {
    milliseconds took{};
    milliseconds paused{};
};

// The wait of a step that went on unguarded, or a failure saying what it told instead.
testing::AssertionResult WaitedBeforeGoingOn(const std::string& step, WaitBeforeGoingOn& wait)
{
    std::istringstream told(step);
    milliseconds::rep took = 0;
    milliseconds::rep paused = 0;
    if (step.find_first_not_of("0123456789 ") != std::string::npos || !(told >> took >> paused))
        return testing::AssertionFailure() << "not given up, but: " << step;
    wait = {milliseconds(took), milliseconds(paused)};
    return testing::AssertionSuccess();
}

// The holder is the process the table names on the folder's own file, by the device the table names it by
// and its inode: a file of another disk with the folder's inode number is not the folder, wherever it is
// listed. A line that names no process (a holder in a pid namespace this one cannot see), a shared or
// another kind of lock, or a waiter tells no holder.
TEST_F(ListLockTest, TheHolderIsTheProcessTheTableNamesOnTheFoldersOwnFile)
{
    constexpr pid_t kHolder = 4242;
    constexpr pid_t kOther = 4343;
    const std::string elsewhere = HeldLockLine(kOther, AnotherDevice(m_device), m_inode);
    struct Case {
        const char* what;
        std::string table;
        std::optional<pid_t> holder;
    };
    const Case cases[] = {
        {"the holder alone", HolderLine(kHolder), kHolder},
        {"after the folder's inode on another disk and another file's lock",
         elsewhere + HeldLockLine(kOther, m_device, m_inode + 1) + HolderLine(kHolder), kHolder},
        {"before the folder's inode on another disk", HolderLine(kHolder) + elsewhere, kHolder},
        {"the folder's inode on another disk alone", elsewhere, std::nullopt},
        {"another inode", HeldLockLine(kHolder, m_device, m_inode + 1), std::nullopt},
        {"no process it can name", HolderLine(0), std::nullopt},
        {"a shared lock", HeldLockLine(kHolder, m_device, m_inode, "FLOCK  ADVISORY  READ "), std::nullopt},
        {"a record lock", HeldLockLine(kHolder, m_device, m_inode, "POSIX  ADVISORY  WRITE"), std::nullopt},
        {"only a waiter", "1: -> " + HolderLine(kHolder).substr(3), std::nullopt},
        {"a line cut short", HolderLine(kHolder).substr(0, 30), std::nullopt},
        {"an empty table", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FlockHolder(m_device, m_inode, WriteTable(c.table)), c.holder);
    }
    EXPECT_EQ(FlockHolder(m_device, m_inode, m_folder.Root() / "no table"), std::nullopt);
}

// The table names a file by its file system's device, which btrfs does not tell stat (stat gets a
// subvolume's): the device comes from the folder's mount, as the system lists it for this very lock.
TEST_F(ListLockTest, TheSystemsTableNamesTheFolderByTheDeviceItsMountTells)
{
    if (!fs::exists(kSystemLocks)) GTEST_SKIP() << "the system lists no locks";
    FolderHolder holder(m_folder.Settings());
    ASSERT_TRUE(holder.Holds());
    // Other programs take and drop locks meanwhile: a table over a page comes in several reads, and a line
    // gone between two of them hides another from that look, never from many.
    std::optional<pid_t> found;
    for (int look = 0; look < 100 && found != holder.Pid(); ++look) found = FlockHolder(m_device, m_inode, kSystemLocks);
    EXPECT_EQ(found, holder.Pid());

    // As /proc/self/mountinfo lists mounts: a btrfs subvolume's mount, whose stat tells 0:42.
    const std::string mounts = "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
                               "46 22 0:40 /sub /mnt/my\\040games rw,relatime - btrfs /dev/loop0 rw,subvol=/sub\n"
                               "47 22 259:3 / /home rw - xfs /dev/nvme0n1p3 rw\n";
    struct Case {
        int mount;
        std::optional<dev_t> device;
    };
    const Case cases[] = {{46, ::makedev(0, 40)}, {47, ::makedev(259, 3)}, {22, ::makedev(254, 1)}, {4, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mount);
        EXPECT_EQ(MountDevice(mounts, c.mount), c.device);
    }
    EXPECT_EQ(MountDevice("46 22 0:40", 46), ::makedev(0, 40));
    EXPECT_EQ(MountDevice("46 22 zero / /mnt - btrfs x rw\n", 46), std::nullopt);
    EXPECT_EQ(MountDevice("", 46), std::nullopt);
}

// A process is stopped only when every thread of it is stopped or traced, wherever the system lists the
// one that runs: one whose first thread ended while the others run runs, as does one whose name holds what
// reads like a state. A stopped one whose threads' processor time cannot be read (or reads 0, which no
// thread that has run took) cannot be told from a traced one that runs, and is unseen, as is whatever
// cannot be read (another user's process where /proc hides it, one that ended).
TEST_F(ListLockTest, AProcessIsStoppedOnlyWhenEveryThreadIs)
{
    constexpr pid_t kPid = 4242;
    const fs::path processes = m_folder.Root() / "proc";
    struct Thread {
        char state;
        std::string name = "korvane";
        std::optional<std::string> schedstat = "1234567 890 12\n";
        std::optional<std::string> stat = std::nullopt;
    };
    struct Case {
        std::string what;
        std::vector<Thread> threads;
        ProcessState state;
    };
    std::vector<Case> cases = {
        {"sleeping", {{'S'}}, ProcessState::Running},
        {"running", {{'R'}}, ProcessState::Running},
        {"waiting on the disk", {{'D'}}, ProcessState::Running},
        {"stopped", {{'T'}}, ProcessState::Stopped},
        {"traced", {{'t'}}, ProcessState::Stopped},
        {"named like a stopped one", {{'S', "a) T (b"}}, ProcessState::Running},
        {"named with a parenthesis last", {{'T', "game)"}}, ProcessState::Stopped},
        {"its first thread ended, another running", {{'Z'}, {'S', "audio"}}, ProcessState::Running},
        {"its first thread ended, another stopped", {{'Z'}, {'t', "audio"}}, ProcessState::Stopped},
        {"every thread ended", {{'Z'}}, ProcessState::Unseen},
        {"stopped, its processor time unread", {{'T', "korvane", std::nullopt}}, ProcessState::Unseen},
        {"traced, its processor time not a number", {{'t', "korvane", "ran 5\n"}}, ProcessState::Unseen},
        // As a kernel without scheduler statistics writes it for every thread, however long it ran.
        {"stopped, its processor time 0", {{'T', "korvane", "0 0 0\n"}}, ProcessState::Unseen},
        {"traced, one of its threads' processor time 0", {{'t'}, {'t', "audio", "0 0 0\n"}}, ProcessState::Unseen},
        {"running, its processor time unread", {{'R', "korvane", std::nullopt}}, ProcessState::Running},
        {"a state that does not read", {{'T', "korvane", "1 0 1\n", "4242 (korvane"}}, ProcessState::Unseen},
        {"no thread", {}, ProcessState::Unseen},
    };
    constexpr int kThreads = 5;
    for (int running = 0; running < kThreads; ++running) {
        std::vector<Thread> threads(kThreads, Thread{'t'});
        threads[static_cast<std::size_t>(running)].state = 'S';
        cases.push_back({"thread " + std::to_string(running + 1) + " of 5 running", threads, ProcessState::Running});
    }
    const fs::path tasks = processes / std::to_string(kPid) / "task";
    const auto makeProcess = [&](const std::vector<Thread>& threads) {
        fs::remove_all(processes);
        fs::create_directories(tasks);
        for (std::size_t i = 0; i < threads.size(); ++i) {
            const int tid = kPid + static_cast<int>(i);
            const Thread& t = threads[i];
            const fs::path thread = tasks / std::to_string(tid);
            fs::create_directory(thread);
            test_support::TempFolder::WriteFile(
                thread / "stat", t.stat.value_or(std::to_string(tid) + " (" + t.name + ") " + t.state +
                                                 " 1 4242 4242 0 -1 4194560 120 0 0 0 3 1 0 0 20 0\n"));
            if (t.schedstat) test_support::TempFolder::WriteFile(thread / "schedstat", *t.schedstat);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeProcess(c.threads);
        EXPECT_EQ(LookAtProcess(kPid, processes).state, c.state);
    }
    EXPECT_EQ(LookAtProcess(kPid, m_folder.Root() / "no proc").state, ProcessState::Unseen);

    // Two looks at a stopped process are alike only while none of its threads has run between them.
    makeProcess({{'t'}, {'t', "audio"}});
    const ProcessLook first = LookAtProcess(kPid, processes);
    EXPECT_EQ(LookAtProcess(kPid, processes), first);
    test_support::TempFolder::WriteFile(tasks / std::to_string(kPid + 1) / "schedstat", "1234568 890 13\n");
    EXPECT_NE(LookAtProcess(kPid, processes), first);
}

enum class Holder { Running, Stopped, HeldInTracer, TracedMakingCalls };
enum class Shown { InTheTable, NotShown, OnAnotherDisk, StateHidden, ByItsMountsDevice };
struct HolderCase {
    const char* name;
    Holder holder;
    Shown shown;
    bool waitedToTheBound;
    // The holder's name, as the system tells it; the test's own when empty.
    std::string processName;
};

void PrintTo(const HolderCase& c, std::ostream* out) { *out << c.name; }

class HolderWaitTest : public ListLockTest, public testing::WithParamInterface<HolderCase> {
};

// Within the patience any holder is waited for. Past it the step goes on without the lock only where the
// holder is seen stopped (SIGSTOP, a debugger) and standing still a stillness later; a holder that runs,
// even one that a tracer stops at every system call, or that cannot be checked (the table does not show
// it, names it only on another disk, or its state cannot be read), is waited for up to the bound, and no
// longer: one that hangs must not hang the step for good. However it goes on, it leaves no descriptor open.
TEST_P(HolderWaitTest, AHolderIsWaitedForUpToTheBoundUnlessItIsSeenStopped)
{
    constexpr milliseconds kPatience{400};
    constexpr milliseconds kStillness{100};
    constexpr milliseconds kBound{2500};
    // For a holder to be passed: one that only catches a hang, as a busy machine may stretch the wait.
    constexpr milliseconds kBoundPastThePass{kHang / 2};
    const HolderCase& c = GetParam();
    const bool traced = c.holder == Holder::HeldInTracer || c.holder == Holder::TracedMakingCalls;
    if (const std::optional<std::string> why = traced ? test_support::WhyNoTracing() : std::nullopt)
        GTEST_SKIP() << *why;
    // Where the system does not tell a thread's processor time, a stopped holder cannot be told from a
    // traced one that runs, and is waited for as one that runs.
    if (const std::optional<std::string> why = c.waitedToTheBound ? std::nullopt : test_support::WhyNoThreadTimes())
        GTEST_SKIP() << *why;

    FolderHolder holder(m_folder.Settings(), {c.processName, false, c.holder == Holder::TracedMakingCalls});
    ASSERT_TRUE(holder.Holds());
    if (c.holder == Holder::Stopped) {
        ASSERT_TRUE(holder.Stop());
    }
    if (c.holder == Holder::HeldInTracer) {
        ASSERT_TRUE(holder.HoldInTracer());
    }
    if (!c.waitedToTheBound) {
        ASSERT_TRUE(holder.StandsStill());
    }
    std::optional<CallTracer> tracer;
    if (c.holder == Holder::TracedMakingCalls) {
        tracer.emplace(holder.Pid());
        ASSERT_TRUE(tracer->Traces());
    }
    std::string table = HolderLine(holder.Pid());
    FolderLockWait wait =
        TestWait(kPatience, c.waitedToTheBound ? kBound : kBoundPastThePass, m_folder.Root() / "locks");
    wait.stillness = kStillness;
    switch (c.shown) {
    case Shown::InTheTable: break;
    case Shown::NotShown: table = ""; break;
    case Shown::OnAnotherDisk: table = HeldLockLine(holder.Pid(), AnotherDevice(m_device), m_inode); break;
    case Shown::StateHidden:
        wait.processes = m_folder.Root() / "hidden";
        fs::create_directory(wait.processes);
        break;
    case Shown::ByItsMountsDevice: {
        // A mount table of the folder's mount alone, as btrfs lists it: by another device than stat tells.
        const std::optional<int> mount = MountIdOf(m_opened);
        ASSERT_TRUE(mount) << "the system does not tell the folder's mount";
        const dev_t mountsDevice = ::makedev(::major(m_statDevice) + 7, ::minor(m_statDevice) + 3);
        wait.mounts = m_folder.Root() / "mountinfo";
        test_support::TempFolder::WriteFile(wait.mounts, std::to_string(*mount) + " 1 " +
                                                             std::to_string(::major(mountsDevice)) + ":" +
                                                             std::to_string(::minor(mountsDevice)) +
                                                             " / /games rw - btrfs /dev/loop0 rw,subvol=/\n");
        table = HeldLockLine(holder.Pid(), mountsDevice, m_inode);
        break;
    }
    }
    WriteTable(table);
    WaitBeforeGoingOn waited;
    ASSERT_TRUE(WaitedBeforeGoingOn(StepOnTheFolder(wait), waited));
    if (c.waitedToTheBound) {
        EXPECT_GE(waited.took, kBound);
    } else {
        // Seen stopped at a look-up, and again a stillness later, not a patience nor at the bound: the
        // pauses before each look end within one pause of it, however long they took.
        EXPECT_GE(waited.took, kPatience + kStillness);
        EXPECT_LT(waited.paused, kPatience + kStillness + 2 * kLongestPause);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HolderWaitTest,
    testing::Values(HolderCase{"Running", Holder::Running, Shown::InTheTable, true, ""},
                    HolderCase{"RunningNamedLikeAStoppedOne", Holder::Running, Shown::InTheTable, true, "a) T (b"},
                    HolderCase{"RunningNotShownInTheTable", Holder::Running, Shown::NotShown, true, ""},
                    HolderCase{"RunningShownOnAnotherDiskOnly", Holder::Running, Shown::OnAnotherDisk, true, ""},
                    HolderCase{"RunningItsStateHidden", Holder::Running, Shown::StateHidden, true, ""},
                    HolderCase{"UnderATracerMakingCalls", Holder::TracedMakingCalls, Shown::InTheTable, true, ""},
                    HolderCase{"StoppedItsStateHidden", Holder::Stopped, Shown::StateHidden, true, ""},
                    HolderCase{"Stopped", Holder::Stopped, Shown::InTheTable, false, ""},
                    HolderCase{"StoppedOnAMountWhoseDeviceIsNotStats", Holder::Stopped, Shown::ByItsMountsDevice,
                               false, ""},
                    HolderCase{"HeldInATracer", Holder::HeldInTracer, Shown::InTheTable, false, ""}),
    [](const testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

// The lock passes from the holder to a third game as the step looks the holder up: whatever the step
// read of the old holder (gone from the table, named there and stopped since it let go, or seen stopped
// and then killed before the step's last try), the lock is held, and the step waits for the third game's
// step rather than go on beside it.
TEST_F(ListLockTest, TheLockPassingToAThirdGameDuringTheLookUpIsWaitedFor)
{
    constexpr milliseconds kThirdsStep{1000};
    enum class OldHolder { SleepsOn, StopsAfterItLetsGo, KilledWhileStopped };
    struct Case {
        const char* what;
        OldHolder old;
    };
    const Case cases[] = {
        {"the old holder lets go and sleeps on", OldHolder::SleepsOn},
        {"the old holder lets go and stops", OldHolder::StopsAfterItLetsGo},
        {"the old holder, seen stopped, is killed", OldHolder::KilledWhileStopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderHolder first(m_folder.Settings());
        ASSERT_TRUE(first.Holds());
        FolderHolder third(m_folder.Settings(), {"", true});
        std::atomic<bool> handedOver{false};
        const std::string firstsLine = HolderLine(first.Pid());
        const std::string thirdsLine = HolderLine(third.Pid());
        // The tables the step reads, one a look at it; the third game lets go a while after it took the lock.
        std::vector<LockTableServer::Turn> turns;
        switch (c.old) {
        case OldHolder::SleepsOn:
            turns = {{[&] { handedOver = first.LetGo() && third.Holds(); }, ""}, {nullptr, thirdsLine}};
            break;
        case OldHolder::StopsAfterItLetsGo:
            // Seen stopped at two look-ups, still named at the second (the table lags), gone at the read
            // after.
            turns = {{[&] { handedOver = first.LetGoAndStop() && third.Holds(); }, firstsLine},
                     {nullptr, firstsLine},
                     {nullptr, thirdsLine}};
            break;
        case OldHolder::KilledWhileStopped:
            ASSERT_TRUE(first.Stop());
            // Seen stopped at two look-ups and named again after them, as the kill comes: the step's last try
            // finds the third game.
            turns = {{nullptr, firstsLine},
                     {nullptr, firstsLine},
                     {[&] { handedOver = first.Kill() && third.Holds(); }, firstsLine},
                     {nullptr, thirdsLine}};
            break;
        }
        fs::remove(m_folder.Root() / "locks");
        LockTableServer table(m_folder.Root() / "locks", turns);
        ASSERT_TRUE(table.Serves());
        std::thread thirdsStep = StartedThread([&] {
            const auto giveUp = Clock::now() + kHang;
            while (!handedOver && Clock::now() < giveUp) std::this_thread::sleep_for(milliseconds(10));
            std::this_thread::sleep_for(kThirdsStep);
            if (handedOver) third.LetGo();
        });
        const std::string step = StepOnTheFolder(TestWait(milliseconds(100), kHang, table.Path()));
        thirdsStep.join();
        EXPECT_TRUE(handedOver);
        EXPECT_EQ(step, "locked");
    }
}

// The step learns that the lock is free from the lock itself: it tries it again after a pause of a few
// milliseconds at most, never without one, however long it has waited; and it looks its holder up only
// once a patience, not at every try. What the step asks of the system is counted, not how soon a busy
// machine gives it.
TEST_F(ListLockTest, AStepTriesTheLockOftenAndLooksItsHolderUpSeldom)
{
    constexpr milliseconds kPatience{200};
    constexpr milliseconds kHeld{1500};
    constexpr milliseconds kShortestPause{1};
    FolderHolder holder(m_folder.Settings());
    ASSERT_TRUE(holder.Holds());
    const fs::path table = WriteTable(HolderLine(holder.Pid()));
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // Its closes too, or the system would count the opens one after another as one.
    ASSERT_GE(::inotify_add_watch(watch, table.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);

    // The holder lets go only once the step has looked it up, however late a busy machine starts the step.
    const int lookedUp = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(lookedUp, 0);
    ASSERT_GE(::inotify_add_watch(lookedUp, table.c_str(), IN_OPEN), 0);
    std::thread holdersStep = StartedThread([&] {
        const Clock::time_point heldFrom = Clock::now();
        pollfd firstLookUp{lookedUp, POLLIN, 0};
        while (::poll(&firstLookUp, 1, static_cast<int>(milliseconds(kHang).count())) < 0 && errno == EINTR) {
        }
        std::this_thread::sleep_until(heldFrom + kHeld);
        holder.LetGo();
    });
    const Clock::time_point start = Clock::now();
    const std::string step = test_support::RunInChild([&] {
        g_folderLockTries = 0;
        g_pauses = 0;
        g_countingPauses = true;
        const int fd = LockFolder(m_folder.Settings(), TestWait(kPatience, kHang, table));
        g_countingPauses = false;
        if (fd < 0) return std::string("not locked");
        // The moment the step took the lock, in the clock every process shares.
        std::ostringstream told;
        told << Clock::now().time_since_epoch().count() << ' ' << g_folderLockTries << ' ' << g_pauses << ' '
             << g_shortestPause.count() << ' ' << g_longestPause.count();
        return told.str();
    });
    holdersStep.join();
    ::close(lookedUp);
    std::istringstream told(step);
    Clock::rep lockedAt = 0;
    int tries = 0;
    int pauses = 0;
    std::chrono::nanoseconds::rep shortest = 0;
    std::chrono::nanoseconds::rep longest = 0;
    ASSERT_TRUE(told >> lockedAt >> tries >> pauses >> shortest >> longest) << step;
    EXPECT_GE(tries, 2);
    // Every try but the first comes after a pause.
    EXPECT_LE(tries, pauses + 1);
    EXPECT_GE(std::chrono::nanoseconds(shortest), kShortestPause);
    EXPECT_LE(std::chrono::nanoseconds(longest), kLongestPause);

    int lookUps = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n = 0; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->mask & IN_OPEN) ++lookUps;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    // On a busy machine the holder may hold on longer than it meant to: the patiences counted are those the
    // step waited.
    const Clock::time_point locked{Clock::duration(lockedAt)};
    EXPECT_GE(lookUps, 1);
    EXPECT_LE(lookUps, (locked - start) / kPatience + 1);
}

// A holder that lets go just as the step looks it up leaves the lock to the step.
TEST_F(ListLockTest, AHolderThatLetsGoAsItIsLookedUpLeavesTheLockToTheStep)
{
    FolderHolder holder(m_folder.Settings());
    ASSERT_TRUE(holder.Holds());
    LockTableServer table(m_folder.Root() / "locks", {{[&] { holder.LetGo(); }, ""}});
    ASSERT_TRUE(table.Serves());
    EXPECT_EQ(StepOnTheFolder(TestWait(milliseconds(50), std::chrono::seconds(10), table.Path())), "locked");
}

// A step of a process that holds the lock itself, through another descriptor, would wait the whole bound
// on itself for nothing: it goes on at its first look-up.
TEST_F(ListLockTest, AStepOfTheProcessHoldingTheLockGoesOnAtItsFirstLookUp)
{
    constexpr milliseconds kPatience{200};
    constexpr milliseconds kBound{2500};
    const fs::path table = m_folder.Root() / "locks";
    const std::string step = StepOnTheFolder(TestWait(kPatience, kBound, table), [&] {
        const int held = ::open(m_folder.Settings().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (held < 0 || ::flock(held, LOCK_EX) != 0) throw std::runtime_error("the folder was not locked");
        test_support::TempFolder::WriteFile(table, HolderLine(::getpid()));
    });
    WaitBeforeGoingOn waited;
    ASSERT_TRUE(WaitedBeforeGoingOn(step, waited));
    EXPECT_GE(waited.took, kPatience);
    // At its first look-up, not at the bound: its pauses before it end within one pause of it.
    EXPECT_LT(waited.paused, kPatience + kLongestPause);
}

// The game waits for another game's step that runs for seconds, as one may on a busy disk, and adds its
// player once that step is done.
TEST_F(ListLockTest, TheGameWaitsForAnotherGamesStepThatLastsSeconds)
{
    FolderHolder holder(m_folder.Settings());
    ASSERT_TRUE(holder.Holds());
    ExpectTheGameToWaitForTheStepOf(holder);
}

// The game waits just as long for another game's step run under a tracer (strace) that takes a while over
// each of its system calls: seen stopped at nearly every look, it runs between them, which the game's
// stillness shows.
TEST_F(ListLockTest, TheGameWaitsForAnotherGamesStepUnderATracer)
{
    // Longer than a step's pause between two tries of the lock, so that two looks without a stillness
    // between them find the holder at one stop; yet it runs several times a stillness.
    constexpr milliseconds kSlowWritingOut{50};
    if (const std::optional<std::string> why = test_support::WhyNoTracing()) GTEST_SKIP() << *why;
    // Ended after the holder, as the tracer waits for the holder's next call, which a holder waiting for
    // its next order makes only at its end.
    std::optional<CallTracer> tracer;
    FolderHolder holder(m_folder.Settings(), {"", false, true});
    ASSERT_TRUE(holder.Holds());
    tracer.emplace(holder.Pid(), kSlowWritingOut);
    ASSERT_TRUE(tracer->Traces());
    ExpectTheGameToWaitForTheStepOf(holder);
}

// A folder that takes no lock (ENOLCK: some network file systems) is not waited on: the step goes on at
// once, unguarded, as steps did before there was a lock, and leaves no descriptor open.
TEST_F(ListLockTest, AFolderThatTakesNoLockIsTriedOnceAndTheStepGoesOn)
{
    m_folder.WriteSetting("users.txt", test_support::OnePlayerList(u"Ada"));
    const std::map<int, std::string> open = test_support::OpenDescriptors();
    g_folderLockTries = 0;
    g_foldersTakeNoLock = true;
    const PlayerChange added = AddPlayer(u"Ann");
    g_foldersTakeNoLock = false;
    EXPECT_EQ(added, PlayerChange::Made);
    EXPECT_EQ(g_folderLockTries, 1);
    EXPECT_EQ(test_support::OpenedSince(open), (std::map<int, std::string>{}));
    UserList written;
    written.Load();
    EXPECT_TRUE(written.FindUserId(u"Ann"));
}

} // namespace
