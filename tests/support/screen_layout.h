// What a player would call unfinished in a screen's layout: a widget reaching out of the screen's
// frame, or two widgets on top of each other.
#pragma once

#include "gui/core/widget.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace test_support {

// Each widget lies strictly inside the frame and apart from every other one (screen rectangles).
inline void ExpectInsideFrameAndApart(const WidgetBase& frame, std::initializer_list<const WidgetBase*> widgets)
{
    const plexa::rect f = plexa::window::rect(frame.Handle());
    const std::vector<const WidgetBase*> list(widgets);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const plexa::rect r = plexa::window::rect(list[i]->Handle());
        EXPECT_TRUE(f.x0 < r.x0 && r.x1 < f.x1 && f.y0 < r.y0 && r.y1 < f.y1) << "widget " << i;
        for (std::size_t j = 0; j < i; ++j) {
            const plexa::rect o = plexa::window::rect(list[j]->Handle());
            EXPECT_TRUE(r.x1 <= o.x0 || o.x1 <= r.x0 || r.y1 <= o.y0 || o.y1 <= r.y0) << i << " overlaps " << j;
        }
    }
}

} // namespace test_support
