// Window handles, their operations, and the native text fields of windows that own one.
#include "plexa/window.h"

#include "host/host.h"
#include "plexa/native_field.h"
#include "plexa/runtime.h"

#include <map>
#include <new>
#include <stdexcept>

namespace plexa {

namespace {

// Rises only after a field is made and falls in destroy_native_field, so it counts fields that
// currently exist, not windows that asked for one.
int g_native_count = 0;
// Which framework window owns each native field (the field's "VHT POINTER").
std::map<host::WindowHandle, virtual_window*> g_fields;

// Yields null for an empty handle; every operation below tests this before touching the window.
virtual_window* impl_of(const window& w)
{
    return w.get();
}

// Both tests are needed: destroy_native_field zeroes m_native, after which every field operation
// here returns early even though the flag stays set.
bool is_field(const virtual_window& w)
{
    return (w.m_flags & flag_native_text) && w.m_native != 0;
}

// The field sits inside the window's frame, one pixel in from its top-left corner.
void place_native_field(const virtual_window& w)
{
    if (!is_field(w) || !host::HasHost()) return;
    host::Host& h = host::Current();
    const int client_height = h.GetDisplay().ClientHeight();
    // Host y runs from the top of the client area, so the window's upper edge y1 is turned around.
    // Example: client height 480 and rect (10, 20, 110, 400) place the field at (11, 81).
    h.GetTextFields().Place(w.m_native, w.m_rect.x0 + 1, client_height - w.m_rect.y1 + 1);
}

} // namespace

int native_text_count()
{
    return g_native_count;
}

namespace impl::details {

winobj_virtual_window_helper::~winobj_virtual_window_helper() = default;

// Both failures, no host and a null handle from the host, throw the same message. On success the
// field is parented to the main window, recorded in g_fields, and its window procedure replaced,
// with the old one kept in m_previous_proc.
void create_native_field(virtual_window& w)
{
    if (!host::HasHost()) throw std::runtime_error("unable to create control");
    host::Host& h = host::Current();
    host::WindowHandle field = h.GetTextFields().Create(main_window_handle());
    if (!field) throw std::runtime_error("unable to create control");
    // Counted only once the field exists, so a failed creation leaves count and input panel alone.
    ++g_native_count;
    h.GetTextFields().ShowInputPanel(true);
    g_fields[field] = &w;
    w.m_native = field;
    w.m_previous_proc = h.SetWindowProc(field, &window_procedure);
}

// The map entry goes first, so field_owner stops naming the window. The main window handle is
// never destroyed here. The count falls even without a host, which keeps it matched with
// create_native_field.
void destroy_native_field(virtual_window& w)
{
    if (!(w.m_flags & flag_native_text) || w.m_native == 0) return;
    g_fields.erase(w.m_native);
    if (host::HasHost()) {
        host::Host& h = host::Current();
        if (w.m_native != main_window_handle() && h.IsWindow(w.m_native)) h.GetTextFields().Destroy(w.m_native);
        h.GetTextFields().ShowInputPanel(false);
    }
    --g_native_count;
    w.m_native = 0;
}

void repaint_native_field(virtual_window& w)
{
    if (!is_field(w) || !host::HasHost()) return;
    host::Host& h = host::Current();
    if (h.IsWindow(w.m_native)) h.GetTextFields().Repaint(w.m_native);
}

// An unknown handle gives null rather than inserting an entry.
virtual_window* field_owner(host::WindowHandle field)
{
    auto it = g_fields.find(field);
    return it == g_fields.end() ? nullptr : it->second;
}

} // namespace impl::details

// The window is built before the try, so its own exceptions, such as std::invalid_argument without
// a level, pass unchanged. Only a failed shared_ptr allocation becomes the runtime_error.
window create_window(unsigned flags)
{
    auto made = std::make_unique<window::impl_type>(flags);
    try {
        return window(std::shared_ptr<window::impl_type>(std::move(made)));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("not\tenough memory");
    }
}

// Drops only this handle's share; the window is destroyed with its last copy.
void handle_release(window& w)
{
    w.release();
}

ttl::sig::connection window::connect(const window& w, ttl::func::function<void(event&)> slot)
{
    // An empty handle yields an empty connection.
    if (!w) return {};
    return w.get()->m_signal.connect(std::move(slot));
}

::plexa::rect window::rect(const window& w)
{
    // An empty handle reads as a default rect.
    return w ? impl_of(w)->m_rect : ::plexa::rect{};
}

::plexa::size window::size(const window& w)
{
    if (!w) return {};
    return {impl_of(w)->width(), impl_of(w)->height()};
}

void window::move_to(const window& w, point to)
{
    // The old rectangle goes into the dirty region while visible, so the vacated area is
    // repainted. Example: (10, 20, 50, 60) moved to (0, 0) gives dx -10, dy -20 and (0, 0, 40,
    // 40), keeping the size.
    virtual_window* v = impl_of(w);
    if (!v) return;
    if (v->m_visible) add_dirty_rect(v->m_rect);
    const int dx = to.x - v->m_rect.x0;
    const int dy = to.y - v->m_rect.y0;
    v->m_rect = {v->m_rect.x0 + dx, v->m_rect.y0 + dy, v->m_rect.x1 + dx, v->m_rect.y1 + dy};
    v->m_dirty = true;
    place_native_field(*v);
}

void window::resize(const window& w, ::plexa::size to, bool notify)
{
    virtual_window* v = impl_of(w);
    if (!v) return;
    // The top-left corner stays and the far corner follows the new size.
    v->m_rect.x1 = v->m_rect.x0 + to.width;
    v->m_rect.y1 = v->m_rect.y0 + to.height;
    v->m_dirty = true;
    if (host::HasHost()) {
        host::Host& h = host::Current();
        if (v->m_native && v->m_native == main_window_handle()) {
            h.ResizeMainWindow(to.width, to.height);
        } else if (is_field(*v)) {
            // Two pixels less on each axis, matching the one-pixel inset on each side.
            h.GetTextFields().Resize(v->m_native, to.width - 2, to.height - 2);
            // The field's top edge hangs from the window's, which a new height moves.
            place_native_field(*v);
        }
        if (notify && main_window_handle()) {
            // The serial, not a pointer, names the window, so the receiver can look it up with
            // find_by_serial.
            h.Send(main_window_handle(), host::WM_USER + 6, 0, static_cast<host::LParam>(v->serial()));
        }
    }
}

void window::invalidate(const window& w)
{
    if (w) impl_of(w)->m_dirty = true;
}

void window::update(const window& w)
{
    // Unlike invalidate, this also messages the main window, but only when a host and a main
    // window exist.
    if (!w) return;
    impl_of(w)->m_dirty = true;
    if (host::HasHost() && main_window_handle()) host::SendMessage(main_window_handle(), host::WM_USER + 4, 0, 0);
}

void window::show(const window& w)
{
    virtual_window* v = impl_of(w);
    if (!v || v->m_visible) return;
    // Only the window's own flag is set; nothing is added to the dirty region here.
    v->m_visible = true;
    v->m_dirty = true;
}

void window::hide(const window& w)
{
    // A focus handler may release the window's last handle; it must outlive this call.
    const window keep = w;
    virtual_window* v = impl_of(keep);
    if (!v || !v->m_visible) return;
    v->m_visible = false;
    // The window no longer paints, so its area must be redrawn by whatever lies beneath.
    add_dirty_rect(v->m_rect);
    virtual_window_controller* c = v->owner();
    if (!c) return;
    // Read before release_capture, which would clear it.
    const bool capturing = c->capturing() == v;
    // Input must not stay locked to a window the player cannot see.
    if (capturing) c->release_capture(v);
    if (c->focused() == v || capturing) {
        // A focus handler may end the level; the window then no longer names it.
        if (!c->focus_next() && v->owner() == c) c->focus_next_group();
    }
}

bool window::is_visible(const window& w)
{
    return w && impl_of(w)->m_visible;
}

void window::enable(const window& w)
{
    virtual_window* v = impl_of(w);
    if (!v || v->m_enabled) return;
    v->m_enabled = true;
    v->m_dirty = true;
}

void window::disable(const window& w)
{
    // A focus handler may release the window's last handle; it must outlive this call.
    const window keep = w;
    virtual_window* v = impl_of(keep);
    if (!v || !v->m_enabled) return;
    v->m_enabled = false;
    v->m_dirty = true;
    virtual_window_controller* c = v->owner();
    // The focus moves only when the window held the capture; a window that is merely focused keeps
    // the focus here.
    if (!c || c->capturing() != v) return;
    // Input must not stay locked to a window the player cannot use.
    c->release_capture(v);
    if (c->focus_next_group() && v->owner() == c) c->focus_next();
}

bool window::is_enabled(const window& w)
{
    return w && impl_of(w)->m_enabled;
}

bool window::set_focus(const window& w)
{
    virtual_window* v = impl_of(w);
    // False for an empty handle or a window whose level is gone.
    if (!v || !v->owner()) return false;
    return v->owner()->set_focus(v);
}

bool window::has_focus(const window& w)
{
    virtual_window* v = impl_of(w);
    return v && v->owner() && v->owner()->focused() == v;
}

void window::capture_mouse(const window& w)
{
    virtual_window* v = impl_of(w);
    // Capture is set on the window's own level, which need not be the top one.
    if (v && v->owner()) v->owner()->capture(v);
}

void window::release_mouse(const window& w)
{
    virtual_window* v = impl_of(w);
    if (v && v->owner()) v->owner()->release_capture(v);
}

bool window::has_capture(const window& w)
{
    virtual_window* v = impl_of(w);
    return v && v->owner() && v->owner()->capturing() == v;
}

void window::set_z_order(const window& w, int value)
{
    virtual_window* v = impl_of(w);
    // An unchanged value returns early, so no resort is done.
    if (!v || v->m_z_order == value) return;
    v->m_z_order = value;
    if (v->owner()) v->owner()->sort_z_order();
}

int window::z_order(const window& w)
{
    return w ? impl_of(w)->m_z_order : 0;
}

void window::set_focus_group(const window& w, int value)
{
    virtual_window* v = impl_of(w);
    // Focus group and tab index share one resort, sort_tab_order.
    if (!v || v->m_focus_group == value) return;
    v->m_focus_group = value;
    if (v->owner()) v->owner()->sort_tab_order();
}

void window::set_tab_order(const window& w, int value)
{
    virtual_window* v = impl_of(w);
    if (!v || v->m_tab_index == value) return;
    v->m_tab_index = value;
    if (v->owner()) v->owner()->sort_tab_order();
}

namespace {
virtual_window_controller* level_of(const window& w)
{
    virtual_window* v = impl_of(w);
    // An empty handle falls back to the top level, which may itself be null.
    return v ? v->owner() : virtual_window_controller::top();
}
} // namespace

bool window::focus_next(const window& w)
{
    auto* c = level_of(w);
    return c && c->focus_next();
}

bool window::focus_prev(const window& w)
{
    auto* c = level_of(w);
    return c && c->focus_prev();
}

bool window::focus_next_group(const window& w)
{
    auto* c = level_of(w);
    return c && c->focus_next_group();
}

bool window::focus_prev_group(const window& w)
{
    auto* c = level_of(w);
    return c && c->focus_prev_group();
}

void window::set_text(const window& w, const std::u16string& text)
{
    virtual_window* v = impl_of(w);
    // Windows without a field ignore the call.
    if (!v || !is_field(*v) || !host::HasHost()) return;
    host::Current().GetTextFields().SetText(v->m_native, text);
}

int window::text(const window& w, std::u16string& out)
{
    virtual_window* v = impl_of(w);
    std::u16string content;
    if (v && is_field(*v) && host::HasHost()) content = host::Current().GetTextFields().Text(v->m_native);
    // An emptied field must read back empty, not as whatever the caller held before.
    out = content.substr(0, content.find(u'\0'));
    // The count is the host string's whole size, while out is cut at the first NUL. Example: "ab"
    // followed by two NULs gives out "ab" and returns 4. With no field, out is empty and the
    // result is 0.
    return static_cast<int>(content.size());
}

} // namespace plexa
