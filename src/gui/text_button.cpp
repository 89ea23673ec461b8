// The framed screens' button.
#include "gui/text_button.h"

#include "gui/attach_widget.h"

TextButton::TextButton() : FocusButton(kColumnArrows, true) {}

// A thin forward to AttachWidget for this widget type; the handler is moved, not copied.
void AddTextButton(std::shared_ptr<TextButton>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
