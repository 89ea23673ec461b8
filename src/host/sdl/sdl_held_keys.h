// The keys a player holds down when a box shows, as the window system knows them. SDL forgets its
// own key state when it tries its message box or a window loses the keyboard; the server's repeats
// of a key held since then come to SDL as fresh presses, unflagged as repeats.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <span>
#include <vector>

namespace host::sdl {

// A key by SDL's name and by the X server's (a key symbol of X11/keysymdef.h).
struct NamedKey {
    SDL_Keycode key;
    unsigned long xKeysym;
};

class KeysHeldBefore {
public:
    // Those of the keys down now: asked of the X server where SDL's window is an X window, else of SDL.
    explicit KeysHeldBefore(std::span<const NamedKey> keys);
    ~KeysHeldBefore();
    KeysHeldBefore(const KeysHeldBefore&) = delete;
    KeysHeldBefore& operator=(const KeysHeldBefore&) = delete;

    // Whether the key was down when this was made and has not been let go since.
    bool IsHeldFromBefore(SDL_Keycode key) const;
    // Takes a key-up for the key. SDL sends one of its own when it forgets its key state, so a key
    // counts as let go only if the X server has it up when its key-up comes.
    void KeyUpCame(SDL_Keycode key);

private:
    class XKeyboard;
    std::unique_ptr<XKeyboard> m_x;
    std::vector<NamedKey> m_held;
};

} // namespace host::sdl
