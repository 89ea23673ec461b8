#include "screens/screens.h"

#include "gui/scene_commands.h"
#include "screens/game/game_flow.h"
#include "screens/menus/main_menu_screen.h"
#include "screens/options/options_screen.h"

void BindScreens()
{
    BindScreen<ShowMainMenuCommand, MainMenuScreen>();
    BindShowFunction<StartGameCommand>([](const StartGameParams& params) { StartGame(params); });
    BindScreen<ShowOptionsCommand, OptionsScreen>();
}

void UnbindScreens()
{
    UnbindScreen<ShowMainMenuCommand>();
    UnbindScreen<StartGameCommand>();
    UnbindScreen<ShowOptionsCommand>();
}
