// A headless game session: starts a replay, the tutorial or a live game the way the screens do,
// drives it frame by frame and reports how the game ended. Shared by korvane-sim, its tests and
// the replay fuzz target.
#pragma once

#include "game/commands/replay_driver.h"
#include "game/geometry/board_types.h"
#include "game/world/game_services.h"
#include "game/world/headless_services.h"

#include <cstdint>
#include <functional>
#include <string>

class GameWorld;

// The world as the game ended (inside the game-over hook, before the reset) or at the limit.
struct SimResult {
    bool over = false; // false: a limit stopped the run
    int mode = 0;
    long long ticks = 0;
    int waves = 0;
    int lives = 0;
    int money = 0;
    int score = 0;
    int bonus = 0;
    int creatures = 0;
    int towers = 0;
    uint32_t seed = 0;
    uint64_t hash = 0;

    friend bool operator==(const SimResult&, const SimResult&) = default;
};

struct RunLimits {
    long long maxFrames = 2000000;
    long long maxTicks = -1; // world ticks; -1: no limit
};

// Called around every frame with the number of world ticks run so far.
class FrameHook {
public:
    virtual ~FrameHook() = default;
    virtual void BeforeFrame(long long /*tick*/) {}
    virtual void AfterFrame(long long /*tick*/) {}
};

// Acts for the player between frames, through the calls the game screen makes.
class LivePlayer {
public:
    virtual ~LivePlayer() = default;
    virtual void BeforeFrame(GameWorld& world) = 0;
};

class SimSession : private GameOverHandler, private WorldTickObserver {
public:
    // A fresh world on the display board (process-wide state is put back to its start first).
    explicit SimSession(const PixelRect& board);
    ~SimSession() override;
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // As the replay viewer does: reset, read, apply the recorded board rectangles, read again when
    // the border changed, the text's mode, playback on, one driver step per frame. False when the
    // text gives an empty log (nothing started).
    bool StartReplay(const std::string& text);
    // As the tutorial does: a recorded start, the text in place of it, mode 5, playback on, fast off.
    bool StartTutorial(const std::string& text);
    // As a new game does: the board rectangle and the seed recorded and applied, then the mode.
    void StartLive(int seed, int mode);

    // Frames until game over, a limit or StopRun; the player (if any) acts before each frame.
    SimResult Run(const RunLimits& limits, LivePlayer* player = nullptr, FrameHook* hook = nullptr);
    // Ends the run after the frame that is running (a trace sink whose output is gone).
    void StopRun() { m_stopped = true; }

    // A "tick T hash H" sample every n world ticks (n <= 0: none), before the tick.
    void SetTrace(long long every, std::function<void(long long tick, uint64_t hash)> sink);

    // The live log as command text, with the world's border and mode.
    std::string LogText() const;
    long long Ticks() const { return m_ticks; }
    long long Frames() const { return m_frames; }
    // Most objects alive at once (creatures, towers and the nine lists), sampled before each tick.
    long long PeakLiveObjects() const { return m_peakLive; }
    void TrackPeakLiveObjects(bool on) { m_trackPeak = on; }
    HeadlessServices& Services() { return m_services; }
    const PixelRect& Board() const { return m_board; }

private:
    void OnGameOver(const GameWorld& world) override;
    void BeforeWorldTick(const GameWorld& world) override;
    void Begin();

    PixelRect m_board;
    HeadlessServices m_services;
    long long m_ticks = 0;
    long long m_frames = 0;
    long long m_traceEvery = 0;
    std::function<void(long long, uint64_t)> m_trace;
    bool m_over = false;
    bool m_stopped = false;
    SimResult m_result;
    bool m_trackPeak = false;
    long long m_peakLive = 0;
};

// Describes the world as it stands (not inside a game-over hook).
SimResult DescribeWorld(const GameWorld& world, long long ticks, bool over);

// The result as the final "key: value" lines of korvane-sim.
std::string FormatResult(const SimResult& result);
