#include "screens/screens.h"

#include "gui/scene_commands.h"
#include "screens/game/game_flow.h"
#include "screens/menus/main_menu_screen.h"

void BindScreens()
{
    BindScreen<ShowMainMenuCommand, MainMenuScreen>();
    BindShowFunction<StartGameCommand>([](const StartGameParams& params) { StartGame(params); });
}

void UnbindScreens()
{
    UnbindScreen<ShowMainMenuCommand>();
    UnbindScreen<StartGameCommand>();
}
