// Framework windows, the controller stack, focus navigation, capture, dispatch and the paint walk.
#include "plexa/virtual_window.h"

#include "host/host.h"
#include "plexa/native_field.h"
#include "plexa/runtime.h"

#include <algorithm>
#include <stdexcept>

namespace plexa {

namespace {

// Top of the controller stack, linked downward through m_next; each new controller pushes itself
// here.
virtual_window_controller* g_head = nullptr;
// {0, 0, -1, -1} is the empty region, and paint sets it back after each walk.
rect g_dirty{0, 0, -1, -1};
// The constructor pre-increments, so serials start at 1; 0 is left for a missing window, as in
// set_focus's lost reference.
std::uint64_t g_next_serial = 0;

// Grows r to hold other; an empty r becomes other.
void grow(rect& r, const rect& other)
{
    // An empty other leaves r unchanged, so a window with an empty rect never widens the region.
    if (is_empty(other)) return;
    if (is_empty(r)) {
        r = other;
        return;
    }
    r.x0 = std::min(r.x0, other.x0);
    r.y0 = std::min(r.y0, other.y0);
    r.x1 = std::max(r.x1, other.x1);
    r.y1 = std::max(r.y1, other.y1);
}

// Removes every occurrence of w, not just the first.
template <class List>
void erase_from(List& list, const virtual_window* w)
{
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// False for a pointer event of a button other than the stylus's, unless the window asks for every button.
bool takes_pointer(const virtual_window& w, const pointer_event& p)
{
    return p.button == button_left || p.button == button_none || (w.m_flags & flag_every_button) != 0;
}

} // namespace

namespace impl::details {
// Returns the head by reference, so the caller can relink the stack as well as read it.
virtual_window_controller*& controller_stack_head()
{
    return g_head;
}
} // namespace impl::details

// The bottom level exists from start-up, so windows can be made before any modal level.
static virtual_window_controller g_bottom_controller;

// Unions r into the global dirty region; an empty region is replaced by r as it stands.
void add_dirty_rect(const rect& r)
{
    if (is_empty(g_dirty)) {
        g_dirty = r;
        return;
    }
    g_dirty.x0 = std::min(g_dirty.x0, r.x0);
    g_dirty.y0 = std::min(g_dirty.y0, r.y0);
    g_dirty.x1 = std::max(g_dirty.x1, r.x1);
    g_dirty.y1 = std::max(g_dirty.y1, r.y1);
}

rect dirty_region()
{
    return g_dirty;
}

void set_dirty_region(const rect& r)
{
    g_dirty = r;
}

// Listener, no-focus and not-painted windows can never take focus; a main-window flag binds the
// window to the main native handle. A window is refused when no level is on the stack.
virtual_window::virtual_window(unsigned flags) : m_flags(flags), m_serial(++g_next_serial)
{
    if (flags & (flag_no_focus | flag_listener | flag_not_painted)) m_focusable = false;
    if (flags & flag_main_window) m_native = main_window_handle();
    virtual_window_controller* controller = virtual_window_controller::top();
    if (!controller) throw std::invalid_argument("m_virtualWindowController is NULL! ");
    // The field is made once a level is sure to take the window, so a refused window leaves none behind.
    if (flags & flag_native_text) impl::details::create_native_field(*this);
    // If registration throws, the native field made above is destroyed before rethrowing, so the
    // failed constructor leaves nothing behind.
    try {
        controller->register_window(this);
    } catch (...) {
        if (flags & flag_native_text) impl::details::destroy_native_field(*this);
        throw;
    }
}

virtual_window::~virtual_window()
{
    // Marks the window's area dirty, so the next paint walk repaints what lay under it.
    add_dirty_rect(m_rect);
    // A window whose level was destroyed first has a null m_owner and skips all of this.
    if (virtual_window_controller* owner = m_owner) {
        // Capture is released first, because unregister_window throws while this window is the
        // capturing one.
        owner->release_capture(this);
        try {
            owner->unregister_window(this);
        } catch (...) {
            // A focus handler failed while the focus moved on; the window must still leave its level.
            if (m_owner) m_owner->remove_window(this);
        }
    }
    if (m_flags & flag_native_text) impl::details::destroy_native_field(*this);
}

void virtual_window::on_event(event&) {}

// Half-open: x0 and y0 are inside, x1 and y1 are not; a rect from 10 to 20 takes x from 10 to 19.
bool virtual_window::hit_test(int x, int y) const
{
    return m_rect.x0 <= x && x < m_rect.x1 && m_rect.y0 <= y && y < m_rect.y1;
}

// The new controller becomes the top level and keeps the previous top as m_next.
virtual_window_controller::virtual_window_controller() : m_next(g_head)
{
    g_head = this;
}

virtual_window_controller::~virtual_window_controller()
{
    *m_alive = false;
    // Unlink wherever this level stands, so a level popped out of turn cannot leave the stack
    // pointing at a dead controller.
    if (g_head == this) {
        g_head = m_next;
    } else {
        for (auto* c = g_head; c; c = c->m_next) {
            if (c->m_next == this) {
                c->m_next = m_next;
                break;
            }
        }
    }
    m_next = nullptr;
    // Windows still registered are orphaned, not destroyed; their destructors then find no owner
    // and skip unregistering.
    for (auto* w : m_all) w->m_owner = nullptr;
}

virtual_window_controller* virtual_window_controller::top()
{
    return g_head;
}

// Listeners also join m_listeners. Both orders are sorted again on each insert, and the first
// focus candidate to arrive takes focus while no window holds it.
void virtual_window_controller::register_window(virtual_window* w)
{
    if (w->m_flags & flag_listener) m_listeners.push_back(w);
    m_all.push_back(w);
    m_z.push_back(w);
    w->m_owner = this;
    sort_z_order();
    sort_tab_order();
    if (!m_focused && w->is_focus_candidate()) set_focus(w);
}

// Focus leaves the window before it is removed: first forward, then backward, and when no other
// window takes it the focus is cleared. The shared alive flag is checked after each try, because
// focus handlers may destroy this level.
void virtual_window_controller::unregister_window(virtual_window* w)
{
    if (w == m_focused) {
        // A focus handler may end this level; the window then has no level to leave.
        auto level = m_alive;
        if (!focus_next()) {
            if (!*level) return;
            if (!focus_prev()) {
                if (!*level) return;
                m_focused = nullptr;
            }
        }
        if (!*level) return;
    }
    if (w == m_pressed) m_pressed = nullptr;
    if (w == m_capturing) throw std::logic_error("m_capturingWindow is not NULL!");
    remove_window(w);
}

// Walks this level and every level below it, so the window is erased from all of them and no level
// keeps a focus, press, capture or owner reference to it.
void virtual_window_controller::remove_window(virtual_window* w)
{
    for (auto* c = this; c; c = c->m_next) {
        erase_from(c->m_all, w);
        erase_from(c->m_z, w);
        if (w->m_flags & flag_listener) erase_from(c->m_listeners, w);
        // No level may keep a reference to a window that is going away.
        if (c->m_focused == w) c->m_focused = nullptr;
        if (c->m_pressed == w) c->m_pressed = nullptr;
        if (c->m_capturing == w) c->m_capturing = nullptr;
        if (w->m_owner == c) w->m_owner = nullptr;
    }
}

void virtual_window_controller::sort_z_order()
{
    // A smaller z-order lies in front: the list runs back to front, so painting walks it forward and
    // hit testing backward. Among equal values the later-registered window lies in front: the serial
    // keeps that order whatever order earlier changes left the list in.
    std::sort(m_z.begin(), m_z.end(), [](const virtual_window* a, const virtual_window* b) {
        // Example: z-orders 0 and 5 sort as 5 then 0, so the window with 0 is painted last and hit
        // first.
        if (a->m_z_order != b->m_z_order) return a->m_z_order > b->m_z_order;
        return a->serial() < b->serial();
    });
}

void virtual_window_controller::sort_tab_order()
{
    // Equal keys keep registration order, whatever order earlier changes left the list in.
    std::sort(m_all.begin(), m_all.end(), [](const virtual_window* a, const virtual_window* b) {
        // Example: group 1 with tab index 0 comes after group 0 with tab index 9, because the
        // group is compared first.
        if (a->m_focus_group != b->m_focus_group) return a->m_focus_group < b->m_focus_group;
        if (a->m_tab_index != b->m_tab_index) return a->m_tab_index < b->m_tab_index;
        return a->serial() < b->serial();
    });
}

bool virtual_window_controller::contains(const virtual_window* w) const
{
    return w && std::find(m_all.begin(), m_all.end(), w) != m_all.end();
}

std::vector<virtual_window_controller::window_ref>
virtual_window_controller::snapshot(const std::vector<virtual_window*>& list) const
{
    std::vector<window_ref> refs;
    refs.reserve(list.size());
    // Each window is paired with its serial, so alive can later spot a window that was removed, or
    // whose address now holds a different window.
    for (auto* w : list) refs.push_back({w, w->serial()});
    return refs;
}

bool virtual_window_controller::alive(const window_ref& ref) const
{
    return contains(ref.w) && ref.w->serial() == ref.serial;
}

bool virtual_window_controller::set_focus(virtual_window* w)
{
    // Null, the window already focused, or a capture in progress make it return false without
    // changing anything.
    if (!w || w == m_focused || m_capturing) return false;
    auto level = m_alive;
    window_ref gained{w, w->serial()};
    virtual_window* old = m_focused;
    window_ref lost{old, old ? old->serial() : 0};

    w->m_focused = true;
    // The keyboard goes to the window only while its level is on top: a level below must not take
    // the keys from a dialog.
    if (is_top() && host::HasHost()) {
        host::WindowHandle target = w->m_native ? w->m_native : main_window_handle();
        if (target) host::Current().SetFocus(target);
    }
    // After the host call and after each handler the shared flag is checked; once the level is
    // gone, none of its members is touched again and the result is false.
    if (!*level) return false;
    // The window gaining focus is told before the one losing it.
    if (alive(gained)) {
        event e(state_event{state_focus_gained});
        w->on_event(e);
        if (!*level) return false;
        if (alive(gained)) w->m_dirty = true;
    }
    if (old && old != w && alive(lost)) {
        old->m_focused = false;
        event e(state_event{state_focus_lost});
        old->on_event(e);
        if (!*level) return false;
        if (alive(lost)) old->m_dirty = true;
    }
    // Focus ends on w only if it outlived its handler; otherwise m_focused keeps its value while
    // the old window is still registered, and is cleared when it is not.
    m_focused = alive(gained) ? w : (alive(lost) ? m_focused : nullptr);
    return true;
}

// From the focused window, walks m_all as a ring, skipping the focused window itself, and takes
// the first focus candidate whose group matches or differs as the filter asks. Example: n = 4 and
// start 2, going backward, visit 1, 0, 3. With nothing focused the filter is ignored and the first
// candidate from the front, or from the back, is taken.
bool virtual_window_controller::search(bool forward, group_filter filter)
{
    const std::size_t n = m_all.size();
    if (n == 0) return false;
    if (m_focused) {
        auto it = std::find(m_all.begin(), m_all.end(), m_focused);
        if (it == m_all.end()) throw std::logic_error("Focused window is not present.");
        const std::size_t start = static_cast<std::size_t>(it - m_all.begin());
        const int group = m_focused->m_focus_group;
        for (std::size_t k = 1; k < n; ++k) {
            std::size_t i = forward ? (start + k) % n : (start + n - k) % n;
            virtual_window* c = m_all[i];
            if (!c->is_focus_candidate()) continue;
            bool same = c->m_focus_group == group;
            // The first match ends the search with set_focus's result, so a refused focus returns
            // false without trying further windows.
            if (same == (filter == group_filter::same)) return set_focus(c);
        }
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        virtual_window* c = m_all[forward ? k : n - 1 - k];
        if (c->is_focus_candidate()) return set_focus(c);
    }
    return false;
}

// The second search runs only while the level lives: a focus handler of the first may end it.
bool virtual_window_controller::focus_next()
{
    auto level = m_alive;
    // Moving forward stays in the current group first, and turns to the other groups only when no
    // candidate there takes focus.
    if (m_focused && search(true, group_filter::same)) return true;
    return *level && search(true, group_filter::other);
}

bool virtual_window_controller::focus_prev()
{
    auto level = m_alive;
    if (m_focused && search(false, group_filter::same)) return true;
    return *level && search(false, group_filter::other);
}

bool virtual_window_controller::focus_next_group()
{
    auto level = m_alive;
    // Moving by group tries the other groups first, and falls back to the current group.
    if (search(true, group_filter::other)) return true;
    return *level && m_focused && search(true, group_filter::same);
}

bool virtual_window_controller::focus_prev_group()
{
    auto level = m_alive;
    if (search(false, group_filter::other)) return true;
    return *level && m_focused && search(false, group_filter::same);
}

void virtual_window_controller::dispatch(event& e)
{
    if (e.is_empty()) return;
    // Only index 1, pointer events, and index 2, key events, are routed; events of any other kind
    // are dropped here.
    switch (e.index()) {
    case 1:
        dispatch_pointer(e.get<pointer_event>());
        break;
    case 2:
        dispatch_key(e.get<key_event>());
        break;
    default:
        break;
    }
}

void virtual_window_controller::dispatch_pointer(pointer_event& p)
{
    if (m_all.empty()) return;
    auto level = m_alive;

    // Walks back to front, so the front-most window wins; hidden, disabled and listener windows
    // are never hit.
    auto hit = [this, &p]() -> virtual_window* {
        for (auto it = m_z.rbegin(); it != m_z.rend(); ++it) {
            virtual_window* w = *it;
            if (w->m_visible && w->m_enabled && !(w->m_flags & flag_listener) && w->hit_test(p.x, p.y)) return w;
        }
        return nullptr;
    };

    virtual_window* target = nullptr;
    if (m_capturing) {
        // A capturing window gets every pointer event of any kind, with no hit test and no change
        // to the press record.
        target = m_capturing;
    } else {
        switch (p.kind) {
        case pointer_press: {
            target = hit();
            // A press on a window that does not take this button is dropped whole, leaving the
            // press record as it was.
            if (target && !takes_pointer(*target, p)) return;
            m_pressed = nullptr;
            if (target && target->is_focus_candidate()) {
                window_ref ref{target, target->serial()};
                set_focus(target);
                if (!*level) return;
                // A focus handler may have removed the target; then no window is recorded as
                // pressed and the event is not delivered.
                if (!alive(ref)) target = nullptr;
            }
            m_pressed = target;
            break;
        }
        case pointer_move:
            target = hit();
            break;
        case pointer_release:
            target = hit();
            if (target && !takes_pointer(*target, p)) return;
            m_pressed = nullptr;
            break;
        default:
            // Without capture, a double-click is not delivered.
            return;
        }
    }
    if (!target || !takes_pointer(*target, p)) return;

    const int screen_x = p.x;
    const int screen_y = p.y;
    // The target sees coordinates relative to its own origin: a press at (50, 30) on a window
    // whose rect starts at (40, 20) arrives as (10, 10). Only x and y are set back for the
    // listeners; the points keep the target-relative values.
    p.x -= target->m_rect.x0;
    p.y -= target->m_rect.y0;
    for (auto& pt : p.points) {
        pt.x -= target->m_rect.x0;
        pt.y -= target->m_rect.y0;
    }
    // Listeners are taken before the target runs; those removed by its handler fail the alive
    // check.
    auto listeners = snapshot(m_listeners);
    {
        event e(p);
        target->on_event(e);
    }
    if (!*level || listeners.empty()) return;
    p.x = screen_x;
    p.y = screen_y;
    event e(p);
    for (auto& ref : listeners) {
        if (!*level) return;
        if (alive(ref) && ref.w->m_visible && takes_pointer(*ref.w, p)) ref.w->on_event(e);
    }
}

void virtual_window_controller::dispatch_key(const key_event& k)
{
    auto level = m_alive;
    // Code 2 is the tab key's code in kKeyCodes: a tab press moves focus to the next group before
    // the key is delivered.
    if (k.down == 1 && k.code == 2) {
        focus_next_group();
        if (!*level) return;
    }
    auto listeners = snapshot(m_listeners);
    event e(k);
    // The focused window gets the key first, even when hidden; then each visible listener that is
    // still registered gets it.
    if (m_focused) m_focused->on_event(e);
    for (auto& ref : listeners) {
        if (!*level) return;
        if (alive(ref) && ref.w->m_visible) ref.w->on_event(e);
    }
}

void virtual_window_controller::send_frame_event()
{
    auto level = m_alive;
    // Every window registered when the walk starts gets a frame event, hidden ones included;
    // windows removed during the walk are skipped.
    for (auto& ref : snapshot(m_all)) {
        if (!*level) return;
        if (!alive(ref)) continue;
        event e(frame_event{});
        ref.w->on_event(e);
    }
}

void virtual_window_controller::deliver_to(virtual_window* w, event& e)
{
    // Delivers only to a window registered in this level.
    if (!m_all.empty() && contains(w)) w->on_event(e);
}

void virtual_window_controller::deliver_native_event(event& e)
{
    if (e.is_empty()) return;
    virtual_window* w = find_by_native_handle(e.msg.window);
    if (!w) return;
    // Pointer events still obey the window's button filter.
    if (e.is<pointer_event>() && !takes_pointer(*w, e.get<pointer_event>())) return;
    w->on_event(e);
}

virtual_window* virtual_window_controller::find_by_native_handle(host::WindowHandle handle) const
{
    for (auto* w : m_all) {
        if (w->m_native == handle) return w;
    }
    return nullptr;
}

virtual_window* virtual_window_controller::find_by_serial(std::uint64_t serial) const
{
    for (auto* w : m_all) {
        if (w->serial() == serial) return w;
    }
    return nullptr;
}

// The region is g_dirty grown by this level's dirty windows; lower levels paint first, and what
// they return widens it. This level then paints its windows back to front, each clipped to its
// overlap with the region. Returns the whole region for the present.
rect virtual_window_controller::paint(const clip_callback& clip, std::uintptr_t device)
{
    auto level = m_alive;
    rect r = g_dirty;
    for (auto* w : m_z) {
        // The region grows by each dirty window's whole rect.
        if (w->m_dirty && !(w->m_flags & flag_not_painted)) grow(r, w->m_rect);
    }
    if (m_next) {
        // The grown region reaches the level below through g_dirty, which is where paint reads it.
        g_dirty = r;
        clip_callback below_clip = clip;
        grow(r, m_next->paint(below_clip, device));
        // A window below may have ended this level while it painted.
        if (!*level) {
            g_dirty = rect{0, 0, -1, -1};
            return r;
        }
    }
    if (!is_empty(r)) {
        if (clip) clip(r.x0, r.y0, r.x1, r.y1);
        for (auto& ref : snapshot(m_z)) {
            if (!*level) break;
            if (!alive(ref)) continue;
            virtual_window* w = ref.w;
            // Hidden and not-painted windows are marked clean and only their native field is
            // repainted.
            if (!w->m_visible || (w->m_flags & flag_not_painted)) {
                w->m_dirty = false;
                impl::details::repaint_native_field(*w);
                continue;
            }
            rect i{std::max(w->m_rect.x0, r.x0), std::max(w->m_rect.y0, r.y0), std::min(w->m_rect.x1, r.x1),
                   std::min(w->m_rect.y1, r.y1)};
            if (is_empty(i)) continue;
            if (clip) clip(i.x0, i.y0, i.x1, i.y1);
            paint_event p;
            p.dc = device;
            p.origin_x = w->m_rect.x0;
            p.origin_y = w->m_rect.y0;
            // Each window paints in its own coordinates: a window at (40, 20), 100 wide and 50
            // high, gets update 0, 0, 100, 50 with origin 40, 20.
            p.update = rect{0, 0, w->width(), w->height()};
            p.bounds = p.update;
            w->m_dirty = false;
            event e(p);
            w->on_event(e);
            if (*level && alive(ref)) impl::details::repaint_native_field(*w);
        }
    }
    // Reset after each walk, so the next frame starts with an empty region.
    g_dirty = rect{0, 0, -1, -1};
    return r;
}

} // namespace plexa
