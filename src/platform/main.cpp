// The korvane executable: the shell on the SDL host, running the program's start-up and shutdown.
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_host.h"
#include "platform/desktop_hot_keys.h"
#include "platform/display_system.h"
#include "platform/shell.h"
#include "program/start_up.h"
#include "sound/sound_system.h"

#include <cstdio>
#include <exception>
#include <memory>

// Any exception, WinMain's included, is written to stderr and ends with kFailureExitStatus. The
// installed host is cleared on both paths.
int main()
{
    try {
        host::sdl::SdlHost sdlHost;
        // The host is installed first, so everything created afterwards, WinMain included, can
        // reach it.
        host::Install(&sdlHost);
        HostDisplaySystem display;
        DesktopHotKeys hotKeys(sdlHost);
        // The factory is set before InstallProgramEntry and WinMain, so any sound output asked for
        // later is made as an SDL output.
        SoundSystem::SetOutputFactory([] { return std::make_shared<SdlAudioOutput>(); });
        InstallProgramEntry();
        ShellServices services;
        services.host = &sdlHost;
        services.display = &display;
        services.hotKeys = &hotKeys;
        const int status = WinMain(services);
        // The host is cleared while sdlHost still exists, before the end of the try block destroys
        // it.
        host::Install(nullptr);
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "korvane: unexpected error\n");
    }
    host::Install(nullptr);
    return kFailureExitStatus;
}
