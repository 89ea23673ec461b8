// The main menu: the active player's name and the buttons that open the other screens, start or
// continue a game, or end the program. The first screen after a normal start.
#pragma once

#include "app/resources/required_content.h"
#include "gui/buttons/text_button.h"
#include "screens/screen.h"
#include "screens/user_name_caption.h"

#include <memory>

struct MainMenuView : PolymorphicBase {
    std::shared_ptr<UserNameCaption> caption;
    std::shared_ptr<TextButton> players;
    std::shared_ptr<TextButton> start;
    std::shared_ptr<TextButton> newGame;
    std::shared_ptr<TextButton> highScores;
    std::shared_ptr<TextButton> options;
    std::shared_ptr<TextButton> help;
    std::shared_ptr<TextButton> about;
    std::shared_ptr<TextButton> quit;
    FramePanel frame;
};

class MainMenuScreen : public Screen<MainMenuScreen, MainMenuView> {
public:
    // Reads the player list and the game world's flag; creates no world. Throws "There is no active
    // user!" when the list's active id names no player, and as the item source does for a missing item.
    explicit MainMenuScreen(const ParentWindow& parent);

    void Layout(const ParentWindow& parent);
    // Posts the command of the button; quit ends the main loop.
    void OnClick(const GuiEvent& click);
};

// Builds the main menu and makes it the current screen (start-up and ShowMainMenuCommand).
void ShowMainMenuScreen();
