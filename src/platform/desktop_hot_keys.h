// The hardware keys on the desktop: claiming the application buttons lets their desktop keys
// through as the buttons' virtual keys.
#pragma once

#include "platform/hot_keys.h"

namespace host::sdl {
class SdlHost;
}

class DesktopHotKeys : public HotKeySystem {
public:
    explicit DesktopHotKeys(host::sdl::SdlHost& host) : m_host(host) {}

    bool HasUnregister() override { return false; }
    void Unregister(unsigned, unsigned) override {}
    bool Register(host::WindowHandle window, int id, unsigned modifiers, unsigned key) override;

private:
    host::sdl::SdlHost& m_host;
};
