// Signals and connections. A connection may outlive its signal, and a slot may connect or
// disconnect slots (even its own) while the signal emits: each emit walks a snapshot and skips
// slots disconnected before their turn; slots connected during an emit first run on the next one.
#pragma once

#include "base/event_errors.h"
#include "base/function.h"

#include <memory>
#include <new>
#include <vector>

namespace ttl::sig {

namespace detail {

struct slot_base {
    bool connected = true;
    virtual ~slot_base() = default;
};

struct slot_list_base {
    virtual void remove(slot_base* slot) = 0;
    virtual ~slot_list_base() = default;
};

// Shared by every copy of one connection; the last copy going away disconnects.
struct connection_token {
    std::weak_ptr<slot_list_base> list;
    std::weak_ptr<slot_base> slot;

    void disconnect()
    {
        auto s = slot.lock();
        if (!s || !s->connected) return;
        s->connected = false;
        if (auto l = list.lock()) l->remove(s.get());
    }

    ~connection_token() { disconnect(); }
};

} // namespace detail

class connection {
public:
    connection() = default;
    explicit connection(std::shared_ptr<detail::connection_token> token) : m_token(std::move(token)) {}

    void disconnect()
    {
        if (m_token) m_token->disconnect();
    }

    bool connected() const
    {
        if (!m_token) return false;
        auto s = m_token->slot.lock();
        return s && s->connected;
    }

    // Drops this copy; the slot goes when the last copy does.
    void release() { m_token.reset(); }

private:
    std::shared_ptr<detail::connection_token> m_token;
};

template <class Signature>
class signal;

template <class... Args>
class signal<void(Args...)> {
public:
    using slot_type = func::function<void(Args...)>;

    signal() : m_list(std::make_shared<list>()) {}
    signal(const signal&) = delete;
    signal& operator=(const signal&) = delete;

    ~signal()
    {
        for (auto& s : m_list->slots) s->connected = false;
    }

    [[nodiscard]] connection connect(slot_type fn)
    {
        try {
            auto s = std::make_shared<slot>();
            s->fn = std::move(fn);
            m_list->slots.push_back(s);
            auto token = std::make_shared<detail::connection_token>();
            token->list = m_list;
            token->slot = s;
            return connection(std::move(token));
        } catch (const std::bad_alloc&) {
            throw signal_error();
        }
    }

    void emit(Args... args) const
    {
        // Keep the list alive even if a slot destroys the signal itself.
        auto keep = m_list;
        auto snapshot = keep->slots;
        for (auto& s : snapshot) {
            if (s->connected) s->fn(args...);
        }
    }

    void operator()(Args... args) const { emit(args...); }

    std::size_t size() const { return m_list->slots.size(); }
    bool empty() const { return m_list->slots.empty(); }

    void disconnect_all()
    {
        for (auto& s : m_list->slots) s->connected = false;
        m_list->slots.clear();
    }

private:
    struct slot : detail::slot_base {
        slot_type fn;
    };

    struct list : detail::slot_list_base {
        std::vector<std::shared_ptr<slot>> slots;
        void remove(detail::slot_base* target) override
        {
            for (auto it = slots.begin(); it != slots.end(); ++it) {
                if (it->get() == target) {
                    slots.erase(it);
                    return;
                }
            }
        }
    };

    std::shared_ptr<list> m_list;
};

} // namespace ttl::sig
