// The digit font's strip and its right-aligned and zero-padded numbers.
#include "graphics/digit_font.h"
#include "graphics/xml_text.h"

#include "base/files.h"
#include "graphics/svg/svg_image.h"

#include <tinyxml.h>

#include <iterator>
#include <stdexcept>

namespace {

// Decimal digits of |value| without overflow at the most negative int.
std::string AbsoluteDigits(int value)
{
    long long v = value;
    return std::to_string(v < 0 ? -v : v);
}

int CellOf(char digit)
{
    return digit - 47;
}

Surface MakeStrip(int cellWidth, int cellHeight)
{
    if (cellWidth <= 0 || cellHeight <= 0 || cellWidth > Surface::kMaxSide / DigitFont::kCellCount)
        throw std::invalid_argument("Invalid digit size");
    return Surface(DigitFont::kCellCount * cellWidth, cellHeight);
}

} // namespace

DigitFont::DigitFont(int cellWidth, int cellHeight, const std::string& colour)
    : m_cellWidth(cellWidth), m_cellHeight(cellHeight), m_strip(MakeStrip(cellWidth, cellHeight))
{
    m_strip.ResetClip();
    m_strip.Clear(kTransparent);

    std::string text;
    {
        StreamHandle stream = OpenResource(u"digits.dat");
        text.assign(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
    }
    TiXmlDocument document;
    if (!ParseXmlText(document, text) || !document.RootElement()) throw std::runtime_error("digits.dat is not a valid XML file");

    int cell = 0;
    for (TiXmlElement* glyph = document.RootElement()->FirstChildElement(); glyph;
         glyph = glyph->NextSiblingElement(), ++cell) {
        // Only the parsed copy changes: every glyph takes the font's colour.
        glyph->SetAttribute("fill", colour);
        RenderSvgInRect(*glyph, m_strip.Format(), double(cell) * cellWidth, 0.0, cellWidth, cellHeight);
    }
}

void DigitFont::DrawCell(BaseRenderer& target, int cell, int x, int y) const
{
    // Corners inclusive, as the strip has always been read; the glyphs keep their cells' edge
    // columns empty, so the extra column shows nothing.
    agg::rect_i rect(cell * m_cellWidth, 0, (cell + 1) * m_cellWidth, m_cellHeight);
    target.blend_from(m_strip.Format(), &rect, TruncateToInt(double(x) - rect.x1), y, 255);
}

void DigitFont::DrawRight(BaseRenderer& target, int x, int y, int value) const
{
    std::string digits = AbsoluteDigits(value);
    long long p = static_cast<long long>(x) - m_cellWidth;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        DrawCell(target, CellOf(*it), int(p), y);
        p -= m_cellWidth;
    }
    if (value < 0) DrawCell(target, kMinusCell, int(p), y);
}

void DigitFont::DrawPadded(BaseRenderer& target, int x, int y, int value, int zeros) const
{
    long long p = x;
    if (value < 0) {
        DrawCell(target, kMinusCell, int(p), y);
        p += m_cellWidth;
    }
    for (int i = 0; i < zeros; ++i) {
        DrawCell(target, CellOf('0'), int(p), y);
        p += m_cellWidth;
    }
    for (char digit : AbsoluteDigits(value)) {
        DrawCell(target, CellOf(digit), int(p), y);
        p += m_cellWidth;
    }
}
