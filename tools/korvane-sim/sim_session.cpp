// The headless session: game starts as the screens make them, the frame loop and the result.
#include "sim_session.h"

#include "game/commands/command_list.h"
#include "game/commands/command_text.h"
#include "game/numbers/int_math.h"
#include "game/numbers/random.h"
#include "game/sprites/skin_metrics.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"
#include "game/world/world_hash.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace {

// n frames of a world that nothing can unpause: each would only have recorded its idle tick.
void RecordIdleTicks(long long n)
{
    // Zero or fewer frames records nothing, and an empty log has no command to extend, so those
    // frames are dropped as well.
    if (n <= 0) return;
    CommandList& log = CommandLog::List();
    if (log.Empty()) return;
    // If the last command is not already an idle run, one idle tick is recorded first, which uses
    // up one of the n frames. For example, with n = 5 after a tap, one tick is recorded and the
    // remaining 4 are added to the run's count.
    if (!log.Back().is<IdleRunCommand>()) {
        CommandLog::RecordIdleTick();
        --n;
    }
    IdleRunCommand& run = log.Back().get<IdleRunCommand>();
    // n passes through uint32_t to int32_t, so only its low 32 bits reach the count.
    run.count = WrapAdd(run.count, static_cast<int32_t>(static_cast<uint32_t>(n)));
}

} // namespace

// Reads the counters from the world as it stands. The seed comes from the process-wide generator,
// not from the world, and the hash lets two runs be compared together with SimResult's operator==.
SimResult DescribeWorld(const GameWorld& world, long long ticks, bool over)
{
    SimResult r;
    r.over = over;
    r.mode = world.Mode();
    r.ticks = ticks;
    r.waves = world.Waves().waveIndex;
    r.lives = world.Lives();
    r.money = world.Money();
    r.score = world.ScoreTotal();
    r.bonus = world.BonusTotal();
    r.creatures = world.Creatures().Count();
    r.towers = int(world.Towers().Towers().size());
    r.seed = RandomSeed();
    r.hash = HashWorldState(world);
    return r;
}

std::string FormatResult(const SimResult& r)
{
    char hash[32];
    // 16 zero-padded lowercase hex digits, which fit with room to spare in the 32-byte buffer.
    std::snprintf(hash, sizeof hash, "%016" PRIx64, r.hash);
    std::ostringstream out;
    // "over" when OnGameOver captured the result; "limit" when a frame or tick limit, a pause or
    // StopRun ended the loop.
    out << "result: " << (r.over ? "over" : "limit") << '\n'
        << "mode: " << r.mode << '\n'
        << "ticks: " << r.ticks << '\n'
        << "waves: " << r.waves << '\n'
        << "lives: " << r.lives << '\n'
        << "money: " << r.money << '\n'
        << "score: " << r.score << '\n'
        << "bonus: " << r.bonus << '\n'
        << "creatures: " << r.creatures << '\n'
        << "towers: " << r.towers << '\n'
        << "seed: " << r.seed << '\n'
        << "hash: " << hash << '\n';
    return out.str();
}

SimSession::SimSession(const PixelRect& board) : m_board(board)
{
    // The session registers as both game-over handler and tick observer before the simulation is
    // reset, so OnGameOver and BeforeWorldTick see this world from its first tick.
    GameServices services = m_services.AsServices();
    services.gameOver = this;
    SetWorldTickObserver(this);
    ResetSimulation({board, services, SkinMetrics{}, 0});
}

SimSession::~SimSession()
{
    // The observer is unregistered before the simulation is cleared, so no further tick reaches a
    // session that is being destroyed.
    SetWorldTickObserver(nullptr);
    ClearSimulation();
}

// Every Start method calls this first, so counters, the peak and a captured result from an earlier
// game do not leak into the next one.
void SimSession::Begin()
{
    m_ticks = 0;
    m_frames = 0;
    m_over = false;
    m_stopped = false;
    m_result = {};
    m_peakLive = 0;
}

bool SimSession::StartReplay(const std::string& text)
{
    Begin();
    GameWorld* world = GameWorld::Current();
    const int border = world->Layout().Border();
    // The border is read before the reset and passed to the loader. LoadReplayQueue returns the
    // text's mode.
    world->Reset();
    std::istringstream stream(text);
    const int mode = LoadReplayQueue(stream, border);
    if (ReplayQueue::List().Empty()) return false;
    // Current() is read again after loading, because the pointer taken before may no longer be the
    // current world.
    world = GameWorld::Current();
    world->SetGameMode(mode);
    world->SetPlayback(true);
    world->SetFast(false);
    world->SetGameInProgress();
    world->SetPaused(false);
    return true;
}

bool SimSession::StartTutorial(const std::string& text)
{
    Begin();
    // The board rectangle and seed 0 are recorded and applied first. The tutorial text is then
    // read into the command log, copied into the replay queue, and the log is cleared, so the live
    // log holds none of the tutorial's commands.
    CommandLog::List().Clear();
    const BoardRectCommand rect{m_board.x0, m_board.y0, m_board.x1, m_board.y1};
    CommandLog::AppendBoardRect(rect.x0, rect.y0, rect.x1, rect.y1);
    ApplyBoardRect(rect);
    CommandLog::AppendSeed(0);
    SetGameSeed(0);
    GameWorld* world = GameWorld::Current();
    if (world->InProgress()) world->Reset();

    std::istringstream stream(text);
    CommandLog::ReadText(stream, world->Layout().Border());
    if (CommandLog::List().Empty()) return false;
    ReplayQueue::List().CopyFrom(CommandLog::List());
    CommandLog::List().Clear();
    world->SetGameMode(5);
    world->SetGameInProgress();
    world->SetPlayback(true);
    world->SetFast(false);
    world->SetPaused(false);
    return true;
}

void SimSession::StartLive(int seed, int mode)
{
    Begin();
    ReplayQueue::List().Clear();
    CommandLog::List().Clear();
    // The rectangle is recorded before the seed, in the same order it is applied, so a replay of
    // this log rebuilds the board before seeding.
    const BoardRectCommand rect{m_board.x0, m_board.y0, m_board.x1, m_board.y1};
    CommandLog::AppendBoardRect(rect.x0, rect.y0, rect.x1, rect.y1);
    ApplyBoardRect(rect);
    CommandLog::AppendSeed(seed);
    SetGameSeed(seed);
    GameWorld* world = GameWorld::Current();
    if (world->InProgress()) world->Reset();
    world->SetGameMode(mode);
    world->SetGameInProgress();
    world->SetPlayback(false);
    world->SetPaused(false);
}

SimResult SimSession::Run(const RunLimits& limits, LivePlayer* player, FrameHook* hook)
{
    // m_over is set from inside RunGameFrame through OnGameOver. A negative maxTicks removes the
    // tick limit, but maxFrames always applies.
    while (!m_over && !m_stopped && m_frames < limits.maxFrames && (limits.maxTicks < 0 || m_ticks < limits.maxTicks)) {
        GameWorld* world = GameWorld::Current();
        if (!world) break;
        if (world->Paused()) {
            // Nothing here unpauses a world (a board rectangle in mid-text rebuilds it paused): the
            // remaining frames would change nothing but the idle count of a live log.
            if (!world->Playback()) RecordIdleTicks(limits.maxFrames - m_frames);
            // Frames() then reports the full frame limit, as if every remaining idle frame had
            // run.
            m_frames = limits.maxFrames;
            break;
        }
        // Each frame runs in this order: the player acts, the hook sees the tick count, the frame
        // runs, then the hook sees the count again.
        if (player) player->BeforeFrame(*world);
        if (hook) hook->BeforeFrame(m_ticks);
        RunGameFrame();
        ++m_frames;
        if (hook) hook->AfterFrame(m_ticks);
    }
    // After a game over, the result captured inside the hook is returned instead of describing the
    // world as it is now.
    if (m_over) return m_result;
    GameWorld* world = GameWorld::Current();
    return world ? DescribeWorld(*world, m_ticks, false) : SimResult{};
}

void SimSession::SetTrace(long long every, std::function<void(long long, uint64_t)> sink)
{
    m_traceEvery = every;
    m_trace = std::move(sink);
}

std::string SimSession::LogText() const
{
    const GameWorld* world = GameWorld::Current();
    std::ostringstream out;
    // Without a world, border and mode are written as 0.
    CommandLog::WriteText(out, world ? world->Layout().Border() : 0, world ? world->Mode() : 0);
    return out.str();
}

void SimSession::OnGameOver(const GameWorld& world)
{
    // Each call is passed on to the headless services. Only the first game over of a run fixes
    // m_result.
    m_services.OnGameOver(world);
    if (m_over) return;
    m_over = true;
    m_result = DescribeWorld(world, m_ticks, true);
}

void SimSession::BeforeWorldTick(const GameWorld& world)
{
    // Samples are taken before the counter moves. With every = 100, this gives ticks 0, 100, 200
    // and so on, each hashing the state the tick starts from.
    if (m_traceEvery > 0 && m_trace && m_ticks % m_traceEvery == 0) m_trace(m_ticks, HashWorldState(world));
    if (m_trackPeak) {
        const long long live = world.Creatures().Count() + (long long)world.Towers().Towers().size() +
                               (long long)world.LiveObjectCount();
        if (live > m_peakLive) m_peakLive = live;
    }
    // m_ticks counts ticks begun, which is the value hooks and DescribeWorld receive.
    ++m_ticks;
}
