// Board snapshots of a running headless world, and the board's services for the world.
#include "board_test_support.h"

#include "game/creatures/creature_rules.h"
#include "game/creatures/creature_spawn.h"
#include "game/drawing/board_snapshot.h"
#include "game/drawing/skin_loader.h"
#include "game/geometry/board_geometry.h"
#include "game/shots/board_effects.h"
#include "game/sprites/floating_text_sprite.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/headless_services.h"
#include "game/world/simulation_reset.h"
#include "support/small_board.h"

#include <fstream>

using board_test::PixelAt;

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board_test::CopyBoardResources(app);
        // Builds a world on the small portrait board with headless services and default skin
        // metrics, then unpauses it.
        world = &ResetSimulation({test_support::kSmallPortraitBoard, services.AsServices(), SkinMetrics{}, 99});
        world->SetPaused(false);
    }
    void TearDown() override
    {
        // The simulation, the global sprites and the board geometry are process-wide, so each is
        // reset for the next test.
        ClearSimulation();
        GameSprites::Instance().FreeAll();
        ResetBoardGeometry();
    }

    test_support::TempFolder app;
    HeadlessServices services;
    GameWorld* world = nullptr;
};

TEST_F(SnapshotTest, DrawsTheBoardWithoutChangingTheGame)
{
    // Leaves enough money for both towers to be placed.
    world->SetMoney(100000);
    ASSERT_TRUE(PlaceTower(*world, {10, 10, 1}));
    ASSERT_TRUE(PlaceTower(*world, {16, 6, 6}));
    CreatureSpawn spawn;
    spawn.route = std::make_shared<Route>(Route{{13, 13}, {13, 14}, {13, 15}});
    spawn.hitPoints = 1000;
    spawn.killReward = 3;
    spawn.speed = 64;
    SpawnCreature(*world, spawn);
    for (int i = 0; i < 5; ++i) world->Tick();
    ShowFloatingNumber(*world, 60 * 128, 60 * 128, 25);
    // Records the floating text's alpha, so the test can show that drawing a snapshot does not
    // advance its fade.
    const int alphaBefore = static_cast<FloatingText&>(*world->FloatingTexts().back()->sprite).Alpha();

    std::unique_ptr<Surface> board = RenderBoardSnapshot();
    // With 10-pixel cells the board is 22 by 26 cells.
    ASSERT_EQ(board->Width(), 220);
    ASSERT_EQ(board->Height(), 260);
    // The field is opaque everywhere; the tower footprint (cells 10-11 up, 10-11 across: pixels
    // 100-120 across, 100-120 up from the board's origin) differs from the empty field beside it.
    EXPECT_EQ(PixelAt(*board, 5, 130)[3], 255);
    EXPECT_NE(PixelAt(*board, 110, 110), PixelAt(*board, 150, 110));
    EXPECT_EQ(static_cast<FloatingText&>(*world->FloatingTexts().back()->sprite).Alpha(), alphaBefore);

    std::string error;
    const auto file = app.Root() / "board.png";
    ASSERT_TRUE(WriteBoardSnapshot(file, error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    // The first eight bytes must be the standard PNG signature.
    EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8));
    // A path inside a folder that does not exist fails, and the reason is put into error.
    EXPECT_FALSE(WriteBoardSnapshot(app.Root() / "missing" / "board.png", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SnapshotTest, BoardServicesLoadTheSkinAndMakeTheThreeDigitFonts)
{
    SkinLoadingService loading;
    BoardDigitFonts digits;
    // Loads the shipped skin into the global sprites at cell size 10. MakeDigitFonts then builds
    // kDigitFontCount fonts, each with cells DigitSize wide.
    EXPECT_TRUE(loading.RunLoadingScreen());
    digits.MakeDigitFonts(DigitSize());
    GameSprites& sprites = GameSprites::Instance();
    EXPECT_EQ(sprites.cellSize, 10);
    for (int i = 0; i < kDigitFontCount; ++i) {
        ASSERT_TRUE(sprites.digits[i]);
        EXPECT_EQ(sprites.digits[i]->CellWidth(), DigitSize());
    }
    // The shipped skin has 8 explosion frames, where the test skin text has 5.
    EXPECT_EQ(CurrentSkinMetrics().explosionFrames, 8);
}
