// The SDL host's mouse as the device's pointer messages, and those as the framework's pointer events:
// the left button is the stylus, the right one reaches the game screen as button 3, the others are
// dropped. No window is opened.
#include "host/sdl/sdl_host.h"
#include "host/window_messages.h"
#include "plexa/translate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace host;

// The window procedure handles nothing and returns 0; the test reads what the host posts from its
// queue instead.
LResult Quiet(WindowHandle, std::uint32_t, WParam, LParam) { return 0; }

// Only the type, the button and the position are set; the rest of the event stays zero.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The motion carries no button state of its own, yet the left-drag case expects MK_LBUTTON: the
// held button is known from the presses the host saw.
SDL_Event Motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// One posted message as the test records it: the message and its wParam flags, plus the kind and
// button that the framework's translate gives it; the defaulted == lets whole sequences be
// compared.
struct Posted {
    std::uint32_t message;
    WParam flags;
    int kind;   // of the framework's pointer event
    int button; // of the framework's pointer event
    friend bool operator==(const Posted&, const Posted&) = default;
};

// Each entry is written as "message/flags kind K button B; " for the failure output.
std::string Describe(const std::vector<Posted>& posted)
{
    std::string s;
    for (const Posted& p : posted)
        s += std::to_string(p.message) + "/" + std::to_string(p.flags) + " kind " + std::to_string(p.kind) +
             " button " + std::to_string(p.button) + "; ";
    return s;
}

TEST(SdlPointer, TheLeftButtonIsTheStylusAndTheRightOneArrivesAsButtonThree)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<Posted> expected;
    };
    // A press carries its own button's MK flag in wParam, a release carries 0, and a move with the
    // left button down carries MK_LBUTTON.
    const Posted leftDown{WM_LBUTTONDOWN, MK_LBUTTON, plexa::pointer_press, plexa::button_left};
    const Posted leftUp{WM_LBUTTONUP, 0, plexa::pointer_release, plexa::button_left};
    const Posted drag{WM_MOUSEMOVE, MK_LBUTTON, plexa::pointer_move, plexa::button_left};
    const Posted rightDown{WM_RBUTTONDOWN, MK_RBUTTON, plexa::pointer_press, plexa::button_right};
    const Posted rightUp{WM_RBUTTONUP, 0, plexa::pointer_release, plexa::button_right};
    // A right click inside a left drag is interleaved in event order. A move with only the right
    // button held posts nothing. Releases without a matching press, the middle button, and a move
    // with no button also post nothing.
    const Case cases[] = {
        {"a right click", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 50, 60), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 50, 60)},
         {rightDown, rightUp}},
        {"a left drag", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), Motion(7, 8), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 8)},
         {leftDown, drag, leftUp}},
        {"a right click during a left drag",
         {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6),
          Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6), Motion(7, 8), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 8)},
         {leftDown, rightDown, rightUp, drag, leftUp}},
        {"moving with only the right button held", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6), Motion(7, 8)},
         {rightDown}},
        {"releases whose press the window never saw", {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6),
                                                       Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6)},
         {}},
        {"the middle button", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 5, 6)},
         {}},
        {"moving without a button", {Motion(7, 8)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh host, so no held button carries over from the case before.
        sdl::SdlHost host(240, 320);
        const WindowHandle main = host.CreateMainWindow(&Quiet);
        for (const SDL_Event& e : c.events) host.HandleEvent(e);
        std::vector<Posted> posted;
        Message m;
        // Peek drains the queue in post order; every message must be addressed to the main window
        // and must translate to a pointer event.
        while (host.Queue().Peek(m)) {
            EXPECT_EQ(m.window, main);
            const plexa::event e = plexa::translate(m.window, m.message, m.wParam, m.lParam);
            ASSERT_TRUE(e.is<plexa::pointer_event>()) << m.message;
            const plexa::pointer_event& p = e.get<plexa::pointer_event>();
            posted.push_back({m.message, m.wParam, p.kind, p.button});
        }
        // On a mismatch, the whole recorded sequence is printed.
        EXPECT_EQ(posted, c.expected) << Describe(posted);
    }
}

} // namespace
