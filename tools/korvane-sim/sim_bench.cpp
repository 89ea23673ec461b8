// The benchmark's builder player and the timed replay.
#include "sim_bench.h"

#include "sim_session.h"

#include "game/commands/command_list.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"

#include <chrono>

namespace {

// Fills the field with towers of every kind in turn, leaving lanes, and upgrades them as money
// comes in. Waves come on the clock until the lives run low; then the player calls every wave
// left, so the game sees all 80 and ends with the field at its fullest.
class BuilderPlayer : public LivePlayer {
public:
    void BeforeFrame(GameWorld& world) override
    {
        if (world.Lives() <= 25 && world.Waves().waveIndex < int(world.ActiveWaves().size())) {
            CommandLog::AppendNextWave();
            world.LaunchNextWave();
        }
        if (++m_frame % 2 != 0) return;
        const int border = world.Layout().Border();
        const int rows = world.Field().Width();
        const int columns = world.Field().Height();
        // Placements first, one attempt per call, along rows three cells apart.
        while (m_nextX < rows - border - 2) {
            const Cell cell{m_nextX, m_nextY};
            m_nextY += 3;
            if (m_nextY >= columns - border - 2) {
                m_nextY = border + 2;
                m_nextX += 3;
            }
            const int kind = m_kind;
            if (!CanPlaceTower(world, cell)) continue;
            if (world.Money() < world.Models()[size_t(kind)][0].price) {
                // Wait for the money; try this spot again.
                m_nextX = cell.x;
                m_nextY = cell.y;
                return;
            }
            m_kind = (m_kind + 1) % 7;
            SelectTowerKind(world, kind);
            world.Cursor().SetPlacing(true);
            world.Cursor().SetCell(cell);
            CommandLog::AppendBoardTap(cell.x, cell.y, -1, -1);
            TapBoardCell(world, {cell.x, cell.y, -1, -1});
            return;
        }
        // Then upgrades, round the towers in order.
        const auto& towers = world.Towers().Towers();
        if (towers.empty()) return;
        const TowerPtr& tower = towers[m_upgradeIndex++ % towers.size()];
        const int price = tower->NextLevelPrice();
        if (price == 0 || price > world.Money() || tower->state != kTowerNormal) return;
        const Cell cell = tower->footprint.front();
        CommandLog::AppendUpgrade(cell.x, cell.y);
        UpgradeTowerAt(world, cell);
    }

private:
    long long m_frame = 0;
    int m_nextX = -1;
    int m_nextY = -1;
    int m_kind = 0;
    size_t m_upgradeIndex = 0;

public:
    void Start(const GameWorld& world)
    {
        m_nextX = world.Layout().Border() + 2;
        m_nextY = world.Layout().Border() + 2;
    }
};

} // namespace

std::string RecordBenchGame(const PixelRect& board)
{
    SimSession session(board);
    session.StartLive(20240607, 3);
    BuilderPlayer player;
    player.Start(*GameWorld::Current());
    session.Run(RunLimits{}, &player);
    return session.LogText();
}

BenchReport TimeReplay(const PixelRect& board, const std::string& text)
{
    SimSession session(board);
    BenchReport report;
    if (!session.StartReplay(text)) return report;
    session.TrackPeakLiveObjects(true);
    const auto start = std::chrono::steady_clock::now();
    const SimResult result = session.Run(RunLimits{});
    const auto end = std::chrono::steady_clock::now();
    report.seconds = std::chrono::duration<double>(end - start).count();
    report.ticks = result.ticks;
    report.peakLiveObjects = session.PeakLiveObjects();
    report.waves = result.waves;
    report.towers = result.towers;
    report.over = result.over;
    return report;
}
