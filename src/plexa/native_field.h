// Native text fields owned by framework windows created with the native-text flag.
#pragma once

#include "host/window_messages.h"

namespace plexa {

class virtual_window;

namespace impl::details {

// Throws std::runtime_error "unable to create control"; on failure nothing is changed.
void create_native_field(virtual_window& w);
void destroy_native_field(virtual_window& w);
// After the window was painted: the field draws itself again above the framework's drawing.
void repaint_native_field(virtual_window& w);
// The framework window that owns a field, or null (the field is gone or never was one).
virtual_window* field_owner(host::WindowHandle field);

} // namespace impl::details
} // namespace plexa
