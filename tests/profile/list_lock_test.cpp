// The player list's lock: how long a step waits for another process on the settings folder, how that
// process is found in the system's table of held locks, and how its state is told.
#include "app/profile/active_user.h"
#include "app/profile/list_lock.h"
#include "app/profile/user_list.h"

#include "support/bounded_child.h"
#include "support/player_list.h"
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

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// Set by a test: every flock of a folder fails as on a file system that takes no lock, and is counted.
static bool g_foldersTakeNoLock = false;
static int g_folderLockTries = 0;

extern "C" int flock(int fd, int operation) noexcept
{
    struct stat opened {};
    if (g_foldersTakeNoLock && ::fstat(fd, &opened) == 0 && S_ISDIR(opened.st_mode)) {
        ++g_folderLockTries;
        errno = ENOLCK;
        return -1;
    }
    return reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"))(fd, operation);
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

// Another process holding the flock on a folder, as another game in the middle of a step: it sleeps,
// which the system tells as running, until it is told to let go or ends.
class FolderHolder {
public:
    struct Options {
        // Its name, as the system tells it ("comm"); the test's own when empty.
        std::string name;
        // Takes the lock once it is free rather than at once: a third game waiting its turn.
        bool waitsItsTurn = false;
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
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, __WALL) < 0 && errno == EINTR) {
        }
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
        const bool killed = ::kill(m_pid, SIGKILL) == 0 && ::waitpid(m_pid, nullptr, __WALL) == m_pid;
        if (killed) m_pid = -1;
        return killed;
    }
    // True once it stands stopped (SIGSTOP), as a game stopped at a terminal.
    bool Stop() const
    {
        int status = 0;
        return ::kill(m_pid, SIGSTOP) == 0 && ::waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
    }
    // True once it stands stopped by its tracer, this process, as a game held in a debugger: the system
    // tells it as traced ('t'), not as stopped.
    bool HoldInTracer() const
    {
        int status = 0;
        return ::ptrace(PTRACE_SEIZE, m_pid, nullptr, nullptr) == 0 &&
               ::ptrace(PTRACE_INTERRUPT, m_pid, nullptr, nullptr) == 0 &&
               ::waitpid(m_pid, &status, __WALL) == m_pid && WIFSTOPPED(status);
    }

private:
    pid_t m_pid = -1;
    int m_told = -1;
    int m_orders = -1;
    std::atomic<bool> m_holds{false};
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

class ListLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_opened = ::open(m_folder.Settings().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(m_opened, 0);
        struct stat folder {};
        ASSERT_EQ(::fstat(m_opened, &folder), 0);
        m_inode = folder.st_ino;
        const std::optional<dev_t> device = LockTableDevice(m_opened);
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

    // How a step on the folder ended, run in a child under its time limit: "locked", or the milliseconds
    // it waited before it went on unguarded.
    std::string StepOnTheFolder(const FolderLockWait& wait) const
    {
        return test_support::RunInChild([&] {
            const auto start = Clock::now();
            const int fd = LockFolder(m_folder.Settings(), wait);
            const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
            return fd >= 0 ? std::string("locked") : std::to_string(took.count());
        });
    }

    test_support::TempFolder m_folder;
    int m_opened = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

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
    if (!fs::exists("/proc/locks")) GTEST_SKIP() << "the system lists no locks";
    FolderHolder holder(m_folder.Settings());
    ASSERT_TRUE(holder.Holds());
    EXPECT_EQ(FlockHolder(m_device, m_inode, "/proc/locks"), holder.Pid());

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

// A process is stopped only when every thread of it is stopped or traced: one whose first thread ended
// while the others run runs, as does one whose name holds what reads like a state. Whatever cannot be
// read (another user's process where /proc hides it, one that ended) is unseen.
TEST_F(ListLockTest, AProcessIsStoppedOnlyWhenEveryThreadIs)
{
    constexpr pid_t kPid = 4242;
    const fs::path processes = m_folder.Root() / "proc";
    const auto threadLine = [](int tid, const std::string& name, char state) {
        return std::to_string(tid) + " (" + name + ") " + state + " 1 4242 4242 0 -1 4194560 120 0 0 0 3 1 0 0 20 0\n";
    };
    struct Case {
        const char* what;
        std::vector<std::string> threads;
        ProcessState state;
    };
    const Case cases[] = {
        {"sleeping", {threadLine(kPid, "korvane", 'S')}, ProcessState::Running},
        {"running", {threadLine(kPid, "korvane", 'R')}, ProcessState::Running},
        {"waiting on the disk", {threadLine(kPid, "korvane", 'D')}, ProcessState::Running},
        {"stopped", {threadLine(kPid, "korvane", 'T')}, ProcessState::Stopped},
        {"traced", {threadLine(kPid, "korvane", 't')}, ProcessState::Stopped},
        {"named like a stopped one", {threadLine(kPid, "a) T (b", 'S')}, ProcessState::Running},
        {"named with a parenthesis last", {threadLine(kPid, "game)", 'T')}, ProcessState::Stopped},
        {"its first thread ended, another running", {threadLine(kPid, "korvane", 'Z'), threadLine(4243, "audio", 'S')},
         ProcessState::Running},
        {"its first thread ended, another stopped", {threadLine(kPid, "korvane", 'Z'), threadLine(4243, "audio", 't')},
         ProcessState::Stopped},
        {"its first thread stopped, another running",
         {threadLine(kPid, "korvane", 'T'), threadLine(4243, "audio", 'R')}, ProcessState::Running},
        {"every thread ended", {threadLine(kPid, "korvane", 'Z')}, ProcessState::Unseen},
        {"a state that does not read", {"4242 (korvane"}, ProcessState::Unseen},
        {"no thread", {}, ProcessState::Unseen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(processes);
        const fs::path tasks = processes / std::to_string(kPid) / "task";
        fs::create_directories(tasks);
        for (std::size_t i = 0; i < c.threads.size(); ++i) {
            const fs::path thread = tasks / std::to_string(kPid + static_cast<int>(i));
            fs::create_directory(thread);
            test_support::TempFolder::WriteFile(thread / "stat", c.threads[i]);
        }
        EXPECT_EQ(StateOfProcess(kPid, processes), c.state);
    }
    EXPECT_EQ(StateOfProcess(kPid, m_folder.Root() / "no proc"), ProcessState::Unseen);
}

// Within the patience any holder is waited for. Past it the step goes on without the lock only where the
// holder is seen stopped (SIGSTOP, a debugger); a holder that runs, or that cannot be checked (the table
// does not show it, names it only on another disk, or its state cannot be read), is waited for up to the
// bound, and no longer: one that hangs must not hang the step for good.
TEST_F(ListLockTest, AHolderIsWaitedForUpToTheBoundUnlessItIsSeenStopped)
{
    constexpr milliseconds kPatience{200};
    constexpr milliseconds kBound{2500};
    enum class Holder { Running, Stopped, Traced };
    enum class Shown { InTheTable, NotShown, OnAnotherDisk, StateHidden };
    struct Case {
        const char* what;
        Holder holder;
        Shown shown;
        bool waitedToTheBound;
        std::string name;
    };
    const Case cases[] = {
        {"a running holder", Holder::Running, Shown::InTheTable, true, ""},
        {"a running holder named like a stopped one", Holder::Running, Shown::InTheTable, true, "a) T (b"},
        {"a running holder the table does not show", Holder::Running, Shown::NotShown, true, ""},
        {"a running holder shown on another disk only", Holder::Running, Shown::OnAnotherDisk, true, ""},
        {"a running holder whose state is hidden", Holder::Running, Shown::StateHidden, true, ""},
        {"a stopped holder whose state is hidden", Holder::Stopped, Shown::StateHidden, true, ""},
        {"a stopped holder", Holder::Stopped, Shown::InTheTable, false, ""},
        {"a traced holder", Holder::Traced, Shown::InTheTable, false, ""},
    };
    const fs::path hidden = m_folder.Root() / "hidden";
    fs::create_directory(hidden);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderHolder holder(m_folder.Settings(), {c.name});
        ASSERT_TRUE(holder.Holds());
        if (c.holder == Holder::Stopped) {
            ASSERT_TRUE(holder.Stop());
        }
        if (c.holder == Holder::Traced) {
            ASSERT_TRUE(holder.HoldInTracer());
        }
        std::string table = HolderLine(holder.Pid());
        if (c.shown == Shown::NotShown) table = "";
        if (c.shown == Shown::OnAnotherDisk) table = HeldLockLine(holder.Pid(), AnotherDevice(m_device), m_inode);
        const fs::path processes = c.shown == Shown::StateHidden ? hidden : fs::path("/proc");
        const std::string waited = StepOnTheFolder({kPatience, kBound, WriteTable(table), processes});
        ASSERT_TRUE(!waited.empty() && waited.find_first_not_of("0123456789") == std::string::npos)
            << "not given up, but: " << waited;
        const milliseconds took{std::stoll(waited)};
        EXPECT_GE(took, kPatience);
        if (c.waitedToTheBound) {
            EXPECT_GE(took, kBound);
        } else {
            EXPECT_LT(took, kBound);
        }
    }
}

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
            turns = {{[&] { handedOver = first.LetGoAndStop() && third.Holds(); }, firstsLine}, {nullptr, thirdsLine}};
            break;
        case OldHolder::KilledWhileStopped:
            ASSERT_TRUE(first.Stop());
            // Read once, then again to make sure, as the kill comes: the step's last try finds the third game.
            turns = {{nullptr, firstsLine},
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
        const std::string step = StepOnTheFolder({milliseconds(100), kHang, table.Path(), "/proc"});
        thirdsStep.join();
        EXPECT_TRUE(handedOver);
        EXPECT_EQ(step, "locked");
    }
}

// The step learns that the lock is free from the lock itself, at most a few milliseconds apart, however
// long it has waited; and looks its holder up only once a patience, not at every try.
TEST_F(ListLockTest, AStepTriesTheLockOftenAndLooksItsHolderUpSeldom)
{
    constexpr milliseconds kPatience{200};
    constexpr milliseconds kHeld{1500};
    // Far more than a try's few milliseconds, far less than the hold: a wait that doubles without end
    // would try next only about a second after the holder let go.
    constexpr milliseconds kLateAtMost{400};
    FolderHolder holder(m_folder.Settings());
    ASSERT_TRUE(holder.Holds());
    const fs::path table = WriteTable(HolderLine(holder.Pid()));
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // Its closes too, or the system would count the opens one after another as one.
    ASSERT_GE(::inotify_add_watch(watch, table.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);

    std::atomic<Clock::rep> letGo{0};
    std::thread holdersStep = StartedThread([&] {
        std::this_thread::sleep_for(kHeld);
        letGo = Clock::now().time_since_epoch().count();
        holder.LetGo();
    });
    // The moment the step took the lock, in the clock every process shares.
    const Clock::time_point start = Clock::now();
    const std::string step = test_support::RunInChild([&] {
        const int fd = LockFolder(m_folder.Settings(), {kPatience, kHang, table, "/proc"});
        return fd >= 0 ? std::to_string(Clock::now().time_since_epoch().count()) : std::string("not locked");
    });
    holdersStep.join();
    ASSERT_TRUE(!step.empty() && step.find_first_not_of("0123456789") == std::string::npos) << step;
    const Clock::time_point locked{Clock::duration(std::stoll(step))};
    const Clock::time_point holderLetGo{Clock::duration(letGo)};
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(locked - holderLetGo), kLateAtMost);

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
    EXPECT_EQ(StepOnTheFolder({milliseconds(50), std::chrono::seconds(10), table.Path(), "/proc"}), "locked");
}

// A folder that takes no lock (ENOLCK: some network file systems) is not waited on: the step goes on at
// once, unguarded, as steps did before there was a lock.
TEST_F(ListLockTest, AFolderThatTakesNoLockIsTriedOnceAndTheStepGoesOn)
{
    m_folder.WriteSetting("users.txt", test_support::OnePlayerList(u"Ada"));
    g_folderLockTries = 0;
    g_foldersTakeNoLock = true;
    const PlayerChange added = AddPlayer(u"Ann");
    g_foldersTakeNoLock = false;
    EXPECT_EQ(added, PlayerChange::Made);
    EXPECT_EQ(g_folderLockTries, 1);
    UserList written;
    written.Load();
    EXPECT_TRUE(written.FindUserId(u"Ann"));
}

} // namespace
