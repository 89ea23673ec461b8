// The window handle API: geometry, painting requests, size notification and native text fields.
#include "plexa_fixture.h"

#include <stdexcept>

namespace plexa_test {
namespace {

using plexa::rect;

class WindowHandleTest : public PlexaTest {
protected:
    void SetUp() override
    {
        PlexaTest::SetUp();
        // Each test starts from a right-before-left rect, which is_empty treats as empty. Every
        // dirty_region check then reflects only that test's own calls.
        plexa::set_dirty_region({0, 0, -1, -1});
    }
    // The headless host records every native text control here, with its placement, repaints and
    // destroy count.
    host::headless::ScriptedTextFields& fields() { return m_host.Fields(); }
};

TEST_F(WindowHandleTest, HandlesShareTheWindowAndTheLastOneDestroysIt)
{
    plexa::window w = plexa::create_window(0);
    plexa::window copy = w;
    // Copying a handle shares the one framework window and does not create a second.
    EXPECT_EQ(level().windows().size(), 1u);
    plexa::handle_release(w);
    // Releasing one of two handles leaves the window alive.
    EXPECT_EQ(level().windows().size(), 1u);
    copy.get()->m_rect = {1, 2, 3, 4};
    plexa::handle_release(copy);
    EXPECT_TRUE(level().windows().empty());
    // Only the last release removes the window, and it marks the window's rect {1, 2, 3, 4} as
    // needing repaint.
    EXPECT_EQ(plexa::dirty_region(), (rect{1, 2, 3, 4})) << "destruction repaints where the window was";
}

TEST_F(WindowHandleTest, EventsReachConnectedSlotsUntilTheConnectionGoes)
{
    plexa::window w = plexa::create_window(0);
    int calls = 0;
    auto connection = plexa::window::connect(w, [&](plexa::event&) { ++calls; });
    plexa::event e(plexa::frame_event{});
    w.get()->on_event(e);
    // Releasing the connection stops delivery, so the second on_event adds no call.
    connection.release();
    w.get()->on_event(e);
    EXPECT_EQ(calls, 1);
}

TEST_F(WindowHandleTest, MovingAddsTheOldPlaceOnlyWhenVisible)
{
    plexa::window w = plexa::create_window(0);
    w.get()->m_rect = {0, 0, 10, 10};
    plexa::window::move_to(w, {5, 5});
    // A hidden window moved from {0, 0, 10, 10} to {5, 5} leaves the dirty region empty, but its
    // rect still moves and keeps its size.
    EXPECT_TRUE(plexa::is_empty(plexa::dirty_region()));
    EXPECT_EQ(plexa::window::rect(w), (rect{5, 5, 15, 15}));
    plexa::window::show(w);
    plexa::window::move_to(w, {20, 30});
    // Once the window is shown, moving it marks the old place {5, 5, 15, 15} dirty. The window's
    // own m_dirty flag is set so it is repainted at the new place.
    EXPECT_EQ(plexa::dirty_region(), (rect{5, 5, 15, 15}));
    EXPECT_EQ(plexa::window::size(w), (plexa::size{10, 10}));
    EXPECT_TRUE(w.get()->m_dirty);
}

TEST_F(WindowHandleTest, ResizeWithNotifyDeliversExactlyOneSizeEvent)
{
    plexa::window w = plexa::create_window(0);
    std::vector<plexa::size_event> sizes;
    auto c = plexa::window::connect(w, [&](plexa::event& e) {
        if (e.is<plexa::size_event>()) sizes.push_back(e.get<plexa::size_event>());
    });
    w.get()->m_rect = {10, 20, 11, 21};
    // The resize keeps the top-left corner: (10, 20) plus 100 by 30 gives {10, 20, 110, 50}. With
    // notify false, no size_event is sent.
    plexa::window::resize(w, {100, 30}, false);
    EXPECT_TRUE(sizes.empty());
    EXPECT_EQ(plexa::window::rect(w), (rect{10, 20, 110, 50}));
    // With notify true, exactly one size_event arrives, carrying the new width and height.
    plexa::window::resize(w, {60, 40}, true);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].width, 60);
    EXPECT_EQ(sizes[0].height, 40);
}

TEST_F(WindowHandleTest, ResizingTheMainFrameworkWindowToItsSizeDoesNothingNative)
{
    plexa::window main = plexa::create_window(plexa::flag_main_window);
    EXPECT_EQ(main.get()->m_native, plexa::main_window_handle());
    auto screen = plexa::screen_surface();
    // A resize to 240 by 320 leaves the screen surface object unchanged.
    plexa::window::resize(main, {240, 320}, false);
    EXPECT_EQ(plexa::screen_surface(), screen);
    std::vector<plexa::size_event> sizes;
    auto c = plexa::window::connect(main, [&](plexa::event& e) {
        if (e.is<plexa::size_event>()) sizes.push_back(e.get<plexa::size_event>());
    });
    // A different size replaces the screen surface with one 200 wide, even though notify is false
    // here.
    plexa::window::resize(main, {200, 300}, false);
    EXPECT_NE(plexa::screen_surface(), screen);
    EXPECT_EQ(plexa::screen_surface()->width(), 200);
    ASSERT_EQ(sizes.size(), 1u) << "the main window's WM_SIZE reaches its framework window";
    EXPECT_EQ(sizes[0].height, 300);
}

TEST_F(WindowHandleTest, NativeFieldIsPlacedInsideTheWindowRectangle)
{
    plexa::window w = plexa::create_window(plexa::flag_native_text);
    // A native-text window is focusable.
    EXPECT_FALSE(w.get()->m_focusable == false) << "a text field takes the focus";
    EXPECT_EQ(plexa::native_text_count(), 1);
    // Creating the field raises the input panel balance by one, and releasing it brings the
    // balance back down.
    EXPECT_EQ(fields().InputPanelBalance(), 1);
    host::WindowHandle field = w.get()->m_native;
    ASSERT_NE(fields().Find(field), nullptr);
    w.get()->m_rect = {0, 0, 100, 30};
    plexa::window::move_to(w, {10, 20});
    // The field sits one pixel inside the window horizontally: left 10 + 1 = 11, and later width
    // 100 - 2 = 98, height 30 - 2 = 28.
    EXPECT_EQ(fields().Find(field)->left, 11);
    EXPECT_EQ(fields().Find(field)->top, 271);
    plexa::window::resize(w, {100, 30}, false);
    EXPECT_EQ(fields().Find(field)->width, 98);
    EXPECT_EQ(fields().Find(field)->height, 28);

    plexa::handle_release(w);
    EXPECT_EQ(plexa::native_text_count(), 0);
    EXPECT_EQ(fields().InputPanelBalance(), 0);
    EXPECT_EQ(fields().Count(), 0u);
}

// The field's top edge depends on the window's height, so it must follow a resize as well as a move.
TEST_F(WindowHandleTest, NativeFieldFollowsItsWindowWhateverTheOrderOfMoveAndResize)
{
    // Both orders must end with the same window rect and the same field placement.
    for (const bool move_first : {true, false}) {
        SCOPED_TRACE(move_first ? "move, then resize" : "resize, then move");
        plexa::window w = plexa::create_window(plexa::flag_native_text);
        host::WindowHandle field = w.get()->m_native;
        if (move_first) plexa::window::move_to(w, {10, 20});
        plexa::window::resize(w, {100, 30}, false);
        if (!move_first) plexa::window::move_to(w, {10, 20});
        // The window rect is checked first, so a failing field check can only mean the field was
        // not repositioned.
        ASSERT_EQ(plexa::window::rect(w), (rect{10, 20, 110, 50}));
        EXPECT_EQ(fields().Find(field)->left, 11);
        EXPECT_EQ(fields().Find(field)->top, 271);
        EXPECT_EQ(fields().Find(field)->width, 98);
        EXPECT_EQ(fields().Find(field)->height, 28);
    }
}

TEST_F(WindowHandleTest, TextOfAFieldAndOfAnEmptiedOne)
{
    plexa::window w = plexa::create_window(plexa::flag_native_text);
    plexa::window::set_text(w, u"abc");
    std::u16string out;
    // text fills out and returns the length, here 3.
    EXPECT_EQ(plexa::window::text(w, out), 3);
    EXPECT_EQ(out, u"abc");
    plexa::window::set_text(w, u"");
    EXPECT_EQ(plexa::window::text(w, out), 0);
    EXPECT_EQ(out, u"") << "an emptied field reads back empty";
}

TEST_F(WindowHandleTest, FailedFieldCreationLeavesCountAndPanelAlone)
{
    // The next field creation fails, so create_window throws runtime_error with this message. The
    // FAIL below is reached only if nothing is thrown.
    fields().FailNextCreation();
    try {
        plexa::create_window(plexa::flag_native_text);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unable to create control");
    }
    // After the failed creation the field count, the panel balance and the level's window list are
    // all as before.
    EXPECT_EQ(plexa::native_text_count(), 0);
    EXPECT_EQ(fields().InputPanelBalance(), 0);
    EXPECT_TRUE(level().windows().empty());
}

TEST_F(WindowHandleTest, AFieldAlreadyGoneIsNotDestroyedAgain)
{
    plexa::window w = plexa::create_window(plexa::flag_native_text);
    // The field is destroyed directly on the host, behind the window's back.
    fields().Destroy(w.get()->m_native);
    const int destroyed = fields().DestroyCount();
    plexa::handle_release(w);
    // Releasing the window then destroys nothing more, yet the native text count still drops to
    // zero.
    EXPECT_EQ(fields().DestroyCount(), destroyed);
    EXPECT_EQ(plexa::native_text_count(), 0);
}

TEST_F(WindowHandleTest, FieldMessagesComeBackAsEventsOfItsWindow)
{
    plexa::window w = plexa::create_window(plexa::flag_native_text);
    plexa::window::show(w);
    std::vector<plexa::event> got;
    auto c = plexa::window::connect(w, [&](plexa::event& e) { got.push_back(e); });
    // The field must be shown before it can take the focus. Focusing hands the keyboard to the
    // native field.
    ASSERT_TRUE(plexa::window::set_focus(w));
    EXPECT_EQ(m_host.Focus(), w.get()->m_native) << "the keyboard goes to the field";
    // Events raised while focusing are cleared, so only the two inputs below are counted.
    got.clear();
    m_host.KeyDown(host::VK_RETURN);
    m_host.Type(w.get()->m_native, u"x");
    while (m_host.Queue().Size() > 0) plexa::step();
    ASSERT_EQ(got.size(), 2u);
    // The return key arrives as a key_event, which the test expects to carry code 3.
    EXPECT_EQ(got[0].get<plexa::key_event>().code, 3);
    EXPECT_TRUE(got[1].is<plexa::raw_event>()); // the character message itself
    std::u16string text;
    plexa::window::text(w, text);
    EXPECT_EQ(text, u"x") << "the field's own procedure still runs";
}

TEST_F(WindowHandleTest, PaintingAFieldWindowAsksTheFieldToRepaint)
{
    plexa::window w = plexa::create_window(plexa::flag_native_text);
    plexa::window::show(w);
    w.get()->m_rect = {0, 0, 50, 20};
    plexa::window::invalidate(w);
    // Painting through the top controller does not draw the field. It asks the field to repaint
    // once.
    plexa::virtual_window_controller::top()->paint({}, 0);
    EXPECT_EQ(fields().Find(w.get()->m_native)->repaints, 1);
}

} // namespace
} // namespace plexa_test
