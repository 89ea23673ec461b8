// The rule-state digest: FNV-1a over the state's ints in a fixed order.
#include "game/world/world_hash.h"

#include "game/numbers/random.h"
#include "game/world/game_world.h"

#include <unordered_map>

namespace {

// Each Add feeds its value as eight little-endian bytes into 64-bit FNV-1a, so a bool costs as
// many bytes as an int and only the order of calls decides the result.
class Digest {
public:
    void Add(int64_t value)
    {
        // The conversion keeps a negative value's two's-complement bits, so -1 hashes as eight
        // 0xff bytes.
        uint64_t v = static_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            m_hash ^= v & 0xffu;
            m_hash *= 0x100000001b3ull;
            v >>= 8;
        }
    }
    void Add(Cell cell)
    {
        Add(cell.x);
        Add(cell.y);
    }
    // Position and heading: what the rules move. Frames are left out: most follow the drawing
    // variant (a creature's facing on a turned screen) and no rule reads them; the one that a rule
    // reads, an explosion's, is added with its explosion.
    void Add(const SpriteHandle& sprite)
    {
        // A null sprite adds a single -1 in place of the three values a live sprite adds.
        if (!sprite) {
            Add(-1);
            return;
        }
        Add(sprite->X());
        Add(sprite->Y());
        Add(sprite->Angle());
    }
    // Objects refer to creatures by id, never by which pooled object holds them.
    void Add(const CreaturePtr& creature) { Add(creature ? creature->id : -1); }
    uint64_t Value() const { return m_hash; }

private:
    // The standard FNV-1a 64-bit offset basis; 0x100000001b3 above is the matching FNV prime.
    uint64_t m_hash = 0xcbf29ce484222325ull;
};

// Start and dimensions go in before the values, so two maps with the same values laid out
// differently digest differently.
void AddMap(Digest& d, const DistanceMap& map)
{
    d.Add(map.start);
    d.Add(map.width);
    d.Add(map.height);
    for (int v : map.values) d.Add(v);
}

void AddShot(Digest& d, const Shot& shot)
{
    d.Add(shot.sprite);
    d.Add(shot.target);
    d.Add(shot.speed);
    d.Add(shot.damage);
}

} // namespace

uint64_t HashWorldState(const GameWorld& world)
{
    Digest d;
    auto& w = const_cast<GameWorld&>(world); // the list accessors are not const; nothing is changed

    d.Add(world.Mode());
    d.Add(world.Layout().RouteCount());
    d.Add(world.Layout().Border());
    d.Add(int64_t(world.ActiveWaves().size()));
    d.Add(world.Lives());
    d.Add(world.Money());
    d.Add(world.ScoreTotal());
    d.Add(world.BonusTotal());
    d.Add(world.NextCreatureId());
    d.Add(world.SaleCounter());
    const WaveState& waves = world.Waves();
    d.Add(waves.countdown);
    d.Add(waves.step);
    d.Add(waves.waveIndex);
    d.Add(waves.finished);
    d.Add(waves.launched);
    // The random state is hashed, so a replay whose random draws have drifted shows up even before
    // any object differs.
    d.Add(RandomSeed());

    const PathField& field = world.Field();
    AddMap(d, field.WalkGrid());
    d.Add(field.ExitMapCount());
    for (int i = 0; i < field.ExitMapCount(); ++i) AddMap(d, field.ExitMap(i));

    const CreatureGrid& creatures = world.Creatures();
    // The grid's count and the list's length are both added, so a disagreement between them also
    // changes the digest.
    d.Add(creatures.Count());
    d.Add(int64_t(creatures.All().size()));
    for (const CreaturePtr& c : creatures.All()) {
        d.Add(c->id);
        d.Add(c->state);
        d.Add(c->cell);
        d.Add(c->farCell);
        d.Add(c->routeIndex);
        d.Add(c->killReward);
        d.Add(c->hitPoints);
        d.Add(c->revealCountdown);
        d.Add(c->visible);
        d.Add(c->flying);
        d.Add(c->cagesTowers);
        d.Add(c->explodes);
        d.Add(c->speed);
        d.Add(c->slowedSpeed);
        d.Add(c->slowCountdown);
        d.Add(c->sliding);
        d.Add(c->jitterX);
        d.Add(c->jitterY);
        d.Add(c->sprite);
        // A creature without a route adds -1 where a routed one adds its length followed by its
        // cells.
        if (c->route) {
            d.Add(int64_t(c->route->size()));
            for (const Cell& cell : *c->route) d.Add(cell);
        } else {
            d.Add(-1);
        }
    }
    // The grid pass adds occupancy: each non-empty cell's coordinates, then its creatures by id in
    // the cell's own order; empty cells add nothing, so the coordinates mark where each run of ids
    // begins.
    for (int x = 0; x < creatures.Rows(); ++x)
        for (int y = 0; y < creatures.Columns(); ++y) {
            const std::vector<CreaturePtr>& here = creatures.CreaturesAt({x, y});
            if (here.empty()) continue;
            d.Add(Cell{x, y});
            for (const CreaturePtr& c : here) d.Add(c);
        }

    const TowerGrid& towers = world.Towers();
    // Maps each tower to its index in the tower list, so the grid pass below refers to towers by
    // list position rather than by address, which differs between runs.
    std::unordered_map<const Tower*, int> order;
    d.Add(int64_t(towers.Towers().size()));
    for (const TowerPtr& t : towers.Towers()) {
        // The arguments are evaluated before emplace inserts, so the first tower gets 0 and the
        // second 1; a pointer listed twice keeps its first index.
        order.emplace(t.get(), int(order.size()));
        d.Add(t->Kind());
        d.Add(t->cell);
        for (const Cell& cell : t->footprint) d.Add(cell);
        d.Add(t->level);
        d.Add(t->state);
        d.Add(t->timer);
        d.Add(t->cageMarks);
        d.Add(t->reloadCounter);
        // Only the number of cells in the range is added, not the cells themselves.
        d.Add(int64_t(t->range.Cells().size()));
        d.Add(t->turret);
        // The casts add the extra field of either subclass; a tower of neither kind adds nothing
        // here.
        if (auto* rotating = dynamic_cast<const RotatingTower*>(t.get())) d.Add(rotating->target);
        if (auto* still = dynamic_cast<const StaticTower*>(t.get())) d.Add(still->animationFrame);
    }
    for (int x = 0; x < towers.Rows(); ++x)
        for (int y = 0; y < towers.Columns(); ++y) {
            const TowerPtr& t = towers.At({x, y});
            if (!t) continue;
            d.Add(Cell{x, y});
            auto found = order.find(t.get());
            // -1 marks a grid entry whose tower is not in the list.
            d.Add(found == order.end() ? -1 : found->second);
        }

    d.Add(int64_t(w.FloatingTexts().size()));
    for (const auto& e : w.FloatingTexts()) {
        d.Add(e->sprite);
        d.Add(e->fadeCountdown);
    }
    // Each list is preceded by its length, so an item moving from one list to the next still
    // changes the digest.
    for (const auto* list : {&w.Shots(), &w.SlowShots()}) {
        d.Add(int64_t(list->size()));
        for (const auto& s : *list) AddShot(d, *s);
    }
    for (const auto* list : {&w.Rockets(), &w.Missiles()}) {
        d.Add(int64_t(list->size()));
        for (const auto& s : *list) {
            AddShot(d, *s);
            d.Add(s->currentSpeed);
        }
    }
    d.Add(int64_t(w.RangeShells().size()));
    for (const auto& s : w.RangeShells()) {
        AddShot(d, *s);
        d.Add(s->targetX);
        d.Add(s->targetY);
        d.Add(s->targetCell);
    }
    d.Add(int64_t(w.GroundWaves().size()));
    for (const auto& g : w.GroundWaves()) {
        d.Add(g->sprite);
        d.Add(g->countdown);
        d.Add(g->damage);
        d.Add(g->cell);
    }
    d.Add(int64_t(w.SlowdownEffects().size()));
    for (const auto& e : w.SlowdownEffects()) {
        d.Add(e->sprite);
        d.Add(e->target);
    }
    d.Add(int64_t(w.Explosions().size()));
    for (const auto& e : w.Explosions()) {
        d.Add(e->sprite);
        if (e->sprite) d.Add(e->sprite->Frame()); // the explosion ends when its frames run out
    }
    return d.Value();
}
