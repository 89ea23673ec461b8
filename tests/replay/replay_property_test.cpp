// The determinism property: seeded random live games replay identically from their text in a fresh
// world, traced hash for traced hash, and the replay rebuilds the recorded log.
// KORVANE_REPLAY_GAMES and KORVANE_REPLAY_TICK_CAP (0: play every game to its end) size the run.
#include "random_player.h"
#include "sim_session.h"

#include "game/commands/command_list.h"
#include "game/geometry/board_geometry.h"
#include "game/world/game_world.h"
#include "support/small_board.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A few games where they run slowly (sanitizers, no optimisation); scripts/test runs the full count in
// its optimised build.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr long long kDefaultGames = 12;
#else
constexpr long long kDefaultGames = 200;
#endif
constexpr long long kDefaultTickCap = 4000;
constexpr long long kTraceEvery = 25;
constexpr PixelRect kBoard = test_support::kSmallPortraitBoard;
// Screens on which the recorded board is drawn turned, and drawn scaled.
constexpr PixelRect kTurnedBoard{0, 0, 320, 240};
constexpr PixelRect kLargerBoard{0, 0, 480, 640};

long long EnvNumber(const char* name, long long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoll(text) : fallback;
}

using Trace = std::vector<std::pair<long long, uint64_t>>;

struct Played {
    SimResult result;
    Trace trace;
    std::string text;        // as written
    std::string tapFreeText; // the log without taps, the idle runs around them merged
};

// The live log as a replay rebuilds it: taps are not in the text, so the runs around them merge.
std::string TapFreeText(int border, int mode)
{
    CommandList saved;
    saved.CopyFrom(CommandLog::List());
    CommandList merged;
    for (const Command& c : saved) {
        if (c.is<BoardTapCommand>()) continue;
        const IdleRunCommand* run = c.get_if<IdleRunCommand>();
        if (run && !merged.Empty() && merged.Back().is<IdleRunCommand>())
            merged.Back().get<IdleRunCommand>().count += run->count + 1;
        else
            merged.PushBack(c);
    }
    CommandLog::List().CopyFrom(merged);
    std::ostringstream out;
    CommandLog::WriteText(out, border, mode);
    CommandLog::List().CopyFrom(saved);
    return out.str();
}

Played Finish(SimSession& session, const SimResult& result, Trace trace)
{
    Played p;
    p.result = result;
    p.trace = std::move(trace);
    p.text = session.LogText();
    const GameWorld* world = GameWorld::Current();
    p.tapFreeText = TapFreeText(world->Layout().Border(), world->Mode());
    return p;
}

RunLimits Limits(long long cap) { return RunLimits{cap > 0 ? cap : 5000000, -1}; }

Played PlayLive(SimSession& session, int seed, int mode, long long cap)
{
    Trace trace;
    session.SetTrace(kTraceEvery, [&trace](long long t, uint64_t h) { trace.emplace_back(t, h); });
    session.StartLive(seed, mode);
    RandomPlayer player(uint64_t(seed) * 7919u + 1u);
    const SimResult result = session.Run(Limits(cap), &player);
    return Finish(session, result, std::move(trace));
}

Played Replay(const std::string& text, const SimResult& live, const PixelRect& display = kBoard)
{
    SimSession session(display);
    Trace trace;
    session.SetTrace(kTraceEvery, [&trace](long long t, uint64_t h) { trace.emplace_back(t, h); });
    EXPECT_TRUE(session.StartReplay(text));
    // A live game stopped by its cap is replayed to the same tick.
    const SimResult result = session.Run(RunLimits{5000000, live.over ? -1 : live.ticks});
    return Finish(session, result, std::move(trace));
}

void ExpectSameGame(const Played& live, const Played& replay, const std::string& what)
{
    EXPECT_EQ(replay.result, live.result) << what;
    ASSERT_EQ(replay.trace.size(), live.trace.size()) << what;
    for (size_t i = 0; i < live.trace.size(); ++i) {
        ASSERT_EQ(replay.trace[i], live.trace[i]) << what << ": first difference at tick " << live.trace[i].first;
    }
    EXPECT_EQ(replay.text, live.tapFreeText) << what << ": the replay rebuilds the recorded log";
}

TEST(ReplayPropertyTest, SeededRandomLiveGamesReplayIdentically)
{
    const long long games = EnvNumber("KORVANE_REPLAY_GAMES", kDefaultGames);
    const long long cap = EnvNumber("KORVANE_REPLAY_TICK_CAP", kDefaultTickCap);
    long long ticks = 0;
    int over = 0;
    for (long long g = 1; g <= games; ++g) {
        const int mode = int(g % 4);
        Played live;
        {
            SimSession session(kBoard);
            live = PlayLive(session, int(g), mode, cap);
        }
        const std::string what = "seed " + std::to_string(g) + " mode " + std::to_string(mode);
        ASSERT_GT(live.result.ticks, 0) << what;
        ASSERT_NO_FATAL_FAILURE(ExpectSameGame(live, Replay(live.text, live.result), what));
        if (::testing::Test::HasFailure()) return;
        ticks += live.result.ticks;
        over += live.result.over ? 1 : 0;
    }
    std::printf("%lld games, %d ended, %lld live ticks, each replayed identically\n", games, over, ticks);
}

TEST(ReplayPropertyTest, TheSecondOfTwoLiveGamesReplaysIdentically)
{
    for (int mode = 0; mode < 4; ++mode) {
        Played second;
        {
            SimSession session(kBoard);
            // A first game that calls every wave at once and ends in a few hundred ticks.
            session.StartLive(900 + mode, (mode + 1) % 4);
            RandomPlayer rush(1);
            rush.SetRushOnly(true);
            ASSERT_TRUE(session.Run(RunLimits{200000, -1}, &rush).over) << mode;
            second = PlayLive(session, 500 + mode, mode, 3000);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameGame(second, Replay(second.text, second.result),
                                               "second game, mode " + std::to_string(mode)));
    }
}

TEST(ReplayPropertyTest, AReplayOnAnotherScreenHashesAsOnTheRecordedOne)
{
    const struct {
        const char* name;
        PixelRect display;
        bool turned;
    } screens[] = {{"turned screen", kTurnedBoard, true}, {"larger screen", kLargerBoard, false}};
    for (int mode = 0; mode < 4; ++mode) {
        Played live;
        {
            SimSession session(kBoard);
            live = PlayLive(session, 40 + mode, mode, 1500);
        }
        for (const auto& screen : screens) {
            const std::string what = std::string(screen.name) + ", mode " + std::to_string(mode);
            Played replay = Replay(live.text, live.result, screen.display);
            ASSERT_FALSE(IsSameGeometry()) << what << ": the replay must be drawn in another variant";
            ASSERT_EQ(IsRotatedGeometry(), screen.turned) << what;
            ASSERT_NO_FATAL_FAILURE(ExpectSameGame(live, replay, what));
        }
    }
}

} // namespace
