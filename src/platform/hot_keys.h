// The hardware application keys claimed for the game, so the system does not start its own
// programs with them; their key messages then reach the main window.
#pragma once

#include "host/window_messages.h"

inline constexpr unsigned kFirstHotKey = 0xC1;
inline constexpr unsigned kLastHotKey = 0xCF;
inline constexpr unsigned MOD_WIN = 8;

class HotKeySystem {
public:
    virtual ~HotKeySystem() = default;
    // Whether the system can take a key back from the program that holds it.
    virtual bool HasUnregister() = 0;
    virtual void Unregister(unsigned modifiers, unsigned key) = 0;
    virtual bool Register(host::WindowHandle window, int id, unsigned modifiers, unsigned key) = 0;
};

// Claims every key from kFirstHotKey to kLastHotKey for the window.
void RegisterHardwareKeys(HotKeySystem& system, host::WindowHandle mainWindow);
