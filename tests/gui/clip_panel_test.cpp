// What a clip panel passes on from its parent window to the widgets built on it.
#include "gui_fixture.h"

#include <optional>

namespace gui_test {
namespace {

class ClipPanelTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_parent = std::make_shared<Window>(plexa::flag_no_focus);
        m_parent->Handle().get()->m_rect = {0, 0, 200, 300};
        m_panel = std::make_shared<ClipPanel>(m_parent, plexa::rect{0, 0, 100, 25});
        m_row = std::make_unique<RowKind>(&m_order, m_panel);
        Listen(*m_row);
    }

    void TearDown() override
    {
        // Released in the reverse order of building: the row goes before the panel it was built
        // on, and the panel before its parent.
        m_row.reset();
        m_panel.reset();
        m_parent.reset();
        GuiTest::TearDown();
    }

    // The event is taken by value, so whatever the handlers do to it never reaches the caller's
    // copy.
    void SendToParent(plexa::event e) { m_parent->Invoke(&e); }

    std::shared_ptr<Window> m_parent;
    std::shared_ptr<ClipPanel> m_panel;
    std::unique_ptr<RowKind> m_row;
};

TEST_F(ClipPanelTest, PaintIsNarrowedToTheClipRectangle)
{
    struct Case {
        plexa::rect update;
        std::optional<plexa::rect> delivered;
    };
    // Each update rectangle is cut to the clip (0, 0)-(100, 25). For example, (50, 10)-(200, 300)
    // becomes (50, 10)-(100, 25). A rectangle that only touches the clip's edge still arrives,
    // with zero width or height. One that starts a pixel past the edge, at x 101 or y 26, arrives
    // at no widget.
    const Case cases[] = {
        {{50, 10, 200, 300}, plexa::rect{50, 10, 100, 25}},
        {{100, 0, 150, 25}, plexa::rect{100, 0, 100, 25}}, // zero width is still painted
        {{0, 25, 100, 40}, plexa::rect{0, 25, 100, 25}},   // zero height too
        {{101, 0, 150, 25}, std::nullopt},
        {{0, 26, 100, 40}, std::nullopt},
    };
    for (const Case& c : cases) {
        m_row->own.clear();
        plexa::paint_event paint;
        // The origin and item id are given values of their own, so the checks below can show they
        // pass through unchanged.
        paint.origin_x = 7;
        paint.origin_y = 9;
        paint.update = c.update;
        paint.bounds = {0, 0, 200, 300};
        paint.item_id = 42;
        SendToParent(plexa::event(paint));
        if (!c.delivered) {
            EXPECT_TRUE(m_row->own.empty());
            continue;
        }
        ASSERT_EQ(m_row->own.size(), 1u);
        ASSERT_TRUE(m_row->own[0].is<plexa::paint_event>());
        const auto& got = m_row->own[0].get<plexa::paint_event>();
        EXPECT_EQ(got.update, *c.delivered);
        // The row sees the clip rectangle as its bounds, not the parent's 200 x 300.
        EXPECT_EQ(got.bounds, (plexa::rect{0, 0, 100, 25}));
        EXPECT_EQ(got.origin_x, 7);
        EXPECT_EQ(got.origin_y, 9);
        EXPECT_EQ(got.item_id, 42);
    }
}

TEST_F(ClipPanelTest, PointerPassesUnchangedAndEverythingElseIsDropped)
{
    // Every event kind other than pointer and paint, and a default-built event as well, must be
    // dropped before any listener or row hears it.
    SendToParent(plexa::event(plexa::key_event{1, 13, 13}));
    SendToParent(plexa::event(plexa::size_event{10, 10}));
    SendToParent(plexa::event(plexa::click_event{3, 0}));
    SendToParent(plexa::event(plexa::state_event{3}));
    SendToParent(plexa::event(plexa::item_event{1}));
    SendToParent(plexa::event(plexa::user_event{1, 0, 0}));
    SendToParent(plexa::event(plexa::frame_event{}));
    SendToParent(plexa::event());
    EXPECT_TRUE(m_order.empty());

    plexa::pointer_event pointer{plexa::pointer_press, plexa::button_left, 150, 200, {{150, 200}}};
    SendToParent(plexa::event(pointer));
    // The listener hears the pointer event before the row's own handler does.
    EXPECT_EQ(m_order, (std::vector<std::string>{"listener:pointer", "own:pointer"}));
    const auto& got = m_row->own.at(0).get<plexa::pointer_event>();
    EXPECT_EQ(got.x, 150); // the parent's coordinates, even outside the clip
    EXPECT_EQ(got.y, 200);
    EXPECT_EQ(got.kind, plexa::pointer_press);
}

TEST_F(ClipPanelTest, RowEventsOfThePartStillReachItsListeners)
{
    // A row event raised by the part goes to its listeners first and then to its own handler. The
    // part still reports the parent as its window and the panel it was built on.
    m_row->SendRow(2);
    EXPECT_EQ(m_order, (std::vector<std::string>{"listener:row", "own:row"}));
    EXPECT_EQ(m_row->GetWindow(), m_parent);
    EXPECT_EQ(m_row->Panel(), m_panel.get());
}

TEST_F(ClipPanelTest, PanelMarksItsParentDirtyWhenMadeAndWhenGone)
{
    // The flag is cleared first, so it shows only what building the panel sets.
    m_parent->Handle().get()->m_dirty = false;
    auto panel = std::make_shared<ClipPanel>(m_parent);
    EXPECT_TRUE(m_parent->Handle().get()->m_dirty);
    // A panel built without a clip rectangle has an empty one.
    EXPECT_EQ(panel->ClipRect(), (plexa::rect{}));
    m_parent->Handle().get()->m_dirty = false;
    panel.reset();
    EXPECT_TRUE(m_parent->Handle().get()->m_dirty);
    // A null parent is refused with std::invalid_argument.
    EXPECT_THROW(ClipPanel(nullptr), std::invalid_argument);
}

} // namespace
} // namespace gui_test
