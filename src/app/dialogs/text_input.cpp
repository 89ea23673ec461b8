// Either button ends the text input and takes the field's text; only OK confirms.
#include "app/dialogs/text_input.h"

#include "app/dialogs/dialog_form.h"
#include "base/utf.h"
#include "gui/layout/item_layout.h"
#include "plexa/runtime.h"

TextInputForm::TextInputForm()
{
    auto handler = [this](const WidgetEventArg& arg) { OnWidgetEvent(arg); };
    // OK and Cancel are connected first, then the title and the edit field, all to one handler.
    AddMenuButton(ok, m_connections, handler, MenuButtonForm::Row);
    AddMenuButton(cancel, m_connections, handler, MenuButtonForm::Row);
    AddTitlePanel(title, m_connections, handler);
    AddTextEdit(edit, m_connections, handler);
    ApplyItemConfigToButton(*ok, kTextInputOkItem.group, kTextInputOkItem.index);
    ApplyItemConfigToButton(*cancel, kTextInputCancelItem.group, kTextInputCancelItem.index);
    ApplyItemConfig(*title, kTextInputTitleItem.group, kTextInputTitleItem.index);
    // The field takes only the rectangle: no caption, no focus order.
    const ItemConfig& field = LookupItemConfig(kTextInputFieldItem.group, kTextInputFieldItem.index);
    // Size comes from the corners, then the position: an item from (40, 60) to (440, 100) gives a
    // 400 by 40 field at (40, 60).
    plexa::window::resize(edit->Handle(), {field.x1 - field.x0, field.y1 - field.y0}, true);
    plexa::window::move_to(edit->Handle(), {field.x0, field.y0});
    plexa::window::set_focus(edit->Handle());
}

void TextInputForm::OnWidgetEvent(const WidgetEventArg& arg)
{
    const GuiEvent* click = UnhandledClick(arg);
    // Clicks from any other child are ignored rather than ending the dialog.
    if (!click || !(IsFrom(*click, kTextInputOkItem) || IsFrom(*click, kTextInputCancelItem))) return;
    std::u16string text;
    plexa::window::text(edit->Handle(), text);
    // The text is taken on Cancel too, cut by CutAtCharacter to kMaxEnteredUnits.
    entered = std::u16string(CutAtCharacter(text, kMaxEnteredUnits));
    plexa::quit();
    // quit returns to this handler, so the flag is set before run gives control back.
    if (IsFrom(*click, kTextInputOkItem)) confirmed = true;
}

void TextInputLauncher::Show()
{
    m_form = std::make_shared<TextInputForm>();
    // The initial text goes straight into the edit window before the loop runs.
    plexa::window::set_text(m_form->edit->Handle(), initialText);
    m_form->title->ModelAs<LabelModel>().SetText(prompt);
}
