#include "screens/screens.h"

#include "gui/scene_commands.h"
#include "screens/game/game_flow.h"
#include "screens/help/help_topic_screen.h"
#include "screens/menus/main_menu_screen.h"

void BindScreens()
{
    BindScreen<ShowMainMenuCommand, MainMenuScreen>();
    BindShowFunction<StartGameCommand>([](const StartGameParams& params) { StartGame(params); });
    BindShowFunction<ShowHelpTopicCommand>([](const int& textId) { ShowHelpTopicScreen(textId); });
}

void UnbindScreens()
{
    UnbindScreen<ShowMainMenuCommand>();
    UnbindScreen<StartGameCommand>();
    UnbindScreen<ShowHelpTopicCommand>();
}
