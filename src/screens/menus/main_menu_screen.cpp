// The main menu's layout and clicks.
#include "screens/menus/main_menu_screen.h"

#include "app/profile/user_list.h"
#include "app/resources/resource_manager.h"
#include "game/world/game_world.h"
#include "gui/scene/scene_commands.h"
#include "plexa/runtime.h"

namespace {

// The high-score list opens at the kind of the world's game; the tutorial (and no world) count as 0.
int HighScoreKindOfWorld()
{
    // Modes 0 to 3 have their own score list. Any mode below 0 or above 3 opens the list of mode
    // 0.
    constexpr int kLastRankedKind = 3;
    const GameWorld* world = GameWorld::Current();
    if (!world || world->Mode() < 0 || world->Mode() > kLastRankedKind) return 0;
    return world->Mode();
}

bool IsGameInProgress()
{
    // With no current world, no game is in progress.
    const GameWorld* world = GameWorld::Current();
    return world && world->InProgress();
}

} // namespace

MainMenuScreen::MainMenuScreen(const ParentWindow& parent) : Screen(parent) { Layout(parent); }

void MainMenuScreen::Layout(const ParentWindow&)
{
    using namespace main_menu_item;
    PlaceFrame(kGroup, kFrame);

    Attach(caption);
    ApplyItemConfig(*caption, kGroup, kCaption);
    UserList users;
    // The list is read from its file each time the menu is laid out. This way the caption names
    // whoever is active on disk now.
    users.Load();
    caption->ModelAs<LabelModel>().SetText(users.GetActiveUserName());

    // Each entry pairs a button member with its item id. The loop attaches and configures the
    // buttons in this order.
    const std::pair<std::shared_ptr<TextButton>*, int> buttons[] = {
        {&players, kPlayers}, {&start, kStart}, {&newGame, kNewGame}, {&highScores, kHighScores},
        {&options, kOptions}, {&help, kHelp},   {&about, kAbout},     {&quit, kQuit},
    };
    for (const auto& [button, item] : buttons) {
        Attach(*button);
        ApplyItemConfigToButton(**button, kGroup, item);
    }
    // The label is chosen once, at layout. It shows the continue text while the current world is
    // in progress, and the quick-game text otherwise.
    const int startText = IsGameInProgress() ? kContinueGameTextId : kQuickGameTextId;
    start->ModelAs<ButtonModel>().SetText(ResourceManager::Instance().GetText(startText));

    // Keyboard focus starts on the start button.
    plexa::window::set_focus(start->Handle());
}

void MainMenuScreen::OnClick(const GuiEvent& click)
{
    using namespace main_menu_item;
    switch (click.widget_id) {
    case kPlayers: PostShowPlayers(ShowPlayersCommand()); break;
    case kStart: PostStartGame(StartGameCommand()); break;
    case kNewGame: PostShowNewGameMenu(ShowNewGameMenuCommand()); break;
    case kHighScores:
        // The list opens without a new entry to show, at the kind that HighScoreKindOfWorld picks.
        PostShowHighScores(ShowHighScoresCommand(HighScoreListRequest::kNoEntry, HighScoreKindOfWorld()));
        break;
    case kOptions: PostShowOptions(ShowOptionsCommand()); break;
    case kHelp: PostShowHelpMenu(ShowHelpMenuCommand()); break;
    case kAbout: PostShowAbout(ShowAboutCommand()); break;
    // Quit calls the runtime directly instead of posting a command.
    case kQuit: plexa::quit(); break;
    default: break;
    }
}

void ShowMainMenuScreen() { ShowScreen<MainMenuScreen>(); }
