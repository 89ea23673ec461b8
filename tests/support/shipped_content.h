// The UI content as the build ships it into a runtime resources folder: its size sets, its languages in
// list order, a copy of the description, every language file and the fonts they name into a test's
// folder, and the tables and fonts loaded as start-up loads them.
#pragma once

#include "app/core/start_up_state.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "game/geometry/board_geometry.h"
#include "graphics/font.h"
#include "graphics/xml_text.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

// The runtime resources folder the build fills: the content as it ships. Every test program that
// includes this header is given the folder's path.
inline const std::filesystem::path kRuntime = KORVANE_RUNTIME_RESOURCES;

// The UI description's size sets: two portrait, two landscape.
struct SizeSet {
    int width;
    int height;
};
inline constexpr SizeSet kSizeSets[] = {{240, 320}, {480, 640}, {320, 240}, {640, 480}};

// The same four as types, for typed tests.
template <int W, int H>
struct TypedSizeSet {
    static constexpr int kWidth = W;
    static constexpr int kHeight = H;
};
using TypedSizeSets = testing::Types<TypedSizeSet<240, 320>, TypedSizeSet<480, 640>, TypedSizeSet<320, 240>,
                                     TypedSizeSet<640, 480>>;

// "WxH", for traces and test names.
inline std::string SizeSetName(SizeSet set) { return std::to_string(set.width) + "x" + std::to_string(set.height); }

struct ShippedLanguage {
    std::string code;
    std::string file;
};

// The language entries of the folder's "resources.dat"; throws when it is missing or broken, so a test
// never passes over no language at all.
inline std::vector<ShippedLanguage> ShippedLanguages(const std::filesystem::path& runtime)
{
    TiXmlDocument description;
    if (!ParseXmlText(description, TempFolder::ReadFile(runtime / "resources.dat")) || !description.RootElement())
        throw std::runtime_error("the shipped resources.dat does not parse");
    const TiXmlElement* list = description.RootElement()->FirstChildElement("Languages");
    std::vector<ShippedLanguage> languages;
    for (const TiXmlElement* l = list ? list->FirstChildElement() : nullptr; l; l = l->NextSiblingElement()) {
        if (l->Attribute("value") && l->Attribute("file_name"))
            languages.push_back({l->Attribute("value"), l->Attribute("file_name")});
    }
    if (languages.empty()) throw std::runtime_error("the shipped resources.dat lists no language");
    return languages;
}

// The codes alone, as a parameterised test's values.
inline std::vector<std::string> ShippedLanguageCodes(const std::filesystem::path& runtime)
{
    std::vector<std::string> codes;
    for (const ShippedLanguage& language : ShippedLanguages(runtime)) codes.push_back(language.code);
    return codes;
}

// "resources.dat", every language file and every font file a language names.
inline void CopyUiContent(const TempFolder& folder, const std::filesystem::path& runtime)
{
    folder.CopyResource(runtime / "resources.dat", "resources.dat");
    for (const ShippedLanguage& language : ShippedLanguages(runtime)) {
        folder.CopyResource(runtime / language.file, language.file);
        TiXmlDocument file;
        if (!ParseXmlText(file, TempFolder::ReadFile(runtime / language.file)) || !file.RootElement())
            throw std::runtime_error(language.file + " does not parse");
        const TiXmlElement* fonts = file.RootElement()->FirstChildElement("Fonts");
        for (const TiXmlElement* f = fonts ? fonts->FirstChildElement() : nullptr; f; f = f->NextSiblingElement()) {
            if (f->Attribute("file_name")) folder.CopyResource(runtime / f->Attribute("file_name"), f->Attribute("file_name"));
        }
    }
}

// Loads one language's tables of the screen size into the created ResourceManager, then the fonts sized
// by their layout and by the display cell of their board item. Returns the board item's rectangle;
// throws when the tables do not load.
inline PixelRect LoadShippedUi(int width, int height, const std::string& language = "en")
{
    ResourceManager& resources = ResourceManager::Instance();
    if (resources.Load(utf8_to_wide(language), width, height) != LoadResult::Loaded)
        throw std::runtime_error("the shipped UI description did not load at " + std::to_string(width) + "x" +
                                 std::to_string(height) + " in " + language);
    const ItemConfig& item = resources.GetItemConfig(kBoardItem.group, kBoardItem.index);
    const PixelRect board{item.x0, item.y0, item.x1, item.y1};
    FontSet::Instance().Load(resources.FontFiles(), ReadFontSetLayout(resources, ComputeBoardGeometry(board).cellSize));
    return board;
}

} // namespace test_support
