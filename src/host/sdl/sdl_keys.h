// The desktop keyboard as the pocket computer's virtual keys; the four application buttons sit
// on desktop keys of their own (listed in the README).
#pragma once

#include <SDL2/SDL.h>

#include <span>

namespace host::sdl {

struct KeyMapping {
    SDL_Keycode key;
    unsigned virtualKey;
};

struct ApplicationKeyMapping {
    SDL_Scancode scancode; // by position, whatever the keyboard layout
    unsigned virtualKey;   // 0xC1..0xC4
};

std::span<const KeyMapping> KeyTable();
std::span<const ApplicationKeyMapping> ApplicationKeyTable();

// The virtual key of a desktop key, 0 when it has none. Application keys count only when
// claimed (hot keys registered).
unsigned VirtualKeyFor(const SDL_Keysym& key, bool applicationKeysClaimed);

} // namespace host::sdl
