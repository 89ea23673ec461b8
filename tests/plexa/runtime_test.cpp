// The frame loop and the main window's framework messages on the headless host.
#include "plexa_fixture.h"

namespace plexa_test {
namespace {

using namespace host;
using plexa::rect;

// Set-up takes one step at tick 1000 to paint whatever start-up left dirty, then clears the
// recorded transfers and sleeps. It then adds a dirty "frames" window whose frame_event count the
// tests read.
class RuntimeTest : public PlexaTest {
protected:
    void SetUp() override
    {
        PlexaTest::SetUp();
        // A first frame at tick 1000 paints what start-up left dirty.
        m_host.Time().Set(1000);
        plexa::step();
        m_host.Screen().ClearTransfers();
        m_host.Time().ClearSleeps();
        frames = &make("frames", {0, 0, 10, 10});
    }
    int frame_events() const { return static_cast<int>(frames->of<plexa::frame_event>().size()); }

    recorder* frames = nullptr;
};

// The fixture is not used here, so the test sets the 40 ms period itself and restores it at the
// end for later tests. Codes 0, -4 and 7 leave the period as they found it (25, 25, 36). Code 2
// from 40 gives 48, 3 from 36 gives 48, 4 gives 36 and 6 gives 25.
TEST(FramePeriod, CodesAndUnchangedPeriods)
{
    struct Case {
        int code;
        int period;
    };
    plexa::impl::details::set_frame_period_ms(40);
    for (Case c : {Case{2, 48}, Case{4, 36}, Case{3, 48}, Case{5, 48}, Case{6, 25}, Case{0, 25}, Case{-4, 25},
                   Case{4, 36}, Case{7, 36}}) {
        plexa::set_frame_period(c.code);
        EXPECT_EQ(plexa::frame_period(), c.period) << "code " << c.code;
    }
    plexa::impl::details::set_frame_period_ms(40);
}

TEST_F(RuntimeTest, StepWithinThePeriodSleepsAndAtThePeriodPresents)
{
    // 1039 is 39 ms after the last frame, short of 40 ms. The step returns 0 after one sleep of 0
    // and paints, presents and sends nothing, so frames stays dirty.
    m_host.Time().Set(1039);
    EXPECT_EQ(plexa::step(), 0);
    EXPECT_EQ(m_host.Time().Sleeps(), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(m_host.Screen().Transfers().size(), 0u);
    EXPECT_EQ(frame_events(), 0);
    EXPECT_TRUE(frames->m_dirty);

    // At exactly 40 ms the frame runs: frames is painted and cleaned, the screen is presented
    // once, one frame_event is sent and last_frame_tick becomes 1040.
    m_host.Time().Set(1040);
    EXPECT_EQ(plexa::step(), 0);
    EXPECT_FALSE(frames->m_dirty);
    ASSERT_EQ(m_host.Screen().PresentCount(), 1);
    EXPECT_EQ(m_host.Screen().Transfers()[0].rect.x1, 11) << "presented exclusive of the painted bounds";
    EXPECT_EQ(frame_events(), 1);
    EXPECT_EQ(plexa::get_runtime().last_frame_tick, 1040u);
}

TEST_F(RuntimeTest, WrappedTickCountStillMeasuresThePeriod)
{
    // 0x10 minus 0xFFFFFFF0 in 32-bit unsigned arithmetic is 0x20, so the first step falls 8 ms
    // short of the period. The second step, at 0x28 elapsed, reaches it.
    plexa::get_runtime().last_frame_tick = 0xFFFFFFF0u;
    m_host.Time().Set(0x10); // 32 ms later, across the wrap
    plexa::step();
    EXPECT_EQ(frame_events(), 0);
    m_host.Time().Set(0x18); // 40 ms
    plexa::step();
    EXPECT_EQ(frame_events(), 1);
}

// With nothing dirty, a due frame still presents once, with an empty rectangle (x1 equal to x0),
// and still sends the frame_event.
TEST_F(RuntimeTest, EmptyFrameStillPresentsAndSendsTheFrameEvent)
{
    frames->m_dirty = false;
    m_host.Time().Set(1040);
    plexa::step();
    ASSERT_EQ(m_host.Screen().PresentCount(), 1);
    EXPECT_EQ(m_host.Screen().Transfers()[0].rect.x1, m_host.Screen().Transfers()[0].rect.x0);
    EXPECT_EQ(frame_events(), 1);
}

TEST_F(RuntimeTest, InactiveOrPaintStepsCopyWithoutAFrameEvent)
{
    // While the host is inactive, a due step copies instead of presenting and sends no
    // frame_event.
    m_host.Activate(false);
    m_host.Time().Set(1040);
    plexa::step();
    EXPECT_FALSE(plexa::get_runtime().active);
    EXPECT_EQ(m_host.Screen().PresentCount(), 0);
    EXPECT_EQ(m_host.Screen().CopyCount(), 1);
    EXPECT_EQ(frame_events(), 0);

    // Once reactivated, the step 40 ms later presents and sends the frame_event.
    m_host.Activate(true);
    m_host.Time().Set(1080);
    frames->m_dirty = true;
    plexa::step();
    EXPECT_EQ(m_host.Screen().PresentCount(), 1);
    EXPECT_EQ(frame_events(), 1);

    // A step that dispatched WM_PAINT: the whole screen is copied by the paint, the frame is copied too.
    m_host.Screen().ClearTransfers();
    m_host.Post(m_host.MainWindow(), WM_PAINT, 0, 0);
    frames->m_dirty = true;
    m_host.Time().Set(1120);
    plexa::step();
    EXPECT_EQ(m_host.Screen().PresentCount(), 0);
    EXPECT_EQ(m_host.Screen().CopyCount(), 2);
    EXPECT_EQ(m_host.Screen().Transfers()[0].rect, (SurfaceRect{0, 0, 240, 320}));
    // frame_events counts every frame_event received so far, so staying at 1 means the step that
    // dispatched WM_PAINT sent none, although it copied twice, first the whole 240x320 screen.
    EXPECT_EQ(frame_events(), 1);
}

TEST_F(RuntimeTest, QuitEndsOnlyTheInnermostLoop)
{
    int outer_steps_after_inner = 0;
    bool inner_done = false;
    // For user value 1, the handler asks to quit and then runs a nested loop, which takes that
    // quit and returns 1. For any other value, it only asks to quit.
    frames->hook = [&](plexa::event& e) {
        if (!e.is<plexa::user_event>()) return;
        if (e.get<plexa::user_event>().value == 1) {
            // A modal loop inside a handler, left by quit.
            plexa::quit();
            EXPECT_EQ(plexa::run(), 1);
            inner_done = true;
        } else {
            plexa::quit();
        }
    };
    // The user message carries the value in wParam and the serial of frames in lParam, so it is
    // delivered to frames.
    host::PostMessage(m_host.MainWindow(), WM_USER + 5, 1, static_cast<LParam>(frames->serial()));
    EXPECT_FALSE(inner_done);
    // The outer loop: the first step runs the inner loop, which takes the quit; this loop goes on.
    plexa::step();
    EXPECT_TRUE(inner_done);
    host::PostMessage(m_host.MainWindow(), WM_USER + 5, 2, static_cast<LParam>(frames->serial()));
    while (plexa::step() == 0) ++outer_steps_after_inner;
    EXPECT_GE(outer_steps_after_inner, 1);
}

TEST_F(RuntimeTest, CloseMessageQuits)
{
    // The step that handles the close returns 0 and only records the request. The next step
    // returns 1.
    m_host.Close();
    EXPECT_FALSE(plexa::is_close_requested());
    EXPECT_EQ(plexa::step(), 0);
    EXPECT_TRUE(plexa::is_close_requested());
    EXPECT_EQ(plexa::step(), 1);
}

// Closing the window inside a dialog's loop ends the dialog, any dialog its handler opens next,
// and then the main loop, instead of only the innermost loop.
TEST_F(RuntimeTest, CloseInsideANestedLoopEndsEveryLoopAsTheyUnwind)
{
    std::vector<std::string> trace;
    // On the user event, the handler opens a dialog level whose window closes the host on its
    // first frame_event. The handler then runs that level's loop and afterwards starts a second
    // one, and both loops are expected to end.
    frames->hook = [&](plexa::event& e) {
        if (!e.is<plexa::user_event>()) return;
        {
            plexa::virtual_window_controller dialogLevel;
            recorder dialog("dialog", nullptr, 0, {0, 0, 10, 10});
            dialog.m_visible = true;
            dialog.hook = [&](plexa::event& de) {
                if (de.is<plexa::frame_event>() && dialog.of<plexa::frame_event>().size() == 1) m_host.Close();
            };
            // Advancing one period makes the dialog loop's first step due for a frame, so the
            // dialog's frame_event and the close come at once.
            m_host.Time().Advance(plexa::frame_period());
            plexa::run();
            trace.push_back("dialog ended");
        }
        // The handler goes on as after any dialog; the next loop it starts ends at once.
        plexa::virtual_window_controller nextLevel;
        plexa::run();
        trace.push_back("second dialog ended");
    };
    host::PostMessage(m_host.MainWindow(), WM_USER + 5, 1, static_cast<LParam>(frames->serial()));
    // The outer loop returns 1 after both nested loops have ended, and the close request is still
    // set afterwards.
    EXPECT_EQ(plexa::run(), 1);
    trace.push_back("main loop ended");
    EXPECT_EQ(trace, (std::vector<std::string>{"dialog ended", "second dialog ended", "main loop ended"}));
    EXPECT_TRUE(plexa::is_close_requested());
}

TEST_F(RuntimeTest, UserEventsReachOnlyWindowsOfTheLevelOnTop)
{
    plexa::window w = plexa::create_window(0);
    std::vector<int> values;
    auto c = plexa::window::connect(w, [&](plexa::event& e) {
        if (e.is<plexa::user_event>()) values.push_back(e.get<plexa::user_event>().value);
    });
    // Value 7 is sent while the fixture's level is on top, and the next step delivers it.
    plexa::send_user_event(w, 7);
    plexa::step();
    EXPECT_EQ(values, (std::vector<int>{7}));

    // Value 8 is still not delivered after a step taken while another controller is on top.
    plexa::send_user_event(w, 8);
    {
        plexa::virtual_window_controller dialog;
        plexa::step();
    }
    EXPECT_EQ(values, (std::vector<int>{7}));

    plexa::send_user_event(w, 9);
    // Once the window is released before the step, value 9 is not delivered either.
    plexa::handle_release(w);
    plexa::step(); // the window is gone: dropped, nothing dangles
    EXPECT_EQ(values, (std::vector<int>{7}));
}

TEST_F(RuntimeTest, SizeChangeMakesANewSurfaceAllDirty)
{
    plexa::window main = plexa::create_window(plexa::flag_main_window);
    std::vector<plexa::size_event> sizes;
    auto c = plexa::window::connect(main, [&](plexa::event& e) {
        if (e.is<plexa::size_event>()) sizes.push_back(e.get<plexa::size_event>());
    });
    plexa::set_dirty_region({0, 0, -1, -1});
    // Resizing gives a new 120x90 screen surface that is also the current surface, with every byte
    // set to 0xE1. The dirty region becomes the whole new surface, and the main window receives
    // one size_event.
    m_host.ResizeMainWindow(120, 90);
    auto screen = plexa::screen_surface();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->width(), 120);
    EXPECT_EQ(screen->height(), 90);
    EXPECT_EQ(plexa::current_surface(), screen);
    bool all_e1 = true;
    for (std::size_t i = 0; i < screen->byte_count(); ++i) all_e1 = all_e1 && screen->pixels()[i] == 0xE1;
    EXPECT_TRUE(all_e1);
    EXPECT_EQ(plexa::dirty_region(), (rect{0, 0, 120, 90}));
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].width, 120);
}

TEST_F(RuntimeTest, UpdateRepaintsAndCopiesAtOnce)
{
    plexa::window w = plexa::create_window(0);
    w.get()->m_rect = {0, 0, 20, 20};
    plexa::window::show(w);
    int paints = 0;
    auto c = plexa::window::connect(w, [&](plexa::event& e) { paints += e.is<plexa::paint_event>(); });
    // update paints the window and copies it to the screen at once, without a step, and sends no
    // frame_event.
    plexa::window::update(w);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(m_host.Screen().CopyCount(), 1);
    EXPECT_EQ(frame_events(), 0);
}

TEST_F(RuntimeTest, PointerMessagesReachWindowsThroughTheLoop)
{
    // The button spans y 300 to 320, so the flipped 315 arrives as 15, and the press also gives
    // the button the focus.
    auto& button = make("button", {0, 300, 50, 320});
    m_host.TouchDown(10, 5); // near the top of the screen: y = 315
    plexa::step();
    auto got = button.of<plexa::pointer_event>();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].x, 10);
    EXPECT_EQ(got[0].y, 15);
    EXPECT_EQ(level().focused(), &button);
}

} // namespace
} // namespace plexa_test
