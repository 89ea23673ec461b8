// Translation of messages into events, pointer and key dispatch, and the paint walk.
#include "plexa_fixture.h"

#include "plexa/translate.h"

namespace plexa_test {
namespace {

using namespace host;
using plexa::rect;

// Builds a left-button pointer event at screen position (x, y) whose one touch point equals that
// position, so the tests can check that dispatch shifts x, y and points together; callers set a
// different button afterwards where they need one.
plexa::pointer_event pointer(int kind, int x, int y)
{
    plexa::pointer_event p;
    p.kind = kind;
    p.button = plexa::button_left;
    p.x = x;
    p.y = y;
    p.points.push_back({x, y});
    return p;
}

// Each row runs a WM_KEYDOWN through translate and expects a down key_event carrying the row's key
// and code. Keys with no table entry keep code 0, and 0x65 and 0x60 also change their key to '5'
// and '0'. WM_KEYUP then gives down 0, WM_CHAR stays a raw_event, and codes 18 and 22 must not
// appear anywhere in key_code_table.
TEST(KeyCodes, TableAndFolding)
{
    struct Case {
        unsigned vk;
        int key;
        int code;
    };
    // VK_MENU has code 0 while VK_LMENU and VK_RMENU have 19 and 20, so only the sided keys are in
    // the table.
    const Case cases[] = {
        {VK_BACK, VK_BACK, 1},     {VK_TAB, VK_TAB, 2},        {VK_RETURN, VK_RETURN, 3}, {VK_ESCAPE, VK_ESCAPE, 4},
        {VK_SPACE, VK_SPACE, 5},   {VK_DELETE, VK_DELETE, 6},  {VK_PAUSE, VK_PAUSE, 7},   {VK_HOME, VK_HOME, 8},
        {VK_END, VK_END, 9},       {VK_PRIOR, VK_PRIOR, 10},   {VK_NEXT, VK_NEXT, 11},    {VK_INSERT, VK_INSERT, 12},
        {VK_LEFT, VK_LEFT, 13},    {VK_RIGHT, VK_RIGHT, 14},   {VK_UP, VK_UP, 15},        {VK_DOWN, VK_DOWN, 16},
        {VK_SHIFT, VK_SHIFT, 17},  {VK_LMENU, VK_LMENU, 19},   {VK_RMENU, VK_RMENU, 20},  {VK_CONTROL, VK_CONTROL, 21},
        {0x70, 0x70, 23},          {0x7B, 0x7B, 34},           {0xC1, 0xC1, 35},          {0xC3, 0xC3, 37},
        {0xC4, 0xC4, 38},          {0x65, '5', 0},             {0x60, '0', 0},            {VK_MENU, VK_MENU, 0},
        {'A', 'A', 0},             {0xC5, 0xC5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vk);
        plexa::event e = plexa::translate(1, WM_KEYDOWN, c.vk, 0);
        ASSERT_TRUE(e.is<plexa::key_event>());
        EXPECT_EQ(e.get<plexa::key_event>().down, 1);
        EXPECT_EQ(e.get<plexa::key_event>().key, c.key);
        EXPECT_EQ(e.get<plexa::key_event>().code, c.code);
    }
    EXPECT_EQ(plexa::translate(1, WM_KEYUP, VK_TAB, 0).get<plexa::key_event>().down, 0);
    EXPECT_TRUE(plexa::translate(1, WM_CHAR, 'a', 0).is<plexa::raw_event>());
    // The codes above skip 18 (between 17 and 19) and 22 (between 21 and 23); this loop checks
    // that no entry in the table uses either one.
    for (int code : {18, 22}) {
        for (const auto& entry : plexa::key_code_table()) EXPECT_NE(entry.code, code);
    }
}

class TranslateTest : public PlexaTest {};

// The y coordinate is flipped against the 320-pixel screen height: raw y 0 gives 320, and raw y
// 300 gives 20. A window covering the whole screen, {0, 0, 240, 320}, is not hit at y 320, so
// hit_test excludes the top edge.
TEST_F(TranslateTest, PointerYIsMeasuredUpward)
{
    // A tap on the top row of the 320-pixel screen.
    plexa::event e = plexa::translate(1, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(7, 0));
    ASSERT_TRUE(e.is<plexa::pointer_event>());
    const auto& p = e.get<plexa::pointer_event>();
    EXPECT_EQ(p.kind, plexa::pointer_press);
    EXPECT_EQ(p.button, plexa::button_left);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 320);
    EXPECT_EQ(p.points, (std::vector<plexa::point>{{7, 320}}));
    plexa::window full = plexa::create_window(0);
    full.get()->m_rect = {0, 0, 240, 320};
    EXPECT_FALSE(full.get()->hit_test(p.x, p.y));

    // A release keeps a negative x as it is, takes its button from the message rather than from
    // the flags, and carries no touch points.
    plexa::event up_event = plexa::translate(1, WM_RBUTTONUP, 0, MakeLParam(-3, 300));
    const auto& up = up_event.get<plexa::pointer_event>();
    EXPECT_EQ(up.kind, plexa::pointer_release);
    EXPECT_EQ(up.button, plexa::button_right);
    EXPECT_EQ(up.x, -3);
    EXPECT_EQ(up.y, 20);
    EXPECT_TRUE(up.points.empty());

    struct Move {
        WParam flags;
        int button;
    };
    // A move takes its button from the MK flags: left, right and middle alone give 1, 3 and 2, and
    // left and right together give 0.
    for (Move m : {Move{MK_LBUTTON, 1}, Move{MK_RBUTTON, 3}, Move{MK_MBUTTON, 2}, Move{MK_LBUTTON | MK_RBUTTON, 0}}) {
        plexa::event move = plexa::translate(1, WM_MOUSEMOVE, m.flags, 0);
        const auto& mv = move.get<plexa::pointer_event>();
        EXPECT_EQ(mv.kind, plexa::pointer_move);
        EXPECT_EQ(mv.button, m.button);
    }
    EXPECT_EQ(plexa::translate(1, WM_MBUTTONDBLCLK, 0, 0).get<plexa::pointer_event>().kind, plexa::pointer_double);
    // A wheel message has no mapping and comes back as a raw_event.
    EXPECT_TRUE(plexa::translate(1, WM_MOUSEWHEEL, 0, 0).is<plexa::raw_event>());
}

TEST_F(TranslateTest, CommandsStatesAndUserMessages)
{
    // Returns the state from a state_event, or -1 for any other kind of event, so a wrong kind
    // fails as a -1 mismatch rather than as a bad get.
    auto state = [](std::uint32_t msg, WParam w, LParam l) {
        plexa::event e = plexa::translate(1, msg, w, l);
        return e.is<plexa::state_event>() ? e.get<plexa::state_event>().state : -1;
    };
    // Focus gain, focus loss and change notifications map to states 3, 4 and 5; WM_DESTROY gives 2
    // and WM_INITDIALOG gives 1.
    EXPECT_EQ(state(WM_COMMAND, MakeWParam(1, EN_SETFOCUS), 5), 3);
    EXPECT_EQ(state(WM_COMMAND, MakeWParam(1, BN_KILLFOCUS), 5), 4);
    EXPECT_EQ(state(WM_COMMAND, MakeWParam(1, EN_CHANGE), 5), 5);
    EXPECT_EQ(state(WM_DESTROY, 0, 0), 2);
    EXPECT_EQ(state(WM_INITDIALOG, 0, 0), 1);
    // With a nonzero lParam, an unknown notification code gives an empty event, while WM_COMMAND
    // with a zero lParam becomes a command_event.
    EXPECT_TRUE(plexa::translate(1, WM_COMMAND, MakeWParam(1, 0x777), 5).is_empty());
    EXPECT_TRUE(plexa::translate(1, WM_COMMAND, 0, 0).is<plexa::command_event>());
    // Only SC_CLOSE becomes a system_command_event; another system command value stays raw.
    EXPECT_TRUE(plexa::translate(1, WM_SYSCOMMAND, SC_CLOSE, 0).is<plexa::system_command_event>());
    EXPECT_TRUE(plexa::translate(1, WM_SYSCOMMAND, 0xF020, 0).is<plexa::raw_event>());
    NotifyHeader kill{0, 0, NM_KILLFOCUS};
    // NM_KILLFOCUS arriving through WM_NOTIFY gives the same state 4 as the WM_COMMAND focus-loss
    // codes.
    EXPECT_EQ(state(WM_NOTIFY, 0, reinterpret_cast<LParam>(&kill)), 4);
    // wParam is read back as a signed value, so the cast of -2 to WParam comes out as -2.
    EXPECT_EQ(plexa::translate(1, WM_USER + 5, static_cast<WParam>(-2), 0).get<plexa::user_event>().value, -2);
    EXPECT_EQ(plexa::translate(1, WM_TIMER, 9, 0).get<plexa::timer_event>().timer_id, 9u);
    DrawItem item;
    item.itemState = ODS_FOCUS | ODS_SELECTED;
    item.itemId = 4;
    item.itemRect = {1, 2, 3, 4};
    // An owner-draw item with the focus and selected bits set gives draw_state 1. Its item id and
    // item rectangle pass straight into the paint_event.
    plexa::event drawn = plexa::translate(1, WM_DRAWITEM, 0, reinterpret_cast<LParam>(&item));
    const auto& paint = drawn.get<plexa::paint_event>();
    EXPECT_EQ(paint.draw_state, 1);
    EXPECT_EQ(paint.item_id, 4);
    EXPECT_EQ(paint.update, (rect{1, 2, 3, 4}));
}

class DispatchTest : public PlexaTest {};

TEST_F(DispatchTest, PressFocusesThenDeliversInWindowCoordinates)
{
    auto& a = make("a", {10, 20, 50, 60});
    plexa::virtual_window* focused_at_press = nullptr;
    // The hook runs inside on_event, so reading focused() there shows whether focus was already
    // moved when the press arrived.
    a.hook = [&](plexa::event& e) {
        if (e.is<plexa::pointer_event>()) focused_at_press = level().focused();
    };
    // Window a starts at (10, 20), so the press at (15, 30) arrives at a as (5, 10), and its touch
    // point is shifted the same way.
    auto p = pointer(plexa::pointer_press, 15, 30);
    level().dispatch_pointer(p);
    EXPECT_EQ(focused_at_press, &a);
    auto got = a.of<plexa::pointer_event>();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].x, 5);
    EXPECT_EQ(got[0].y, 10);
    EXPECT_EQ(got[0].points, (std::vector<plexa::point>{{5, 10}}));
    EXPECT_EQ(level().pressed(), &a);

    // A press that hits no window clears pressed(). The following move at the same empty spot
    // reaches nothing, so a still holds only its first event.
    auto miss = pointer(plexa::pointer_press, 100, 100);
    level().dispatch_pointer(miss);
    EXPECT_EQ(level().pressed(), nullptr);
    auto move = pointer(plexa::pointer_move, 100, 100);
    level().dispatch_pointer(move);
    EXPECT_EQ(a.of<plexa::pointer_event>().size(), 1u);
}

// Both windows cover the point and b is registered later, so b lies in front and is pressed.
// Because b has flag_no_focus, the focus stays on a.
TEST_F(DispatchTest, NoFocusWindowIsPressedButNotFocused)
{
    auto& a = make("a", {0, 0, 10, 10});
    auto& b = make("b", {0, 0, 10, 10}, plexa::flag_no_focus);
    level().set_focus(&a);
    auto p = pointer(plexa::pointer_press, 1, 1);
    level().dispatch_pointer(p);
    EXPECT_EQ(level().pressed(), &b);
    EXPECT_EQ(level().focused(), &a);
}

// With equal z-orders, the later-registered b takes the press. Setting a to -1 and re-sorting puts
// a in front, and once a is disabled the press passes through it to b.
TEST_F(DispatchTest, SmallerZOrderLiesInFrontAndTiesGoToTheLaterWindow)
{
    auto& a = make("a", {0, 0, 10, 10});
    auto& b = make("b", {0, 0, 10, 10});
    auto p = pointer(plexa::pointer_press, 1, 1);
    level().dispatch_pointer(p);
    EXPECT_EQ(level().pressed(), &b);

    a.m_z_order = -1;
    level().sort_z_order();
    auto q = pointer(plexa::pointer_press, 1, 1);
    level().dispatch_pointer(q);
    EXPECT_EQ(level().pressed(), &a);

    a.m_enabled = false; // disabled windows are not hit
    auto r = pointer(plexa::pointer_press, 1, 1);
    level().dispatch_pointer(r);
    EXPECT_EQ(level().pressed(), &b);
}

// Among equal z-orders, the hit always goes to the window registered later, whatever sequence of z
// changes led to the tie, so the sort must keep registration order among equal keys.
TEST_F(DispatchTest, EqualZOrdersHitTheLaterRegisteredWindowHoweverTheyGotThere)
{
    auto& a = make("a", {0, 0, 10, 10});
    auto& b = make("b", {0, 0, 10, 10});
    auto& c = make("c", {0, 0, 10, 10});
    auto tapped = [&] {
        auto p = pointer(plexa::pointer_press, 1, 1);
        level().dispatch_pointer(p);
        return level().pressed();
    };
    auto set_z = [&](recorder& w, int z) {
        w.m_z_order = z;
        level().sort_z_order();
    };
    // Set in turn to a value already in use: the later-registered window still lies in front.
    set_z(a, -30);
    // a and b are both at -30 while c stays at 0, so of the two front windows the later b wins.
    set_z(b, -30);
    EXPECT_EQ(tapped(), &b);
    // Moving a window away and back leaves the ties as they were.
    set_z(b, 5);
    // At 5, b sorts behind a at -30, so a is hit.
    EXPECT_EQ(tapped(), &a);
    set_z(b, -30);
    EXPECT_EQ(tapped(), &b);
    // Moving a away to 7 and back to -30 must not put a ahead of b.
    set_z(a, 7);
    set_z(a, -30);
    EXPECT_EQ(tapped(), &b);
    set_z(c, -30);
    // With all three at -30, z_ordered lists them in registration order, and hit testing picks the
    // last of them.
    EXPECT_EQ(level().z_ordered(), (std::vector<plexa::virtual_window*>{&a, &b, &c}));
}

// While a holds the capture, all four kinds land on a, even the double press, though (150, 150)
// lies inside b. They arrive shifted by a's origin (10, 10), giving (140, 140).
TEST_F(DispatchTest, CaptureTakesEveryPointerEventInItsOwnCoordinates)
{
    auto& a = make("a", {10, 10, 20, 20});
    make("b", {100, 100, 200, 200});
    level().capture(&a);
    for (int kind : {plexa::pointer_press, plexa::pointer_move, plexa::pointer_double, plexa::pointer_release}) {
        auto p = pointer(kind, 150, 150);
        level().dispatch_pointer(p);
    }
    auto got = a.of<plexa::pointer_event>();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].kind, plexa::pointer_double);
    EXPECT_EQ(got[2].x, 140);
    EXPECT_EQ(got[2].y, 140);
    level().release_capture(&a);
}

// The right and middle buttons reach a window, its capture or a listener only when it asks for every
// button; elsewhere they press, focus and deliver nothing.
TEST_F(DispatchTest, OtherButtonsThanTheStylusReachOnlyWindowsTakingEveryButton)
{
    auto& plain = make("plain", {0, 0, 10, 10});
    auto& every = make("every", {20, 0, 30, 10}, plexa::flag_every_button);
    auto& listener = make("listener", {0, 0, 240, 320}, plexa::flag_listener);
    auto& focused = make("focused", {100, 100, 110, 110});
    // Every send uses y 5, so x chooses the window: 5 falls in plain and 25 in every. The listener
    // covers the whole screen and is under both.
    const auto send = [this](int kind, int button, int x) {
        auto p = pointer(kind, x, 5);
        p.button = button;
        level().dispatch_pointer(p);
    };
    for (int button : {plexa::button_right, plexa::button_middle}) {
        SCOPED_TRACE(button);
        // Events are cleared at the start of each button's pass, so the checks below see only that
        // button's deliveries.
        for (auto* w : {&plain, &every, &listener}) w->events.clear();
        // Resetting the focus each pass lets the final check prove that the press on every moved
        // it; after the first pass, every would otherwise still hold the focus.
        level().set_focus(&focused);
        for (int kind : {plexa::pointer_press, plexa::pointer_move, plexa::pointer_release}) send(kind, button, 5);
        EXPECT_TRUE(plain.events.empty());
        EXPECT_EQ(level().focused(), &focused);
        EXPECT_EQ(level().pressed(), nullptr);

        level().capture(&plain);
        send(plexa::pointer_press, button, 25);
        EXPECT_TRUE(plain.events.empty()) << "nor under its capture";
        level().release_capture(&plain);

        send(plexa::pointer_press, button, 25);
        send(plexa::pointer_release, button, 25);
        // The press and the release both reach every. The listener lies under the same point but
        // hears neither, even though every took them.
        EXPECT_EQ(every.of<plexa::pointer_event>().size(), 2u);
        EXPECT_TRUE(listener.events.empty());
        EXPECT_EQ(level().focused(), &every);
    }
    // A left press at x 5 reaches plain as the target and then the listener, once each.
    send(plexa::pointer_press, plexa::button_left, 5);
    EXPECT_EQ(plain.of<plexa::pointer_event>().size(), 1u) << "the stylus";
    EXPECT_EQ(listener.of<plexa::pointer_event>().size(), 1u);
}

// A double press with no capture set is not delivered, even to a window right under the point.
TEST_F(DispatchTest, DoublePressWithoutCaptureReachesNoWindow)
{
    auto& a = make("a", {0, 0, 10, 10});
    auto p = pointer(plexa::pointer_double, 1, 1);
    level().dispatch_pointer(p);
    EXPECT_TRUE(a.events.empty());
}

// The target receives the move first, and then each visible listener receives the same event. The
// hidden listener is skipped.
TEST_F(DispatchTest, ListenersHearAfterTheTargetInScreenCoordinates)
{
    make("target", {10, 10, 20, 20});
    make("listener", {0, 0, 240, 320}, plexa::flag_listener);
    auto& hidden = make("hidden", {0, 0, 240, 320}, plexa::flag_listener);
    hidden.m_visible = false;
    m_log.clear();
    auto p = pointer(plexa::pointer_move, 12, 13);
    level().dispatch_pointer(p);
    ASSERT_EQ(log_names(), (std::vector<std::string>{"target", "listener"}));
    // The listener sees x and y at the screen position (12, 13), but its points are the
    // target-relative (2, 3) left behind by the target's delivery.
    const auto& heard = m_log[1].e.get<plexa::pointer_event>();
    EXPECT_EQ(heard.x, 12);
    EXPECT_EQ(heard.y, 13);
    EXPECT_EQ(heard.points, (std::vector<plexa::point>{{2, 3}})) << "the points stay translated";

    m_log.clear();
    auto miss = pointer(plexa::pointer_move, 100, 100);
    level().dispatch_pointer(miss);
    EXPECT_TRUE(m_log.empty()) << "listeners hear only what some target received";
}

TEST_F(DispatchTest, TabMovesTheFocusBeforeTheKeyIsDelivered)
{
    auto& a = make("a", {0, 0, 10, 10});
    auto& b = make("b", {0, 0, 10, 10});
    auto& listener = make("listener", {0, 0, 10, 10}, plexa::flag_listener);
    // b is moved to focus group 1 and the tab order is re-sorted, so Tab from a leads to b.
    b.m_focus_group = 1;
    level().sort_tab_order();
    level().set_focus(&a);
    m_log.clear();
    // The key_event fields are down, key and code, as in the table test. A Tab press moves the
    // focus to b first, so b receives the key and a does not, and the listener receives it as
    // well.
    level().dispatch_key({1, VK_TAB, 2});
    EXPECT_EQ(level().focused(), &b);
    ASSERT_EQ(b.of<plexa::key_event>().size(), 1u);
    EXPECT_TRUE(a.of<plexa::key_event>().empty());
    EXPECT_EQ(listener.of<plexa::key_event>().size(), 1u);

    // A Tab release (down 0) leaves the focus where it is.
    level().dispatch_key({0, VK_TAB, 2});
    EXPECT_EQ(level().focused(), &b) << "Tab up moves nothing";
}

TEST_F(DispatchTest, KeysReachListenersWithoutAFocusedWindow)
{
    auto& listener = make("listener", {0, 0, 10, 10}, plexa::flag_listener);
    // No window has the focus, yet the Return press still reaches the listener.
    level().dispatch_key({1, VK_RETURN, 3});
    EXPECT_EQ(listener.of<plexa::key_event>().size(), 1u);
}

// Each way of storing a key_event must leave the event non-empty at variant index 2 and
// deliverable through dispatch to the focused window. A default-built event is empty, and reading
// from it throws.
TEST_F(DispatchTest, EveryWayOfGivingAnEventAValueMakesItDeliverable)
{
    const plexa::key_event key{1, 'A', 0};
    const plexa::event built(key);
    struct Case {
        const char* name;
        std::function<plexa::event()> make;
    };
    const Case cases[] = {
        {"constructed", [&] { return plexa::event(key); }},
        {"alternative assigned", [&] {
             plexa::event e;
             e = key;
             return e;
         }},
        {"variant assigned", [&] {
             plexa::event e;
             e = plexa::event_variant(key);
             return e;
         }},
        {"emplaced", [&] {
             plexa::event e;
             e.emplace<plexa::key_event>(1, 'A', 0);
             return e;
         }},
        {"emplaced after a message", [&] {
             // That message translates to an empty event, so the emplace here fills an event that
             // had no value.
             plexa::event e = plexa::translate(1, WM_COMMAND, MakeWParam(1, 0x777), 5);
             e.emplace<plexa::key_event>() = key;
             return e;
         }},
        {"copied", [&] { return plexa::event(built); }},
        {"copy assigned", [&] {
             plexa::event e;
             e = built;
             return e;
         }},
        {"moved", [&] {
             plexa::event source(key);
             return plexa::event(std::move(source));
         }},
    };
    auto& target = make("target", {0, 0, 10, 10});
    // set_focus reports whether the focus was taken, and the loop depends on target holding it.
    ASSERT_TRUE(level().set_focus(&target));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plexa::event e = c.make();
        EXPECT_FALSE(e.is_empty());
        // Index 2 is key_event's position among the event's alternatives, identical for every
        // construction path.
        EXPECT_EQ(e.index(), 2u);
        ASSERT_TRUE(e.is<plexa::key_event>());
        EXPECT_EQ(e.get<plexa::key_event>().key, 'A');
        target.events.clear();
        level().dispatch(e);
        EXPECT_EQ(target.of<plexa::key_event>().size(), 1u);
    }
    const plexa::event none;
    EXPECT_TRUE(none.is_empty());
    EXPECT_FALSE(none.is<plexa::raw_event>());
    // get on an empty event throws std::runtime_error rather than returning a default value.
    EXPECT_THROW(none.get<plexa::raw_event>(), std::runtime_error) << "nothing to read";
}

TEST_F(DispatchTest, HandlersMayDestroyWindowsDuringDelivery)
{
    auto& target = make("target", {0, 0, 10, 10});
    auto& first = make("first", {0, 0, 10, 10}, plexa::flag_listener);
    auto& second = make("second", {0, 0, 10, 10}, plexa::flag_listener);
    // destroy erases the owning unique_ptr, so first is destroyed partway through delivery. The
    // dispatch must then skip it and still reach second.
    target.hook = [&](plexa::event&) { destroy(first); };
    first.hook = [&](plexa::event&) { ADD_FAILURE() << "destroyed listener was called"; };
    m_log.clear();
    auto p = pointer(plexa::pointer_move, 1, 1);
    level().dispatch_pointer(p);
    EXPECT_EQ(log_names(), (std::vector<std::string>{"target", "second"}));
    (void)second;
}

class PaintWalkTest : public PlexaTest {
protected:
    // After the fixture set-up, the dirty region is reset to {0, 0, -1, -1}, the same value that a
    // finished walk leaves behind.
    void SetUp() override
    {
        PlexaTest::SetUp();
        // The main window's WM_SIZE left the whole screen dirty; start clean.
        plexa::set_dirty_region({0, 0, -1, -1});
    }
    // Runs the paint of the top controller, records every clip rectangle passed to the callback,
    // and returns the area that was painted.
    rect walk()
    {
        m_clips.clear();
        return plexa::virtual_window_controller::top()->paint(
            [this](int a, int b, int c, int d) { m_clips.push_back({a, b, c, d}); }, 0);
    }
    std::vector<rect> m_clips;
};

TEST_F(PaintWalkTest, RepaintsWindowsMeetingTheDirtyRectangleBackToFront)
{
    // front is the only dirty window and lies in front at -1. The area is therefore front's
    // rectangle, and back is repainted under it because the two overlap.
    auto& back = make("back", {0, 0, 100, 100});
    auto& front = make("front", {50, 50, 150, 150});
    auto& away = make("away", {200, 200, 240, 320});
    front.m_z_order = -1;
    level().sort_z_order();
    // away is clean and outside the area, so it is not painted.
    back.m_dirty = away.m_dirty = false;
    m_log.clear();
    rect r = walk();
    EXPECT_EQ(r, (rect{50, 50, 150, 150}));
    EXPECT_EQ(log_names(), (std::vector<std::string>{"back", "front"}));
    const auto& p = m_log[1].e.get<plexa::paint_event>();
    // front is painted with origin 50 and an update rectangle {0, 0, 100, 100} in its own
    // coordinates, which is the area shifted by front's origin.
    EXPECT_EQ(p.origin_x, 50);
    EXPECT_EQ(p.update, (rect{0, 0, 100, 100}));
    // Each level clips to the whole area, then each painted window to its share of it.
    ASSERT_GE(m_clips.size(), 3u);
    EXPECT_EQ(m_clips[m_clips.size() - 3], (rect{50, 50, 150, 150}));
    // back's share of the area is the overlap of {0, 0, 100, 100} with {50, 50, 150, 150}, which
    // is {50, 50, 100, 100}.
    EXPECT_EQ(m_clips[m_clips.size() - 2], (rect{50, 50, 100, 100}));
    EXPECT_EQ(m_clips.back(), (rect{50, 50, 150, 150}));
    EXPECT_FALSE(front.m_dirty);
    EXPECT_EQ(plexa::dirty_region(), (rect{0, 0, -1, -1}));

    m_log.clear();
    // After a walk, every window is clean and the region is reset, so a second walk paints nothing
    // and returns an empty rectangle.
    EXPECT_TRUE(plexa::is_empty(walk())) << "nothing dirty: nothing painted";
    EXPECT_TRUE(m_log.empty());
}

// The hidden window is dirty, so its rectangle {0, 0, 20, 20} sets the area. It is not painted
// itself, but under overlaps that area and is. The hidden window's dirty flag is cleared all the
// same.
TEST_F(PaintWalkTest, HiddenDirtyWindowWidensTheAreaButIsNotPainted)
{
    auto& hidden = make("hidden", {0, 0, 20, 20});
    auto& under = make("under", {10, 10, 30, 30});
    hidden.m_visible = false;
    under.m_dirty = false;
    m_log.clear();
    EXPECT_EQ(walk(), (rect{0, 0, 20, 20}));
    EXPECT_EQ(log_names(), (std::vector<std::string>{"under"}));
    EXPECT_FALSE(hidden.m_dirty);
}

// A new controller becomes the level on top, so box, built after it, belongs to that level. box is
// new and dirty, and the area is its rectangle. below is painted first because the area reaches
// it, while aside at {200, 0, 240, 10} lies outside the area and stays unpainted.
TEST_F(PaintWalkTest, LowerLevelsArePaintedFirstWhereTheChangeReachesThem)
{
    auto& below = make("below", {0, 0, 240, 320});
    auto& aside = make("aside", {200, 0, 240, 10});
    below.m_dirty = aside.m_dirty = false;
    plexa::virtual_window_controller dialog;
    recorder box("box", &m_log, 0, {20, 20, 60, 60});
    box.m_visible = true;
    m_log.clear();
    EXPECT_EQ(walk(), (rect{20, 20, 60, 60}));
    EXPECT_EQ(log_names(), (std::vector<std::string>{"below", "box"}));
}

TEST_F(PaintWalkTest, AWindowMayDestroyAnotherWhilePainting)
{
    auto& first = make("first", {0, 0, 10, 10});
    make("second", {0, 0, 10, 10});
    auto& third = make("third", {0, 0, 10, 10});
    // The hook fires on first's paint and destroys the second window, so the walk skips it and
    // goes on to third.
    first.hook = [&](plexa::event&) { destroy(*m_windows[1]); };
    m_log.clear();
    walk();
    EXPECT_EQ(log_names(), (std::vector<std::string>{"first", "third"}));
    (void)third;
}

// below and box are both dirty, so the area is their union {0, 0, 100, 100}. below's paint
// destroys the dialog controller before box's turn, so box is never painted, and the dirty region
// is still reset afterwards.
TEST_F(PaintWalkTest, ALowerWindowMayCloseTheLevelAboveWhilePainting)
{
    auto& below = make("below", {0, 0, 100, 100});
    auto dialog = std::make_unique<plexa::virtual_window_controller>();
    recorder box("box", &m_log, 0, {20, 20, 60, 60});
    box.m_visible = true;
    below.hook = [&](plexa::event& e) {
        if (e.is<plexa::paint_event>()) dialog.reset();
    };
    m_log.clear();
    EXPECT_EQ(walk(), (rect{0, 0, 100, 100}));
    EXPECT_EQ(log_names(), (std::vector<std::string>{"below"})) << "the closed level paints nothing";
    EXPECT_EQ(plexa::dirty_region(), (rect{0, 0, -1, -1}));
}

} // namespace
} // namespace plexa_test
