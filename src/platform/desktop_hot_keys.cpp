// Claiming the application buttons on the SDL host.
#include "platform/desktop_hot_keys.h"

#include "host/sdl/sdl_host.h"

bool DesktopHotKeys::Register(host::WindowHandle, int, unsigned, unsigned key)
{
    if (key >= host::VK_APP1 && key <= host::VK_APP4) m_host.ClaimApplicationKeys();
    return true;
}
