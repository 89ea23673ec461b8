// Process-wide values that start-up prepares once for the screens: the first-start flag, the back buffer,
// the game screen's HUD positions and the field's backdrop.
#pragma once

#include "game/geometry/board_types.h"
#include "graphics/font.h"
#include "gui/layout/item_config.h"
#include "plexa/event.h"

#include <memory>

class Image;
struct FieldBackdrop;

// Set during a first start just before the game world is created; chooses the loading screen's hint form.
inline bool FirstStartFlag = false;

// The back buffer (gui/theme.h's BackBuffer): an image of the screen's size holding the start-up picture,
// cleared to opaque black.
void CreateBackBuffer(int width, int height);
void DestroyBackBuffer();
// The back buffer's size; the screen surface's while there is none.
plexa::size BackBufferSize();

struct HudOffset {
    int x = 0;
    int y = 0;
};

// Where the board's numbers and the wave preview go, read from layout group 2.
struct HudLayout {
    // Item corners less the display geometry's origin.
    HudOffset money;
    HudOffset score;
    HudOffset countdown;
    HudOffset lives;
    // The preview strip in screen pixels; vertical when taller than wide.
    PixelRect preview;
    bool previewVertical = false;

    // Throws as the item source does for a missing item.
    static HudLayout Read(const ItemConfigSource& items, int originX, int originY);
};

// The process-wide copy the game screen reads.
HudLayout& GameHudLayout();

// What the board painter paints the field over: the back buffer under the board and the status icons
// at items (2,11) to (2,14). Throws as the item source does for a missing item.
FieldBackdrop ReadFieldBackdrop(const ItemConfigSource& items);

// The sizes the fonts take from the layout (the new-game button and the caption) and the display's cell.
FontSetLayout ReadFontSetLayout(const ItemConfigSource& items, int displayCellSize);
