// Scene commands: posting, payload sharing, and running through bound show functions.
#include "gui/scene/scene_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stands in for the application's pending slot: a new post deletes the older command unrun.
class SceneCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each post replaces m_pending, so a later post destroys an earlier command without
        // running it. m_posts counts every post, including replaced ones.
        SetSceneCommandSink([this](std::unique_ptr<SceneCommand> command) {
            m_pending = std::move(command);
            ++m_posts;
        });
    }

    void TearDown() override
    {
        // The sink and the show functions bound here capture this fixture or a test's locals, so
        // all of them are unbound before those go away.
        SetSceneCommandSink(nullptr);
        BindShowFunction<ShowMainMenuCommand>(nullptr);
        BindShowFunction<ShowResultsCommand>(nullptr);
        BindShowFunction<StartGameCommand>(nullptr);
    }

    void RunPending()
    {
        // Moving the command out leaves m_pending empty while Execute runs. The command is
        // destroyed when RunPending returns, which is when the second payload expires. A command
        // must be pending, since a null one is dereferenced.
        std::unique_ptr<SceneCommand> command = std::move(m_pending);
        command->Execute();
    }

    std::unique_ptr<SceneCommand> m_pending;
    int m_posts = 0;
};

TEST_F(SceneCommandTest, OnlyTheLastOfTwoPostsRunsAndThePostedCopyKeepsThePayload)
{
    std::vector<int> shown;
    BindShowFunction<ShowResultsCommand>([&](const GameResult& result) { shown.push_back(result.points); });
    std::weak_ptr<GameResult> first;
    std::weak_ptr<GameResult> second;
    {
        // A handler posting twice.
        GameResult result;
        result.points = 1;
        ShowResultsCommand one(result);
        // The weak pointers watch each payload's lifetime without keeping it alive.
        first = one.SharedPayload();
        EXPECT_EQ(PostShowResults(one), 1);
        result.points = 2;
        ShowResultsCommand two(result);
        second = two.SharedPayload();
        PostShowResults(two);
        EXPECT_EQ(first.use_count(), 1); // the unrun copy is gone; only the local command holds it
    }
    // The first payload was held only by the replaced copy and the scoped command, so leaving the
    // block frees it.
    EXPECT_TRUE(first.expired());
    ASSERT_FALSE(second.expired()); // the handler's command is gone; the posted copy keeps the payload
    EXPECT_EQ(m_posts, 2);
    RunPending();
    // Only the second post ran; the first was replaced before RunPending.
    EXPECT_EQ(shown, (std::vector<int>{2}));
    EXPECT_TRUE(second.expired());
}

TEST_F(SceneCommandTest, UnboundCommandFailsLoudlyWithItsName)
{
    PostShowMainMenu(ShowMainMenuCommand());
    try {
        RunPending();
        FAIL() << "Execute without a show function returned";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("ShowMainMenuCommand"), std::string::npos);
    }
    int runs = 0;
    // The same command runs once it is bound, with its empty payload.
    BindShowFunction<ShowMainMenuCommand>([&](const NoPayload&) { ++runs; });
    PostShowMainMenu(ShowMainMenuCommand());
    RunPending();
    EXPECT_EQ(runs, 1);
}

TEST_F(SceneCommandTest, PayloadsStartAtTheirDefaults)
{
    EXPECT_EQ(StartGameCommand().GetPayload().kind, 0);
    EXPECT_TRUE(StartGameCommand().GetPayload().ResumesGame());
    EXPECT_FALSE(StartGameCommand(3).GetPayload().ResumesGame());
    EXPECT_TRUE(StartGameCommand(2, 1).GetPayload().ResumesGame());
    EXPECT_FALSE(StartGameCommand(2, 0x100).GetPayload().ResumesGame()); // only the lowest byte counts
    EXPECT_EQ(ShowHelpTopicCommand().GetPayload(), 0);
    EXPECT_EQ(ShowHelpTopicCommand(404).GetPayload(), 404);
    EXPECT_EQ(ShowHighScoresCommand().GetPayload().entry, -1);
    EXPECT_EQ(PlayReplayCommand().GetPayload().row, -1);
    const GameResult result = ShowResultsCommand().GetPayload();
    EXPECT_EQ(result.place, -1);
    EXPECT_EQ(result.fileIndex, -1);
    EXPECT_EQ(ShowMainMenuCommand().GetPayload().unused, 0);

    StartGameParams seen;
    BindShowFunction<StartGameCommand>([&](const StartGameParams& p) { seen = p; });
    // The kind 5 and resume 0 given here reach the bound function unchanged in StartGameParams.
    PostStartGame(StartGameCommand(5, 0));
    RunPending();
    EXPECT_EQ(seen.kind, 5);
    EXPECT_EQ(seen.resume, 0);
}

TEST_F(SceneCommandTest, PostingWithoutASinkFails)
{
    // The sink from SetUp is removed for this test only, so the post has nowhere to go.
    SetSceneCommandSink(nullptr);
    EXPECT_THROW(PostShowOptions(ShowOptionsCommand()), std::logic_error);
}

} // namespace
