// The display back-ends behind one present function: the plain copy (GDI), the frame-buffer
// back-ends (GAPI, DirectDraw) with their RGB565 conversion in the display's orientation, and
// the host's own present; the device test and the choice between them at start-up.
#pragma once

#include "host/display.h"
#include "platform/display_system.h"
#include "plexa/event.h"

#include <cstdint>

namespace plexa {
class dib_surface;
}

enum class DisplayMode { Gdi = 1, Gapi = 2, DirectDraw = 3, Host = 4 };

inline constexpr char kVersionRefusal[] = "windows version: must be pocket pc 2003 or higher";

// Where converted pixels go: the display's size and the signed byte distances between neighbours.
struct FrameBufferLayout {
    int width = 0;
    int height = 0;
    long xPitch = 0;
    long yPitch = 0;
};

int OrientationCode(long xPitch, long yPitch);
// Bytes added to the GAPI frame-buffer address for the orientation.
long GapiStartOffset(int code, int bitsPerPixel, int width, int height, long xPitch);
// One BGRA surface pixel as RGB565; alpha is dropped.
std::uint16_t ToRgb565(const std::uint8_t* bgra);

// Surface rows count from the bottom; the rectangle has exclusive x1, y1 and is clipped to the
// display and the surface. The rotated form runs surface x along the display's y pitch.
void ConvertPlain(const host::PixelView& surface, host::SurfaceRect r, std::uint8_t* frame,
                  const FrameBufferLayout& layout);
void ConvertRotated(const host::PixelView& surface, host::SurfaceRect r, std::uint8_t* frame,
                    const FrameBufferLayout& layout);

// True when the device must stay on the plain copy; the back-end is then never opened.
bool IsGdiOnlyDevice(DisplaySystem& system);
// Chooses and opens a back-end once; throws the C string kVersionRefusal on too old a system.
void OpenDisplayBackend(DisplaySystem& system, host::WindowHandle mainWindow);
void CloseDisplayBackend();

DisplayMode CurrentDisplayMode();
bool DisplayRotated();
FrameBufferLayout DisplayLayout();
long DisplayStartOffset();

// The plain copies of the screen surface to the main window.
void BlitSurfaceRect(plexa::dib_surface& surface, const plexa::rect& destination, const plexa::rect& source);
void BlitSurface(plexa::dib_surface& surface);
