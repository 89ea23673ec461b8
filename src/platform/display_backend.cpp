// Display back-ends: the state chosen at start-up, the presents, and the RGB565 conversions.
#include "platform/display_backend.h"

#include "base/platform.h"
#include "plexa/device.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"

#include <algorithm>
#include <cstddef>

namespace {

using ConvertFunction = void (*)(const host::PixelView&, host::SurfaceRect, std::uint8_t*, const FrameBufferLayout&);

// All back-end state lives in this one global, which CloseDisplayBackend resets wholesale. Until
// OpenDisplayBackend chooses, mode is Gdi and convert is ConvertPlain.
struct DisplayState {
    DisplayMode mode = DisplayMode::Gdi;
    ConvertFunction convert = &ConvertPlain;
    bool opened = false;
    FrameBufferLayout layout;
    int orientation = 0;
    // startOffset is added to the GAPI frame address before converting; the DirectDraw path keeps
    // it at 0.
    long startOffset = 0;
    DisplaySystem* system = nullptr;
    GapiLibrary* gapi = nullptr;
    DirectDrawLibrary* directDraw = nullptr;
    // The description is reused for every DirectDraw lock, and each lock fills in surface with the
    // locked pixel address.
    SurfaceDescription description;
};

DisplayState g_display;

host::SurfaceRect ToHost(const plexa::rect& r)
{
    return host::SurfaceRect{r.x0, r.y0, r.x1, r.y1};
}

// The rectangle is copied onto itself; the window handle goes unused because BlitSurfaceRect
// targets the main window.
void GdiPresent(plexa::dib_surface& surface, const plexa::rect& r, host::WindowHandle)
{
    BlitSurfaceRect(surface, r, r);
}

void HostPresent(plexa::dib_surface& surface, const plexa::rect& r, host::WindowHandle main)
{
    plexa::default_present(surface, r, main);
}

void GapiPresent(plexa::dib_surface& surface, const plexa::rect& r, host::WindowHandle main)
{
    // The native fields are windows of their own: the frame buffer would paint over them.
    if (plexa::native_text_count() != 0 || !g_display.gapi) {
        GdiPresent(surface, r, main);
        return;
    }
    // A null frame buffer skips this frame entirely rather than falling back to the plain copy.
    std::uint8_t* frame = g_display.gapi->BeginDraw();
    if (!frame) return;
    g_display.convert(surface.view(), ToHost(r), frame + g_display.startOffset, g_display.layout);
    g_display.gapi->EndDraw();
}

void DirectDrawPresent(plexa::dib_surface& surface, const plexa::rect& r, host::WindowHandle main)
{
    if (plexa::native_text_count() != 0 || !g_display.directDraw) {
        GdiPresent(surface, r, main);
        return;
    }
    SurfaceDescription& d = g_display.description;
    d.size = kSurfaceDescriptionSize;
    // size must be set before each lock. A failed lock or a null address skips the frame, so
    // Unlock runs only after a lock that succeeded.
    if (!g_display.directDraw->Lock(d, DDLOCK_WAITNOTBUSY) || !d.surface) return;
    g_display.convert(surface.view(), ToHost(r), d.surface, g_display.layout);
    g_display.directDraw->Unlock();
}

// Each failure releases what was acquired so far, in reverse order. Only a 16-bit primary is
// accepted, because the converters write two bytes per pixel.
bool OpenPrimarySurface(DirectDrawLibrary& dd, host::WindowHandle mainWindow)
{
    if (!dd.Create()) return false;
    if (!dd.SetCooperativeLevel(mainWindow, 0)) {
        dd.Release();
        return false;
    }
    SurfaceDescription d;
    d.size = kSurfaceDescriptionSize;
    d.flags = DDSD_CAPS;
    d.caps = DDSCAPS_PRIMARYSURFACE;
    if (!dd.CreateSurface(d)) {
        dd.Release();
        return false;
    }
    // The description is cleared so the lock fills a fresh record instead of carrying the creation
    // flags.
    d = SurfaceDescription{};
    d.size = kSurfaceDescriptionSize;
    if (!dd.Lock(d, DDLOCK_WAITNOTBUSY)) {
        dd.ReleaseSurface();
        dd.Release();
        return false;
    }
    if (d.bitCount != 16) {
        dd.Unlock();
        dd.ReleaseSurface();
        dd.Release();
        return false;
    }
    // The lock's geometry is kept for the whole session; the surface stays created, but unlocked,
    // until CloseDisplayBackend releases it.
    g_display.layout = FrameBufferLayout{d.width, d.height, d.xPitch, d.pitch};
    g_display.orientation = OrientationCode(d.xPitch, d.pitch);
    g_display.startOffset = 0;
    g_display.description = d;
    dd.Unlock();
    return true;
}

// Bytes are written low first, so pure red, 0xF800, lands as the bytes 00 F8.
void WritePixel(std::uint8_t* at, const std::uint8_t* bgra)
{
    const std::uint16_t value = ToRgb565(bgra);
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// The rectangle clipped to the display's extent along the surface's axes and to the surface.
bool Clip(host::SurfaceRect& r, int xLimit, int yLimit, const host::PixelView& surface)
{
    // Negative origins clamp to 0. An empty result, or a surface without pixels, returns false so
    // nothing is written.
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min({r.x1, xLimit, surface.width});
    r.y1 = std::min({r.y1, yLimit, surface.height});
    return r.x0 < r.x1 && r.y0 < r.y1 && surface.pixels;
}

} // namespace

// The code encodes the pitch signs: positive x with positive y gives 0, positive x otherwise gives
// 1, non-positive x with negative y gives 2, and anything else gives 3.
int OrientationCode(long xPitch, long yPitch)
{
    if (xPitch > 0) return yPitch > 0 ? 0 : 1;
    return yPitch < 0 ? 2 : 3;
}

// For code 3 with width 240 and xPitch -2 the offset is 239 * -2 = -478. For code 1 at 16 bits and
// height 320 it is 2 - 640 = -638.
long GapiStartOffset(int code, int bitsPerPixel, int width, int height, long xPitch)
{
    switch (code) {
    case 1: return (bitsPerPixel + 7) / 8 - (static_cast<long>(bitsPerPixel) * height) / 8;
    case 3: return static_cast<long>(width - 1) * xPitch;
    default: return 0;
    }
}

std::uint16_t ToRgb565(const std::uint8_t* bgra)
{
    // Only the top 5, 6 and 5 bits of red, green and blue are kept: BGRA (0, 128, 255) gives
    // 0xF800 | 0x0400 = 0xFC00.
    return static_cast<std::uint16_t>((bgra[2] >> 3) << 11 | (bgra[1] >> 2) << 5 | (bgra[0] >> 3));
}

void ConvertPlain(const host::PixelView& surface, host::SurfaceRect r, std::uint8_t* frame,
                  const FrameBufferLayout& layout)
{
    if (!frame || !Clip(r, layout.width, layout.height, surface)) return;
    // Each pitch is rounded toward zero to an even byte count, so -481 becomes -480 and every
    // write lands on a 2-byte pixel.
    const std::ptrdiff_t xStep = (layout.xPitch / 2) * 2;
    const std::ptrdiff_t yStep = (layout.yPitch / 2) * 2;
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint8_t* from = surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.stride + r.x0 * 4;
        // Surface row y goes to display row height-1-y because surface rows count from the bottom.
        // With height 320, surface row 0 lands on display row 319.
        std::uint8_t* to = frame + (layout.height - 1 - y) * yStep + r.x0 * xStep;
        for (int x = r.x0; x < r.x1; ++x, from += 4, to += xStep) WritePixel(to, from);
    }
}

void ConvertRotated(const host::PixelView& surface, host::SurfaceRect r, std::uint8_t* frame,
                    const FrameBufferLayout& layout)
{
    // Surface x walks the display's rows and y its columns, so each clamps against that axis;
    // clamping both against the unrotated extent cut a non-square panel short.
    if (!frame || !Clip(r, layout.height, layout.width, surface)) return;
    const std::ptrdiff_t xStep = (layout.xPitch / 2) * 2;
    const std::ptrdiff_t yStep = (layout.yPitch / 2) * 2;
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint8_t* from = surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.stride + r.x0 * 4;
        // Surface x picks the display row through yStep and surface y the column through xStep.
        // Walking along a surface row therefore steps down the frame buffer, and no row flip is
        // applied.
        std::uint8_t* to = frame + r.x0 * yStep + y * xStep;
        for (int x = r.x0; x < r.x1; ++x, from += 4, to += yStep) WritePixel(to, from);
    }
}

// A missing answer at any step gives false. True comes only for major version 5 with minor 2 or
// above, a readable processor name, and OEM text containing either chip name.
bool IsGdiOnlyDevice(DisplaySystem& system)
{
    const std::optional<OsVersion> version = system.Version();
    if (!version) return false;
    if (version->platformId != kPlatformWindowsCe || version->major != 5 || version->minor < 2) return false;
    const std::optional<std::u16string> oem = system.OemInfo();
    if (!oem) return false;
    // The processor name is read as the device does, but only the OEM text names the chips.
    if (!system.ProcessorName()) return false;
    return oem->find(u"MSM7200") != std::u16string::npos || oem->find(u"MSM7500") != std::u16string::npos;
}

void OpenDisplayBackend(DisplaySystem& system, host::WindowHandle mainWindow)
{
    // A second call while the back-end is open does nothing; CloseDisplayBackend clears the opened
    // flag.
    if (g_display.opened) return;
    g_display.opened = true;
    g_display.system = &system;
    const int screenWidth = system.ScreenWidth();
    g_display.mode = DisplayMode::Gdi;
    // The plain copy is installed first, so it remains whenever no other back-end opens.
    plexa::set_present_function(&GdiPresent);

    // A host present is checked before the version, so the host path never throws kVersionRefusal
    // and convert stays ConvertPlain.
    if (system.HasHostPresent()) {
        g_display.mode = DisplayMode::Host;
        plexa::set_present_function(&HostPresent);
        return;
    }

    const std::optional<OsVersion> version = system.Version();
    // A version that cannot be read counts as too old.
    if (!version || version->major < 4) throw kVersionRefusal;

    // DirectDraw is tried only above major version 4. GAPI is tried whenever DirectDraw is missing
    // or fails to open.
    if (version->major > 4) {
        DirectDrawLibrary* dd = system.DirectDraw();
        if (dd && OpenPrimarySurface(*dd, mainWindow)) {
            g_display.directDraw = dd;
            g_display.mode = DisplayMode::DirectDraw;
            plexa::set_present_function(&DirectDrawPresent);
        }
    }
    if (g_display.mode != DisplayMode::DirectDraw) {
        GapiLibrary* gapi = system.Gapi();
        if (gapi && gapi->OpenDisplay(mainWindow, GX_FULLSCREEN)) {
            gapi->OpenInput();
            gapi->Resume();
            const GapiProperties p = gapi->DisplayProperties();
            g_display.layout = FrameBufferLayout{p.width, p.height, p.xPitch, p.yPitch};
            g_display.orientation = OrientationCode(p.xPitch, p.yPitch);
            g_display.startOffset = GapiStartOffset(g_display.orientation, p.bitsPerPixel, p.width, p.height, p.xPitch);
            g_display.gapi = gapi;
            g_display.mode = DisplayMode::Gapi;
            plexa::set_present_function(&GapiPresent);
        }
    }
    // A frame buffer whose width differs from the screen's is taken as rotated: a 320-wide layout
    // on a 240-wide screen selects ConvertRotated.
    g_display.convert = g_display.layout.width == screenWidth ? &ConvertPlain : &ConvertRotated;
}

void CloseDisplayBackend()
{
    g_display.opened = false;
    // GAPI is ended with EndDraw, and DirectDraw releases its surface before the library, before
    // the state is reset.
    if (g_display.mode == DisplayMode::Gapi && g_display.gapi) g_display.gapi->EndDraw();
    if (g_display.mode == DisplayMode::DirectDraw && g_display.directDraw) {
        g_display.directDraw->ReleaseSurface();
        g_display.directDraw->Release();
    }
    // The state returns to its defaults so that a later OpenDisplayBackend chooses afresh.
    g_display = DisplayState{};
    plexa::set_present_function(&GdiPresent);
}

DisplayMode CurrentDisplayMode()
{
    return g_display.mode;
}

bool DisplayRotated()
{
    // Rotation is read from the chosen converter rather than stored separately.
    return g_display.convert == &ConvertRotated;
}

FrameBufferLayout DisplayLayout()
{
    return g_display.layout;
}

long DisplayStartOffset()
{
    return g_display.startOffset;
}

void BlitSurfaceRect(plexa::dib_surface& surface, const plexa::rect& destination, const plexa::rect& source)
{
    plexa::blit_surface_rect(surface, destination, source);
}

void BlitSurface(plexa::dib_surface& surface)
{
    plexa::blit_surface(surface);
}

std::optional<OsVersion> HostDisplaySystem::Version()
{
    return GetOsVersion();
}

int HostDisplaySystem::ScreenWidth()
{
    // The metrics are queried anew on every call.
    ScreenMetrics metrics;
    metrics.Query();
    return metrics.width;
}
