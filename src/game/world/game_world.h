// The single game world: field and routing, towers, creatures, shots and effects, waves, lives,
// money and score, and the tick that advances them in a fixed order.
#pragma once

#include "game/creatures/creature_grid.h"
#include "game/creatures/creature_sets.h"
#include "game/field/field_layout.h"
#include "game/field/path_field.h"
#include "game/shots/board_effects.h"
#include "game/shots/projectiles.h"
#include "game/shots/visual_pools.h"
#include "game/sprites/scene_list.h"
#include "game/tables/tower_models.h"
#include "game/tables/wave_lists.h"
#include "game/towers/tower_grid.h"
#include "game/world/selection_cursor.h"
#include "game/world/wave_state.h"

#include <memory>
#include <vector>

class GameWorld {
public:
    // The world; the first call runs the loading screen (once per process), makes the digit fonts
    // and creates the world.
    static GameWorld& Instance();
    // The world, or null when none exists (creates nothing).
    static GameWorld* Current();
    // (Re)builds the world for the current game geometry; the old world is destroyed first.
    static GameWorld& Create();
    // Destroys the world (shutdown, tests).
    static void Destroy();
    // Destroys the world and forgets that the skin was loaded: shutdown frees the pictures, so a
    // later start in the same process (tests) loads them again.
    static void Release();

    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    void Reset();
    // Reset, then paused until the next game's screen starts it: a frame that falls due in between
    // must not tick the fresh world, or a new game would begin a tick later than its replay.
    void ResetAndHold();
    void SetGameMode(int mode);
    void SetGameInProgress() { m_inProgress = true; }
    void Tick();
    bool LaunchNextWave();
    void AddEarlyWaveBonus();

    // Parts of the world the rules work on.
    PathField& Field() { return m_field; }
    const PathField& Field() const { return m_field; }
    TowerGrid& Towers() { return m_towers; }
    const TowerGrid& Towers() const { return m_towers; }
    CreatureGrid& Creatures() { return m_creatures; }
    const CreatureGrid& Creatures() const { return m_creatures; }
    FieldLayout& Layout() { return m_layout; }
    const FieldLayout& Layout() const { return m_layout; }
    WaveState& Waves() { return m_waves; }
    const WaveState& Waves() const { return m_waves; }
    SelectionCursor& Cursor() { return m_cursor; }
    const SelectionCursor& Cursor() const { return m_cursor; }
    VisualPools& Pools() { return m_pools; }
    CreatureSetStack& CreatureSets() { return m_creatureSets; }
    const TowerModelTable& Models() const { return m_models; }
    const WaveList& ActiveWaves() const { return *m_activeWaves; }
    const WaveLists& AllWaveLists() const { return m_waveLists; }
    // Makes a list of the caller's own the active one (tests and tools); kept until the next mode.
    void UseCustomWaveList(WaveList list)
    {
        m_customWaves = std::move(list);
        m_activeWaves = &m_customWaves;
    }

    // The live object lists, in the order of the tick's passes.
    std::vector<std::shared_ptr<FloatingTextEntry>>& FloatingTexts() { return m_floatingTexts; }
    std::vector<std::shared_ptr<Shot>>& Shots() { return m_shots; }
    std::vector<std::shared_ptr<Shot>>& SlowShots() { return m_slowShots; }
    std::vector<std::shared_ptr<AcceleratingShot>>& Rockets() { return m_rockets; }
    std::vector<std::shared_ptr<AcceleratingShot>>& Missiles() { return m_missiles; }
    std::vector<std::shared_ptr<RangeShell>>& RangeShells() { return m_rangeShells; }
    std::vector<std::shared_ptr<GroundWave>>& GroundWaves() { return m_groundWaves; }
    std::vector<std::shared_ptr<SlowdownEffect>>& SlowdownEffects() { return m_slowdownEffects; }
    std::vector<std::shared_ptr<Explosion>>& Explosions() { return m_explosions; }
    // The number of objects on the nine lists.
    size_t LiveObjectCount() const;

    int ScoreTotal() const { return m_score; }
    void AddScore(int points);
    int BonusTotal() const { return m_bonus; }
    int Lives() const { return m_lives; }
    void SetLives(int lives) { m_lives = lives; }
    int Money() const { return m_money; }
    void SetMoney(int money) { m_money = money; }
    void AddMoney(int amount);
    int Mode() const { return m_mode; }
    bool Paused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    bool InProgress() const { return m_inProgress; }
    bool Playback() const { return m_playback; }
    void SetPlayback(bool playback) { m_playback = playback; }
    bool Fast() const { return m_fast; }
    void SetFast(bool fast) { m_fast = fast; }
    int NextCreatureId() const { return m_nextCreatureId; }
    // Counts one more creature and returns its id.
    int TakeCreatureId() { return ++m_nextCreatureId; }
    int SaleCounter() const { return m_saleCounter; }
    int& SaleCounterRef() { return m_saleCounter; }

    const CellList& WallCells(int routeCount) const { return routeCount == 1 ? m_wallCells1 : m_wallCells2; }
    const PixelRectList& WallRects(int routeCount) const { return routeCount == 1 ? m_wallRects1 : m_wallRects2; }

    // Scratch lists of cells for rules that run once at a time (no nesting).
    CellList& PlacementCells() { return m_placementCells; }
    CellList& CageCells() { return m_cageCells; }
    CellList& AreaCells() { return m_areaCells; }
    std::vector<CreaturePtr>& CollectScratch() { return m_collectScratch; }

private:
    GameWorld(int width, int height, SpriteHandle cursorSprite);
    void BuildWallLists();
    void EndGame();

    // Declared first so that it outlives every member whose destructor takes sprites off the board.
    std::unique_ptr<SceneList> m_ownScene;
    PathField m_field;
    TowerGrid m_towers;
    CreatureGrid m_creatures;
    int m_score = 0;
    WaveState m_waves;
    FieldLayout m_layout;
    std::vector<std::shared_ptr<Shot>> m_shots;
    std::vector<std::shared_ptr<Shot>> m_slowShots;
    std::vector<std::shared_ptr<AcceleratingShot>> m_rockets;
    std::vector<std::shared_ptr<AcceleratingShot>> m_missiles;
    std::vector<std::shared_ptr<RangeShell>> m_rangeShells;
    std::vector<std::shared_ptr<GroundWave>> m_groundWaves;
    std::vector<std::shared_ptr<SlowdownEffect>> m_slowdownEffects;
    std::vector<std::shared_ptr<Explosion>> m_explosions;
    std::vector<std::shared_ptr<FloatingTextEntry>> m_floatingTexts;
    const WaveList* m_activeWaves;
    WaveLists m_waveLists;
    TowerModelTable m_models;
    SelectionCursor m_cursor;
    CellList m_wallCells1;
    PixelRectList m_wallRects1;
    CellList m_wallCells2;
    PixelRectList m_wallRects2;
    int m_lives = 50;
    int m_money = 100;
    bool m_paused = true;
    bool m_inProgress = false;
    int m_mode = 0;
    int m_bonus = 0;
    bool m_playback = false;
    bool m_fast = true;
    int m_nextCreatureId = 0;

    // Beside the world's own fields: the game's sale counter, the pools and the rules' buffers.
    int m_saleCounter = 0;
    WaveList m_customWaves;
    VisualPools m_pools;
    CreatureSetStack m_creatureSets;
    CellList m_placementCells;
    CellList m_cageCells;
    CellList m_areaCells;
    std::vector<CreaturePtr> m_collectScratch;
};

// The world tick of the instance (what the command driver calls).
void TickWorld();
