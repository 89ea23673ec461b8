// The display back-ends: RGB565 conversion in each orientation against a frame buffer in memory,
// the device test, the choice of back-end, and the presents inside the frame loop.
#include "platform/display_backend.h"
#include "platform_fakes.h"

#include "host/headless/headless_host.h"
#include "plexa/device.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"

#include <gtest/gtest.h>

#include <optional>

namespace platform_test {
namespace {

// A surface in memory, bottom row first; every pixel has a red part, so it converts to non-zero.
struct TestSurface {
    // Pixels are BGRA, four bytes each. Blue is x*8 and green is y*4, both wrapping in a byte, and
    // red is always 0x80. Red 0x80 keeps its top bit in RGB565, so every converted pixel is
    // non-zero and FrameBuffer::Written can count it.
    TestSurface(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4)
    {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) Set(x, y, static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 4), 0x80);
        }
    }
    void Set(int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a = 0xFF)
    {
        // The offset (y*width + x)*4 is computed in std::size_t.
        std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    }
    // Expected runs ToRgb565 on the stored pixel, so the conversion tests compare against the same
    // per-pixel rule and not hand-made values.
    std::uint16_t Expected(int x, int y) const { return ToRgb565(pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4); }
    // Rows are width*4 bytes apart, with no padding.
    host::PixelView View() const { return host::PixelView{pixels.data(), width, height, width * 4}; }

    int width;
    int height;
    std::vector<std::uint8_t> pixels;
};

// Copies the fake's layout into the FrameBufferLayout that the converters take.
FrameBufferLayout LayoutOf(const FrameBuffer& f)
{
    return FrameBufferLayout{f.layout.width, f.layout.height, f.layout.xPitch, f.layout.yPitch};
}

TEST(Rgb565, ConvertsChannelsAndDropsAlpha)
{
    struct Case {
        std::uint8_t b, g, r, a;
        std::uint16_t expected;
    };
    // RGB565 keeps the top 5, 6 and 5 bits. For b 0xFF, g 0x80, r 0x08: blue gives 0x1F, green
    // 0x80>>2=32 shifted by 5 gives 0x400, and red 0x08>>3=1 shifted by 11 gives 0x800, for
    // 0x0C1F. Alpha never changes the result, and 0x07/0x03/0x07 truncate to 0.
    for (Case c : {Case{0xFF, 0x80, 0x08, 0xFF, 0x0C1F}, Case{0xFF, 0x80, 0x08, 0x00, 0x0C1F},
                   Case{0xFF, 0xFF, 0xFF, 0xFF, 0xFFFF}, Case{0xFF, 0xFF, 0xFF, 0x10, 0xFFFF},
                   Case{0x07, 0x03, 0x07, 0xFF, 0x0000}, Case{0x00, 0x00, 0xF8, 0xFF, 0xF800}}) {
        const std::uint8_t bgra[4] = {c.b, c.g, c.r, c.a};
        EXPECT_EQ(ToRgb565(bgra), c.expected) << int(c.b) << " " << int(c.g) << " " << int(c.r);
    }
}

TEST(Orientation, CodesFromPitchSignsAndGapiOffsets)
{
    struct Case {
        long xPitch, yPitch;
        int code;
    };
    // A positive xPitch gives 0 for a positive yPitch and 1 otherwise. A zero or negative xPitch
    // gives 2 for a negative yPitch and 3 otherwise. So a zero yPitch counts as negative in the
    // first pair and as positive in the second.
    for (Case c : {Case{2, 480, 0}, Case{2, -480, 1}, Case{2, 0, 1}, Case{-2, -480, 2}, Case{0, -480, 2},
                   Case{-2, 480, 3}, Case{0, 0, 3}}) {
        EXPECT_EQ(OrientationCode(c.xPitch, c.yPitch), c.code) << c.xPitch << "," << c.yPitch;
    }
    // For a 240x320 panel with 2-byte steps, -638 is 319 steps of 2 bytes and -478 is 239 steps.
    // Codes 0 and 2 start at offset 0.
    EXPECT_EQ(GapiStartOffset(1, 16, 240, 320, 2), -638);
    EXPECT_EQ(GapiStartOffset(3, 16, 240, 320, -2), -478);
    EXPECT_EQ(GapiStartOffset(0, 16, 240, 320, 2), 0);
    EXPECT_EQ(GapiStartOffset(2, 16, 240, 320, -2), 0);
}

TEST(PlainConversion, BottomLeftPixelLandsOnTheBottomRow)
{
    TestSurface s(240, 320);
    FrameBuffer f(240, 320, 2, 480);
    // Rectangles are left, top, right, bottom, with right and bottom exclusive. Here {0,0,1,1} is
    // a single pixel. Surface row 0 is the bottom row, so it lands on panel row 319, at byte
    // 319*480.
    ConvertPlain(s.View(), {0, 0, 1, 1}, f.bytes.data(), LayoutOf(f));
    EXPECT_EQ(f.At(319 * 480), s.Expected(0, 0));
    EXPECT_EQ(f.Written(), 1);
}

TEST(PlainConversion, WholeSurfaceGoesRowForRowUpsideDown)
{
    TestSurface s(240, 320);
    FrameBuffer f(240, 320, 2, 480);
    ConvertPlain(s.View(), {0, 0, 240, 320}, f.bytes.data(), LayoutOf(f));
    EXPECT_EQ(f.Written(), 240 * 320);
    for (auto [x, y] : {std::pair{0, 319}, std::pair{239, 0}, std::pair{100, 200}}) {
        // The plain conversion flips rows and keeps columns: surface (x, y) goes to panel byte
        // (319 - y)*480 + x*2.
        EXPECT_EQ(f.At(static_cast<std::size_t>((319 - y) * 480 + x * 2)), s.Expected(x, y)) << x << "," << y;
    }
}

TEST(PlainConversion, RectanglesBeyondDisplayAndSurfaceAreClipped)
{
    // The display is larger than the surface in one axis and smaller in the other.
    TestSurface s(200, 400);
    FrameBuffer f(240, 320, 2, 480);
    // The rectangle is clipped to the surface and the panel together. That is 200 columns (surface
    // width) by 320 rows (panel height).
    ConvertPlain(s.View(), {-50, -50, 1000, 1000}, f.bytes.data(), LayoutOf(f));
    EXPECT_EQ(f.Written(), 200 * 320);
}

TEST(PlainConversion, EmptyRectangleWritesNothing)
{
    TestSurface s(240, 320);
    FrameBuffer f(240, 320, 2, 480);
    // A zero-width rectangle, a zero-height one, and one with left past right each write nothing.
    ConvertPlain(s.View(), {10, 10, 10, 50}, f.bytes.data(), LayoutOf(f));
    ConvertPlain(s.View(), {10, 10, 50, 10}, f.bytes.data(), LayoutOf(f));
    ConvertPlain(s.View(), {50, 10, 10, 50}, f.bytes.data(), LayoutOf(f));
    EXPECT_EQ(f.Written(), 0);
}

TEST(RotatedConversion, NonSquarePanelIsPresentedWhole)
{
    // A landscape screen on a portrait panel: surface x runs down the panel's rows.
    TestSurface s(320, 240);
    FrameBuffer f(240, 320, 2, 480);
    // Surface x runs down the panel rows (480 bytes apart) and surface y runs across the columns
    // (2 bytes apart). So a 320x240 surface fills the 240x320 panel exactly.
    ConvertRotated(s.View(), {0, 0, 1000, 1000}, f.bytes.data(), LayoutOf(f));
    EXPECT_EQ(f.Written(), 320 * 240) << "the part of the surface beyond the panel's width was cut off";
    for (auto [x, y] : {std::pair{0, 0}, std::pair{319, 0}, std::pair{0, 239}, std::pair{319, 239}, std::pair{250, 7}}) {
        EXPECT_EQ(f.At(static_cast<std::size_t>(x * 480 + y * 2)), s.Expected(x, y)) << x << "," << y;
    }
}

TEST(DeviceDetection, OnlyCe52DevicesNamingTheChipsStayOnGdi)
{
    struct Case {
        std::optional<OsVersion> version;
        std::optional<std::u16string> oem;
        std::optional<std::u16string> processor;
        bool gdiOnly;
    };
    const OsVersion ce52{kPlatformWindowsCe, 5, 2};
    // In these cases only a Windows CE 5.2 or 5.3 system whose OEM text contains MSM7200 or
    // MSM7500 comes out true. The chip name may be anywhere in the text, and the match must be in
    // the OEM text, not the processor name. A missing version, OEM text or processor name, or
    // another platform or version, gives false.
    const Case cases[] = {
        {ce52, u"HTC Kaiser MSM7200", u"ARM", true},
        {ce52, u"xMSM7500y", u"ARM", true},
        {OsVersion{kPlatformWindowsCe, 5, 3}, u"MSM7500", u"ARM", true},
        {ce52, u"Pocket PC", u"MSM7200", false},
        {OsVersion{kPlatformWindowsCe, 5, 1}, u"MSM7200", u"ARM", false},
        {OsVersion{kPlatformWindowsCe, 6, 2}, u"MSM7200", u"ARM", false},
        {OsVersion{2, 5, 2}, u"MSM7200", u"ARM", false},
        {std::nullopt, u"MSM7200", u"ARM", false},
        {ce52, std::nullopt, u"ARM", false},
        {ce52, u"MSM7200", std::nullopt, false},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        system.version = c.version;
        system.oem = c.oem;
        system.processor = c.processor;
        EXPECT_EQ(IsGdiOnlyDevice(system), c.gdiOnly);
    }
    // A HostDisplaySystem is not reported as GDI-only.
    HostDisplaySystem linux;
    EXPECT_FALSE(IsGdiOnlyDevice(linux)) << "the desktop opens its back-end: the host's present";
}

class BackendTest : public ::testing::Test {
protected:
    // The host is installed before the main window opens. The controller is built after the window
    // exists, and the clock starts at 1000 ms with a 40 ms frame period.
    void SetUp() override
    {
        host::Install(&m_host);
        plexa::impl::details::set_frame_period_ms(40);
        plexa::open_main_window();
        m_level.emplace();
        m_host.Time().Set(1000);
    }
    void TearDown() override
    {
        CloseDisplayBackend(); // tests close before their fakes go; this catches a failed one
        // Undoes SetUp in reverse order. It also empties the dirty region ({0,0,-1,-1}) so the
        // next test starts with nothing dirty.
        m_level.reset();
        plexa::close_main_window();
        plexa::set_dirty_region({0, 0, -1, -1});
        host::Install(nullptr);
    }
    // One frame that presents the whole screen.
    void Frame()
    {
        // The dirty rectangle is inclusive, so {0,0,239,319} is the whole 240x320 screen.
        // Advancing one 40 ms period lets step run exactly one frame.
        plexa::add_dirty_rect({0, 0, 239, 319});
        m_host.Time().Advance(40);
        plexa::step();
    }

    // The 240x320 host screen matches the fakes' panels.
    host::headless::HeadlessHost m_host{240, 320};
    FakeSystem m_system;
    // This is optional so it can be built after the window opens and destroyed before the window
    // closes.
    std::optional<plexa::virtual_window_controller> m_level;
};

TEST_F(BackendTest, HostPresentOnTheDesktop)
{
    // With a host present, the host back-end is chosen even without an OS version, which would
    // otherwise be refused.
    m_system.hostPresent = true;
    m_system.version = std::nullopt;
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    EXPECT_EQ(CurrentDisplayMode(), DisplayMode::Host);
    // Clearing the transfers makes the counts cover only this frame: one present and no plain
    // copy.
    m_host.Screen().ClearTransfers();
    Frame();
    EXPECT_EQ(m_host.Screen().PresentCount(), 1);
    EXPECT_EQ(m_host.Screen().CopyCount(), 0);
}

TEST_F(BackendTest, OldSystemsAreRefused)
{
    // Both CE 3.0 and a missing version make the open throw this C string. The close after each
    // case lets the next open start afresh.
    for (std::optional<OsVersion> v : {std::optional<OsVersion>{OsVersion{kPlatformWindowsCe, 3, 0}},
                                       std::optional<OsVersion>{}}) {
        m_system.version = v;
        try {
            OpenDisplayBackend(m_system, plexa::main_window_handle());
            ADD_FAILURE() << "no refusal";
        } catch (const char* text) {
            EXPECT_STREQ(text, "windows version: must be pocket pc 2003 or higher");
        }
        CloseDisplayBackend();
    }
}

TEST_F(BackendTest, DirectDrawOnCe5WithGapiAsFallback)
{
    // The default fake system is CE 5.1, so DirectDraw is tried first. The open creates the
    // primary surface, then locks and unlocks it once, and GAPI is never opened.
    FakeDirectDraw dd(240, 320, 2, 480);
    FakeGapi gapi(240, 320, 2, 480);
    m_system.directDraw = &dd;
    m_system.gapi = &gapi;
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    EXPECT_EQ(CurrentDisplayMode(), DisplayMode::DirectDraw);
    EXPECT_EQ(dd.createdCaps, DDSCAPS_PRIMARYSURFACE);
    EXPECT_EQ(dd.unlocks, 1);
    EXPECT_EQ(gapi.opens, 0);
    CloseDisplayBackend();
    // The close releases the surface and the DirectDraw object once each and returns the mode to
    // Gdi.
    EXPECT_EQ(dd.surfaceReleases, 1);
    EXPECT_EQ(dd.releases, 1);
    EXPECT_EQ(CurrentDisplayMode(), DisplayMode::Gdi);

    // A 32-bit primary surface is refused; GAPI takes over.
    FakeDirectDraw wide(240, 320, 4, 960);
    // A 32-bit primary is refused after the lock reports it. The DirectDraw object is released,
    // and GAPI is opened full screen, with its input opened and resumed once.
    wide.bitCount = 32;
    m_system.directDraw = &wide;
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    EXPECT_EQ(CurrentDisplayMode(), DisplayMode::Gapi);
    EXPECT_EQ(wide.releases, 1);
    EXPECT_EQ(gapi.openFlags, GX_FULLSCREEN);
    EXPECT_EQ(gapi.inputs, 1);
    EXPECT_EQ(gapi.resumes, 1);
    CloseDisplayBackend();
    // After the close, EndDraw has been counted once, even though no frame was stepped.
    EXPECT_EQ(gapi.ends, 1);
}

TEST_F(BackendTest, Ce4GoesStraightToGapiAndAFailedOpenStaysOnGdi)
{
    FakeDirectDraw dd(240, 320, 2, 480);
    // CE 4.21 never creates DirectDraw. A negative yPitch gives orientation code 1, hence the
    // start offset of -638.
    FakeGapi gapi(240, 320, 2, -480);
    m_system.version = OsVersion{kPlatformWindowsCe, 4, 21};
    m_system.directDraw = &dd;
    m_system.gapi = &gapi;
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    EXPECT_EQ(CurrentDisplayMode(), DisplayMode::Gapi);
    EXPECT_EQ(dd.creates, 0);
    EXPECT_EQ(DisplayStartOffset(), -638);
    CloseDisplayBackend();

    // When GAPI fails to open, the mode stays Gdi, and a frame reaches the host screen as a single
    // plain copy.
    gapi.openSucceeds = false;
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    EXPECT_EQ(CurrentDisplayMode(), DisplayMode::Gdi);
    m_host.Screen().ClearTransfers();
    Frame();
    EXPECT_EQ(m_host.Screen().CopyCount(), 1) << "the GDI present is the plain copy";
}

TEST_F(BackendTest, OpensOnceUntilClosed)
{
    FakeGapi gapi(240, 320, 2, 480);
    m_system.version = OsVersion{kPlatformWindowsCe, 4, 20};
    m_system.gapi = &gapi;
    // A second open while one is already open does nothing, so the panel is opened once. After a
    // close, the next open opens it again.
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    EXPECT_EQ(gapi.opens, 1);
    CloseDisplayBackend();
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    EXPECT_EQ(gapi.opens, 2);
    CloseDisplayBackend();
}

TEST_F(BackendTest, GapiFramesConvertTheDirtyRectangle)
{
    FakeGapi gapi(240, 320, 2, 480);
    m_system.version = OsVersion{kPlatformWindowsCe, 4, 20};
    m_system.gapi = &gapi;
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    EXPECT_FALSE(DisplayRotated());
    auto screen = plexa::screen_surface();
    ASSERT_TRUE(screen);
    m_host.Screen().ClearTransfers();
    Frame();
    EXPECT_EQ(gapi.begins, 1);
    EXPECT_EQ(gapi.ends, 1);
    // The fresh screen's fill, 0xE1 in every byte, on every pixel of the panel.
    EXPECT_EQ(gapi.buffer.Written(), 240 * 320);
    // With 0xE1 in blue, green and red, the result is 0x1C<<11 | 0x38<<5 | 0x1C = 0xE71C.
    EXPECT_EQ(gapi.buffer.At(0), 0xE71C);
    EXPECT_EQ(m_host.Screen().Transfers().size(), 0u) << "the frame buffer took the frame";

    // Nothing dirty: the frame still goes through begin and end.
    m_host.Time().Advance(40);
    // Stepping with nothing dirty still calls BeginDraw and EndDraw.
    plexa::step();
    EXPECT_EQ(gapi.begins, 2);
    EXPECT_EQ(gapi.ends, 2);

    // No address this frame: nothing is presented, the next frame tries again.
    gapi.giveAddress = false;
    // With no address from BeginDraw, EndDraw is skipped. Begins reaches 3 while ends stays 2.
    Frame();
    EXPECT_EQ(gapi.begins, 3);
    EXPECT_EQ(gapi.ends, 2);
    CloseDisplayBackend();
}

TEST_F(BackendTest, RotatedConversionWhenThePanelWidthDiffers)
{
    // A 320-wide panel does not match the 240-wide screen, so the rotated conversion is used and
    // all 240*320 pixels are written.
    FakeGapi gapi(320, 240, 2, 640);
    m_system.version = OsVersion{kPlatformWindowsCe, 4, 20};
    m_system.gapi = &gapi;
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    EXPECT_TRUE(DisplayRotated());
    Frame();
    EXPECT_EQ(gapi.buffer.Written(), 240 * 320);
    CloseDisplayBackend();
}

TEST_F(BackendTest, NativeFieldsSendFramesThroughTheGdiCopy)
{
    FakeDirectDraw dd(240, 320, 2, 480);
    m_system.directDraw = &dd;
    OpenDisplayBackend(m_system, plexa::main_window_handle());
    ASSERT_EQ(CurrentDisplayMode(), DisplayMode::DirectDraw);
    const int locksAfterOpen = dd.locks;

    {
        // While a native-text window exists, frames skip the DirectDraw lock and go through one
        // GDI copy.
        plexa::virtual_window field(plexa::flag_native_text);
        m_host.Screen().ClearTransfers();
        Frame();
        EXPECT_EQ(dd.locks, locksAfterOpen);
        EXPECT_EQ(m_host.Screen().CopyCount(), 1);
    }
    // With the field gone, the frame locks again. Unlocks reaches 2: one from the open and one
    // from this frame.
    Frame();
    EXPECT_EQ(dd.locks, locksAfterOpen + 1);
    EXPECT_EQ(dd.unlocks, 2);

    // A failed lock presents nothing and the next frame locks again.
    dd.failLocks = true;
    // The failed lock is still counted, but nothing is presented and no unlock follows.
    Frame();
    EXPECT_EQ(dd.locks, locksAfterOpen + 2);
    EXPECT_EQ(dd.unlocks, 2);
    CloseDisplayBackend();
}

} // namespace
} // namespace platform_test
