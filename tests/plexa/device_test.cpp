// Devices and drawing primitives on the screen surface and on an off-screen surface.
#include "plexa_fixture.h"

namespace plexa_test {
namespace {

using plexa::rect;

// Fixture that fetches the screen surface and clips painting to all of it. count tallies the
// pixels that exactly equal a given value.
class DeviceTest : public PlexaTest {
protected:
    void SetUp() override
    {
        PlexaTest::SetUp();
        screen = plexa::screen_surface();
        ASSERT_TRUE(screen);
        // The clip corners are inclusive, so the far corner is width - 1, height - 1.
        plexa::paint_clip(*screen, 0, 0, screen->width() - 1, screen->height() - 1);
    }
    void TearDown() override
    {
        // Any off-screen surface a test made current is cleared so that later tests draw to the
        // screen.
        plexa::set_current_surface(nullptr);
        PlexaTest::TearDown();
    }
    int count(plexa::dib_surface& s, std::uint32_t value)
    {
        int n = 0;
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) == value;
        }
        return n;
    }
    std::shared_ptr<plexa::dib_surface> screen;
};

TEST_F(DeviceTest, FillRectAddsTheOriginAndIncludesTheFarCorner)
{
    plexa::device d = plexa::create_paint_device(0, 100, 50);
    // With an origin of (100, 50) and inclusive corners, the rectangle covers x 100 to 109 and y
    // 50 to 59, which is 100 pixels. The stored value shows the colour's low and high bytes
    // swapped, with 255 in the top byte.
    plexa::fill_rect(d, {0, 0, 9, 9}, 0x0000FF, 255);
    EXPECT_EQ(count(*screen, 0xFFFF0000u), 100);
    EXPECT_EQ(screen->pixel(100, 50), 0xFFFF0000u);
    EXPECT_EQ(screen->pixel(109, 59), 0xFFFF0000u);
    EXPECT_EQ(screen->pixel(110, 59), 0xE1E1E1E1u);
    EXPECT_EQ(screen->pixel(99, 50), 0xE1E1E1E1u);
}

TEST_F(DeviceTest, OffScreenSurfaceGetsNoOrigin)
{
    auto cache = std::make_shared<plexa::dib_surface>(0, 20, 20);
    plexa::paint_clip(*cache, 0, 0, 19, 19);
    // Once an off-screen surface is current, the device origin is not added, so drawing lands at 0
    // to 9 and the screen is left unchanged.
    plexa::set_current_surface(cache);
    plexa::device d = plexa::create_paint_device(0, 100, 50);
    plexa::fill_rect(d, {0, 0, 9, 9}, 0x00FF00, 255);
    EXPECT_EQ(cache->pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(cache->pixel(9, 9), 0xFF00FF00u);
    EXPECT_EQ(cache->pixel(10, 10), 0u);
    EXPECT_EQ(screen->pixel(100, 50), 0xE1E1E1E1u);
}

TEST_F(DeviceTest, AlphaBlending)
{
    plexa::device d = plexa::create_paint_device(0, 0, 0);
    plexa::fill_rect(d, {0, 0, 0, 0}, 0x102030, 0);
    EXPECT_EQ(screen->pixel(0, 0), 0xE1E1E1E1u) << "alpha 0 changes nothing";
    plexa::fill_rect(d, {0, 0, 0, 0}, 0x102030, 255);
    EXPECT_EQ(screen->pixel(0, 0), 0xFF302010u) << "alpha 255 replaces";

    auto clear = std::make_shared<plexa::dib_surface>(0, 4, 4);
    plexa::paint_clip(*clear, 0, 0, 3, 3);
    plexa::set_current_surface(clear);
    // Half alpha on a transparent black pixel keeps the colour bytes and sets only the alpha byte
    // near 0x80. near_pixel allows rounding.
    plexa::fill_rect(d, {0, 0, 0, 0}, 0x102030, 128);
    EXPECT_TRUE(near_pixel(clear->pixel(0, 0), 0x80302010u)) << "on transparent black: colour unchanged";
}

TEST_F(DeviceTest, ClipRectOutsideTheClipBoxDrawsNothing)
{
    plexa::paint_clip(*screen, 0, 0, 9, 9);
    // The clip rectangle is intersected with the paint clip box. {20,20,30,30} misses {0,0,9,9}
    // entirely, while {5,5,30,30} leaves 5 to 9 on each axis, which is 25 pixels.
    plexa::set_clip_rect({20, 20, 30, 30});
    plexa::device d = plexa::create_paint_device(0, 0, 0);
    plexa::fill_rect(d, {0, 0, 50, 50}, 0, 255);
    EXPECT_EQ(count(*screen, 0xFF000000u), 0);

    plexa::paint_clip(*screen, 0, 0, 9, 9);
    plexa::set_clip_rect({5, 5, 30, 30});
    plexa::fill_rect(d, {0, 0, 50, 50}, 0, 255);
    EXPECT_EQ(count(*screen, 0xFF000000u), 25);
}

TEST_F(DeviceTest, NewSurfaceDrawsNothingUntilClipped)
{
    plexa::dib_surface s(0, 8, 8);
    // A new surface's clip box is empty (x2 is less than x1), and a surface with zero width gets
    // no pixel buffer.
    EXPECT_LT(s.base().clip_box().x2, s.base().clip_box().x1);
    plexa::dib_surface none(0, 0, 5);
    EXPECT_EQ(none.pixels(), nullptr);
}

TEST_F(DeviceTest, AntiAliasedShapesUseTheCornersAsEdges)
{
    plexa::device d = plexa::create_paint_device(0, 10, 10);
    // Anti-aliased shapes treat the corners as edges, not as inclusive pixels. A 20 by 10
    // rectangle fills 200 pixels and the 10 by 10 polygon fills 100.
    plexa::fill_round_rect(d, {0, 0, 20, 10}, 0.0, 0x0000FF, 255);
    EXPECT_EQ(count(*screen, 0xFFFF0000u), 200);
    plexa::fill_polygon(d, std::vector<plexa::dpoint>{{0, 20}, {10, 20}, {10, 30}, {0, 30}}.data(), 4, 0x00FF00, 255);
    EXPECT_EQ(count(*screen, 0xFF00FF00u), 100);
    // At y 50.5 a line of width 1 covers exactly one pixel row, which is row 60 after the origin
    // of 10 is added.
    plexa::dpoint line[] = {{0, 50.5}, {30, 50.5}};
    plexa::stroke_polyline(d, line, 1.0, 2, 0xFF0000, 255);
    EXPECT_EQ(screen->pixel(25, 60), 0xFF0000FFu);
    // The outline spans screen 50 to 70, and its centre pixel (60, 20) must stay as it was.
    plexa::stroke_round_rect(d, {40, 0, 60, 20}, 3.0, 1.0, 0x000000, 255);
    EXPECT_EQ(screen->pixel(60, 20), 0xE1E1E1E1u) << "the outline's inside stays untouched";
    // The rectangle maps to screen 110 to 130. Its corner at the origin side stays square and
    // filled, while the far corner is rounded, leaving (129, 29) untouched.
    plexa::fill_round_rect_corners(d, {100, 0, 120, 20}, 0, 0, 0, 0, 10, 10, 10, 10, 0xFFFFFF, 255);
    EXPECT_EQ(screen->pixel(110, 10), 0xFFFFFFFFu) << "square bottom corner";
    EXPECT_EQ(screen->pixel(129, 29), 0xE1E1E1E1u) << "rounded top corner";
}

TEST_F(DeviceTest, DrawRectIsAOnePixelOutline)
{
    plexa::device d = plexa::create_paint_device(0, 0, 0);
    // A one-pixel outline of a 10 by 10 square covers 4 × 10 − 4 = 36 pixels and leaves the inside
    // unchanged.
    plexa::draw_rect(d, {0, 0, 9, 9}, 0x000000, 255);
    EXPECT_EQ(count(*screen, 0xFF000000u), 36);
    EXPECT_EQ(screen->pixel(5, 5), 0xE1E1E1E1u);
}

TEST_F(DeviceTest, TextIsCentredAndClipped)
{
    plexa::device d = plexa::create_paint_device(0, 20, 100);
    // The text rectangle maps to screen x 20 to 220 and y 100 to 140, so centred text should have
    // its bounding box centred near (120, 120).
    plexa::draw_text(d, u"Mm", {0, 0, 200, 40}, host::DT_CENTER | host::DT_VCENTER);
    int x0 = 1000, x1 = -1, y0 = 1000, y1 = -1;
    for (int y = 0; y < screen->height(); ++y) {
        for (int x = 0; x < screen->width(); ++x) {
            if (screen->pixel(x, y) == 0xE1E1E1E1u) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    ASSERT_LE(x0, x1);
    EXPECT_NEAR((x0 + x1) / 2.0, 120, 3);
    EXPECT_NEAR((y0 + y1) / 2.0, 120, 4);

    // With the clip narrowed to x 0 to 100, text placed from screen x 120 onward is clipped away.
    // Only the first text's box may differ from the starting value.
    plexa::paint_clip(*screen, 0, 0, 100, screen->height() - 1);
    plexa::draw_text(d, u"far away", {100, 0, 200, 40}, 0);
    for (int y = 0; y < screen->height(); ++y) {
        for (int x = 120; x < screen->width(); ++x) {
            if (y >= 100 && y < 140 && x <= x1) continue;
            ASSERT_EQ(screen->pixel(x, y), 0xE1E1E1E1u) << x << "," << y;
        }
    }
}

TEST_F(DeviceTest, MeasureText)
{
    plexa::device d = plexa::create_screen_device();
    // An empty string has zero width but a line height, and that height does not change with the
    // text.
    EXPECT_EQ(plexa::measure_text(d, u"").width, 0);
    plexa::size s = plexa::measure_text(d, u"Korvane");
    EXPECT_GT(s.width, 20);
    EXPECT_EQ(s.height, plexa::measure_text(d, u"").height);
}

} // namespace
} // namespace plexa_test
