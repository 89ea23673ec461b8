// The framework's event: one record carried from the window procedure to framework windows,
// a native message plus one of fifteen alternatives (the index of each is fixed).
#pragma once

#include "base/variant.h"
#include "host/window_messages.h"

#include <cstdint>
#include <vector>

namespace plexa {

// Rectangles are screen pixels with y growing upward; half-open for hit tests and sizes.
struct rect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    friend bool operator==(const rect&, const rect&) = default;
};

struct point {
    int x = 0;
    int y = 0;
    friend bool operator==(const point&, const point&) = default;
};

struct size {
    int width = 0;
    int height = 0;
    friend bool operator==(const size&, const size&) = default;
};

struct native_message {
    host::WindowHandle window = 0;
    std::uint32_t message = 0;
    host::WParam wparam = 0;
    host::LParam lparam = 0;
};

// Pointer kinds and buttons.
inline constexpr int pointer_move = 0;
inline constexpr int pointer_double = 2;
inline constexpr int pointer_press = 3;
inline constexpr int pointer_release = 4;
inline constexpr int button_none = 0;
inline constexpr int button_left = 1;
inline constexpr int button_middle = 2;
inline constexpr int button_right = 3;

// State codes.
inline constexpr int state_dialog_init = 1;
inline constexpr int state_destroyed = 2;
inline constexpr int state_focus_gained = 3;
inline constexpr int state_focus_lost = 4;
inline constexpr int state_content_changed = 5;

struct raw_event {
    native_message msg;
};

struct pointer_event {
    int kind = pointer_move;
    int button = button_none;
    int x = 0;
    int y = 0;
    std::vector<point> points;
};

struct key_event {
    int down = 0;
    int key = 0;  // virtual key, keypad digits folded to '0'..'9'
    int code = 0; // framework key code
};

struct size_event {
    int width = 0;
    int height = 0;
};

struct reserved_event {
    int a = 0;
    int b = 0;
    int c = 0;
};

struct paint_event {
    std::uintptr_t dc = 0; // 0: draw into the current render surface
    int origin_x = 0;
    int origin_y = 0;
    rect update;
    rect bounds;
    int draw_state = 0;
    std::uintptr_t item_data = 0;
    int item_id = 0;
};

struct system_command_event {
    int command = 0;
};

struct command_event {
    int code = 1;
};

struct click_event {
    int widget_id = 0;
    int handled = 0;
};

struct state_event {
    int state = 0;
};

struct timer_event {
    host::WParam timer_id = 0;
};

// Sent by range widgets to themselves; the framework neither fills nor reads it.
struct range_event {
    int extra = 0;
    int position = 0;
};

struct item_event {
    int item_id = 0;
};

struct user_event {
    int value = 0;
    int a = 0;
    int b = 0;
};

struct frame_event {};

using event_variant = ttl::var::variant<raw_event, pointer_event, key_event, size_event, reserved_event, paint_event,
                                        system_command_event, command_event, click_event, state_event, timer_event,
                                        range_event, item_event, user_event, frame_event>;

// Whatever gives an event its alternative (constructing, assigning, emplacing, copying) also marks
// it non-empty: the alternative is reached only through these members, never set on its own.
class event {
public:
    event() = default;
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, event>)
    event(T&& alternative) : m_alt(std::forward<T>(alternative)), m_empty(false)
    {
    }
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, event>)
    event& operator=(T&& alternative)
    {
        m_alt = event_variant(std::forward<T>(alternative));
        m_empty = false;
        return *this;
    }
    template <class T, class... Args>
    T& emplace(Args&&... args)
    {
        m_alt = event_variant(T{std::forward<Args>(args)...});
        m_empty = false;
        return m_alt.get<T>();
    }

    native_message msg;

    // No alternative at all: a message the translation takes but turns into nothing.
    bool is_empty() const { return m_empty; }
    std::size_t index() const { return m_alt.index(); }
    template <class T>
    bool is() const
    {
        return !m_empty && m_alt.is<T>();
    }
    // An empty event holds no alternative to read: std::runtime_error ("typelist error").
    template <class T>
    T& get()
    {
        if (m_empty) throw ttl::typelist_error();
        return m_alt.get<T>();
    }
    template <class T>
    const T& get() const
    {
        if (m_empty) throw ttl::typelist_error();
        return m_alt.get<T>();
    }

private:
    event_variant m_alt;
    bool m_empty = true;
};

} // namespace plexa
