// The instance lock: an advisory lock on a file of the settings folder, which the system drops
// with the process however it ends, so a crash never leaves a stale lock behind.
#include "platform/single_instance.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::u16string InstanceLockName()
{
    // One file for each user: two users play at once on one folder, and no user's file (which the other
    // may not write, nor remove from a sticky folder) ever stands in the other's way.
    const std::string name = "instance." + std::to_string(::geteuid()) + ".lock";
    return {name.begin(), name.end()};
}

InstanceLock::~InstanceLock()
{
    Release();
}

InstanceLock::State InstanceLock::Acquire(const std::filesystem::path& file)
{
    Release();
    // A link in the lock's place may lead anywhere: it is not followed, and the game runs unguarded.
    // A file its user may only read is locked all the same, as a lock needs no right to write. A pipe or
    // a terminal there is never waited on nor taken.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | kFlags);
    struct stat status {};
    // Another user's file in its place is not this user's lock, and may not keep their game from starting.
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        m_state = State::Unavailable;
        return m_state;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        m_state = held ? State::HeldElsewhere : State::Unavailable;
        return m_state;
    }
    m_fd = fd;
    m_state = State::Acquired;
    return m_state;
}

void InstanceLock::Release()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_state = State::Free;
}
