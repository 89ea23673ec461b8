// Keys held from before a box and the presses that answer it: the X server's key events to SDL's
// window, read over a connection of our own.
#include "host/sdl/sdl_held_keys.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <iterator>

// SDL_syswm.h would bring Xlib's macros into the files built with this one: SDL's call is declared
// here, with the part of SDL_SysWMinfo that tells of an X window laid out as there.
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

// The X window behind SDL's window; 0 when it is none.
unsigned long X11WindowOf(SDL_Window* window)
{
    X11WindowInfo info{};
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, reinterpret_cast<SDL_SysWMinfo*>(&info)) ||
        info.subsystem != kSysWmX11)
        return 0;
    return info.info.x11.window;
}

// The events a box reads, laid out as in Xlib's XEvent.
union XEventData {
    int type;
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
constexpr long kKeyPressMask = 1L << 0;
constexpr long kKeyReleaseMask = 1L << 1;
constexpr long kKeymapStateMask = 1L << 14;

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
// own and runs where there is none. Its own connection: SDL's is not ours to share. It asks for
// SDL's window's key events too (any number of clients may), so it hears what SDL hears, in the
// server's order and held in the connection while the game cannot read them.
class KeysHeldBefore::XKeyboard {
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using QueryKeymap = int (*)(void*, char*);
    using SelectInput = int (*)(void*, unsigned long, long);
    using Pending = int (*)(void*);
    using NextEvent = int (*)(void*, void*);
    using NextRequest = unsigned long (*)(void*);
    using SetDetectableAutoRepeat = int (*)(void*, int, int*);
    using KeycodeToKeysym = unsigned long (*)(void*, unsigned char, int, int);

public:
    static std::unique_ptr<XKeyboard> Open(SDL_Window* window)
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
        const unsigned long xWindow = X11WindowOf(window);
        if (xWindow == 0) return nullptr;
        void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!library) return nullptr;
        auto keyboard = std::make_unique<XKeyboard>(library);
        if (!keyboard->m_display || !keyboard->Follow(xWindow)) return nullptr;
        return keyboard;
    }
    // Owns the reference to the library; without a display Open gives up on it.
    explicit XKeyboard(void* library) : m_library(library)
    {
        const auto open = reinterpret_cast<OpenDisplay>(::dlsym(library, "XOpenDisplay"));
        m_closeDisplay = reinterpret_cast<CloseDisplay>(::dlsym(library, "XCloseDisplay"));
        m_queryKeymap = reinterpret_cast<QueryKeymap>(::dlsym(library, "XQueryKeymap"));
        m_selectInput = reinterpret_cast<SelectInput>(::dlsym(library, "XSelectInput"));
        m_pending = reinterpret_cast<Pending>(::dlsym(library, "XPending"));
        m_nextEvent = reinterpret_cast<NextEvent>(::dlsym(library, "XNextEvent"));
        m_nextRequest = reinterpret_cast<NextRequest>(::dlsym(library, "XNextRequest"));
        m_detectableAutoRepeat =
            reinterpret_cast<SetDetectableAutoRepeat>(::dlsym(library, "XkbSetDetectableAutoRepeat"));
        m_keycodeToKeysym = reinterpret_cast<KeycodeToKeysym>(::dlsym(library, "XkbKeycodeToKeysym"));
        // The server SDL's window is on: SDL opens DISPLAY too.
        if (open && m_closeDisplay && m_queryKeymap && m_selectInput && m_pending && m_nextEvent && m_nextRequest &&
            m_detectableAutoRepeat && m_keycodeToKeysym)
            m_display = open(nullptr);
    }
    ~XKeyboard()
    {
        if (m_display) m_closeDisplay(m_display);
        ::dlclose(m_library);
    }
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    // The key symbol of the next key pressed while up, among the events come so far; 0 when none.
    unsigned long NextFreshPress()
    {
        while (m_pending(m_display) > 0) {
            XEventData event{};
            m_nextEvent(m_display, &event);
            // Sent before the key map was read, and so already in it; or made up by a client.
            if (event.key.serial < m_since || event.key.sendEvent) continue;
            switch (event.type) {
            case kKeymapNotify:
                // The window has the keyboard back: what was pressed or let go elsewhere is in it.
                m_down = FromKeymap(event.keymap.keys);
                break;
            case kKeyRelease:
                if (event.key.keycode < m_down.size()) m_down.reset(event.key.keycode);
                break;
            case kKeyPress:
                if (event.key.keycode >= m_down.size() || m_down.test(event.key.keycode)) break; // a repeat
                m_down.set(event.key.keycode);
                return KeysymOf(event.key.keycode);
            default: break;
            }
        }
        return 0;
    }

private:
    // Key events from here on, a held key's repeats told apart from presses, then the keys down:
    // events sent before the key map's answer are in it.
    bool Follow(unsigned long window)
    {
        int detectable = 0;
        if (!m_detectableAutoRepeat(m_display, 1, &detectable) || !detectable) return false;
        m_selectInput(m_display, window, kKeyPressMask | kKeyReleaseMask | kKeymapStateMask);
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
    void* m_display = nullptr;
    CloseDisplay m_closeDisplay = nullptr;
    QueryKeymap m_queryKeymap = nullptr;
    SelectInput m_selectInput = nullptr;
    Pending m_pending = nullptr;
    NextEvent m_nextEvent = nullptr;
    NextRequest m_nextRequest = nullptr;
    SetDetectableAutoRepeat m_detectableAutoRepeat = nullptr;
    KeycodeToKeysym m_keycodeToKeysym = nullptr;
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

std::optional<SDL_Keycode> KeysHeldBefore::PressedAnew()
{
    if (!m_x) return std::nullopt;
    while (const unsigned long keysym = m_x->NextFreshPress()) {
        const auto key = std::ranges::find(m_keys, keysym, &NamedKey::xKeysym);
        if (key != m_keys.end()) return key->key;
    }
    return std::nullopt;
}

bool KeysHeldBefore::IsHeldFromBefore(SDL_Keycode key) const
{
    return std::ranges::any_of(m_held, [key](const NamedKey& held) { return held.key == key; });
}

void KeysHeldBefore::ForgetReleased()
{
    std::erase_if(m_held, [](const NamedKey& held) { return !IsDownForSdl(held); });
}

} // namespace host::sdl
