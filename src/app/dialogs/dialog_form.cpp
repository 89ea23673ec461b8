/*
 * Filters widget events down to clicks that no widget has handled yet.
 */
#include "app/dialogs/dialog_form.h"

const GuiEvent* UnhandledClick(const WidgetEventArg& arg)
{
    const GuiEvent* click = arg.EventAs<GuiEvent>();
    return click && !click->handled ? click : nullptr;
}
