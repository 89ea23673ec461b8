// The real game window: the shell on the SDL host under a virtual X server, with a click injected
// through the X server and the window's pixels read back from it.
#include "host/sdl/sdl_host.h"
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

// The SDL host with its message boxes recorded instead of waiting for a click nobody makes.
class TestHost : public host::sdl::SdlHost {
public:
    using SdlHost::SdlHost;
    int ShowMessageBox(const std::u16string& text, const std::u16string&, unsigned) override
    {
        boxes.push_back(text);
        return 1;
    }
    void ShowMainWindow() override
    {
        SdlHost::ShowMainWindow();
        xWindow = X11WindowOf(NativeWindow());
    }
    std::vector<std::u16string> boxes;
    std::atomic<unsigned long> xWindow{0};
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
        m_host.emplace(240, 320);
        host::Install(&*m_host);
        m_hotKeys.emplace(*m_host);
        m_services.host = &*m_host;
        m_services.display = &m_system;
        m_services.hotKeys = &*m_hotKeys;
        m_services.lockFile = m_folder.Root() / "instance.lock";
        m_services.availableMemory = [] { return std::uint64_t{1} << 30; };
        plexa::set_dirty_region({0, 0, -1, -1});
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

} // namespace
