// The balloon's inner layout (group 28) as the hint tests lay it out: a 200 x 100 panel, a 60 x 20
// button centred near its bottom, a text frame above it.
#pragma once

#include "gui/display/hint_balloon.h"
#include "gui/gui_fixture.h"

namespace gui_test {

inline void AddHintBalloonLayout(TestItemTable& items)
{
    items.Add({kHintBalloonGroup, kHintPanelItem, 0, 0, u"", 20, 100, 220, 200});
    items.Add({kHintBalloonGroup, kHintButtonItem, 0, 0, u"OK", 90, 110, 150, 130});
    items.Add({kHintBalloonGroup, kHintTextItem, 0, 0, u"text", 30, 140, 210, 180});
}

} // namespace gui_test
