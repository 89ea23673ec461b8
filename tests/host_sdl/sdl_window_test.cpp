// The real game window: the shell on the SDL host under a virtual X server, with a click injected
// through the X server and the window's pixels read back from it.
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

#include "x_user.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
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

std::filesystem::path FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// One virtual X server for the test program, started on a display number it picks itself.
class VirtualDisplay {
public:
    bool Start()
    {
        const std::filesystem::path xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) return false;
        int fds[2];
        if (::pipe(fds) != 0) return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            // The server must not hold the test's output open, and goes when the test does.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x800x24", "-nolisten", "tcp", "-noreset",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (m_pid < 0) {
            ::close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        ::close(fds[0]);
        if (number.empty()) {
            Stop();
            return false;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    void Stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

VirtualDisplay* g_display = nullptr;
bool g_haveDisplay = false;

// The SDL host with its message boxes recorded instead of waiting for a click nobody makes; or,
// when asked, shown as on a desktop that gives SDL no message box of its own.
class TestHost : public host::sdl::SdlHost {
public:
    using SdlHost::SdlHost;
    int ShowMessageBox(const std::u16string& text, const std::u16string& caption, unsigned flags) override
    {
        boxes.push_back(text);
        return drawBoxes ? SdlHost::ShowMessageBox(text, caption, flags) : host::IDOK;
    }
    bool ShowNativeMessageBox(Uint32, const std::string&, const std::string&) override
    {
        ++nativeTries;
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
    int nativeTries = 0;
};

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

class SdlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitXThreads();
        ::dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_NODELETE);
        g_display = new VirtualDisplay;
        g_haveDisplay = g_display->Start();
        if (!g_haveDisplay) {
            const char* existing = std::getenv("DISPLAY");
            g_haveDisplay = existing && *existing;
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
            if (std::getenv("KORVANE_REQUIRE_DISPLAY")) FAIL() << "no X server: Xvfb is not installed";
            GTEST_SKIP() << "no X server: Xvfb is not installed and DISPLAY is not set";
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
            auto stepUntil = [&](auto done) {
                const auto deadline = Clock::now() + std::chrono::seconds(10);
                while (!done() && Clock::now() < deadline) plexa::step();
                return done();
            };
            ASSERT_TRUE(stepUntil([&] { return user.Pixel(window, 120, 240) == XColour(0xFF0000); }))
                << std::hex << user.Pixel(window, 120, 240) << " frame " << m_host->Screen().FramePixel(120, 240);
            before = user.Pixel(window, 120, 240);
            splashAbove = user.Pixel(window, 5, 5);

            user.Click(window, 60, 300); // 20 pixels above the bottom edge
            ASSERT_TRUE(stepUntil([&] { return user.Pixel(window, 120, 240) == XColour(0x00FF00); }));
            after = user.Pixel(window, 120, 240);
            user.Click(window, 100, 310, 3);
            ASSERT_TRUE(stepUntil([&] { return panel.presses.size() >= 2; })) << "the right button arrives";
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
            auto stepUntil = [&](auto done) {
                const auto deadline = Clock::now() + std::chrono::seconds(10);
                while (!done() && Clock::now() < deadline) plexa::step();
                return done();
            };
            ASSERT_TRUE(stepUntil([&] { return user.Pixel(window, 200, 195) == 0xFFFFFFu; }));
            user.Click(window, 100, 195);
            ASSERT_TRUE(stepUntil([&] { return h.Focus() == field; }));
            user.Key("k");
            user.Key("v");
            user.Key("BackSpace");
            user.Key("x");
            stepUntil([&] { return h.Fields().Text(field) == u"kx"; });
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

// How the player answers the drawn message box.
enum class Answer { ClickOk, Return, Escape, Close };

// The player at a drawn message box, on a thread of its own while the box holds the program's: waits
// for the box in the window find() names, reads its ink, answers it, and closes it should it stay.
class BoxUser {
public:
    template <class Find>
    BoxUser(Find find, const host::sdl::MessageBoxLayout& layout, Answer answer)
        : m_thread([this, find, layout, answer] { Play(find, layout, answer); })
    {
    }
    ~BoxUser()
    {
        m_answered = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // The box call returned; the user stops.
    void Answered()
    {
        m_answered = true;
        m_thread.join();
    }

    bool shown = false;
    bool stayed = false;
    int textInk = 0;
    int captionInk = 0;

private:
    template <class Find>
    void Play(Find find, const host::sdl::MessageBoxLayout& layout, Answer answer)
    {
        XUser x;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        unsigned long window = 0;
        const std::uint32_t title = host::sdl::kMessageBoxTitleColour & 0xFFFFFFu;
        const std::uint32_t button = host::sdl::kMessageBoxButtonColour & 0xFFFFFFu;
        while (!m_answered && Clock::now() < deadline) {
            window = find(x);
            if (window != 0 && x.Pixel(window, layout.title.right - 2, layout.title.top + 1) == title &&
                x.Pixel(window, layout.ok.left + 2, layout.ok.top + 2) == button) {
                shown = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!shown) return;
        const int captionRow = (layout.title.top + layout.title.bottom) / 2;
        for (int px = layout.title.left; px < layout.title.right; ++px) captionInk += x.Pixel(window, px, captionRow) != title;
        const int textRow = layout.text.top + (layout.text.bottom - layout.text.top) / (2 * int(layout.lines.size()));
        for (int px = layout.text.left; px < layout.text.right; ++px)
            textInk += x.Pixel(window, px, textRow) != (host::sdl::kMessageBoxBodyColour & 0xFFFFFFu);
        switch (answer) {
        case Answer::ClickOk: x.Click(window, (layout.ok.left + layout.ok.right) / 2, (layout.ok.top + layout.ok.bottom) / 2); break;
        case Answer::Return:
        case Answer::Escape:
            // The pointer brings the keyboard to the window; a click beside the button answers nothing.
            x.Click(window, layout.text.left + 1, layout.text.top + 1);
            x.Key(answer == Answer::Return ? "Return" : "Escape");
            break;
        case Answer::Close: x.Close(window); break;
        }
        const auto patience = Clock::now() + std::chrono::seconds(10);
        while (!m_answered && Clock::now() < patience) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (m_answered) return;
        stayed = true;
        x.Close(window);
        x.Key("Escape");
    }

    std::atomic<bool> m_answered{false};
    std::thread m_thread;
};

const char* AnswerName(Answer answer)
{
    switch (answer) {
    case Answer::ClickOk: return "a click on OK";
    case Answer::Return: return "Return";
    case Answer::Escape: return "Escape";
    case Answer::Close: return "the window's close";
    }
    return "";
}

TEST_F(SdlWindowTest, WithoutTheDesktopsBoxTheErrorIsDrawnInTheGameWindowUntilAnsweredAndTheExitFails)
{
    // Longer than the 240-pixel screen is wide: it wraps.
    const std::u16string text = u"There is no active user! The list of players could not be read whole.";
    const host::sdl::MessageBoxLayout layout = host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, 240, 320);
    ASSERT_GE(layout.lines.size(), 2u);
    for (Answer answer : {Answer::ClickOk, Answer::Return, Answer::Escape, Answer::Close}) {
        SCOPED_TRACE(AnswerName(answer));
        MakeHost();
        m_host->drawBoxes = true;
        std::optional<BoxUser> user;
        SetApplicationEntry(
            [&] {
                user.emplace([this](XUser&) { return m_host->xWindow.load(); }, layout, answer);
                throw std::logic_error("There is no active user! The list of players could not be read whole.");
            },
            nullptr);
        const int status = WinMain(m_services);
        ASSERT_TRUE(user);
        user->Answered();
        EXPECT_EQ(status, kFailureExitStatus);
        EXPECT_EQ(m_host->boxes, std::vector<std::u16string>{text});
        EXPECT_EQ(m_host->nativeTries, 1) << "the desktop's own box is tried first";
        EXPECT_TRUE(user->shown) << "the box appears in the game window";
        EXPECT_GT(user->captionInk, 0) << "the caption in the title bar";
        EXPECT_GT(user->textInk, 0) << "the text in the box";
        EXPECT_FALSE(user->stayed) << "the answer ends the box";
    }
}

TEST_F(SdlWindowTest, BeforeTheGameWindowTheBoxHasAWindowOfItsOwn)
{
    const std::u16string text = u"Not enough memory or unknown error!";
    const host::NativeRect size = host::sdl::OwnMessageBoxWindow(m_host->GetSystemFont(), text);
    const host::sdl::MessageBoxLayout layout =
        host::sdl::LayOutMessageBox(m_host->GetSystemFont(), text, size.right, size.bottom);
    for (Answer answer : {Answer::ClickOk, Answer::Close}) {
        SCOPED_TRACE(AnswerName(answer));
        BoxUser user([](XUser& x) { return x.FindWindow("Varnholt"); }, layout, answer);
        m_host->SdlHost::ShowMessageBox(text, u"Varnholt", host::MB_ICONERROR);
        user.Answered();
        EXPECT_TRUE(user.shown) << "a window captioned \"Varnholt\" shows the box";
        EXPECT_GT(user.captionInk, 0);
        EXPECT_GT(user.textInk, 0);
        EXPECT_FALSE(user.stayed);
    }
    EXPECT_EQ(m_host->nativeTries, 2);
    EXPECT_EQ(m_host->NativeWindow(), nullptr) << "the game window was never made";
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

} // namespace
