// A window-like event target over a rectangle of a parent window: list rows and scroll-bar parts
// are built on one instead of on framework windows of their own.
#pragma once

#include "plexa/window_classes.h"

#include <memory>

class ClipPanel : public EventTarget {
public:
    // Both mark the parent dirty; the second clips to (0, 0, 0, 0) until a rectangle is set.
    ClipPanel(std::shared_ptr<Window> parent, const plexa::rect& clip);
    explicit ClipPanel(std::shared_ptr<Window> parent);
    ~ClipPanel() override;

    const std::shared_ptr<Window>& Parent() const { return m_parent; }
    const plexa::rect& ClipRect() const { return m_clip; }
    void SetClipRect(const plexa::rect& clip) { m_clip = clip; }
    // Set while the panel holds the parent's pen capture for the part built on it.
    bool HoldsCapture() const { return m_capture; }
    void SetHoldsCapture(bool capture) { m_capture = capture; }

private:
    // Passes pointer events on unchanged and paints narrowed to the clip; drops everything else.
    void OnParentEvent(plexa::event* e);

    std::shared_ptr<Window> m_parent;
    plexa::rect m_clip;
    bool m_capture = false;
    ttl::sig::connection m_connection;
};
