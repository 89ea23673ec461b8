// The event head of every window object, widget and model: a signal plus one function.
// With the single flag set, delivery calls the function alone; otherwise it emits the signal.
#pragma once

#include "base/function.h"
#include "base/signal.h"

namespace ttl {

template <class... Args>
class EventSource {
public:
    using Signal = sig::signal<void(Args...)>;
    using Function = func::function<void(Args...)>;

    void Deliver(Args... args) const
    {
        if (m_single) {
            m_function(args...);
        } else {
            m_signal.emit(args...);
        }
    }

    [[nodiscard]] sig::connection Connect(typename Signal::slot_type slot) { return m_signal.connect(std::move(slot)); }

    void SetFunction(Function fn) { m_function = std::move(fn); }
    void SetSingle(bool single) { m_single = single; }
    bool IsSingle() const { return m_single; }

    Signal& GetSignal() { return m_signal; }
    const Function& GetFunction() const { return m_function; }

private:
    Signal m_signal;
    Function m_function;
    bool m_single = false;
};

} // namespace ttl

using ttl::EventSource;
