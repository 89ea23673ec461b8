// The main menu's caption with the active player's name: the name in the system font inside an
// outline; a bare outline when there is no name.
#pragma once

#include "gui/core/widget.h"

#include <string>

// The caption's look, shared with the score submission's name caption.
void PaintUserNameCaption(const plexa::paint_event& paint, const Window& window, const std::u16string& text);

class UserNameCaption : public Widget {
public:
    // The outline's colour int (red 0x39, green 0x52, blue 0x18), drawn opaque.
    static constexpr int kOutlineColour = 0x185239;

    UserNameCaption();

protected:
    void OnEvent(plexa::event& e) override;
};
