// A fresh headless world on the 240 x 268 board (26 rows, 22 columns, 10-pixel cells, border 0),
// with counting services and helpers that put creatures and towers where a test needs them.
#pragma once

#include "game/commands/command_list.h"
#include "game/creatures/creature_rules.h"
#include "game/creatures/creature_spawn.h"
#include "game/field/wave_router.h"
#include "game/geometry/board_geometry.h"
#include "game/numbers/int_math.h"
#include "game/numbers/random.h"
#include "game/sprites/skin_metrics.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/headless_services.h"
#include "game/world/simulation_reset.h"
#include "game/world/sound_effects.h"
#include "support/creature_at.h"
#include "support/small_board.h"

#include <gtest/gtest.h>

class WorldTest : public ::testing::Test {
protected:
    static constexpr PixelRect kBoard = test_support::kSmallPortraitBoard;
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
        return test_support::SpawnCreatureAt(*world, cell, hitPoints, speed, flying, visible, further);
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
