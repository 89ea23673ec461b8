// Pointer: press tracking, then the click; key: activation, then the arrows; paint: the painter.
#include "gui/buttons/focus_button.h"

#include "gui/look/button_painter.h"
#include "gui/look/painters.h"

FocusButton::FocusButton(const ArrowMoves& arrows, bool clipToFrame)
    : FocusButton(std::make_shared<ButtonModel>(), arrows, clipToFrame)
{
}

FocusButton::FocusButton(std::shared_ptr<ButtonModel> model, const ArrowMoves& arrows, bool clipToFrame)
    : FocusWidget(std::move(model), 0u), m_arrows(arrows), m_clipToFrame(clipToFrame)
{
}

void FocusButton::OnEvent(plexa::event& e)
{
    if (e.is<plexa::pointer_event>()) {
        const plexa::pointer_event& p = e.get<plexa::pointer_event>();
        // The pressed look is updated before PenClick, since the click on release may destroy the
        // button and nothing runs after it.
        TrackPress(*this, p);
        PenClick(*this, p);
    } else if (e.is<plexa::key_event>()) {
        const plexa::key_event& k = e.get<plexa::key_event>();
        // KeyActivation may click, and a listener may destroy the button, so the arrows run only
        // if the flag is still true.
        const std::shared_ptr<const bool> alive = AliveFlag();
        KeyActivation(*this, k);
        if (*alive) MoveFocusByArrow(m_arrows, Handle(), k);
    } else if (e.is<plexa::paint_event>()) {
        if (m_clipToFrame) ClipToFrame();
        PaintFace(e.get<plexa::paint_event>());
    }
}

void FocusButton::PaintFace(const plexa::paint_event& paint) { PaintButton(paint, *this); }
