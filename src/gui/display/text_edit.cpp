// Tab and Up leave the field forward, Down backward; every other key stays with the native control.
#include "gui/display/text_edit.h"

#include "gui/core/attach_widget.h"
#include "gui/core/key_codes.h"
#include "gui/core/z_order.h"

TextEdit::TextEdit() : Widget(std::make_shared<TextModel>(), plexa::flag_native_text)
{
    plexa::window::set_z_order(Handle(), z_order::kNativeField);
}

void TextEdit::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::key_event>()) return;
    const plexa::key_event& key = e.get<plexa::key_event>();
    if (!key.down) return;
    if (key.code == key_codes::kTab || key.code == key_codes::kUp) {
        plexa::window::focus_next_group(Handle());
    } else if (key.code == key_codes::kDown) {
        plexa::window::focus_prev_group(Handle());
    }
}

void AddTextEdit(std::shared_ptr<TextEdit>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
