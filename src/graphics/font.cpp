// Glyph strips of the game's TrueType font and the font set built from the UI layout.
#include "graphics/font.h"

#include "base/files.h"
#include "plexa/runtime.h"

#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_gamma_functions.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace {

// Colour and coverage gamma that a preset gives every plain glyph of a Font.
struct PresetValues {
    agg::rgba8 color;
    double gamma;
};

// White is the fallback: both its case and any value outside the enum reach the return after the
// switch.
PresetValues ValuesOf(FontPreset preset)
{
    switch (preset) {
    case FontPreset::Dark:
        // Dark's gamma power of 2.0 squares each partial coverage, thinning anti-aliased edges;
        // the other presets keep 1.0.
        return {agg::rgba8(13, 20, 2, 255), 2.0};
    case FontPreset::Yellow:
        return {agg::rgba8(255, 255, 0, 255), 1.0};
    case FontPreset::White:
        break;
    }
    return {agg::rgba8(255, 255, 255, 255), 1.0};
}

using GlyphPath = agg::serialized_integer_path_adaptor<agg::int32, 6>;

// Every covered pixel fully covered and nothing else: a power of 0 would also give the uncovered
// gaps between a glyph's parts full coverage.
double SolidCoverage(double x)
{
    return x > 0.0 ? 1.0 : 0.0;
}

// Fills the source path in one colour, each pixel's coverage passed through the gamma function
// first.
template <class Source, class Gamma>
void Rasterize(Source& source, const Gamma& gamma, Surface& target, agg::rgba8 color)
{
    agg::rasterizer_scanline_aa<> rasterizer;
    rasterizer.gamma(gamma);
    rasterizer.add_path(source);
    SolidRenderer solid(target.Base());
    solid.color(color);
    agg::scanline_u8 scanline;
    agg::render_scanlines(rasterizer, scanline, solid);
}

} // namespace

Font::Font(FontPreset preset, int pixelHeight, int pixelWidth, FontData data)
    : m_pixelHeight(pixelHeight), m_color(ValuesOf(preset).color), m_gamma(ValuesOf(preset).gamma),
      m_data(std::move(data)), m_engine(32)
{
    // A null or empty font buffer leaves m_loaded false, so every Cache returns null and widths
    // and descents come out 0.
    if (m_data && !m_data->empty()) {
        m_loaded = m_engine.load_font("fontname", 0, agg::glyph_ren_outline,
                                      reinterpret_cast<const char*>(m_data->data()), long(m_data->size()));
    }
    // The engine's size is set whether or not the face loaded.
    m_engine.height(pixelHeight);
    m_engine.width(pixelWidth);
}

void Font::SetTransform(const agg::trans_affine& transform)
{
    m_engine.transform(transform);
}

const GlyphMetrics* Font::CacheGlyph(char16_t c)
{
    return Cache(c, false);
}

const GlyphMetrics* Font::CacheOutlinedGlyph(char16_t c)
{
    return Cache(c, true);
}

// Each new glyph rebuilds the strip: a surface as wide as the old strip plus the glyph and as tall
// as the tallest glyph so far, the old pixels copied in at the left, the new glyph rasterised at
// column m_stripWidth.
const GlyphMetrics* Font::Cache(char16_t c, bool outlined)
{
    if (!m_loaded || !m_engine.prepare_glyph(c)) return nullptr;
    std::vector<agg::int8u> outline(m_engine.data_size());
    m_engine.write_glyph_to(outline.data());
    const agg::rect_i& box = m_engine.bounds();

    // Example: with a 10-wide strip and a box from x1=1 to x2=7, the glyph gets stripX 10 and the
    // strip grows to 16.
    GlyphMetrics metrics{box.x1, box.x2, box.y1, box.y2, m_engine.advance_x(), m_engine.advance_y(), m_stripWidth};
    // max keeps an empty or inverted box, such as a space's, at zero width, so it adds no columns
    // but still gets metrics and an advance.
    int glyphWidth = std::max(0, box.x2 - box.x1);
    int maxHeight = std::max(m_maxGlyphHeight, box.y2 - box.y1);
    auto strip = std::make_unique<Surface>(m_stripWidth + glyphWidth, maxHeight);
    strip->Clear(kTransparent);
    if (m_strip) strip->Base().copy_from(m_strip->Buffer(), nullptr, 0, 0);

    GlyphPath path;
    agg::conv_curve<GlyphPath> curves(path);
    if (!outlined) {
        // The offset puts the box's left edge at column m_stripWidth and its y1 edge on row 0.
        path.init(outline.data(), unsigned(outline.size()), double(m_stripWidth - box.x1), double(-box.y1), 1.0);
        Rasterize(curves, agg::gamma_power(m_gamma), *strip, m_color);
    } else {
        // Outlined glyphs are shifted instead so their y2 edge meets row maxHeight.
        path.init(outline.data(), unsigned(outline.size()), double(m_stripWidth - box.x1),
                  double(maxHeight - box.y2), 1.0);
        // The outline is drawn twice: widened by one pixel as a translucent black rim with
        // all-or-nothing coverage, then narrowed by one pixel in yellow on top of it, whatever the
        // preset.
        agg::conv_contour<agg::conv_curve<GlyphPath>> contour(curves);
        contour.auto_detect_orientation(true);
        contour.width(1.0);
        Rasterize(contour, SolidCoverage, *strip, agg::rgba8(0, 0, 0, 100));
        contour.width(-1.0);
        Rasterize(contour, agg::gamma_power(2.0), *strip, agg::rgba8(255, 255, 0, 255));
    }

    // Old glyphs keep their stripX, since their pixels were copied to the same columns.
    m_strip = std::move(strip);
    m_maxGlyphHeight = maxHeight;
    m_stripWidth += glyphWidth;
    // Pointers into a std::map stay valid as more glyphs are inserted, so callers may keep the
    // returned metrics.
    return &(m_glyphs[c] = metrics);
}

const GlyphMetrics* Font::Metrics(char16_t c)
{
    auto it = m_glyphs.find(c);
    // A cached glyph is reused whichever way it was cached; only an uncached character is cached
    // plain.
    return it != m_glyphs.end() ? &it->second : CacheGlyph(c);
}

int Font::Descent()
{
    // The face's own descender leaves out the anti-aliased edge: the letters' drawn bounds count.
    constexpr std::u16string_view kDescendingLetters = u"gjpqy";
    int descent = 0;
    for (char16_t c : kDescendingLetters) {
        // y1 is the box's lowest edge, negative below the baseline, so -y1 is its depth; letters
        // the engine cannot prepare are skipped.
        if (const GlyphMetrics* metrics = Metrics(c)) descent = std::max(descent, -metrics->y1);
    }
    return descent;
}

int Font::TextWidth(std::u16string_view text)
{
    double width = 0.0;
    for (char16_t c : text) {
        if (const GlyphMetrics* metrics = Metrics(c)) width += metrics->advanceX;
    }
    // Advances are summed as doubles and truncated once, so fractional advances add up instead of
    // being cut per glyph.
    return TruncateToInt(width);
}

int Font::TextAdvanceY(std::u16string_view text)
{
    double length = 0.0;
    for (char16_t c : text) {
        if (const GlyphMetrics* metrics = Metrics(c)) length += metrics->advanceY;
    }
    return TruncateToInt(length);
}

void Font::Draw(std::u16string_view text, BaseRenderer& target, double x, double y, int alpha, bool outlined)
{
    // Alpha is clamped to 0–255 and used as the blend cover of every glyph.
    auto cover = agg::cover_type(std::clamp(alpha, 0, 255));
    for (char16_t c : text) {
        auto it = m_glyphs.find(c);
        // The first caching of a character fixes its style: a character cached plain and later
        // drawn outlined is drawn plain, and the reverse.
        const GlyphMetrics* m = it != m_glyphs.end() ? &it->second : Cache(c, outlined);
        if (!m) continue;
        // Corners are inclusive, hence the -1: a glyph 6 wide at stripX 10 takes columns 10 to 15.
        agg::rect_i source(m->stripX, 0, m->stripX + (m->x2 - m->x1) - 1, (m->y2 - m->y1) - 1);
        // blend_from adds dx to the source rectangle's own columns, so stripX is subtracted;
        // adding x1 puts the box's left edge at its place relative to the pen.
        int dx = TruncateToInt(x - m->stripX + m->x1);
        int dy = TruncateToInt(y + m->y1);
        target.blend_from(m_strip->Format(), &source, dx, dy, cover);
        // The pen moves by both advances, so a rotated font's text runs vertically.
        x += m->advanceX;
        y += m->advanceY;
    }
}

void Font::DrawString(std::u16string_view text, BaseRenderer& target, double x, double y, int alpha)
{
    Draw(text, target, x, y, alpha, false);
}

void Font::DrawOutlinedString(std::u16string_view text, BaseRenderer& target, double x, double y, int alpha)
{
    Draw(text, target, x, y, alpha, true);
}

void Font::DrawTextAligned(std::u16string_view text, BaseRenderer& target, int x0, int y0, int x1, int y1, int alpha,
                           int flags)
{
    // Computed in long long so x1 - x0 cannot overflow int; e.g. x0=0, x1=100 and a width of 40
    // centre the text at x=30.
    long long x = x0;
    if (flags & 1)
        x = x0 + (static_cast<long long>(x1) - x0 - TextWidth(text)) / 2;
    else if (flags & 2)
        x = static_cast<long long>(x1) - TextWidth(text);
    double spare = double(y1 - static_cast<long long>(y0)) - EngineHeight();
    // Example: y0=10, y1=50 and an engine height of 30 give spare 10 and a baseline at 10 -
    // trunc(-5) = 15.
    double baseline = double(y0) - std::trunc(-0.5 * spare);
    DrawString(text, target, double(x), baseline, alpha);
}

// ---------------------------------------------------------------------------------------------------

FontSet& FontSet::Instance()
{
    // A function-local static, built on the first call and shared afterwards.
    static FontSet fonts;
    return fonts;
}

FontSet::SlotSize FontSet::SizeOf(int slot, const FontSetLayout& layout)
{
    // f is item 2x10's smaller side and k is its width less a fifth; e.g. 50 by 40 gives f = 40,
    // slot 0 32 by 32 and k = 40.
    int f = std::min(layout.item2x10Width, layout.item2x10Height);
    int w = layout.item2x10Width;
    int k = w - w / 5;
    int g = layout.item1x5Height / 3;
    // g is rounded up to even: a height of 21 gives 7, raised to 8.
    if (g % 2 != 0) g += 1;
    switch (slot) {
    case 0:
        return {FontPreset::White, f - f / 5, f - f / 5, false};
    case 2:
        return {FontPreset::White, k, k, true};
    case 3:
        return {FontPreset::Yellow, layout.cellSize, layout.cellSize + 2, false};
    case 4:
        return {FontPreset::Dark, 10, 14, false};
    case 5:
        return {FontPreset::Dark, k, 2 * k, true};
    case 6:
        return {FontPreset::Dark, g, 2 * g, false};
    default:
        return {FontPreset::Dark, 0, 0, false};
    }
}

void FontSet::Load(const std::map<std::string, std::u16string>& fontTable, const FontSetLayout& layout)
{
    m_layout = layout;
    auto system = fontTable.find("system");
    if (system != fontTable.end() && !system->second.empty()) {
        // The framework accepts the file and keeps drawing with the host's own system font.
        StreamHandle stream = OpenResource(system->second);
        plexa::set_system_font(stream);
    }

    auto base = fontTable.find("base");
    // An absent or empty "base" entry selects impact.ttf.
    m_baseFile = base != fontTable.end() && !base->second.empty() ? base->second : u"impact.ttf";
    std::vector<unsigned char> bytes;
    {
        StreamHandle stream = OpenResource(m_baseFile);
        bytes.assign(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
    }
    // Every Font shares this one buffer, so the bytes outlive each face built on them.
    m_file = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));

    m_creationOrder.clear();
    // A slot whose Font throws bad_alloc stays null and is left out of the creation order; other
    // exceptions propagate, and slot 1 is never made.
    for (int slot : {6, 4, 3, 0, 5, 2}) {
        SlotSize size = SizeOf(slot, layout);
        try {
            m_fonts[slot] = std::make_unique<Font>(size.preset, size.height, size.width, m_file);
        } catch (const std::bad_alloc&) {
            m_fonts[slot].reset();
            continue;
        }
        // The quarter turn is applied after construction, to the rotated slots only.
        if (size.rotated) m_fonts[slot]->SetTransform(agg::trans_affine_rotation(agg::pi / 2.0));
        m_creationOrder.push_back(slot);
    }
}

void FontSet::Unload()
{
    m_destructionOrder.clear();
    // Only slots that held a font are destroyed and recorded, so the recorded order can be shorter
    // than six.
    for (int slot : {6, 5, 0, 2, 4, 3}) {
        if (!m_fonts[slot]) continue;
        m_fonts[slot].reset();
        m_destructionOrder.push_back(slot);
    }
    // The fonts' own references are gone by now, so this reset frees the bytes.
    m_file.reset();
}

Font* FontSet::Slot(int slot) const
{
    // Indices outside 0–6 give null; slot 1 and any slot that failed give null through the empty
    // pointer.
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return m_fonts[slot].get();
}
