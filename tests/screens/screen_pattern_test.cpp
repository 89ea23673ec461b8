// The screen pattern on screens of the test's own, built from a layout group of the test's table and
// switched through the real scene commands, pending slot and wake-up message.
#include "app/core/scene_change.h"
#include "app/core/start_up_state.h"
#include "gui/buttons/text_button.h"
#include "gui/core/z_order.h"
#include "gui/display/caption_label.h"
#include "gui/gui_fixture.h"
#include "gui/scene/scene_commands.h"
#include "screens/screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kGroup = 90;
// kMissing is never added to the table, so a screen that asks for it fails to lay out.
enum Item { kTitle = 1, kOptionsButton = 2, kAboutButton = 3, kFrame = 4, kMissing = 9 };

// Which test screens were built and released, in order.
std::vector<std::string> g_trace;

// Screen makes these the screen's own members, as this->title in Layout shows; the frame is held
// by value and the rest through shared pointers.
struct TestMenuView : PolymorphicBase {
    std::shared_ptr<CaptionLabel> title;
    std::shared_ptr<TextButton> options;
    std::shared_ptr<TextButton> about;
    FramePanel frame;
};

// Name tells the screens apart; AboutItem lets one screen ask for an item the table lacks.
template <const char* Name, int AboutItem = kAboutButton>
class TestMenuScreen : public Screen<TestMenuScreen<Name, AboutItem>, TestMenuView> {
    using Base = Screen<TestMenuScreen<Name, AboutItem>, TestMenuView>;

public:
    explicit TestMenuScreen(const ParentWindow& parent) : Base(parent)
    {
        // Traced before Layout, so a layout that throws still leaves "build" and, because the
        // constructor never finished, no "release".
        g_trace.push_back(std::string("build ") + Name);
        Layout(parent);
    }
    // The order of this entry against the next screen's "build" shows which screen went first.
    ~TestMenuScreen() override { g_trace.push_back(std::string("release ") + Name); }

    // Each widget is attached before its item configuration is applied. Focus goes to options,
    // which the first test checks.
    void Layout(const ParentWindow&)
    {
        this->PlaceFrame(kGroup, kFrame);
        this->Attach(this->title);
        ApplyItemConfig(*this->title, kGroup, kTitle);
        this->Attach(this->options);
        ApplyItemConfigToButton(*this->options, kGroup, kOptionsButton);
        this->Attach(this->about);
        // BrokenScreen passes kMissing here, and the lookup throws std::invalid_argument.
        ApplyItemConfigToButton(*this->about, kGroup, AboutItem);
        plexa::window::set_focus(this->options->Handle());
    }

    // Posting only fills the pending slot; the switch happens at the wake-up. Every id that
    // arrives is recorded, handled or not.
    void OnClick(const GuiEvent& click)
    {
        switch (click.widget_id) {
        case kOptionsButton: PostShowOptions(ShowOptionsCommand()); break;
        case kAboutButton: PostShowAbout(ShowAboutCommand()); break;
        default: break;
        }
        clicks.push_back(click.widget_id);
    }

    std::vector<int> clicks;
};

// Named arrays with linkage, so they can serve as template arguments.
constexpr char kMenu[] = "menu";
constexpr char kOptions[] = "options";
constexpr char kAbout[] = "about";
constexpr char kBroken[] = "broken";
using MenuScreen = TestMenuScreen<kMenu>;
using OptionsScreen = TestMenuScreen<kOptions>;
using AboutScreen = TestMenuScreen<kAbout>;
using BrokenScreen = TestMenuScreen<kBroken, kMissing>;

// A screen that takes its command's payload.
class TopicScreen : public Screen<TopicScreen, TestMenuView> {
public:
    // The payload arrives as a constructor argument; only the frame is placed.
    TopicScreen(const ParentWindow& parent, int textId) : Screen(parent), topic(textId) { PlaceFrame(kGroup, kFrame); }
    void OnClick(const GuiEvent&) {}
    int topic;
};

class ScreenPatternTest : public gui_test::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Coordinates count y upward, so the title, at 280–310, sits at the top. The frame's
        // caption "ignored" is expected to end up empty.
        m_items.Add(ItemConfig{kGroup, kTitle, 0, 0, u"Menu", 10, 280, 230, 310});
        m_items.Add(ItemConfig{kGroup, kOptionsButton, 1, 1, u"Options", 20, 200, 220, 240});
        m_items.Add(ItemConfig{kGroup, kAboutButton, 2, 1, u"About", 20, 140, 220, 180});
        m_items.Add(ItemConfig{kGroup, kFrame, 0, 0, u"ignored", 5, 0, 235, 320});
        Application::Install(std::make_unique<Application>());
        Application::Instance()->CreateMainWindow(kScreenWidth, kScreenHeight);
        CreateBackBuffer(kScreenWidth, kScreenHeight);
        // MenuScreen has no command and is only ever shown directly.
        BindScreen<ShowOptionsCommand, OptionsScreen>();
        BindScreen<ShowAboutCommand, AboutScreen>();
        BindScreen<ShowHelpTopicCommand, TopicScreen>();
        g_trace.clear();
    }
    void TearDown() override
    {
        // The application goes first, so the current screen is released while its bindings and the
        // back buffer still exist.
        DestroyApplication();
        UnbindScreen<ShowOptionsCommand>();
        UnbindScreen<ShowAboutCommand>();
        UnbindScreen<ShowHelpTopicCommand>();
        DestroyBackBuffer();
        GuiTest::TearDown();
    }

    template <class S>
    S& Current()
    {
        // Unchecked cast: the caller must know which screen is current.
        return *static_cast<S*>(Application::Instance()->m_currentScreen.get());
    }
    // Queues a pen tap at the centre of the item (screen pixels, y upward).
    void QueueTap(int item)
    {
        const ItemConfig& c = m_items.GetItemConfig(kGroup, item);
        const int x = (c.x0 + c.x1) / 2;
        // Turns y-upward item pixels into the host's y-downward ones; for Options (20, 200, 220,
        // 240) the tap lands at (120, 100).
        const int y = kScreenHeight - (c.y0 + c.y1) / 2;
        m_host.TouchDown(x, y);
        m_host.TouchUp(x, y);
    }
    void Pump(int steps)
    {
        // Each step handles one queued message.
        for (int i = 0; i < steps; ++i) plexa::step();
    }
    std::size_t WindowCount() { return level().windows().size(); }
};

TEST_F(ScreenPatternTest, AScreenIsBuiltFromItsGroupBehindItsBackLayer)
{
    ShowScreen<MenuScreen>();
    MenuScreen& s = Current<MenuScreen>();
    EXPECT_EQ(s.options->ModelAs<ButtonModel>().Text(), u"Options");
    EXPECT_EQ(s.title->ModelAs<LabelModel>().Id(), kTitle);
    EXPECT_EQ(plexa::window::rect(s.about->Handle()), (plexa::rect{20, 140, 220, 180}));
    EXPECT_EQ(plexa::window::rect(s.frame.Handle()), (plexa::rect{5, 0, 235, 320}));
    EXPECT_EQ(s.frame.ModelAs<FrameModel>().Text(), u"") << "the frame keeps its empty caption";
    EXPECT_EQ(plexa::window::size(s.BackLayer().Handle()), (plexa::size{kScreenWidth, kScreenHeight}));
    EXPECT_EQ(plexa::window::z_order(s.BackLayer().Handle()), z_order::kBackLayer);
    EXPECT_TRUE(s.options->Handle().get()->m_focused);
}

TEST_F(ScreenPatternTest, TheClickHandlerSwitchesOnTheWidgetIdAndSkipsHandledClicks)
{
    ShowScreen<MenuScreen>();
    MenuScreen& s = Current<MenuScreen>();
    QueueTap(kTitle);
    Pump(4);
    // A click is sent straight to the about button; per the expected result, it must not reach the
    // handler.
    s.about->SendOwnEvent(plexa::event(plexa::click_event{kAboutButton, 1}));
    EXPECT_EQ(s.clicks, std::vector<int>{}) << "a label sends no click; a handled click is not handled again";
    EXPECT_FALSE(PendingSceneCommand());

    QueueTap(kAboutButton);
    // Two steps deliver the down and up of the tap; a third runs the wake-up.
    Pump(2);
    EXPECT_EQ(s.clicks, std::vector<int>{kAboutButton});
    EXPECT_EQ(g_trace, std::vector<std::string>{"build menu"}) << "the switch waits for the wake-up";
    Pump(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"build menu", "build about", "release menu"}))
        << "the next screen is complete before the previous one goes";
}

TEST_F(ScreenPatternTest, TwoPostsBeforeTheWakeUpOpenOnlyTheSecondScreen)
{
    ShowScreen<MenuScreen>();
    QueueTap(kOptionsButton);
    QueueTap(kAboutButton);
    // Both posts land before the wake-up; the second replaces the first in the slot, so options is
    // never built.
    Pump(6);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"build menu", "build about", "release menu"}));
    // The taps reached the menu, not the about screen.
    EXPECT_EQ(Current<AboutScreen>().clicks, std::vector<int>{});
}

TEST_F(ScreenPatternTest, AScreenTakesItsCommandsPayload)
{
    // Posted with no screen shown; one step builds the topic screen with 1103.
    PostShowHelpTopic(ShowHelpTopicCommand(1103));
    Pump(1);
    EXPECT_EQ(Current<TopicScreen>().topic, 1103);
}

TEST_F(ScreenPatternTest, AMissingLayoutItemDestroysTheHalfBuiltScreenAndKeepsTheCurrentOne)
{
    ShowScreen<MenuScreen>();
    const std::size_t windows = WindowCount();
    void* current = Application::Instance()->m_currentScreen.get();
    g_trace.clear();

    EXPECT_THROW(ShowScreen<BrokenScreen>(), std::invalid_argument);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"build broken"})) << "a constructor that throws runs no destructor";
    // The failed screen's windows are all gone.
    EXPECT_EQ(WindowCount(), windows) << "every window of the half-built screen is gone";
    EXPECT_EQ(Application::Instance()->m_currentScreen.get(), current);

    // The screen still left works.
    QueueTap(kOptionsButton);
    // The tap's two steps plus the wake-up switch from menu to options.
    Pump(3);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"build broken", "build options", "release menu"}));
}

TEST_F(ScreenPatternTest, WithoutAMainWindowNoScreenIsBuilt)
{
    DestroyApplication();
    // Without a main window ShowScreen throws before any constructor runs, so the trace stays
    // empty.
    EXPECT_THROW(ShowScreen<MenuScreen>(), std::logic_error);
    EXPECT_TRUE(g_trace.empty());
}

} // namespace
