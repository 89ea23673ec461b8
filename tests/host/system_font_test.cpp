// System-font text: measuring, alignment and clipping (shape tests only; glyph pixels vary
// between FreeType versions).
#include "host/system_font.h"

#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace host;

struct Bitmap {
    Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h * 4), 0) {}
    TextTarget Target() { return {pixels.data(), width, height, width * 4}; }
    // Bounds of the inked pixels (top-down), or right < left when none.
    NativeRect Ink() const
    {
        NativeRect r{width, height, -1, -1};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] == 0) continue;
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x);
                r.bottom = std::max(r.bottom, y);
            }
        }
        return r;
    }
    int width, height;
    std::vector<std::uint8_t> pixels;
};

TEST(SystemFont, MeasuresWidthAndCellHeight)
{
    SystemFont font;
    ASSERT_TRUE(font.Loaded());
    TextExtent empty = font.Measure(u"");
    EXPECT_EQ(empty.cx, 0);
    EXPECT_GT(empty.cy, 8);
    TextExtent one = font.Measure(u"W");
    TextExtent two = font.Measure(u"WW");
    EXPECT_GT(one.cx, 0);
    EXPECT_NEAR(two.cx, 2 * one.cx, 1);
    EXPECT_EQ(two.cy, empty.cy);
}

TEST(SystemFont, CentresInTheRectangle)
{
    SystemFont font;
    Bitmap b(200, 60);
    font.Draw(b.Target(), u"Hello", {0, 0, 200, 60}, {0, 0, 200, 60}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    NativeRect ink = b.Ink();
    ASSERT_LE(ink.left, ink.right);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4);
    // Black text, fully covered pixels opaque.
    bool opaque_black = false;
    for (std::size_t i = 0; i < b.pixels.size(); i += 4) {
        if (b.pixels[i + 3] == 255) opaque_black = b.pixels[i] == 0 && b.pixels[i + 1] == 0 && b.pixels[i + 2] == 0;
        if (opaque_black) break;
    }
    EXPECT_TRUE(opaque_black);
}

TEST(SystemFont, DrawsOnlyInsideTheClip)
{
    SystemFont font;
    Bitmap b(200, 40);
    font.Draw(b.Target(), u"Clipped text", {0, 0, 200, 40}, {0, 0, 30, 40}, DT_SINGLELINE);
    NativeRect ink = b.Ink();
    ASSERT_LE(ink.left, ink.right);
    EXPECT_LT(ink.right, 30);
}

TEST(SystemFont, WithoutAFontNothingIsMeasuredOrDrawn)
{
    SystemFont font({"/nonexistent/font.ttf"});
    EXPECT_FALSE(font.Loaded());
    EXPECT_EQ(font.Measure(u"abc").cx, 0);
    Bitmap b(10, 10);
    font.Draw(b.Target(), u"abc", {0, 0, 10, 10}, {0, 0, 10, 10}, 0);
    EXPECT_GT(b.Ink().left, b.Ink().right);
}

// The device's system font grows with its screen's pixel density: the host's font has a cell twice as
// tall on the double-density sets as on the small ones, in proportion between, and draws what it measures.
TEST(SystemFont, CellFollowsTheScreensScale)
{
    struct Case {
        int width, height;
        double scale; // against the small sets' short side of 240
    };
    const Case cases[] = {{240, 320, 1.0}, {320, 240, 1.0}, {480, 640, 2.0}, {640, 480, 2.0}, {600, 800, 2.5}};
    int smallCell = 0;
    int smallWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        headless::HeadlessHost host(c.width, c.height);
        SystemFont& font = host.GetSystemFont();
        const TextExtent extent = font.Measure(u"Abbrechen");
        if (smallCell == 0) {
            smallCell = extent.cy;
            smallWidth = extent.cx;
        }
        EXPECT_NEAR(extent.cy, smallCell * c.scale, c.scale + 1);
        EXPECT_NEAR(extent.cx, smallWidth * c.scale, 2 * c.scale + 2);
        EXPECT_EQ(font.PixelHeight(), extent.cy);

        Bitmap b(c.width, c.height);
        font.Draw(b.Target(), u"Abbrechen", {0, 0, c.width, c.height}, {0, 0, c.width, c.height}, DT_SINGLELINE);
        const NativeRect ink = b.Ink();
        ASSERT_LE(ink.left, ink.right);
        EXPECT_LE(ink.right - ink.left + 1, extent.cx + 1) << "drawn as wide as measured";
        EXPECT_GE(ink.right - ink.left + 1, extent.cx - 2 * c.scale - 2);
        EXPECT_LE(ink.bottom, extent.cy) << "drawn inside the measured cell";
    }
}

// A resized screen changes the cell at the next measure.
TEST(SystemFont, CellFollowsAResizedScreen)
{
    headless::HeadlessHost host(240, 320);
    const int small = host.GetSystemFont().Measure(u"x").cy;
    host.ResizeMainWindow(480, 640);
    EXPECT_NEAR(host.GetSystemFont().Measure(u"x").cy, 2 * small, 3);
}

} // namespace
