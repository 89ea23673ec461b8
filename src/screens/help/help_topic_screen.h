// A help topic: the document whose file a UI text names (so each language has its own), shown in a
// scrolling rich-text box under a title, with a back button to the help menu.
#pragma once

#include "app/resources/required_content.h"
#include "base/errors.h"
#include "gui/buttons/text_button.h"
#include "gui/display/text_label.h"
#include "gui/text/rich_text_box.h"
#include "screens/screen.h"

#include <memory>

struct HelpTopicView : PolymorphicBase {
    std::shared_ptr<TextLabel> title;
    std::shared_ptr<RichTextPanel> document;
    std::shared_ptr<TextButton> back;
    FramePanel frame;
    // The UI text that names the document's file.
    int textId = 0;
};

// Whatever keeps a help document from being shown: its file missing or malformed, an unknown element,
// a picture missing or outside the resources folder, text that is not UTF-8.
class HelpDocumentError : public TextException {
public:
    using TextException::TextException;
};

class HelpTopicScreen : public Screen<HelpTopicScreen, HelpTopicView> {
public:
    // Throws HelpDocumentError for the document's faults, and as the item source does for a missing item.
    HelpTopicScreen(const ParentWindow& parent, int textId);

    void Layout(const ParentWindow& parent);
    // Every click goes back to the help menu; only the back button sends any.
    void OnClick(const GuiEvent& click);

private:
    // Loads the document into the box and lays it out; every failure becomes a HelpDocumentError.
    void ShowDocument();
};

// Builds the topic of the text id and makes it the current screen (ShowHelpTopicCommand). When the
// document cannot be shown, a notice says so and the current screen (the help menu) stays. Returns 1.
int ShowHelpTopicScreen(int textId);
