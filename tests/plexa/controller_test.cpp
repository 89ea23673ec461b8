// Window levels: registration, focus navigation, capture, hide and disable, destruction.
#include "plexa_fixture.h"

#include <stdexcept>

namespace plexa_test {
namespace {

using plexa::rect;

// Fixture adding make_groups, which builds four windows in two focus groups so that navigation can
// be checked both inside a group and across groups.
class ControllerTest : public PlexaTest {
public:
    // Focus groups {1: tab 0, 1} and {2: tab 0, 1}, registered out of order.
    void make_groups()
    {
        // The windows are registered in an order that differs from the expected tab order, so the
        // navigation results depend on sort_tab_order and not on registration order.
        g2t1 = &make("g2t1", {0, 0, 10, 10});
        g1t1 = &make("g1t1", {0, 0, 10, 10});
        g2t0 = &make("g2t0", {0, 0, 10, 10});
        g1t0 = &make("g1t0", {0, 0, 10, 10});
        // The lambda writes the fields directly. Nothing re-sorts the level at that point, so the
        // explicit sort_tab_order call after it is needed.
        auto place = [&](recorder* w, int group, int tab) {
            w->m_focus_group = group;
            w->m_tab_index = tab;
        };
        place(g1t0, 1, 0);
        place(g1t1, 1, 1);
        place(g2t0, 2, 0);
        place(g2t1, 2, 1);
        level().sort_tab_order();
    }

    // These point to recorders owned by the fixture. FocusGroupNavigation reaches them through
    // member pointers.
    recorder* g1t0 = nullptr;
    recorder* g1t1 = nullptr;
    recorder* g2t0 = nullptr;
    recorder* g2t1 = nullptr;
};

TEST_F(ControllerTest, FocusGroupNavigation)
{
    make_groups();
    // move is a pointer to a controller member function and expected is a pointer to a fixture
    // member, so a single loop can call each navigation method and compare its result.
    struct Case {
        const char* name;
        bool (plexa::virtual_window_controller::*move)();
        recorder* ControllerTest::*expected;
    };
    // Each case starts from g1t0. focus_next stays in group 1 and gives g1t1. focus_next_group
    // gives g2t0, the first tab of group 2. focus_prev_group wraps from group 1 around to group 2
    // and gives g2t1. focus_prev wraps inside group 1 and also gives g1t1.
    const Case cases[] = {
        {"focus_next", &plexa::virtual_window_controller::focus_next, &ControllerTest::g1t1},
        {"focus_next_group", &plexa::virtual_window_controller::focus_next_group, &ControllerTest::g2t0},
        {"focus_prev_group", &plexa::virtual_window_controller::focus_prev_group, &ControllerTest::g2t1},
        {"focus_prev", &plexa::virtual_window_controller::focus_prev, &ControllerTest::g1t1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // set_focus returns false when the window already has the focus, so the OR accepts either
        // outcome while focus is reset to g1t0 before each case.
        ASSERT_TRUE(level().set_focus(g1t0) || level().focused() == g1t0);
        EXPECT_TRUE((level().*c.move)());
        EXPECT_EQ(level().focused(), this->*c.expected);
        EXPECT_TRUE((this->*c.expected)->m_focused);
        EXPECT_FALSE(g1t0->m_focused);
    }
}

TEST_F(ControllerTest, OnlyCandidateOfGroupFallsThroughToNextGroup)
{
    make_groups();
    // With g1t1 hidden, g1t0 is the only candidate in group 1. focus_next then leaves the group
    // instead of wrapping back onto itself.
    g1t1->m_visible = false;
    level().set_focus(g1t0);
    EXPECT_TRUE(level().focus_next());
    EXPECT_EQ(level().focused(), g2t0);
}

TEST_F(ControllerTest, NoCandidateMovesNothing)
{
    auto& a = make("a", {0, 0, 10, 10});
    auto& b = make("b", {0, 0, 10, 10});
    level().set_focus(&a);
    // Once b is disabled, a is the level's only candidate. All four moves report false and the
    // focus stays on a.
    b.m_enabled = false;
    EXPECT_FALSE(level().focus_next());
    EXPECT_FALSE(level().focus_prev());
    EXPECT_FALSE(level().focus_next_group());
    EXPECT_FALSE(level().focus_prev_group());
    EXPECT_EQ(level().focused(), &a);
}

TEST_F(ControllerTest, CaptureRefusesFocusAndNavigation)
{
    make_groups();
    level().set_focus(g1t0);
    // A held capture blocks every focus change, including the direct set_focus call. The focused
    // window stays where it was.
    level().capture(g2t0);
    EXPECT_FALSE(level().set_focus(g1t1));
    EXPECT_FALSE(level().focus_next());
    EXPECT_FALSE(level().focus_prev());
    EXPECT_FALSE(level().focus_next_group());
    EXPECT_FALSE(level().focus_prev_group());
    EXPECT_EQ(level().focused(), g1t0);
    level().release_capture(g1t0); // only the holder releases
    EXPECT_EQ(level().capturing(), g2t0);
    level().release_capture(g2t0);
    EXPECT_TRUE(level().set_focus(g1t1));
}

TEST_F(ControllerTest, FocusGainedArrivesBeforeFocusLost)
{
    auto& a = make("a", {0, 0, 10, 10});
    auto& b = make("b", {0, 0, 10, 10});
    level().set_focus(&a);
    m_log.clear();
    // The hook records focused() while b is handling its gain event. This shows that the focus
    // pointer still names a at that moment.
    plexa::virtual_window* focused_during_gain = nullptr;
    b.hook = [&](plexa::event&) { focused_during_gain = level().focused(); };
    // The dirty flags are cleared here so that the check after the move shows that set_focus marks
    // both the old and the new window dirty.
    a.m_dirty = b.m_dirty = false;
    ASSERT_TRUE(level().set_focus(&b));
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_EQ(m_log[0].window, "b");
    EXPECT_EQ(m_log[0].e.get<plexa::state_event>().state, plexa::state_focus_gained);
    EXPECT_EQ(m_log[1].window, "a");
    EXPECT_EQ(m_log[1].e.get<plexa::state_event>().state, plexa::state_focus_lost);
    EXPECT_EQ(focused_during_gain, &a);
    EXPECT_TRUE(a.m_dirty && b.m_dirty);
    EXPECT_FALSE(level().set_focus(&b)); // already focused
}

TEST_F(ControllerTest, NewWindowsStartHiddenAndUnfocused)
{
    // The recorder is constructed directly instead of through make(), so it starts invisible and
    // does not take the focus.
    recorder w("w", nullptr);
    EXPECT_FALSE(w.m_visible);
    EXPECT_TRUE(w.m_dirty);
    EXPECT_EQ(level().focused(), nullptr);

    // A visible candidate registering into a level without focus takes it.
    recorder v("v", nullptr);
    v.m_visible = true;
    // Unregistering and registering again replays registration with m_visible already set. In a
    // level without focus, that is the step that hands the focus to v.
    level().remove_window(&v);
    level().register_window(&v);
    EXPECT_EQ(level().focused(), &v);
}

TEST_F(ControllerTest, NoLevelThrowsAndLeavesNoTrace)
{
    // The controller stack head is saved and set to null so that no level exists during
    // construction, then restored for the rest of the test.
    auto& head = plexa::impl::details::controller_stack_head();
    auto* saved = head;
    head = nullptr;
    try {
        recorder w("w", nullptr);
        FAIL() << "constructed without a level";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "m_virtualWindowController is NULL! ");
    }
    head = saved;
    // The failed constructor leaves nothing registered in the level.
    EXPECT_TRUE(level().windows().empty());
    EXPECT_TRUE(level().z_ordered().empty());
}

TEST_F(ControllerTest, EqualKeysKeepRegistrationOrder)
{
    auto& a = make("a", {0, 0, 10, 10});
    auto& b = make("b", {0, 0, 10, 10});
    auto& c = make("c", {0, 0, 10, 10});
    EXPECT_EQ(level().windows(), (std::vector<plexa::virtual_window*>{&a, &b, &c}));
    // Descending z-order: back to front; a smaller value lies in front.
    a.m_z_order = 5;
    c.m_z_order = -1;
    level().sort_z_order();
    EXPECT_EQ(level().z_ordered(), (std::vector<plexa::virtual_window*>{&a, &b, &c}));
    c.m_z_order = 5;
    level().sort_z_order();
    EXPECT_EQ(level().z_ordered(), (std::vector<plexa::virtual_window*>{&a, &c, &b}));

    // Moving a window to another group and back leaves it where registration put it.
    a.m_focus_group = 1;
    level().sort_tab_order();
    EXPECT_EQ(level().windows(), (std::vector<plexa::virtual_window*>{&b, &c, &a}));
    a.m_focus_group = 0;
    level().sort_tab_order();
    EXPECT_EQ(level().windows(), (std::vector<plexa::virtual_window*>{&a, &b, &c}));
}

TEST_F(ControllerTest, DestroyingFocusedPressedAndCapturingWindows)
{
    auto& a = make("a", {0, 0, 10, 10});
    auto& b = make("b", {0, 0, 10, 10});
    level().set_focus(&a);
    // Destroying the focused window passes the focus to the remaining candidate. Destroying the
    // last window leaves no focus at all.
    destroy(a);
    EXPECT_EQ(level().focused(), &b);
    destroy(b);
    EXPECT_EQ(level().focused(), nullptr);

    auto& c = make("c", {0, 0, 10, 10});
    plexa::pointer_event press{plexa::pointer_press, plexa::button_left, 5, 5, {}};
    // The press at (5, 5) falls inside c, which becomes the pressed window.
    level().dispatch_pointer(press);
    EXPECT_EQ(level().pressed(), &c);
    level().capture(&c);
    destroy(c); // no error: destruction clears the capture first
    EXPECT_EQ(level().pressed(), nullptr);
    EXPECT_EQ(level().capturing(), nullptr);
}

TEST_F(ControllerTest, UnregisteringTheCapturingWindowIsAnError)
{
    auto& a = make("a", {0, 0, 10, 10});
    level().capture(&a);
    try {
        // The throw leaves a registered. The capture is released afterwards so that a can be torn
        // down normally.
        level().unregister_window(&a);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "m_capturingWindow is not NULL!");
    }
    EXPECT_TRUE(level().contains(&a));
    level().release_capture(&a);
}

TEST_F(ControllerTest, DestroyingAWindowOfALowerLevelClearsThatLevel)
{
    auto& a = make("a", {0, 0, 10, 10});
    auto& b = make("b", {0, 0, 10, 10});
    level().set_focus(&a);
    plexa::pointer_event press{plexa::pointer_press, plexa::button_left, 5, 5, {}};
    level().dispatch_pointer(press);
    ASSERT_EQ(level().pressed(), &b); // the later-registered window lies in front
    level().capture(&b);
    {
        // Constructing a second controller makes it the current level for the length of this
        // block. Destroying a and b still clears the focus, pressed and capture state on the level
        // they belong to.
        plexa::virtual_window_controller dialog;
        destroy(a);
        destroy(b);
    }
    EXPECT_EQ(level().focused(), nullptr);
    EXPECT_EQ(level().pressed(), nullptr);
    EXPECT_EQ(level().capturing(), nullptr);
    EXPECT_TRUE(level().windows().empty());
}

// Hide versus disable, each through the handle API, on the window's own level.
class HideDisableTest : public PlexaTest {
protected:
    // Three windows are created through handles, shown and sized to the same rectangle. a and b
    // share the default focus group, other is in group 2, and a holds the focus.
    void SetUp() override
    {
        PlexaTest::SetUp();
        a = plexa::create_window(0);
        b = plexa::create_window(0);
        other = plexa::create_window(0);
        for (auto* w : {&a, &b, &other}) {
            plexa::window::show(*w);
            w->get()->m_rect = {0, 0, 10, 10};
        }
        plexa::window::set_focus_group(other, 2);
        plexa::window::set_focus(a);
    }
    void TearDown() override
    {
        // The handles are released before the base fixture tears down the level.
        a.release();
        b.release();
        other.release();
        PlexaTest::TearDown();
    }
    plexa::window a, b, other;
};

TEST_F(HideDisableTest, HidingTheFocusedWindowMovesTheFocusWithinItsGroup)
{
    // Hiding a passes the focus to b in the same group and adds a's rectangle to the dirty region.
    // Hiding b has no candidate left in that group, so the focus moves to other's group.
    plexa::window::hide(a);
    EXPECT_TRUE(plexa::window::has_focus(b));
    EXPECT_EQ(plexa::dirty_region(), (rect{0, 0, 10, 10}));
    plexa::window::hide(b);
    EXPECT_TRUE(plexa::window::has_focus(other));
    plexa::window::hide(other);
    EXPECT_TRUE(plexa::window::has_focus(other)); // nowhere to go: keeps it
}

TEST_F(HideDisableTest, DisablingTheFocusedWindowKeepsItFocused)
{
    // Disabling does not move the focus, but it marks the window dirty so that it is redrawn in
    // its disabled state.
    plexa::window::disable(a);
    EXPECT_TRUE(plexa::window::has_focus(a));
    EXPECT_FALSE(plexa::window::is_enabled(a));
    EXPECT_TRUE(a.get()->m_dirty);
}

TEST_F(HideDisableTest, HidingOrDisablingTheCapturingWindowReleasesTheCapture)
{
    // A held capture refuses focus moves, so hide has to release the capture before it moves the
    // focus.
    plexa::window::capture_mouse(b);
    plexa::window::hide(b);
    EXPECT_FALSE(plexa::window::has_capture(b));
    EXPECT_TRUE(plexa::window::has_focus(other)) << "the focus moved once the capture was gone";

    plexa::window::show(b);
    plexa::window::capture_mouse(b);
    // Disabling also releases the capture, which lets set_focus(a) succeed again.
    plexa::window::disable(b);
    EXPECT_FALSE(plexa::window::has_capture(b));
    EXPECT_TRUE(plexa::window::set_focus(a));
}

TEST_F(HideDisableTest, AFocusHandlerMayTearDownTheWindowBeingHiddenOrDisabled)
{
    struct Case {
        const char* name;
        void (*operation)(const plexa::window&);
        // When level_ends is set, the handler also destroys the level the dialog lives on, in the
        // middle of the operation.
        bool level_ends; // the dialog also closes its modal level
    };
    const Case cases[] = {
        {"hide", &plexa::window::hide, false},
        {"hide, level ends", &plexa::window::hide, true},
        {"disable", &plexa::window::disable, false},
        {"disable, level ends", &plexa::window::disable, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh level is pushed for each case, so dialog and ok register into it, not into the
        // fixture's level.
        auto dialog_level = std::make_unique<plexa::virtual_window_controller>();
        auto dialog = plexa::create_window(0);
        auto ok = plexa::create_window(0);
        for (auto* w : {&dialog, &ok}) {
            plexa::window::show(*w);
            w->get()->m_rect = {0, 0, 10, 10};
        }
        // ok sits in group 1 apart from dialog, so moving the focus away from dialog has to cross
        // groups to reach ok.
        plexa::window::set_focus_group(ok, 1);
        ASSERT_TRUE(plexa::window::set_focus(dialog));
        // Disabling moves the focus only away from the capturing window.
        plexa::window::capture_mouse(dialog);
        // When ok gains the focus, the handler releases the dialog handle and, when asked,
        // destroys the level. The operation still on the stack must then avoid touching either of
        // them.
        auto link = plexa::window::connect(ok, [&](plexa::event& e) {
            if (!e.is<plexa::state_event>() || e.get<plexa::state_event>().state != plexa::state_focus_gained) return;
            dialog.release();
            if (c.level_ends) dialog_level.reset();
        });
        c.operation(dialog);
        // The handle is empty after the handler released it. In the cases where the level
        // survives, only ok remains registered in it.
        EXPECT_FALSE(dialog);
        EXPECT_EQ(dialog_level == nullptr, c.level_ends);
        if (dialog_level) {
            EXPECT_EQ(dialog_level->windows(), (std::vector<plexa::virtual_window*>{ok.get()}));
        }
    }
}

TEST_F(HideDisableTest, StateOperationsActOnTheWindowsOwnLevel)
{
    // The dialog controller is pushed after a, b and other exist, and on_top registers into it.
    // Operations on a and b must still act on the fixture's level.
    plexa::virtual_window_controller dialog;
    auto on_top = plexa::create_window(0);
    plexa::window::show(on_top);
    plexa::window::capture_mouse(a);
    EXPECT_EQ(dialog.capturing(), nullptr);
    EXPECT_EQ(level().capturing(), a.get());
    plexa::window::release_mouse(a);

    EXPECT_TRUE(plexa::window::set_focus(b));
    EXPECT_EQ(level().focused(), b.get());
    EXPECT_EQ(dialog.focused(), nullptr);

    // A focus group of -1 sorts ahead of the default group, so b moves to the front of the tab
    // order.
    plexa::window::set_focus_group(b, -1);
    EXPECT_EQ(level().windows().front(), b.get());
    // A z-order of -3 is the smallest value present, which puts a in front and therefore last in
    // the back-to-front list.
    plexa::window::set_z_order(a, -3);
    EXPECT_EQ(level().z_ordered().back(), a.get());
    // focus_next is called through a handle and navigates a's level, where b held the focus.
    EXPECT_TRUE(plexa::window::focus_next(a));
    EXPECT_EQ(level().focused(), a.get());
}

TEST(ModalLevels, AFocusHandlerMayCloseItsLevel)
{
    // This test does not use the fixture, so it installs its own headless host and removes it
    // again at the end.
    host::headless::HeadlessHost h{240, 320};
    host::Install(&h);
    auto level = std::make_unique<plexa::virtual_window_controller>();
    recorder a("a", nullptr, 0, {0, 0, 10, 10});
    recorder b("b", nullptr, 0, {0, 0, 10, 10});
    recorder c("c", nullptr, 0, {0, 0, 10, 10});
    a.m_visible = b.m_visible = c.m_visible = true;
    // Putting c in group 1 leaves a and b together in one group, so focus_next from a reaches b
    // first.
    c.m_focus_group = 1;
    level->sort_tab_order();
    ASSERT_TRUE(level->set_focus(&a));
    b.hook = [&](plexa::event& e) {
        if (e.is<plexa::state_event>() && e.get<plexa::state_event>().state == plexa::state_focus_gained) level.reset();
    };
    // The search within the group reaches b, whose handler ends the level: the other searches must
    // not run on it.
    plexa::virtual_window_controller* raw = level.get();
    EXPECT_FALSE(raw->focus_next());
    EXPECT_EQ(level, nullptr);
    // Destroying the level detaches the recorders that were registered in it.
    EXPECT_EQ(a.owner(), nullptr);

    level = std::make_unique<plexa::virtual_window_controller>();
    {
        // e is declared before d, so d is destroyed first, while it still holds the focus.
        recorder e("e", nullptr, 0, {0, 0, 10, 10});
        recorder d("d", nullptr, 0, {0, 0, 10, 10});
        d.m_visible = e.m_visible = true;
        ASSERT_TRUE(level->set_focus(&d));
        e.hook = b.hook;
        // d leaves while focused: the focus moves to e, whose handler ends the level.
    }
    EXPECT_EQ(level, nullptr);

    // Hiding the focused window: the move within the group ends the level.
    level = std::make_unique<plexa::virtual_window_controller>();
    {
        // f and g are created through handles on the fresh level. Hiding f moves the focus to g,
        // and g's connected handler then ends the level.
        auto f = plexa::create_window(0);
        auto g = plexa::create_window(0);
        plexa::window::show(f);
        plexa::window::show(g);
        ASSERT_TRUE(plexa::window::set_focus(f));
        auto link = plexa::window::connect(g, b.hook);
        plexa::window::hide(f);
        EXPECT_EQ(level, nullptr);
        EXPECT_EQ(f.get()->owner(), nullptr);
    }
    host::Install(nullptr);
}

TEST(DirtyRegion, GrowsToTheBoundingRectangle)
{
    // Because x2 is less than x1, the region starts empty, and the first rectangle added becomes
    // the whole region.
    plexa::set_dirty_region({0, 0, -1, -1});
    plexa::add_dirty_rect({5, 6, 7, 8});
    EXPECT_EQ(plexa::dirty_region(), (rect{5, 6, 7, 8}));
    // The union of {5,6,7,8} and {1,10,3,12} takes the smaller x1 and y1 and the larger x2 and y2,
    // giving {1,6,7,12}.
    plexa::add_dirty_rect({1, 10, 3, 12});
    EXPECT_EQ(plexa::dirty_region(), (rect{1, 6, 7, 12}));
    plexa::set_dirty_region({0, 0, -1, -1});
}

TEST(ModalLevels, PoppedOutOfTurnLeaveAConsistentStack)
{
    auto* base = plexa::virtual_window_controller::top();
    auto first = std::make_unique<plexa::virtual_window_controller>();
    auto second = std::make_unique<plexa::virtual_window_controller>();
    // Destroying the lower controller while second is still on top unlinks it, so second's next()
    // points straight at the level below.
    first.reset();
    EXPECT_EQ(plexa::virtual_window_controller::top(), second.get());
    EXPECT_EQ(second->next(), base);
    second.reset();
    EXPECT_EQ(plexa::virtual_window_controller::top(), base);
}

} // namespace
} // namespace plexa_test
