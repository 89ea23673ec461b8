// The layout item's fields go to the window and the model in a fixed order.
#include "gui/layout/item_layout.h"

namespace {

template <class M>
void ApplyItem(WidgetBase& widget, int group, int index)
{
    // The lookup and the model cast both come before PlaceWindow, so their throws leave the window
    // and the model untouched.
    const ItemConfig& item = LookupItemConfig(group, index);
    M& model = widget.ModelAs<M>();
    PlaceWindow(widget.Handle(), item);
    model.SetText(item.text);
    // The id is the item's index, not its group, so widgets from different groups can carry the
    // same id.
    model.SetId(index);
    SetFocusOrder(widget.Handle(), item);
}

} // namespace

void PlaceWindow(const plexa::window& window, const ItemConfig& item)
{
    plexa::window::move_to(window, {item.x0, item.y0});
    // The size is the difference between the corners: x0 = 10 and x1 = 110 give a width of 100.
    // The true asks for the size event.
    plexa::window::resize(window, {item.x1 - item.x0, item.y1 - item.y0}, true);
}

void SetFocusOrder(const plexa::window& window, const ItemConfig& item)
{
    plexa::window::set_focus_group(window, item.tabIndex);
    plexa::window::set_tab_order(window, item.orderIndex);
}

void ApplyItemConfig(Widget& widget, int group, int index)
{
    ApplyItem<LabelModel>(widget, group, index);
}

void ApplyItemConfigToButtonWidget(Widget& widget, int group, int index)
{
    ApplyItem<ButtonModel>(widget, group, index);
}

void ApplyItemConfigToButton(FocusWidget& widget, int group, int index)
{
    ApplyItem<ButtonModel>(widget, group, index);
}

void ApplyItemConfigToTextWidget(FocusWidget& widget, int group, int index)
{
    ApplyItem<CheckBoxModel>(widget, group, index);
}
