// Placing a widget from a layout item of the UI description: position, size (with a size event),
// caption, id, focus group and tab order.
#pragma once

#include "gui/core/widget.h"
#include "gui/layout/item_config.h"

// Each fetches item (group, index) through LookupItemConfig and applies it. A missing item, or a
// widget whose model is not the one named, throws before the widget changes.
// A Widget with a LabelModel.
void ApplyItemConfig(Widget& widget, int group, int index);
// A Widget with a ButtonModel.
void ApplyItemConfigToButtonWidget(Widget& widget, int group, int index);
// A FocusWidget with a ButtonModel.
void ApplyItemConfigToButton(FocusWidget& widget, int group, int index);
// A FocusWidget with a CheckBoxModel.
void ApplyItemConfigToTextWidget(FocusWidget& widget, int group, int index);

// The window parts alone: moved to (x0, y0) and resized to the item's size with a size event;
// the focus group from tabIndex and the tab order from orderIndex.
void PlaceWindow(const plexa::window& window, const ItemConfig& item);
void SetFocusOrder(const plexa::window& window, const ItemConfig& item);
