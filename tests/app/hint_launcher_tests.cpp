// The tutorial's hints through the world's hint command: the balloon is modal, the world stands
// still while it is up and goes on after the player closed it; hints whose layout is missing are
// skipped.
#include "app/hints/hint_launcher.h"
#include "app/resources/resource_manager.h"
#include "game/commands/command_list.h"
#include "game/commands/replay_driver.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"
#include "gui/hint_test_layout.h"
#include "host/window_messages.h"
#include "support/small_board.h"

namespace {

constexpr int kHintGroup = 40;
constexpr int kHintText = 7;
// Keys the balloon ignores, queued before the closing Return so that frames pass while it is up.
constexpr int kIgnoredKeys = 200;

// The world's hint service as the player meets it: queues the player's keys, then shows the
// balloon; counts the world ticks that happen while a balloon is up and how long it stayed.
class PlayerAtBalloon : public HintPresenter, public WorldTickObserver {
public:
    explicit PlayerAtBalloon(host::headless::HeadlessHost& host) : m_host(host) {}

    bool ShowHint(const HintCommand& hint) override
    {
        for (int i = 0; i < kIgnoredKeys; ++i) {
            const unsigned key = i % 2 ? host::VK_UP : 'A';
            m_host.KeyDown(key);
            m_host.KeyUp(key);
        }
        m_host.KeyDown(host::VK_RETURN);
        m_host.KeyUp(host::VK_RETURN);
        const std::uint32_t start = m_host.Time().TickCount();
        up = true;
        const bool shown = BalloonHintService().ShowHint(hint);
        up = false;
        ++hints;
        longest = std::max(longest, m_host.Time().TickCount() - start);
        return shown;
    }

    void BeforeWorldTick(const GameWorld&) override
    {
        ++ticks;
        ticksWhileUp += up;
    }

    bool up = false;
    int hints = 0;
    int ticks = 0;
    int ticksWhileUp = 0;
    std::uint32_t longest = 0;

private:
    host::headless::HeadlessHost& m_host;
};

class HintCommandTest : public gui_test::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ResourceManager::Create();
        SetItemConfigSource(&m_items);
        GameServices services;
        services.hints = &m_player;
        GameWorld& world = ResetSimulation({test_support::kSmallPortraitBoard, services, SkinMetrics{}, 1234});
        world.SetPaused(false);
        world.SetPlayback(true);
        world.SetFast(false);
        SetWorldTickObserver(&m_player);
        // The game screen's stand-in: one game frame per frame-presented event of its level.
        m_screen = &make("screen", {0, 0, 240, 320});
        m_screen->hook = [this](plexa::event& e) {
            if (!e.is<plexa::frame_event>()) return;
            ++m_screenFrames;
            RunGameFrame();
        };
        m_host.Time().SetIdleStepsPass(true);
    }

    void TearDown() override
    {
        SetWorldTickObserver(nullptr);
        ClearSimulation();
        ResourceManager::Destroy();
        GuiTest::TearDown();
    }

    void AddBalloonLayout() { gui_test::AddHintBalloonLayout(m_items); }
    void AddHintLayout(const char16_t* arrowWord)
    {
        m_items.Add({kHintGroup, kHintOwnPanelItem, 0, 0, u"Placing", 10, 150, 230, 260});
        m_items.Add({kHintGroup, kHintOwnArrowItem, 0, 0, arrowWord, 100, 100, 130, 150});
    }

    // Idle runs of 3 ticks each around one hint command, played out by outer frames.
    void PlayHintBetweenIdleRuns()
    {
        CommandList& queue = ReplayQueue::List();
        queue.PushBack(IdleRunCommand{2});
        queue.PushBack(HintCommand{kHintGroup, kHintText});
        queue.PushBack(IdleRunCommand{2});
        for (int i = 0; i < kOuterFrames; ++i) PaintFrame();
    }

    int HintsInLiveLog() const
    {
        int hints = 0;
        for (const Command& c : CommandLog::List()) hints += c.index() == kCommandHint;
        return hints;
    }

    void ExpectSkipped()
    {
        EXPECT_EQ(m_player.hints, 1);
        EXPECT_EQ(m_player.ticks, kOuterFrames);
        EXPECT_EQ(HintsInLiveLog(), 1);
        EXPECT_EQ(plexa::virtual_window_controller::top(), &level());
    }

    static constexpr int kOuterFrames = 10;
    PlayerAtBalloon m_player{m_host};
    plexa_test::recorder* m_screen = nullptr;
    int m_screenFrames = 0;
};

TEST_F(HintCommandTest, TheWorldStandsStillUntilThePlayerClosesTheBalloon)
{
    AddBalloonLayout();
    AddHintLayout(u"LEFT");
    PlayHintBetweenIdleRuns();

    ASSERT_EQ(m_player.hints, 1);
    // Many frames passed while the balloon was up, none reached the screen below it, and the
    // world did not tick; the keys it ignores (arrows included) did not end it.
    EXPECT_GE(m_player.longest, 3u * static_cast<std::uint32_t>(plexa::frame_period()));
    EXPECT_EQ(m_player.ticksWhileUp, 0);
    EXPECT_EQ(m_screenFrames, kOuterFrames);
    // Then the game went on: both idle runs, then idle ticks of the emptied queue.
    EXPECT_EQ(m_player.ticks, kOuterFrames);
    EXPECT_TRUE(ReplayQueue::List().Empty());
    EXPECT_EQ(HintsInLiveLog(), 1);
    // The balloon's level is gone: input reaches the screen's level again.
    EXPECT_EQ(plexa::virtual_window_controller::top(), &level());
}

// A replay from elsewhere may name a hint this build's layout lacks.
TEST_F(HintCommandTest, AHintWithoutItsOwnGroupIsSkippedAndTheWorldGoesOn)
{
    AddBalloonLayout();
    PlayHintBetweenIdleRuns();
    ExpectSkipped();
}

TEST_F(HintCommandTest, AHintWithoutTheBalloonsLayoutIsSkippedAndTheWorldGoesOn)
{
    AddHintLayout(u"UP");
    PlayHintBetweenIdleRuns();
    ExpectSkipped();
}

} // namespace

namespace {

class HintLauncherTest : public gui_test::GuiTest {};

TEST_F(HintLauncherTest, ShowPutsTheHintsContentIntoTheBalloon)
{
    gui_test::AddHintBalloonLayout(m_items);
    HintLauncher launcher;
    launcher.title = u"Selling";
    launcher.text = u"Tap a tower";
    launcher.panelRect = {10, 150, 230, 260};
    launcher.arrowRect = {100, 100, 130, 150};
    launcher.direction = kArrowDown;
    static_cast<ModalScope&>(launcher).Show();

    HintBalloon& balloon = *launcher.Balloon();
    EXPECT_EQ(plexa::virtual_window_controller::top(), &launcher.Level());
    EXPECT_EQ(balloon.Panel().ModelAs<LabelModel>().Text(), u"Selling");
    EXPECT_EQ(balloon.Panel().GetWindow()->Rect(), (plexa::rect{10, 150, 230, 260}));
    EXPECT_EQ(balloon.TextFrame().TextModel().List().Lines(), std::vector<std::u16string>{u"Tap a tower"});
    EXPECT_EQ(balloon.Arrow().ArrowModel().Direction(), kArrowDown);
    EXPECT_EQ(balloon.Arrow().GetWindow()->Rect(), (plexa::rect{100, 100, 130, 150}));
}

} // namespace
