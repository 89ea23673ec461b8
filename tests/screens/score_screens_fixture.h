// The high-score list and the replay viewer on the shipped UI description, fonts and glyphs, over a
// headless world on the content's board, with the screens bound as at start-up. Modal loops (the
// question, the wait overlay, the notice) take scripted input, one action per presented frame.
// Live games are recorded as a new game starts them and played by a seeded random player.
#pragma once

#include "app/core/scene_change.h"
#include "app/profile/high_score_table.h"
#include "dialogs/dialog_fixture.h"
#include "game/commands/command_list.h"
#include "game/commands/replay_driver.h"
#include "game/world/game_world.h"
#include "game/world/headless_services.h"
#include "game/world/simulation_reset.h"
#include "graphics/render_cache.h"
#include "gui/display/caption_label.h"
#include "gui/layout/item_config.h"
#include "gui/scene/scene_commands.h"
#include "random_player.h"
#include "screens/bound_screens_fixture.h"
#include "screens/game/game_flow.h"
#include "screens/replay/replay_screen.h"
#include "screens/scores/high_score_list_screen.h"
#include "screens/screens.h"
#include "sim_session.h"
#include "support/player_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace score_screens_test {

inline constexpr int kLiveSeed = 31337;
// Bounds every loop that waits for the game to end, so a game that never ends fails instead of hanging.
inline constexpr int kMaxFrames = 200000;

// Counts the world ticks the frames run.
class TickCounter : public WorldTickObserver {
public:
    void BeforeWorldTick(const GameWorld&) override { ++ticks; }
    long long ticks = 0;
};

// The world as each game ended, then the application's own game over (table, replay file, results).
class RecordingGameOver : public GameOverHandler {
public:
    explicit RecordingGameOver(const TickCounter& ticks) : m_ticks(ticks) {}
    void OnGameOver(const GameWorld& world) override
    {
        ends.push_back(DescribeWorld(world, m_ticks.ticks, true));
        ::OnGameOver(world);
    }
    std::vector<SimResult> ends;

private:
    const TickCounter& m_ticks;
};

template <int Width, int Height>
class ScoreScreensTestAt : public screens_test::BoundScreensTestAt<Width, Height> {
protected:
    using Base = screens_test::BoundScreensTestAt<Width, Height>;

    void SetUp() override
    {
        Base::SetUp();
        this->m_folder.CopyResource(dialog_test::kRuntime / "glyphs.dat", "glyphs.dat");
        plexa::load_glyphs(OpenResource(kGlyphLibraryFile));
        this->m_folder.WriteSetting("users.txt", test_support::OnePlayerList(u"Ada"));
        SetGameSeedSource([] { return kLiveSeed; });
        const ItemConfig& board = LookupItemConfig(kBoardItem.group, kBoardItem.index);
        GameServices services = m_headless.AsServices();
        services.gameOver = &m_gameOver;
        ResetSimulation({{board.x0, board.y0, board.x1, board.y1}, services, SkinMetrics{}, 0});
        SetWorldTickObserver(&m_ticks);
    }

    void TearDown() override
    {
        // The screens hold the world: they go before it.
        Base::CloseScreens();
        SetWorldTickObserver(nullptr);
        SetGameSeedSource({});
        ClearSimulation();
        Base::TearDown();
    }

    static GameWorld& World() { return GameWorld::Instance(); }

    // A new live game of the kind as the game start prepares it, from the world as it stands; played
    // by the random player, who builds for a while and then calls every wave at once, up to the given
    // number of world ticks (-1: to the game's end).
    void PlayLive(int kind, long long ticks = -1, uint64_t playerSeed = 7)
    {
        PrepareGameStart(StartGameParams(kind));
        // As the game screen's layout does.
        World().SetPaused(false);
        m_ticks.ticks = 0;
        RandomPlayer player(playerSeed);
        const std::size_t ended = m_gameOver.ends.size();
        for (int frame = 0; frame < kMaxFrames && m_gameOver.ends.size() == ended; ++frame) {
            if (ticks >= 0 && m_ticks.ticks >= ticks) return;
            player.SetRushOnly(frame >= kBuildingFrames);
            player.BeforeFrame(World());
            RunGameFrame();
        }
        ASSERT_GT(m_gameOver.ends.size(), ended) << "the live game never ended";
    }

    // The live log as the replay file of the table's kind and index.
    void WriteReplay(int kind, int fileIndex)
    {
        std::ostringstream text;
        CommandLog::WriteText(text, World().Layout().Border(), World().Mode());
        this->m_folder.WriteSetting(ToUtf8(ReplayFileName(fileIndex, kind)), text.str());
    }

    // One presented frame: the board's frame event runs the playback.
    void Frame()
    {
        this->m_host.Time().Advance(plexa::frame_period() + 1);
        plexa::step();
    }
    // Frames until the game being played back ends.
    void PlayToTheEnd()
    {
        const std::size_t ended = m_gameOver.ends.size();
        for (int i = 0; i < kMaxFrames && m_gameOver.ends.size() == ended; ++i) Frame();
        ASSERT_GT(m_gameOver.ends.size(), ended) << "the replay never ended";
    }

    // The command the screen posted, taken out of the pending slot unrun.
    template <class Command>
    std::unique_ptr<Command> TakePosted()
    {
        std::unique_ptr<SceneCommand> command = std::move(PendingSceneCommand());
        plexa::step(); // the wake-up, now finding nothing
        auto* typed = dynamic_cast<Command*>(command.get());
        if (!typed) return nullptr;
        command.release();
        return std::unique_ptr<Command>(typed);
    }

    template <class ScreenType>
    static ScreenType* Current()
    {
        const Application* app = Application::Instance();
        return app ? static_cast<ScreenType*>(app->m_currentScreen.get()) : nullptr;
    }
    static void* CurrentScreen() { return Application::Instance()->m_currentScreen.get(); }

    using Base::TapWidget;
    using Base::TapAt;

    // The notice is the level on top; below it, the wait overlay when the server was asked.
    static bool NoticeIsShown(bool overWaitOverlay)
    {
        const plexa::virtual_window_controller* top = plexa::virtual_window_controller::top();
        if (!top || !Base::IsShown(kNoticeTextItem)) return false;
        const ItemConfig& wait = LookupItemConfig(kWaitTitleItem.group, kWaitTitleItem.index);
        const plexa::rect waitRect{wait.x0, wait.y0, wait.x1, wait.y1};
        bool overlay = false;
        if (const plexa::virtual_window_controller* below = top->next()) {
            for (const plexa::virtual_window* w : below->windows()) overlay |= w->m_visible && w->m_rect == waitRect;
        }
        return overlay == overWaitOverlay;
    }
    // Taps the notice's button once it is up, after noting whether it stood where expected.
    void ThenDismissNotice(bool overWaitOverlay, bool& shown)
    {
        dialog_test::Script().push_back(
            this->WhenShown(kNoticeOkItem, std::make_shared<int>(0), [this, &shown, overWaitOverlay] {
                shown = NoticeIsShown(overWaitOverlay);
                this->Tap(kNoticeOkItem);
            }));
    }

    static std::string ToUtf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

    static constexpr int kBuildingFrames = 600;

    HeadlessServices m_headless;
    TickCounter m_ticks;
    RecordingGameOver m_gameOver{m_ticks};
};

inline bool Inside(const plexa::rect& inner, const plexa::rect& outer)
{
    return outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.y0 <= inner.y0 && inner.y1 <= outer.y1;
}
inline bool Apart(const plexa::rect& a, const plexa::rect& b)
{
    return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
}

} // namespace score_screens_test
