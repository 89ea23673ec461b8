// What every tap, drag and key on the game screen does: the screen slots, the toolbar and shortcut
// actions (each player action is appended to the live log before the world applies it), the panel
// states that follow the selection, and the board's pen and keys.
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "game/commands/command_list.h"
#include "game/geometry/board_geometry.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "gui/core/key_codes.h"
#include "gui/scene/scene_commands.h"
#include "screens/game/game_screen.h"

namespace {


// Key codes of the first and second application buttons.
constexpr int kFirstAppButtonCode = 35;
constexpr int kSecondAppButtonCode = 36;
// The early-call bonus shown in the banner: the countdown's ticks per point.
constexpr int kTicksPerBonusPoint = 20;
// Both banners pass this as the third argument of banner.Show: the early-call bonus banner and the
// route-blocked banner.
constexpr int kBannerFrames = 40;
constexpr int kBonusColour = 0xffff80;
constexpr int kRouteBlockedColour = 0x140080;
// The creature caption of a creature the player cannot see.
constexpr int kInvisibleCreatureKind = 8;

// Every handler here goes through Instance, except OnKindButtonPen. That one asks Current and does
// nothing when it gets null.
GameWorld& World() { return GameWorld::Instance(); }

// Thin wrappers that forward to the plexa window calls on the widget's handle.
void Show(const WidgetBase& widget) { plexa::window::show(widget.Handle()); }
void Hide(const WidgetBase& widget) { plexa::window::hide(widget.Handle()); }

// The first cell of the selected tower's footprint, which upgrade and sell commands name.
bool SelectedTowerCell(const GameWorld& world, Cell& cell)
{
    // A null tower or an empty footprint returns false and leaves the cell untouched. The callers
    // then skip both the log entry and the world command.
    const TowerPtr tower = world.Cursor().SelectedTower();
    if (!tower || tower->footprint.empty()) return false;
    cell = tower->footprint.front();
    return true;
}

} // namespace

// Item events pick a tower kind by subtracting kTowerBar from the item id: item kTowerBar + 2
// selects kind 2, with the cursor moved to its button. A null event and any other event type are
// ignored.
void GameScreen::OnWidgetEvent(const WidgetEventArg& arg)
{
    plexa::event* e = arg.Event();
    if (!e) return;
    if (e->is<plexa::key_event>()) {
        OnShortcutKey(e->get<plexa::key_event>());
    } else if (e->is<plexa::click_event>()) {
        OnToolbarClick(e->get<plexa::click_event>());
    } else if (e->is<plexa::item_event>()) {
        SelectKind(e->get<plexa::item_event>().item_id - game_screen_item::kTowerBar, true);
    } else if (e->is<plexa::user_event>()) {
        OnUserEvent(e->get<plexa::user_event>().value);
    }
}

void GameScreen::OnKindButtonEvent(const WidgetEventArg& arg)
{
    // A pointer event on a kind button only changes the cursor sprite's touch-held flag. Every
    // other event takes the common route through OnWidgetEvent.
    if (const plexa::pointer_event* p = arg.EventAs<plexa::pointer_event>()) {
        OnKindButtonPen(*p);
        return;
    }
    OnWidgetEvent(arg);
}

void GameScreen::OnKindButtonPen(const plexa::pointer_event& p)
{
    GameWorld* world = GameWorld::Current();
    if (!world) return;
    // A press sets the flag and a release clears it. A move leaves it as it is.
    if (p.kind == plexa::pointer_press) world->Cursor().Sprite()->SetTouchHeld(true);
    if (p.kind == plexa::pointer_release) world->Cursor().Sprite()->SetTouchHeld(false);
}

void GameScreen::OnToolbarClick(const GuiEvent& click)
{
    // A click already marked handled does nothing. Only the four toolbar ids act.
    if (click.handled) return;
    switch (click.widget_id) {
    case game_screen_item::kMenu: GoToMainMenu(); break;
    case game_screen_item::kNextWave: CallNextWave(); break;
    case game_screen_item::kUpgrade: UpgradeSelected(); break;
    case game_screen_item::kSell: SellSelected(); break;
    default: break;
    }
}

void GameScreen::OnShortcutKey(const plexa::key_event& k)
{
    // Only key-down events act. The application buttons match by key code, the letters and digits
    // by key.
    if (!k.down) return;
    if (k.code == kFirstAppButtonCode || k.key == 'N') {
        CallNextWave();
    } else if (k.code == kSecondAppButtonCode || k.key == 'M') {
        GoToMainMenu();
    } else if (k.key == '0') {
        ClearSelection();
    } else if (k.key >= '1' && k.key < '1' + kTowerKindCount) {
        const int kind = k.key - '1';
        SelectKind(kind, false);
        TowerKindButton& button = *kindButtons[size_t(kind)];
        button.ModelAs<TowerKindModel>().SetSelected(true);
        button.Invalidate();
    } else if (k.key == 'S') {
        SellSelected();
    } else if (k.key == 'U') {
        UpgradeSelected();
    }
}

void GameScreen::CallNextWave()
{
    // During playback the player's actions are neither logged nor applied.
    if (IsPlayback()) return;
    GameWorld& world = World();
    // The countdown is read before the launch and is the value the bonus is computed from: 130
    // ticks gives 130 / 20 = 6 points. A countdown under 20 gives 0, and no banner.
    const int countdown = world.Waves().countdown;
    // The call is logged before the launch, whatever the launch returns.
    CommandLog::AppendNextWave();
    const bool launched = world.LaunchNextWave();
    // The world adds the same amount to the score as the early-call bonus.
    const int bonus = countdown / kTicksPerBonusPoint;
    if (launched && bonus > 0) ShowBonusBanner(bonus);
}

void GameScreen::UpgradeSelected()
{
    if (IsPlayback()) return;
    GameWorld& world = World();
    Cell cell;
    if (SelectedTowerCell(world, cell)) {
        CommandLog::AppendUpgrade(cell.x, cell.y);
        // The logged cell is the front of the footprint, the same cell the world command receives.
        UpgradeTowerAt(world, cell);
    }
    // The panel is redrawn even when no tower was selected.
    towerPanel->Invalidate();
}

void GameScreen::SellSelected()
{
    if (IsPlayback()) return;
    GameWorld& world = World();
    Cell cell;
    if (SelectedTowerCell(world, cell)) {
        CommandLog::AppendSell(cell.x, cell.y);
        SellTowerAt(world, cell);
    }
    // The selection stays as it is: the next tap reads it.
    HidePanelsAndButtons();
    ShowModePanel();
    // Unlike ClearSelection, the cursor's choice, the kind buttons and the focus are left alone
    // here.
    caption->ModelAs<CaptionModel>().SetMode(CaptionModel::kEmpty);
    caption->Invalidate();
}

// The main menu is reached by posting a command, not by switching screens here.
void GameScreen::GoToMainMenu() { PostShowMainMenu(ShowMainMenuCommand()); }

void GameScreen::SelectKind(int kind, bool moveCursor)
{
    // The buttons are released before the playback check, so a selection attempt during playback
    // still releases them.
    ReleaseKindButtons();
    if (IsPlayback()) return;
    GameWorld& world = World();
    SelectTowerKind(world, kind);
    SelectionCursor& cursor = world.Cursor();
    if (moveCursor) {
        // Button models hold kind + kTowerBar as their Value. When no button matches,
        // KindButtonRect returns a default rect.
        const plexa::rect r = KindButtonRect(kind + game_screen_item::kTowerBar);
        // A two-point touch from the button's top-left corner to the same x at the display's
        // originY.
        cursor.MoveToTouch({{r.x0, r.y0}, {r.x0, DisplayGeometry().originY}});
        // The pen lies on the kind button, on no cell of the board.
        cursor.EndTouch();
    }
    // The cursor enters placing mode. The tower panel and the kind's caption are shown while the
    // upgrade and sell buttons stay hidden.
    cursor.SetPlacing(true);
    Hide(*upgradeButton);
    Hide(*sellButton);
    ShowPanel(*towerPanel);
    // Caption texts follow the kind order: kind 2 uses kFirstTowerKindTextId + 2.
    SetCaption(CaptionModel::kTowerKind, game_screen_item::kFirstTowerKindTextId + kind);
    caption->Invalidate();
}

void GameScreen::ClearSelection()
{
    World().Cursor().ClearChoice();
    ReleaseKindButtons();
    Hide(*towerPanel);
    Hide(*creaturePanel);
    caption->ModelAs<CaptionModel>().SetMode(CaptionModel::kEmpty);
    Show(*modePanel);
    Hide(*upgradeButton);
    Hide(*sellButton);
    // The focus goes back to the board only while the board exists.
    if (playBoard) plexa::window::set_focus(playBoard->Handle());
}

// Worked example for a call from kUserShowTower with cellSize 16 and the tower corner at (32, 48).
// Then x = 48 and y = 64, the sell button goes to (32, 32) and the upgrade button to (32, 64 + h).
// The focus goes to the upgrade button when it is shown, otherwise to the board.
void GameScreen::ShowTowerButtons(int x, int y, bool canUpgrade)
{
    const plexa::window& upgrade = upgradeButton->Handle();
    const plexa::window& sell = sellButton->Handle();
    if (canUpgrade)
        plexa::window::show(upgrade);
    else
        plexa::window::hide(upgrade);
    plexa::window::show(sell);
    const int c = DisplayGeometry().cellSize;
    const int h = plexa::window::size(upgrade).height;
    // The sell button just below the tower, the upgrade button just above it.
    plexa::window::move_to(sell, {x - c, y - 2 * c});
    plexa::window::move_to(upgrade, {x - c, y + h});
    if (canUpgrade)
        plexa::window::set_focus(upgrade);
    else if (playBoard)
        plexa::window::set_focus(playBoard->Handle());
}

// Only selected models change and get redrawn, so unselected buttons are not invalidated.
void GameScreen::ReleaseKindButtons()
{
    for (const std::shared_ptr<TowerKindButton>& button : kindButtons) {
        TowerKindModel& model = button->ModelAs<TowerKindModel>();
        if (!model.IsSelected()) continue;
        model.SetSelected(false);
        button->Invalidate();
    }
}

plexa::rect GameScreen::KindButtonRect(int value) const
{
    for (const std::shared_ptr<TowerKindButton>& button : kindButtons) {
        // Null entries are skipped here. The first button whose Value matches wins.
        if (button && button->ModelAs<TowerKindModel>().Value() == value) return plexa::window::rect(button->Handle());
    }
    return {};
}

void GameScreen::ShowBonusBanner(int bonus)
{
    std::u16string text = bonusText + u" ";
    // Each ASCII digit is widened to char16_t: bonus 6 gives bonusText + " 6".
    for (char digit : std::to_string(bonus)) text += char16_t(digit);
    banner.Show(std::move(text), kBonusColour, kBannerFrames);
}

void ShowRouteBlockedBanner(GameScreen& screen)
{
    screen.banner.Show(screen.routeBlockedText, kRouteBlockedColour, kBannerFrames);
}

void GameScreen::OnUserEvent(int code)
{
    GameWorld& world = World();
    SelectionCursor& cursor = world.Cursor();
    switch (code) {
    case kUserAlignPanels: {
        // While a tower is selected or being placed, aligning does nothing, so the tower panel
        // stays up.
        if (cursor.SelectedTower() || cursor.Placing()) return;
        Hide(*upgradeButton);
        Hide(*sellButton);
        Hide(*towerPanel);
        if (const CreaturePtr& creature = cursor.Inspected()) {
            Show(*creaturePanel);
            Hide(*modePanel);
            // A creature that is not visible gets the caption of kInvisibleCreatureKind, text id
            // kFirstCreatureTextId + 8, instead of its own kind's.
            const int kind = creature->visible ? creature->sprite->Kind() : kInvisibleCreatureKind;
            SetCaption(CaptionModel::kCreature, game_screen_item::kFirstCreatureTextId + kind);
            caption->Invalidate();
        } else {
            Hide(*creaturePanel);
            Show(*modePanel);
            caption->ModelAs<CaptionModel>().SetMode(CaptionModel::kEmpty);
        }
        break;
    }
    case kUserCreatureGone:
        Hide(*creaturePanel);
        Show(*modePanel);
        caption->ModelAs<CaptionModel>().SetMode(CaptionModel::kEmpty);
        caption->Invalidate();
        // The hovered creature is cleared after the panel is gone.
        cursor.ClearHovered();
        break;
    case kUserClearSelection: ClearSelection(); break;
    case kUserReleaseKinds: ReleaseKindButtons(); break;
    case kUserShowTower: {
        ReleaseKindButtons();
        const TowerPtr tower = cursor.SelectedTower();
        // Without a selected tower the event ends after releasing the kind buttons, and the panels
        // stay as they were.
        if (!tower) return;
        const PixelPoint corner = CellToPixel(tower->cell);
        const int c = DisplayGeometry().cellSize;
        // The corner plus one cell is passed, so ShowTowerButtons places both buttons at the
        // cell's left edge. A next-level price of 0 hides the upgrade button.
        ShowTowerButtons(corner.x + c, corner.y + c, tower->NextLevelPrice() != 0);
        ShowPanel(*towerPanel);
        SetCaption(CaptionModel::kTowerKind, game_screen_item::kFirstTowerKindTextId + tower->Kind());
        caption->Invalidate();
        break;
    }
    default: break;
    }
}

// The other two of the three panels are hidden. A widget that is none of them leaves all three
// hidden before it is shown.
void GameScreen::ShowPanel(WidgetBase& panel)
{
    for (WidgetBase* p : {static_cast<WidgetBase*>(towerPanel.get()), static_cast<WidgetBase*>(creaturePanel.get()),
                          static_cast<WidgetBase*>(modePanel.get())}) {
        if (p != &panel) plexa::window::hide(p->Handle());
    }
    plexa::window::show(panel.Handle());
    panel.Invalidate();
}

// The mode panel is left alone; callers show it when they need it.
void GameScreen::HidePanelsAndButtons()
{
    Hide(*upgradeButton);
    Hide(*sellButton);
    Hide(*towerPanel);
    Hide(*creaturePanel);
}

void GameScreen::ShowModePanel() { Show(*modePanel); }

void GameScreen::SetCaption(int mode, int textId)
{
    CaptionModel& model = caption->ModelAs<CaptionModel>();
    model.SetMode(mode);
    model.SetTextId(textId);
    // The text is looked up by the same id the model stores. The caller redraws the caption.
    model.SetText(ResourceManager::Instance().GetText(textId));
}

void PlayBoard::OnPen(const plexa::pointer_event& p)
{
    GameWorld& world = GameWorld::Instance();
    SelectionCursor& cursor = world.Cursor();
    // The right button clears the whole selection through the user event, whatever the pointer
    // kind.
    if (p.button == plexa::button_right) {
        SendUser(kUserClearSelection);
        return;
    }
    std::vector<PixelPoint> points;
    points.reserve(p.points.size());
    for (const plexa::point& pt : p.points) points.push_back({pt.x, pt.y});
    const plexa::window& window = Handle();
    switch (p.kind) {
    case plexa::pointer_move:
        // A move with no button held clears the drag end before the cursor follows.
        if (p.button == plexa::button_none) cursor.PickDragEnd({}, {});
        cursor.MoveToTouch(points);
        cursor.Sprite()->SetTouchHeld(true);
        break;
    case plexa::pointer_press:
        // The capture keeps the release coming to the board when the pen leaves it.
        if (!plexa::window::has_capture(window)) plexa::window::capture_mouse(window);
        cursor.PickDragEnd({}, {});
        cursor.MoveToTouch(points);
        cursor.Sprite()->SetTouchHeld(true);
        break;
    case plexa::pointer_release: {
        // Only a release with no points taps. It is logged before TapBoardCell applies it, and the
        // capture is released first.
        if (points.empty()) {
            if (plexa::window::has_capture(window)) plexa::window::release_mouse(window);
            // The spot the cursor shows: the release builds what the player sees.
            const BoardTapCommand tap = cursor.ReleaseTap(world);
            CommandLog::AppendBoardTap(tap.cursorX, tap.cursorY, tap.tappedX, tap.tappedY);
            TapBoardCell(world, tap);
            cursor.Sprite()->SetTouchHeld(false);
            cursor.EndTouch();
        }
        // Every release records the drag end, the tapping one included.
        cursor.PickDragEnd(points, {p.x, p.y});
        break;
    }
    default: break;
    }
}

void PlayBoard::OnKey(const plexa::key_event& k)
{
    if (!k.down) return;
    GameWorld& world = GameWorld::Instance();
    SelectionCursor& cursor = world.Cursor();
    Cell cell = cursor.GetCell();
    const SelectionCursor::Range& range = cursor.KeyRange();
    const plexa::window& window = Handle();
    // Past the cursor's range the focus leaves the board.
    switch (k.code) {
    case key_codes::kLeft:
        if (cell.y <= range.kFirst) {
            plexa::window::focus_prev_group(window);
            return;
        }
        --cell.y;
        break;
    case key_codes::kRight:
        if (cell.y >= range.lastColumn) {
            plexa::window::focus_next_group(window);
            return;
        }
        ++cell.y;
        break;
    case key_codes::kUp:
        if (cell.x >= range.lastRow) {
            plexa::window::focus_next_group(window);
            return;
        }
        ++cell.x;
        break;
    case key_codes::kDown:
        if (cell.x <= range.kFirst) {
            plexa::window::focus_prev_group(window);
            return;
        }
        --cell.x;
        break;
    default:
        if (key_codes::IsActivationKey(k.code)) {
            // A key press taps the cursor cell: no tapped cell.
            const BoardTapCommand tap{cell.x, cell.y, -1, -1};
            CommandLog::AppendBoardTap(tap.cursorX, tap.cursorY, tap.tappedX, tap.tappedY);
            TapBoardCell(world, tap);
        }
        return;
    }
    // Reached only after an arrow key moved the cell within the range.
    cursor.SetCell(cell);
}
