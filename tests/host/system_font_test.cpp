// System-font text: measuring, alignment and clipping (shape tests only; glyph pixels vary
// between FreeType versions).
#include "host/system_font.h"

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

} // namespace
