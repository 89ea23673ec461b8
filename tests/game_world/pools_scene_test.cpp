// Visual pools, the scene list's order, the selection cursor and the command log's idle runs.
#include "world_fixture.h"

#include "game/sprites/effect_sprites.h"
#include "game/sprites/scene_list.h"
#include "game/sprites/tower_sprites.h"

#include <set>

TEST_F(WorldTest, PoolsHandOutFirstInFirstOut)
{
    VisualPools& pools = world->Pools();
    std::shared_ptr<Shot> a = pools.MakeShot(3);
    std::shared_ptr<Shot> b = pools.MakeShot(3);
    EXPECT_NE(a, b);
    Shot* pa = a.get();
    Shot* pb = b.get();
    pools.ReleaseShot(std::move(a));
    pools.ReleaseShot(std::move(b));
    // Released objects come back in release order. The layer argument does not reset a reused
    // object's sprite layer, which stays 3.
    EXPECT_EQ(pools.MakeShot(7).get(), pa);
    std::shared_ptr<Shot> again = pools.MakeShot(7);
    EXPECT_EQ(again.get(), pb);
    EXPECT_EQ(again->sprite->Layer(), 3) << "a reused object keeps its sprite's layer";
}

TEST_F(WorldTest, CreaturePoolSkipsCreaturesStillAimedAt)
{
    CreaturePtr first = SpawnAt({10, 10}, 0, 0);
    CreaturePtr second = SpawnAt({12, 12}, 0, 0);
    Creature* pFirst = first.get();
    Creature* pSecond = second.get();
    // A second reference keeps the first creature in use after it dies, so the pool skips it and
    // hands out the second one first.
    CreaturePtr aimedAt = first; // a rocket still flying at it
    DamageCreature(*world, first, 1);
    DamageCreature(*world, second, 1);
    first.reset();
    second.reset();
    EXPECT_EQ(world->Pools().AcquireCreature().get(), pSecond);
    aimedAt.reset();
    // Once the outside reference is gone, the first creature can be handed out.
    EXPECT_EQ(world->Pools().AcquireCreature().get(), pFirst);
}

TEST_F(WorldTest, ShotsAreReusedAfterTheyLand)
{
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    SpawnAt({12, 12}, 1000000, 0);
    std::set<Shot*> objects;
    int fired = 0;
    for (int i = 0; i < 100; ++i) {
        const int before = services.samples[kSoundSniperFire];
        world->Tick();
        fired += services.samples[kSoundSniperFire] - before;
        for (const auto& shot : world->Shots()) objects.insert(shot.get());
    }
    // Over 100 ticks the sniper fires 4 times. Each shot lands and goes back to the pool before
    // the next one is fired, so only one object is ever seen.
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(objects.size(), 1u) << "every later shot reuses the first one's object";
}

TEST_F(WorldTest, SceneKeepsLayerOrderAndOneEntryPerSprite)
{
    SceneList scene;
    SpriteHandle a(new ShotSprite(SpriteClass::Rocket, DrawVariant::Plain, 5));
    SpriteHandle b(new ShotSprite(SpriteClass::Rocket, DrawVariant::Plain, 5));
    SpriteHandle front(new ShotSprite(SpriteClass::Rocket, DrawVariant::Plain, 1));
    SpriteHandle back(new ShotSprite(SpriteClass::Rocket, DrawVariant::Plain, 11));
    scene.Add(a);
    scene.Add(b);
    scene.Add(front);
    scene.Add(back);
    // Adding a sprite that is already in the scene adds no second entry.
    scene.Add(a);
    ASSERT_EQ(scene.Size(), 4);
    // Higher layers come first, so 11 is followed by the two layer-5 sprites in insertion order,
    // then 1.
    EXPECT_EQ(scene.Sprites()[0].Get(), back.Get());
    EXPECT_EQ(scene.Sprites()[1].Get(), a.Get());
    EXPECT_EQ(scene.Sprites()[2].Get(), b.Get());
    EXPECT_EQ(scene.Sprites()[3].Get(), front.Get());
    scene.Remove(a);
    EXPECT_FALSE(scene.Contains(a));
    scene.Remove(a);
    EXPECT_EQ(scene.Size(), 3);
    // After removal only the test's handle holds the sprite, so the scene kept no reference of its
    // own.
    EXPECT_EQ(a.UseCount(), 1);
}

TEST_F(WorldTest, SceneListRestoresThePreviousCurrentOne)
{
    SceneList* before = SceneList::Current();
    {
        SceneList mine;
        // MakeCurrent keeps the scene it replaced, and the destructor makes that scene current
        // again.
        mine.MakeCurrent();
        EXPECT_EQ(SceneList::Current(), &mine);
        EXPECT_EQ(mine.Previous(), before);
    }
    EXPECT_EQ(SceneList::Current(), before);
}

TEST_F(WorldTest, CursorFollowsTwoPointDrag)
{
    SelectionCursor& cursor = world->Cursor();
    const BoardGeometry& display = DisplayGeometry();
    // Two touch points give their midpoint, (20, 30), plus the display origin.
    cursor.MoveToTouch({{10, 10}, {30, 50}});
    EXPECT_EQ(cursor.Position(), (PixelPoint{20 + display.originX, 30 + display.originY}));
    cursor.PickDragEnd({{30, 50}}, {30, 50});
    EXPECT_TRUE(cursor.SecondPointNearer());
    // After the second point was picked, a single touch keeps that point's offset from the
    // midpoint, (10, 20).
    cursor.MoveToTouch({{100, 100}});
    EXPECT_EQ(cursor.Position(), (PixelPoint{110 + display.originX, 120 + display.originY}));
    // An empty pick clears the offset, so the cursor sits on the finger itself.
    cursor.PickDragEnd({}, {0, 0});
    cursor.MoveToTouch({{100, 100}});
    EXPECT_EQ(cursor.Position(), (PixelPoint{100 + display.originX, 100 + display.originY}));
    // 26 rows: the point is taken 6 pixels left and down of the finger.
    EXPECT_EQ(cursor.GetCell(), PixelToCell(100 + display.originX - 6, 100 + display.originY - 6));
}

TEST_F(WorldTest, CursorPlacingAndPreview)
{
    SelectionCursor& cursor = world->Cursor();
    cursor.SetPlacing(true);
    // Turning placing on twice still leaves a single scene entry for the cursor sprite.
    cursor.SetPlacing(true);
    int entries = 0;
    for (const SpriteHandle& s : SceneList::Current()->Sprites()) entries += s.Get() == cursor.Sprite().Get();
    EXPECT_EQ(entries, 1);
    cursor.SetCell({5, 5});
    // The preview sits at the pixel position of cell (6,6), one cell past the chosen cell on each
    // axis.
    EXPECT_EQ(cursor.Sprite()->X(), CellToPixel({6, 6}).x);
    SelectTowerKind(*world, kTowerSniper);
    EXPECT_EQ(cursor.Sprite()->Radius(), DisplayGeometry().cellSize * 3);
    world->SetMoney(10);
    // Placeability is updated on a tick. With 10 money the sniper is placeable, and with 9 it is
    // not.
    world->Tick();
    EXPECT_TRUE(dynamic_cast<PlacementCursor&>(*cursor.Sprite()).Placeable());
    world->SetMoney(9);
    world->Tick();
    EXPECT_FALSE(dynamic_cast<PlacementCursor&>(*cursor.Sprite()).Placeable());
    cursor.SetPlacing(false);
    EXPECT_FALSE(SceneContains(cursor.Sprite()));
}

TEST_F(WorldTest, IdleTicksMergeIntoOneRun)
{
    CommandLog::RecordIdleTick();
    EXPECT_TRUE(CommandLog::List().Empty()) << "nothing is counted before the first command";
    CommandLog::AppendSeed(5);
    // After the seed, three idle ticks leave a single run entry whose count reads 2.
    for (int i = 0; i < 3; ++i) CommandLog::RecordIdleTick();
    ASSERT_EQ(CommandLog::List().Size(), 2);
    EXPECT_EQ(CommandLog::List().Back().get<IdleRunCommand>().count, 2);
    CommandLog::AppendNextWave();
    CommandLog::RecordIdleTick();
    EXPECT_EQ(CommandLog::List().Size(), 4);
    ReplayQueue::List().CopyFrom(CommandLog::List());
    EXPECT_EQ(ReplayQueue::List().Size(), 4);
    // ResetAll empties the replay queue as well as the log.
    CommandLog::ResetAll();
    EXPECT_TRUE(ReplayQueue::List().Empty());
    // Index 9 lies outside the command type list, so from_index throws.
    EXPECT_THROW(Command::from_index(9), ttl::typelist_error);
}
