// One size and colour of the game's TrueType font: glyphs rendered once through AGG's FreeType engine
// into a growing strip, then drawn by blending from it.
#pragma once

#include "graphics/surface.h"

#include <agg_font_freetype.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Pixels, y up from the baseline, as the engine reports them; stripX is the glyph's column in the strip.
struct GlyphMetrics {
    int x1 = 0;
    int x2 = 0;
    int y1 = 0;
    int y2 = 0;
    double advanceX = 0.0;
    double advanceY = 0.0;
    int stripX = 0;
};

enum class FontPreset { Dark, Yellow, White };

using FontData = std::shared_ptr<const std::vector<unsigned char>>;

class Font {
public:
    // The data is shared so that the face it backs cannot outlive it.
    Font(FontPreset preset, int pixelHeight, int pixelWidth, FontData data);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null, with nothing changed, for a character the engine cannot prepare.
    const GlyphMetrics* CacheGlyph(char16_t c);
    // A yellow body on a translucent black rim, stored against the strip's top.
    const GlyphMetrics* CacheOutlinedGlyph(char16_t c);

    int TextWidth(std::u16string_view text);
    // The sum of the vertical advances: the length of a text drawn with a rotated font.
    int TextAdvanceY(std::u16string_view text);
    // Baseline starting at (x, y); glyphs blended with coverage alpha.
    void DrawString(std::u16string_view text, BaseRenderer& target, double x, double y, int alpha);
    void DrawOutlinedString(std::u16string_view text, BaseRenderer& target, double x, double y, int alpha);
    // Flag 1 centres, else flag 2 aligns right; the baseline sits half the spare height above y0.
    void DrawTextAligned(std::u16string_view text, BaseRenderer& target, int x0, int y0, int x1, int y1, int alpha,
                         int flags);

    // The engine's transform (the quarter-turn fonts).
    void SetTransform(const agg::trans_affine& transform);

    bool Loaded() const { return m_loaded; }
    int PixelHeight() const { return m_pixelHeight; }
    // The engine's height in pixels.
    double EngineHeight() const { return m_engine.height(); }
    // How far the drawn letters g, j, p, q and y reach below the baseline, in pixels (caching them);
    // 0 when the face did not load.
    int Descent();
    double EngineWidth() const { return m_engine.width(); }
    int StripWidth() const { return m_stripWidth; }
    int MaxGlyphHeight() const { return m_maxGlyphHeight; }
    const Surface* Strip() const { return m_strip.get(); }
    agg::rgba8 Color() const { return m_color; }
    double Gamma() const { return m_gamma; }

private:
    const GlyphMetrics* Cache(char16_t c, bool outlined);
    const GlyphMetrics* Metrics(char16_t c);
    void Draw(std::u16string_view text, BaseRenderer& target, double x, double y, int alpha, bool outlined);

    int m_stripWidth = 0;
    int m_maxGlyphHeight = 0;
    int m_pixelHeight;
    std::unique_ptr<Surface> m_strip;
    std::map<char16_t, GlyphMetrics> m_glyphs;
    agg::rgba8 m_color;
    double m_gamma;
    FontData m_data;
    bool m_loaded = false;
    agg::font_engine_freetype_int32 m_engine;
};

// Sizes that come from the UI description and the display geometry.
struct FontSetLayout {
    int item2x10Width = 0;   // layout item 10 of group 2
    int item2x10Height = 0;
    int item1x5Height = 0;   // layout item 5 of group 1
    int cellSize = 0;        // the display's cell size
};

// The six fonts of the game's look, by slot (slot 1 is the font file itself).
class FontSet {
public:
    static constexpr int kSlotCount = 7;
    // The slots by the names the interface uses.
    static constexpr int kCaptionFontSlot = 0;
    static constexpr int kCaptionFontRotatedSlot = 2;
    static constexpr int kSmallFontSlot = 4;
    static constexpr int kPanelFontRotatedSlot = 5;
    static constexpr int kUiFontSlot = 6;

    static FontSet& Instance();

    // Opens the "system" font (which the framework does not use) and loads the "base" font file,
    // "impact.ttf" when the table has none, then makes the fonts in the order 6, 4, 3, 0, 5, 2.
    // A missing file throws as OpenResource does.
    void Load(const std::map<std::string, std::u16string>& fontTable, const FontSetLayout& layout);
    // Destroys the fonts in the order 6, 5, 0, 2, 4, 3 and frees the file.
    void Unload();

    Font* Slot(int slot) const;
    // Null before Load, after Unload, or when the font could not be made.
    Font* UiFont() const { return Slot(kUiFontSlot); }
    Font* SmallFont() const { return Slot(kSmallFontSlot); }
    Font* CaptionFont() const { return Slot(kCaptionFontSlot); }
    Font* CaptionFontRotated() const { return Slot(kCaptionFontRotatedSlot); }
    Font* PanelFontRotated() const { return Slot(kPanelFontRotatedSlot); }
    const std::vector<int>& CreationOrder() const { return m_creationOrder; }
    const std::vector<int>& DestructionOrder() const { return m_destructionOrder; }
    const std::u16string& BaseFileName() const { return m_baseFile; }
    // The sizes of the last Load, so that a reload for another language keeps them.
    const FontSetLayout& Layout() const { return m_layout; }

    struct SlotSize {
        FontPreset preset;
        int height;
        int width;
        bool rotated;
    };
    // The size, preset and rotation of every font slot (slot 1 gives zeros).
    static SlotSize SizeOf(int slot, const FontSetLayout& layout);

private:
    std::unique_ptr<Font> m_fonts[kSlotCount];
    FontData m_file;
    std::u16string m_baseFile;
    FontSetLayout m_layout;
    std::vector<int> m_creationOrder;
    std::vector<int> m_destructionOrder;
};
