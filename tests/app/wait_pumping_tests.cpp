// The one-second pump on the headless host, whose clock here moves on by a millisecond per idle step.
#include "app/core/wait_pumping.h"
#include "plexa/plexa_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Real time passes while the loop idles: each sleep lasts at least a millisecond.
class PassingClock : public host::headless::FakeClock {
public:
    void Sleep(std::uint32_t milliseconds) override
    {
        ++sleeps;
        Advance(milliseconds == 0 ? 1 : milliseconds);
    }
    int sleeps = 0;
};

class PassingTimeHost : public host::headless::HeadlessHost {
public:
    PassingTimeHost() : HeadlessHost(240, 320) {}
    host::Clock& GetClock() override { return clock; }
    PassingClock clock;
};

class WaitSecondsPumpingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::Install(&m_host);
        plexa::impl::details::set_frame_period_ms(40);
        plexa::open_main_window();
        m_level.emplace();
        m_below.emplace("below", nullptr, 0, plexa::rect{0, 0, 240, 320});
        m_below->m_visible = true;
    }
    void TearDown() override
    {
        m_below.reset();
        m_level.reset();
        plexa::close_main_window();
        plexa::set_dirty_region({0, 0, -1, -1});
        host::Install(nullptr);
    }
    std::uint32_t Now() { return m_host.clock.TickCount(); }

    PassingTimeHost m_host;
    std::optional<plexa::virtual_window_controller> m_level;
    std::optional<plexa_test::recorder> m_below;
};

TEST_F(WaitSecondsPumpingTest, EndsAtTheNthSecondBoundaryAfterTheCall)
{
    struct Case {
        std::uint32_t start;
        unsigned seconds;
        std::uint32_t end;
    };
    for (Case c : {Case{1990, 1, 2000}, Case{1000, 1, 2000}, Case{1990, 2, 3000}, Case{5500, 3, 8000}}) {
        m_host.clock.Set(c.start);
        plexa::get_runtime().last_frame_tick = c.start;
        WaitSecondsPumping(c.seconds);
        EXPECT_EQ(Now(), c.end) << "from " << c.start << " for " << c.seconds;
    }
}

TEST_F(WaitSecondsPumpingTest, ZeroSecondsRunsExactlyOneStep)
{
    m_host.clock.Set(1990);
    plexa::get_runtime().last_frame_tick = 1990;
    WaitSecondsPumping(0);
    EXPECT_EQ(m_host.clock.sleeps, 1) << "one idle step";
    EXPECT_EQ(Now(), 1991u);
}

TEST_F(WaitSecondsPumpingTest, InputDuringTheWaitIsLostAndTheLevelIsGoneAfterwards)
{
    m_host.clock.Set(1990);
    m_host.TouchDown(10, 10);
    m_host.TouchUp(10, 10);
    m_host.Press(13);
    WaitSecondsPumping(1);
    EXPECT_TRUE(m_below->of<plexa::pointer_event>().empty());
    EXPECT_TRUE(m_below->of<plexa::key_event>().empty());
    EXPECT_EQ(plexa::virtual_window_controller::top(), &*m_level);

    m_host.TouchDown(10, 10);
    plexa::step();
    EXPECT_FALSE(m_below->of<plexa::pointer_event>().empty()) << "input reaches the screen again";
}

TEST_F(WaitSecondsPumpingTest, ClosingTheWindowEndsTheWaitAndEveryLoopAfterIt)
{
    m_host.clock.Set(1000);
    m_host.Close();
    WaitSecondsPumping(1);
    EXPECT_LT(Now(), 2000u) << "the wait is cut short";
    EXPECT_TRUE(plexa::is_close_requested());
    WaitSecondsPumping(1);
    EXPECT_LT(Now(), 2000u) << "a later wait ends after one step";
    EXPECT_EQ(plexa::run(), 1) << "the main loop ends at once";
}

TEST_F(WaitSecondsPumpingTest, AQuitTakenDuringTheWaitIsPassedOn)
{
    m_host.clock.Set(1000);
    plexa::quit();
    WaitSecondsPumping(1);
    EXPECT_LT(Now(), 2000u);
    EXPECT_FALSE(plexa::is_close_requested());
    EXPECT_EQ(plexa::step(), 1) << "the loop the quit was meant for still takes it";
}

} // namespace
