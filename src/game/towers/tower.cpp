// Towers: construction, the per-tick state step, turning, cage marks and each kind's fire.
#include "game/towers/tower.h"

#include "game/creatures/creature_rules.h"
#include "game/geometry/board_geometry.h"
#include "game/numbers/int_math.h"
#include "game/numbers/random.h"
#include "game/shots/projectiles.h"
#include "game/sprites/draw_variant.h"
#include "game/sprites/scene_list.h"
#include "game/sprites/tower_sprites.h"
#include "game/towers/target_selection.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/sound_effects.h"

#include <cstdlib>

// Builds, steps and fires the board's towers. CreateTower checks the kind against the world's
// model table, makes that kind's subclass and hands it a turret, a progress bar and a range
// display through Setup. Each tick UpdateState runs a small state machine: a normal tower runs its
// kind's Update unless caged, while upgrading and selling towers count a timer down on the
// progress bar, and a finished sale ends in FinishSale. Rotating kinds pick a target, turn toward
// it and fire through FireShot once reloaded; static kinds fire in place and step their animation.
// All level data is read through Row(), so it follows the level that StartUpgrade raises.
void FootprintCells(Cell cell, CellList& list)
{
    list.push_back({cell.x, cell.y});
    list.push_back({cell.x, cell.y + 1});
    list.push_back({cell.x + 1, cell.y + 1});
    list.push_back({cell.x + 1, cell.y});
}

Tower::Tower(Cell cell, int boundX, int boundY, const TowerModel* levels)
    : range(cell, boundX, boundY), levels(levels), cell(cell)
{
    // Filled once here; the tower grid places and removes the tower by exactly these four cells.
    FootprintCells(cell, footprint);
}

Tower::~Tower()
{
    RemoveFromScene(turret);
    RemoveFromScene(progressBar);
}

void Tower::Setup(SpriteHandle turretSprite, SpriteHandle progressSprite, SpriteHandle rangeDisplay)
{
    range.display = std::move(rangeDisplay);
    // The mask belongs to the current level's row; StartUpgrade rebuilds it when the level rises.
    range.Build(&Row().mask, Row().maskSize);
    turret = std::move(turretSprite);
    AddToScene(turret);
    progressBar = std::move(progressSprite);
    const int c = GameGeometry().cellSize;
    const BoardPoint corner = CellToBoard(cell);
    // Moves the corner's board point by c*128 on both axes, with wrapping addition, the same scale
    // the air tower uses for its launch offsets.
    turret->SetPosition(WrapAdd(corner.bx, c * 128), WrapAdd(corner.by, c * 128));
    // A full turn spans 628 units, from -314 to 314, which is the seam TurnToward wraps across.
    turret->SetAngle(NextRandom() % 628 - 314);
    range.display->SetPosition(turret->X(), turret->Y());
    progressBar->SetPosition(turret->X(), turret->Y());
    turret->SetReach(Row().maskSize / 2);
}

void Tower::UpdateState(GameWorld& world)
{
    switch (state) {
    case kTowerNormal:
        // A caged tower skips Update entirely, so its reload counter and animation stand still
        // until the last cage mark is gone.
        if (cageMarks == 0) Update(world);
        break;
    case kTowerUpgrading:
        --timer;
        // The bar fills as the timer falls; because the switch waits for a negative timer, a timer
        // of 5 takes six ticks (4, 3, 2, 1, 0, -1).
        progressBar->SetProgress(progressBar->ProgressMaximum() - timer);
        if (timer < 0) {
            state = kTowerNormal;
            RemoveFromScene(progressBar);
            AddToScene(turret);
        }
        break;
    case kTowerSelling:
        --timer;
        // The selling bar empties instead of filling.
        progressBar->SetProgress(timer);
        // FinishSale takes the tower off the grid, so nothing after this call touches the tower.
        if (timer < 0) FinishSale(world, *this);
        break;
    default: break;
    }
}

bool Tower::TurnToward(const Creature& target, int rate)
{
    const int b = DirectionAngle(target.sprite->X(), target.sprite->Y(), turret->X(), turret->Y());
    const int a = turret->Angle();
    // Example: a = 300, b = -300 gives d = 600, which is past half a turn, so the short way
    // crosses the seam: a + rate = 320 wraps to -308, closer to -300.
    const int d = std::abs(b - a);
    if (d <= rate) {
        turret->SetAngle(b);
        return true;
    }
    // Under half a turn the direct way is the short one; otherwise the turret turns the other way
    // and wraps by 628.
    if (d < 314) {
        turret->SetAngle(b > a ? a + rate : a - rate);
    } else if (b > a) {
        int angle = a - rate;
        if (angle < -314) angle += 628;
        turret->SetAngle(angle);
    } else {
        int angle = a + rate;
        if (angle > 314) angle -= 628;
        turret->SetAngle(angle);
    }
    // A tick that only turns reports false, so a shot waits at least until the next tick.
    return false;
}

void Tower::AddCageMark()
{
    ++cageMarks;
    turret->SetCaged(true);
    // Only a TowerSprite is shown on its last frame; any other turret only gets the caged flag.
    if (auto* picture = dynamic_cast<TowerSprite*>(turret.Get())) turret->SetFrame(picture->FrameCount() - 1);
}

void Tower::RemoveCageMark()
{
    // Cage marks count overlapping cages, so the tower works again only once every mark is
    // removed; the count never drops below zero.
    if (cageMarks > 0) --cageMarks;
    turret->SetCaged(cageMarks > 0);
}

bool Tower::StartUpgrade(int forcedTimer)
{
    // Refused while upgrading or selling and at the last level.
    if (state != kTowerNormal || level + 1 >= LevelCount()) return false;
    // The level and range change at once, so Row() already returns the new level while the upgrade
    // runs; the hidden turret cannot fire because UpdateState only calls Update in the normal
    // state.
    ++level;
    range.Build(&Row().mask, Row().maskSize);
    RemoveFromScene(turret);
    AddToScene(progressBar);
    state = kTowerUpgrading;
    // A forced timer of 0 means the new level's build time.
    timer = forcedTimer != 0 ? forcedTimer : Row().buildTime;
    progressBar->SetProgressMaximum(timer);
    turret->SetLevel(level);
    turret->SetReach(Row().maskSize / 2);
    return true;
}

void Tower::StartSelling(int forcedTimer, int& saleCounter)
{
    if (state != kTowerNormal) return;
    RemoveFromScene(turret);
    AddToScene(progressBar);
    // The counter is shared by reference and capped at 40; it rises before use, so with buildTime
    // 50 the first sale lasts 53 ticks and a sale at the cap lasts 170.
    if (saleCounter < 40) ++saleCounter;
    state = kTowerSelling;
    timer = forcedTimer != 0 ? forcedTimer : Row().buildTime + 3 * saleCounter;
    progressBar->SetProgressMaximum(timer);
}

const TowerLevel* Tower::NextRow() const
{
    return level + 1 < LevelCount() ? &(*levels)[size_t(level) + 1] : nullptr;
}

int Tower::NextLevelPrice() const
{
    const TowerLevel* next = NextRow();
    return next ? next->price : 0;
}

int Tower::NextLevelDamage() const
{
    const TowerLevel* next = NextRow();
    return next ? next->damage : 0;
}

int Tower::NextLevelCoverage() const
{
    const TowerLevel* next = NextRow();
    return next ? next->maskSize : 0;
}

RotatingTower::~RotatingTower() { target.reset(); }

void RotatingTower::Update(GameWorld& world)
{
    // A creature at 0 hit points still counts as alive; only a negative value, hiding or leaving
    // the covered cells makes the tower choose again.
    if (!target || target->hitPoints < 0 || !target->visible || !range.Contains(target->cell)) ChooseTarget(world);
    // The counter rises every tick, target or not, and starts at 60000, so the first shot is not
    // held back by reloading.
    reloadCounter = WrapAdd(reloadCounter, 1);
    // Fires only on a tick where the turn finished and the counter has passed the level's reload.
    if (target && TurnToward(*target, 20) && reloadCounter > Row().reload) {
        Fire(world);
        reloadCounter = 0;
    }
}

bool RotatingTower::ChooseTarget(GameWorld& world)
{
    // Rocket and range towers consider ground creatures only.
    if (Kind() == kTowerRocket || Kind() == kTowerRange)
        target = FindFirstGroundByTime(world.Creatures(), range.Cells());
    else
        target = FindFirstByTime(world.Creatures(), range.Cells());
    return target != nullptr;
}

bool RotatingTower::Fire(GameWorld& world)
{
    const TowerLevel& row = Row();
    // Every field comes from the current level's row; the kind's FireShot decides what is
    // launched.
    ShotRequest request;
    request.speed = row.projectileSpeed;
    request.damage = row.damage;
    request.tower = this;
    request.target = target;
    request.shotCount = row.shotCount;
    request.spareInt = row.spareInt;
    request.spareByte = row.spareByte;
    return FireShot(world, request);
}

bool SniperTower::FireShot(GameWorld& world, const ShotRequest& request) { return FireSniperShot(world, request); }
bool RocketTower::FireShot(GameWorld& world, const ShotRequest& request) { return FireRocket(world, request); }
bool RangeTower::FireShot(GameWorld& world, const ShotRequest& request) { return FireRangeShell(world, request); }
bool SlowdownTower::FireShot(GameWorld& world, const ShotRequest& request) { return FireSlowdownShot(world, request); }

void SlowdownTower::Update(GameWorld& world)
{
    // Choosing again every tick keeps the aim on the fastest covered creature; this turret turns
    // at 30 instead of 20.
    ChooseTarget(world);
    reloadCounter = WrapAdd(reloadCounter, 1);
    if (target && TurnToward(*target, 30) && reloadCounter > Row().reload) {
        Fire(world);
        reloadCounter = 0;
    }
}

bool SlowdownTower::ChooseTarget(GameWorld& world)
{
    target = FindFastest(world.Creatures(), range.Cells());
    return target != nullptr;
}

void StaticTower::Update(GameWorld& world)
{
    // The counter stops rising once past the reload; a failed fire leaves it there, so the tower
    // tries again on the next tick.
    if (reloadCounter > Row().reload) {
        if (Fire(world)) {
            reloadCounter = 0;
            // Firing restarts the animation, which then advances one frame a tick and holds on the
            // last frame.
            animationFrame = 0;
        }
    } else {
        reloadCounter = WrapAdd(reloadCounter, 1);
    }
    const auto* picture = dynamic_cast<const TowerSprite*>(turret.Get());
    // A turret that is not a TowerSprite counts as one frame, so its frame stays 0.
    const int frames = picture ? picture->FrameCount() : 1;
    if (animationFrame < frames - 1) ++animationFrame;
    turret->SetFrame(animationFrame);
}

bool AirTower::Fire(GameWorld& world)
{
    const TowerLevel& row = Row();
    const int c = GameGeometry().cellSize;
    CreatureSetStack::Lease set = world.CreatureSets().Take();
    CollectTimeOrdered(world.Creatures(), range.Cells(), *set);
    int n = 0;
    bool success = false;
    for (const CreaturePtr& creature : *set) {
        // Flying creatures only, and only those visible or still being revealed.
        if (!creature->flying || !(creature->visible || creature->revealCountdown > 0)) continue;
        std::shared_ptr<AcceleratingShot> missile = world.Pools().MakeMissile(3);
        missile->Init(creature, row.projectileSpeed, row.damage);
        // For a remainder r the offset is (2r - c) * 128; with c = 10 and r = 7 that is 512.
        const int offsetX = WrapMul(WrapSub(WrapMul(TruncMod(NextRandom(), c), 2), c), 128);
        const int offsetY = WrapMul(WrapSub(WrapMul(TruncMod(NextRandom(), c), 2), c), 128);
        missile->sprite->SetPosition(WrapAdd(turret->X(), offsetX), WrapAdd(turret->Y(), offsetY));
        world.Missiles().push_back(std::move(missile));
        ++n;
        // The check follows the launch, so with shotCount 2 at most three missiles leave.
        if (n > row.shotCount) break;
        success = true;
    }
    if (success) PlaySoundEffect(kSoundAirFire);
    return success;
}

bool EarthquakeTower::Fire(GameWorld& world)
{
    CreatureSetStack::Lease set = world.CreatureSets().Take();
    CollectCreaturesOnCells(world.Creatures(), range.Cells(), *set);
    bool seen = false;
    // Fires only when some ground creature is visible or being revealed, but then damages every
    // ground creature collected, hidden ones included.
    for (const CreaturePtr& creature : *set) {
        if (!creature->flying && (creature->visible || creature->revealCountdown > 0)) {
            seen = true;
            break;
        }
    }
    if (!seen) return false;
    bool result = false;
    const int damage = Row().damage;
    for (const CreaturePtr& creature : *set) {
        if (creature->flying) continue;
        // The result is true when any DamageCreature call reports true.
        if (DamageCreature(world, creature, damage)) result = true;
    }
    if (result) PlaySoundEffect(kSoundEarthquakeFire);
    return result;
}

bool RadarTower::Fire(GameWorld& world)
{
    CreatureSetStack::Lease set = world.CreatureSets().Take();
    world.Creatures().CollectOnCells(range.Cells(), *set);
    bool result = false;
    for (const CreaturePtr& creature : *set) {
        // The creature's own visible flag is left unchanged, so a still-hidden creature has its
        // countdown set back to 34 on every firing.
        if (creature->visible) continue;
        creature->revealCountdown = 34;
        creature->sprite->SetVisible(true);
        result = true;
    }
    if (result) PlaySoundEffect(kSoundRadarFire);
    return result;
}

TowerPtr CreateTower(GameWorld& world, int kind, Cell cell)
{
    const TowerModelTable& models = world.Models();
    // The same kind check as placement: out of range or an empty model gives null.
    if (kind < 0 || size_t(kind) >= models.size() || models[size_t(kind)].empty()) return nullptr;
    const TowerModel* model = &models[size_t(kind)];
    const int boundX = world.Field().Width();
    const int boundY = world.Field().Height();
    TowerPtr tower;
    switch (kind) {
    case kTowerSniper: tower = std::make_shared<SniperTower>(cell, boundX, boundY, model); break;
    case kTowerRocket: tower = std::make_shared<RocketTower>(cell, boundX, boundY, model); break;
    case kTowerRange: tower = std::make_shared<RangeTower>(cell, boundX, boundY, model); break;
    case kTowerSlowdown: tower = std::make_shared<SlowdownTower>(cell, boundX, boundY, model); break;
    case kTowerAir: tower = std::make_shared<AirTower>(cell, boundX, boundY, model); break;
    case kTowerEarthquake: tower = std::make_shared<EarthquakeTower>(cell, boundX, boundY, model); break;
    case kTowerRadar: tower = std::make_shared<RadarTower>(cell, boundX, boundY, model); break;
    // A kind that has a model but no class here also gives null.
    default: return nullptr;
    }
    const DrawVariant variant = CurrentDrawVariant();
    // The sprite sheet comes from the first level's row.
    const int sheet = (*model)[0].kind;
    SpriteClass pictureClass = SpriteClass::Turret;
    // Layer 9 for every kind except radar, which draws on layer 8.
    int layer = 9;
    if (kind == kTowerAir) pictureClass = SpriteClass::AirTower;
    if (kind == kTowerEarthquake) pictureClass = SpriteClass::EarthquakeTower;
    if (kind == kTowerRadar) {
        pictureClass = SpriteClass::Radar;
        layer = 8;
    }
    SpriteHandle turret(new TowerSprite(pictureClass, variant, layer, sheet));
    SpriteHandle progress(new ProgressBar(variant));
    SpriteHandle display(new RangeDisplay());
    // Setup reads Row(), so it can only run once the tower holds its model.
    tower->Setup(std::move(turret), std::move(progress), std::move(display));
    return tower;
}
