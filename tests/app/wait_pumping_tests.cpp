// The one-second pump on the headless host, whose clock here moves on by a millisecond per idle step.
#include "app/core/wait_pumping.h"
#include "plexa/plexa_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Idle steps are made to pass time, and a 240 x 320 recorder window sits below, catching any input
// the wait lets through.
class WaitSecondsPumpingTest : public plexa_test::PlexaTest {
protected:
    void SetUp() override
    {
        PlexaTest::SetUp();
        m_host.Time().SetIdleStepsPass(true);
        m_below = &make("below", {0, 0, 240, 320});
    }
    // Setting the host clock and the runtime's last frame tick to the same value, and clearing the
    // recorded sleeps, gives each case a clean start and counts only its own sleeps.
    void StartAt(std::uint32_t tick)
    {
        m_host.Time().Set(tick);
        plexa::get_runtime().last_frame_tick = tick;
        m_host.Time().ClearSleeps();
    }
    std::uint32_t Now() { return m_host.Time().TickCount(); }

    plexa_test::recorder* m_below = nullptr;
};

TEST_F(WaitSecondsPumpingTest, EndsAtTheNthSecondBoundaryAfterTheCall)
{
    struct Case {
        std::uint32_t start;
        unsigned seconds;
        std::uint32_t end;
    };
    // Worked: 1990 for 1 ends at 2000; 1000 already sits on a boundary, so it ends at the next,
    // 2000; 5500 for 3 passes 6000 and 7000 and ends at 8000. 0xFFFFFFFA lies 6 below the wrap, so
    // its next boundary, unwrapped 4294968000, wraps to 704.
    for (Case c : {Case{1990, 1, 2000}, Case{1000, 1, 2000}, Case{1990, 2, 3000}, Case{5500, 3, 8000},
                   // Across the wrap of the tick count: the boundary after it.
                   Case{0xFFFFFFFAu, 1, 704}}) {
        StartAt(c.start);
        WaitSecondsPumping(c.seconds);
        EXPECT_EQ(Now(), c.end) << "from " << c.start << " for " << c.seconds;
    }
}

TEST_F(WaitSecondsPumpingTest, ZeroSecondsRunsExactlyOneStep)
{
    StartAt(1990);
    WaitSecondsPumping(0);
    // Zero seconds still takes one idle step, which moves the clock by its single millisecond.
    EXPECT_EQ(m_host.Time().Sleeps().size(), 1u) << "one idle step";
    EXPECT_EQ(Now(), 1991u);
}

TEST_F(WaitSecondsPumpingTest, InputDuringTheWaitIsLostAndTheLevelIsGoneAfterwards)
{
    StartAt(1990);
    // The touch is queued before the wait starts and must be taken and dropped by the wait's own
    // level.
    m_host.TouchDown(10, 10);
    m_host.TouchUp(10, 10);
    WaitSecondsPumping(1);
    EXPECT_TRUE(m_below->of<plexa::pointer_event>().empty());
    EXPECT_EQ(plexa::virtual_window_controller::top(), &level());

    m_host.TouchDown(10, 10);
    plexa::step();
    EXPECT_FALSE(m_below->of<plexa::pointer_event>().empty()) << "input reaches the screen again";
}

TEST_F(WaitSecondsPumpingTest, ClosingTheWindowEndsTheWaitAndEveryLoopAfterIt)
{
    StartAt(1000);
    // The close is requested before the wait, so the wait is expected to see it on its first step.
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
    StartAt(1000);
    // The quit is taken before the wait starts, yet the check below expects it still to reach the
    // next step.
    plexa::quit();
    WaitSecondsPumping(1);
    EXPECT_LT(Now(), 2000u);
    EXPECT_FALSE(plexa::is_close_requested());
    EXPECT_EQ(plexa::step(), 1) << "the loop the quit was meant for still takes it";
}

} // namespace
