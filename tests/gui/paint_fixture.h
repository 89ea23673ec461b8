// Shared set-up for tests that read what widgets paint: the game's fonts loaded, the theme colours
// premultiplied as start-up leaves them, and helpers that paint at once and read the screen surface.
#pragma once

#include "graphics/font.h"
#include "gui/look/painters.h"
#include "gui/look/theme.h"
#include "gui_fixture.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <cstring>

namespace gui_test {

using plexa_test::near_pixel;

// The screen's fill before anything is painted on it.
inline constexpr std::uint32_t kUntouched = 0xE1E1E1E1u;

// 0xAARRGGBB of the premultiplied colour int at the alpha blended over the pixel, as the premultiplied
// blender does it (each channel c + p - p * a / 255).
inline std::uint32_t BlendOver(std::uint32_t under, int colour, int alpha)
{
    // AGG's rounded multiply.
    auto blend = [alpha](std::uint32_t p, std::uint32_t c) {
        const std::uint32_t t = p * std::uint32_t(alpha) + 128;
        return c + p - ((t + (t >> 8)) >> 8);
    };
    const std::uint32_t a = blend(under >> 24, std::uint32_t(alpha));
    const std::uint32_t r = blend((under >> 16) & 0xFF, colour & 0xFF);
    const std::uint32_t g = blend((under >> 8) & 0xFF, (colour >> 8) & 0xFF);
    const std::uint32_t b = blend(under & 0xFF, (colour >> 16) & 0xFF);
    return a << 24 | r << 16 | g << 8 | b;
}

class PaintTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_folder.CopyResource(KORVANE_TEST_FONT, "impact.ttf");
        FontSet::Instance().Load({}, FontSetLayout{50, 30, 60, 17});
        PremultiplyThemeColours();
        SetFrameClipRect({});
    }

    void TearDown() override
    {
        FontSet::Instance().Unload();
        SetFrameClipRect({});
        GuiTest::TearDown();
    }

    // Moves and sizes the widget's window to the screen rectangle.
    static void Place(const WidgetBase& widget, const plexa::rect& r)
    {
        plexa::window::move_to(widget.Handle(), {r.x0, r.y0});
        plexa::window::resize(widget.Handle(), {r.x1 - r.x0, r.y1 - r.y0}, true);
    }
    // Paints whatever is dirty, the widget included, and presents it now.
    static void Paint(const WidgetBase& widget) { plexa::window::update(widget.Handle()); }
    // Back to the fill of a fresh screen.
    static void ClearScreen()
    {
        auto screen = plexa::screen_surface();
        std::memset(screen->pixels(), 0xE1, screen->byte_count());
    }
    static std::uint32_t Pixel(int x, int y) { return plexa::screen_surface()->pixel(x, y); }
    // Whether any pixel of the half-open screen rectangle differs from the background.
    static bool HasInk(const plexa::rect& r, std::uint32_t background = kUntouched)
    {
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                if (Pixel(x, y) != background) return true;
            }
        }
        return false;
    }
    static std::uint32_t Over(std::uint32_t under, int colour, int alpha) { return BlendOver(under, colour, alpha); }

    test_support::TempFolder m_folder;
};

} // namespace gui_test
