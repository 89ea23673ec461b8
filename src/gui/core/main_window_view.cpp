// The main-window view: flags and z-order only.
#include "gui/core/main_window_view.h"

#include "gui/core/attach_widget.h"
#include "gui/core/z_order.h"

// The fresh TextModel is there only because every widget needs a model. The flags bind the view to
// the main window and keep it out of the focus.
MainWindowView::MainWindowView()
    : Widget(std::make_shared<TextModel>(), plexa::flag_main_window | plexa::flag_no_focus)
{
    // The view joins the full-screen back layer, behind panels and labels.
    plexa::window::set_z_order(Handle(), z_order::kBackLayer);
}

void AddMainWindowView(std::shared_ptr<MainWindowView>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
