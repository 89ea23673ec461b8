// The keys a player holds down when a box shows, and the presses that answer it, as the window
// system knows them. SDL forgets its own key state when it tries its message box or a window loses
// the keyboard; the server's repeats of a key held since then come to SDL as fresh presses,
// unflagged as repeats, and the release of a key it forgot is dropped.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <optional>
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
    // Those of the keys down now. Where the window is an X window, the X server's own key events to
    // it are followed from here on, as SDL reads them: SDL queues each X event it reads as a
    // window-system event while this lives, just before what it makes of it. Else SDL's key state is
    // all there is.
    KeysHeldBefore(SDL_Window* window, std::span<const NamedKey> keys);
    ~KeysHeldBefore();
    KeysHeldBefore(const KeysHeldBefore&) = delete;
    KeysHeldBefore& operator=(const KeysHeldBefore&) = delete;

    // Whether the X server tells of the keys; SDL's key events then answer nothing.
    bool FromXServer() const { return m_x != nullptr; }
    // From the X server: the key, of the keys, that the window-system event presses while it is up;
    // events are to be given in the order SDL queued them. SDL's own key-down for that press, if
    // any, is the event queued straight after this one.
    std::optional<SDL_Keycode> PressedAnew(const SDL_Event& event);

    // From SDL: whether the key was down when this was made and has not been seen up since.
    bool IsHeldFromBefore(SDL_Keycode key) const;
    bool HoldsAny() const { return !m_held.empty(); }
    // From SDL: lets go of the keys that are up now.
    void ForgetReleased();
    // From SDL: lets go of the key the event releases. SDL's key state is what all it has read makes
    // of it: a press read together with the release shows the key down again.
    void ForgetReleasedBy(const SDL_Event& event);

private:
    class XKeyboard;

    std::unique_ptr<XKeyboard> m_x;
    std::vector<NamedKey> m_keys;
    std::vector<NamedKey> m_held;
};

} // namespace host::sdl
