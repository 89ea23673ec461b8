// The first-start flag, the back buffer, the HUD positions and the field's backdrop.
#include "app/core/start_up_state.h"

#include "app/resources/required_content.h"
#include "game/drawing/field_painter.h"
#include "graphics/surface.h"
#include "gui/look/theme.h"
#include "plexa/device.h"

#include <iterator>
#include <tuple>

namespace {
// Alpha 255, so the back buffer starts fully covered in black.
const ColorBytes kOpaqueBlack{0, 0, 0, 255};
} // namespace

// Clears the new surface before wrapping it, then hands the image to SetBackBuffer.
void CreateBackBuffer(int width, int height)
{
    auto surface = std::make_shared<Surface>(width, height);
    surface->Clear(kOpaqueBlack);
    auto image = std::make_shared<Image>(std::move(surface));
    // The view paints the working surface; without this it would paint nothing until a restore.
    image->Restore();
    SetBackBuffer(std::move(image));
}

void DestroyBackBuffer() { SetBackBuffer(nullptr); }

plexa::size BackBufferSize()
{
    const std::shared_ptr<Image>& back = BackBuffer();
    // An image without a source counts as no back buffer. With no screen surface either, the size
    // is 0 by 0.
    if (back && back->Source()) return {back->Source()->Width(), back->Source()->Height()};
    const auto screen = plexa::screen_surface();
    return screen ? plexa::size{screen->width(), screen->height()} : plexa::size{0, 0};
}

// Each status number keeps only its item's top-left corner, less the origin: x0 = 410, y0 = 30
// with origin (400, 20) gives (10, 10). The preview keeps its whole rectangle.
HudLayout HudLayout::Read(const ItemConfigSource& items, int originX, int originY)
{
    auto offset = [&](LayoutItemId id) {
        const ItemConfig& item = items.GetItemConfig(id.group, id.index);
        return HudOffset{item.x0 - originX, item.y0 - originY};
    };
    HudLayout layout;
    layout.money = offset(kHudMoneyItem);
    layout.score = offset(kHudScoreItem);
    layout.countdown = offset(kHudCountdownItem);
    layout.lives = offset(kHudLivesItem);
    const ItemConfig& preview = items.GetItemConfig(kHudPreviewItem.group, kHudPreviewItem.index);
    layout.preview = {preview.x0, preview.y0, preview.x1, preview.y1};
    // Widened so the differences cannot overflow int. The comparison is strict, so a square strip
    // counts as horizontal.
    layout.previewVertical = static_cast<long long>(preview.y1) - preview.y0 >
                             static_cast<long long>(preview.x1) - preview.x0;
    return layout;
}

HudLayout& GameHudLayout()
{
    // Holds zero offsets and a horizontal preview until someone assigns to it.
    static HudLayout layout;
    return layout;
}

FieldBackdrop ReadFieldBackdrop(const ItemConfigSource& items)
{
    FieldBackdrop backdrop;
    backdrop.backBuffer = BackBuffer();
    // The field painter's order: money, score, time, life.
    constexpr LayoutItemId status[] = {kHudMoneyItem, kHudScoreItem, kHudCountdownItem, kHudLivesItem};
    // Fails the build if the backdrop's array and this list differ in length, so no entry is left
    // unset or written past.
    static_assert(std::size(status) == std::tuple_size_v<decltype(backdrop.statusItems)>);
    for (std::size_t i = 0; i < std::size(status); ++i) {
        const ItemConfig& item = items.GetItemConfig(status[i].group, status[i].index);
        // Whole rectangles in absolute pixels, unlike HudLayout's origin-relative offsets.
        backdrop.statusItems[i] = PixelRect{item.x0, item.y0, item.x1, item.y1};
    }
    return backdrop;
}

FontSetLayout ReadFontSetLayout(const ItemConfigSource& items, int displayCellSize)
{
    const ItemConfig& caption = items.GetItemConfig(kCaptionItem.group, kCaptionItem.index);
    const ItemConfig& uiFont = items.GetItemConfig(kUiFontItem.group, kUiFontItem.index);
    FontSetLayout layout;
    // Sizes are corner differences: a caption item from x0 = 100 to x1 = 300 gives item2x10Width
    // 200.
    layout.item2x10Width = caption.x1 - caption.x0;
    layout.item2x10Height = caption.y1 - caption.y0;
    layout.item1x5Height = uiFont.y1 - uiFont.y0;
    layout.cellSize = displayCellSize;
    return layout;
}
