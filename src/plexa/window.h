// The counted window handle through which everything outside the framework reaches a framework
// window, and the operations on it.
#pragma once

#include "base/signal.h"
#include "plexa/virtual_window.h"

#include <memory>
#include <string>

namespace plexa {

namespace impl::details {

// A framework window that passes every event it receives on to its event signal.
class winobj_virtual_window_helper : public virtual_window {
public:
    explicit winobj_virtual_window_helper(unsigned flags) : virtual_window(flags) {}
    ~winobj_virtual_window_helper() override;

    void on_event(event& e) override { m_signal.emit(e); }

    ttl::sig::signal<void(event&)> m_signal;
};

} // namespace impl::details

class window {
public:
    using impl_type = impl::details::winobj_virtual_window_helper;

    window() = default;
    explicit window(std::shared_ptr<impl_type> impl) : m_impl(std::move(impl)) {}

    impl_type* get() const { return m_impl.get(); }
    explicit operator bool() const { return m_impl != nullptr; }
    void release() { m_impl.reset(); }
    long use_count() const { return m_impl.use_count(); }
    friend bool operator==(const window& a, const window& b) { return a.m_impl == b.m_impl; }

    // The last copy of the connection disconnects the slot.
    static ttl::sig::connection connect(const window& w, ttl::func::function<void(event&)> slot);

    static ::plexa::rect rect(const window& w);
    static ::plexa::size size(const window& w);
    static void move_to(const window& w, point to);
    static void resize(const window& w, ::plexa::size to, bool notify);

    static void invalidate(const window& w);
    static void update(const window& w);

    static void show(const window& w);
    static void hide(const window& w);
    static bool is_visible(const window& w);
    static void enable(const window& w);
    static void disable(const window& w);
    static bool is_enabled(const window& w);
    static bool set_focus(const window& w);
    static bool has_focus(const window& w);
    static void capture_mouse(const window& w);
    static void release_mouse(const window& w);
    static bool has_capture(const window& w);
    static void set_z_order(const window& w, int value);
    static int z_order(const window& w);
    static void set_focus_group(const window& w, int value);
    static void set_tab_order(const window& w, int value);
    // The window argument plays no part: these move the focus on the window's level.
    static bool focus_next(const window& w);
    static bool focus_prev(const window& w);
    static bool focus_next_group(const window& w);
    static bool focus_prev_group(const window& w);

    static void set_text(const window& w, const std::u16string& text);
    // The field's text into out, and its length; an empty field empties out.
    static int text(const window& w, std::u16string& out);

private:
    std::shared_ptr<impl_type> m_impl;
};

// Throws std::runtime_error "not\tenough memory" when the handle cannot be made; construction
// errors of the window pass on unchanged.
window create_window(unsigned flags);
void handle_release(window& w);

} // namespace plexa
