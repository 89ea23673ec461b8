// The new-game menu: a fresh game of one of the four game kinds, the tutorial, or back to the main menu.
#pragma once

#include "app/resources/required_content.h"
#include "gui/buttons/text_button.h"
#include "gui/display/text_label.h"
#include "screens/screen.h"

#include <array>
#include <memory>

struct NewGameMenuView : PolymorphicBase {
    std::shared_ptr<TextLabel> title;
    // Kinds 0..3 in order.
    std::array<std::shared_ptr<TextButton>, new_game_item::kKindCount> kinds;
    std::shared_ptr<TextButton> back;
    std::shared_ptr<TextButton> tutorial;
    FramePanel frame;
};

class NewGameMenuScreen : public Screen<NewGameMenuScreen, NewGameMenuView> {
public:
    explicit NewGameMenuScreen(const ParentWindow& parent);

    void Layout(const ParentWindow& parent);
    // A kind's button or the tutorial's starts a new game, never continuing one in progress.
    void OnClick(const GuiEvent& click);
};

// Builds the new-game menu and makes it the current screen (ShowNewGameMenuCommand).
void ShowNewGameMenuScreen();
