// The options screen's sound switch: a box with a check mark and the caption beside it, toggled by
// the pen or by Return and Space. Its click reaches the listeners before it toggles, so they see
// the state before the change.
#pragma once

#include "gui/core/widget.h"

// Render-cache ids of the box's pictures, at the widget's size.
namespace check_box_picture {
inline constexpr int kUnchecked = 1;
inline constexpr int kChecked = 2;
} // namespace check_box_picture

class CheckBox : public FocusWidget {
public:
    CheckBox();

    CheckBoxModel& GetCheckBoxModel() const { return ModelAs<CheckBoxModel>(); }

protected:
    void OnEvent(plexa::event& e) override;

private:
    // A pen that went down inside clicks when it comes up inside.
    void OnPointer(const plexa::pointer_event& p);
    // On key down: Return or Space click; the arrows move the focus (Left and Right within the
    // focus group, Up and Down to the other groups).
    void OnKey(const plexa::key_event& k);
    // The box's own click, after its listeners: inverts the mark unless the click was handled.
    void Toggle(const GuiEvent& click);
    void Paint(const plexa::paint_event& paint) const;
};
