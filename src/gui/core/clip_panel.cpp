// The clip panel's re-made events.
#include "gui/core/clip_panel.h"

#include <algorithm>
#include <stdexcept>

ClipPanel::ClipPanel(std::shared_ptr<Window> parent, const plexa::rect& clip)
    : m_parent(std::move(parent)), m_clip(clip)
{
    // The check comes before any connection, so a panel never listens without a parent. The
    // destructor uses m_parent without checking it.
    if (!m_parent) throw std::invalid_argument("ClipPanel without a parent window");
    m_connection = m_parent->Events().Connect([this](plexa::event* e, EventTarget*) { OnParentEvent(e); });
    // The parent is marked dirty so that the panel's area is painted.
    plexa::window::invalidate(m_parent->Handle());
}

ClipPanel::ClipPanel(std::shared_ptr<Window> parent) : ClipPanel(std::move(parent), plexa::rect{}) {}

ClipPanel::~ClipPanel()
{
    // The parent is marked dirty again so that its area is repainted once the panel is gone.
    plexa::window::invalidate(m_parent->Handle());
    m_connection.disconnect();
}

void ClipPanel::OnParentEvent(plexa::event* e)
{
    if (!e || e->is_empty()) return;
    if (e->is<plexa::pointer_event>()) {
        // A pointer event goes to the panel's own listeners as a fresh copy, with its fields
        // unchanged.
        plexa::event copy(e->get<plexa::pointer_event>());
        Invoke(&copy);
    } else if (e->is<plexa::paint_event>()) {
        const plexa::paint_event& paint = e->get<plexa::paint_event>();
        // The update is the parent's update intersected with the clip. For example, update
        // (0,0,100,50) with clip (20,10,60,80) gives (20,10,60,50).
        const plexa::rect update{std::max(paint.update.x0, m_clip.x0), std::max(paint.update.y0, m_clip.y0),
                                 std::min(paint.update.x1, m_clip.x1), std::min(paint.update.y1, m_clip.y1)};
        // An intersection of zero width or height is still painted.
        if (update.x1 < update.x0 || update.y1 < update.y0) return;
        plexa::paint_event narrowed = paint;
        narrowed.update = update;
        // The clip becomes the bounds, so a part painted on the panel treats the clip as its own
        // window rectangle.
        narrowed.bounds = m_clip;
        plexa::event copy(narrowed);
        Invoke(&copy);
    }
}
