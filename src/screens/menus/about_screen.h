// The about screen: the product's name, version, maker, copyright and contact in a scrolling text,
// and a back button.
#pragma once

#include "app/resources/required_content.h"
#include "gui/buttons/text_button.h"
#include "gui/display/text_label.h"
#include "gui/text/scroll_text_box.h"
#include "screens/screen.h"

#include <string>

// The title, the text (its rectangle only, not connected to the screen), the back button; the frame
// is the root.
using AboutView = FormView<FramePanel, TextLabel, ScrollTextBox, TextButton>;

class AboutScreen : public Screen<AboutScreen, AboutView> {
public:
    explicit AboutScreen(const ParentWindow& parent);

    void Layout(const ParentWindow& parent);
    void OnClick(const GuiEvent& click);

    TextLabel& Title() const { return *first; }
    ScrollTextBox& Text() const { return *second; }
    TextButton& Back() const { return *third; }
};

// The about text from the texts of the loaded language. Lines end in LF CR: the text box breaks at CR
// and ignores LF, so every part keeps its own line whatever the language's texts hold.
std::u16string ComposeAboutText();

// Builds the about screen and makes it the current screen (ShowAboutCommand).
void ShowAboutScreen();
