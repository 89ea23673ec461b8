#include "screens/screens.h"

#include "gui/scene_commands.h"
#include "screens/menus/main_menu_screen.h"

void BindScreens() { BindScreen<ShowMainMenuCommand, MainMenuScreen>(); }

void UnbindScreens() { UnbindScreen<ShowMainMenuCommand>(); }
