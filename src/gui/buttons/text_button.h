// The button of the framed menu screens: kept inside the frame's opening; Left and Right leave the
// focus group, Up and Down move within it.
#pragma once

#include "gui/buttons/focus_button.h"

class TextButton : public FocusButton {
public:
    TextButton();
};

void AddTextButton(std::shared_ptr<TextButton>& out, ConnectionList& connections, WidgetHandler handler);
