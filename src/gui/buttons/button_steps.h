// The reusable pen and key steps that buttons, scroll-bar parts, the combo box and the screens'
// buttons are built from. Each runs after the event was forwarded to the widget's listeners.
#pragma once

#include "gui/core/widget.h"

// Inside a button on a window: 0 <= x < width and 0 <= y < height (window coordinates).
bool IsInsideWindow(const WidgetBase& button, const plexa::pointer_event& p);
// Inside a part on a clip panel: within the panel's clip rectangle (half-open, the parent's coordinates).
bool IsInsidePanel(const ClipPanel& panel, const plexa::pointer_event& p);

// The id a click carries: the ButtonModel's id, or the LabelModel's; std::logic_error for other models.
int ClickId(const WidgetBase& widget);
// The pointer-armed flag by widget class.
inline int& PointerArmedFlag(FocusWidget& widget)
{
    return widget.GetState().pointerArmed;
}
inline int& PointerArmedFlag(Widget& widget)
{
    return widget.GetState().value;
}

// Press tracking: the ButtonModel's pressed look follows a pen that went down inside (moves count
// only while the button holds the capture). On a window, then on a clip panel.
void TrackPress(WidgetBase& button, const plexa::pointer_event& p);
void TrackPanelPress(WidgetBase& part, const plexa::pointer_event& p);

// Pen click: a pen down inside takes the capture and arms; the pen up disarms, releases the capture
// and clicks {id, 0} when it is inside. A pen that slides out and back in still clicks.
void PenClick(WidgetBase& button, int& pointerArmed, int id, const plexa::pointer_event& p);
// The same for a part on a clip panel, which holds the parent window's capture on the part's behalf.
void PanelPenClick(WidgetBase& part, int& pointerArmed, int id, const plexa::pointer_event& p);

template <class W>
void PenClick(W& button, const plexa::pointer_event& p)
{
    PenClick(button, PointerArmedFlag(button), ClickId(button), p);
}
template <class W>
void PanelPenClick(W& part, const plexa::pointer_event& p)
{
    PanelPenClick(part, PointerArmedFlag(part), ClickId(part), p);
}

// A part on a clip panel (the range controls' arrows and thumbs): the pen click first, then the
// press tracking.
template <class Part>
void PressPanelPart(Part& part, const plexa::pointer_event& p)
{
    // The click may reach an owner that releases the control and its parts.
    const std::shared_ptr<const bool> alive = part.AliveFlag();
    PanelPenClick(part, p);
    if (*alive) TrackPanelPress(part, p);
}

// Key activation: Return or Space down takes the capture and shows the pressed look; the key up
// clicks, and only then clears the look. Ignored while the button holds the capture already.
void KeyActivation(FocusWidget& button, const plexa::key_event& k);

// The combo box's caption: Return or Space up clicks {0, 0}; Up or Down down sends the user event {0, 0, 0}.
void CaptionKeyStep(WidgetBase& caption, const plexa::key_event& k);

// Where each arrow key (on key down) moves the focus.
using FocusMove = bool (*)(const plexa::window&);
struct ArrowMoves {
    FocusMove left;
    FocusMove right;
    FocusMove up;
    FocusMove down;
};
// Left and Right leave the focus group, Up and Down move within it: framed screens and column forms.
extern const ArrowMoves kColumnArrows;
// Left and Right move within the group, Up and Down leave it: row forms.
extern const ArrowMoves kRowArrows;
void MoveFocusByArrow(const ArrowMoves& moves, const plexa::window& window, const plexa::key_event& k);
