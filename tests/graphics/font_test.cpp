// The TrueType fonts: slot sizes, creation order, glyph strips, measuring and aligned drawing.
#include "graphics/font.h"

#include "graphics_test_support.h"

#include <cmath>

using namespace graphics_test;

namespace {

FontData LoadTestFont()
{
    std::string bytes;
    // EXPECT rather than ASSERT, so a failed read still returns (empty) data and the failure is
    // reported.
    EXPECT_TRUE(ReadWholeFile(KORVANE_TEST_FONT, bytes));
    return std::make_shared<const std::vector<unsigned char>>(bytes.begin(), bytes.end());
}

// The lowest and highest rows and the leftmost column with ink.
struct Ink {
    // -1 in any field means no inked row or column was found.
    int bottom = -1;
    int top = -1;
    int left = -1;
};

Ink InkOf(const Surface& s)
{
    // Threshold 0: any pixel with alpha above 0 counts as ink.
    auto [bottom, top] = CoveredRows(s, 0);
    auto [left, right] = CoveredColumns(s, 0);
    (void)right;
    return {bottom, top, left};
}

TEST(FontSet, SlotSizesFollowTheLayout)
{
    FontSetLayout layout{50, 30, 40, 17};
    struct Case {
        int slot;
        FontPreset preset;
        int height, width;
        bool rotated;
    };
    const Case cases[] = {
        {0, FontPreset::White, 24, 24, false},   // F = 30: 30 - 6
        {2, FontPreset::White, 40, 40, true},    // W = 50: K = 50 - 10
        {3, FontPreset::Yellow, 17, 19, false},  // cell size, cell size + 2
        {4, FontPreset::Dark, 10, 14, false},
        {5, FontPreset::Dark, 40, 80, true},
        {6, FontPreset::Dark, 14, 28, false},    // 40 / 3 = 13 is odd: 14
    };
    for (const Case& c : cases) {
        FontSet::SlotSize size = FontSet::SizeOf(c.slot, layout);
        EXPECT_EQ(size.preset, c.preset) << c.slot;
        EXPECT_EQ(size.height, c.height) << c.slot;
        EXPECT_EQ(size.width, c.width) << c.slot;
        EXPECT_EQ(size.rotated, c.rotated) << c.slot;
    }
    // With 36 instead of 40, 36 / 3 = 12 is already even, so the height stays 12 and the width
    // doubles to 24.
    layout.item1x5Height = 36;
    EXPECT_EQ(FontSet::SizeOf(6, layout).height, 12);
    EXPECT_EQ(FontSet::SizeOf(6, layout).width, 24);
}

TEST(FontSet, LoadsTheBaseFileAndCreatesTheSlotsInOrder)
{
    TempFolder folder;
    folder.CopyResource(KORVANE_TEST_FONT, "base.ttf");
    folder.CopyResource(KORVANE_TEST_FONT, "impact.ttf");
    FontSet fonts;
    FontSetLayout layout{50, 30, 40, 17};
    fonts.Load({{"base", u"base.ttf"}}, layout);
    EXPECT_EQ(fonts.BaseFileName(), u"base.ttf");
    // Slot 1 is never created. Only the six slots shown are made, in this order.
    EXPECT_EQ(fonts.CreationOrder(), (std::vector<int>{6, 4, 3, 0, 5, 2}));
    EXPECT_EQ(fonts.Slot(1), nullptr);
    ASSERT_NE(fonts.Slot(3), nullptr);
    EXPECT_EQ(fonts.Slot(3)->PixelHeight(), 17);
    EXPECT_DOUBLE_EQ(fonts.Slot(3)->EngineWidth(), 19);
    EXPECT_EQ(fonts.Slot(3)->Color(), agg::rgba8(255, 255, 0, 255));
    // Slot 4 is the only slot here checked for a gamma of 2.0.
    EXPECT_EQ(fonts.Slot(4)->Gamma(), 2.0);
    EXPECT_TRUE(fonts.Slot(6)->Loaded());
    // Unloading destroys the slots in an order different from creation, and empties them.
    fonts.Unload();
    EXPECT_EQ(fonts.DestructionOrder(), (std::vector<int>{6, 5, 0, 2, 4, 3}));
    EXPECT_EQ(fonts.Slot(3), nullptr);

    // Without "base" the game's default file name is used.
    fonts.Load({{"system", u"base.ttf"}}, layout);
    EXPECT_EQ(fonts.BaseFileName(), u"impact.ttf");
    fonts.Unload();
    // A missing base file throws, whether or not other entries are present.
    EXPECT_THROW(fonts.Load({{"base", u"missing.ttf"}}, layout), std::ios_base::failure);
    EXPECT_THROW(fonts.Load({{"system", u"missing.ttf"}, {"base", u"base.ttf"}}, layout), std::ios_base::failure);
}

TEST(FontSet, RotatedSlotsAdvanceUpward)
{
    TempFolder folder;
    folder.CopyResource(KORVANE_TEST_FONT, "impact.ttf");
    FontSet fonts;
    fonts.Load({}, FontSetLayout{20, 20, 30, 12});
    const GlyphMetrics* upright = fonts.Slot(0)->CacheGlyph(u'A');
    const GlyphMetrics* turned = fonts.Slot(2)->CacheGlyph(u'A');
    ASSERT_TRUE(upright && turned);
    EXPECT_GT(upright->advanceX, 0);
    // A rotated slot advances only vertically, so its horizontal advance is zero within rounding.
    EXPECT_NEAR(turned->advanceX, 0, 1e-9);
    EXPECT_GT(turned->advanceY, 0);
    // A turned text's length is its vertical advance, measured glyph by glyph.
    Font* panel = fonts.PanelFontRotated();
    const GlyphMetrics* b = panel->CacheGlyph(u'B');
    const GlyphMetrics* i = panel->CacheGlyph(u'i');
    // As with TextWidth, the advances are summed before one truncation to int. A rotated font
    // reports width 0, and an upright one reports vertical advance 0.
    EXPECT_EQ(panel->TextAdvanceY(u"BiB"), int(2 * b->advanceY + i->advanceY));
    EXPECT_EQ(panel->TextWidth(u"BiB"), 0);
    EXPECT_EQ(fonts.Slot(0)->TextAdvanceY(u"BiB"), 0);
    fonts.Unload();
}

TEST(FontSet, NamedFontsAreTheirSlots)
{
    TempFolder folder;
    folder.CopyResource(KORVANE_TEST_FONT, "impact.ttf");
    FontSet fonts;
    // Named fonts are null until the set is loaded.
    EXPECT_EQ(fonts.UiFont(), nullptr);
    FontSetLayout layout{50, 30, 40, 17};
    fonts.Load({}, layout);
    EXPECT_EQ(fonts.CaptionFont(), fonts.Slot(0));
    EXPECT_EQ(fonts.CaptionFontRotated(), fonts.Slot(2));
    EXPECT_EQ(fonts.SmallFont(), fonts.Slot(4));
    EXPECT_EQ(fonts.PanelFontRotated(), fonts.Slot(5));
    EXPECT_EQ(fonts.UiFont(), fonts.Slot(6));
    // The label font is sized from item (1, 5), the small one is fixed at 10 x 14.
    EXPECT_EQ(fonts.UiFont()->PixelHeight(), FontSet::SizeOf(6, layout).height);
    EXPECT_EQ(fonts.SmallFont()->PixelHeight(), 10);
    EXPECT_DOUBLE_EQ(fonts.SmallFont()->EngineWidth(), 14);
    fonts.Unload();
}

class FontTest : public ::testing::Test {
protected:
    // Declared before m_font, so the font data exists when the font is built from it.
    FontData m_data = LoadTestFont();
    Font m_font{FontPreset::White, 12, 12, m_data};
};

TEST_F(FontTest, TextWidthSumsAdvances)
{
    EXPECT_EQ(m_font.TextWidth(u""), 0);
    const GlyphMetrics* w = m_font.CacheGlyph(u'W');
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(m_font.TextWidth(u"W"), int(w->advanceX));
    const GlyphMetrics* i = m_font.CacheGlyph(u'i');
    // The expected value truncates the sum of the advances once, not each advance.
    EXPECT_EQ(m_font.TextWidth(u"WiW"), int(2 * w->advanceX + i->advanceX));
}

TEST_F(FontTest, GlyphsGrowTheStripOnceEach)
{
    Surface target(100, 30);
    target.Clear(kTransparent);
    m_font.DrawString(u"Hello", target.Base(), 2, 8, 255);
    int width = m_font.StripWidth();
    const Surface* strip = m_font.Strip();
    EXPECT_GT(width, 0);
    // Drawing the same text again reuses the cached glyphs, so the strip neither grows nor moves.
    m_font.DrawString(u"Hello", target.Base(), 2, 8, 255);
    EXPECT_EQ(m_font.StripWidth(), width);
    EXPECT_EQ(m_font.Strip(), strip);
    const GlyphMetrics* h = m_font.CacheGlyph(u'H');
    // An explicit CacheGlyph appends another column at the strip's current width, even for a glyph
    // already drawn.
    EXPECT_EQ(h->stripX, width) << "caching again appends a new column";
}

TEST_F(FontTest, DrawStringPutsTheBaselineAtY)
{
    Surface target(60, 40);
    target.Clear(kTransparent);
    m_font.DrawString(u"H", target.Base(), 10, 20, 255);
    Ink ink = InkOf(target);
    const GlyphMetrics* h = m_font.CacheGlyph(u'H');
    // The lowest inked row is the baseline plus the glyph's y1. The leftmost column may differ
    // from x + x1 by one pixel.
    EXPECT_EQ(ink.bottom, 20 + h->y1);
    EXPECT_NEAR(ink.left, 10 + h->x1, 1);
    // Ink must show at the glyph's middle height, either at the horizontal centre or just inside
    // the left edge.
    EXPECT_EQ(PixelAt(target, 10 + (h->x1 + h->x2) / 2, 20 + (h->y2 - h->y1) / 2)[3] > 0 ||
                  PixelAt(target, 10 + h->x1 + 1, 20 + (h->y2 - h->y1) / 2)[3] > 0,
              true);
}

TEST_F(FontTest, DescentCoversTheTailsOfTheDescendingLetters)
{
    const int descent = m_font.Descent();
    EXPECT_GT(descent, 0);
    Surface target(120, 40);
    target.Clear(kTransparent);
    m_font.DrawString(u"gjpqy", target.Base(), 4, 20, 255);
    // The tails of g, j, p, q and y reach exactly Descent rows below the baseline.
    EXPECT_EQ(InkOf(target).bottom, 20 - descent) << "the lowest inked row";
}

TEST_F(FontTest, DrawTextAlignedCentresAndSitsTheBaselineInTheSpareHeight)
{
    // A 20-pixel rectangle and a 12-pixel font: the baseline lies 4 pixels above y0.
    Surface aligned(100, 40);
    aligned.Clear(kTransparent);
    // Flags 0 align the text left at x0 = 10. Its baseline lands at 5 + 4 = 9, matching a plain
    // draw pixel for pixel.
    m_font.DrawTextAligned(u"Ab", aligned.Base(), 10, 5, 90, 25, 255, 0);
    Surface plain(100, 40);
    plain.Clear(kTransparent);
    m_font.DrawString(u"Ab", plain.Base(), 10, 9, 255);
    EXPECT_EQ(std::memcmp(aligned.Pixels(), plain.Pixels(), plain.ByteSize()), 0);

    // Flags 3 centre: flag 1 wins over flag 2.
    int width = m_font.TextWidth(u"Ab");
    Surface centred(100, 40);
    centred.Clear(kTransparent);
    m_font.DrawTextAligned(u"Ab", centred.Base(), 10, 5, 90, 25, 255, 3);
    plain.Clear(kTransparent);
    // In the 80-pixel-wide box (10 to 90), flags 3 centre the text at 10 + (80 - width) / 2.
    m_font.DrawString(u"Ab", plain.Base(), 10 + (80 - width) / 2, 9, 255);
    EXPECT_EQ(std::memcmp(centred.Pixels(), plain.Pixels(), plain.ByteSize()), 0);

    Surface right(100, 40);
    right.Clear(kTransparent);
    m_font.DrawTextAligned(u"Ab", right.Base(), 10, 5, 90, 25, 255, 2);
    plain.Clear(kTransparent);
    // Flags 2 end the text at the right edge, x1 = 90.
    m_font.DrawString(u"Ab", plain.Base(), 90 - width, 9, 255);
    EXPECT_EQ(std::memcmp(right.Pixels(), plain.Pixels(), plain.ByteSize()), 0);
}

TEST_F(FontTest, OutlinedGlyphsAreYellowOnATranslucentRim)
{
    const GlyphMetrics* o = m_font.CacheOutlinedGlyph(u'O');
    ASSERT_NE(o, nullptr);
    const Surface& strip = *m_font.Strip();
    int yellow = 0;
    int rim = 0;
    // Sampled at the glyph's horizontal middle in the strip and the strip's middle row.
    int insideHole = AlphaAt(strip, o->stripX + (o->x2 - o->x1) / 2, strip.Height() / 2);
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x) {
            std::array<int, 4> p = PixelAt(strip, x, y);
            // Pixels are blue, green, red, alpha, so this counts opaque yellow. The second test
            // counts rim pixels with alpha 100 and no red.
            if (p[3] == 255 && p[2] == 255 && p[1] == 255 && p[0] == 0) ++yellow;
            if (p[3] == 100 && p[2] == 0) ++rim;
        }
    EXPECT_GT(yellow, 0);
    EXPECT_GT(rim, 0);
    EXPECT_EQ(insideHole, 0) << "the rim covers only the outline, not the gap inside the O";
}

TEST(Font, UnusableDataCachesNothing)
{
    // 64 identical bytes that are not a font. Every call must degrade to empty results instead of
    // failing.
    auto junk = std::make_shared<const std::vector<unsigned char>>(64, 0x5A);
    Font font(FontPreset::Dark, 10, 10, junk);
    EXPECT_FALSE(font.Loaded());
    EXPECT_EQ(font.CacheGlyph(u'A'), nullptr);
    EXPECT_EQ(font.TextWidth(u"AB"), 0);
    EXPECT_EQ(font.Descent(), 0);
    Surface target(10, 10);
    target.Clear(kTransparent);
    font.DrawString(u"AB", target.Base(), 0, 0, 255);
    // -1 from CoveredRows means nothing was drawn.
    EXPECT_EQ(CoveredRows(target, 0).first, -1);
}

} // namespace
