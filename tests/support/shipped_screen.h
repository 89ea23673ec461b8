// A headless screen of one size with the shipped tables and fonts of one language loaded and the start-up
// picture on the bottom level, as the loading screen and the tutorial's balloons find the screen; the
// tables must exist (ResourceManager::Create). Everything it opened is closed again when it goes.
#pragma once

#include "app/core/start_up_state.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "game/geometry/board_geometry.h"
#include "gui/display/back_buffer_view.h"
#include "gui/look/theme.h"
#include "host/headless/headless_host.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"
#include "support/temp_folder.h"

#include <memory>
#include <string>

namespace test_support {

class ShippedScreen {
public:
    ShippedScreen(const TempFolder& folder, int width, int height, const std::string& language) : m_host(width, height)
    {
        host::Install(&m_host);
        plexa::open_main_window();
        // Each screen size and language from the description itself, never from another's copy.
        std::filesystem::remove(folder.Settings() / "cached_resources.dat");
        ResourceManager& resources = ResourceManager::Instance();
        m_loaded = resources.Load(utf8_to_wide(language), width, height) == LoadResult::Loaded;
        if (!m_loaded) return;
        const ItemConfig& item = resources.GetItemConfig(kBoardItem.group, kBoardItem.index);
        m_board = {item.x0, item.y0, item.x1, item.y1};
        FontSet::Instance().Load(resources.FontFiles(), ReadFontSetLayout(resources, ComputeBoardGeometry(m_board).cellSize));
        PremultiplyThemeColours();
        CreateBackBuffer(width, height);
        // Drawable, as start-up leaves the picture.
        BackBuffer()->Restore();
        m_bottom = std::make_unique<plexa::virtual_window_controller>();
        m_picture = std::make_unique<BackBufferView>();
        plexa::window::resize(m_picture->Handle(), {width, height}, true);
    }
    ~ShippedScreen()
    {
        m_picture.reset();
        m_bottom.reset();
        if (m_loaded) {
            DestroyBackBuffer();
            FontSet::Instance().Unload();
        }
        plexa::close_main_window();
        plexa::set_dirty_region({0, 0, -1, -1});
        host::Install(nullptr);
    }
    ShippedScreen(const ShippedScreen&) = delete;
    ShippedScreen& operator=(const ShippedScreen&) = delete;

    bool Loaded() const { return m_loaded; }
    host::headless::HeadlessHost& Host() { return m_host; }
    // The board rectangle of the loaded size set.
    const PixelRect& Board() const { return m_board; }

private:
    host::headless::HeadlessHost m_host;
    bool m_loaded = false;
    PixelRect m_board{};
    std::unique_ptr<plexa::virtual_window_controller> m_bottom;
    std::unique_ptr<BackBufferView> m_picture;
};

} // namespace test_support
