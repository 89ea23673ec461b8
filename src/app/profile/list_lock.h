// The player list's lock on the settings folder, in parts a test can drive: how long a step waits, and
// where the system's table of held locks is read. PlayerListLock passes the game's own.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>

struct FolderLockWait {
    // Within it any holder is waited for.
    std::chrono::steady_clock::duration patience;
    // Past the patience only a holder that runs is waited for, and no longer than this from the start.
    std::chrono::steady_clock::duration patienceWhileRunning;
    // The system's table of held locks, as /proc/locks gives it.
    std::filesystem::path locks;
};

// The folder, open and locked (flock), its descriptor to close; -1 when it takes no lock or another
// process held it past the wait.
int LockFolder(const std::filesystem::path& folder, const FolderLockWait& wait);

// The process that holds the flock on the folder, as the table of held locks tells it; none when no line
// tells.
std::optional<pid_t> FolderLockHolder(const struct stat& folder, const std::filesystem::path& locks);
