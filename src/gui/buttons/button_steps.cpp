// Pen and key steps of buttons. A step that clicks may see its widget destroyed by a listener;
// it touches nothing of the widget afterwards.
#include "gui/buttons/button_steps.h"

#include "gui/core/key_codes.h"

namespace {

// Sets the pressed look and repaints when it changes.
void SetPressed(WidgetBase& button, bool pressed)
{
    // Returning early when the look already matches keeps a capturing pen's moves from repainting
    // the button on every event.
    ButtonModel& model = button.ModelAs<ButtonModel>();
    if (model.IsPressed() == pressed) return;
    model.SetPressed(pressed);
    button.Invalidate();
}

void TrackPressWith(WidgetBase& button, const plexa::pointer_event& p, bool inside, bool capturing)
{
    // A press sets the look only when it lands inside. A move counts only while capturing, so a
    // pen that slides out clears the look and sliding back sets it again. A release clears it
    // wherever it lands, and moves without capture are ignored.
    switch (p.kind) {
    case plexa::pointer_press:
        if (inside) SetPressed(button, true);
        break;
    case plexa::pointer_move:
        if (capturing) SetPressed(button, inside);
        break;
    case plexa::pointer_release: SetPressed(button, false); break;
    default: break;
    }
}

} // namespace

bool IsInsideWindow(const WidgetBase& button, const plexa::pointer_event& p)
{
    // The test is half-open in window coordinates: with a width of 80, x = 79 is inside and x = 80
    // is outside.
    const plexa::size s = plexa::window::size(button.Handle());
    return p.x >= 0 && p.x < s.width && p.y >= 0 && p.y < s.height;
}

bool IsInsidePanel(const ClipPanel& panel, const plexa::pointer_event& p)
{
    const plexa::rect& r = panel.ClipRect();
    return p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1;
}

int ClickId(const WidgetBase& widget)
{
    // The ButtonModel's id is used when the model is one; any other model goes to
    // ModelAs<LabelModel>.
    if (auto* button = dynamic_cast<const ButtonModel*>(&widget.GetModel())) return button->Id();
    return widget.ModelAs<LabelModel>().Id();
}

void TrackPress(WidgetBase& button, const plexa::pointer_event& p)
{
    TrackPressWith(button, p, IsInsideWindow(button, p), plexa::window::has_capture(button.Handle()));
}

void TrackPanelPress(WidgetBase& part, const plexa::pointer_event& p)
{
    // Capture is judged by the panel's own flag rather than by the window, because the panel holds
    // the parent window's capture for all of its parts.
    const ClipPanel& panel = *part.Panel();
    TrackPressWith(part, p, IsInsidePanel(panel, p), panel.HoldsCapture());
}

void PenClick(WidgetBase& button, int& pointerArmed, int id, const plexa::pointer_event& p)
{
    const plexa::window& window = button.Handle();
    if (p.kind == plexa::pointer_press) {
        // The press arms only when it is inside and nothing holds the capture yet, so a press
        // during a key activation, which holds the capture, does not arm. A release that finds the
        // flag unarmed does nothing.
        if (IsInsideWindow(button, p) && !plexa::window::has_capture(window)) {
            plexa::window::capture_mouse(window);
            pointerArmed = 1;
        }
    } else if (p.kind == plexa::pointer_release && pointerArmed) {
        plexa::window::release_mouse(window);
        pointerArmed = 0;
        // Disarming and releasing the capture come before SendClick, so a listener that destroys
        // the button leaves nothing here to touch afterwards.
        if (IsInsideWindow(button, p)) button.SendClick(id);
    }
}

void PanelPenClick(WidgetBase& part, int& pointerArmed, int id, const plexa::pointer_event& p)
{
    ClipPanel& panel = *part.Panel();
    const plexa::window& parent = panel.Parent()->Handle();
    if (p.kind == plexa::pointer_press) {
        // A press is ignored while the panel already holds the capture for a part, or when it
        // lands outside the clip rectangle.
        if (panel.HoldsCapture() || !IsInsidePanel(panel, p)) return;
        if (!plexa::window::has_capture(parent)) {
            plexa::window::capture_mouse(parent);
            panel.SetHoldsCapture(true);
        }
        // The part arms even when something else already holds the parent's capture. In that case
        // the release finds HoldsCapture false and leaves that capture alone.
        pointerArmed = 1;
    } else if (p.kind == plexa::pointer_release && pointerArmed) {
        if (panel.HoldsCapture()) {
            plexa::window::release_mouse(parent);
            panel.SetHoldsCapture(false);
        }
        pointerArmed = 0;
        if (IsInsidePanel(panel, p)) part.SendClick(id);
    }
}

void KeyActivation(FocusWidget& button, const plexa::key_event& k)
{
    if (!key_codes::IsActivationKey(k.code)) return;
    const plexa::window& window = button.Handle();
    FocusState& state = button.GetState();
    if (k.down) {
        if (plexa::window::has_capture(window)) return;
        plexa::window::capture_mouse(window);
        // Taking the capture here makes PenClick refuse to arm on a press while the key is down.
        state.keyArmed = 1;
        SetPressed(button, true);
    } else if (state.keyArmed) {
        plexa::window::release_mouse(window);
        state.keyArmed = 0;
        // The click comes first: a handler that runs a dialog inside it sees the button still pressed.
        const std::shared_ptr<const bool> alive = button.AliveFlag();
        button.SendClick(ClickId(button));
        // Only the shared flag, taken before the click, is read afterwards; the button is touched
        // only if the flag is still true.
        if (*alive) SetPressed(button, false);
    }
}

void CaptionKeyStep(WidgetBase& caption, const plexa::key_event& k)
{
    constexpr int kCaptionClickId = 0;
    constexpr int kOpenListCode = 0;
    // Activation clicks on key up, while Up and Down act on key down.
    if (!k.down && key_codes::IsActivationKey(k.code)) {
        caption.SendClick(kCaptionClickId);
    } else if (k.down && (k.code == key_codes::kUp || k.code == key_codes::kDown)) {
        caption.SendUser(kOpenListCode);
    }
}

// The functions are listed in the field order left, right, up, down.
const ArrowMoves kColumnArrows{&plexa::window::focus_prev_group, &plexa::window::focus_next_group,
                               &plexa::window::focus_prev, &plexa::window::focus_next};
const ArrowMoves kRowArrows{&plexa::window::focus_prev, &plexa::window::focus_next,
                            &plexa::window::focus_prev_group, &plexa::window::focus_next_group};

void MoveFocusByArrow(const ArrowMoves& moves, const plexa::window& window, const plexa::key_event& k)
{
    // Key ups are ignored, and the focus functions' results are discarded.
    if (!k.down) return;
    switch (k.code) {
    case key_codes::kLeft: moves.left(window); break;
    case key_codes::kRight: moves.right(window); break;
    case key_codes::kUp: moves.up(window); break;
    case key_codes::kDown: moves.down(window); break;
    default: break;
    }
}
