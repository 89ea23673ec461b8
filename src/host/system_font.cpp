// The system font through AGG's FreeType engine; stands in for the device's native text drawing.
#include "host/system_font.h"

#include "host/display.h"

#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>
#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace host {

namespace {

// The device's system font is about this tall on the small screens.
constexpr double kFontPixels = 12.0;

// Decodes the code point at i and moves i past it. A valid pair gives one code point, e.g. D83D
// DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a lone surrogate comes back as itself. The
// caller keeps i below text.size().
char32_t NextCodePoint(std::u16string_view text, std::size_t& i)
{
    char32_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return c;
}

// Reads the running program's path through Linux's /proc; any error gives an empty string, which
// DefaultFiles then skips.
std::string ExecutableFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

} // namespace

// The cache manager holds the engine it is built from, so engine must stay declared before
// manager.
struct SystemFont::Engine {
    using FontEngine = agg::font_engine_freetype_int32;
    using CacheManager = agg::font_cache_manager<FontEngine>;

    FontEngine engine;
    CacheManager manager{engine};
    bool loaded = false;
    int ascent = 0;
    int cellHeight = 0;
    double pixels = 0;

    void SetPixels(double height)
    {
        // Without a font there are no metrics to read; an unchanged height skips the engine reset.
        // Ascent and descent are both rounded up, so the cell covers the font's full extent.
        if (!loaded || height == pixels) return;
        pixels = height;
        engine.height(height);
        ascent = static_cast<int>(std::ceil(engine.ascender()));
        cellHeight = ascent + static_cast<int>(std::ceil(-engine.descender()));
    }

    // Advance of the whole string in pixels (kerning included), rounded down as the pen lands.
    double Advance(std::u16string_view text)
    {
        double x = 0, y = 0;
        manager.reset_last_glyph();
        for (std::size_t i = 0; i < text.size();) {
            const agg::glyph_cache* g = manager.glyph(NextCodePoint(text, i));
            // A code point the font lacks adds no advance; i has already moved on, so the loop
            // still ends.
            if (!g) continue;
            manager.add_kerning(&x, &y);
            x += g->advance_x;
        }
        return x;
    }
};

// The first candidate that loads wins. If none does, Measure returns an empty extent, Draw draws
// nothing and PixelHeight stays 0.
SystemFont::SystemFont(std::vector<std::string> candidates) : m_engine(std::make_unique<Engine>())
{
    for (const auto& file : candidates) {
        if (file.empty()) continue;
        if (m_engine->engine.load_font(file.c_str(), 0, agg::glyph_ren_agg_gray8)) {
            m_engine->loaded = true;
            break;
        }
    }
    if (!m_engine->loaded) return;
    m_engine->engine.hinting(true);
    // Glyphs are rendered for buffers whose rows run top-down.
    m_engine->engine.flip_y(true);
    m_engine->SetPixels(kFontPixels);
}

SystemFont::~SystemFont() = default;

std::vector<std::string> SystemFont::DefaultFiles()
{
    std::vector<std::string> files;
    auto folder = ExecutableFolder();
    // A font beside the executable is tried before the system copy.
    if (!folder.empty()) files.push_back(folder + "/resources/DejaVuSans.ttf");
    files.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return files;
}

bool SystemFont::Loaded() const
{
    return m_engine->loaded;
}

void SystemFont::FollowScreen(int width, int height)
{
    m_engine->SetPixels(kFontPixels * ScreenScale(width, height));
}

int SystemFont::PixelHeight() const
{
    // 0 until a font is loaded; LayOutMessageBox lifts it to 1.
    return m_engine->cellHeight;
}

TextExtent SystemFont::Measure(std::u16string_view text)
{
    if (!m_engine->loaded) return {};
    // The width is truncated, so an advance of 37.8 measures 37.
    return {static_cast<int>(m_engine->Advance(text)), m_engine->cellHeight};
}

void SystemFont::Draw(const TextTarget& target, std::u16string_view text, const NativeRect& rect,
                      const NativeRect& clip, unsigned format)
{
    if (!m_engine->loaded || !target.memory || target.width <= 0 || target.height <= 0 || text.empty()) return;

    // Right and bottom of the clip are exclusive, AGG's clip box inclusive.
    int cx0 = std::max(clip.left, 0);
    int cy0 = std::max(clip.top, 0);
    // A clip of 0..100 on an 80-pixel-wide target becomes the inclusive range 0..79.
    int cx1 = std::min(clip.right, target.width) - 1;
    int cy1 = std::min(clip.bottom, target.height) - 1;
    if (cx1 < cx0 || cy1 < cy0) return;

    agg::rendering_buffer buffer(target.memory, static_cast<unsigned>(target.width), static_cast<unsigned>(target.height),
                                 target.stride);
    // Matches TextTarget's BGRA byte order.
    agg::pixfmt_bgra32_pre pixels(buffer);
    agg::renderer_base<agg::pixfmt_bgra32_pre> base(pixels);
    base.clip_box(cx0, cy0, cx1, cy1);
    agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_bgra32_pre>> solid(base);
    solid.color(agg::rgba8(0, 0, 0, 255));

    double width = m_engine->Advance(text);
    double x = rect.left;
    // DT_CENTER is tested first and wins over DT_RIGHT. For a rect 0..100 and a width of 37.8, x =
    // floor(31.1) = 31.
    if (format & DT_CENTER) {
        x = rect.left + std::floor((rect.right - rect.left - width) / 2);
    } else if (format & DT_RIGHT) {
        x = rect.right - width;
    }
    int top = rect.top;
    if (format & DT_VCENTER) {
        // For a rect 0..20 and a cell height of 14, the text starts at 3.
        top = rect.top + (rect.bottom - rect.top - m_engine->cellHeight) / 2;
    } else if (format & DT_BOTTOM) {
        top = rect.bottom - m_engine->cellHeight;
    }
    // y is the baseline: the cell's top plus the ascent.
    double y = top + m_engine->ascent;

    auto& manager = m_engine->manager;
    // Clears the previous glyph so that no kerning pairs with a glyph from the last call.
    manager.reset_last_glyph();
    double kx = 0, ky = 0;
    for (std::size_t i = 0; i < text.size();) {
        const agg::glyph_cache* g = manager.glyph(NextCodePoint(text, i));
        if (!g) continue;
        kx = 0;
        ky = 0;
        manager.add_kerning(&kx, &ky);
        x += kx;
        // The glyph lands on a whole pixel, while x keeps its fraction so that rounding does not
        // add up along the line.
        manager.init_embedded_adaptors(g, std::floor(x), y);
        // Blank glyphs (spaces) carry no scanlines; their empty bounds must not be offset.
        if (g->data_type == agg::glyph_data_gray8 && g->bounds.x1 <= g->bounds.x2) {
            agg::render_scanlines(manager.gray8_adaptor(), manager.gray8_scanline(), solid);
        }
        x += g->advance_x;
    }
}

} // namespace host
