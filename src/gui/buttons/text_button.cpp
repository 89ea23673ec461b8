// The framed screens' button.
#include "gui/buttons/text_button.h"

#include "gui/core/attach_widget.h"

// The arrows match MenuButton's column form, but true keeps this button inside the frame's
// opening.
TextButton::TextButton() : FocusButton(kColumnArrows, true) {}

void AddTextButton(std::shared_ptr<TextButton>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
