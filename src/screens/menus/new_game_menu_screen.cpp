// The new-game menu's layout and clicks.
#include "screens/menus/new_game_menu_screen.h"

#include "app/resources/resource_manager.h"
#include "gui/scene/scene_commands.h"
#include "screens/game/game_flow.h"

NewGameMenuScreen::NewGameMenuScreen(const ParentWindow& parent) : Screen(parent) { Layout(parent); }

void NewGameMenuScreen::Layout(const ParentWindow&)
{
    using namespace new_game_item;
    // Every widget is attached before any of them is configured from its item.
    Attach(title);
    ApplyItemConfig(*title, kGroup, kTitle);
    for (auto& kind : kinds) Attach(kind);
    Attach(back);
    Attach(tutorial);
    for (int k = 0; k < kKindCount; ++k) {
        // Kind button k uses item kFirstKind + k and gets the text kGameKindFirstText + k. For
        // example, k = 2 uses kFirstKind + 2 and kGameKindFirstText + 2.
        ApplyItemConfigToButton(*kinds[k], kGroup, kFirstKind + k);
        // Each kind is called by its one name, as the game screen and the score lists call it.
        kinds[k]->ModelAs<ButtonModel>().SetText(ResourceManager::Instance().GetText(kGameKindFirstText + k));
    }
    ApplyItemConfigToButton(*back, kGroup, kBack);
    ApplyItemConfigToButton(*tutorial, kGroup, kTutorial);
    PlaceFrame(kGroup, kFrame);
    // Keyboard focus starts on the back button.
    plexa::window::set_focus(back->Handle());
}

void NewGameMenuScreen::OnClick(const GuiEvent& click)
{
    using namespace new_game_item;
    const int id = click.widget_id;
    // The game kind is the offset of the id inside the kind range. For example, kFirstKind + 3
    // starts kind 3.
    if (id >= kFirstKind && id < kFirstKind + kKindCount) {
        PostStartGame(StartGameCommand(id - kFirstKind));
    } else if (id == kTutorial) {
        // The tutorial starts as its own kind, kTutorialKind, through the same start command.
        PostStartGame(StartGameCommand(kTutorialKind));
    } else if (id == kBack) {
        // Back returns to the main menu. Any id not handled above is ignored.
        PostShowMainMenu(ShowMainMenuCommand());
    }
}

void ShowNewGameMenuScreen() { ShowScreen<NewGameMenuScreen>(); }
