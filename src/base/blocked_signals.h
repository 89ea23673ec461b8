// Holding signals back for the length of a step that none of them may cut short.
#pragma once

#include <pthread.h>
#include <signal.h>

// Blocks the signals while it lives (in the calling thread); one that comes meanwhile takes effect once it
// goes.
class BlockedSignals {
public:
    explicit BlockedSignals(const sigset_t& signals) { ::pthread_sigmask(SIG_BLOCK, &signals, &m_before); }
    ~BlockedSignals() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

private:
    sigset_t m_before;
};
