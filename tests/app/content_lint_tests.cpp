// The shipped UI description and language files, as the build places them: every id the program asks for
// exists in every size set and language, rectangles lie on their screens, the board is playable, and
// every font resolves to a file.
#include "app/core/start_up_state.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "game/geometry/board_geometry.h"
#include "graphics/xml_text.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path kRuntime = KORVANE_RUNTIME_RESOURCES;

struct SizeSet {
    int width;
    int height;
};

struct Language {
    std::string code;
    std::string file;
};

class ShippedContent : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string bytes = test_support::TempFolder::ReadFile(kRuntime / "resources.dat");
        ASSERT_TRUE(ParseXmlText(m_description, bytes)) << "resources.dat does not parse";
        const TiXmlElement* root = m_description.RootElement();
        ASSERT_NE(root, nullptr);
        const TiXmlElement* forms = root->FirstChildElement("Forms");
        const TiXmlElement* languages = root->FirstChildElement("Languages");
        ASSERT_TRUE(forms && languages);
        for (const TiXmlElement* set = forms->FirstChildElement(); set; set = set->NextSiblingElement()) {
            int w = 0;
            int h = 0;
            ASSERT_EQ(set->QueryIntAttribute("width", &w), TIXML_SUCCESS);
            ASSERT_EQ(set->QueryIntAttribute("height", &h), TIXML_SUCCESS);
            m_sets.push_back({w, h});
        }
        for (const TiXmlElement* l = languages->FirstChildElement(); l; l = l->NextSiblingElement()) {
            ASSERT_TRUE(l->Attribute("value") && l->Attribute("file_name"));
            m_languages.push_back({l->Attribute("value"), l->Attribute("file_name")});
            m_folder.CopyResource(kRuntime / m_languages.back().file, m_languages.back().file);
        }
        m_folder.CopyResource(kRuntime / "resources.dat", "resources.dat");
    }

    // Loads the language at exactly a set's size, so each set is checked as itself.
    void LoadExactly(const Language& language, const SizeSet& set)
    {
        std::filesystem::remove(m_folder.Settings() / "cached_resources.dat");
        ASSERT_EQ(m_resources.Load(utf8_to_wide(language.code), set.width, set.height), LoadResult::Loaded);
    }

    test_support::TempFolder m_folder;
    TiXmlDocument m_description;
    std::vector<SizeSet> m_sets;
    std::vector<Language> m_languages;
    ResourceManager m_resources;
};

TEST_F(ShippedContent, ShipsTheFourSizeSetsAndEnglishFirst)
{
    std::vector<std::pair<int, int>> sizes;
    for (const SizeSet& s : m_sets) sizes.emplace_back(s.width, s.height);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{240, 320}, {320, 240}, {480, 640}, {640, 480}}));
    ASSERT_FALSE(m_languages.empty());
    EXPECT_EQ(m_languages.front().code, "en");
}

TEST_F(ShippedContent, EveryLanguageFileParses)
{
    for (const Language& language : m_languages) {
        TiXmlDocument document;
        EXPECT_TRUE(ParseXmlText(document, test_support::TempFolder::ReadFile(kRuntime / language.file)))
            << language.file;
    }
}

TEST_F(ShippedContent, EveryRequiredItemLiesOnEachScreen)
{
    for (const Language& language : m_languages) {
        for (const SizeSet& set : m_sets) {
            SCOPED_TRACE(language.code + " " + std::to_string(set.width) + "x" + std::to_string(set.height));
            LoadExactly(language, set);
            for (LayoutItemId id : kRequiredLayoutItems) {
                ASSERT_NO_THROW(m_resources.GetItemConfig(id.group, id.index)) << id.group << "," << id.index;
            }
            for (const ItemConfig& item : m_resources.Layout()) {
                EXPECT_TRUE(0 <= item.x0 && item.x0 <= item.x1 && item.x1 <= set.width && 0 <= item.y0 &&
                            item.y0 <= item.y1 && item.y1 <= set.height)
                    << "item " << item.group << "," << item.index;
            }
            for (int id : kRequiredTextIds) EXPECT_TRUE(m_resources.Texts().count(id)) << "text " << id;
        }
    }
}

TEST_F(ShippedContent, ItemCaptionsResolveInEveryLanguage)
{
    for (const TiXmlElement* set = m_description.RootElement()->FirstChildElement("Forms")->FirstChildElement(); set;
         set = set->NextSiblingElement()) {
        for (const TiXmlElement* form = set->FirstChildElement(); form; form = form->NextSiblingElement()) {
            for (const TiXmlElement* item = form->FirstChildElement(); item; item = item->NextSiblingElement()) {
                if (!item->GetText()) continue;
                for (const Language& language : m_languages) {
                    LoadExactly(language, {std::atoi(set->Attribute("width")), std::atoi(set->Attribute("height"))});
                    EXPECT_FALSE(m_resources.GetItemText(std::atoi(form->Attribute("id")), std::atoi(item->Attribute("id")))
                                     .empty())
                        << language.code << " caption " << item->GetText();
                }
            }
        }
    }
}

TEST_F(ShippedContent, TheBoardIsPlayableOnScreenAndTheFontsHaveSizes)
{
    for (const SizeSet& set : m_sets) {
        SCOPED_TRACE(std::to_string(set.width) + "x" + std::to_string(set.height));
        LoadExactly(m_languages.front(), set);
        const ItemConfig& item = m_resources.GetItemConfig(kBoardItem.group, kBoardItem.index);
        const PixelRect rect{item.x0, item.y0, item.x1, item.y1};
        ASSERT_TRUE(IsUsableBoardRect(rect));
        const BoardGeometry board = ComputeBoardGeometry(rect);
        EXPECT_LE(board.originX + board.cellSize * board.cellsAcross, set.width);
        EXPECT_LE(board.originY + board.cellSize * board.cellsDown, set.height);
        EXPECT_EQ(set.width < set.height, board.cellsAcross < board.cellsDown) << "the board follows the screen";

        const FontSetLayout fonts = ReadFontSetLayout(m_resources, board.cellSize);
        for (int slot = 0; slot < FontSet::kSlotCount; ++slot) {
            if (slot == 1) continue; // the font file itself
            const FontSet::SlotSize size = FontSet::SizeOf(slot, fonts);
            EXPECT_TRUE(size.height > 0 && size.width > 0) << "font slot " << slot;
        }
    }
}

TEST_F(ShippedContent, EveryFontResolvesToAFile)
{
    for (const Language& language : m_languages) {
        LoadExactly(language, m_sets.front());
        for (const char* id : kRequiredFontIds) EXPECT_TRUE(m_resources.FontFiles().count(id)) << language.code << " " << id;
        for (const auto& [id, file] : m_resources.FontFiles()) {
            EXPECT_TRUE(std::filesystem::exists(kRuntime / wide_to_utf8(file))) << language.code << " font " << id;
        }
    }
}

TEST_F(ShippedContent, TextLineBreaksAreCrLf)
{
    for (const Language& language : m_languages) {
        LoadExactly(language, m_sets.front());
        for (const auto& [id, text] : m_resources.Texts()) {
            for (std::size_t i = 0; i < text.size(); ++i) {
                const bool lf = text[i] == u'\n';
                const bool cr = text[i] == u'\r';
                EXPECT_TRUE(!lf || (i > 0 && text[i - 1] == u'\r')) << language.code << " text " << id;
                EXPECT_TRUE(!cr || (i + 1 < text.size() && text[i + 1] == u'\n')) << language.code << " text " << id;
            }
        }
    }
}

} // namespace
