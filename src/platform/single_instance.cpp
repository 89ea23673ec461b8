// The instance lock: an advisory lock on a file of the settings folder, which the system drops
// with the process however it ends, so a crash never leaves a stale lock behind.
#include "platform/single_instance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock()
{
    Release();
}

InstanceLock::State InstanceLock::Acquire(const std::filesystem::path& file)
{
    Release();
    // A link in the lock's place may lead anywhere: it is not followed, and the game runs unguarded.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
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
