// The framed background of menu screens; it opens from the middle, one tenth of its width per
// frame, and sets FrameClipRect to its opening on every paint.
#pragma once

#include "gui/core/widget.h"

// One paint's step of the opening: the visible width to store, the inset of each side, and whether
// the panel is still opening (and so must be painted again next frame).
struct FrameOpening {
    int visibleWidth = 0;
    int inset = 0;
    bool opening = false;
};
FrameOpening NextFrameOpening(int width, int visibleWidth);

class FramePanel : public Widget {
public:
    FramePanel();

protected:
    void OnEvent(plexa::event& e) override;
};

void AddFramePanel(std::shared_ptr<FramePanel>& out, ConnectionList& connections, WidgetHandler handler);
