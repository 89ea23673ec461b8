/*
 * Ties each scene command to what it shows, and unties them again. Commands that show one plain
 * screen go through BindScreen, which builds that screen over the main window, passing the payload
 * only when the constructor takes it. The rest hand their payload to a show function of their own.
 * UnbindScreens clears the same eleven commands that BindScreens binds.
 */
#include "screens/screens.h"

#include "gui/scene/scene_commands.h"
#include "screens/game/game_flow.h"
#include "screens/help/help_topic_screen.h"
#include "screens/menus/about_screen.h"
#include "screens/menus/help_menu_screen.h"
#include "screens/menus/main_menu_screen.h"
#include "screens/menus/new_game_menu_screen.h"
#include "screens/menus/players_screen.h"
#include "screens/options/options_screen.h"
#include "screens/replay/replay_screen.h"
#include "screens/results/results_screen.h"
#include "screens/scores/high_score_list_screen.h"

void BindScreens()
{
    BindScreen<ShowMainMenuCommand, MainMenuScreen>();
    BindShowFunction<StartGameCommand>([](const StartGameParams& params) { StartGame(params); });
    BindScreen<ShowNewGameMenuCommand, NewGameMenuScreen>();
    BindScreen<ShowHelpMenuCommand, HelpMenuScreen>();
    BindScreen<ShowAboutCommand, AboutScreen>();
    BindScreen<ShowPlayersCommand, PlayersScreen>();
    // The list's own show function builds the screen, loads the requested kind and selects the
    // requested row.
    BindShowFunction<ShowHighScoresCommand>([](const HighScoreListRequest& r) { ShowHighScoreListScreen(r); });
    BindShowFunction<PlayReplayCommand>([](const ReplayRequest& request) { WatchReplay(request); });
    BindShowFunction<ShowResultsCommand>([](const GameResult& result) { ShowResults(result); });
    BindScreen<ShowOptionsCommand, OptionsScreen>();
    BindShowFunction<ShowHelpTopicCommand>([](const int& textId) { ShowHelpTopicScreen(textId); });
}

// Each command's binding is replaced by an empty show function.
void UnbindScreens()
{
    UnbindScreen<ShowMainMenuCommand>();
    UnbindScreen<StartGameCommand>();
    UnbindScreen<ShowNewGameMenuCommand>();
    UnbindScreen<ShowHelpMenuCommand>();
    UnbindScreen<ShowAboutCommand>();
    UnbindScreen<ShowPlayersCommand>();
    UnbindScreen<ShowHighScoresCommand>();
    UnbindScreen<PlayReplayCommand>();
    UnbindScreen<ShowResultsCommand>();
    UnbindScreen<ShowOptionsCommand>();
    UnbindScreen<ShowHelpTopicCommand>();
}
