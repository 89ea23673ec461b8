// The framework's process-wide runtime and its frame loop: one message per step, and once per
// frame period the paint walk, the present and the frame-presented event.
#pragma once

#include "base/files.h"
#include "host/window_messages.h"
#include "plexa/event.h"

#include <cstdint>
#include <memory>

namespace plexa {

class dib_surface;
class window;

struct runtime {
    host::WindowHandle main_window = 0;
    bool active = false;
    std::shared_ptr<dib_surface> screen;
    std::shared_ptr<dib_surface> current;
    std::uint32_t last_frame_tick = 0;
    bool close_requested = false;
};

runtime& get_runtime();
host::WindowHandle main_window_handle();

// One frame step; 1 when it took the quit message.
int step();
// Steps until a step takes the quit message or the program is asked to close; returns 1.
int run();
// Ends the innermost running loop at its next step.
void quit();
// Closing the main window ends the whole program, not just the innermost loop: the request stays
// set, so every loop ends as the nested loops unwind, up to the main loop and the shutdown.
void request_close();
bool is_close_requested();
// 2 or 3: 48 ms; 4: 36 ms; 6: 25 ms; any other code leaves the period.
void set_frame_period(int code);
int frame_period();
// The window receives a user event carrying the value when the posted message is dispatched.
void send_user_event(const window& w, int value);
// Framework text is drawn in the host's system font; the stream is accepted and not read.
void set_system_font(const StreamHandle& stream);

// The main window: created on the installed host with the framework's window procedure (or a
// shell's own that passes the framework's messages on), then shown, which sizes the screen
// surface and activates the loop.
host::WindowHandle open_main_window(host::WindowProc procedure = nullptr);
// Destroys the main window and resets the runtime to its start-up state.
void close_main_window();

// The main window's procedure for the framework's messages, and for native text fields.
host::LResult window_procedure(host::WindowHandle window, std::uint32_t message, host::WParam wParam,
                               host::LParam lParam);

// The display back-end's present of the changed rectangle (exclusive x1, y1); by default the
// host display's own present.
using present_function = void (*)(dib_surface& surface, const rect& r, host::WindowHandle main);
void set_present_function(present_function fn);
void default_present(dib_surface& surface, const rect& r, host::WindowHandle main);
// Plain copies of the screen surface to the main window.
void blit_surface_rect(dib_surface& surface, const rect& destination, const rect& source);
void blit_surface(dib_surface& surface);

namespace impl::details {
void set_frame_period_ms(int milliseconds);
} // namespace impl::details

} // namespace plexa
