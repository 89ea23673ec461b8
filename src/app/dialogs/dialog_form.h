// What the dialog forms' click handlers share.
#pragma once

#include "app/resources/required_content.h"
#include "gui/core/widget.h"

// The forwarded click, when the event is one and no widget has handled it; otherwise null.
const GuiEvent* UnhandledClick(const WidgetEventArg& arg);

// True when the click came from the layout item's button.
inline bool IsFrom(const GuiEvent& click, LayoutItemId item) { return click.widget_id == item.index; }
