// One game at a time: a lock file in the settings folder, held for as long as the game runs.
#pragma once

#include <filesystem>

inline constexpr char16_t kInstanceLockName[] = u"instance.lock";

class InstanceLock {
public:
    enum class State { Free, Acquired, HeldElsewhere, Unavailable };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // HeldElsewhere when another running game holds the file; Unavailable when the file cannot be
    // made or a link stands in its place (the game then runs without the guard rather than not at all).
    State Acquire(const std::filesystem::path& file);
    void Release();
    State Current() const { return m_state; }

private:
    int m_fd = -1;
    State m_state = State::Free;
};
