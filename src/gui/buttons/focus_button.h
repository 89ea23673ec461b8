// The focusable button: pen and key clicks with the pressed look, arrow keys that move the focus,
// and the button painter. TextButton and MenuButton differ in their arrows and the frame clip.
#pragma once

#include "gui/buttons/button_steps.h"

class FocusButton : public FocusWidget {
protected:
    // clipToFrame: paint only inside the frame's opening (buttons of framed screens).
    FocusButton(const ArrowMoves& arrows, bool clipToFrame);
    // A button whose model adds to ButtonModel (the game screen's toolbar).
    FocusButton(std::shared_ptr<ButtonModel> model, const ArrowMoves& arrows, bool clipToFrame);

    void OnEvent(plexa::event& e) override;
    // The paint step; the button painter unless a kind draws itself.
    virtual void PaintFace(const plexa::paint_event& paint);

private:
    const ArrowMoves& m_arrows;
    bool m_clipToFrame;
};
