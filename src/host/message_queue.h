// The thread's message queue with the pocket computer's semantics: posted messages in order,
// and a quit request kept as a flag that a peek reports only when nothing else is queued.
#pragma once

#include "host/window_messages.h"

#include <deque>

namespace host {

class MessageQueue {
public:
    void Post(const Message& message);
    // Marks the quit request; it does not overtake messages already posted or posted later.
    void PostQuit(int exitCode);
    // Takes the next message without waiting. A pending quit comes out as WM_QUIT (wParam the
    // exit code) once the queue is otherwise empty, and is then cleared.
    bool Peek(Message& out, bool remove = true);

    bool Empty() const { return m_messages.empty() && !m_quit; }
    bool QuitPending() const { return m_quit; }
    std::size_t Size() const { return m_messages.size(); }
    void Clear();

private:
    std::deque<Message> m_messages;
    bool m_quit = false;
    int m_exitCode = 0;
};

} // namespace host
