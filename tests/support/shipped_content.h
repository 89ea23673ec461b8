// The content the build places in the runtime "resources" folder, loaded as start-up loads it: the UI
// description with the English texts and the fonts sized by its layout.
#pragma once

#include "app/core/start_up_state.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "game/geometry/board_geometry.h"
#include "graphics/font.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace test_support {

// The UI description's size sets: two portrait, two landscape.
struct SizeSet {
    int width;
    int height;
};
inline constexpr SizeSet kSizeSets[] = {{240, 320}, {480, 640}, {320, 240}, {640, 480}};

// "WxH", for traces and test names.
inline std::string SizeSetName(SizeSet set) { return std::to_string(set.width) + "x" + std::to_string(set.height); }

// The UI description, the English language file and the two fonts.
inline constexpr const char* kShippedUiFiles[] = {"resources.dat", "english.xml", "DejaVuSans.ttf",
                                                  "DejaVuSansCondensed-Bold.ttf"};

inline void CopyShippedUi(const TempFolder& folder, const std::filesystem::path& runtime)
{
    for (const char* name : kShippedUiFiles) folder.CopyResource(runtime / name, name);
}

// Loads the English tables of the screen size into the created ResourceManager, then the fonts sized by
// their layout and by the display cell of their board item. Returns the board item's rectangle; throws
// when the tables do not load.
inline PixelRect LoadShippedUi(int width, int height)
{
    ResourceManager& resources = ResourceManager::Instance();
    if (resources.Load(u"en", width, height) != LoadResult::Loaded)
        throw std::runtime_error("the shipped UI description did not load at " + std::to_string(width) + "x" +
                                 std::to_string(height));
    const ItemConfig& item = resources.GetItemConfig(kBoardItem.group, kBoardItem.index);
    const PixelRect board{item.x0, item.y0, item.x1, item.y1};
    FontSet::Instance().Load(resources.FontFiles(), ReadFontSetLayout(resources, ComputeBoardGeometry(board).cellSize));
    return board;
}

} // namespace test_support
