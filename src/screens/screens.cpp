#include "screens/screens.h"

#include "gui/scene_commands.h"
#include "screens/game/game_flow.h"
#include "screens/menus/main_menu_screen.h"
#include "screens/results/results_screen.h"

void BindScreens()
{
    BindScreen<ShowMainMenuCommand, MainMenuScreen>();
    BindShowFunction<StartGameCommand>([](const StartGameParams& params) { StartGame(params); });
    BindScreen<ShowResultsCommand, ResultsScreen>();
}

void UnbindScreens()
{
    UnbindScreen<ShowMainMenuCommand>();
    UnbindScreen<StartGameCommand>();
    UnbindScreen<ShowResultsCommand>();
}
