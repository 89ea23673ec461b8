// The shipped UI description, language files, glyph library and tutorial, as the build places them:
// every id the program asks for exists in every size set and language, rectangles lie on their screens,
// the board is playable and the game screen's parts fit around it, every font resolves to a file, every
// glyph draws, and every hint of the tutorial has its balloon, and the start-up pictures decode.
#include "app/core/start_up_state.h"
#include "app/hints/hint_launcher.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/files.h"
#include "base/utf.h"
#include "game/commands/command_list.h"
#include "game/field/field_layout.h"
#include "game/geometry/board_geometry.h"
#include "game/tables/tower_models.h"
#include "graphics/bmp_file.h"
#include "graphics/font.h"
#include "graphics/render_cache.h"
#include "graphics/surface.h"
#include "graphics/svg/svg_image.h"
#include "graphics/xml_text.h"
#include "gui/lists/combo_box.h"
#include "gui/lists/list_box.h"
#include "gui/display/caption_label.h"
#include "gui/look/button_painter.h"
#include "gui/text/rich_text_document.h"
#include "gui/text/text_box.h"
#include "host/display.h"
#include "host/system_font.h"
#include "support/shipped_content.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using test_support::kRuntime;

// The digits the board's numbers keep room for: money and score grow long, the countdown (ticks / 20)
// and the lives stay below 100.
constexpr int kMoneyDigits = 5;
constexpr int kScoreDigits = 6;
constexpr int kCountdownDigits = 2;
constexpr int kLivesDigits = 2;
constexpr int kPreviewPictures = 4;
// The longest number a panel shows (prices, damage, hit points).
constexpr int kPanelDigits = 4;
// The smallest toolbar button side a finger still hits on a 240 x 320 screen.
constexpr int kMinTouchSide = 20;
// The pixels a button's caption keeps clear of its rim on either side.
constexpr int kButtonCaptionClearance = 1;

PixelRect RectOf(const ItemConfig& item)
{
    return {item.x0, item.y0, item.x1, item.y1};
}

bool Overlap(const PixelRect& a, const PixelRect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool Inside(const PixelRect& inner, const PixelRect& outer)
{
    return outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.y0 <= inner.y0 && inner.y1 <= outer.y1;
}

std::string Describe(const PixelRect& r)
{
    return "(" + std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) + "," +
           std::to_string(r.y1) + ")";
}

// The hint commands of the shipped tutorial, read as the game reads it; fails when a line is malformed
// (the game would then show a standing board).
std::vector<HintCommand> TutorialHints()
{
    const std::string text = test_support::TempFolder::ReadFile(kRuntime / wide_to_utf8(kTutorialFile));
    std::istringstream stream(text);
    CommandLog::ReadText(stream, 0);
    const long lines = std::count(text.begin(), text.end(), '\n');
    EXPECT_EQ(CommandLog::List().Size(), lines - 1) << "the tutorial did not read to its end";
    std::vector<HintCommand> hints;
    for (const Command& command : CommandLog::List())
        if (command.index() == kCommandHint) hints.push_back(command.get<HintCommand>());
    CommandLog::ResetAll();
    return hints;
}

using test_support::SizeSet;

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

// A language file's texts or captions ("Strings" or "widget_strings") by id, as the XML holds them.
std::map<int, std::string> TableOf(const TiXmlDocument& file, const char* table)
{
    std::map<int, std::string> entries;
    const TiXmlElement* element = file.RootElement() ? file.RootElement()->FirstChildElement(table) : nullptr;
    for (const TiXmlElement* e = element ? element->FirstChildElement() : nullptr; e; e = e->NextSiblingElement())
        entries[std::atoi(e->Attribute("id"))] = e->GetText() ? e->GetText() : "";
    return entries;
}

// A text or caption that one language has and another lacks, or leaves empty, would show as a blank.
TEST_F(ShippedContent, EveryLanguageHasTheFirstLanguagesIdsAndNoBlankWhereItHasText)
{
    ASSERT_GE(m_languages.size(), 2u) << "English and German";
    std::vector<TiXmlDocument> files(m_languages.size());
    for (std::size_t i = 0; i < m_languages.size(); ++i)
        ASSERT_TRUE(ParseXmlText(files[i], test_support::TempFolder::ReadFile(kRuntime / m_languages[i].file)));
    for (const char* table : {"Strings", "widget_strings"}) {
        const std::map<int, std::string> first = TableOf(files.front(), table);
        for (std::size_t i = 1; i < m_languages.size(); ++i) {
            SCOPED_TRACE(m_languages[i].code + " " + table);
            const std::map<int, std::string> other = TableOf(files[i], table);
            for (const auto& [id, text] : first) {
                const auto found = other.find(id);
                if (found == other.end()) {
                    ADD_FAILURE() << "missing " << id;
                } else {
                    EXPECT_EQ(text.empty(), found->second.empty()) << "blank " << id;
                }
            }
            for (const auto& entry : other) EXPECT_TRUE(first.count(entry.first)) << "only here: " << entry.first;
        }
    }
}

TEST_F(ShippedContent, EveryRequiredItemLiesOnEachScreen)
{
    for (const Language& language : m_languages) {
        for (const SizeSet& set : m_sets) {
            SCOPED_TRACE(language.code + " " + test_support::SizeSetName(set));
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
        for (const Language& language : m_languages) {
            LoadExactly(language, {std::atoi(set->Attribute("width")), std::atoi(set->Attribute("height"))});
            for (const TiXmlElement* form = set->FirstChildElement(); form; form = form->NextSiblingElement()) {
                for (const TiXmlElement* item = form->FirstChildElement(); item; item = item->NextSiblingElement()) {
                    if (!item->GetText()) continue;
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
        SCOPED_TRACE(test_support::SizeSetName(set));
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

// The toolbar, panels and banner around the board each size set's board rectangle gives, and the board's
// numbers in its border rows, clear of the gates that two-route games open.
TEST_F(ShippedContent, TheGameScreenFitsAroundItsBoard)
{
    for (const SizeSet& set : m_sets) {
        SCOPED_TRACE(test_support::SizeSetName(set));
        LoadExactly(m_languages.front(), set);
        auto rect = [&](LayoutItemId id) { return RectOf(m_resources.GetItemConfig(id.group, id.index)); };
        const BoardGeometry g = ComputeBoardGeometry(rect(kBoardItem));
        const int c = g.cellSize;
        const int digit = 2 * c / 3;
        const PixelRect board{g.originX, g.originY, g.originX + c * g.cellsAcross, g.originY + c * g.cellsDown};

        const LayoutItemId toolbar[] = {kGameMenuItem, kNextWaveItem, kPanelItem, kTowerBarItem, kCaptionItem};
        for (size_t i = 0; i < std::size(toolbar); ++i) {
            EXPECT_FALSE(Overlap(rect(toolbar[i]), board)) << "item 2," << toolbar[i].index << " covers the board";
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(rect(toolbar[i]), rect(toolbar[j])))
                    << "items 2," << toolbar[i].index << " and 2," << toolbar[j].index;
        }
        for (LayoutItemId button : {kGameMenuItem, kNextWaveItem}) {
            const PixelRect r = rect(button);
            EXPECT_GE(std::min(r.x1 - r.x0, r.y1 - r.y0), kMinTouchSide) << "item 2," << button.index;
        }
        // The kind buttons lie in a row on a portrait screen and in a column beside the board otherwise.
        const PixelRect bar = rect(kTowerBarItem);
        const bool row = bar.y1 - bar.y0 < bar.x1 - bar.x0;
        EXPECT_EQ(row, set.width < set.height);
        const int along = (row ? bar.x1 - bar.x0 : bar.y1 - bar.y0) / kTowerKindCount;
        const int across = row ? bar.y1 - bar.y0 : bar.x1 - bar.x0;
        EXPECT_GE(std::min(along, across), kMinTouchSide) << "kind buttons";

        const PixelRect wave = rect(kNextWaveItem);
        EXPECT_GE(wave.x1 - wave.x0, c + 2 * digit) << "the wave badge";
        EXPECT_GE(wave.y1 - wave.y0, c) << "the wave badge";
        // The panels' grid: two rows of icons and numbers, or six slots in a column.
        const PixelRect panel = rect(kPanelItem);
        const int pw = panel.x1 - panel.x0;
        const int ph = panel.y1 - panel.y0;
        if (ph < pw) {
            EXPECT_EQ(row, true) << "a row panel beside a column bar";
            EXPECT_GE(ph, 2 * c + 2);
            EXPECT_GE(pw, c / 2 + 5 * c + kPanelDigits * digit);
        } else {
            EXPECT_GE(ph, 6 * c + 2);
            EXPECT_GE(pw, kPanelDigits * digit);
        }
        EXPECT_TRUE(Inside(rect(kBannerItem), board)) << "the banner";

        // Each number with its icon one cell to the left, and the preview strip left of its item.
        auto number = [&](LayoutItemId id, int digits) {
            const PixelRect r = rect(id);
            return PixelRect{r.x0 - c, r.y0, r.x0 + digits * digit, r.y0 + c};
        };
        const PixelRect previewItem = rect(kHudPreviewItem);
        EXPECT_LE(previewItem.y1 - previewItem.y0, previewItem.x1 - previewItem.x0) << "the preview runs leftward";
        const PixelRect hud[] = {number(kHudMoneyItem, kMoneyDigits), number(kHudScoreItem, kScoreDigits),
                                 number(kHudCountdownItem, kCountdownDigits), number(kHudLivesItem, kLivesDigits),
                                 {previewItem.x0 - kPreviewPictures * c, previewItem.y0, previewItem.x0,
                                  previewItem.y0 + c}};
        const FieldLayout field(g.cellsDown, g.cellsAcross, 2, g.sizeClass);
        const int gateX0 = board.x0 + field.GateY() * c;
        const int gateX1 = board.x0 + (field.GateY() + FieldLayout::kGateSpanY + 1) * c;
        const int band = (g.sizeClass + 1) * c;
        const PixelRect gates[] = {{gateX0, board.y0, gateX1, board.y0 + band}, {gateX0, board.y1 - band, gateX1, board.y1}};
        for (size_t i = 0; i < std::size(hud); ++i) {
            EXPECT_TRUE(Inside(hud[i], board)) << "board number " << i << " " << Describe(hud[i]);
            for (const PixelRect& gate : gates) EXPECT_FALSE(Overlap(hud[i], gate)) << "board number " << i << " on a gate";
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(hud[i], hud[j])) << "board numbers " << i << ", " << j;
        }
    }
}

// The game's fonts as the font set makes them for the loaded tables, from the shipped font file.
class GameFonts {
public:
    explicit GameFonts(const ResourceManager& resources) : m_resources(resources)
    {
        const std::string bytes =
            test_support::TempFolder::ReadFile(kRuntime / wide_to_utf8(resources.FontFiles().at("base")));
        m_data = std::make_shared<const std::vector<unsigned char>>(bytes.begin(), bytes.end());
        const ItemConfig& board = resources.GetItemConfig(kBoardItem.group, kBoardItem.index);
        m_layout = ReadFontSetLayout(resources, ComputeBoardGeometry(RectOf(board)).cellSize);
    }

    // The length of the text along the item: across it with the flat font, or up it with the turned one
    // when the item stands upright, as the game screen's painters draw.
    std::pair<int, int> LengthAndRoom(LayoutItemId id, int flatSlot, int turnedSlot, const std::u16string& text)
    {
        const PixelRect r = RectOf(m_resources.GetItemConfig(id.group, id.index));
        const bool upright = r.y1 - r.y0 >= r.x1 - r.x0;
        Font& font = Slot(upright ? turnedSlot : flatSlot);
        return upright ? std::pair(font.TextAdvanceY(text), r.y1 - r.y0) : std::pair(font.TextWidth(text), r.x1 - r.x0);
    }
    int Width(int slot, const std::u16string& text) { return Slot(slot).TextWidth(text); }
    int Height(int slot) const { return FontSet::SizeOf(slot, m_layout).height; }

private:
    Font& Slot(int slot)
    {
        std::unique_ptr<Font>& font = m_fonts[slot];
        if (!font) {
            const FontSet::SlotSize size = FontSet::SizeOf(slot, m_layout);
            font = std::make_unique<Font>(size.preset, size.height, size.width, m_data);
            if (size.rotated) font->SetTransform(agg::trans_affine_rotation(agg::pi / 2.0));
        }
        return *font;
    }

    const ResourceManager& m_resources;
    FontData m_data;
    FontSetLayout m_layout;
    std::map<int, std::unique_ptr<Font>> m_fonts;
};

// The names the game screen shows fit where it shows them, in every language: the caption's tower and
// creature names, the mode panel's game kinds, the banners' notices.
TEST_F(ShippedContent, TheGameScreensNamesFitTheirPlaces)
{
    for (const Language& language : m_languages) {
        for (const SizeSet& set : m_sets) {
            SCOPED_TRACE(language.code + " " + test_support::SizeSetName(set));
            LoadExactly(language, set);
            GameFonts fonts(m_resources);
            auto fits = [&](LayoutItemId id, int flatSlot, int turnedSlot, const std::u16string& text) {
                const auto [length, room] = fonts.LengthAndRoom(id, flatSlot, turnedSlot, text);
                EXPECT_LE(length, room) << wide_to_utf8(text);
            };
            std::vector<int> names;
            for (int kind = 0; kind < kTowerKindCount; ++kind) names.push_back(game_screen_item::kFirstTowerKindTextId + kind);
            for (int id = game_screen_item::kFirstCreatureTextId; id <= kHiddenCreatureText; ++id) names.push_back(id);
            for (int id : names)
                fits(kCaptionItem, FontSet::kCaptionFontSlot, FontSet::kCaptionFontRotatedSlot, m_resources.GetText(id));
            for (int mode = 0; mode < 4; ++mode)
                fits(kPanelItem, FontSet::kSmallFontSlot, FontSet::kPanelFontRotatedSlot,
                     m_resources.GetText(kGameKindFirstText + mode));
            fits(kBannerItem, FontSet::kUiFontSlot, FontSet::kUiFontSlot, m_resources.GetText(game_screen_item::kRouteBlockedTextId));
            fits(kBannerItem, FontSet::kUiFontSlot, FontSet::kUiFontSlot, m_resources.GetText(game_screen_item::kBonusTextId) + u" 999");
        }
    }
}

// The dialogs' and the loading screen's words fit where they are drawn, in every language: titles in the
// small font 2 pixels in from either side, buttons in the UI font, captions in the system font 3 pixels
// in: one line each, but every text a notice shows wraps into the lines the notice holds.
TEST_F(ShippedContent, TheDialogsWordsFitTheirPlaces)
{
    constexpr int kTitleInset = 2;
    host::SystemFont system;
    ASSERT_TRUE(system.Loaded());
    for (const Language& language : m_languages) {
        for (const SizeSet& set : m_sets) {
            SCOPED_TRACE(language.code + " " + std::to_string(set.width) + "x" + std::to_string(set.height));
            LoadExactly(language, set);
            system.FollowScreen(set.width, set.height);
            GameFonts fonts(m_resources);
            auto width = [&](LayoutItemId id) {
                const ItemConfig& item = m_resources.GetItemConfig(id.group, id.index);
                return item.x1 - item.x0;
            };
            auto caption = [&](LayoutItemId id) { return m_resources.GetItemText(id.group, id.index); };
            auto title = [&](LayoutItemId id, const std::u16string& text) {
                EXPECT_LE(fonts.Width(FontSet::kSmallFontSlot, text) + 2 * kTitleInset, width(id)) << wide_to_utf8(text);
            };
            for (LayoutItemId id : {kMessageBoxTitleItem, kTextInputTitleItem, kLanguageTitleItem, kWaitTitleItem,
                                    kNoticeTitleItem, kLoadingTitleItem})
                title(id, caption(id));
            for (int prompt : {kRenamePlayerPromptText, kNewPlayerPromptText}) title(kTextInputTitleItem, m_resources.GetText(prompt));
            for (int page = kFirstHintPage; page <= kLastHintPage; page += kHintPageStep)
                title(kLoadingTitleItem, m_resources.GetText(page));
            auto line = [&](LayoutItemId id, const std::u16string& text) {
                EXPECT_LE(system.Measure(text).cx + 2 * kCaptionInset, width(id)) << wide_to_utf8(text);
            };
            for (LayoutItemId id : {kMessageBoxTextItem, kWaitTextItem, kNoticeTextItem}) line(id, caption(id));
            // Every notice, under either title it is shown with, wrapped into the lines its caption holds.
            for (LayoutItemId id : {kNoticeTitleItem, kWaitTitleItem}) title(kNoticeTitleItem, caption(id));
            const ItemConfig& notice = m_resources.GetItemConfig(kNoticeTextItem.group, kNoticeTextItem.index);
            auto measure = [&system](const std::u16string& piece) {
                const host::TextExtent extent = system.Measure(piece);
                return plexa::size{extent.cx, extent.cy};
            };
            for (int id : kNoticeTextIds) {
                const std::u16string text = m_resources.GetText(id);
                const std::vector<std::u16string> lines = CaptionLines(text, notice.x1 - notice.x0, measure);
                for (const std::u16string& wrapped : lines) line(kNoticeTextItem, wrapped);
                EXPECT_LE(static_cast<int>(lines.size()) * system.PixelHeight() + 2 * kCaptionInset,
                          notice.y1 - notice.y0)
                    << wide_to_utf8(text) << ": " << lines.size() << " lines";
            }
        }
    }
}

// The results screen's and the score submission's texts fit their places in every language: the
// titles, buttons, total and notice in the label font; captions, values and the upload's notices in the
// system font at the screen's scale.
TEST_F(ShippedContent, TheResultsTextsFitTheirPlaces)
{
    namespace results = results_item;
    namespace form = submit_form_item;
    host::SystemFont system;
    ASSERT_TRUE(system.Loaded());
    // The value labels draw 3 pixels inside their rectangle; six digits stand for the largest total.
    constexpr int kValueInset = 3;
    const std::u16string kLargestNumber = u"999999";
    for (const Language& language : m_languages) {
        for (const SizeSet& set : m_sets) {
            SCOPED_TRACE(language.code + " " + std::to_string(set.width) + "x" + std::to_string(set.height));
            LoadExactly(language, set);
            system.FollowScreen(set.width, set.height);
            GameFonts fonts(m_resources);
            auto fitsLabelFont = [&](LayoutItemId id, const std::u16string& text) {
                const auto [length, room] = fonts.LengthAndRoom(id, FontSet::kUiFontSlot, FontSet::kUiFontSlot, text);
                EXPECT_LE(length, room) << wide_to_utf8(text);
            };
            auto fitsSystemFont = [&](LayoutItemId id, const std::u16string& text, int inset) {
                const ItemConfig& item = m_resources.GetItemConfig(id.group, id.index);
                EXPECT_LE(system.Measure(text).cx, item.x1 - item.x0 - 2 * inset) << wide_to_utf8(text);
            };
            auto caption = [&](LayoutItemId id) { return m_resources.GetItemText(id.group, id.index); };
            for (int id : {results::kLostTextId, results::kWonTextId, results::kPlaybackTextId})
                fitsLabelFont({results::kGroup, results::kTitle}, m_resources.GetText(id));
            for (LayoutItemId id : {LayoutItemId{results::kGroup, results::kHighScores},
                                    LayoutItemId{results::kGroup, results::kSubmit},
                                    LayoutItemId{results::kGroup, results::kSentNotice}, LayoutItemId{form::kGroup, form::kOk},
                                    LayoutItemId{form::kGroup, form::kCancel}, LayoutItemId{form::kGroup, form::kNameLabel},
                                    LayoutItemId{form::kGroup, form::kGroupLabel}})
                fitsLabelFont(id, caption(id));
            fitsLabelFont({results::kGroup, results::kTotalValue}, kLargestNumber);
            for (int index : {results::kKindCaption, results::kWavesCaption, results::kPointsCaption,
                              results::kBonusCaption, results::kLivesCaption, results::kTotalCaption})
                fitsSystemFont({results::kGroup, index}, caption({results::kGroup, index}), 0);
            for (int mode = 0; mode < 4; ++mode)
                fitsSystemFont({results::kGroup, results::kKindValue}, m_resources.GetText(kGameKindFirstText + mode),
                               kValueInset);
            for (int index : {results::kWavesValue, results::kPointsValue, results::kBonusValue, results::kLivesValue})
                fitsSystemFont({results::kGroup, index}, kLargestNumber, kValueInset);
        }
    }
}

// How a captioned item draws its words, as its widget paints them.
enum class Place {
    Button,        // the label font, inside the body and its border
    Label,         // the label font, across the whole item
    Title,         // a panel's title: the small font, 2 pixels in from either side
    CheckBox,      // the small font right of the square box
    SliderCaption, // the small font, 3 pixels in
    SystemLine,    // the system font across the whole item (the results' captions)
    SystemCaption, // the system font, 3 pixels in (the dialogs' questions, the wait overlay, value labels)
    Wrapped,       // a text box: wraps into its rows
    NotDrawn,      // the hint arrows' direction words
};

Place PlaceOf(int group, int index)
{
    constexpr int kFirstHintGroup = 30;
    constexpr int kLastHintGroup = 40;
    if (group >= kFirstHintGroup && group <= kLastHintGroup)
        return index == kHintOwnPanelItem ? Place::Title : Place::NotDrawn;
    static const std::map<std::pair<int, int>, Place> places = {
        {{1, 3}, Place::Button},  {{1, 5}, Place::Button},   {{1, 6}, Place::Button},   {{1, 7}, Place::Button},
        {{1, 8}, Place::Button},  {{1, 9}, Place::Button},   {{1, 10}, Place::Button},  {{3, 5}, Place::Button},
        {{3, 7}, Place::Button},  {{3, 8}, Place::Label},    {{4, 1}, Place::Label},    {{4, 3}, Place::Button},
        {{9, 1}, Place::Title},   {{9, 2}, Place::Button},   {{9, 3}, Place::Button},   {{9, 6}, Place::Label},
        {{9, 7}, Place::Label},   {{11, 1}, Place::Button},  {{11, 2}, Place::Button},  {{11, 3}, Place::Button},
        {{11, 4}, Place::Button}, {{11, 6}, Place::Label},   {{13, 1}, Place::Label},   {{13, 2}, Place::Button},
        {{13, 3}, Place::Button}, {{13, 4}, Place::Button},  {{13, 6}, Place::Button},  {{14, 1}, Place::Label},
        {{14, 3}, Place::Button}, {{15, 1}, Place::Title},   {{15, 2}, Place::Button},  {{15, 3}, Place::Button},
        {{15, 4}, Place::SystemCaption}, {{16, 1}, Place::Label}, {{16, 2}, Place::CheckBox},
        {{16, 3}, Place::Button}, {{16, 5}, Place::SliderCaption}, {{16, 7}, Place::SliderCaption},
        {{16, 9}, Place::Button}, {{17, 3}, Place::Button},  {{17, 4}, Place::Button},  {{17, 6}, Place::SystemLine},
        {{17, 7}, Place::SystemLine}, {{17, 8}, Place::SystemLine}, {{17, 9}, Place::SystemLine},
        {{17, 14}, Place::Label}, {{17, 15}, Place::SystemLine}, {{17, 17}, Place::SystemLine},
        {{18, 1}, Place::Label},  {{18, 3}, Place::Button},  {{18, 4}, Place::Button},  {{18, 7}, Place::SystemCaption},
        {{20, 1}, Place::Title},  {{20, 2}, Place::Button},  {{20, 3}, Place::Button},  {{23, 1}, Place::Title},
        {{23, 3}, Place::Button}, {{23, 4}, Place::Button},  {{24, 1}, Place::Title},   {{24, 2}, Place::SystemCaption},
        {{25, 1}, Place::Title},  {{25, 2}, Place::Button},  {{27, 1}, Place::Title},   {{27, 4}, Place::Wrapped},
        {{28, 2}, Place::Button},
    };
    const auto found = places.find({group, index});
    return found == places.end() ? Place::NotDrawn : found->second;
}

bool IsKnownPlace(int group, int index)
{
    return group >= 30 && group <= 40 ? true : PlaceOf(group, index) != Place::NotDrawn;
}

// Every caption of every screen, dialog, balloon and list, and the texts the screens put in captioned
// places (the start button's, the game kinds', the languages' names, the high-score list's swapped
// captions), fit the body they are drawn in: in every language, at every size set, in the font the
// widget draws with (the system font at the screen's scale).
TEST_F(ShippedContent, EveryCaptionFitsTheBodyItIsDrawnIn)
{
    constexpr int kTitleInset = 2;
    constexpr int kSliderCaptionInset = 3;
    // A combo box's or list's row: 1 pixel in, 3 at the right, then the text inset.
    constexpr int kRowFrame = 4;
    namespace scores = high_score_list_item;
    host::SystemFont system;
    ASSERT_TRUE(system.Loaded());
    for (const Language& language : m_languages) {
        for (const SizeSet& set : m_sets) {
            SCOPED_TRACE(language.code + " " + test_support::SizeSetName(set));
            LoadExactly(language, set);
            system.FollowScreen(set.width, set.height);
            const double scale = host::ScreenScale(set.width, set.height);
            const int cell = system.PixelHeight();
            GameFonts fonts(m_resources);
            auto fits = [&](const ItemConfig& item, Place place, const std::u16string& text) {
                const int w = item.x1 - item.x0;
                const int h = item.y1 - item.y0;
                const std::string what = "item " + std::to_string(item.group) + "," + std::to_string(item.index) +
                                         " \"" + wide_to_utf8(text) + "\"";
                switch (place) {
                case Place::Button: {
                    const int border = static_cast<int>(ButtonShapeForHeight(h).border);
                    EXPECT_LE(fonts.Width(FontSet::kUiFontSlot, text) + 2 * kButtonCaptionClearance, ButtonCaptionRoom(w, h))
                        << what << ": touches the rim";
                    EXPECT_LE(fonts.Height(FontSet::kUiFontSlot), h - 2 * border) << what;
                    break;
                }
                case Place::Label:
                    EXPECT_LE(fonts.Width(FontSet::kUiFontSlot, text), w) << what;
                    EXPECT_LE(fonts.Height(FontSet::kUiFontSlot), h) << what;
                    break;
                case Place::Title:
                    EXPECT_LE(fonts.Width(FontSet::kSmallFontSlot, text) + 2 * kTitleInset, w) << what;
                    break;
                case Place::CheckBox: EXPECT_LE(fonts.Width(FontSet::kSmallFontSlot, text), w - h - 1) << what; break;
                case Place::SliderCaption:
                    EXPECT_LE(fonts.Width(FontSet::kSmallFontSlot, text) + 2 * kSliderCaptionInset, w) << what;
                    break;
                case Place::SystemLine:
                    EXPECT_LE(system.Measure(text).cx, w) << what;
                    EXPECT_LE(cell, h) << what;
                    break;
                case Place::SystemCaption:
                    EXPECT_LE(system.Measure(text).cx + 2 * kCaptionInset, w) << what;
                    EXPECT_LE(cell + 2 * kCaptionInset, h) << what;
                    break;
                case Place::Wrapped:
                    EXPECT_LE(cell, h) << what << ": not one row";
                    break;
                case Place::NotDrawn: break;
                }
            };
            auto item = [&](int group, int index) { return m_resources.GetItemConfig(group, index); };

            for (const ItemConfig& config : m_resources.Layout()) {
                if (config.text.empty()) continue;
                EXPECT_TRUE(IsKnownPlace(config.group, config.index))
                    << "item " << config.group << "," << config.index << ": a caption the lint does not place";
                fits(config, PlaceOf(config.group, config.index), config.text);
            }
            // The high-score list swaps the title's and the toggle's captions.
            fits(item(scores::kGroup, scores::kToggle), Place::Button, m_resources.GetItemText(scores::kGroup, scores::kTitle));
            fits(item(scores::kGroup, scores::kTitle), Place::Label, m_resources.GetItemText(scores::kGroup, scores::kToggle));
            for (int id : {kContinueGameTextId, kQuickGameTextId})
                fits(item(main_menu_item::kGroup, main_menu_item::kStart), Place::Button, m_resources.GetText(id));
            for (int kind = 0; kind < new_game_item::kKindCount; ++kind)
                fits(item(new_game_item::kGroup, new_game_item::kFirstKind + kind), Place::Button,
                     m_resources.GetText(kGameKindFirstText + kind));

            // Drop-down lists: the caption beside its drop button, the rows beside the scroll bar, each as
            // tall as the system font needs.
            const int captionHeight = static_cast<int>(ComboBox::kCaptionHeight * scale);
            const int rowHeight = static_cast<int>(ComboBox::kRowHeight * scale);
            EXPECT_LE(cell + 2 * (1 + kTextInset), captionHeight);
            EXPECT_LE(cell + 2 * (1 + kTextInset), rowHeight);
            EXPECT_LE(cell + 2 * (1 + kTextInset), static_cast<int>(PlayerListBox::kRowHeight * scale)) << "players' rows";
            auto fitsCombo = [&](LayoutItemId id, const std::u16string& text) {
                const ItemConfig& box = item(id.group, id.index);
                const int w = box.x1 - box.x0;
                const std::string what = "combo " + std::to_string(id.group) + "," + std::to_string(id.index) + " \"" +
                                         wide_to_utf8(text) + "\"";
                EXPECT_LE(system.Measure(text).cx, w - captionHeight - 2 * (1 + kTextInset)) << what << " caption";
                EXPECT_LE(system.Measure(text).cx, w - kSideScrollBarWidth - kRowFrame - 2 * kTextInset) << what << " row";
            };
            for (int kind = 0; kind < new_game_item::kKindCount; ++kind)
                fitsCombo({scores::kGroup, scores::kKindSelector}, m_resources.GetText(kGameKindFirstText + kind));
            fitsCombo(kLanguageListItem, m_resources.GetText(kLanguageNameText));
        }
    }
}

TEST_F(ShippedContent, EveryGlyphDrawsAtButtonSizes)
{
    std::ifstream library(kRuntime / wide_to_utf8(kGlyphLibraryFile), std::ios::binary);
    ASSERT_TRUE(library);
    plexa::load_glyphs(library);
    for (int id : kRequiredGlyphIds) {
        const TiXmlElement* glyph = plexa::find_glyph(id);
        ASSERT_NE(glyph, nullptr) << "glyph " << id;
        for (int side : {20, 40}) {
            Surface surface(side, side);
            surface.Clear(kTransparent);
            RenderSvgInRect(*glyph, surface.Format(), 0.0, 0.0, side, side);
            int inked = 0;
            for (std::size_t i = 3; i < surface.ByteSize(); i += 4) inked += surface.Pixels()[i] != 0;
            // A tenth of the square at least: a glyph fitted to a speck or drawn off its box fails.
            EXPECT_GE(inked, side * side / 10) << "glyph " << id << " at " << side;
        }
    }
    plexa::release_render_cache();
}

// Each hint of the tutorial names a balloon (panel with its title, arrow with its direction word) and a
// text in every size set and language, and its panel leaves the arrow's head in sight.
TEST_F(ShippedContent, EveryTutorialHintHasItsBalloon)
{
    const std::vector<HintCommand> hints = TutorialHints();
    ASSERT_FALSE(hints.empty());
    for (const Language& language : m_languages) {
        for (const SizeSet& set : m_sets) {
            SCOPED_TRACE(language.code + " " + test_support::SizeSetName(set));
            LoadExactly(language, set);
            for (const HintCommand& hint : hints) {
                SCOPED_TRACE("hint " + std::to_string(hint.group) + ", text " + std::to_string(hint.textId));
                EXPECT_FALSE(m_resources.Texts().count(hint.textId) == 0 || m_resources.Texts().at(hint.textId).empty());
                ASSERT_NO_THROW(m_resources.GetItemConfig(hint.group, kHintOwnPanelItem));
                ASSERT_NO_THROW(m_resources.GetItemConfig(hint.group, kHintOwnArrowItem));
                const ItemConfig& panel = m_resources.GetItemConfig(hint.group, kHintOwnPanelItem);
                const ItemConfig& arrow = m_resources.GetItemConfig(hint.group, kHintOwnArrowItem);
                EXPECT_FALSE(panel.text.empty()) << "title";
                const std::optional<ArrowShape> shape =
                    ArrowShapeIn({arrow.x0, arrow.y0, arrow.x1, arrow.y1}, ArrowDirectionOf(arrow.text));
                ASSERT_TRUE(shape) << "the arrow's caption is no direction word";
                const auto [minX, maxX] = std::minmax({shape->head[0].x, shape->head[1].x, shape->head[2].x});
                const auto [minY, maxY] = std::minmax({shape->head[0].y, shape->head[1].y, shape->head[2].y});
                const PixelRect head{int(minX), int(minY), int(maxX), int(maxY)};
                EXPECT_FALSE(Overlap(head, RectOf(panel))) << "the panel hides the arrow's head";
            }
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

// Text boxes break lines on CR and ignore LF: every break must be the pair.
bool BreaksAreCrLf(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) return false;
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) return false;
    }
    return true;
}

TEST_F(ShippedContent, TextLineBreaksAreCrLf)
{
    for (const Language& language : m_languages) {
        LoadExactly(language, m_sets.front());
        for (const auto& [id, text] : m_resources.Texts()) {
            EXPECT_TRUE(BreaksAreCrLf(text)) << language.code << " text " << id;
        }
    }
}

// Every language names its own three help documents; each parses, holds only paragraphs, pictures and
// breaks, and every picture it names loads as the game's BMP.
TEST_F(ShippedContent, EveryHelpDocumentParsesAndEveryPictureLoads)
{
    for (const auto& entry : std::filesystem::directory_iterator(kRuntime)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("help_", 0) == 0) m_folder.CopyResource(entry.path(), name);
    }
    std::set<std::u16string> files;
    for (const Language& language : m_languages) {
        LoadExactly(language, m_sets.front());
        for (int topic = 0; topic < help_topic_item::kTopicCount; ++topic) {
            const std::u16string file = m_resources.GetText(help_topic_item::kFirstTopicTextId + topic);
            SCOPED_TRACE(language.code + " " + wide_to_utf8(file));
            EXPECT_TRUE(files.insert(file).second) << "a document of its own";
            ASSERT_TRUE(IsResourceRelativePath(wide_to_utf8(file)));
            RichTextDocument document;
            ASSERT_TRUE(document.TryLoad(file));
            ASSERT_NO_THROW(document.Build(200, [](const std::u16string& text) {
                return plexa::size{static_cast<int>(text.size()) * 6, 10};
            }));
            int pictures = 0;
            for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
                if (std::string_view(e->Value()) == "img") {
                    ++pictures;
                } else if (const char* text = e->GetText()) {
                    EXPECT_TRUE(BreaksAreCrLf(utf8_to_wide(text))) << text;
                }
            }
            EXPECT_EQ(std::count_if(document.Items().begin(), document.Items().end(),
                                    [](const RichTextItem& item) { return item.kind == RichTextItemKind::Picture; }),
                      pictures)
                << "every picture loads";
        }
    }
}

// The pictures start-up opens are shipped and decode as the game's BMP; the title images keep the shape a
// portrait screen scales them to (62% and 39% of its width by a third of the band's height), so their
// lettering is not squeezed.
TEST_F(ShippedContent, EveryRequiredPictureDecodesAndTheTitlesKeepTheirShape)
{
    const auto load = [this](const char16_t* name) {
        m_folder.CopyResource(kRuntime / wide_to_utf8(name), wide_to_utf8(name));
        return LoadBmpFile(OpenResource(name));
    };
    for (const char16_t* name : kRequiredPictureFiles) {
        const std::shared_ptr<Surface> picture = load(name);
        ASSERT_TRUE(picture) << wide_to_utf8(name) << " is shipped as a 32-bit BMP";
        EXPECT_GT(picture->Width(), 0);
        EXPECT_GT(picture->Height(), 0);
    }
    // 148 x 21 and 93 x 21 on a 240 x 320 screen.
    constexpr double kFirstShape = 148.0 / 21.0;
    constexpr double kSecondShape = 93.0 / 21.0;
    constexpr double kTolerance = 0.05;
    const std::shared_ptr<Surface> first = load(kTitleFirstImageFile);
    const std::shared_ptr<Surface> second = load(kTitleSecondImageFile);
    EXPECT_NEAR(double(first->Width()) / first->Height() / kFirstShape, 1.0, kTolerance);
    EXPECT_NEAR(double(second->Width()) / second->Height() / kSecondShape, 1.0, kTolerance);
}

// The main menu's buttons are see-through: the start-up picture, scaled to the screen as start-up scales
// it, holds nothing bright (its watchtower's lit window) behind any of them, on the size sets and on a
// screen scaled from one.
TEST_F(ShippedContent, NothingBrightOfTheStartUpPictureShowsThroughTheMainMenusButtons)
{
    // Brighter than every star: the lit window's colour.
    constexpr int kBrightChannel = 0xA0;
    m_folder.CopyResource(kRuntime / wide_to_utf8(kStartUpPictureFile), wide_to_utf8(kStartUpPictureFile));
    const std::shared_ptr<Surface> logo = LoadBmpFile(OpenResource(kStartUpPictureFile));
    ASSERT_TRUE(logo);
    std::vector<SizeSet> screens = m_sets;
    screens.push_back({800, 600});
    screens.push_back({600, 800});
    for (const SizeSet& screen : screens) {
        SCOPED_TRACE(test_support::SizeSetName(screen));
        LoadExactly(m_languages.front(), screen);
        Surface picture(screen.width, screen.height);
        ScaleSurface(*logo, picture);
        for (const ItemConfig& item : m_resources.Layout()) {
            if (item.group != main_menu_item::kGroup || item.index < main_menu_item::kPlayers ||
                item.index > main_menu_item::kQuit)
                continue;
            int brightest = 0;
            for (int y = item.y0; y < item.y1; ++y) {
                // Rows are counted up from the bottom; memory holds the top row first.
                const unsigned char* row = picture.Pixels() + static_cast<std::size_t>(screen.height - 1 - y) * screen.width * 4;
                for (int x = item.x0; x < item.x1; ++x)
                    for (int c = 0; c < 3; ++c) brightest = std::max<int>(brightest, row[x * 4 + c]);
            }
            EXPECT_LT(brightest, kBrightChannel) << "behind button " << item.index;
        }
    }
}

} // namespace
