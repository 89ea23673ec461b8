// The thread's message queue.
#include "host/message_queue.h"

namespace host {

void MessageQueue::Post(const Message& message)
{
    m_messages.push_back(message);
}

void MessageQueue::PostQuit(int exitCode)
{
    m_quit = true;
    m_exitCode = exitCode;
}

// Posted messages always come before the quit; with remove false the message stays queued.
bool MessageQueue::Peek(Message& out, bool remove)
{
    if (!m_messages.empty()) {
        out = m_messages.front();
        if (remove) m_messages.pop_front();
        return true;
    }
    if (m_quit) {
        out = Message{0, WM_QUIT, static_cast<WParam>(m_exitCode), 0};
        // Only a removing peek clears the quit, so a non-removing peek reports WM_QUIT again next
        // time.
        if (remove) m_quit = false;
        return true;
    }
    return false;
}

void MessageQueue::Clear()
{
    m_messages.clear();
    m_quit = false;
    // Clear also drops a pending quit and its exit code.
    m_exitCode = 0;
}

} // namespace host
