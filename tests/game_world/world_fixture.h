// A fresh headless world on the 240 x 268 board (26 rows, 22 columns, 10-pixel cells, border 0),
// with counting services and helpers that put creatures and towers where a test needs them.
#pragma once

#include "game/board_geometry.h"
#include "game/command_list.h"
#include "game/creature_rules.h"
#include "game/creature_spawn.h"
#include "game/game_world.h"
#include "game/headless_services.h"
#include "game/int_math.h"
#include "game/random.h"
#include "game/simulation_reset.h"
#include "game/skin_metrics.h"
#include "game/sound_effects.h"
#include "game/tower_placement.h"
#include "game/wave_router.h"

#include <gtest/gtest.h>

class WorldTest : public ::testing::Test {
protected:
    static constexpr PixelRect kBoard{0, 26, 240, 294};
    static constexpr int kUnit = 10 * 128; // one game cell in board units

    void SetUp() override
    {
        world = &ResetSimulation({kBoard, services.AsServices(), SkinMetrics{}, 1234});
        world->SetPaused(false);
    }

    void TearDown() override { ClearSimulation(); }

    // A creature standing at the centre of the cell (its route continues with the further cells).
    CreaturePtr SpawnAt(Cell cell, int hitPoints, int speed, bool flying = false, bool visible = true,
                        CellList further = {})
    {
        CreatureSpawn spawn;
        spawn.route = std::make_shared<Route>();
        spawn.route->push_back(cell);
        for (const Cell& c : further) spawn.route->push_back(c);
        spawn.hitPoints = hitPoints;
        spawn.killReward = 3;
        spawn.speed = speed;
        spawn.flying = flying;
        spawn.visible = visible;
        SpawnCreature(*world, spawn);
        return world->Creatures().All().back();
    }

    // Places a tower with enough money and returns it.
    TowerPtr Place(int kind, Cell cell)
    {
        world->SetMoney(100000);
        EXPECT_TRUE(PlaceTower(*world, {cell.x, cell.y, kind}));
        return world->Towers().Find({cell});
    }

    static BoardPoint CentreOf(Cell cell)
    {
        const BoardPoint corner = CellToBoard(cell);
        return {corner.bx + 5 * 128, corner.by + 5 * 128};
    }

    HeadlessServices services;
    GameWorld* world = nullptr;
};
