// The desktop clock behind the frame loop: an idle step gives the processor away, a busy one does not.
#include "host/headless/headless_host.h"
#include "host/sdl/sdl_host.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The desktop clock with its waits counted instead of waited.
class CountingClock : public host::sdl::DesktopClock {
public:
    using DesktopClock::DesktopClock;
    std::vector<std::uint32_t> pauses;

protected:
    void Pause(std::uint32_t milliseconds) override { pauses.push_back(milliseconds); }
};

// The headless host timed by the desktop clock over its own queue.
class DesktopTimedHost : public host::headless::HeadlessHost {
public:
    DesktopTimedHost() : HeadlessHost(240, 320) {}
    host::Clock& GetClock() override { return clock; }
    CountingClock clock{Queue()};
};

class DesktopClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::Install(&m_host);
        plexa::open_main_window();
        // No frame falls due while the test runs, so every step ends in the idle sleep.
        plexa::impl::details::set_frame_period_ms(kNoFrame);
        plexa::get_runtime().last_frame_tick = host::GetTickCount();
        Drain();
        m_host.clock.pauses.clear();
    }
    void TearDown() override
    {
        plexa::impl::details::set_frame_period_ms(kDefaultPeriod);
        plexa::close_main_window();
        plexa::set_dirty_region({0, 0, -1, -1});
        host::Install(nullptr);
    }
    int Drain()
    {
        int steps = 0;
        for (; !m_host.Queue().Empty(); ++steps) plexa::step();
        return steps;
    }

    static constexpr int kNoFrame = 100'000'000;
    static constexpr int kDefaultPeriod = 40;
    DesktopTimedHost m_host;
    plexa::virtual_window_controller m_level;
};

TEST_F(DesktopClockTest, QueuedMessagesAreWorkedOffWithoutPausing)
{
    constexpr int kMessages = 1000;
    for (int i = 0; i < kMessages; ++i) host::PostMessage(m_host.MainWindow(), host::WM_USER + 3, 0, 0);
    EXPECT_EQ(Drain(), kMessages);
    EXPECT_EQ(m_host.clock.pauses, (std::vector<std::uint32_t>{1})) << "only the step that emptied the queue";

    plexa::step();
    EXPECT_EQ(m_host.clock.pauses, (std::vector<std::uint32_t>{1, 1})) << "an idle step pauses";
}

TEST_F(DesktopClockTest, AskedForSleepsLastAsLongAsAsked)
{
    host::PostMessage(m_host.MainWindow(), host::WM_USER + 3, 0, 0);
    host::Sleep(3000);
    EXPECT_EQ(m_host.clock.pauses, (std::vector<std::uint32_t>{3000}));
}

} // namespace
