// The high-score list's layout, its table loading (local, or on-line behind the wait overlay), the
// toggle, the row activation and the painting of the rows.
#include "screens/scores/high_score_list_screen.h"

#include "app/dialogs/notice_box.h"
#include "app/dialogs/wait_overlay.h"
#include "app/net/score_client.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "game/world/game_world.h"
#include "graphics/font.h"
#include "graphics/render_cache.h"
#include "gui/look/painters.h"
#include "gui/look/palette.h"
#include "gui/scene/scene_commands.h"
#include "plexa/runtime.h"

#include <algorithm>
#include <string>

namespace {


// The board offset of a local table when no game world exists.
constexpr int kDefaultBoardOffset = 1;
// Activation ignores any index beyond this (and every negative one, taken as unsigned).
constexpr unsigned kLastActivatableRow = 1000;

// Row painting.
constexpr PaletteColour kHighlight{0xD4EFDF, palette::kOpaque};
constexpr double kHighlightRadius = 2.0;
constexpr PaletteColour kPlayBoxFill = palette::kButtonPressedFill;
constexpr PaletteColour kPlayBoxOutline = palette::kButtonBorder;
constexpr double kPlayBoxRadius = 5.0;
constexpr int kPlayBoxGlyphInset = 2;
constexpr PaletteColour kRowLine{0x808080, 200};

// Between a row's texts, so that a cut text never touches the next.
constexpr int kCellGap = 4;

int LocalBoardOffset()
{
    const GameWorld* world = GameWorld::Current();
    return world ? world->Layout().Border() : kDefaultBoardOffset;
}

bool IsControlCharacter(char16_t c)
{
    constexpr char16_t kFirstPrintable = 0x20;
    constexpr char16_t kDelete = 0x7F;
    constexpr char16_t kLastC1Control = 0x9F;
    return c < kFirstPrintable || (c >= kDelete && c <= kLastC1Control);
}

// A server's text as a cell shows it: no control characters, which the font draws as boxes, and no more
// characters than the cell has columns, so a name of any length costs no more than one that fills it.
std::u16string CellText(std::u16string_view text, int columns)
{
    std::u16string shown;
    for (char16_t c : text) {
        if (static_cast<int>(shown.size()) >= columns) break;
        if (!IsControlCharacter(c)) shown += c;
    }
    return shown;
}

// The text aligned in the box as DrawScreenText draws it, but only in the columns left..right - 1.
void DrawCellText(Font* font, std::u16string_view text, const plexa::rect& box, int flags, int left, int right)
{
    const std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    if (!screen || right <= left) return;
    BaseRenderer& base = screen->base();
    const agg::rect_i saved = base.clip_box();
    const int x1 = std::max(saved.x1, left);
    const int x2 = std::min(saved.x2, right - 1);
    if (x2 < x1 || saved.y2 < saved.y1) return;
    base.clip_box_naked(x1, saved.y1, x2, saved.y2);
    DrawScreenText(font, CellText(text, right - left), box, flags);
    base.clip_box_naked(saved.x1, saved.y1, saved.x2, saved.y2);
}

} // namespace

// --- rows ----------------------------------------------------------------------------------------

void ScoreListRow::Paint(const plexa::paint_event& paint)
{
    // List boxes stay inside the frame while it opens.
    ClipToFrame();
    // The row's clip rectangle lies in the list panel's window; the painter works in screen pixels.
    const plexa::rect& b = paint.bounds;
    const plexa::rect row{b.x0 + paint.origin_x, b.y0 + paint.origin_y, b.x1 + paint.origin_x, b.y1 + paint.origin_y};
    PaintScoreRow(row, Item().highlighted, dynamic_cast<const HighScoreRow*>(Entry().get()));
}

void PaintScoreRow(const plexa::rect& row, bool highlighted, const HighScoreRow* shown)
{
    Canvas canvas;
    const plexa::device& d = canvas.Device();
    const auto [x0, y0, x1, y1] = row;
    if (highlighted) {
        plexa::fill_round_rect(d, {double(x0 + 1), double(y0 + 3), double(x1 - 3), double(y1 - 2)}, kHighlightRadius,
                               kHighlight.colour, kHighlight.alpha);
    }
    if (shown) {
        Font* font = FontSet::Instance().SmallFont();
        const int m = x0 + 4;
        const int l = y0 + 6;
        const int o = x1 - 4;
        const int h = y1 - 4;
        const int dh = h - l;
        const int mid = l + dh / 2;
        const int w = font ? font->PixelHeight() + 1 : 1;
        const std::u16string place = DecimalText(shown->place);
        const std::u16string score = DecimalText(shown->entry.score);
        // The texts start 2 w right of the place, or after a place too wide for that (the on-line list's).
        const int text = std::max(m + 2 * w, font ? m + font->TextWidth(place) + kCellGap : 0);
        const int scoreLeft = font ? o - font->TextWidth(score) : o;
        const plexa::rect box{x1 - dh / 2 - dh / 4, y0 + 2, x1 - dh / 4, y0 + dh / 2 + 2};

        DrawCellText(font, place, {m, l, o, h}, text_align::kLeft, m, text - kCellGap);
        DrawCellText(font, score, {text, mid, o, h}, text_align::kRight, text, x1);

        plexa::fill_round_rect(d, ToDouble(box), kPlayBoxRadius, kPlayBoxFill.colour, kPlayBoxFill.alpha);
        plexa::stroke_round_rect(d, ToDouble(box), kPlayBoxRadius, 1.0, kPlayBoxOutline.colour, kPlayBoxOutline.alpha);
        const int inset = kPlayBoxGlyphInset;
        const plexa::size glyph{box.x1 - box.x0 - 2 * inset, box.y1 - box.y0 - 2 * inset};
        if (glyph.width > 0 && glyph.height > 0)
            plexa::draw_svg_cached(d, glyph_id::kPlay, glyph, {box.x0 + inset, box.y0 + inset});

        // The name ends before the score beside it and, on the middle line, before the play box below it.
        if (!shown->entry.os.empty()) {
            DrawCellText(font, shown->entry.os, {text, l, o, mid}, text_align::kLeft, text, box.x0 - kCellGap);
            DrawCellText(font, shown->entry.name, {text, mid, o, h}, text_align::kLeft, text, scoreLeft - kCellGap);
        } else {
            DrawCellText(font, shown->entry.name, {text, mid, o, mid}, text_align::kLeft, text,
                         std::min(scoreLeft, box.x0) - kCellGap);
        }
    }
    plexa::fill_rect(d, {x0, y0, x1, y0}, kRowLine.colour, kRowLine.alpha);
}

// --- the screen ----------------------------------------------------------------------------------

HighScoreListScreen::HighScoreListScreen(const ParentWindow& parent) : Screen(parent) { Layout(parent); }

void HighScoreListScreen::Layout(const ParentWindow& parent)
{
    online = false;
    PlaceFrame(high_score_list_item::kGroup, high_score_list_item::kFrame);

    // The list ends a third of the toggle button's height above it.
    const ItemConfig& listItem = LookupItemConfig(high_score_list_item::kGroup, high_score_list_item::kList);
    const ItemConfig& toggleItem = LookupItemConfig(high_score_list_item::kGroup, high_score_list_item::kToggle);
    const int bottom = toggleItem.y1 + (toggleItem.y1 - toggleItem.y0) / 3;
    list = std::make_shared<ScoreListBox>(plexa::rect{listItem.x0, bottom, listItem.x1, listItem.y1},
                                          [](std::shared_ptr<ClipPanel> panel) {
                                              return std::make_shared<ScoreListRow>(std::move(panel));
                                          });

    Attach(back);
    ApplyItemConfigToButton(*back, high_score_list_item::kGroup, high_score_list_item::kBack);
    Attach(toggle);
    ApplyItemConfigToButton(*toggle, high_score_list_item::kGroup, high_score_list_item::kToggle);
    Attach(title);
    ApplyItemConfig(*title, high_score_list_item::kGroup, high_score_list_item::kTitle);
    Attach(columnLabel);
    ApplyItemConfig(*columnLabel, high_score_list_item::kGroup, high_score_list_item::kColumnLabel);

    m_currentKind = kNoKind;

    const ItemConfig& kinds = LookupItemConfig(high_score_list_item::kGroup, high_score_list_item::kKindSelector);
    const int split = kinds.y1 - ComboBox::CaptionHeight();
    kindSelector = std::make_shared<ComboBox>(parent, plexa::rect{kinds.x0, split, kinds.x1, kinds.y1},
                                              plexa::rect{kinds.x0, kinds.y0, kinds.x1, split});
    ResourceManager& resources = ResourceManager::Instance();
    for (int kind = 0; kind < kGameKindCount; ++kind) {
        kindSelector->ListModel().Entries().push_back(
            std::make_shared<TextEntry>(resources.GetText(kGameKindFirstText + kind)));
    }
    kindSelector->ListModel().Notify();
    plexa::window::set_focus_group(kindSelector->GetCaption()->Handle(), kinds.tabIndex);
    kindSelector->SetSelectionCallback([this](int kind) { SetGameKind(kind); });

    list->List().activateCallback = [this](int index) { OnRowActivate(index); };

    plexa::window::set_focus(back->Handle());
}

void HighScoreListScreen::SetGameKind(int kind)
{
    if (kind == m_currentKind) return;
    m_currentKind = kind;

    HighScoreTable table(kind);
    if (online) {
        RunBehindWaitOverlay([&table] {
            if (FetchOnlineHighScores(table) == 0) ShowNotLoadedNotice();
        });
    } else {
        // A missing or unreadable table shows as much as was read: nothing, or the records before the fault.
        table.Load(LocalBoardOffset());
    }
    FillList(table);
    // The list shows what the damaged file still holds; the file is kept as a copy before a game
    // over replaces it.
    if (!online && !KeepDamagedHighScores(kind).value_or(std::u16string()).empty())
        ShowTextNotice(storage_text::kHighScoresKept);
}

void HighScoreListScreen::FillList(const HighScoreTable& table)
{
    ListBoxModel& model = list->List();
    model.SetSelected(ListBoxModel::kNone);
    // While the old entries are still there: the model refuses a top row past its entries.
    model.SetTop(0);
    model.Entries().clear();
    int place = 1;
    for (const auto& [score, entry] : table.GetEntries())
        model.Entries().push_back(std::make_shared<HighScoreRow>(entry, place++));
    model.Notify();
}

void HighScoreListScreen::OnClick(const GuiEvent& click)
{
    if (!click.handled && click.widget_id == high_score_list_item::kBack) PostShowMainMenu(ShowMainMenuCommand());
    ToggleOnline(click);
}

void HighScoreListScreen::ToggleOnline(const GuiEvent& click)
{
    if (click.handled || click.widget_id != high_score_list_item::kToggle) return;
    const int kind = m_currentKind;
    online = !online;
    m_currentKind = kNoKind;
    SetGameKind(kind);

    ResourceManager& resources = ResourceManager::Instance();
    // Each names the table the other shows.
    const int titleItem = online ? high_score_list_item::kToggle : high_score_list_item::kTitle;
    const int toggleItem = online ? high_score_list_item::kTitle : high_score_list_item::kToggle;
    toggle->ModelAs<ButtonModel>().SetText(resources.GetItemText(high_score_list_item::kGroup, toggleItem));
    title->ModelAs<LabelModel>().SetText(resources.GetItemText(high_score_list_item::kGroup, titleItem));
    toggle->Invalidate();
    title->Invalidate();
}

void HighScoreListScreen::OnRowActivate(int index)
{
    if (static_cast<unsigned>(index) > kLastActivatableRow) return;
    const ListBoxModel& model = list->List();
    if (index >= model.Count()) return;
    const auto* row = dynamic_cast<const HighScoreRow*>(model.Entries()[static_cast<std::size_t>(index)].get());
    if (!row) return;
    PostPlayReplay(PlayReplayCommand(row->entry.file_index, index, online, m_currentKind));
}

int ShowHighScoreListScreen(const HighScoreListRequest& request)
{
    ShowScreen<HighScoreListScreen>();
    auto& screen = *static_cast<HighScoreListScreen*>(Application::Instance()->m_currentScreen.get());
    screen.SetGameKind(request.kind);
    // Its callback asks for the kind just shown, which reloads nothing; kind 4 selects nothing.
    screen.kindSelector->Select(request.kind);
    ListBoxModel& model = screen.list->List();
    if (request.entry >= 0 && request.entry < model.Count()) {
        // Highlighted where it stands: the list is not scrolled to it.
        model.SetSelected(request.entry);
        model.Notify();
    }
    return 1;
}
