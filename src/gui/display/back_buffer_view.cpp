// Copies the back buffer unblended, from its corner, over the window's size.
#include "gui/display/back_buffer_view.h"

#include "graphics/svg/svg_image.h"
#include "gui/core/attach_widget.h"
#include "gui/look/theme.h"

BackBufferView::BackBufferView() : Widget(std::make_shared<TextModel>(), plexa::flag_no_focus) {}

void BackBufferView::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    const std::shared_ptr<Image>& image = BackBuffer();
    // Nothing is painted until a back buffer exists.
    if (!image) return;
    const plexa::rect& bounds = e.get<plexa::paint_event>().bounds;
    // A rectangle of the window's size is taken from the buffer's corner. For example, bounds
    // (10,20,330,260) copy 320 by 240 pixels.
    DrawSprite(*image, SpriteRect{0, 0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0}, 0, 0);
}

void AddBackBufferView(std::shared_ptr<BackBufferView>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
