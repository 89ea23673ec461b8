// Left-aligned and vertically centred in the window's screen rectangle.
#include "gui/display/text_label.h"

#include "graphics/font.h"
#include "gui/core/attach_widget.h"
#include "gui/core/z_order.h"
#include "gui/look/painters.h"

TextLabel::TextLabel() : Widget(std::make_shared<LabelModel>(), plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), z_order::kPanel);
}

void TextLabel::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    // Clips before drawing, so the text is cut at the frame's opening.
    ClipToFrame();
    // The text is placed in the window's whole screen rectangle, not the paint bounds, so a
    // partial repaint puts it where a full one does.
    DrawScreenText(FontSet::Instance().UiFont(), ModelAs<LabelModel>().Text(), GetWindow()->Rect(), text_align::kLeft);
}

void AddTextLabel(std::shared_ptr<TextLabel>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
