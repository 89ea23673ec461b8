// The replay viewer: getting the replay's text (settings file or score server), checking it, the
// viewer's layout over groups 10 and 2, its buttons, and the world set up for playback.
#include "screens/replay/replay_screen.h"

#include "app/dialogs/message_box.h"
#include "app/dialogs/notice_box.h"
#include "app/dialogs/wait_overlay.h"
#include "app/net/score_client.h"
#include "app/profile/high_score_table.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/files.h"
#include "game/commands/replay_driver.h"
#include "game/geometry/board_geometry.h"
#include "game/world/game_world.h"
#include "gui/look/painters.h"
#include "gui/look/palette.h"
#include "gui/scene/scene_commands.h"
#include "plexa/runtime.h"
#include "plexa/window_classes.h"
#include "screens/game/game_painters.h"
#include "screens/replay/replay_check.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {


// Carried with the replay request's part, never sent.
constexpr const char* kRecordFileName = "palyer_id.txt";

namespace replay_z {
constexpr int kBadge = 5;
// Behind the buttons (0), in front of the board and the backdrop.
constexpr int kSpeedMark = 3;
constexpr int kBoard = 5;
constexpr int kBackdrop = 25;
} // namespace replay_z

struct ButtonGlyphs {
    int item;
    int normal;
    int pressed;
};
constexpr ButtonGlyphs kButtons[] = {
    {replay_viewer_item::kClose, glyph_id::kClose, glyph_id::kClosePressed},
    {replay_viewer_item::kPause, glyph_id::kPause, glyph_id::kPausePressed},
    {replay_viewer_item::kPlay, glyph_id::kPlay, glyph_id::kPlayPressed},
    {replay_viewer_item::kFast, glyph_id::kFast, glyph_id::kFastPressed},
};

// The speed mark: a ring this far outside the marked button, in the yellow of the board's digits.
constexpr int kSpeedMarkMargin = 4;
constexpr double kSpeedMarkWidth = 3.0;
constexpr double kSpeedMarkRadius = 8.0;
constexpr int kSpeedMarkColour = 0x00ffff;

plexa::rect Grown(const plexa::rect& r, int by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

bool PlayerAbandonsGame()
{
    MessageBoxLauncher launcher;
    ResourceManager& resources = ResourceManager::Instance();
    launcher.title = resources.GetText(kAbandonGameTitleId);
    launcher.text = resources.GetText(kAbandonGameTextId);
    static_cast<ModalScope&>(launcher).Show();
    plexa::run();
    return launcher.Confirmed();
}

ReplayGrid GridOf(const GameWorld& world)
{
    const FieldLayout& field = world.Layout();
    return {field.Border(), field.Width(), field.Height()};
}

// The server's reply when it holds a replay the viewer can play; otherwise the notice has been shown
// over the wait overlay.
std::optional<std::string> DownloadReplay(int recordId, const ReplayGrid& grid)
{
    std::optional<std::string> text;
    RunBehindWaitOverlay([&] {
        const std::vector<FormPart> parts{{kReplayIdPart, kRecordFileName, std::to_string(recordId)}};
        std::string reply;
        const bool received = HttpPostForm(kHighScoresPath, parts, reply) == 0 && !reply.empty();
        // A reply without a command is no replay either (a server's error page).
        if (received && CheckReplayText(reply, grid) == ReplayCheck::Playable) {
            text = std::move(reply);
            return;
        }
        ShowNotLoadedNotice();
    });
    return text;
}

// The file's text when the viewer can play it; otherwise the notice has been shown. A file that cannot
// be read (missing, another user's, not a regular file, past the cap) or holds no command would open
// the viewer on a board where no wave ever comes.
std::optional<std::string> ReadLocalReplay(const ReplayRequest& request, const ReplayGrid& grid)
{
    std::optional<std::string> text =
        ReadSettingsFileUpTo(ReplayFileName(request.recordId, request.kind), kMaxWholeFileBytes);
    if (!text || CheckReplayText(*text, grid) != ReplayCheck::Playable) {
        ShowNotLoadedNotice();
        return std::nullopt;
    }
    return text;
}

// The reset world takes the recorded game: board rectangles in force first, then playback of the
// rest, fast, in the request's kind.
void StartPlayback(const std::string& text, int kind, int border)
{
    GameWorld::Instance().Reset();
    std::istringstream stream(text);
    LoadReplayQueue(stream, border);
    GameWorld& world = GameWorld::Instance();
    world.SetGameMode(kind);
    world.SetPlayback(true);
    world.SetFast(true);
    world.SetGameInProgress();
    world.SetPaused(false);
}

} // namespace

// --- the badge -----------------------------------------------------------------------------------

WaveBadge::WaveBadge() : Widget(std::make_shared<ButtonModel>(), plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), replay_z::kBadge);
}

void WaveBadge::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    const GameWorld* world = GameWorld::Current();
    if (!world) return;
    // The game screen's badge, without the button under it.
    // The badge stands on a plate of the information panels' light colour: its digits are black.
    if (world->Waves().waveIndex < int(world->ActiveWaves().size())) PaintPanelBackground(GetWindow()->Rect());
    if (PaintWaveBadge(GetWindow()->Rect(), *world) == AfterPaint::Hide) plexa::window::hide(Handle());
}

// --- the speed mark ------------------------------------------------------------------------------

SpeedMark::SpeedMark() : Widget(std::make_shared<ButtonModel>(), plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), replay_z::kSpeedMark);
}

void SpeedMark::Place(const plexa::rect& pause, const plexa::rect& play, const plexa::rect& fast)
{
    m_buttons = {pause, play, fast};
    plexa::rect all = pause;
    for (const plexa::rect& r : m_buttons) {
        all = {std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1), std::max(all.y1, r.y1)};
    }
    all = Grown(all, kSpeedMarkMargin);
    plexa::window::move_to(Handle(), {all.x0, all.y0});
    plexa::window::resize(Handle(), {all.x1 - all.x0, all.y1 - all.y0}, true);
}

void SpeedMark::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    const GameWorld* world = GameWorld::Current();
    if (!world) return;
    const plexa::rect ring = Grown(MarkedRect(SpeedIndex(world->Paused(), world->Fast())), kSpeedMarkMargin / 2);
    Canvas canvas;
    // The buttons appear as the backdrop opens; a mark drawn ahead of them would ring an empty spot.
    ClipToFrame();
    plexa::stroke_round_rect(canvas.Device(), ToDouble(ring), kSpeedMarkRadius, kSpeedMarkWidth, kSpeedMarkColour,
                             palette::kOpaque);
}

// --- the viewer ----------------------------------------------------------------------------------

ReplayView::~ReplayView()
{
    if (GameWorld* world = GameWorld::Current()) world->SetPaused(true);
}

ReplayScreen::ReplayScreen(const ParentWindow& parent)
{
    PlaceBackLayer(m_root, parent);
    Layout(parent);
}

ReplayScreen::~ReplayScreen() { m_connections.clear(); }

void ReplayScreen::Layout(const ParentWindow&)
{
    const auto slot = [this](const WidgetEventArg& arg) { OnWidgetEvent(arg); };

    AttachWidget(badge, m_connections, slot);
    ApplyItemConfigToButtonWidget(*badge, kNextWaveItem.group, kNextWaveItem.index);

    std::shared_ptr<GameMenuButton>* const buttons[] = {&closeButton, &pauseButton, &playButton, &fastButton};
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        std::shared_ptr<GameMenuButton>& button = *buttons[i];
        AttachWidget(button, m_connections, slot);
        ApplyItemConfigToButton(*button, replay_viewer_item::kGroup, kButtons[i].item);
        button->ModelAs<MenuButtonModel>().SetGlyphs(kButtons[i].normal, kButtons[i].pressed);
    }

    AttachWidget(board, m_connections, slot);
    const ItemConfig& boardItem = LookupItemConfig(kBoardItem.group, kBoardItem.index);
    const BoardGeometry& display = DisplayGeometry();
    plexa::window::move_to(board->Handle(), {boardItem.x0, boardItem.y0});
    plexa::window::resize(board->Handle(),
                          {display.cellSize * display.cellsAcross, display.cellSize * display.cellsDown}, true);
    SetFocusOrder(board->Handle(), boardItem);
    plexa::window::set_z_order(board->Handle(), replay_z::kBoard);

    const ItemConfig& screenItem = LookupItemConfig(kScreenItem.group, kScreenItem.index);
    plexa::window::move_to(backdrop.Handle(), {0, 0});
    plexa::window::resize(backdrop.Handle(), {screenItem.x1 - screenItem.x0, screenItem.y1 - screenItem.y0}, true);
    plexa::window::set_z_order(backdrop.Handle(), replay_z::kBackdrop);

    AttachWidget(speedMark, m_connections, slot);
    speedMark->Place(plexa::window::rect(pauseButton->Handle()), plexa::window::rect(playButton->Handle()),
                     plexa::window::rect(fastButton->Handle()));

    GameWorld::Instance().SetPaused(false);
    plexa::window::set_focus(closeButton->Handle());
}

void ReplayScreen::SetReturn(int kind, int row)
{
    m_kind = kind;
    m_row = row;
}

void ReplayScreen::OnWidgetEvent(const WidgetEventArg& arg)
{
    const GuiEvent* click = arg.EventAs<GuiEvent>();
    if (click && !click->handled) OnClick(*click);
    // The speed may have changed; the view may be gone when the click closed it.
    if (click && speedMark) speedMark->Invalidate();
}

void ReplayScreen::OnClick(const GuiEvent& click)
{
    GameWorld* world = GameWorld::Current();
    if (!world) return;
    switch (click.widget_id) {
    case replay_viewer_item::kClose:
        // A frame due in this same step runs the live branch on the fresh world before the list
        // replaces the viewer.
        world->ResetAndHold();
        PostShowHighScores(ShowHighScoresCommand(m_row, m_kind));
        break;
    case replay_viewer_item::kPause: world->SetPaused(true); break;
    case replay_viewer_item::kPlay:
        world->SetPaused(false);
        world->SetFast(false);
        break;
    case replay_viewer_item::kFast:
        world->SetPaused(false);
        world->SetFast(true);
        break;
    default: break;
    }
}

int WatchReplay(const ReplayRequest& request)
{
    const GameWorld* running = GameWorld::Current();
    if (running && running->InProgress() && !PlayerAbandonsGame()) return 0;

    const GameWorld& world = GameWorld::Instance();
    const int border = world.Layout().Border();
    const ReplayGrid grid = GridOf(world);
    const std::optional<std::string> text =
        request.online ? DownloadReplay(request.recordId, grid) : ReadLocalReplay(request, grid);
    if (!text) return 0;

    // The list goes before the viewer is built.
    Application::Instance()->m_currentScreen.reset();
    auto screen = std::make_shared<ReplayScreen>(ScreenParent());
    screen->SetReturn(request.kind, request.row);
    Application::Instance()->m_currentScreen = screen;

    StartPlayback(*text, request.kind, border);
    return 1;
}
