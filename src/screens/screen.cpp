// The back layer's size and the parent every screen is built over.
#include "screens/screen.h"

#include "graphics/surface.h"
#include "gui/core/z_order.h"
#include "gui/look/theme.h"

void PlaceBackLayer(WidgetBase& backLayer, const ParentWindow& parent)
{
    plexa::size size{};
    if (const std::shared_ptr<Image>& picture = BackBuffer()) {
        size = {picture->Width(), picture->Height()};
    } else if (parent) {
        size = plexa::window::size(parent->Handle());
    }
    plexa::window::resize(backLayer.Handle(), size, true);
    plexa::window::set_z_order(backLayer.Handle(), z_order::kBackLayer);
}

ParentWindow ScreenParent() { return MainWindowObject(); }
