// The framework runtime: the frame loop, the main window's framework messages and the routing of
// native text-field messages back to their framework windows.
#include "plexa/runtime.h"

#include "host/host.h"
#include "plexa/device.h"
#include "plexa/native_field.h"
#include "plexa/translate.h"
#include "plexa/virtual_window.h"
#include "plexa/window.h"

#include <cstring>

namespace plexa {

namespace {

// Milliseconds between frames, which step waits out. set_frame_period and the test hook change it.
int g_frame_period = 40;
// Replaced through set_present_function; null there restores default_present.
present_function g_present = &default_present;

rect paint_all()
{
    virtual_window_controller* top = virtual_window_controller::top();
    // With no controller nothing is painted; {0, 0, -1, -1} turns into an empty {0, 0, 0, 0}
    // through exclusive.
    if (!top) return rect{0, 0, -1, -1};
    clip_callback clip;
    if (auto screen = get_runtime().screen) {
        clip = [screen](int x1, int y1, int x2, int y2) { paint_clip(*screen, x1, y1, x2, y2); };
    }
    return top->paint(clip, 0);
}

rect exclusive(const rect& r)
{
    // Turns inclusive bounds into half-open ones: {5, 5, 9, 9} becomes {5, 5, 10, 10}.
    return rect{r.x0, r.y0, r.x1 + 1, r.y1 + 1};
}

void recreate_screen(int width, int height)
{
    runtime& rt = get_runtime();
    // Each resize makes a new surface. The old one lives on while any shared_ptr copy still holds
    // it.
    rt.screen = std::make_shared<dib_surface>(rt.main_window, width, height);
    // A fresh screen shows this fill until the first paint covers it.
    if (rt.screen->pixels()) std::memset(rt.screen->pixels(), 0xE1, rt.screen->byte_count());
    // current may still point at the old screen, so it is moved to the new one.
    rt.current = rt.screen;
}

host::LResult native_field_procedure(host::WindowHandle window, std::uint32_t message, host::WParam wParam,
                                     host::LParam lParam)
{
    virtual_window* owner = impl::details::field_owner(window);
    // Once the owner or its native field is gone, the message gets only default processing.
    if (!owner || !host::Current().IsWindow(owner->m_native)) {
        return host::DefWindowProc(window, message, wParam, lParam);
    }
    host::LResult result = 0;
    // The field's own procedure runs first, and its result is what the caller gets. The framework
    // then sees the translated event.
    if (owner->m_previous_proc) result = host::CallWindowProc(owner->m_previous_proc, window, message, wParam, lParam);
    event e = translate(window, message, wParam, lParam);
    if (auto* top = virtual_window_controller::top()) top->deliver_native_event(e);
    return result;
}

void deliver_to_top(virtual_window* w, event& e)
{
    if (auto* top = virtual_window_controller::top()) top->deliver_to(w, e);
}

virtual_window* window_named(host::LParam lParam)
{
    auto* top = virtual_window_controller::top();
    // lParam carries the window's serial, as send_user_event posts it.
    return top ? top->find_by_serial(static_cast<std::uint64_t>(lParam)) : nullptr;
}

} // namespace

namespace impl::details {
// Tests start from the start-up period; the codes alone cannot return to it.
void set_frame_period_ms(int milliseconds)
{
    g_frame_period = milliseconds;
}
} // namespace impl::details

runtime& get_runtime()
{
    static runtime instance;
    return instance;
}

host::WindowHandle main_window_handle()
{
    return get_runtime().main_window;
}

int step()
{
    runtime& rt = get_runtime();
    const int period = g_frame_period;

    host::Message msg;
    std::uint32_t taken = host::WM_NULL;
    // At most one message is taken per step; taken remembers which one, for the present choice
    // below.
    if (host::PeekMessage(msg)) {
        if (msg.message == host::WM_QUIT) return 1;
        if (msg.message != host::WM_NULL) {
            host::TranslateMessage(msg);
            host::DispatchMessage(msg);
        }
        taken = msg.message;
    }

    const std::uint32_t now = host::GetTickCount();
    // Signed difference, so a wrapped tick counter still measures the right time.
    if (static_cast<std::int32_t>(rt.last_frame_tick + static_cast<std::uint32_t>(period) - now) > 0) {
        host::Sleep(0);
        return 0;
    }
    rt.last_frame_tick = host::GetTickCount();

    const rect painted = paint_all();
    auto screen = rt.screen;
    // Active and no WM_PAINT this step: present and send the frame event. Otherwise only the
    // painted area is copied, and no frame event goes out.
    if (rt.active && taken != host::WM_PAINT) {
        if (screen) g_present(*screen, exclusive(painted), rt.main_window);
        if (auto* top = virtual_window_controller::top()) top->send_frame_event();
    } else if (!is_empty(painted) && screen) {
        blit_surface_rect(*screen, exclusive(painted), exclusive(painted));
    }
    return 0;
}

int run()
{
    // The loop ends on a close request or WM_QUIT, and returns 1 either way.
    while (!is_close_requested()) {
        if (step() == 1) break;
    }
    return 1;
}

void quit()
{
    host::PostQuitMessage(0);
}

void request_close()
{
    get_runtime().close_requested = true;
    // Both end conditions of run are met: the flag, and the WM_QUIT that step returns on.
    quit();
}

bool is_close_requested()
{
    return get_runtime().close_requested;
}

void set_frame_period(int code)
{
    // Codes not listed leave the period unchanged.
    switch (code) {
    case 2:
    case 3: g_frame_period = 48; break;
    case 4: g_frame_period = 36; break;
    case 6: g_frame_period = 25; break;
    default: break;
    }
}

int frame_period()
{
    return g_frame_period;
}

void send_user_event(const window& w, int value)
{
    runtime& rt = get_runtime();
    if (!w || !rt.main_window) return;
    // The value travels in wParam and the window's serial in lParam. WM_USER + 5 in
    // window_procedure unpacks them.
    host::PostMessage(rt.main_window, host::WM_USER + 5, static_cast<host::WParam>(static_cast<std::intptr_t>(value)),
                      static_cast<host::LParam>(w.get()->serial()));
}

void set_system_font(const StreamHandle&) {}

host::WindowHandle open_main_window(host::WindowProc procedure)
{
    host::Host& h = host::Current();
    runtime& rt = get_runtime();
    // Null uses the framework's own procedure; the shell passes its WndProc, which forwards here.
    rt.main_window = h.CreateMainWindow(procedure ? procedure : &window_procedure);
    h.ShowMainWindow();
    return rt.main_window;
}

void close_main_window()
{
    runtime& rt = get_runtime();
    if (rt.main_window && host::HasHost()) host::Current().UnregisterWindow(rt.main_window);
    // Resets every field, close_requested included, so a later main window can run again.
    rt = runtime{};
}

host::LResult window_procedure(host::WindowHandle window, std::uint32_t message, host::WParam wParam,
                               host::LParam lParam)
{
    runtime& rt = get_runtime();
    // Anything not for the main window goes to native field routing.
    if (window == 0 || window != rt.main_window) return native_field_procedure(window, message, wParam, lParam);

    switch (message) {
    case host::WM_CREATE:
    case host::WM_SETFOCUS:
    case host::WM_KILLFOCUS:
    case host::WM_USER + 3:
        return 0;
    case host::WM_SIZE: {
        // WM_SIZE packs width in the low word of lParam and height in the high word.
        const int width = static_cast<int>(host::LowWord(static_cast<std::uintptr_t>(lParam)));
        const int height = static_cast<int>(host::HighWord(static_cast<std::uintptr_t>(lParam)));
        recreate_screen(width, height);
        if (auto* top = virtual_window_controller::top()) {
            if (virtual_window* w = top->find_by_native_handle(rt.main_window)) {
                event e(size_event{width, height});
                top->deliver_to(w, e);
            }
        }
        // The whole new screen is marked dirty, for the next paint to cover.
        add_dirty_rect(rect{0, 0, width, height});
        return 0;
    }
    case host::WM_ACTIVATE:
        rt.active = host::LowWord(wParam) != host::WA_INACTIVE;
        return 0;
    case host::WM_PAINT:
        if (rt.screen) blit_surface(*rt.screen);
        return 0;
    case host::WM_CLOSE:
        request_close();
        return 0;
    case host::WM_USER + 4: {
        // Paints now and copies just the painted area, without waiting for a frame.
        const rect painted = paint_all();
        if (!is_empty(painted) && rt.screen) blit_surface_rect(*rt.screen, exclusive(painted), exclusive(painted));
        return 0;
    }
    case host::WM_USER + 5: {
        event e(user_event{static_cast<int>(static_cast<std::intptr_t>(wParam)), 0, 0});
        deliver_to_top(window_named(lParam), e);
        return 0;
    }
    case host::WM_USER + 6: {
        virtual_window* w = window_named(lParam);
        if (!w) return 0;
        // Sends the window its own current size.
        event e(size_event{w->width(), w->height()});
        deliver_to_top(w, e);
        return 0;
    }
    default: {
        event e = translate(window, message, wParam, lParam);
        if (auto* top = virtual_window_controller::top()) top->dispatch(e);
        // The translated event is dispatched, and default processing still runs afterwards.
        return host::DefWindowProc(window, message, wParam, lParam);
    }
    }
}

void set_present_function(present_function fn)
{
    g_present = fn ? fn : &default_present;
}

void default_present(dib_surface& surface, const rect& r, host::WindowHandle)
{
    if (!host::HasHost()) return;
    host::Current().GetDisplay().Present(surface.view(), host::SurfaceRect{r.x0, r.y0, r.x1, r.y1});
}

void blit_surface_rect(dib_surface& surface, const rect& destination, const rect& source)
{
    if (!host::HasHost()) return;
    host::Current().GetDisplay().Copy(surface.view(),
                                      host::SurfaceRect{destination.x0, destination.y0, destination.x1, destination.y1},
                                      host::SurfaceRect{source.x0, source.y0, source.x1, source.y1});
}

void blit_surface(dib_surface& surface)
{
    // The whole surface is both the source and the destination.
    const rect whole{0, 0, surface.width(), surface.height()};
    blit_surface_rect(surface, whole, whole);
}

} // namespace plexa
