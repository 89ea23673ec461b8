// Game window classes over framework windows and devices.
#include "plexa/window_classes.h"

// create_window throws without a level. The connection routes every event the framework window
// emits into this object's Invoke before the window is shown.
Window::Window(unsigned flags) : WindowObject(plexa::create_window(flags))
{
    // The lambda holds a raw this, which is why the destructor disconnects.
    m_connection = plexa::window::connect(Handle(), [this](plexa::event& e) { Invoke(&e); });
    plexa::window::show(Handle());
}

// The int is ignored.
Window::Window(int, unsigned flags) : Window(flags) {}

Window::~Window()
{
    // The body runs before the base releases the handle, so no event reaches a half-destroyed
    // object.
    m_connection.disconnect();
}

plexa::rect Window::Rect() const
{
    return plexa::window::rect(Handle());
}

plexa::rect Window::LocalRect() const
{
    // The same size as Rect, but with the origin at (0, 0).
    plexa::size s = plexa::window::size(Handle());
    return {0, 0, s.width, s.height};
}

Canvas::Canvas(const plexa::paint_event& paint)
    : m_holder(plexa::create_paint_device(paint.dc, paint.origin_x, paint.origin_y))
{
}

Canvas::Canvas() : m_holder(plexa::create_screen_device()) {}

void Canvas::FillRoundRectCorners(const plexa::drect& r, double rx1, double ry1, double rx2, double ry2, double rx3,
                                  double ry3, double rx4, double ry4, int colour, int alpha) const
{
    plexa::fill_round_rect_corners(Device(), r, rx1, ry1, rx2, ry2, rx3, ry3, rx4, ry4, colour, alpha);
}

void Canvas::StrokeRoundRectCorners(const plexa::drect& r, double rx1, double ry1, double rx2, double ry2, double rx3,
                                    double ry3, double rx4, double ry4, double width, int colour, int alpha) const
{
    plexa::stroke_round_rect_corners(Device(), r, rx1, ry1, rx2, ry2, rx3, ry3, rx4, ry4, width, colour, alpha);
}
