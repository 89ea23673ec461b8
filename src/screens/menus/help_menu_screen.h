// The help menu: three help topics, each opening the help document its text names, and back.
#pragma once

#include "app/resources/required_content.h"
#include "gui/buttons/text_button.h"
#include "gui/display/text_label.h"
#include "screens/screen.h"

#include <array>
#include <memory>

struct HelpMenuView : PolymorphicBase {
    std::shared_ptr<TextLabel> title;
    std::array<std::shared_ptr<TextButton>, help_menu_item::kTopicCount> topics;
    std::shared_ptr<TextButton> back;
    FramePanel frame;
};

class HelpMenuScreen : public Screen<HelpMenuScreen, HelpMenuView> {
public:
    explicit HelpMenuScreen(const ParentWindow& parent);

    void Layout(const ParentWindow& parent);
    void OnClick(const GuiEvent& click);
};

// Builds the help menu and makes it the current screen (ShowHelpMenuCommand).
void ShowHelpMenuScreen();
