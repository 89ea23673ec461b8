// The main window wakes the pending scene command through the message loop.
#include "app/core/application.h"
#include "app/core/main_window.h"
#include "app/core/scene_change.h"
#include "plexa/plexa_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records its own name in a log it borrows by reference, so the log must outlive the command; a
// shared log makes the order in which commands and listeners ran visible.
class NamedCommand : public SceneCommand {
public:
    NamedCommand(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Execute() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class MainWindowTest : public plexa_test::PlexaTest {
protected:
    void SetUp() override
    {
        PlexaTest::SetUp();
        Application::Install(std::make_unique<Application>());
        Application::Instance()->CreateMainWindow(480, 640);
    }
    void TearDown() override
    {
        DestroyApplication();
        PlexaTest::TearDown();
    }

    // Advances the message loop a fixed number of steps; three are enough here for the posted
    // wake-up to arrive and the pending command to run.
    void Pump(int steps)
    {
        for (int i = 0; i < steps; ++i) plexa::step();
    }

    std::vector<std::string> m_ran;
};

TEST_F(MainWindowTest, TakesTheScreenSizeAndLiesBehindTheScreens)
{
    const plexa::window& w = Application::Instance()->m_mainWindow->Handle();
    EXPECT_EQ(plexa::window::z_order(w), MainWindow::kZOrder);
    EXPECT_EQ(plexa::window::size(w), (plexa::size{480, 640}));
}

// The second post replaces the pending command before the loop delivers the wake-up, so only
// "second" runs and nothing is left pending afterward.
TEST_F(MainWindowTest, TwoPostsBeforeTheWakeUpRunOnlyTheSecond)
{
    PostToSceneCommandSink(std::make_unique<NamedCommand>(m_ran, "first"));
    PostToSceneCommandSink(std::make_unique<NamedCommand>(m_ran, "second"));
    EXPECT_TRUE(m_ran.empty()) << "a post never runs inside the posting handler";
    Pump(3);
    EXPECT_EQ(m_ran, std::vector<std::string>{"second"});
    EXPECT_FALSE(PendingSceneCommand());
}

TEST_F(MainWindowTest, ListenersSeeTheWakeUpBeforeTheCommandRuns)
{
    std::vector<std::string> order;
    // The listener records only user events. It writes to the same vector as the command, so the
    // recorded order shows which one ran first.
    auto connection = Application::Instance()->m_mainWindow->Events().Connect([&](const WidgetEventArg& arg) {
        if (arg.EventAs<plexa::user_event>()) order.push_back("listener");
    });
    PostToSceneCommandSink(std::make_unique<NamedCommand>(order, "command"));
    Pump(3);
    EXPECT_EQ(order, (std::vector<std::string>{"listener", "command"}));
}

} // namespace
