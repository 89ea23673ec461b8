// The dimming backdrop of every modal form: 1000 x 1000 pixels from its origin, behind the form.
#pragma once

#include "gui/core/widget.h"

class OverlayView : public Widget {
public:
    OverlayView();

protected:
    void OnEvent(plexa::event& e) override;

private:
    // Full size and back in z-order (construction, and the state event with code 0).
    void Cover();
};

void AddOverlayView(std::shared_ptr<OverlayView>& out, ConnectionList& connections, WidgetHandler handler);
