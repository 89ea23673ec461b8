// The player list's lock on the settings folder, in parts a test can drive: how long a step waits, and
// where the system's table of held locks and the processes' states are read. PlayerListLock passes the
// game's own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

struct FolderLockWait {
    // How often the holder is looked up; within the first, any holder is waited for.
    std::chrono::steady_clock::duration patience;
    // How long a holder seen stopped is looked at again before the step passes it: it must stand still
    // meanwhile. A game under a tracer (strace) reads stopped at each of its system calls, yet runs.
    std::chrono::steady_clock::duration stillness;
    // No holder is waited for longer than this from the start: one that hangs must not hang the step.
    std::chrono::steady_clock::duration bound;
    // The system's table of held locks, as /proc/locks gives it.
    std::filesystem::path locks;
    // The mount table, as /proc/self/mountinfo gives it: it tells the device the table of locks names.
    std::filesystem::path mounts;
    // The processes' folders, as /proc gives them: "<pid>/task/<tid>/stat" and ".../schedstat".
    std::filesystem::path processes;
};

// The folder, open and locked (flock), its descriptor to close; -1 when it takes no lock, or its holder
// was seen stopped, or the bound passed.
int LockFolder(const std::filesystem::path& folder, const FolderLockWait& wait);

// The device the table of held locks names the file open at `fd` by: its file system's, which is not
// always the one stat tells (btrfs tells stat a subvolume's), read from the mount table `mounts`; none
// where the system does not tell.
std::optional<dev_t> LockTableDevice(int fd, const std::filesystem::path& mounts);
// The device of the mount numbered `mountId` in a mount table as /proc/self/mountinfo gives it.
std::optional<dev_t> MountDevice(std::string_view mountinfo, int mountId);

// The process that holds the exclusive flock on the file of this device and inode, as the table of held
// locks names it; none when no line names one.
std::optional<pid_t> FlockHolder(dev_t device, ino_t inode, const std::filesystem::path& locks);

enum class ProcessState {
    // Every thread stopped (a signal) or held by a tracer (a debugger, or a tracer between two calls).
    Stopped,
    // Some thread may run.
    Running,
    // Gone, or hidden from this process (another user's under hidepid, another pid namespace), or a
    // thread's processor time cannot be read.
    Unseen,
};
// A look at a process: its state and, where every thread stands stopped, the processor time each has
// taken so far, which stays the same only while none of them runs.
struct ProcessLook {
    ProcessState state = ProcessState::Unseen;
    // Each stopped thread's id and its processor time in nanoseconds, as listed; empty unless stopped.
    std::vector<std::pair<pid_t, unsigned long long>> stoppedThreads;

    bool operator==(const ProcessLook&) const = default;
};
ProcessLook LookAtProcess(pid_t pid, const std::filesystem::path& processes);
