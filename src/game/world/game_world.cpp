// The world's creation, reset, game modes, tick, wave clock and wave launch.
#include "game/world/game_world.h"

#include "base/errors.h"
#include "game/commands/command_list.h"
#include "game/creatures/creature_rules.h"
#include "game/creatures/creature_spawn.h"
#include "game/geometry/board_geometry.h"
#include "game/numbers/int_math.h"
#include "game/sprites/tower_sprites.h"
#include "game/sprites/wall_layer.h"
#include "game/world/game_services.h"
#include "game/world/sound_effects.h"

namespace {

// The single world slot that Instance, Current, Create, Destroy and Release all share. Being a
// function-local static, it is built on first use and starts empty.
std::unique_ptr<GameWorld>& Holder()
{
    static std::unique_ptr<GameWorld> world;
    return world;
}

// The loading screen loads the skin once per run, whatever happens to the world afterwards.
bool& LoadingDone()
{
    static bool done = false;
    return done;
}

// Runs the pass of one live list: every entry is updated once, front to back; finished entries
// leave the board and go back to their pool, then leave the list, the others keeping their order.
template <class T, class Update, class Release>
void RunPass(std::vector<std::shared_ptr<T>>& list, Update update, Release release)
{
    // The count is fixed before the loop, so entries that an update appends to this same list are
    // not updated until the next tick. The compaction below uses the live size, so those appended
    // entries are kept.
    const size_t count = list.size();
    bool anyFinished = false;
    for (size_t i = 0; i < count; ++i) {
        if (update(*list[i])) {
            RemoveFromScene(list[i]->sprite);
            release(list[i]);
            // An emptied slot marks the entry as finished for the compaction below. Update takes
            // the object by reference, so growth of the vector during the pass does not disturb
            // the entry being updated.
            list[i].reset();
            anyFinished = true;
        }
    }
    // Most ticks finish nothing, so the compaction is skipped.
    if (!anyFinished) return;
    // This is a stable compaction. For example, [A, B finished, C] becomes [A, C] with size 2, and
    // A stays ahead of C.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[kept++] = std::move(list[i]);
    list.resize(kept);
}

} // namespace

GameWorld& GameWorld::Instance()
{
    // The flag is checked and set before the world is looked at. Destroy and Create rebuild the
    // world without loading the skin or making the fonts again; only Release clears the flag. It
    // is set before the loading screen runs, so a nested Instance call cannot start it a second
    // time.
    if (!LoadingDone()) {
        LoadingDone() = true;
        const GameServices& services = CurrentGameServices();
        services.loading->RunLoadingScreen();
        // CurrentGameServices fills null entries with the headless services, so these calls need
        // no null check.
        services.digitFonts->MakeDigitFonts(DigitSize());
    }
    if (!Holder()) Create();
    return *Holder();
}

GameWorld* GameWorld::Current() { return Holder().get(); }

void GameWorld::Destroy() { Holder().reset(); }

void GameWorld::Release()
{
    Holder().reset();
    LoadingDone() = false;
}

GameWorld& GameWorld::Create()
{
    // Resetting first runs the old world's destructor, which clears the current scene before the
    // new world's sprites are made.
    Holder().reset();
    const BoardGeometry& game = GameGeometry();
    // The display geometry is checked as well because BuildWallLists lays out a board at the
    // display size.
    if (game.cellsDown <= 0 || game.cellsAcross <= 0 || DisplayGeometry().cellsDown <= 0)
        throw TextException("the board geometry has not been set up");
    SpriteHandle cursorSprite(new PlacementCursor());
    // The constructor is private: only Create builds a world.
    Holder().reset(new GameWorld(game.cellsDown, game.cellsAcross, std::move(cursorSprite)));
    GameWorld& world = *Holder();
    // The wall lists must exist before the wall layer and before Reset. The layer keeps a pointer
    // to m_wallRects1, and Reset hands the lists to the field.
    world.BuildWallLists();
    world.m_field.SetListener(
        std::make_shared<WallLayerListener>(SpriteHandle(new WallLayer(11, &world.m_wallRects1))));
    const int c = GameGeometry().cellSize;
    // The wave lists and tower models are built for the game geometry's cell size.
    BuildBuiltinWaveLists(world.m_waveLists, c);
    BuildBuiltinTowerModels(world.m_models, c);
    // Reset comes last because it reads the exit gates, wall lists and route count that were set
    // up above.
    world.Reset();
    return world;
}

// When no scene is current, the world makes its own scene and makes it current. Otherwise the
// world draws on the scene that already exists and owns none.
GameWorld::GameWorld(int width, int height, SpriteHandle cursorSprite)
    : m_ownScene(SceneList::Current() ? nullptr : std::make_unique<SceneList>()),
      m_field(width, height),
      m_towers(width, height),
      m_creatures(*this, width, height),
      m_layout(width, height, 1, GameGeometry().sizeClass),
      m_cursor(std::move(cursorSprite), width, height)
{
    // Set here, not in the list: the wave lists are constructed after the pointer.
    m_activeWaves = &m_waveLists.mode0;
    if (m_ownScene) m_ownScene->MakeCurrent();
}

GameWorld::~GameWorld()
{
    // The destructor clears whichever scene is current, whether the world's own or an outside one.
    if (SceneList* scene = SceneList::Current()) scene->Clear();
}

// The wall rectangles come from a layout at the display geometry, and the wall cells come from the
// world's own layout. Each is built for one route and for two routes; the other output of each
// BuildWalls call goes to a scratch list.
void GameWorld::BuildWallLists()
{
    const BoardGeometry& display = DisplayGeometry();
    PixelRectList unusedRects;
    CellList unusedCells;
    FieldLayout shown(display.cellsDown, display.cellsAcross, 1, display.sizeClass);
    shown.BuildWalls(unusedCells, m_wallRects1);
    shown.SetRouteCount(2);
    shown.BuildWalls(unusedCells, m_wallRects2);
    m_layout.SetRouteCount(1);
    m_layout.BuildWalls(m_wallCells1, unusedRects);
    m_layout.SetRouteCount(2);
    m_layout.BuildWalls(m_wallCells2, unusedRects);
    // The world's layout is left at one route, which matches the mode-0 wave list set in the
    // constructor.
    m_layout.SetRouteCount(1);
}

// Reset leaves the pause flag, the mode, the fast flag and the active wave list as they are.
void GameWorld::Reset()
{
    m_lives = 50;
    m_money = 100;
    m_nextCreatureId = 0;
    m_playback = false;
    m_bonus = 0;
    m_inProgress = false;

    m_pools.ClearAll();

    m_cursor.Disable();
    m_cursor.ClearChoice();

    m_shots.clear();
    m_slowShots.clear();
    m_rockets.clear();
    m_missiles.clear();
    m_rangeShells.clear();
    m_floatingTexts.clear();

    m_field.Reset();
    m_towers.Clear();
    m_saleCounter = 0;
    m_creatures.Clear();
    m_score = 0;
    m_waves.Reset();

    m_groundWaves.clear();
    m_slowdownEffects.clear();
    m_explosions.clear();

    CellList cells;
    // The same cells list is reused as scratch for every gate query below.
    m_layout.ExitGatePairs(cells);
    m_field.BuildExitMaps(cells);
    m_field.RecomputeExitMaps();

    const int routes = m_layout.RouteCount();
    // The current route count chooses between the one-route and the two-route wall lists.
    m_field.SetWallCells(WallCells(routes), WallRects(routes));

    for (int r = 0; r < routes; ++r) {
        m_layout.EntryGateCells(cells, r);
        for (const Cell& cell : cells) m_creatures.SetEntryMark(cell, r);
        m_layout.ExitGateCells(cells, r);
        for (const Cell& cell : cells) m_creatures.SetExitMark(cell, r);
    }
}

// The mode is stored before the switch. An unknown mode is therefore stored while routes, waves
// and money stay unchanged.
void GameWorld::SetGameMode(int mode)
{
    m_mode = mode;
    int routes;
    const WaveList* list;
    switch (mode) {
    case 0: routes = 1; list = &m_waveLists.mode0; break;
    case 1: routes = 2; list = &m_waveLists.mode1; break;
    case 2:
    case 3: routes = 2; list = &m_waveLists.modes23; break;
    case 5: routes = 1; list = &m_waveLists.tutorial; break;
    default: return;
    }
    // The board is reset only when the route count changes. Going from mode 1 to mode 2 keeps the
    // board, while going from mode 0 to mode 3 resets it.
    if (routes != m_layout.RouteCount()) {
        m_layout.SetRouteCount(routes);
        Reset();
    }
    m_activeWaves = list;
    // This is set after any Reset, which would otherwise bring the money back to 100.
    if (mode == 3) m_money = 8000;
    // The tutorial keeps its own wave list but reports itself as mode 0.
    if (mode == 5) m_mode = 0;
}

void GameWorld::Tick()
{
    // A paused world moves nothing, not even the wave clock.
    if (m_paused) return;
    m_towers.UpdateAll(*this);
    m_creatures.StepAll();
    m_cursor.UpdatePreview(*this);

    RunPass(m_floatingTexts, [](FloatingTextEntry& e) { return e.Update(); },
            [this](std::shared_ptr<FloatingTextEntry>& e) { m_pools.ReleaseFloatingText(e); });
    RunPass(m_shots, [this](Shot& s) { return UpdateSniperShot(*this, s); },
            [this](std::shared_ptr<Shot>& s) { m_pools.ReleaseShot(s); });
    RunPass(m_slowShots, [this](Shot& s) { return UpdateSlowShot(*this, s); },
            [this](std::shared_ptr<Shot>& s) { m_pools.ReleaseSlowShot(s); });
    RunPass(m_rockets, [this](AcceleratingShot& s) { return UpdateRocket(*this, s); },
            [this](std::shared_ptr<AcceleratingShot>& s) { m_pools.ReleaseRocket(s); });
    RunPass(m_missiles, [this](AcceleratingShot& s) { return UpdateMissile(*this, s); },
            [this](std::shared_ptr<AcceleratingShot>& s) { m_pools.ReleaseMissile(s); });
    RunPass(m_rangeShells, [this](RangeShell& s) { return UpdateRangeShell(*this, s); },
            [this](std::shared_ptr<RangeShell>& s) { m_pools.ReleaseRangeShell(s); });
    RunPass(m_groundWaves, [this](GroundWave& w) { return UpdateGroundWave(*this, w); },
            [this](std::shared_ptr<GroundWave>& w) { m_pools.ReleaseGroundWave(w); });
    RunPass(m_slowdownEffects, [this](SlowdownEffect& e) { return UpdateSlowdownEffect(*this, e); },
            [this](std::shared_ptr<SlowdownEffect>& e) { m_pools.ReleaseSlowdownEffect(e); });
    RunPass(m_explosions, [](Explosion& e) { return e.Update(); },
            [this](std::shared_ptr<Explosion>& e) { m_pools.ReleaseExplosion(e); });

    // The game ends when the board is empty after the last wave of the active list, or when lives
    // drop below 1. Returning at that point keeps a wave from launching on the ending tick.
    if ((m_creatures.Count() == 0 && m_waves.waveIndex >= int(m_activeWaves->size())) || m_lives < 1) {
        EndGame();
        return;
    }

    // The wave clock ticks even during playback because it is the left operand. Only in live play
    // does the clock launch a wave, and the launch is appended to the command log before it runs.
    if (m_waves.Tick() && !m_playback) {
        CommandLog::AppendNextWave();
        LaunchNextWave();
    }
}

void GameWorld::EndGame()
{
    // The handler reads the finished game before ResetAndHold wipes it.
    CurrentGameServices().gameOver->OnGameOver(*this);
    ResetAndHold();
}

void GameWorld::ResetAndHold()
{
    Reset();
    m_paused = true;
}

bool GameWorld::LaunchNextWave()
{
    // For an index outside the active list, nothing spawns and no bonus is paid. The clock
    // restarts at 25 and the call returns false.
    if (m_waves.waveIndex < 0 || m_waves.waveIndex >= int(m_activeWaves->size())) {
        m_waves.Restart(25, false);
        return false;
    }
    const WaveRecord& w = (*m_activeWaves)[size_t(m_waves.waveIndex)];

    // Every creature of the wave takes its hit points, reward, speed, kind and flags from the same
    // record. The gate supplies the far cell and the start offsets.
    auto makeSpawn = [&w](const SpawnRouteResult& gate, int routeIndex, RoutePtr route) {
        CreatureSpawn spawn;
        spawn.route = std::move(route);
        spawn.farCell = gate.farCell;
        spawn.routeIndex = routeIndex;
        spawn.hitPoints = w.hitPoints;
        spawn.killReward = w.reward;
        spawn.speed = w.speed;
        spawn.creatureKind = w.kind;
        spawn.startOffsetX = gate.startOffsetX;
        spawn.startOffsetY = gate.startOffsetY;
        spawn.flying = w.flying != 0;
        spawn.cagesTowers = w.cages != 0;
        spawn.visible = w.visible != 0;
        spawn.explodes = w.explodes != 0;
        return spawn;
    };

    // The two gates are computed once. Each creature gets its own copy of its gate's route, and
    // count / 2 pairs are spawned, so a count of 7 gives 6 creatures. SpawnRoute takes the route
    // index by reference, and the spawns use the value it leaves.
    if (w.paired) {
        int routeA = 0;
        const SpawnRouteResult a = m_layout.SpawnRoute(routeA, w.flying != 0, false);
        int routeB = 1;
        const SpawnRouteResult b = m_layout.SpawnRoute(routeB, w.flying != 0, false);
        for (int pair = 0; pair < w.count / 2; ++pair) {
            SpawnCreature(*this, makeSpawn(a, routeA, std::make_shared<Route>(*a.route)));
            SpawnCreature(*this, makeSpawn(b, routeB, std::make_shared<Route>(*b.route)));
        }
    } else {
        for (int i = 0; i < w.count; ++i) {
            // The first two creatures take routes 0 and 1 and the rest take route 0, with the last
            // flag raised from the third creature on. A count of 4 gives routes 0, 1, 0, 0. These
            // creatures share their gate's route.
            int routeIndex = i < 2 ? i : 0;
            const SpawnRouteResult gate = m_layout.SpawnRoute(routeIndex, w.flying != 0, i >= 2);
            SpawnCreature(*this, makeSpawn(gate, routeIndex, gate.route));
        }
    }

    // The bonus must be read from the countdown that remains before Restart sets it to this wave's
    // delay.
    AddEarlyWaveBonus();
    m_waves.Restart(w.delay, true);
    PlaySoundEffect(kSoundNextLevel);
    NotifyGameScreen(kNoteWaveBadge);
    return true;
}

void GameWorld::AddEarlyWaveBonus()
{
    // One point is paid per full 20 ticks of countdown left, so 59 gives 2 and 19 gives nothing.
    // The result is added to both the bonus and the score with wrapping.
    const int b = m_waves.countdown / 20;
    if (b > 0) {
        m_bonus = WrapAdd(m_bonus, b);
        m_score = WrapAdd(m_score, b);
    }
}

void GameWorld::AddScore(int points) { m_score = WrapAdd(m_score, points); }

void GameWorld::AddMoney(int amount) { m_money = WrapAdd(m_money, amount); }

size_t GameWorld::LiveObjectCount() const
{
    return m_shots.size() + m_slowShots.size() + m_rockets.size() + m_missiles.size() + m_rangeShells.size() +
           m_groundWaves.size() + m_slowdownEffects.size() + m_explosions.size() + m_floatingTexts.size();
}

void TickWorld()
{
    // Nothing happens when no world exists; unlike Instance, this never creates one.
    if (GameWorld* world = GameWorld::Current()) world->Tick();
}
