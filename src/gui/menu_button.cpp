// The dialogs' button in its two forms.
#include "gui/menu_button.h"

#include "gui/attach_widget.h"

MenuButton::MenuButton(MenuButtonForm form)
    : FocusButton(form == MenuButtonForm::Row ? kRowArrows : kColumnArrows, false)
{
}

void AddMenuButton(std::shared_ptr<MenuButton>& out, ConnectionList& connections, WidgetHandler handler,
                   MenuButtonForm form)
{
    // The form is passed through to AttachWidget unchanged.
    AttachWidget(out, connections, std::move(handler), form);
}
