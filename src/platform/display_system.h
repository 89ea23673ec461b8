// What the display back-ends ask of the system: its version and device texts, the frame-buffer
// libraries (GAPI, DirectDraw) where the system has them, and whether the host presents itself.
#pragma once

#include "base/platform.h"
#include "host/window_messages.h"

#include <cstdint>
#include <optional>
#include <string>

inline constexpr unsigned kPlatformWindowsCe = 3;

// Full-screen frame-buffer access, shaped as the pocket computer's gx library.
struct GapiProperties {
    int width = 0;
    int height = 0;
    long xPitch = 0;
    long yPitch = 0;
    int bitsPerPixel = 0;
    unsigned format = 0;
};

inline constexpr unsigned GX_FULLSCREEN = 1;

class GapiLibrary {
public:
    virtual ~GapiLibrary() = default;
    virtual bool OpenDisplay(host::WindowHandle window, unsigned flags) = 0;
    virtual void OpenInput() = 0;
    virtual void Resume() = 0;
    virtual GapiProperties DisplayProperties() = 0;
    // The frame buffer's address, or null when it cannot be had this frame.
    virtual std::uint8_t* BeginDraw() = 0;
    virtual void EndDraw() = 0;
};

// The primary surface of DirectDraw, as far as the back-end uses it.
struct SurfaceDescription {
    unsigned size = 0;
    unsigned flags = 0;
    unsigned caps = 0;
    int width = 0;
    int height = 0;
    long pitch = 0;  // the y pitch
    long xPitch = 0;
    int bitCount = 0;
    std::uint8_t* surface = nullptr;
};

inline constexpr unsigned kSurfaceDescriptionSize = 108;
inline constexpr unsigned DDSD_CAPS = 1;
inline constexpr unsigned DDSCAPS_PRIMARYSURFACE = 0x40;
inline constexpr unsigned DDLOCK_WAITNOTBUSY = 8;

class DirectDrawLibrary {
public:
    virtual ~DirectDrawLibrary() = default;
    virtual bool Create() = 0;
    virtual bool SetCooperativeLevel(host::WindowHandle window, unsigned flags) = 0;
    virtual bool CreateSurface(const SurfaceDescription& description) = 0;
    virtual bool Lock(SurfaceDescription& description, unsigned flags) = 0;
    virtual void Unlock() = 0;
    virtual void ReleaseSurface() = 0;
    virtual void Release() = 0;
};

class DisplaySystem {
public:
    virtual ~DisplaySystem() = default;
    // Nothing when the system cannot tell.
    virtual std::optional<OsVersion> Version() = 0;
    virtual std::optional<std::u16string> OemInfo() = 0;
    virtual std::optional<std::u16string> ProcessorName() = 0;
    virtual int ScreenWidth() = 0;
    // The host shows the screen surface by its own means (the SDL window, the headless screen).
    virtual bool HasHostPresent() = 0;
    // Null when the library is missing.
    virtual GapiLibrary* Gapi() = 0;
    virtual DirectDrawLibrary* DirectDraw() = 0;
};

// The Linux desktop: no frame-buffer libraries; the host's window presents.
class HostDisplaySystem : public DisplaySystem {
public:
    std::optional<OsVersion> Version() override;
    std::optional<std::u16string> OemInfo() override { return std::nullopt; }
    std::optional<std::u16string> ProcessorName() override { return std::nullopt; }
    int ScreenWidth() override;
    bool HasHostPresent() override { return true; }
    GapiLibrary* Gapi() override { return nullptr; }
    DirectDrawLibrary* DirectDraw() override { return nullptr; }
};
