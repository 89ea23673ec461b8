// The digit font: its strip from "digits.dat", right-aligned and zero-padded numbers.
#include "graphics/digit_font.h"

#include "graphics_test_support.h"

#include <limits>
#include <sstream>

using namespace graphics_test;

namespace {

// Used as both width and height of the font, so each cell in the strip is 22 pixels square.
constexpr int kCell = 22;

// Glyph k is a bar 2 x (k + 1) pixels high at the bottom of an otherwise empty cell, so the height
// of the ink tells which cell was drawn.
std::string BarGlyphs()
{
    // Each glyph's unfilled 110 x 110 frame fixes its box, so every glyph scales by 22 / 110 =
    // 0.2. Glyph k's bar of 10(k + 1) units becomes 2(k + 1) pixels, and its 50 units from x 30
    // become pixels 6 to 16, covering the sampled middle column 11.
    std::ostringstream xml;
    xml << "<digits>";
    for (int k = 0; k < DigitFont::kCellCount; ++k) {
        xml << "<g><rect fill='none' width='110' height='110'/>"
            << "<rect x='30' y='" << 110 - 10 * (k + 1) << "' width='50' height='" << 10 * (k + 1) << "'/></g>";
    }
    xml << "</digits>";
    return xml.str();
}

// Which cell's glyph was drawn with its lower-left corner at (x, y); -1 for none.
int CellAt(const Surface& screen, int x, int y)
{
    // Counts inked rows from y along the cell's middle column while alpha is above 127. A bar 12
    // pixels high gives 12 / 2 - 1 = 5, that glyph's cell.
    int height = 0;
    while (height < kCell && AlphaAt(screen, x + kCell / 2, y + height) > 127) ++height;
    return height == 0 ? -1 : height / 2 - 1;
}

int Cell(char digit)
{
    // '0' (48) maps to cell 1, leaving cell 0 for the minus sign.
    return digit - 47;
}

class DigitFontTest : public ::testing::Test {
protected:
    DigitFontTest()
    {
        // Every test's font reads the bar glyphs, so the drawn cells can be told apart by height.
        m_folder.WriteResource("digits.dat", BarGlyphs());
        m_screen.Clear(kTransparent);
    }

    TempFolder m_folder;
    Surface m_screen{200, 40};
};

TEST_F(DigitFontTest, StripHoldsMinusThenTheDigitsInTheFontsColour)
{
    DigitFont font(kCell, kCell, "#e15520");
    // Eleven cells side by side: the minus, then the ten digits.
    EXPECT_EQ(font.Strip().Width(), 11 * kCell);
    EXPECT_EQ(font.Strip().Height(), kCell);
    // The colour "#e15520" comes back as {0x20, 0x55, 0xe1, 255}, so pixels are stored blue,
    // green, red, alpha.
    EXPECT_EQ(PixelAt(font.Strip(), 11, 0), (std::array<int, 4>{0x20, 0x55, 0xe1, 255}));
    for (int cell = 0; cell < DigitFont::kCellCount; ++cell) {
        int height = 0;
        while (height < kCell && AlphaAt(font.Strip(), cell * kCell + 11, height) > 127) ++height;
        EXPECT_EQ(height, 2 * (cell + 1)) << cell;
    }
    EXPECT_EQ(AlphaAt(font.Strip(), 0, 0), 0) << "cells keep their edge columns empty";
}

TEST_F(DigitFontTest, DrawRightEndsTheLastDigitAtX)
{
    DigitFont font(kCell, kCell, "yellow");
    // 305 is drawn right to left from x = 100: '5' at 78, '0' at 56 and '3' at 34, with nothing at
    // 12.
    font.DrawRight(m_screen.Base(), 100, 4, 305);
    EXPECT_EQ(CellAt(m_screen, 100 - kCell, 4), Cell('5'));
    EXPECT_EQ(CellAt(m_screen, 100 - 2 * kCell, 4), Cell('0'));
    EXPECT_EQ(CellAt(m_screen, 100 - 3 * kCell, 4), Cell('3'));
    EXPECT_EQ(CellAt(m_screen, 100 - 4 * kCell, 4), -1);

    m_screen.Clear(kTransparent);
    font.DrawRight(m_screen.Base(), 100, 4, -7);
    EXPECT_EQ(CellAt(m_screen, 100 - kCell, 4), Cell('7'));
    EXPECT_EQ(CellAt(m_screen, 100 - 2 * kCell, 4), DigitFont::kMinusCell);
}

TEST_F(DigitFontTest, DrawPaddedWritesMinusZerosThenDigits)
{
    DigitFont font(kCell, kCell, "black");
    // -42 with 2 draws the minus, two zeros, then 4 and 2, and nothing after the fifth cell.
    font.DrawPadded(m_screen.Base(), 0, 0, -42, 2);
    const int expected[] = {DigitFont::kMinusCell, Cell('0'), Cell('0'), Cell('4'), Cell('2')};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CellAt(m_screen, i * kCell, 0), expected[i]) << i;
    EXPECT_EQ(CellAt(m_screen, 5 * kCell, 0), -1);
}

TEST_F(DigitFontTest, TheMostNegativeValueHasAllItsDigits)
{
    DigitFont font(kCell, kCell, "white");
    // Eleven cells of 22 pixels need 242 columns, more than the fixture's 200-pixel screen.
    Surface wide(400, kCell);
    wide.Clear(kTransparent);
    font.DrawPadded(wide.Base(), 0, 0, std::numeric_limits<int>::min(), 0);
    // "-2147483648": minus and ten digits.
    EXPECT_EQ(CellAt(wide, 0, 0), DigitFont::kMinusCell);
    EXPECT_EQ(CellAt(wide, kCell, 0), Cell('2'));
    EXPECT_EQ(CellAt(wide, 10 * kCell, 0), Cell('8'));
}

TEST_F(DigitFontTest, BadColoursAndFilesAreClearErrors)
{
    // Colour names are case-sensitive: "yellow" works above, "Yellow" throws.
    EXPECT_THROW(DigitFont(kCell, kCell, "Yellow"), agg::svg::exception);
    EXPECT_THROW(DigitFont(0, kCell, "red"), std::invalid_argument);
    // An unclosed document must fail when the font is built, not draw empty glyphs.
    m_folder.WriteResource("digits.dat", "<digits><g>");
    EXPECT_THROW(DigitFont(kCell, kCell, "red"), std::runtime_error);
    std::filesystem::remove(m_folder.Resources() / "digits.dat");
    EXPECT_THROW(DigitFont(kCell, kCell, "red"), std::ios_base::failure);
}

TEST(DigitsResource, ElevenGlyphsThatAllShowInk)
{
    TempFolder folder;
    // The game's own digits resource. Every cell must show ink at each tested size, and each
    // cell's first column must stay empty so neighbours never touch.
    folder.CopyResource(KORVANE_DIGITS_SOURCE, "digits.dat");
    for (int size : {8, 11, 24}) {
        DigitFont font(size, size, "#e15520");
        for (int cell = 0; cell < DigitFont::kCellCount; ++cell) {
            int ink = 0;
            for (int x = cell * size; x < (cell + 1) * size; ++x)
                for (int y = 0; y < size; ++y) ink += AlphaAt(font.Strip(), x, y) > 127;
            EXPECT_GT(ink, 0) << "cell " << cell << " at size " << size;
            for (int y = 0; y < size; ++y) EXPECT_EQ(AlphaAt(font.Strip(), cell * size, y), 0) << cell;
        }
    }
}

} // namespace
