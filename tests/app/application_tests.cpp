// The application object, the pending scene command and the process-wide start-up values.
#include "app/core/application.h"
#include "app/core/scene_change.h"
#include "app/core/start_up_state.h"
#include "game/drawing/field_painter.h"
#include "graphics/surface.h"
#include "gui/look/theme.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what happens to each command by name.
struct RecordedCommands {
    // One entry per run, finish and destruction, in the order they happened.
    std::vector<std::string> events;
};

// Logs "run" and "ran" around its optional action and "delete" when destroyed, so a test can check
// whether a command ran, when it was freed, and whether its action threw (then "ran" is missing).
class RecordingCommand : public SceneCommand {
public:
    RecordingCommand(RecordedCommands& log, std::string name, std::function<void()> action = {})
        : m_log(log), m_name(std::move(name)), m_action(std::move(action))
    {
    }
    ~RecordingCommand() override { m_log.events.push_back("delete " + m_name); }
    void Execute() override
    {
        m_log.events.push_back("run " + m_name);
        if (m_action) m_action();
        m_log.events.push_back("ran " + m_name);
    }

private:
    RecordedCommands& m_log;
    std::string m_name;
    std::function<void()> m_action;
};

class ApplicationTest : public testing::Test {
protected:
    // A fresh instance per test, torn down afterwards, so the process-wide slot does not carry
    // over between tests.
    void SetUp() override { Application::Install(std::make_unique<Application>()); }
    void TearDown() override { DestroyApplication(); }
};

// The second pointer is still non-null after the throw, so Install must refuse before taking
// ownership of it.
TEST_F(ApplicationTest, ASecondInstallThrowsAndChangesNothing)
{
    Application* first = Application::Instance();
    auto second = std::make_unique<Application>();
    try {
        Application::Install(std::move(second));
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Only one domain is possible.");
    }
    EXPECT_EQ(Application::Instance(), first);
    EXPECT_NE(second, nullptr); // still the caller's
}

// The pending slot holds one command: the second post deletes the first before anything runs, and
// the next run finds nothing.
TEST_F(ApplicationTest, TwoPostsBeforeTheRunExecuteOnlyTheSecond)
{
    RecordedCommands log;
    PostToSceneCommandSink(std::make_unique<RecordingCommand>(log, "first"));
    PostToSceneCommandSink(std::make_unique<RecordingCommand>(log, "second"));
    RunPendingSceneCommand();
    RunPendingSceneCommand(); // the second wake-up finds the slot empty
    EXPECT_EQ(log.events, (std::vector<std::string>{"delete first", "run second", "ran second", "delete second"}));
}

// The inner command is posted while outer executes; outer is deleted only after Execute returns,
// and inner stays pending for the next run.
TEST_F(ApplicationTest, ACommandThatPostsAnotherIsNotDeletedWhileItRuns)
{
    RecordedCommands log;
    PostSceneCommand(std::make_unique<RecordingCommand>(log, "outer", [&] {
        PostSceneCommand(std::make_unique<RecordingCommand>(log, "inner"));
    }));
    RunPendingSceneCommand();
    EXPECT_EQ(log.events, (std::vector<std::string>{"run outer", "ran outer", "delete outer"}));
    ASSERT_NE(PendingSceneCommand(), nullptr);
    RunPendingSceneCommand();
    EXPECT_EQ(log.events.back(), "delete inner");
}

// The exception passes out of RunPendingSceneCommand, yet the command is destroyed and the slot
// left empty.
TEST_F(ApplicationTest, ACommandThatThrowsIsStillDeleted)
{
    RecordedCommands log;
    PostSceneCommand(std::make_unique<RecordingCommand>(log, "bad", [] { throw std::runtime_error("boom"); }));
    EXPECT_THROW(RunPendingSceneCommand(), std::runtime_error);
    EXPECT_EQ(log.events.back(), "delete bad");
    EXPECT_EQ(PendingSceneCommand(), nullptr);
}

// No fixture here, because the test destroys and reinstalls the application itself.
TEST(ApplicationLifetime, DestroyReleasesTheScreenWhileTheApplicationStillExistsAndDropsPendingCommands)
{
    Application::Install(std::make_unique<Application>());
    bool applicationAtScreenRelease = false;
    Application::Instance()->m_currentScreen =
        std::shared_ptr<void>(new int(0), [&](void* p) {
            applicationAtScreenRelease = Application::Instance() != nullptr;
            delete static_cast<int*>(p);
        });
    RecordedCommands log;
    PostSceneCommand(std::make_unique<RecordingCommand>(log, "left"));
    DestroyApplication();
    EXPECT_TRUE(applicationAtScreenRelease);
    EXPECT_EQ(Application::Instance(), nullptr);
    EXPECT_EQ(log.events, std::vector<std::string>{"delete left"});
    // Once the application is gone, posting throws logic_error instead of queuing.
    EXPECT_THROW(PostToSceneCommandSink(std::make_unique<RecordingCommand>(log, "late")), std::logic_error);
    Application::Install(std::make_unique<Application>()); // a new one may follow
    DestroyApplication();
}

TEST(ApplicationLifetime, StartsWithDefaultOptionsAndNoStatistics)
{
    Application application;
    EXPECT_EQ(application.m_currentScreen, nullptr);
    EXPECT_EQ(application.m_mainWindow, nullptr);
    EXPECT_FALSE(application.m_gameEventWindow);
    EXPECT_EQ(application.m_options.sound_wav, Options{}.sound_wav);
    EXPECT_TRUE(application.m_statistics.empty());
}

// An in-memory ItemConfigSource keyed by (group, index); Add replaces an earlier entry with the
// same key, and a missing key throws invalid_argument.
class ItemTable : public ItemConfigSource {
public:
    void Add(int group, int index, int x0, int y0, int x1, int y1)
    {
        ItemConfig item;
        item.group = group;
        item.index = index;
        item.x0 = x0;
        item.y0 = y0;
        item.x1 = x1;
        item.y1 = y1;
        m_items[{group, index}] = item;
    }
    const ItemConfig& GetItemConfig(int group, int index) const override
    {
        auto it = m_items.find({group, index});
        if (it == m_items.end()) throw std::invalid_argument("missing");
        return it->second;
    }

private:
    std::map<std::pair<int, int>, ItemConfig> m_items;
};

TEST(HudLayoutTest, OffsetsFromTheBoardOriginAndThePreviewsDirection)
{
    ItemTable items;
    items.Add(2, 11, 12, 623, 80, 640);
    items.Add(2, 12, 100, 600, 180, 640);
    items.Add(2, 13, 190, 96, 240, 640);
    items.Add(2, 14, 0, 0, 1, 1);
    items.Add(2, 15, 400, 623, 480, 640);
    // The board origin (2, 96) is subtracted from each item's top-left corner: money (12, 623)
    // gives (10, 527), score x 100 gives 98, countdown y 96 gives 0, lives (0, 0) gives (-2, -96).
    // The preview rectangle is kept unchanged.
    HudLayout layout = HudLayout::Read(items, 2, 96);
    EXPECT_EQ(layout.money.x, 10);
    EXPECT_EQ(layout.money.y, 527);
    EXPECT_EQ(layout.score.x, 98);
    EXPECT_EQ(layout.countdown.y, 0);
    EXPECT_EQ(layout.lives.x, -2);
    EXPECT_EQ(layout.lives.y, -96);
    EXPECT_EQ(layout.preview, (PixelRect{400, 623, 480, 640}));
    EXPECT_FALSE(layout.previewVertical);

    // 36 wide by 210 tall, so the preview runs vertically; 80 by 17 above and the 20 by 20 square
    // below do not.
    items.Add(2, 15, 600, 120, 636, 330);
    EXPECT_TRUE(HudLayout::Read(items, 2, 96).previewVertical);
    items.Add(2, 15, 0, 0, 20, 20); // square: not taller than wide
    EXPECT_FALSE(HudLayout::Read(items, 2, 96).previewVertical);
}

// The field painter draws the money, score, time and life icons in that order.
TEST(FieldBackdropTest, TakesTheBackBufferAndTheStatusItemsInThePaintersOrder)
{
    ItemTable items;
    items.Add(2, 11, 74, 600, 130, 616);
    items.Add(2, 12, 32, 136, 96, 152);
    items.Add(2, 13, 432, 600, 456, 616);
    items.Add(2, 14, 32, 600, 56, 616);
    CreateBackBuffer(8, 8);
    // Items 2,11 to 2,14 go into statusItems[0..3] in that order, next to the current back buffer.
    const FieldBackdrop backdrop = ReadFieldBackdrop(items);
    EXPECT_EQ(backdrop.backBuffer, BackBuffer());
    EXPECT_EQ(backdrop.statusItems[0], (PixelRect{74, 600, 130, 616}));
    EXPECT_EQ(backdrop.statusItems[1], (PixelRect{32, 136, 96, 152}));
    EXPECT_EQ(backdrop.statusItems[2], (PixelRect{432, 600, 456, 616}));
    EXPECT_EQ(backdrop.statusItems[3], (PixelRect{32, 600, 56, 616}));
    DestroyBackBuffer();

    ItemTable none;
    // The table's invalid_argument for a missing item passes through unchanged.
    EXPECT_THROW(ReadFieldBackdrop(none), std::invalid_argument);
}

TEST(FontSetLayoutTest, TakesTheCaptionsSizeTheButtonsHeightAndTheCell)
{
    ItemTable items;
    items.Add(2, 10, 600, 120, 636, 330);
    items.Add(1, 5, 170, 250, 470, 300);
    // Item 2,10 gives width 636 - 600 = 36 and height 330 - 120 = 210; item 1,5 gives height 300 -
    // 250 = 50; the cell size 17 is passed through unchanged.
    const FontSetLayout layout = ReadFontSetLayout(items, 17);
    EXPECT_EQ(layout.item2x10Width, 36);
    EXPECT_EQ(layout.item2x10Height, 210);
    EXPECT_EQ(layout.item1x5Height, 50);
    EXPECT_EQ(layout.cellSize, 17);
}

TEST(BackBuffer, HasTheScreensSizeAndIsReadyToPaint)
{
    // Null before creation and again after destruction, so the back buffer exists only between
    // those calls.
    EXPECT_EQ(BackBuffer(), nullptr);
    CreateBackBuffer(240, 320);
    ASSERT_NE(BackBuffer(), nullptr);
    EXPECT_EQ(BackBuffer()->Width(), 240);
    EXPECT_EQ(BackBuffer()->Height(), 320);
    EXPECT_NE(BackBuffer()->Working(), nullptr) << "the view paints the working surface";
    DestroyBackBuffer();
    EXPECT_EQ(BackBuffer(), nullptr);
}

} // namespace
