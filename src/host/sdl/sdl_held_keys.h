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

    // Whether the key was down when this was made and has not been seen up since.
    bool IsHeldFromBefore(SDL_Keycode key) const;
    bool HoldsAny() const { return !m_held.empty(); }
    // Lets go of the keys that are up now. Asked of the X server, not left to SDL's key-ups: SDL
    // sends one of its own when it forgets its key state, and drops the real one of a key it forgot.
    void ForgetReleased();

private:
    class XKeyboard;
    bool IsDown(const NamedKey& key) const;

    std::unique_ptr<XKeyboard> m_x;
    std::vector<NamedKey> m_held;
};

} // namespace host::sdl
