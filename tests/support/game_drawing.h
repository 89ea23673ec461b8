// What start-up prepares for the game screen's drawing once the display geometry is set, and button
// glyphs for tests and benchmarks whose pictures must not move with the shipped icons.
#pragma once

#include "app/core/start_up_state.h"
#include "app/loading/loading_screen.h"
#include "app/resources/required_content.h"
#include "game/drawing/board_painter.h"
#include "game/drawing/field_painter.h"
#include "game/drawing/skin_loader.h"
#include "game/geometry/board_geometry.h"
#include "graphics/render_cache.h"

#include <sstream>
#include <string>

namespace test_support {

// The HUD positions from the layout, the skin for the display (DisplaySkinParams reads the installed
// layout), the board's digit fonts, and the painter installed over the field's backdrop (the back
// buffer must exist).
inline void PrepareGameDrawing(const ItemConfigSource& items, BoardPainter& painter)
{
    const BoardGeometry& display = DisplayGeometry();
    GameHudLayout() = HudLayout::Read(items, display.originX, display.originY);
    LoadSkinBlocking(DisplaySkinParams());
    BoardDigitFonts().MakeDigitFonts(DigitSize());
    painter.Field().SetBackdrop(ReadFieldBackdrop(items));
    painter.Install();
}

// Every glyph the game screen's buttons draw, as a framed square.
inline void LoadSquareButtonGlyphs()
{
    std::string library = "<glyphs>";
    for (int id : kRequiredGlyphIds) {
        library += "<g id=\"" + std::to_string(id) +
                   "\"><rect x=\"1\" y=\"1\" width=\"8\" height=\"8\" fill=\"#406080\" stroke=\"#000000\"/></g>";
    }
    std::istringstream stream(library + "</glyphs>");
    plexa::load_glyphs(stream);
}

} // namespace test_support
