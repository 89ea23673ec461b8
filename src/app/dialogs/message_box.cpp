// The message box quits its loop on either button; only the first one confirms.
#include "app/dialogs/message_box.h"

#include "app/dialogs/dialog_form.h"
#include "gui/layout/item_layout.h"
#include "plexa/runtime.h"

// Focus starts on yes. Every child, the title and text included, reports to the same handler.
MessageBoxForm::MessageBoxForm()
{
    auto handler = [this](const WidgetEventArg& arg) { OnWidgetEvent(arg); };
    AddMenuButton(yes, m_connections, handler);
    AddMenuButton(no, m_connections, handler);
    AddTitlePanel(title, m_connections, handler);
    AddCaptionLabel(text, m_connections, handler);
    ApplyItemConfigToButton(*yes, kMessageBoxYesItem.group, kMessageBoxYesItem.index);
    ApplyItemConfigToButton(*no, kMessageBoxNoItem.group, kMessageBoxNoItem.index);
    ApplyItemConfig(*title, kMessageBoxTitleItem.group, kMessageBoxTitleItem.index);
    ApplyItemConfig(*text, kMessageBoxTextItem.group, kMessageBoxTextItem.index);
    plexa::window::set_focus(yes->Handle());
}

void MessageBoxForm::OnWidgetEvent(const WidgetEventArg& arg)
{
    const GuiEvent* click = UnhandledClick(arg);
    if (!click) return;
    // IsFrom matches the click's widget id against the item's index only, not its group.
    if (IsFrom(*click, kMessageBoxYesItem)) confirmed = true;
    plexa::quit();
}

void MessageBoxLauncher::Show()
{
    // A new form is made on each Show, so confirmed starts false each time.
    m_form = std::make_shared<MessageBoxForm>();
    // Hidden, not destroyed: both buttons stay in the form and keep their connections.
    if (hideFirstButton) plexa::window::hide(m_form->yes->Handle());
    if (hideSecondButton) plexa::window::hide(m_form->no->Handle());
    // The texts go into the label models after the constructor has applied the item layout.
    m_form->text->ModelAs<LabelModel>().SetText(text);
    m_form->title->ModelAs<LabelModel>().SetText(title);
}
