// The key tables: desktop keys to virtual keys.
#include "host/sdl/sdl_keys.h"

#include "host/window_messages.h"

#include <array>

namespace host::sdl {

namespace {

// Searched front to back by keycode; several desktop keys share one virtual key (both Shifts, both
// Controls, both Returns), while left and right Alt stay apart. Keypad digits count up from
// VK_NUMPAD0, so KP_7 gives VK_NUMPAD0 + 7.
constexpr std::array<KeyMapping, 33> kKeyTable{{
    {SDLK_BACKSPACE, VK_BACK},    {SDLK_TAB, VK_TAB},         {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},   {SDLK_ESCAPE, VK_ESCAPE},   {SDLK_SPACE, VK_SPACE},
    {SDLK_DELETE, VK_DELETE},     {SDLK_PAUSE, VK_PAUSE},     {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},           {SDLK_PAGEUP, VK_PRIOR},    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_INSERT, VK_INSERT},     {SDLK_LEFT, VK_LEFT},       {SDLK_RIGHT, VK_RIGHT},
    {SDLK_UP, VK_UP},             {SDLK_DOWN, VK_DOWN},       {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},      {SDLK_LCTRL, VK_CONTROL},   {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_LMENU},        {SDLK_RALT, VK_RMENU},      {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1},  {SDLK_KP_2, VK_NUMPAD0 + 2}, {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4},  {SDLK_KP_5, VK_NUMPAD0 + 5}, {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7},  {SDLK_KP_8, VK_NUMPAD0 + 8}, {SDLK_KP_9, VK_NUMPAD0 + 9},
}};

// The device's four application buttons: the four keys right of P and L.
constexpr std::array<ApplicationKeyMapping, 4> kApplicationKeys{{
    {SDL_SCANCODE_LEFTBRACKET, VK_APP1},
    {SDL_SCANCODE_RIGHTBRACKET, VK_APP1 + 1},
    {SDL_SCANCODE_SEMICOLON, VK_APP1 + 2},
    {SDL_SCANCODE_APOSTROPHE, VK_APP4},
}};

} // namespace

// The spans view the static tables, so they stay valid for the whole run.
std::span<const KeyMapping> KeyTable()
{
    return kKeyTable;
}

std::span<const ApplicationKeyMapping> ApplicationKeyTable()
{
    return kApplicationKeys;
}

// Application keys are matched by scancode before any keycode rule, so once claimed they win over
// whatever their keycode would give.
unsigned VirtualKeyFor(const SDL_Keysym& key, bool applicationKeysClaimed)
{
    if (applicationKeysClaimed) {
        for (const auto& entry : kApplicationKeys) {
            if (entry.scancode == key.scancode) return entry.virtualKey;
        }
    }
    // Letters and digits are their own virtual keys (letters upper case); F1..F12 follow on.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<unsigned>('A' + (key.sym - SDLK_a));
    // SDL's digit keycodes are their ASCII characters, so SDLK_7 gives '7'.
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return static_cast<unsigned>('0' + (key.sym - SDLK_0));
    // SDL numbers F1..F12 consecutively, so SDLK_F3 gives VK_F1 + 2.
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12) return VK_F1 + static_cast<unsigned>(key.sym - SDLK_F1);
    for (const auto& entry : kKeyTable) {
        if (entry.key == key.sym) return entry.virtualKey;
    }
    // No virtual key: callers must treat 0 as a key to ignore.
    return 0;
}

} // namespace host::sdl
