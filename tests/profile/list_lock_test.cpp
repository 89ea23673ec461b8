// The player list's lock: how long a step waits for another process on the settings folder, and how
// that process is found in the system's table of held locks.
#include "app/profile/active_user.h"
#include "app/profile/list_lock.h"
#include "app/profile/user_list.h"

#include "support/bounded_child.h"
#include "support/player_list.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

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

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Another process holding the flock on a folder, as another game in the middle of a step: it sleeps,
// which the system tells as running, until it ends. Given a table of held locks, it lets go as soon as
// that table is opened for reading: a holder that lets go just as it is looked up.
class FolderHolder {
public:
    explicit FolderHolder(const fs::path& folder, const fs::path& letGoWhenRead = {})
    {
        int told[2];
        int end[2];
        if (::pipe(told) != 0 || ::pipe(end) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(told[0]);
            ::close(end[1]);
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
            while (::write(told[1], "h", 1) < 0 && errno == EINTR) {
            }
            if (!letGoWhenRead.empty()) {
                // Opening a pipe to write waits for its reader; the reader's read ends once it is closed.
                const int table = ::open(letGoWhenRead.c_str(), O_WRONLY | O_CLOEXEC);
                ::close(fd);
                ::close(table);
            }
            char c = 0;
            while (::read(end[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(told[1]);
        ::close(end[0]);
        m_end = end[1];
        char c = 0;
        ssize_t n = 0;
        while ((n = ::read(told[0], &c, 1)) < 0 && errno == EINTR) {
        }
        m_holds = m_pid > 0 && n == 1;
        ::close(told[0]);
    }
    ~FolderHolder()
    {
        if (m_end >= 0) ::close(m_end);
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, __WALL) < 0 && errno == EINTR) {
        }
    }
    FolderHolder(const FolderHolder&) = delete;
    FolderHolder& operator=(const FolderHolder&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Holds() const { return m_holds; }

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
    int m_end = -1;
    bool m_holds = false;
};

// A table of held locks telling that `holder` holds an flock on a file of this device and inode.
std::string HeldLockLine(pid_t holder, dev_t device, ino_t inode)
{
    char line[128];
    std::snprintf(line, sizeof line, "1: FLOCK  ADVISORY  WRITE %d %02x:%02x:%llu 0 EOF\n", static_cast<int>(holder),
                  ::major(device), ::minor(device), static_cast<unsigned long long>(inode));
    return line;
}

// The device a file system tells in the table where stat tells another: a btrfs subvolume's.
dev_t FileSystemsOwnDevice(dev_t device) { return ::makedev(::major(device), ::minor(device) + 1); }

class ListLockTest : public testing::Test {
protected:
    struct stat Folder() const
    {
        struct stat folder {};
        EXPECT_EQ(::stat(m_folder.Settings().c_str(), &folder), 0);
        return folder;
    }
    fs::path WriteTable(const std::string& text) const
    {
        const fs::path table = m_folder.Root() / "locks";
        test_support::TempFolder::WriteFile(table, text);
        return table;
    }

    test_support::TempFolder m_folder;
};

// The table's own device may not be the one stat gives (btrfs gives a subvolume's to stat), so a holder
// is also found by the inode alone, once its own open descriptors show the folder. A process that does
// not have the folder open is not its holder, whatever the table says: a holder in another pid namespace
// shows there as 0 or as the number of some other process.
TEST_F(ListLockTest, TheHolderIsFoundByItsOpenFolderWhateverDeviceTheTableTells)
{
    FolderHolder holder(m_folder.Settings());
    ASSERT_TRUE(holder.Holds());
    // A process that has another folder open, not this one.
    FolderHolder another(m_folder.Resources());
    ASSERT_TRUE(another.Holds());
    const struct stat folder = Folder();
    const dev_t otherDevice = FileSystemsOwnDevice(folder.st_dev);
    struct Case {
        const char* what;
        std::string table;
        std::optional<pid_t> holder;
    };
    const Case cases[] = {
        {"the folder's own device", HeldLockLine(holder.Pid(), folder.st_dev, folder.st_ino), holder.Pid()},
        {"the file system's device", HeldLockLine(holder.Pid(), otherDevice, folder.st_ino), holder.Pid()},
        {"after the locks of other files",
         HeldLockLine(another.Pid(), folder.st_dev, folder.st_ino + 1) +
             HeldLockLine(holder.Pid(), otherDevice, folder.st_ino),
         holder.Pid()},
        {"a process without the folder open, on the folder's own device",
         HeldLockLine(another.Pid(), folder.st_dev, folder.st_ino), std::nullopt},
        {"a process without the folder open, on another device", HeldLockLine(another.Pid(), otherDevice, folder.st_ino),
         std::nullopt},
        {"no process it can name", HeldLockLine(0, otherDevice, folder.st_ino), std::nullopt},
        {"another inode", HeldLockLine(holder.Pid(), otherDevice, folder.st_ino + 1), std::nullopt},
        {"only a waiter", "1: -> " + HeldLockLine(holder.Pid(), folder.st_dev, folder.st_ino).substr(3), std::nullopt},
        {"an empty table", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FolderLockHolder(folder, WriteTable(c.table)), c.holder);
    }
}

// Within the patience any holder is waited for. Past it a holder that runs, however it is told in the
// table, is waited for up to the bound, and no longer: one that hangs must not hang the step for good. A
// stopped or traced holder (a debugger), or one the table does not show, is waited for the patience only.
TEST_F(ListLockTest, AHolderIsWaitedForUpToTheBoundOnlyWhileItIsSeenRunning)
{
    constexpr milliseconds kPatience{200};
    constexpr milliseconds kBound{3000};
    enum class Holder { Running, Stopped, Traced };
    struct Case {
        const char* what;
        Holder holder;
        enum { OwnDevice, FileSystemsDevice, NotShown } shown;
        bool waitedToTheBound;
    };
    const Case cases[] = {
        {"a running holder", Holder::Running, Case::OwnDevice, true},
        {"a running holder on the file system's device", Holder::Running, Case::FileSystemsDevice, true},
        {"a running holder the table does not show", Holder::Running, Case::NotShown, false},
        {"a stopped holder", Holder::Stopped, Case::OwnDevice, false},
        {"a traced holder", Holder::Traced, Case::OwnDevice, false},
    };
    const struct stat folder = Folder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderHolder holder(m_folder.Settings());
        ASSERT_TRUE(holder.Holds());
        if (c.holder == Holder::Stopped) {
            ASSERT_TRUE(holder.Stop());
        }
        if (c.holder == Holder::Traced) {
            ASSERT_TRUE(holder.HoldInTracer());
        }
        const dev_t device = c.shown == Case::FileSystemsDevice ? FileSystemsOwnDevice(folder.st_dev) : folder.st_dev;
        const fs::path table = WriteTable(c.shown == Case::NotShown ? "" : HeldLockLine(holder.Pid(), device, folder.st_ino));
        // In a child, under its time limit: a wait without a bound fails instead of holding the suite.
        const std::string waited = test_support::RunInChild([&] {
            const auto start = std::chrono::steady_clock::now();
            const int fd = LockFolder(m_folder.Settings(), {kPatience, kBound, table});
            const auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
            return fd >= 0 ? std::string("locked") : std::to_string(took.count());
        });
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

// A holder that lets go between the step's last failed try and its look-up is found by none: the lock
// is free, and the step takes it rather than go on unguarded.
TEST_F(ListLockTest, AHolderThatLetsGoAsItIsLookedUpLeavesTheLockToTheStep)
{
    const fs::path table = m_folder.Root() / "locks";
    ASSERT_EQ(::mkfifo(table.c_str(), 0600), 0);
    FolderHolder holder(m_folder.Settings(), table);
    ASSERT_TRUE(holder.Holds());
    EXPECT_EQ(test_support::RunInChild([&] {
                  const int fd = LockFolder(m_folder.Settings(), {milliseconds(50), std::chrono::seconds(10), table});
                  return fd >= 0 ? "" : "not locked";
              }),
              "");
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
