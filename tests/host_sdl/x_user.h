// The test's own connection to the X server: reads a window's pixels and plays the user. Kept
// apart from the tests, whose framework names clash with Xlib's macros.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

// The X window behind an SDL window; 0 when it is not an X window.
unsigned long X11WindowOf(SDL_Window* window);
// Must come before any other use of Xlib in the process.
void InitXThreads();
// Waits, ten seconds at most, until the key's release has come over SDL's own connection to the X
// server, left there for SDL to read; whether it came.
bool KeyReleaseAwaitsSdl(SDL_Window* window, const char* keysym);

// While it lives, SDL reads nothing from its connection to the X server: what the server sends it
// meanwhile, SDL reads all at once afterwards.
class SdlReadsNothing {
public:
    explicit SdlReadsNothing(SDL_Window* window);
    ~SdlReadsNothing();
    SdlReadsNothing(const SdlReadsNothing&) = delete;
    SdlReadsNothing& operator=(const SdlReadsNothing&) = delete;

private:
    void* m_display;
};

class XUser {
public:
    XUser();
    ~XUser();
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    // Without a connection it does nothing, and reads no pixel and no window.
    bool Ok() const { return m_display != nullptr; }
    // Why it has no connection, as DISPLAY may name a server that serves none; empty when it has one.
    const std::string& NoServer() const { return m_noServer; }
    // The pixel as 0xRRGGBB, y counted from the top; 0xFFFFFFFF when it cannot be read.
    std::uint32_t Pixel(unsigned long window, int x, int y);
    // Moves the pointer there and presses and releases the button (1 the left, 3 the right).
    void Click(unsigned long window, int x, int y, unsigned button = 1);
    // Moves the pointer there.
    void Move(unsigned long window, int x, int y);
    // The keyboard goes to whichever window the pointer is over, as when the server starts, instead of
    // the window given it (SDL gives its window the keyboard as it raises it).
    void KeyboardFollowsPointer();
    // Moves the pointer there and presses the button, which stays down until Release.
    void Press(unsigned long window, int x, int y, unsigned button = 1);
    void Release(unsigned button = 1);
    // Presses and releases the key that gives the named key symbol ("a", "BackSpace").
    void Key(const char* keysym);
    // Presses the key, which stays down (and repeats, as the server repeats it) until KeyUp.
    void KeyDown(const char* keysym);
    void KeyUp(const char* keysym);
    // Lets go of the held key and presses it again a moment later by the server's clock, as a player
    // does rather than as the server repeats it; returns once the server has sent both.
    void PressAgainAfterRelease(const char* keysym);
    // A press of the key made up by this client and sent to the window (XSendEvent): no key went down.
    void SendKeyPress(unsigned long window, const char* keysym);
    // Whether the server repeats a held key (it does, unless told not to).
    void SetAutoRepeat(bool on);
    // What the window manager's close button sends.
    void Close(unsigned long window);
    // A top-level window with this title; 0 when there is none.
    unsigned long FindWindow(const char* title);

private:
    void* m_display;
    std::string m_noServer;
};
