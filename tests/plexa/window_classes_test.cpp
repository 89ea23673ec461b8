// The game window classes: Window, Canvas, ModalScope and EventTarget.
#include "plexa_fixture.h"

#include "plexa/window_classes.h"

#include <type_traits>

namespace plexa_test {
namespace {

class WindowClassesTest : public PlexaTest {};

// A window that counts the events its own signal carries.
struct CountingWindow : Window {
    // The slot is attached in the constructor body, once the Window base is fully built, so
    // Events() already belongs to this window.
    CountingWindow() : Window(0)
    {
        m_connection = Events().Connect([this](plexa::event* e, EventTarget* target) {
            // Each event must arrive with this window as its target, and every event is counted;
            // pointer events are also counted on their own.
            EXPECT_EQ(target, this);
            ++count;
            if (e->is<plexa::pointer_event>()) ++pointers;
        });
    }
    int count = 0;
    int pointers = 0;
    // This member is declared in the derived class, so it is destroyed before the Window base. The
    // slot is therefore cut off before the window's own teardown starts.
    ttl::sig::connection m_connection;
};

TEST_F(WindowClassesTest, NewWindowIsVisibleButUnfocused)
{
    Window w(0);
    EXPECT_TRUE(plexa::window::is_visible(w.Handle()));
    EXPECT_EQ(level().focused(), nullptr);
    plexa::window::move_to(w.Handle(), {10, 20});
    // The size is set by hand after move_to. The rect {10, 20, 110, 70} is 100 wide and 50 high,
    // so LocalRect is the same size placed at the origin: {0, 0, 100, 50}.
    w.Handle().get()->m_rect = {10, 20, 110, 70};
    EXPECT_EQ(w.Rect(), (plexa::rect{10, 20, 110, 70}));
    EXPECT_EQ(w.LocalRect(), (plexa::rect{0, 0, 100, 50}));
}

TEST_F(WindowClassesTest, FrameworkEventsReachInvoke)
{
    CountingWindow w;
    plexa::event e(plexa::frame_event{});
    // An event raised on the framework window passes through the Window wrapper to its Events()
    // signal, and reaches the counting slot exactly once.
    w.Handle().get()->on_event(e);
    EXPECT_EQ(w.count, 1);
}

TEST_F(WindowClassesTest, DestroyedWindowIsDisconnectedBeforeItsFrameworkWindowGoes)
{
    auto w = std::make_unique<CountingWindow>();
    // The framework window outlives the CountingWindow through this second handle, so the test can
    // look at its signal after the wrapper is gone.
    plexa::window kept = w->Handle(); // another handle keeps the framework window
    w.reset();
    plexa::event e(plexa::frame_event{});
    kept.get()->on_event(e); // reaches nothing, and nothing dangles
    // An empty signal shows the wrapper's connection was dropped when it was destroyed.
    EXPECT_TRUE(kept.get()->m_signal.empty());
}

TEST_F(WindowClassesTest, InvokeWithoutSlotsDoesNothingAndSingleWithoutFunctionThrows)
{
    EventTarget t;
    plexa::event e(plexa::frame_event{});
    // With no slot and no single function set, Invoke returns without doing anything.
    t.Invoke(&e);
    t.Events().SetSingle(true);
    // In single mode with no function set, Invoke throws instead of doing nothing.
    EXPECT_THROW(t.Invoke(&e), ttl::function_error);
    int calls = 0;
    t.Events().SetFunction([&](plexa::event*, EventTarget*) { ++calls; });
    t.Invoke(&e);
    EXPECT_EQ(calls, 1);
}

TEST_F(WindowClassesTest, WindowsOfAModalScopeHearInputOnlyWhileItIsOnTop)
{
    auto below = std::make_unique<CountingWindow>();
    below->Handle().get()->m_rect = {0, 0, 240, 320};
    {
        struct Dialog : ModalScope {
            void Show() override { shown = true; }
            bool shown = false;
        };
        std::unique_ptr<ModalScope> scope = std::make_unique<Dialog>();
        scope->Show();
        EXPECT_TRUE(static_cast<Dialog&>(*scope).shown);
        // A window created while the scope is alive belongs to the scope's level, which the next
        // check confirms.
        CountingWindow on_top;
        on_top.Handle().get()->m_rect = {0, 0, 240, 320};
        EXPECT_EQ(on_top.Handle().get()->owner(), &scope->Level());
        // The touch at (5, 5) lies inside both windows' rects, yet only the window on the scope's
        // level receives it.
        m_host.TouchDown(5, 5);
        plexa::step();
        EXPECT_EQ(on_top.pointers, 1);
        EXPECT_EQ(below->pointers, 0);
        // The Dialog is deleted through a unique_ptr<ModalScope>, which needs this virtual
        // destructor.
        static_assert(std::has_virtual_destructor_v<ModalScope>);
        // on_top goes before the scope: the level is popped after its windows.
    }
    // Once the scope is gone, the same touch reaches the window below.
    m_host.TouchDown(5, 5);
    plexa::step();
    EXPECT_EQ(below->pointers, 1);
}

TEST_F(WindowClassesTest, ConstructionFailurePassesOut)
{
    auto& head = plexa::impl::details::controller_stack_head();
    auto* saved = head;
    // With no controller on the stack, Window construction throws. The saved head is put back so
    // the fixture's teardown sees the stack as it was.
    head = nullptr;
    EXPECT_THROW(Window w(0), std::invalid_argument);
    head = saved;
}

TEST_F(WindowClassesTest, CanvasDrawsThroughThePaintDevice)
{
    auto screen = plexa::screen_surface();
    plexa::paint_clip(*screen, 0, 0, 239, 319);
    plexa::paint_event p;
    p.origin_x = 30;
    p.origin_y = 40;
    Canvas canvas(p);
    EXPECT_EQ(canvas.Device().origin_x(), 30);
    // The 10 by 10 rect is shifted by the device origin (30, 40). Pixel (35, 45) falls inside it,
    // while (29, 45) lies one column to its left and keeps the surface's prior value.
    canvas.FillRoundRectCorners({0, 0, 10, 10}, 0, 0, 0, 0, 0, 0, 0, 0, 0x0000FF, 255);
    EXPECT_EQ(screen->pixel(35, 45), 0xFFFF0000u);
    EXPECT_EQ(screen->pixel(29, 45), 0xE1E1E1E1u);
}

} // namespace
} // namespace plexa_test
