// What the dialog forms share: the window they are built over, the click filter of their handlers,
// and the create-and-attach step of their children.
#pragma once

#include "app/resources/required_content.h"
#include "gui/attach_widget.h"
#include "gui/item_config.h"
#include "plexa/window_classes.h"

#include <memory>

// The forwarded click, when the event is one and no widget has handled it; otherwise null.
const GuiEvent* UnhandledClick(const WidgetEventArg& arg);

// True when the click came from the layout item's button.
inline bool IsFrom(const GuiEvent& click, LayoutItemId item) { return click.widget_id == item.index; }

// The item's rectangle as the framework counts it.
inline plexa::rect RectOf(const ItemConfig& item) { return {item.x0, item.y0, item.x1, item.y1}; }
