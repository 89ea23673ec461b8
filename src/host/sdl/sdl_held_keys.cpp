// Keys held from before a box: the X server's key map, read over a connection of our own.
#include "host/sdl/sdl_held_keys.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace host::sdl {

namespace {

// XQueryKeymap's answer: one bit a key code.
constexpr std::size_t kKeymapBytes = 32;

} // namespace

// Xlib as SDL reaches it: already loaded where SDL runs on X, so the game links no X library of its
// own and runs where there is none. Its own connection: SDL's is not ours to share.
class KeysHeldBefore::XKeyboard {
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using QueryKeymap = int (*)(void*, char*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);

public:
    static std::unique_ptr<XKeyboard> Open()
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
        void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!library) return nullptr;
        auto keyboard = std::make_unique<XKeyboard>(library);
        if (!keyboard->m_display) return nullptr;
        return keyboard;
    }
    // Owns the reference to the library; without a display Open gives up on it.
    explicit XKeyboard(void* library) : m_library(library)
    {
        const auto open = reinterpret_cast<OpenDisplay>(::dlsym(library, "XOpenDisplay"));
        m_closeDisplay = reinterpret_cast<CloseDisplay>(::dlsym(library, "XCloseDisplay"));
        m_queryKeymap = reinterpret_cast<QueryKeymap>(::dlsym(library, "XQueryKeymap"));
        m_keysymToKeycode = reinterpret_cast<KeysymToKeycode>(::dlsym(library, "XKeysymToKeycode"));
        // The server SDL's window is on: SDL opens DISPLAY too.
        if (open && m_closeDisplay && m_queryKeymap && m_keysymToKeycode) m_display = open(nullptr);
    }
    ~XKeyboard()
    {
        if (m_display) m_closeDisplay(m_display);
        ::dlclose(m_library);
    }
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    bool IsDown(unsigned long keysym)
    {
        std::array<char, kKeymapBytes> keymap{};
        m_queryKeymap(m_display, keymap.data());
        const unsigned code = m_keysymToKeycode(m_display, keysym);
        return code != 0 && (static_cast<unsigned char>(keymap[code / 8]) >> (code % 8) & 1u) != 0;
    }

private:
    void* m_library;
    void* m_display = nullptr;
    CloseDisplay m_closeDisplay = nullptr;
    QueryKeymap m_queryKeymap = nullptr;
    KeysymToKeycode m_keysymToKeycode = nullptr;
};

KeysHeldBefore::KeysHeldBefore(std::span<const NamedKey> keys) : m_x(XKeyboard::Open())
{
    for (const NamedKey& key : keys) {
        if (IsDown(key)) m_held.push_back(key);
    }
}

bool KeysHeldBefore::IsDown(const NamedKey& key) const
{
    // Without the X server to ask, SDL's key state is all there is to go by.
    if (!m_x) return SDL_GetKeyboardState(nullptr)[SDL_GetScancodeFromKey(key.key)] != 0;
    return m_x->IsDown(key.xKeysym);
}

KeysHeldBefore::~KeysHeldBefore() = default;

bool KeysHeldBefore::IsHeldFromBefore(SDL_Keycode key) const
{
    return std::ranges::any_of(m_held, [key](const NamedKey& held) { return held.key == key; });
}

void KeysHeldBefore::ForgetReleased()
{
    std::erase_if(m_held, [this](const NamedKey& held) { return !IsDown(held); });
}

} // namespace host::sdl
