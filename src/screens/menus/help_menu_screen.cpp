// The help menu's layout and clicks.
#include "screens/menus/help_menu_screen.h"

#include "gui/scene/scene_commands.h"

HelpMenuScreen::HelpMenuScreen(const ParentWindow& parent) : Screen(parent) { Layout(parent); }

void HelpMenuScreen::Layout(const ParentWindow&)
{
    using namespace help_menu_item;
    // The frame is placed before the title, the back button and the topics are attached.
    PlaceFrame(kGroup, kFrame);
    Attach(title);
    ApplyItemConfig(*title, kGroup, kTitle);
    Attach(back);
    ApplyItemConfigToButton(*back, kGroup, kBack);
    for (int n = 0; n < kTopicCount; ++n) {
        Attach(topics[n]);
        // Topic button n uses item kFirstTopic + n, so the buttons follow the item order of the
        // group.
        ApplyItemConfigToButton(*topics[n], kGroup, kFirstTopic + n);
    }
    // Keyboard focus starts on the back button.
    plexa::window::set_focus(back->Handle());
}

void HelpMenuScreen::OnClick(const GuiEvent& click)
{
    using namespace help_menu_item;
    const int id = click.widget_id;
    // Only ids inside the topic range open a topic. For example, kFirstTopic + 2 opens the text id
    // kFirstTopicTextId + 2.
    if (id >= kFirstTopic && id < kFirstTopic + kTopicCount) {
        PostShowHelpTopic(ShowHelpTopicCommand(kFirstTopicTextId + id - kFirstTopic));
    } else if (id == kBack) {
        PostShowMainMenu(ShowMainMenuCommand());
    }
}

void ShowHelpMenuScreen() { ShowScreen<HelpMenuScreen>(); }
