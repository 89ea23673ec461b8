// The game screen's construction and teardown, its layout over group 2, and the music and frame
// period it holds while it exists.
#include "screens/game/game_screen.h"

#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "game/drawing/field_painter.h"
#include "game/geometry/board_geometry.h"
#include "game/world/game_world.h"
#include "gui/core/z_order.h"
#include "gui/layout/item_layout.h"
#include "plexa/runtime.h"
#include "screens/screen_music.h"
#include "sound/sounds.h"

namespace {


// Frame period codes: 48 ms while a game screen exists, 36 ms for the screens after it.
constexpr int kGameFramePeriod = 2;
constexpr int kMenuFramePeriod = 4;
// From back to front; the buttons and the event receiver keep the framework's default 0.
namespace game_z {
constexpr int kBackdropOpening = 30;
constexpr int kBackdrop = 25;
constexpr int kBoard = 10;
constexpr int kModePanel = 10;
constexpr int kTowerBar = z_order::kPanel;
constexpr int kCaption = -20;
constexpr int kPanels = -20;
constexpr int kBanner = -25;
} // namespace game_z

// A press is read one row above the pixel it lands on: the screen's top row gives its full height.
constexpr int kPressRowAbove = 1;


// The screen whose layout set the application's event window; the current screen is compared with it.
GameScreen* g_liveScreen = nullptr;

void ApplyToPanel(Widget& panel, int z)
{
    ApplyItemConfig(panel, game_screen_item::kGroup, game_screen_item::kPanels);
    plexa::window::set_z_order(panel.Handle(), z);
}

} // namespace

GameView::GameView()
{
    // No sound-switch test: the mixer ignores the module while sound is paused.
    PlayScreenMusic(Sounds::GameMusic());
    plexa::set_frame_period(kGameFramePeriod);
}

GameView::~GameView()
{
    if (GameWorld* world = GameWorld::Current()) world->SetPaused(true);
    const Application* app = Application::Instance();
    if (app && app->m_options.GetSound()) PlayScreenMusic(Sounds::MenuMusic());
    plexa::set_frame_period(kMenuFramePeriod);
}

GameBoard* GameView::Board() const
{
    if (playBoard) return playBoard.get();
    return playbackBoard.get();
}

GameScreen::GameScreen(const ParentWindow& parent)
{
    PlaceBackLayer(m_root, parent);
    try {
        Layout(parent);
    } catch (...) {
        ReleaseEventWindow();
        throw;
    }
    g_liveScreen = this;
}

GameScreen::~GameScreen()
{
    m_connections.clear();
    ReleaseEventWindow();
    if (g_liveScreen == this) g_liveScreen = nullptr;
}

void GameScreen::ReleaseEventWindow()
{
    // The world's notifications must not reach this screen's receiver once it goes; a newer game
    // screen that already took the event window keeps it.
    Application* app = Application::Instance();
    if (app && eventReceiver && app->m_gameEventWindow == eventReceiver->Handle()) app->m_gameEventWindow = {};
}

void GameScreen::Layout(const ParentWindow&)
{
    auto slot = [this](const WidgetEventArg& arg) { OnWidgetEvent(arg); };
    auto kindSlot = [this](const WidgetEventArg& arg) { OnKindButtonEvent(arg); };

    plexa::window::set_z_order(backdrop.Handle(), game_z::kBackdropOpening);

    GameWorld& world = GameWorld::Instance();
    const ItemConfig& boardItem = LookupItemConfig(game_screen_item::kGroup, game_screen_item::kBoard);
    if (world.Playback()) {
        AttachWidget(playbackBoard, m_connections, slot);
    } else {
        AttachWidget(playBoard, m_connections, slot);
    }
    GameBoard& board = *Board();
    // The board takes the field picture's size, not the item's, and one row more on top, where a press
    // on the picture's top row is read; it draws on the picture alone.
    const PixelRect picture = FieldPictureRect();
    plexa::window::move_to(board.Handle(), {boardItem.x0, boardItem.y0});
    plexa::window::resize(board.Handle(), {picture.x1 - picture.x0, picture.y1 - picture.y0 + kPressRowAbove},
                          true);
    SetFocusOrder(board.Handle(), boardItem);
    plexa::window::set_z_order(board.Handle(), game_z::kBoard);

    const ItemConfig& screenItem = LookupItemConfig(kScreenItem.group, kScreenItem.index);
    plexa::window::move_to(backdrop.Handle(), {0, 0});
    plexa::window::resize(backdrop.Handle(), {screenItem.x1 - screenItem.x0, screenItem.y1 - screenItem.y0}, true);
    plexa::window::set_z_order(backdrop.Handle(), game_z::kBackdrop);

    AttachWidget(eventReceiver, m_connections, slot);
    if (Application* app = Application::Instance()) app->m_gameEventWindow = eventReceiver->Handle();

    AttachWidget(caption, m_connections, slot);
    ApplyItemConfig(*caption, game_screen_item::kGroup, game_screen_item::kCaption);
    plexa::window::set_z_order(caption->Handle(), game_z::kCaption);

    AttachWidget(towerPanel, m_connections, slot);
    ApplyToPanel(*towerPanel, game_z::kPanels);
    AttachWidget(creaturePanel, m_connections, slot);
    ApplyToPanel(*creaturePanel, game_z::kPanels);
    plexa::window::hide(towerPanel->Handle());
    plexa::window::hide(creaturePanel->Handle());

    AttachWidget(modePanel, m_connections, slot);
    ApplyToPanel(*modePanel, game_z::kModePanel);

    towerBar = std::make_shared<TowerBar>();
    ApplyItemConfigToButtonWidget(*towerBar, game_screen_item::kGroup, game_screen_item::kTowerBar);
    plexa::window::set_z_order(towerBar->Handle(), game_z::kTowerBar);

    const ItemConfig& bar = LookupItemConfig(game_screen_item::kGroup, game_screen_item::kTowerBar);
    const bool inRow = bar.y1 - bar.y0 < bar.x1 - bar.x0;
    const int n = (inRow ? bar.x1 - bar.x0 : bar.y1 - bar.y0) / kTowerKindCount;
    plexa::rect cell = inRow ? plexa::rect{bar.x0, bar.y0, bar.x0 + n, bar.y1}
                              : plexa::rect{bar.x0, bar.y0, bar.x1, bar.y0 + n};
    for (int i = 0; i < kTowerKindCount; ++i) {
        std::shared_ptr<TowerKindButton>& button = kindButtons[size_t(i)];
        AttachWidget(button, m_connections, kindSlot);
        plexa::window::move_to(button->Handle(), {cell.x0, cell.y0});
        plexa::window::resize(button->Handle(), {cell.x1 - cell.x0, cell.y1 - cell.y0}, true);
        plexa::window::set_focus_group(button->Handle(), bar.tabIndex);
        plexa::window::set_tab_order(button->Handle(), bar.orderIndex + i);
        button->ModelAs<TowerKindModel>().SetValue(bar.index + i);
        if (inRow) {
            cell.x0 += n;
            cell.x1 += n;
        } else {
            cell.y0 += n;
            cell.y1 += n;
        }
    }

    AttachWidget(menuButton, m_connections, slot);
    ApplyItemConfigToButton(*menuButton, game_screen_item::kGroup, game_screen_item::kMenu);
    plexa::window::set_focus(menuButton->Handle());

    AttachWidget(nextWaveButton, m_connections, slot);
    ApplyItemConfigToButton(*nextWaveButton, game_screen_item::kGroup, game_screen_item::kNextWave);
    nextWaveButton->ModelAs<ButtonModel>().SetText(u"");

    const int c = DisplayGeometry().cellSize;
    AttachWidget(upgradeButton, m_connections, slot);
    ApplyItemConfigToButton(*upgradeButton, game_screen_item::kGroup, game_screen_item::kUpgrade);
    plexa::window::resize(upgradeButton->Handle(), {2 * c, c}, true);
    AttachWidget(sellButton, m_connections, slot);
    ApplyItemConfigToButton(*sellButton, game_screen_item::kGroup, game_screen_item::kSell);
    plexa::window::resize(sellButton->Handle(), {2 * c, c}, true);

    menuButton->ModelAs<MenuButtonModel>().SetGlyphs(glyph_id::kMenuButton, glyph_id::kMenuButtonPressed);
    for (int i = 0; i < kTowerKindCount; ++i) {
        const int glyph = glyph_id::kTowerKinds[size_t(i)];
        kindButtons[size_t(i)]->ModelAs<TowerKindModel>().SetGlyphs(glyph, glyph);
    }

    ApplyItemConfig(banner, game_screen_item::kGroup, game_screen_item::kBanner);
    plexa::window::set_z_order(banner.Handle(), game_z::kBanner);
    plexa::window::hide(banner.Handle());

    ResourceManager& resources = ResourceManager::Instance();
    routeBlockedText = resources.GetText(game_screen_item::kRouteBlockedTextId);
    bonusText = resources.GetText(game_screen_item::kBonusTextId);

    plexa::window::hide(upgradeButton->Handle());
    plexa::window::hide(sellButton->Handle());
    // Nothing is chosen after the layout, in the world as on the screen: a kind or tower left
    // chosen when the game was last left would act on the next tap or key unseen.
    world.Cursor().ClearChoice();

    world.SetPaused(false);
}

GameScreen* CurrentGameScreen()
{
    const Application* app = Application::Instance();
    if (!app || !g_liveScreen || app->m_currentScreen.get() != static_cast<void*>(g_liveScreen)) return nullptr;
    return g_liveScreen;
}

void ShowGameScreen() { ShowScreen<GameScreen>(); }
