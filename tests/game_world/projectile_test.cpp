// Shots and their hits: flight, the strict hit test, acceleration, area and slowdown hits,
// ground waves, floating numbers and explosions.
#include "world_fixture.h"

#include "game/sprites/effect_sprites.h"
#include "game/sprites/floating_text_sprite.h"
#include "game/sprites/scene_list.h"

namespace {

std::shared_ptr<Shot> FireAt(GameWorld& world, const TowerPtr& tower, const CreaturePtr& target, int speed, int damage)
{
    ShotRequest request;
    request.speed = speed;
    request.damage = damage;
    request.tower = tower.get();
    request.target = target;
    FireSniperShot(world, request);
    // The helper returns the last shot in the list, which is the one just fired.
    return world.Shots().back();
}

TEST_F(WorldTest, SniperShotFliesThenHitsWithinItsSpeed)
{
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    CreaturePtr target = SpawnAt({16, 16}, 100, 0);
    std::shared_ptr<Shot> shot = FireAt(*world, tower, target, 400, 7);
    shot->sprite->SetPosition(target->sprite->X() - 1000, target->sprite->Y());
    // Starting 1000 units off at speed 400, the shot closes to 600 and then 200. At 200 it is
    // within its speed and hits, taking 100 hit points to 93.
    EXPECT_FALSE(UpdateSniperShot(*world, *shot));
    EXPECT_EQ(shot->sprite->X(), target->sprite->X() - 600);
    EXPECT_FALSE(UpdateSniperShot(*world, *shot));
    EXPECT_EQ(shot->sprite->X(), target->sprite->X() - 200);
    EXPECT_TRUE(UpdateSniperShot(*world, *shot));
    EXPECT_EQ(target->hitPoints, 93);
}

TEST_F(WorldTest, ExactlyTheHitDistanceAwayDoesNotHit)
{
    BoardSprite sprite(SpriteClass::SniperShot, DrawVariant::Plain, 3);
    sprite.SetPosition(0, 0);
    // Arrival needs each axis strictly below the hit distance. A gap of exactly 400 on either axis
    // fails, while 399 on both arrives even though the straight-line distance is larger.
    EXPECT_FALSE(HasArrived(sprite, 400, 0, 400));
    EXPECT_FALSE(HasArrived(sprite, 0, -400, 400));
    EXPECT_TRUE(HasArrived(sprite, 399, -399, 400));
    // The full 400-unit step lands exactly on the target.
    MoveToward(sprite, 400, 0, 400);
    EXPECT_TRUE(HasArrived(sprite, 400, 0, 400));
    MoveToward(sprite, 400, 0, 400); // no distance left: a plain step on both axes
    EXPECT_EQ(sprite.X(), 800);
    EXPECT_EQ(sprite.Y(), 400);
}

TEST_F(WorldTest, MoveTowardTakesTheSquaredSumAsUnsigned)
{
    // 40000 units on each axis: the sum of squares exceeds INT_MAX but not UINT32_MAX.
    BoardSprite sprite(SpriteClass::SniperShot, DrawVariant::Plain, 3);
    // The straight-line distance is about 56569, so each axis moves 1000 × 40000 / 56569 = 707.
    MoveToward(sprite, 40000, 40000, 1000);
    EXPECT_EQ(sprite.X(), 707);
    EXPECT_EQ(sprite.Y(), 707);
    // Beyond UINT32_MAX the sum wraps, as it always did: a longer step, but no undefined behaviour.
    BoardSprite far(SpriteClass::SniperShot, DrawVariant::Plain, 3);
    MoveToward(far, 50000, 50000, 1000);
    EXPECT_EQ(far.X(), 1883);
}

TEST_F(WorldTest, RocketAcceleratesBy42AndKeepsItsHitDistance)
{
    TowerPtr tower = Place(kTowerRocket, {10, 10});
    CreaturePtr target = SpawnAt({16, 16}, 100, 0);
    ShotRequest request{100, 5, tower.get(), target};
    FireRocket(*world, request);
    std::shared_ptr<AcceleratingShot> rocket = world->Rockets().back();
    rocket->sprite->SetPosition(target->sprite->X() - 10000, target->sprite->Y());
    int x = rocket->sprite->X();
    // The per-update step grows by 42 until it reaches 126, then stays there. The rocket's own
    // speed field stays at 100 throughout.
    for (int expected : {42, 84, 126, 126}) {
        EXPECT_FALSE(UpdateRocket(*world, *rocket));
        EXPECT_EQ(rocket->sprite->X() - x, expected);
        x = rocket->sprite->X();
    }
    EXPECT_EQ(rocket->speed, 100);
    // At 99 units off on each axis, both axes are below the rocket's speed of 100, so it lands.
    rocket->sprite->SetPosition(target->sprite->X() - 99, target->sprite->Y() + 99);
    const int before = rocket->sprite->X();
    EXPECT_TRUE(UpdateRocket(*world, *rocket)) << "closer than the top speed: lands without moving";
    EXPECT_EQ(rocket->sprite->X(), before);
    EXPECT_EQ(target->hitPoints, 95);
}

TEST_F(WorldTest, RocketAreaSparesFlyersAndDamagesInIdOrder)
{
    TowerPtr tower = Place(kTowerRocket, {10, 10});
    CreaturePtr target = SpawnAt({16, 16}, 100, 0);
    CreaturePtr beside = SpawnAt({16, 17}, 2, 0);
    CreaturePtr flyer = SpawnAt({15, 16}, 100, 0, true, true, {{15, 16}});
    CreaturePtr diagonal = SpawnAt({17, 17}, 100, 0);
    std::shared_ptr<Shot> rocket = std::make_shared<AcceleratingShot>(
        SpriteHandle(new ShotSprite(SpriteClass::Rocket, DrawVariant::Plain, 3)));
    rocket->target = target;
    rocket->damage = 5;
    // The area hit covers the target's cell and its four orthogonal neighbours, and it skips
    // flyers. The creature beside the target, with 2 hit points, drops to -3.
    HitArea(*world, *rocket);
    EXPECT_EQ(target->hitPoints, 95);
    EXPECT_EQ(beside->hitPoints, -3);
    EXPECT_EQ(flyer->hitPoints, 100);
    EXPECT_EQ(diagonal->hitPoints, 100) << "diagonal cells are outside the cross";
}

TEST_F(WorldTest, GroundWaveCoversTheCrossInsideTheGrid)
{
    struct Case {
        Cell cell;
        int hit;
    } cases[] = {{{0, 0}, 3}, {{0, 10}, 4}, {{25, 21}, 3}, {{12, 21}, 4}, {{12, 10}, 5}};
    for (const Case& c : cases) {
        world->Reset();
        std::vector<CreaturePtr> creatures;
        for (int x = c.cell.x - 1; x <= c.cell.x + 1; ++x)
            for (int y = c.cell.y - 1; y <= c.cell.y + 1; ++y)
                if (x >= 0 && x < 26 && y >= 0 && y < 22) creatures.push_back(SpawnAt({x, y}, 1000, 0));
        std::shared_ptr<GroundWave> wave = world->Pools().MakeGroundWave(10);
        wave->Start(c.cell, 1);
        int ticks = 0;
        while (!UpdateGroundWave(*world, *wave)) ++ticks;
        EXPECT_EQ(ticks + 1, 61) << "damage on the landing tick and the 60 after";
        int hit = 0;
        for (const CreaturePtr& creature : creatures) hit += creature->hitPoints < 1000;
        EXPECT_EQ(hit, c.hit) << c.cell.x << "," << c.cell.y;
    }
}

TEST_F(WorldTest, RangeShellLandsOnTheStoredPoint)
{
    TowerPtr tower = Place(kTowerRange, {10, 10});
    CreaturePtr target = SpawnAt({16, 16}, 100, 0);
    ShotRequest request{1000, 4, tower.get(), target};
    FireRangeShell(*world, request);
    std::shared_ptr<RangeShell> shell = world->RangeShells().back();
    // Moving the target after firing does not change where the shell lands. It still lands on the
    // cell stored when it was fired.
    target->sprite->SetPosition(0, 0);
    target->cell = {3, 3};
    while (!UpdateRangeShell(*world, *shell)) {}
    ASSERT_EQ(world->GroundWaves().size(), 1u);
    EXPECT_EQ(world->GroundWaves().back()->cell, (Cell{16, 16}));
}

TEST_F(WorldTest, TwoSlowdownHitsAttachOneMarker)
{
    CreaturePtr target = SpawnAt({16, 16}, 100, 200);
    Shot shot(SpriteHandle(new ShotSprite(SpriteClass::SlowdownShot, DrawVariant::Plain, 3)));
    shot.target = target;
    shot.damage = 1;
    HitWithSlowdown(*world, shot);
    target->slowCountdown = 300;
    // A second hit on a creature that already has a marker adds to its countdown, taking 300 to
    // 500, and attaches no second marker. Each hit does 1 damage.
    HitWithSlowdown(*world, shot);
    EXPECT_EQ(world->SlowdownEffects().size(), 1u);
    EXPECT_EQ(target->slowCountdown, 500);
    EXPECT_EQ(target->hitPoints, 98);
}

TEST_F(WorldTest, FloatingNumbersCreditPositiveAmountsAndEndOnTheir32ndUpdate)
{
    struct Case {
        int amount;
        int score;
    } cases[] = {{25, 25}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        world->Reset();
        ShowFloatingNumber(*world, 100, 200, c.amount);
        EXPECT_EQ(world->ScoreTotal(), c.score);
        auto* text = dynamic_cast<FloatingText*>(world->FloatingTexts().back()->sprite.Get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Number(), c.amount);
        const std::string digits = std::to_string(c.amount);
        EXPECT_EQ(text->Text(), std::u16string(digits.begin(), digits.end()));
        int ticks = 0;
        while (!world->FloatingTexts().empty()) {
            world->Tick();
            ++ticks;
        }
        // Each floating number is removed on its 32nd tick.
        EXPECT_EQ(ticks, 32);
    }
}

TEST_F(WorldTest, ExplosionPlaysFrameCountMinusOneUpdates)
{
    for (int frames : {8, 3, 1, 0}) {
        SkinMetrics skin;
        skin.explosionFrames = frames;
        SetSkinMetrics(skin);
        Explosion explosion(SpriteHandle(new ExplosionSprite(DrawVariant::Plain, 9)));
        explosion.Start(0, 0);
        int updates = 1;
        while (!explosion.Update()) ++updates;
        // With 8, 3, 1 and 0 frames the runs take 7, 2, 1 and 1 updates. Counting starts at 1 so
        // that the update returning true is included.
        EXPECT_EQ(updates, std::max(frames - 1, 1)) << frames;
    }
}

TEST_F(WorldTest, KillsInOneTickAppendFloatingNumbersInKillOrder)
{
    CreaturePtr a = SpawnAt({10, 10}, 0, 0);
    CreaturePtr b = SpawnAt({10, 11}, 0, 0);
    a->killReward = 7;
    b->killReward = 9;
    Shot shot(SpriteHandle(new ShotSprite(SpriteClass::Rocket, DrawVariant::Plain, 3)));
    shot.target = b;
    shot.damage = 1;
    // Both creatures have 0 hit points and lie in the cross around b, so one area hit kills both.
    // Their numbers are added in spawn order, a before b.
    HitArea(*world, shot);
    ASSERT_EQ(world->FloatingTexts().size(), 2u);
    EXPECT_EQ(world->FloatingTexts()[0]->sprite->Kind(), 0);
    auto number = [&](int i) { return dynamic_cast<FloatingText&>(*world->FloatingTexts()[i]->sprite).Number(); };
    EXPECT_EQ(number(0), 7);
    EXPECT_EQ(number(1), 9);
}

} // namespace
