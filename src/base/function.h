// A nullable callable; calling an empty one is an error, not undefined behaviour.
#pragma once

#include "base/event_errors.h"

#include <functional>
#include <utility>

namespace ttl::func {

template <class Signature>
class function;

template <class R, class... Args>
class function<R(Args...)> {
public:
    function() = default;
    function(std::nullptr_t) {}

    // The constraint keeps a function, or a copy of one, on the copy and move constructors instead
    // of wrapping it, and admits only callables whose result converts to R for these arguments.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, function> && std::is_invocable_r_v<R, F&, Args...>)
    function(F&& f) : m_target(std::forward<F>(f))
    {
    }

    R operator()(Args... args) const
    {
        // An empty target throws function_error here, where std::function would throw
        // std::bad_function_call.
        if (!m_target) throw function_error();
        return m_target(std::forward<Args>(args)...);
    }

    bool empty() const { return !m_target; }
    explicit operator bool() const { return static_cast<bool>(m_target); }
    void clear() { m_target = nullptr; }

private:
    std::function<R(Args...)> m_target;
};

} // namespace ttl::func
