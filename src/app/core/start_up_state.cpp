// The first-start flag, the back buffer and the HUD positions.
#include "app/core/start_up_state.h"

#include "graphics/surface.h"

namespace {
std::unique_ptr<Image> g_backBuffer;
const ColorBytes kOpaqueBlack{0, 0, 0, 255};
} // namespace

void CreateBackBuffer(int width, int height)
{
    auto surface = std::make_shared<Surface>(width, height);
    surface->Clear(kOpaqueBlack);
    g_backBuffer = std::make_unique<Image>(std::move(surface));
}

void DestroyBackBuffer() { g_backBuffer.reset(); }

Image* BackBuffer() { return g_backBuffer.get(); }

HudLayout HudLayout::Read(const ItemConfigSource& items, int originX, int originY)
{
    auto offset = [&](int index) {
        const ItemConfig& item = items.GetItemConfig(kGroup, index);
        return HudOffset{item.x0 - originX, item.y0 - originY};
    };
    HudLayout layout;
    layout.money = offset(kMoneyItem);
    layout.score = offset(kScoreItem);
    layout.countdown = offset(kCountdownItem);
    layout.lives = offset(kLivesItem);
    const ItemConfig& preview = items.GetItemConfig(kGroup, kWavePreviewItem);
    layout.preview = {preview.x0, preview.y0, preview.x1, preview.y1};
    layout.previewVertical = static_cast<long long>(preview.y1) - preview.y0 >
                             static_cast<long long>(preview.x1) - preview.x0;
    return layout;
}

HudLayout& GameHudLayout()
{
    static HudLayout layout;
    return layout;
}
