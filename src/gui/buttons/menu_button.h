// The dialogs' button, unclipped. The column form (message box, notice box, score submission) moves
// the focus as TextButton does; the row form (language and text-input forms) swaps the axes.
#pragma once

#include "gui/buttons/focus_button.h"

enum class MenuButtonForm { Column, Row };

class MenuButton : public FocusButton {
public:
    explicit MenuButton(MenuButtonForm form = MenuButtonForm::Column);
};

void AddMenuButton(std::shared_ptr<MenuButton>& out, ConnectionList& connections, WidgetHandler handler,
                   MenuButtonForm form = MenuButtonForm::Column);
