// One game of a user's at a time on a folder: a lock file of the user's in the settings folder, held for
// as long as the game runs.
#pragma once

#include <filesystem>
#include <string>

// The name of this process's user's lock file in the settings folder: "instance.<uid>.lock".
std::u16string InstanceLockName();

class InstanceLock {
public:
    enum class State { Free, Acquired, HeldElsewhere, Unavailable };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // HeldElsewhere when another running game holds the file; Unavailable when the file cannot be
    // made or opened, or a link, something not a regular file, or another user's file stands in its
    // place (the game then runs without the guard rather than not at all).
    State Acquire(const std::filesystem::path& file);
    void Release();
    State Current() const { return m_state; }

private:
    int m_fd = -1;
    State m_state = State::Free;
};
