// Translation of window messages into framework events, and the framework key codes.
#pragma once

#include "host/window_messages.h"
#include "plexa/event.h"

#include <cstdint>
#include <span>

namespace plexa {

event translate(host::WindowHandle window, std::uint32_t message, host::WParam wParam, host::LParam lParam);

struct key_code_entry {
    unsigned virtual_key;
    int code;
};
// Every virtual key with a framework code; any other key has code 0.
std::span<const key_code_entry> key_code_table();
int key_code(unsigned virtual_key);

} // namespace plexa
