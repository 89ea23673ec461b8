// Keys held from before a box and the presses that answer it: the X server's key events to SDL's
// window, as SDL reads them.
#include "host/sdl/sdl_held_keys.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <iterator>

// SDL_syswm.h would bring Xlib's macros into the files built with this one: SDL's call is declared
// here, with the parts of SDL_SysWMinfo and SDL_SysWMmsg that tell of X laid out as there.
struct SDL_SysWMinfo;
extern "C" SDL_bool SDLCALL SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

namespace host::sdl {

namespace {

// XQueryKeymap's answer: one bit a key code.
constexpr std::size_t kKeymapBytes = 32;

struct X11WindowInfo {
    SDL_version version;
    int subsystem;
    union {
        struct {
            void* display;
            unsigned long window;
        } x11;
        Uint8 dummy[64];
    } info;
};
constexpr int kSysWmX11 = 2;

// The X connection and window behind SDL's window; none when it is no X window.
std::optional<X11WindowInfo> X11WindowOf(SDL_Window* window)
{
    X11WindowInfo info{};
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, reinterpret_cast<SDL_SysWMinfo*>(&info)) ||
        info.subsystem != kSysWmX11 || !info.info.x11.display)
        return std::nullopt;
    return info;
}

// The events a box reads, laid out as in Xlib's XEvent.
union XEventData {
    int type;
    struct {
        int type;
        unsigned long serial;
        int sendEvent;
        void* display;
        unsigned long window;
    } any;
    struct {
        int type;
        unsigned long serial;
        int sendEvent;
        void* display;
        unsigned long window, root, subwindow, time;
        int x, y, xRoot, yRoot;
        unsigned state;
        unsigned keycode;
        int sameScreen;
    } key;
    struct {
        int type;
        unsigned long serial;
        int sendEvent;
        void* display;
        unsigned long window;
        char keys[kKeymapBytes];
    } keymap;
    long pad[24];
};
constexpr int kKeyPress = 2;
constexpr int kKeyRelease = 3;
constexpr int kKeymapNotify = 11;

// What SDL queues of each X event while window-system events are on.
struct X11WindowMessage {
    SDL_version version;
    int subsystem;
    XEventData event;
};

using KeyCodes = std::bitset<8 * kKeymapBytes>;

KeyCodes FromKeymap(const char* keymap)
{
    KeyCodes down;
    // Key codes start at 8; a key map event leaves the first byte unset.
    for (std::size_t code = 8; code < down.size(); ++code) {
        down[code] = (static_cast<unsigned char>(keymap[code / 8]) >> (code % 8) & 1u) != 0;
    }
    return down;
}

} // namespace

// Xlib as SDL reaches it: already loaded where SDL runs on X, so the game links no X library of its
// own and runs where there is none. SDL's own connection, which takes the window's key events
// (and the key map when the window gets the keyboard back), read in the server's order and held
// there while the game cannot read them; SDL hands each on as a window-system event just before the
// key event it makes of it, so a press seen here is known in SDL's queue too. No connection of our
// own: its events would come apart from SDL's, with nothing to tell which of SDL's is which.
class KeysHeldBefore::XKeyboard {
    using QueryKeymap = int (*)(void*, char*);
    using NextRequest = unsigned long (*)(void*);
    using SetDetectableAutoRepeat = int (*)(void*, int, int*);
    using KeycodeToKeysym = unsigned long (*)(void*, unsigned char, int, int);

public:
    static std::unique_ptr<XKeyboard> Open(SDL_Window* window)
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
        const std::optional<X11WindowInfo> x = X11WindowOf(window);
        if (!x) return nullptr;
        void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!library) return nullptr;
        auto keyboard = std::make_unique<XKeyboard>(library, x->info.x11.display, x->info.x11.window);
        if (!keyboard->Follow()) return nullptr;
        return keyboard;
    }
    // Owns the reference to the library.
    XKeyboard(void* library, void* display, unsigned long window)
        : m_library(library), m_display(display), m_window(window)
    {
        m_queryKeymap = reinterpret_cast<QueryKeymap>(::dlsym(library, "XQueryKeymap"));
        m_nextRequest = reinterpret_cast<NextRequest>(::dlsym(library, "XNextRequest"));
        m_detectableAutoRepeat =
            reinterpret_cast<SetDetectableAutoRepeat>(::dlsym(library, "XkbSetDetectableAutoRepeat"));
        m_keycodeToKeysym = reinterpret_cast<KeycodeToKeysym>(::dlsym(library, "XkbKeycodeToKeysym"));
    }
    ~XKeyboard()
    {
        if (m_following) SDL_EventState(SDL_SYSWMEVENT, m_windowEventsBefore);
        ::dlclose(m_library);
    }
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    // The key symbol the event presses while up; 0 when it is no such press.
    unsigned long FreshPressIn(const SDL_Event& sdlEvent)
    {
        if (sdlEvent.type != SDL_SYSWMEVENT || !sdlEvent.syswm.msg) return 0;
        const auto& message = *reinterpret_cast<const X11WindowMessage*>(sdlEvent.syswm.msg);
        if (message.subsystem != kSysWmX11) return 0;
        const XEventData& event = message.event;
        // Sent before the key map was read, and so already in it; or made up by a client.
        if (event.any.serial < m_since || event.any.sendEvent) return 0;
        switch (event.type) {
        case kKeymapNotify:
            // A window has the keyboard back: what was pressed or let go elsewhere is in it. (It names
            // no window.)
            m_down = FromKeymap(event.keymap.keys);
            return 0;
        case kKeyRelease:
            if (event.key.keycode < m_down.size()) m_down.reset(event.key.keycode);
            return 0;
        case kKeyPress:
            if (event.key.keycode >= m_down.size() || m_down.test(event.key.keycode)) return 0; // a repeat
            m_down.set(event.key.keycode);
            // A press in another of SDL's windows is for that one.
            return event.key.window == m_window ? KeysymOf(event.key.keycode) : 0;
        default: return 0;
        }
    }

private:
    // The raw events from here on, a held key's repeats told apart from presses, then the keys down:
    // events sent before the key map's answer are in it.
    bool Follow()
    {
        if (!m_queryKeymap || !m_nextRequest || !m_detectableAutoRepeat || !m_keycodeToKeysym) return false;
        int detectable = 0;
        // SDL asks for it too.
        if (!m_detectableAutoRepeat(m_display, 1, &detectable) || !detectable) return false;
        m_windowEventsBefore = SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        m_following = true;
        m_since = m_nextRequest(m_display);
        std::array<char, kKeymapBytes> keymap{};
        m_queryKeymap(m_display, keymap.data());
        m_down = FromKeymap(keymap.data());
        return true;
    }
    unsigned long KeysymOf(std::size_t code) const
    {
        return m_keycodeToKeysym(m_display, static_cast<unsigned char>(code), 0, 0);
    }

    void* m_library;
    void* m_display;
    unsigned long m_window;
    QueryKeymap m_queryKeymap = nullptr;
    NextRequest m_nextRequest = nullptr;
    SetDetectableAutoRepeat m_detectableAutoRepeat = nullptr;
    KeycodeToKeysym m_keycodeToKeysym = nullptr;
    bool m_following = false;
    Uint8 m_windowEventsBefore = SDL_DISABLE;
    unsigned long m_since = 0;
    KeyCodes m_down;
};

namespace {
bool IsDownForSdl(const NamedKey& key)
{
    return SDL_GetKeyboardState(nullptr)[SDL_GetScancodeFromKey(key.key)] != 0;
}
} // namespace

KeysHeldBefore::KeysHeldBefore(SDL_Window* window, std::span<const NamedKey> keys)
    : m_x(XKeyboard::Open(window)), m_keys(keys.begin(), keys.end())
{
    // Without the X server to follow, SDL's key state is all there is to go by.
    if (!m_x) std::ranges::copy_if(keys, std::back_inserter(m_held), IsDownForSdl);
}

KeysHeldBefore::~KeysHeldBefore() = default;

std::optional<SDL_Keycode> KeysHeldBefore::PressedAnew(const SDL_Event& event)
{
    if (!m_x) return std::nullopt;
    const unsigned long keysym = m_x->FreshPressIn(event);
    if (keysym == 0) return std::nullopt;
    const auto key = std::ranges::find(m_keys, keysym, &NamedKey::xKeysym);
    if (key == m_keys.end()) return std::nullopt;
    return key->key;
}

bool KeysHeldBefore::IsHeldFromBefore(SDL_Keycode key) const
{
    return std::ranges::any_of(m_held, [key](const NamedKey& held) { return held.key == key; });
}

void KeysHeldBefore::ForgetReleased()
{
    std::erase_if(m_held, [](const NamedKey& held) { return !IsDownForSdl(held); });
}

void KeysHeldBefore::ForgetReleasedBy(const SDL_Event& event)
{
    if (event.type != SDL_KEYUP) return;
    std::erase_if(m_held, [&event](const NamedKey& held) { return held.key == event.key.keysym.sym; });
}

} // namespace host::sdl
