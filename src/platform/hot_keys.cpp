// Claiming the hardware keys, each taken back first from whoever held it.
#include "platform/hot_keys.h"

void RegisterHardwareKeys(HotKeySystem& system, host::WindowHandle mainWindow)
{
    const bool canUnregister = system.HasUnregister();
    for (unsigned key = kFirstHotKey; key <= kLastHotKey; ++key) {
        if (canUnregister) system.Unregister(MOD_WIN, key);
        system.Register(mainWindow, static_cast<int>(key), MOD_WIN, key);
    }
}
