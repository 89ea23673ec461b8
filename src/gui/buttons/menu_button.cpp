// The dialogs' button in its two forms.
#include "gui/buttons/menu_button.h"

#include "gui/core/attach_widget.h"

// The row form takes kRowArrows and the column form kColumnArrows. false leaves the button
// unclipped, where TextButton passes true.
MenuButton::MenuButton(MenuButtonForm form)
    : FocusButton(form == MenuButtonForm::Row ? kRowArrows : kColumnArrows, false)
{
}

void AddMenuButton(std::shared_ptr<MenuButton>& out, ConnectionList& connections, WidgetHandler handler,
                   MenuButtonForm form)
{
    AttachWidget(out, connections, std::move(handler), form);
}
