// The real game window: the shell on the SDL host under a virtual X server, with a click injected
// through the X server and the window's pixels read back from it.
#include "host/sdl/sdl_held_keys.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_message_box.h"
#include "platform/application_entry.h"
#include "platform/desktop_hot_keys.h"
#include "platform/shell.h"
#include "platform/splash.h"
#include "plexa/device.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"
#include "plexa/window_classes.h"
#include "support/temp_folder.h"

#include "virtual_display.h"
#include "x_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

// SDL's D-Bus connection outlives SDL itself by design of libdbus; the library is kept loaded (see
// SetUpTestSuite) so the leak checker can still name it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

using Clock = std::chrono::steady_clock;

// The X pixel (0xRRGGBB) of a framework colour (r | g << 8 | b << 16).
std::uint32_t XColour(int colour)
{
    return static_cast<std::uint32_t>((colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF));
}

// Runs the frame loop until done() holds, for ten seconds at most; whether it holds.
template <class Done>
bool StepUntil(Done done)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline) plexa::step();
    return done();
}

// Reads what the X server sent into the game's event queue, without handling it, until an event
// there matches, for ten seconds at most; whether one does.
template <class Match>
bool QueuedUntil(Match match)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::vector<SDL_Event> queued(1024);
    do {
        SDL_PumpEvents();
        const int count = SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_PEEKEVENT, SDL_FIRSTEVENT,
                                         SDL_LASTEVENT);
        for (int i = 0; i < count; ++i) {
            if (match(queued[static_cast<std::size_t>(i)])) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < deadline);
    return false;
}

bool IsKeyDown(const SDL_Event& event, SDL_Keycode key)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == key;
}

VirtualDisplay* g_display = nullptr;
bool g_haveDisplay = false;
// Why the test program's own X server is not there, when it is not.
std::string g_noDisplay;

// The SDL host with its message boxes recorded instead of waiting for a click nobody makes; or,
// when asked, shown as on a desktop that gives SDL no message box of its own.
class TestHost : public host::sdl::SdlHost {
public:
    using SdlHost::SdlHost;
    int ShowMessageBox(const std::u16string& text, const std::u16string& caption, unsigned flags) override
    {
        boxes.push_back(text);
        if (!drawBoxes) return host::IDOK;
        boxThread = ::gettid();
        const int number = ++begun;
        const int result = SdlHost::ShowMessageBox(text, caption, flags);
        if (answersGiven < number) ++unanswered;
        ++ended;
        return result;
    }
    bool ShowNativeMessageBox(Uint32, const std::string& caption, const std::string& text) override
    {
        // As SDL's own box does before it finds that it cannot show: keys held then come to SDL's
        // windows afterwards as if pressed anew.
        if (nativeBoxForgetsKeys) SDL_ResetKeyboard();
        ++nativeTries;
        nativeCaption = caption;
        nativeText = text;
        return false;
    }
    void ShowMainWindow() override
    {
        SdlHost::ShowMainWindow();
        xWindow = X11WindowOf(NativeWindow());
    }
    std::vector<std::u16string> boxes;
    std::atomic<unsigned long> xWindow{0};
    bool drawBoxes = false;
    // Off: SDL still knows of the keys held when the drawn box comes, the box's only word on them
    // without the X server's keyboard.
    bool nativeBoxForgetsKeys = true;
    int nativeTries = 0;
    // What the desktop's box was last asked to show, in UTF-8.
    std::string nativeCaption;
    std::string nativeText;
    // The drawn boxes begun and ended, and the answers the player gave them: a box that ends
    // before its answer was given ended by itself.
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    std::atomic<int> answersGiven{0};
    int unanswered = 0;
    // The thread that waits on the drawn boxes.
    std::atomic<pid_t> boxThread{0};
};

// SDL's connections to the X server made while it lives leave the server's keyboard extension
// unused (Xlib's XKB_DISABLE): the drawn box can then follow no key event of the server's and goes by
// SDL's key state alone, as without an X server.
class SdlKeysAlone {
public:
    explicit SdlKeysAlone(bool alone) : m_alone(alone)
    {
        if (m_alone) ::setenv("XKB_DISABLE", "1", 1);
    }
    ~SdlKeysAlone()
    {
        if (m_alone) ::unsetenv("XKB_DISABLE");
    }
    SdlKeysAlone(const SdlKeysAlone&) = delete;
    SdlKeysAlone& operator=(const SdlKeysAlone&) = delete;

private:
    bool m_alone;
};

// Whether a box in the window would follow the X server's key events.
bool BoxFollowsTheXServersKeys(SDL_Window* window)
{
    return host::sdl::KeysHeldBefore(window, {}).FromXServer();
}

// A framework window that paints itself one colour and turns green when pressed.
class Panel : public plexa::virtual_window {
public:
    // Taking every button, as the game board does, so that the right button is seen arriving.
    explicit Panel(plexa::rect r) : plexa::virtual_window(plexa::flag_every_button)
    {
        m_rect = r;
        m_visible = true;
    }
    void on_event(plexa::event& e) override
    {
        if (e.is<plexa::paint_event>()) {
            Canvas canvas(e.get<plexa::paint_event>());
            plexa::fill_rect(canvas.Device(), {0, 0, width() - 1, height() - 1}, colour, 255);
        } else if (e.is<plexa::pointer_event>()) {
            const auto& p = e.get<plexa::pointer_event>();
            if (p.kind == plexa::pointer_press) {
                presses.push_back(p);
                colour = 0x00FF00;
                m_dirty = true;
            }
        }
    }
    int colour = 0xFF0000; // blue
    std::vector<plexa::pointer_event> presses;
};

enum class Answer;
class BoxUser;

// What the player saw of the boxes shown.
struct BoxesSeen {
    int shown = 0;
    bool stayed = false;
};

class SdlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitXThreads();
        ::dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_NODELETE);
        g_display = new VirtualDisplay;
        const char* path = std::getenv("PATH");
        const DisplayStart started = g_display->Start(path ? path : "/usr/bin:/bin");
        g_noDisplay = started.failure + ", and DISPLAY is not set";
        if (!started.display.empty()) {
            ::setenv("DISPLAY", started.display.c_str(), 1);
            g_haveDisplay = true;
        } else {
            const char* existing = std::getenv("DISPLAY");
            g_haveDisplay = existing && *existing;
        }
        if (g_haveDisplay) {
            // A server may name its display and serve none.
            const XUser probe;
            g_haveDisplay = probe.Ok();
            g_noDisplay = probe.NoServer();
        }
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    static void TearDownTestSuite()
    {
        g_display->Stop();
        delete g_display;
        g_display = nullptr;
    }
    void SetUp() override
    {
        if (!g_haveDisplay) {
            // scripts/test installs Xvfb, so there the window must really be tested.
            if (std::getenv("KORVANE_REQUIRE_DISPLAY")) FAIL() << "no X server: " << g_noDisplay;
            GTEST_SKIP() << "no X server: " << g_noDisplay;
        }
        MakeHost();
        m_services.display = &m_system;
        m_services.lockFile = m_folder.Root() / "instance.lock";
        m_services.availableMemory = [] { return std::uint64_t{1} << 30; };
        plexa::set_dirty_region({0, 0, -1, -1});
    }
    // A new host for each run of the shell, as each process has.
    void MakeHost()
    {
        m_hotKeys.reset();
        host::Install(nullptr);
        m_host.emplace(240, 320);
        host::Install(&*m_host);
        m_hotKeys.emplace(*m_host);
        m_services.host = &*m_host;
        m_services.hotKeys = &*m_hotKeys;
    }
    // The game with a box over its window, answered so: before() runs just before the box, and
    // after(player) once the box's call has returned, with the game still there; then the game is
    // closed.
    BoxesSeen AnswerABoxOverTheGame(Answer answer, const std::function<void()>& before,
                                    const std::function<void(BoxUser&)>& after);
    void TearDown() override
    {
        SetApplicationEntry(nullptr, nullptr);
        m_hotKeys.reset();
        host::Install(nullptr);
        m_host.reset();
    }

    std::optional<TestHost> m_host;
    HostDisplaySystem m_system;
    std::optional<DesktopHotKeys> m_hotKeys;
    ShellServices m_services;
    test_support::TempFolder m_folder;
};

TEST_F(SdlWindowTest, ClickReachesTheFrameworkAndTheWindowShowsTheRepaint)
{
    XUser user;
    ASSERT_TRUE(user.Ok());
    std::uint32_t before = 0, after = 0, splashAbove = 0;
    std::vector<plexa::pointer_event> presses;
    SetApplicationEntry(
        [&] {
            // The lower half of the 240x320 screen; y counts upward.
            Panel panel({0, 0, 240, 160});
            const unsigned long window = m_host->xWindow;
            ASSERT_NE(window, 0u);
            ASSERT_TRUE(StepUntil([&] { return user.Pixel(window, 120, 240) == XColour(0xFF0000); }))
                << std::hex << user.Pixel(window, 120, 240) << " frame " << m_host->Screen().FramePixel(120, 240);
            before = user.Pixel(window, 120, 240);
            splashAbove = user.Pixel(window, 5, 5);

            user.Click(window, 60, 300); // 20 pixels above the bottom edge
            ASSERT_TRUE(StepUntil([&] { return user.Pixel(window, 120, 240) == XColour(0x00FF00); }));
            after = user.Pixel(window, 120, 240);
            user.Click(window, 100, 310, 3);
            ASSERT_TRUE(StepUntil([&] { return panel.presses.size() >= 2; })) << "the right button arrives";
            presses = panel.presses;
            m_host->Post(m_host->MainWindow(), host::WM_CLOSE, 0, 0);
            plexa::run();
        },
        nullptr);
    EXPECT_EQ(WinMain(m_services), 0);
    EXPECT_TRUE(m_host->boxes.empty());
    EXPECT_EQ(before, XColour(0xFF0000));
    EXPECT_EQ(after, XColour(0x00FF00));
    EXPECT_EQ(splashAbove, XColour(kSplashColour)) << "the splash stays where no window paints";
    ASSERT_EQ(presses.size(), 2u) << "one press each, no double-click";
    EXPECT_EQ(presses[0].button, plexa::button_left);
    EXPECT_EQ(presses[0].x, 60);
    EXPECT_EQ(presses[0].y, 20) << "y measured upward from the bottom of the screen";
    EXPECT_EQ(presses[1].button, plexa::button_right);
    EXPECT_EQ(presses[1].x, 100);
    EXPECT_EQ(presses[1].y, 10);
}

TEST_F(SdlWindowTest, TextFieldTakesTheKeyboardOnATapAndShowsOverTheScreen)
{
    XUser user;
    ASSERT_TRUE(user.Ok());
    std::u16string typed;
    std::uint32_t fieldPixel = 0;
    SetApplicationEntry(
        [&] {
            // A framework window with a native field, 100 pixels up from the bottom of the screen.
            plexa::virtual_window edit(plexa::flag_native_text);
            edit.m_visible = true;
            host::sdl::SdlHost& h = *m_host;
            const host::WindowHandle field = edit.m_native;
            ASSERT_NE(field, 0u);
            h.Fields().Place(field, 21, 181);
            h.Fields().Resize(field, 198, 28);
            const unsigned long window = m_host->xWindow;
            ASSERT_TRUE(StepUntil([&] { return user.Pixel(window, 200, 195) == 0xFFFFFFu; }));
            user.Click(window, 100, 195);
            ASSERT_TRUE(StepUntil([&] { return h.Focus() == field; }));
            user.Key("k");
            user.Key("v");
            user.Key("BackSpace");
            user.Key("x");
            StepUntil([&] { return h.Fields().Text(field) == u"kx"; });
            typed = h.Fields().Text(field);
            fieldPixel = user.Pixel(window, 200, 195);
            m_host->Post(m_host->MainWindow(), host::WM_CLOSE, 0, 0);
            plexa::run();
        },
        nullptr);
    EXPECT_EQ(WinMain(m_services), 0);
    EXPECT_TRUE(m_host->boxes.empty());
    EXPECT_EQ(typed, u"kx");
    EXPECT_EQ(fieldPixel, 0xFFFFFFu) << "the field is drawn over the screen";
}

TEST_F(SdlWindowTest, BareRunShowsTheSplashAndClosesWithTheWindow)
{
    std::atomic<bool> splashSeen{false};
    std::atomic<bool> stop{false};
    std::thread user([&] {
        XUser x;
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (!stop && m_host->xWindow == 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const unsigned long window = m_host->xWindow;
        if (!x.Ok() || window == 0) return;
        while (!stop && Clock::now() < deadline) {
            if (x.Pixel(window, 2, 2) == XColour(kSplashColour) && x.Pixel(window, 237, 317) == XColour(kSplashColour)) {
                splashSeen = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        x.Close(window);
    });
    const auto started = Clock::now();
    const int status = WinMain(m_services);
    stop = true;
    user.join();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(splashSeen);
    EXPECT_TRUE(m_host->boxes.empty());
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(15)) << "the window's close ended the run";
}

// How the player answers the drawn message box. ReleaseHeldThenClickOk: the left button, held
// since before the box appeared, is let go over OK, which answers nothing; then OK is clicked.
// Terminate: the process is asked to end, which answers this box and every later one.
// ReleaseHeldReturnThenReturn: Return, held since before the box appeared, repeats into it for a
// while and is let go, which answers nothing; then it is pressed anew (ReleaseHeldEscapeThenEscape
// the same with Escape; LetGoOfHeldReturnThenReturn the same at once, not waiting for repeats;
// PressHeldReturnAnewAtOnce the press straight after the release and held on, nothing between them;
// PressHeldReturnAnewReadTogether the same a moment apart, while SDL reads nothing, so that it reads
// the release and the press at once;
// LetGoOfHeldReturnElsewhereThenReturn the release made while the pointer, and with it the keyboard,
// is away from the window, which hears of it only as the keyboard comes back).
// ReturnHeldOn: Return is pressed and stays down, repeating into whatever comes next.
// ReturnAndAgainSoon: Return answers, and is pressed again shortly after, for what comes next.
// SentReturnThenReturn: another program sends the window a press of Return, which answers nothing;
// then Return is pressed. OtherKeysThenReturn: keys no box answers to (a letter, the space bar) are
// pressed, which answers nothing; then Return is. IdleThenClickOk: nothing happens for a while; then
// OK is clicked.
enum class Answer {
    ClickOk,
    Return,
    KeypadEnter,
    Escape,
    Close,
    ReleaseHeldThenClickOk,
    Terminate,
    ReleaseHeldReturnThenReturn,
    ReleaseHeldEscapeThenEscape,
    LetGoOfHeldReturnThenReturn,
    LetGoOfHeldReturnElsewhereThenReturn,
    PressHeldReturnAnewAtOnce,
    PressHeldReturnAnewReadTogether,
    ReturnHeldOn,
    ReturnAndAgainSoon,
    SentReturnThenReturn,
    OtherKeysThenReturn,
    IdleThenClickOk
};

// The key an answer holds from before the box.
const char* HeldKeyOf(Answer answer)
{
    return answer == Answer::ReleaseHeldEscapeThenEscape ? "Escape" : "Return";
}

// The key symbol that answers with a key press.
const char* AnswerKey(Answer answer)
{
    switch (answer) {
    case Answer::KeypadEnter: return "KP_Enter";
    case Answer::Escape: return "Escape";
    default: return "Return";
    }
}

// The key repeats a held key is left to send into a box before it is let go.
constexpr int kRepeatsIntoABox = 5;
// Where the pointer is put right of the box, outside the game window: the screen is wider.
constexpr int kAwayFromTheWindow = 400;
// As soon as a player presses a key again.
constexpr auto kPressAgainAfter = std::chrono::milliseconds(120);
// Keys a player may press on seeing the box, none of which answers it: a box closed by them would go
// before it is read.
constexpr const char* kKeysThatAnswerNot[] = {"y", "space"};
// How long a box is left alone while its thread's wake-ups are counted.
constexpr auto kIdleSpell = std::chrono::seconds(2);

// The times the thread has given up the processor to wait, as the kernel counts them; none when it
// does not tell.
std::optional<long> VoluntarySwitches(pid_t thread)
{
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    std::string key;
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        long value = 0;
        if (fields >> key >> value && key == "voluntary_ctxt_switches:") return value;
    }
    return std::nullopt;
}

// The player at the drawn message boxes, on a thread of its own while a box holds the program's:
// waits for each box in the window find() names, reads the first one's ink, answers each in turn,
// and closes a box that stays after its answer or that comes when no answer is left.
class BoxUser {
public:
    template <class Find>
    BoxUser(TestHost& host, Find find, const host::sdl::MessageBoxLayout& layout, std::vector<Answer> answers)
        : m_host(host), m_first(host.begun + 1)
    {
        SDL_AddEventWatch(&CountRepeats, this);
        m_thread = std::thread([this, find, layout, answers] { Play(find, layout, answers); });
    }
    ~BoxUser()
    {
        m_answered = true;
        if (m_thread.joinable()) m_thread.join();
        SDL_DelEventWatch(&CountRepeats, this);
    }
    // The boxes' calls returned; the user stops.
    void Answered()
    {
        m_answered = true;
        m_thread.join();
    }

    int shown = 0;
    bool stayed = false;
    bool terminateHandled = true;
    int textInk = 0;
    int captionInk = 0;
    // How often the box's thread woke while nothing happened; none when not counted.
    std::optional<long> idleWakeups;
    // Once the press after the answer is made.
    std::atomic<bool> pressedAgain{false};

private:
    // On the thread that reads the X server's events, as they come.
    static int CountRepeats(void* user, SDL_Event* event)
    {
        if (event->type != SDL_KEYDOWN) return 0;
        auto& self = *static_cast<BoxUser*>(user);
        ++(event->key.repeat != 0 ? self.m_repeats : self.m_presses);
        return 0;
    }
    template <class Done>
    bool WaitFor(std::chrono::seconds patience, Done done)
    {
        const auto deadline = Clock::now() + patience;
        while (!m_answered && !done() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    }
    template <class Find>
    void Play(Find find, const host::sdl::MessageBoxLayout& layout, const std::vector<Answer>& answers)
    {
        XUser x;
        const std::uint32_t title = host::sdl::kMessageBoxTitleColour & 0xFFFFFFu;
        const std::uint32_t button = host::sdl::kMessageBoxButtonColour & 0xFFFFFFu;
        const int okX = (layout.ok.left + layout.ok.right) / 2;
        const int okY = (layout.ok.top + layout.ok.bottom) / 2;
        for (int number = m_first; !m_answered; ++number) {
            const std::size_t index = static_cast<std::size_t>(number - m_first);
            if (!WaitFor(std::chrono::seconds(30), [&] { return m_host.begun >= number; })) return;
            const auto over = [&] { return m_host.ended >= number; };
            if (index >= answers.size()) {
                // No answer is left for it: it must end by itself.
                if (WaitFor(std::chrono::seconds(10), over)) continue;
                stayed = true;
                Dismiss(x, find(x));
                continue;
            }
            unsigned long window = 0;
            bool seen = false;
            WaitFor(std::chrono::seconds(10), [&] {
                window = find(x);
                seen = window != 0 && x.Pixel(window, layout.title.right - 2, layout.title.top + 1) == title &&
                       x.Pixel(window, layout.ok.left + 2, layout.ok.top + 2) == button;
                return seen || over();
            });
            if (!seen) {
                if (over()) continue; // ended unseen
                stayed = true;
                Dismiss(x, find(x));
                continue;
            }
            ++shown;
            if (number == m_first) ReadInk(x, window, layout, title);
            switch (answers[index]) {
            case Answer::ClickOk:
                ++m_host.answersGiven;
                x.Click(window, okX, okY);
                break;
            case Answer::Return:
            case Answer::KeypadEnter:
            case Answer::Escape:
                // The pointer brings the keyboard to the window; a click beside the button answers nothing.
                x.Click(window, layout.text.left + 1, layout.text.top + 1);
                ++m_host.answersGiven;
                x.Key(AnswerKey(answers[index]));
                break;
            case Answer::Close:
                ++m_host.answersGiven;
                x.Close(window);
                break;
            case Answer::ReleaseHeldThenClickOk:
                x.Release();
                // Time for the release to end the box, were it taken for an answer.
                WaitFor(std::chrono::seconds(1), over);
                ++m_host.answersGiven;
                x.Click(window, okX, okY);
                break;
            case Answer::ReleaseHeldReturnThenReturn:
            case Answer::ReleaseHeldEscapeThenEscape:
            case Answer::LetGoOfHeldReturnThenReturn: {
                const int before = m_repeats;
                if (answers[index] != Answer::LetGoOfHeldReturnThenReturn)
                    WaitFor(std::chrono::seconds(10), [&] { return m_repeats >= before + kRepeatsIntoABox || over(); });
                x.KeyUp(HeldKeyOf(answers[index]));
                // Time for the release to end the box, were it taken for an answer.
                WaitFor(std::chrono::seconds(1), over);
                ++m_host.answersGiven;
                x.Key(HeldKeyOf(answers[index]));
                break;
            }
            case Answer::LetGoOfHeldReturnElsewhereThenReturn:
                x.Move(window, layout.box.right + kAwayFromTheWindow, layout.box.top);
                x.KeyboardFollowsPointer();
                x.KeyUp("Return");
                // Time for the release to end the box, were it taken for an answer.
                WaitFor(std::chrono::seconds(1), over);
                ++m_host.answersGiven;
                x.Click(window, layout.text.left + 1, layout.text.top + 1);
                x.Key("Return");
                break;
            case Answer::PressHeldReturnAnewAtOnce:
                ++m_host.answersGiven;
                x.KeyUp("Return");
                x.KeyDown("Return");
                break;
            case Answer::PressHeldReturnAnewReadTogether: {
                ++m_host.answersGiven;
                const SdlReadsNothing unread(m_host.NativeWindow());
                x.PressAgainAfterRelease("Return");
                break;
            }
            case Answer::ReturnHeldOn:
                ++m_host.answersGiven;
                x.KeyDown("Return");
                break;
            case Answer::ReturnAndAgainSoon:
                x.Click(window, layout.text.left + 1, layout.text.top + 1);
                ++m_host.answersGiven;
                x.Key("Return");
                std::this_thread::sleep_for(kPressAgainAfter);
                x.Key("Return");
                pressedAgain = true;
                break;
            case Answer::SentReturnThenReturn: {
                x.Click(window, layout.text.left + 1, layout.text.top + 1);
                const int before = m_presses;
                x.SendKeyPress(window, "Return");
                // SDL takes it for a press; the box must not.
                WaitFor(std::chrono::seconds(10), [&] { return m_presses > before || over(); });
                // Time for it to end the box, were it taken for an answer.
                WaitFor(std::chrono::seconds(1), over);
                ++m_host.answersGiven;
                x.Key("Return");
                break;
            }
            case Answer::OtherKeysThenReturn: {
                x.Click(window, layout.text.left + 1, layout.text.top + 1);
                const int before = m_presses;
                for (const char* key : kKeysThatAnswerNot) x.Key(key);
                WaitFor(std::chrono::seconds(10),
                        [&] { return m_presses >= before + static_cast<int>(std::size(kKeysThatAnswerNot)) || over(); });
                // Time for them to end the box, were they taken for an answer.
                WaitFor(std::chrono::seconds(1), over);
                ++m_host.answersGiven;
                x.Key("Return");
                break;
            }
            case Answer::IdleThenClickOk: {
                const std::optional<long> before = VoluntarySwitches(m_host.boxThread);
                WaitFor(kIdleSpell, over);
                const std::optional<long> after = VoluntarySwitches(m_host.boxThread);
                if (before && after && !over()) idleWakeups = *after - *before;
                ++m_host.answersGiven;
                x.Click(window, okX, okY);
                break;
            }
            case Answer::Terminate: {
                struct sigaction current {};
                ::sigaction(SIGTERM, nullptr, &current);
                // Without SDL's handler the signal would end the test program.
                terminateHandled = current.sa_handler != SIG_DFL;
                m_host.answersGiven = 1 << 20;
                if (terminateHandled) {
                    ::kill(::getpid(), SIGTERM);
                } else {
                    x.Key("Escape");
                }
                break;
            }
            }
            if (WaitFor(std::chrono::seconds(10), over)) continue;
            stayed = true;
            Dismiss(x, window);
        }
    }
    void ReadInk(XUser& x, unsigned long window, const host::sdl::MessageBoxLayout& layout, std::uint32_t title)
    {
        const int captionRow = (layout.title.top + layout.title.bottom) / 2;
        for (int px = layout.title.left; px < layout.title.right; ++px) captionInk += x.Pixel(window, px, captionRow) != title;
        const int textRow = layout.text.top + (layout.text.bottom - layout.text.top) / (2 * int(layout.lines.size()));
        for (int px = layout.text.left; px < layout.text.right; ++px)
            textInk += x.Pixel(window, px, textRow) != (host::sdl::kMessageBoxBodyColour & 0xFFFFFFu);
    }
    void Dismiss(XUser& x, unsigned long window)
    {
        m_host.answersGiven = 1 << 20;
        if (window != 0) x.Close(window);
        x.Key("Escape");
        WaitFor(std::chrono::seconds(10), [&] { return m_host.ended >= m_host.begun; });
    }

    TestHost& m_host;
    const int m_first;
    std::atomic<bool> m_answered{false};
    std::atomic<int> m_repeats{0};
    std::atomic<int> m_presses{0};
    std::thread m_thread;
};

BoxesSeen SdlWindowTest::AnswerABoxOverTheGame(Answer answer, const std::function<void()>& before,
                                               const std::function<void(BoxUser&)>& after)
{
    const std::u16string text = u"Can't open file!";
    const host::sdl::MessageBoxLayout layout = host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, 240, 320);
    BoxesSeen seen;
    SetApplicationEntry(
        [&] {
            ASSERT_NE(m_host->xWindow, 0u);
            m_host->drawBoxes = true;
            before();
            BoxUser player(*m_host, [this](XUser&) { return m_host->xWindow.load(); }, layout, {answer});
            m_host->ShowMessageBox(text, u"Varnholt", host::MB_ICONERROR);
            after(player);
            player.Answered();
            seen = {player.shown, player.stayed};
            SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
            m_host->Post(m_host->MainWindow(), host::WM_CLOSE, 0, 0);
            plexa::run();
        },
        nullptr);
    EXPECT_EQ(WinMain(m_services), 0);
    return seen;
}

const char* AnswerName(Answer answer)
{
    switch (answer) {
    case Answer::ClickOk: return "a click on OK";
    case Answer::Return: return "Return";
    case Answer::KeypadEnter: return "keypad Enter";
    case Answer::Escape: return "Escape";
    case Answer::Close: return "the window's close";
    case Answer::ReleaseHeldThenClickOk: return "a held button let go, then a click on OK";
    case Answer::Terminate: return "SIGTERM";
    case Answer::ReleaseHeldReturnThenReturn: return "a held Return let go, then Return";
    case Answer::ReleaseHeldEscapeThenEscape: return "a held Escape let go, then Escape";
    case Answer::LetGoOfHeldReturnThenReturn: return "a held Return let go at once, then Return";
    case Answer::LetGoOfHeldReturnElsewhereThenReturn: return "a held Return let go away from the window, then Return";
    case Answer::PressHeldReturnAnewAtOnce: return "a held Return let go and pressed anew at once";
    case Answer::PressHeldReturnAnewReadTogether: return "a held Return let go and pressed anew, read together";
    case Answer::ReturnHeldOn: return "Return, held on";
    case Answer::ReturnAndAgainSoon: return "Return, and again soon after";
    case Answer::SentReturnThenReturn: return "a Return sent by another program, then Return";
    case Answer::OtherKeysThenReturn: return "a letter and the space bar, then Return";
    case Answer::IdleThenClickOk: return "nothing for a while, then a click on OK";
    }
    return "";
}

TEST_F(SdlWindowTest, WithoutTheDesktopsBoxTheErrorIsDrawnInTheGameWindowUntilAnsweredAndTheExitFails)
{
    // Longer than the 240-pixel screen is wide: it wraps.
    const std::u16string text = u"There is no active user! The list of players could not be read whole.";
    const host::sdl::MessageBoxLayout layout = host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, 240, 320);
    ASSERT_GE(layout.lines.size(), 2u);
    // A press another program makes up and sends to the window is no player's answer, nor is a key other
    // than Return, keypad Enter and Escape; the real answer after them is. The keys answer alike where
    // the box has SDL's word alone on them (sdlAlone).
    const struct {
        Answer answer;
        bool sdlAlone;
    } cases[] = {
        {Answer::ClickOk, false},
        {Answer::Return, false},
        {Answer::KeypadEnter, false},
        {Answer::Escape, false},
        {Answer::Close, false},
        {Answer::SentReturnThenReturn, false},
        {Answer::OtherKeysThenReturn, false},
        {Answer::KeypadEnter, true},
        {Answer::OtherKeysThenReturn, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(AnswerName(c.answer)) + (c.sdlAlone ? ", SDL's key state alone" : ""));
        const SdlKeysAlone keysAlone(c.sdlAlone);
        MakeHost();
        m_host->drawBoxes = true;
        std::optional<BoxUser> user;
        bool followsX = false;
        SetApplicationEntry(
            [&] {
                followsX = BoxFollowsTheXServersKeys(m_host->NativeWindow());
                user.emplace(*m_host, [this](XUser&) { return m_host->xWindow.load(); }, layout, std::vector{c.answer});
                throw std::logic_error("There is no active user! The list of players could not be read whole.");
            },
            nullptr);
        const int status = WinMain(m_services);
        ASSERT_TRUE(user);
        user->Answered();
        EXPECT_EQ(status, kFailureExitStatus);
        EXPECT_EQ(m_host->boxes, std::vector<std::u16string>{text});
        EXPECT_EQ(m_host->nativeTries, 1) << "the desktop's own box is tried first";
        EXPECT_EQ(user->shown, 1) << "the box appears in the game window";
        EXPECT_GT(user->captionInk, 0) << "the caption in the title bar";
        EXPECT_GT(user->textInk, 0) << "the text in the box";
        EXPECT_EQ(m_host->unanswered, 0) << "the box waits for its answer";
        EXPECT_FALSE(user->stayed) << "the answer ends the box";
        EXPECT_EQ(followsX, !c.sdlAlone) << "the X server's key events followed";
    }
}

TEST_F(SdlWindowTest, BeforeTheGameWindowTheBoxHasAWindowOfItsOwn)
{
    const std::u16string text = u"Not enough memory or unknown error!";
    const host::NativeRect size = host::sdl::OwnMessageBoxWindow(m_host->GetSystemFont(), text);
    const host::sdl::MessageBoxLayout layout =
        host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, size.right, size.bottom);
    m_host->drawBoxes = true;
    for (Answer answer : {Answer::ClickOk, Answer::Close}) {
        SCOPED_TRACE(AnswerName(answer));
        BoxUser user(*m_host, [](XUser& x) { return x.FindWindow("Varnholt"); }, layout, {answer});
        m_host->ShowMessageBox(text, u"Varnholt", host::MB_ICONERROR);
        user.Answered();
        EXPECT_EQ(user.shown, 1) << "a window captioned \"Varnholt\" shows the box";
        EXPECT_GT(user.captionInk, 0);
        EXPECT_GT(user.textInk, 0);
        EXPECT_FALSE(user.stayed);
    }
    EXPECT_EQ(m_host->unanswered, 0);
    EXPECT_EQ(m_host->nativeTries, 2);
    EXPECT_EQ(m_host->NativeWindow(), nullptr) << "the game window was never made";
}

// The run and the shutdown both fail, so two boxes follow each other: closing the first answers
// it alone, and a request to end the process answers both, as nobody is left to answer.
TEST_F(SdlWindowTest, EachOfTwoBoxesWaitsForItsOwnAnswerUnlessTheProcessIsToEnd)
{
    const std::u16string text = u"Can't open file!";
    const auto fail = [] { throw std::logic_error("Can't open file!"); };
    struct Case {
        const char* name;
        bool gameWindow;
        std::vector<Answer> answers;
        int shown;
    };
    const Case cases[] = {
        {"closed, in the game window", true, {Answer::Close, Answer::ClickOk}, 2},
        {"closed, in windows of their own", false, {Answer::Close, Answer::ClickOk}, 2},
        {"terminated, in the game window", true, {Answer::Terminate}, 1},
        {"terminated, in windows of their own", false, {Answer::Terminate}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeHost();
        m_host->drawBoxes = true;
        host::sdl::MessageBoxLayout layout;
        std::optional<BoxUser> user;
        if (c.gameWindow) {
            layout = host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, 240, 320);
            SetApplicationEntry(
                [&] {
                    user.emplace(*m_host, [this](XUser&) { return m_host->xWindow.load(); }, layout, c.answers);
                    fail();
                },
                fail);
            EXPECT_EQ(WinMain(m_services), kFailureExitStatus);
        } else {
            const host::NativeRect size = host::sdl::OwnMessageBoxWindow(m_host->GetSystemFont(), text);
            layout = host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, size.right, size.bottom);
            user.emplace(*m_host, [](XUser& x) { return x.FindWindow("Varnholt"); }, layout, c.answers);
            m_host->ShowMessageBox(text, u"Varnholt", host::MB_ICONERROR);
            m_host->ShowMessageBox(text, u"Varnholt", host::MB_ICONERROR);
        }
        ASSERT_TRUE(user);
        user->Answered();
        EXPECT_TRUE(user->terminateHandled) << "SDL takes SIGTERM while a box waits";
        EXPECT_EQ(m_host->boxes, (std::vector<std::u16string>{text, text}));
        EXPECT_EQ(user->shown, c.shown);
        EXPECT_EQ(m_host->unanswered, 0) << "a box ended before it was answered";
        EXPECT_FALSE(user->stayed) << "a box stayed after its answer";
    }
}

// A box over a running screen: the button the player held when it came answers nothing when let
// go over OK, and once OK is clicked the screen shows again where the box was.
TEST_F(SdlWindowTest, ABoxOverTheGameTakesNoHeldButtonForAnAnswerAndLeavesNoTrace)
{
    XUser user;
    ASSERT_TRUE(user.Ok());
    const std::u16string text = u"Can't open file!";
    const host::sdl::MessageBoxLayout layout = host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, 240, 320);
    const int okX = (layout.ok.left + layout.ok.right) / 2;
    const int okY = (layout.ok.top + layout.ok.bottom) / 2;
    const struct {
        const char* name;
        int x, y;
    } spots[] = {{"title", layout.title.right - 2, layout.title.top + 1},
                 {"text", layout.text.left + 1, layout.text.top + 1},
                 {"OK", okX, okY}};
    int shown = 0;
    bool stayed = false;
    std::vector<std::uint32_t> after;
    SetApplicationEntry(
        [&] {
            Panel panel({0, 0, 240, 320});
            const unsigned long window = m_host->xWindow;
            ASSERT_NE(window, 0u);
            // The press reaches the game and turns the panel green; the button stays down.
            user.Press(window, okX, okY);
            ASSERT_TRUE(StepUntil([&] { return user.Pixel(window, okX, okY) == XColour(0x00FF00); }));
            m_host->drawBoxes = true;
            {
                BoxUser player(*m_host, [this](XUser&) { return m_host->xWindow.load(); }, layout,
                               {Answer::ReleaseHeldThenClickOk});
                m_host->ShowMessageBox(text, u"Varnholt", host::MB_ICONERROR);
                player.Answered();
                shown = player.shown;
                stayed = player.stayed;
            }
            for (const auto& spot : spots) after.push_back(user.Pixel(window, spot.x, spot.y));
            m_host->Post(m_host->MainWindow(), host::WM_CLOSE, 0, 0);
            plexa::run();
        },
        nullptr);
    EXPECT_EQ(WinMain(m_services), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(m_host->unanswered, 0) << "the held button's release ended the box";
    EXPECT_FALSE(stayed);
    ASSERT_EQ(after.size(), std::size(spots));
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i], XColour(0x00FF00)) << "the box's " << spots[i].name << " is still on the screen";
    }
}

// Under SDL's screens that nobody sees the error goes to the error output alone: no box waits
// for an OK nobody can press, neither in the game window nor before it.
TEST_F(SdlWindowTest, OnAScreenNobodySeesAnErrorWaitsForNoAnswer)
{
    struct DriverChoice {
        // The offscreen driver would otherwise bring up EGL for the window's surface, whose
        // unloaded drivers leave allocations the leak checker cannot name.
        DriverChoice() { ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1); }
        ~DriverChoice()
        {
            ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
        }
    } restore;
    for (const char* driver : {"dummy", "offscreen"}) {
        for (const bool gameWindow : {true, false}) {
            SCOPED_TRACE(std::string(driver) + (gameWindow ? ", in the game window" : ", before it"));
            ::setenv("SDL_VIDEODRIVER", driver, 1);
            MakeHost();
            m_host->drawBoxes = true;
            // A box that waits is ended from outside, so that the test fails instead of hanging.
            std::atomic<bool> returned{false};
            std::atomic<bool> forced{false};
            std::thread watchdog([&] {
                const auto deadline = Clock::now() + std::chrono::seconds(5);
                while (!returned && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (returned) return;
                forced = true;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            });
            if (gameWindow) {
                SetApplicationEntry([] { throw std::logic_error("Can't open file!"); }, nullptr);
                EXPECT_EQ(WinMain(m_services), kFailureExitStatus);
            } else {
                m_host->ShowMessageBox(u"Can't open file!", u"Varnholt", host::MB_ICONERROR);
            }
            returned = true;
            watchdog.join();
            EXPECT_EQ(m_host->boxes.size(), 1u);
            EXPECT_FALSE(forced) << "the box waited for an OK nobody can press";
        }
    }
}

// What the player did while the game was busy, before the box came, was meant for the game: a click
// on where OK will be, Return or Escape, waiting in SDL's queue or not yet read from the X server,
// answers nothing.
TEST_F(SdlWindowTest, InputQueuedBeforeTheBoxAnswersItNot)
{
    XUser x;
    ASSERT_TRUE(x.Ok());
    const std::u16string text = u"Can't open file!";
    const host::sdl::MessageBoxLayout layout = host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, 240, 320);
    const int okX = (layout.ok.left + layout.ok.right) / 2;
    const int okY = (layout.ok.top + layout.ok.bottom) / 2;
    const struct {
        const char* name;
        const char* key; // none: a click where OK will be
        bool readBySdl;
    } cases[] = {
        {"a click on OK", nullptr, true},
        {"Return", "Return", true},
        {"Escape", "Escape", true},
        {"Return, not yet read", "Return", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeHost();
        m_host->drawBoxes = true;
        std::optional<BoxUser> user;
        SetApplicationEntry(
            [&] {
                const unsigned long window = m_host->xWindow;
                ASSERT_NE(window, 0u);
                if (c.key) {
                    // The pointer brings the keyboard to the window.
                    x.Click(window, layout.text.left + 1, layout.text.top + 1);
                    x.Key(c.key);
                    const SDL_Keycode code = SDL_GetKeyFromName(c.key);
                    if (c.readBySdl) {
                        ASSERT_TRUE(QueuedUntil([&](const SDL_Event& e) { return e.type == SDL_KEYUP && e.key.keysym.sym == code; }));
                    } else {
                        ASSERT_TRUE(KeyReleaseAwaitsSdl(m_host->NativeWindow(), c.key));
                    }
                } else {
                    x.Click(window, okX, okY);
                    ASSERT_TRUE(QueuedUntil([](const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONUP; }));
                }
                user.emplace(*m_host, [this](XUser&) { return m_host->xWindow.load(); }, layout,
                             std::vector{Answer::ClickOk});
                throw std::logic_error("Can't open file!");
            },
            nullptr);
        EXPECT_EQ(WinMain(m_services), kFailureExitStatus);
        ASSERT_TRUE(user);
        user->Answered();
        EXPECT_EQ(user->shown, 1);
        EXPECT_EQ(m_host->unanswered, 0) << "input given before the box answered it";
        EXPECT_FALSE(user->stayed);
    }
}

// A key held down when a failure's box comes, whether pressed before the game window was there (a
// start that fails) or in it (the end of a run that fails), was pressed for the game: its
// repeats, come as SDL will, and its release answer nothing; a press of its own does.
TEST_F(SdlWindowTest, AKeyHeldFromBeforeTheBoxAnswersItNotWhateverSdlKnowsOfIt)
{
    XUser x;
    ASSERT_TRUE(x.Ok());
    const std::u16string text = u"Can't open file!";
    const host::sdl::MessageBoxLayout layout = host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, 240, 320);
    // Without repeats, no key-down comes after SDL forgot the key, and SDL then drops its release too:
    // the box must learn of it from the system. Without the X server's keyboard (sdlAlone) SDL's key
    // state is all the box has, and SDL is left to know of the key; and the server's repeats are off,
    // as SDL tells them from presses by their times alone, which a busy machine can part.
    const struct {
        const char* name;
        Answer answer;
        bool beforeTheWindow;
        bool repeats;
        bool sdlAlone;
    } cases[] = {
        {"Return held from before the window", Answer::ReleaseHeldReturnThenReturn, true, true, false},
        {"Escape held in the window", Answer::ReleaseHeldEscapeThenEscape, false, true, false},
        {"Return held in the window, let go with no repeat between", Answer::LetGoOfHeldReturnThenReturn, false, false,
         false},
        {"Return held in the window, let go away from it", Answer::LetGoOfHeldReturnElsewhereThenReturn, false, true,
         false},
        // However soon the press follows the release, and however late the box looks.
        {"Return held from before the window, pressed anew at once", Answer::PressHeldReturnAnewAtOnce, true, true,
         false},
        {"Return held from before the window, pressed anew at once, no repeats", Answer::PressHeldReturnAnewAtOnce, true,
         false, false},
        {"SDL's key state alone: Return held in the window, let go with no repeat between",
         Answer::LetGoOfHeldReturnThenReturn, false, false, true},
        {"SDL's key state alone: Return held in the window, let go and pressed anew, read together",
         Answer::PressHeldReturnAnewReadTogether, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char* key = HeldKeyOf(c.answer);
        x.SetAutoRepeat(c.repeats);
        const SdlKeysAlone keysAlone(c.sdlAlone);
        MakeHost();
        m_host->drawBoxes = true;
        m_host->nativeBoxForgetsKeys = !c.sdlAlone;
        if (c.beforeTheWindow) x.KeyDown(key);
        std::optional<BoxUser> user;
        bool followsX = false;
        SetApplicationEntry(
            [&] {
                const unsigned long window = m_host->xWindow;
                ASSERT_NE(window, 0u);
                followsX = BoxFollowsTheXServersKeys(m_host->NativeWindow());
                // The pointer brings the keyboard, and the held key's repeats, to the window.
                x.Click(window, layout.text.left + 1, layout.text.top + 1);
                if (!c.beforeTheWindow) {
                    x.KeyDown(key);
                    const SDL_Keycode code = SDL_GetKeyFromName(key);
                    ASSERT_TRUE(QueuedUntil([&](const SDL_Event& e) { return IsKeyDown(e, code); }));
                }
                user.emplace(*m_host, [this](XUser&) { return m_host->xWindow.load(); }, layout, std::vector{c.answer});
                throw std::logic_error("Can't open file!");
            },
            nullptr);
        EXPECT_EQ(WinMain(m_services), kFailureExitStatus);
        x.KeyUp(key);
        ASSERT_TRUE(user);
        user->Answered();
        EXPECT_EQ(user->shown, 1);
        EXPECT_EQ(m_host->unanswered, 0) << "the held key answered the box";
        EXPECT_FALSE(user->stayed) << "the press after the release left the box";
        EXPECT_EQ(followsX, !c.sdlAlone) << "the X server's key events followed";
    }
    x.SetAutoRepeat(true);
}

// Return held in the game window while boxes follow each other: its repeats, queued before the first
// box and arriving while each is shown, and its release answer none; each waits for a press of its own.
TEST_F(SdlWindowTest, AHeldReturnAnswersOnlyTheBoxItWasPressedFor)
{
    XUser x;
    ASSERT_TRUE(x.Ok());
    const std::u16string text = u"Can't open file!";
    const host::sdl::MessageBoxLayout layout = host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, 240, 320);
    const std::vector answers{Answer::ReleaseHeldReturnThenReturn, Answer::ReturnHeldOn,
                              Answer::ReleaseHeldReturnThenReturn};
    int shown = 0;
    bool stayed = false;
    SetApplicationEntry(
        [&] {
            const unsigned long window = m_host->xWindow;
            ASSERT_NE(window, 0u);
            x.Click(window, layout.text.left + 1, layout.text.top + 1);
            x.KeyDown("Return");
            const bool repeated =
                QueuedUntil([](const SDL_Event& e) { return IsKeyDown(e, SDLK_RETURN) && e.key.repeat != 0; });
            if (repeated) {
                m_host->drawBoxes = true;
                BoxUser player(*m_host, [this](XUser&) { return m_host->xWindow.load(); }, layout, answers);
                for (std::size_t i = 0; i < answers.size(); ++i) m_host->ShowMessageBox(text, u"Varnholt", host::MB_ICONERROR);
                player.Answered();
                shown = player.shown;
                stayed = player.stayed;
            }
            x.KeyUp("Return");
            ASSERT_TRUE(repeated) << "the server repeats a held key";
            m_host->Post(m_host->MainWindow(), host::WM_CLOSE, 0, 0);
            plexa::run();
        },
        nullptr);
    EXPECT_EQ(WinMain(m_services), 0);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(m_host->unanswered, 0) << "a box ended before its answer";
    EXPECT_FALSE(stayed);
}

// The key-downs of the key waiting in the game's event queue.
int QueuedKeyDowns(SDL_Keycode key)
{
    std::vector<SDL_Event> queued(1024);
    const int count =
        SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    return static_cast<int>(std::count_if(queued.begin(), queued.begin() + std::max(count, 0),
                                          [key](const SDL_Event& e) { return IsKeyDown(e, key); }));
}

// Return answers the box in the game window and is pressed again soon after: the box ends at the
// answer, which is its own, and the next press is the game's.
TEST_F(SdlWindowTest, TheAnsweringPressIsTheBoxsAloneAndTheNextOneReachesTheGame)
{
    bool nextPressQueued = false;
    int returnsQueued = 0;
    const BoxesSeen seen = AnswerABoxOverTheGame(Answer::ReturnAndAgainSoon, [] {}, [&](BoxUser& player) {
        nextPressQueued =
            QueuedUntil([&](const SDL_Event& e) { return player.pressedAgain && IsKeyDown(e, SDLK_RETURN); });
        returnsQueued = QueuedKeyDowns(SDLK_RETURN);
    });
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(m_host->unanswered, 0);
    EXPECT_FALSE(seen.stayed);
    EXPECT_TRUE(nextPressQueued) << "the press after the answer was lost";
    EXPECT_EQ(returnsQueued, 1) << "the answering press went on to the game";
}

// The box has SDL hand on the X server's events while it reads the keys; after it the game gets them
// as it did before: not at all, or as asked for, whichever way the box ends.
TEST_F(SdlWindowTest, TheBoxLeavesWindowSystemEventsAsItFoundThem)
{
    const struct {
        Uint8 before;
        Answer answer;
    } cases[] = {{SDL_DISABLE, Answer::Return}, {SDL_ENABLE, Answer::Return}, {SDL_DISABLE, Answer::ClickOk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before == SDL_ENABLE ? "on" : "off") + " before, answered by " + AnswerName(c.answer));
        MakeHost();
        int after = -1;
        const BoxesSeen seen = AnswerABoxOverTheGame(
            c.answer, [&] { SDL_EventState(SDL_SYSWMEVENT, c.before); },
            [&](BoxUser&) {
                after = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY);
                SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
            });
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(m_host->unanswered, 0);
        EXPECT_EQ(after, int{c.before}) << "window-system events after the box";
    }
}

// A box nobody answers waits for the player without waking the game: an error box may stand for
// hours.
TEST_F(SdlWindowTest, ABoxLeftAloneSleeps)
{
    // Many wake-ups a second when it looks for events by turns; none when it waits for them.
    constexpr long kMostWakeups = 6;
    const std::u16string text = u"Can't open file!";
    const host::NativeRect size = host::sdl::OwnMessageBoxWindow(m_host->GetSystemFont(), text);
    const host::sdl::MessageBoxLayout layout =
        host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, size.right, size.bottom);
    m_host->drawBoxes = true;
    BoxUser user(*m_host, [](XUser& x) { return x.FindWindow("Varnholt"); }, layout, {Answer::IdleThenClickOk});
    m_host->ShowMessageBox(text, u"Varnholt", host::MB_ICONERROR);
    user.Answered();
    EXPECT_EQ(user.shown, 1);
    EXPECT_EQ(m_host->unanswered, 0);
    EXPECT_FALSE(user.stayed);
    ASSERT_TRUE(user.idleWakeups) << "the kernel tells of no wake-ups";
    EXPECT_LE(*user.idleWakeups, kMostWakeups);
}

// A text or caption no caller should give, with a surrogate out of its pair, shows with U+FFFD in its
// place: in the desktop's box and in the drawn one.
TEST_F(SdlWindowTest, ALoneSurrogateShowsAsAReplacementCharacter)
{
    const std::u16string text = u"Datei \xD800 fehlt \xDC00";
    const host::NativeRect size = host::sdl::OwnMessageBoxWindow(m_host->GetSystemFont(), text);
    const host::sdl::MessageBoxLayout layout =
        host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, size.right, size.bottom);
    m_host->drawBoxes = true;
    BoxUser user(*m_host, [](XUser& x) { return x.FindWindow("Varnholt \xEF\xBF\xBD"); }, layout, {Answer::ClickOk});
    EXPECT_NO_THROW(m_host->ShowMessageBox(text, u"Varnholt \xDBFF", host::MB_ICONERROR));
    user.Answered();
    EXPECT_EQ(m_host->nativeText, "Datei \xEF\xBF\xBD fehlt \xEF\xBF\xBD");
    EXPECT_EQ(m_host->nativeCaption, "Varnholt \xEF\xBF\xBD");
    EXPECT_EQ(user.shown, 1) << "the box is drawn";
    EXPECT_GT(user.textInk, 0);
    EXPECT_EQ(m_host->unanswered, 0);
}

TEST(DrawnMessageBox, TextWrapsBetweenWordsAndInsideOnlyTheWordsTooWide)
{
    host::SystemFont font;
    ASSERT_TRUE(font.Loaded());
    struct Case {
        std::u16string text;
        int width;
        std::vector<std::u16string> lines;
    };
    const int oneWord = font.Measure(u"Players").cx;
    const Case cases[] = {
        {u"Can't open file!", 1000, {u"Can't open file!"}},
        {u"Players and scores", oneWord + 2, {u"Players", u"and", u"scores"}},
        {u"first\nsecond", 1000, {u"first", u"second"}},
        {u"", 1000, {u""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::sdl::WrapText(font, c.text, c.width), c.lines);
    }
    // A word wider than the box is cut where it no longer fits, every piece within the width.
    const std::u16string word = u"Unbreakablewordwithoutspaces";
    const int width = font.Measure(u"Unbreak").cx;
    const std::vector<std::u16string> pieces = host::sdl::WrapText(font, word, width);
    ASSERT_GT(pieces.size(), 1u);
    std::u16string joined;
    for (const std::u16string& piece : pieces) {
        EXPECT_LE(font.Measure(piece).cx, width);
        joined += piece;
    }
    EXPECT_EQ(joined, word);
}

// The screens the game runs on, each with the font grown as the game grows it.
constexpr struct {
    int width;
    int height;
} kScreens[] = {{240, 320}, {320, 240}, {480, 640}, {640, 480}};

bool EndsInEllipsis(const std::u16string& line)
{
    return !line.empty() && line.back() == u'\u2026';
}

TEST(DrawnMessageBox, ALongTextKeepsOkOnTheScreenAndShowsThatItGoesOn)
{
    host::SystemFont font;
    ASSERT_TRUE(font.Loaded());
    std::u16string words;
    std::u16string breaks;
    for (int i = 0; i < 300; ++i) words += u"Spielstand ";
    for (int i = 0; i < 300; ++i) breaks += u"line\n";
    const std::u16string oneWord(3000, u'W');
    for (const auto& screen : kScreens) {
        font.FollowScreen(screen.width, screen.height);
        const host::NativeRect own = host::sdl::OwnMessageBoxWindow(font, words);
        for (const auto& [width, height] : {std::pair{screen.width, screen.height}, std::pair{own.right, own.bottom}}) {
            for (const std::u16string* text : std::initializer_list<const std::u16string*>{&words, &breaks, &oneWord}) {
                SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ": " +
                             std::to_string(text->size()) + " characters");
                const host::sdl::MessageBoxLayout layout = host::sdl::LayOutMessageBox(font, *text, width, height);
                EXPECT_GE(layout.box.left, 0);
                EXPECT_GE(layout.box.top, 0);
                EXPECT_LE(layout.box.right, width);
                EXPECT_LE(layout.box.bottom, height);
                EXPECT_GE(layout.ok.top, layout.text.bottom) << "OK lies below the text";
                EXPECT_LE(layout.ok.bottom, layout.box.bottom) << "OK lies in the box";
                ASSERT_FALSE(layout.lines.empty());
                EXPECT_TRUE(EndsInEllipsis(layout.lines.back())) << "the cut text shows that it goes on";
                for (const std::u16string& line : layout.lines) {
                    EXPECT_LE(font.Measure(line).cx, layout.text.right - layout.text.left);
                }
            }
        }
    }
    // As many lines as the box holds show whole; one more and the last one shown says so.
    font.FollowScreen(240, 320);
    const std::size_t room = host::sdl::LayOutMessageBox(font, breaks, 240, 320).lines.size();
    std::u16string filling = u"line";
    for (std::size_t i = 1; i < room; ++i) filling += u"\nline";
    EXPECT_EQ(host::sdl::LayOutMessageBox(font, filling, 240, 320).lines, std::vector<std::u16string>(room, u"line"));
    const std::vector<std::u16string> overfull = host::sdl::LayOutMessageBox(font, filling + u"\nmore", 240, 320).lines;
    ASSERT_EQ(overfull.size(), room);
    EXPECT_TRUE(EndsInEllipsis(overfull.back()));
    EXPECT_EQ(host::sdl::LayOutMessageBox(font, u"Can't open file!", 240, 320).lines,
              std::vector<std::u16string>{u"Can't open file!"});
}

// Ink of a text drawn alone, with room all around it: what the box must show of it.
int InkAlone(host::SystemFont& font, std::u16string_view text, int width)
{
    const int cell = font.PixelHeight();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * 3 * cell, host::sdl::kMessageBoxBodyColour);
    const host::TextTarget target{reinterpret_cast<std::uint8_t*>(pixels.data()), width, 3 * cell,
                                  width * static_cast<int>(sizeof(std::uint32_t))};
    font.Draw(target, text, {0, cell, width, 2 * cell}, {0, 0, width, 3 * cell}, host::DT_LEFT | host::DT_SINGLELINE);
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(),
                                          [](std::uint32_t p) { return p != host::sdl::kMessageBoxBodyColour; }));
}

TEST(DrawnMessageBox, EveryLineIsDrawnWholeAccentsIncluded)
{
    host::SystemFont font;
    ASSERT_TRUE(font.Loaded());
    for (const auto& screen : kScreens) {
        font.FollowScreen(screen.width, screen.height);
        for (const std::u16string text : {u"Änderungen", u"Übergröße", u"Ångström"}) {
            SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
            const host::sdl::MessageBoxLayout layout = host::sdl::LayOutMessageBox(font, text, screen.width, screen.height);
            ASSERT_EQ(layout.lines.size(), 1u);
            const std::vector<std::uint32_t> picture = host::sdl::PaintMessageBox(font, layout, u"Fehler");
            const int width = layout.box.right - layout.box.left;
            // Between the title bar and OK, inside the frame, only the text is drawn.
            int ink = 0;
            for (int y = layout.title.bottom; y < layout.ok.top; ++y) {
                for (int x = layout.box.left + 1; x < layout.box.right - 1; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y - layout.box.top) * width + (x - layout.box.left);
                    ink += picture[at] != host::sdl::kMessageBoxBodyColour;
                }
            }
            EXPECT_EQ(ink, InkAlone(font, text, width));
        }
    }
}

} // namespace
