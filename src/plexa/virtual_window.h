// Framework windows and the window controllers that hold them, one controller per modal level,
// with focus, capture and the process-wide dirty region.
#pragma once

#include "base/function.h"
#include "host/window_messages.h"
#include "plexa/event.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plexa {

// Creation flags.
inline constexpr unsigned flag_main_window = 1;
inline constexpr unsigned flag_no_focus = 2;
inline constexpr unsigned flag_listener = 4;
inline constexpr unsigned flag_native_text = 8;
inline constexpr unsigned flag_not_painted = 16;
// The stylus is the left button: pointer events of the other buttons reach only windows made with
// this flag (the game board's clearing right click), and move no focus.
inline constexpr unsigned flag_every_button = 32;

class virtual_window_controller;

class virtual_window {
public:
    // Registers with the controller on top; throws std::invalid_argument without one.
    explicit virtual_window(unsigned flags);
    virtual ~virtual_window();
    virtual_window(const virtual_window&) = delete;
    virtual_window& operator=(const virtual_window&) = delete;

    virtual void on_event(event& e);
    virtual bool hit_test(int x, int y) const;

    bool is_focus_candidate() const { return m_focusable && m_enabled && m_visible; }
    int width() const { return m_rect.x1 - m_rect.x0; }
    int height() const { return m_rect.y1 - m_rect.y0; }
    // A number no other window of this run has, to name a window in a message.
    std::uint64_t serial() const { return m_serial; }
    // The controller the window registered with; null once that level is gone.
    virtual_window_controller* owner() const { return m_owner; }

    host::WindowProc m_previous_proc = nullptr;
    rect m_rect;
    bool m_focused = false;
    bool m_visible = false;
    int m_z_order = 0;
    bool m_dirty = true;
    int m_focus_group = 0;
    int m_tab_index = 0;
    bool m_focusable = true;
    bool m_enabled = true;
    unsigned m_flags = 0;
    host::WindowHandle m_native = 0;

private:
    friend class virtual_window_controller;
    virtual_window_controller* m_owner = nullptr;
    std::uint64_t m_serial = 0;
};

using clip_callback = ttl::func::function<void(int, int, int, int)>;

class virtual_window_controller {
public:
    // Pushes a new level on the controller stack.
    virtual_window_controller();
    // Pops this level wherever it stands in the stack; windows still registered lose their level.
    ~virtual_window_controller();
    virtual_window_controller(const virtual_window_controller&) = delete;
    virtual_window_controller& operator=(const virtual_window_controller&) = delete;

    static virtual_window_controller* top();

    void register_window(virtual_window* w);
    // Throws std::logic_error "m_capturingWindow is not NULL!" for the capturing window.
    void unregister_window(virtual_window* w);
    void remove_window(virtual_window* w);

    bool set_focus(virtual_window* w);
    bool focus_next();
    bool focus_prev();
    bool focus_next_group();
    bool focus_prev_group();

    void capture(virtual_window* w) { m_capturing = w; }
    void release_capture(virtual_window* w)
    {
        if (m_capturing == w) m_capturing = nullptr;
    }
    void sort_z_order();
    void sort_tab_order();

    // Entries for translated events.
    void dispatch(event& e);
    void dispatch_pointer(pointer_event& p);
    void dispatch_key(const key_event& k);
    void send_frame_event();
    void deliver_to(virtual_window* w, event& e);
    void deliver_native_event(event& e);
    virtual_window* find_by_native_handle(host::WindowHandle handle) const;
    virtual_window* find_by_serial(std::uint64_t serial) const;
    bool contains(const virtual_window* w) const;

    // The paint walk from this level down the stack; returns the painted rectangle (inclusive).
    rect paint(const clip_callback& clip, std::uintptr_t device);

    virtual_window* focused() const { return m_focused; }
    virtual_window* capturing() const { return m_capturing; }
    virtual_window* pressed() const { return m_pressed; }
    virtual_window_controller* next() const { return m_next; }
    const std::vector<virtual_window*>& windows() const { return m_all; }
    const std::vector<virtual_window*>& z_ordered() const { return m_z; }
    const std::vector<virtual_window*>& listeners() const { return m_listeners; }

private:
    enum class group_filter { other, same };
    bool search(bool forward, group_filter filter);
    // A window seen before a delivery, checked again before the next one: handlers may destroy windows.
    struct window_ref {
        virtual_window* w;
        std::uint64_t serial;
    };
    std::vector<window_ref> snapshot(const std::vector<virtual_window*>& list) const;
    bool alive(const window_ref& ref) const;
    bool is_top() const { return top() == this; }

    std::vector<virtual_window*> m_all;
    std::vector<virtual_window*> m_z;
    std::vector<virtual_window*> m_listeners;
    virtual_window* m_focused = nullptr;
    virtual_window* m_capturing = nullptr;
    virtual_window* m_pressed = nullptr;
    virtual_window_controller* m_next = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The process-wide dirty region.
void add_dirty_rect(const rect& r);
rect dirty_region();
void set_dirty_region(const rect& r);
inline bool is_empty(const rect& r)
{
    return r.x1 < r.x0 || r.y1 < r.y0;
}
// The number of live windows with a native text field.
int native_text_count();

namespace impl::details {
// The stack head, for start-up and tests that need a moment without any level.
virtual_window_controller*& controller_stack_head();
} // namespace impl::details

} // namespace plexa
