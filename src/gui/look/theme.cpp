// The theme colours keep their stored values, so that premultiplying is done from them exactly once.
#include "gui/look/theme.h"

#include "graphics/surface.h"

namespace {

// The stored values, which every later premultiply starts from; the Theme fields start out equal
// to them.
constexpr ThemeColour kStoredPanel{244, 255, 233, 199};
constexpr ThemeColour kStoredOverlay{226, 213, 182, 229};
constexpr ThemeColour kStoredFrameFill{244, 255, 233, 120};
constexpr ThemeColour kStoredBar{33, 37, 16, 87};

// The theme colours and the back buffer, held in the one instance that CurrentTheme returns.
struct Theme {
    ThemeColour panel = kStoredPanel;
    ThemeColour overlay = kStoredOverlay;
    ThemeColour frameFill = kStoredFrameFill;
    ThemeColour bar = kStoredBar;
    // Empty until SetBackBuffer.
    std::shared_ptr<Image> backBuffer;
};

Theme& CurrentTheme()
{
    // Built on the first call. The getters hand out references into this one object, so a
    // reference taken early sees later premultiplying.
    static Theme theme;
    return theme;
}

} // namespace

ThemeColour Premultiplied(ThemeColour colour)
{
    constexpr int kOpaque = 255;
    // A fully opaque colour is returned unchanged rather than scaled. Scaling by 255 would lose a
    // little, since >> 8 divides by 256.
    if (colour.a == kOpaque) return colour;
    // For example, channel 200 at alpha 128 gives 25600 >> 8 = 100.
    auto scale = [a = colour.a](std::uint8_t c) { return static_cast<std::uint8_t>((c * a) >> 8); };
    return ThemeColour{scale(colour.r), scale(colour.g), scale(colour.b), colour.a};
}

const ThemeColour& PanelColour()
{
    return CurrentTheme().panel;
}

const ThemeColour& OverlayColour()
{
    return CurrentTheme().overlay;
}

const ThemeColour& FrameFillColour()
{
    return CurrentTheme().frameFill;
}

const ThemeColour& BarColour()
{
    return CurrentTheme().bar;
}

void PremultiplyThemeColours()
{
    // Each colour is computed from its stored constant rather than from the current field, so
    // repeat calls give the same result.
    Theme& theme = CurrentTheme();
    theme.panel = Premultiplied(kStoredPanel);
    theme.overlay = Premultiplied(kStoredOverlay);
    theme.frameFill = Premultiplied(kStoredFrameFill);
    theme.bar = Premultiplied(kStoredBar);
}

const std::shared_ptr<Image>& BackBuffer()
{
    return CurrentTheme().backBuffer;
}

void SetBackBuffer(std::shared_ptr<Image> image)
{
    // Takes ownership of the caller's pointer; a null image clears the buffer.
    CurrentTheme().backBuffer = std::move(image);
}
