// The wait form put up in front of everything while the interface thread blocks in a long operation.
#pragma once

#include "gui/core/views.h"
#include "gui/display/caption_label.h"
#include "gui/display/overlay_view.h"
#include "gui/display/title_panel.h"

#include <functional>

// Ignores every event; destroying it removes its windows.
class WaitOverlay : public WaitView<OverlayView, TitlePanel, CaptionLabel> {
public:
    // Builds the form at once on the level on top: its texts in front of the backdrop.
    WaitOverlay();

    TitlePanel& Title() const { return *first; }
    CaptionLabel& Text() const { return *second; }
};

// Whether the overlay pumps the window messages once after it is presented (the score upload does not).
enum class PumpOnce { Yes, No };

// Puts the overlay up on a level of its own, presents it at once, runs the work on this thread and takes
// the overlay and its level down again, also when the work throws. The overlay is not repainted meanwhile.
void RunBehindWaitOverlay(const std::function<void()>& work, PumpOnce pump = PumpOnce::Yes);
