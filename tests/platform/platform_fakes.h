// Fake system services for the shell and the display back-ends: a system that reports what the
// test says, a frame buffer in memory behind GAPI and DirectDraw, and a hot-key recorder.
#pragma once

#include "platform/display_system.h"
#include "platform/hot_keys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform_test {

// A 16-bit frame buffer with room around it, so writes through any origin stay inside.
struct FrameBuffer {
    // The bytes start at zero, so Written counts only the pixels that a conversion set to a
    // non-zero value.
    FrameBuffer(int width, int height, long xPitch, long yPitch)
        : layout{width, height, xPitch, yPitch}, bytes(static_cast<std::size_t>(width) * height * 2, 0)
    {
    }
    std::uint16_t At(std::size_t byteOffset) const
    {
        // Reads a little-endian 16-bit pixel, which needs byteOffset + 1 inside the buffer.
        return static_cast<std::uint16_t>(bytes[byteOffset] | bytes[byteOffset + 1] << 8);
    }
    int Written() const
    {
        int n = 0;
        // Counts the non-zero 16-bit words at even offsets. A pixel that converts to 0 is not
        // counted, which is why TestSurface gives every pixel some red.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) n += At(i) != 0;
        return n;
    }
    // These are the constructor's values. The pitches are byte steps between neighbouring pixels
    // and rows, and their signs give the orientation.
    struct {
        int width;
        int height;
        long xPitch;
        long yPitch;
    } layout;
    std::vector<std::uint8_t> bytes;
};

class FakeGapi : public GapiLibrary {
public:
    FakeGapi(int width, int height, long xPitch, long yPitch) : buffer(width, height, xPitch, yPitch) {}
    // Counts opens and records the flags. openSucceeds lets a test force the fallback to GDI.
    bool OpenDisplay(host::WindowHandle, unsigned flags) override
    {
        ++opens;
        openFlags = flags;
        return openSucceeds;
    }
    void OpenInput() override { ++inputs; }
    void Resume() override { ++resumes; }
    GapiProperties DisplayProperties() override
    {
        // Reports the constructor's layout at 16 bits per pixel.
        return {buffer.layout.width, buffer.layout.height, buffer.layout.xPitch, buffer.layout.yPitch, 16, 0};
    }
    // Counted even when no address is given. With giveAddress false it returns null and the frame
    // is not presented.
    std::uint8_t* BeginDraw() override
    {
        ++begins;
        return giveAddress ? buffer.bytes.data() : nullptr;
    }
    void EndDraw() override { ++ends; }

    FrameBuffer buffer;
    bool openSucceeds = true;
    bool giveAddress = true;
    unsigned openFlags = 0;
    int opens = 0, inputs = 0, resumes = 0, begins = 0, ends = 0;
};

class FakeDirectDraw : public DirectDrawLibrary {
public:
    FakeDirectDraw(int width, int height, long xPitch, long yPitch) : buffer(width, height, xPitch, yPitch) {}
    // Always succeeds. The count shows whether DirectDraw was tried at all.
    bool Create() override
    {
        ++creates;
        return true;
    }
    bool SetCooperativeLevel(host::WindowHandle, unsigned) override { return true; }
    // Records the requested caps and size so tests can check that a primary surface was asked for.
    bool CreateSurface(const SurfaceDescription& d) override
    {
        createdCaps = d.caps;
        createdSize = d.size;
        return true;
    }
    // The lock and its flags are recorded before failLocks is checked, so failed locks still
    // count. On success the description takes the buffer's layout, with yPitch as the pitch and
    // the settable bitCount.
    bool Lock(SurfaceDescription& d, unsigned flags) override
    {
        ++locks;
        lockFlags = flags;
        if (failLocks) return false;
        d.width = buffer.layout.width;
        d.height = buffer.layout.height;
        d.xPitch = buffer.layout.xPitch;
        d.pitch = buffer.layout.yPitch;
        d.bitCount = bitCount;
        d.surface = buffer.bytes.data();
        return true;
    }
    void Unlock() override { ++unlocks; }
    void ReleaseSurface() override { ++surfaceReleases; }
    void Release() override { ++releases; }

    FrameBuffer buffer;
    // A test sets 32 here to see the primary surface refused.
    int bitCount = 16;
    bool failLocks = false;
    unsigned createdCaps = 0, createdSize = 0, lockFlags = 0;
    int creates = 0, locks = 0, unlocks = 0, surfaceReleases = 0, releases = 0;
};

// Returns whatever its public fields hold.
class FakeSystem : public DisplaySystem {
public:
    std::optional<OsVersion> Version() override { return version; }
    std::optional<std::u16string> OemInfo() override { return oem; }
    std::optional<std::u16string> ProcessorName() override { return processor; }
    int ScreenWidth() override { return screenWidth; }
    bool HasHostPresent() override { return hostPresent; }
    GapiLibrary* Gapi() override { return gapi; }
    DirectDrawLibrary* DirectDraw() override { return directDraw; }

    // The defaults are CE 5.1 with "Pocket PC" and "ARM920T", 240 wide, no host present, and no
    // GAPI or DirectDraw. So a test sets only what it varies.
    std::optional<OsVersion> version = OsVersion{kPlatformWindowsCe, 5, 1};
    std::optional<std::u16string> oem = u"Pocket PC";
    std::optional<std::u16string> processor = u"ARM920T";
    int screenWidth = 240;
    bool hostPresent = false;
    GapiLibrary* gapi = nullptr;
    DirectDrawLibrary* directDraw = nullptr;
};

// Records each call as text, in call order, for comparison as strings. Register always succeeds.
class FakeHotKeys : public HotKeySystem {
public:
    // With canUnregister false, the shell test sees only the register calls.
    bool HasUnregister() override { return canUnregister; }
    void Unregister(unsigned modifiers, unsigned key) override
    {
        calls.push_back("unregister " + std::to_string(modifiers) + " " + std::to_string(key));
    }
    bool Register(host::WindowHandle window, int id, unsigned modifiers, unsigned key) override
    {
        calls.push_back("register " + std::to_string(window) + " " + std::to_string(id) + " " +
                        std::to_string(modifiers) + " " + std::to_string(key));
        return true;
    }
    bool canUnregister = true;
    std::vector<std::string> calls;
};

} // namespace platform_test
