// Desktop keys as the device's virtual keys.
#include "host/sdl/sdl_keys.h"

#include "host/window_messages.h"

#include <gtest/gtest.h>

namespace {

// Only the key code and the scancode are set, and every other field stays zero; the scancode
// defaults to unknown, so the mapping can go by the key code alone.
SDL_Keysym Key(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN)
{
    SDL_Keysym k{};
    k.sym = sym;
    k.scancode = scancode;
    return k;
}

TEST(SdlKeys, DesktopKeysArriveAsTheMatchingVirtualKeys)
{
    using namespace host;
    struct Case {
        SDL_Keycode sym;
        unsigned vk;
    };
    // Letters and digits map to their upper-case characters, keypad Enter maps like Return, and
    // keypad 5 maps to VK_NUMPAD0 + 5; F13 and Caps Lock map to 0.
    for (Case c : {Case{SDLK_LEFT, VK_LEFT}, Case{SDLK_RIGHT, VK_RIGHT}, Case{SDLK_UP, VK_UP}, Case{SDLK_DOWN, VK_DOWN},
                   Case{SDLK_RETURN, VK_RETURN}, Case{SDLK_KP_ENTER, VK_RETURN}, Case{SDLK_SPACE, VK_SPACE},
                   Case{SDLK_ESCAPE, VK_ESCAPE}, Case{SDLK_TAB, VK_TAB}, Case{SDLK_BACKSPACE, VK_BACK},
                   Case{SDLK_a, 'A'}, Case{SDLK_n, 'N'}, Case{SDLK_z, 'Z'}, Case{SDLK_0, '0'}, Case{SDLK_7, '7'},
                   Case{SDLK_F1, VK_F1}, Case{SDLK_F12, VK_F12}, Case{SDLK_KP_5, VK_NUMPAD0 + 5},
                   Case{SDLK_DELETE, VK_DELETE}, Case{SDLK_F13, 0u}, Case{SDLK_CAPSLOCK, 0u}}) {
        // On a failure, the key's SDL name is printed to show which case failed.
        EXPECT_EQ(host::sdl::VirtualKeyFor(Key(c.sym), true), c.vk) << SDL_GetKeyName(c.sym);
    }
}

TEST(SdlKeys, ApplicationButtonsByPositionOnceClaimed)
{
    const SDL_Scancode positions[] = {SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_SEMICOLON,
                                      SDL_SCANCODE_APOSTROPHE};
    // With true, the four scancodes become 0xC1 to 0xC4 in that order, whatever key code comes
    // with them; with false, the same keysym maps by its code, here to 'U'.
    for (unsigned i = 0; i < 4; ++i) {
        // Whatever character the layout puts there.
        SDL_Keysym k = Key(SDLK_u, positions[i]);
        EXPECT_EQ(host::sdl::VirtualKeyFor(k, true), 0xC1 + i);
        EXPECT_EQ(host::sdl::VirtualKeyFor(k, false), unsigned('U'));
    }
    // The application key table holds exactly these four positions.
    ASSERT_EQ(host::sdl::ApplicationKeyTable().size(), 4u);
}

} // namespace
