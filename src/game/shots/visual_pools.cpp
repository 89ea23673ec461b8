// The pools of finished board objects.
#include "game/shots/visual_pools.h"

#include "game/sprites/creature_sprites.h"
#include "game/sprites/draw_variant.h"
#include "game/sprites/effect_sprites.h"
#include "game/sprites/floating_text_sprite.h"

namespace {

// Returns the front resting object exactly as it was released, so fields such as target, speed or
// countdown still hold their last values until the caller sets them again; make runs only when the
// pool is empty, so the layer it captures reaches new objects alone.
template <class T, class Make>
std::shared_ptr<T> HandOut(PoolQueue<std::shared_ptr<T>>& pool, Make make)
{
    if (!pool.Empty()) return pool.PopFront();
    return make();
}

// All five shot kinds share ShotSprite and differ only in SpriteClass, which is how the sniper and
// slowdown pools build the same Shot type yet draw differently; the variant is read when the
// object is made.
template <class T>
std::shared_ptr<T> MakeShotObject(SpriteClass spriteClass, int layer)
{
    return std::make_shared<T>(SpriteHandle(new ShotSprite(spriteClass, CurrentDrawVariant(), layer)));
}

} // namespace

// Unlike the other pools, this one scans every resting creature and can take one from the middle;
// if each is still referenced, a new creature is made even though the pool is not empty.
CreaturePtr VisualPools::AcquireCreature()
{
    for (size_t i = 0; i < m_creatures.Size(); ++i) {
        // A count below two means the pool's entry is the only reference: a creature released
        // while a rocket still targets it counts two and is skipped while that reference lasts.
        if (m_creatures.At(i).use_count() < 2) return m_creatures.TakeAt(i);
    }
    // Read once so the creature sprite and its health bar share one variant.
    const DrawVariant variant = CurrentDrawVariant();
    SpriteHandle sprite(new CreatureSprite(variant));
    SpriteHandle bar(new HealthBar(variant));
    return std::make_shared<Creature>(std::move(sprite), std::move(bar));
}

std::shared_ptr<FloatingTextEntry> VisualPools::MakeFloatingText(int layer)
{
    return HandOut(m_floatingTexts, [layer] {
        return std::make_shared<FloatingTextEntry>(SpriteHandle(new FloatingText(CurrentDrawVariant(), layer)));
    });
}

std::shared_ptr<Shot> VisualPools::MakeShot(int layer)
{
    return HandOut(m_shots, [layer] { return MakeShotObject<Shot>(SpriteClass::SniperShot, layer); });
}

std::shared_ptr<Shot> VisualPools::MakeSlowShot(int layer)
{
    return HandOut(m_slowShots, [layer] { return MakeShotObject<Shot>(SpriteClass::SlowdownShot, layer); });
}

std::shared_ptr<AcceleratingShot> VisualPools::MakeRocket(int layer)
{
    return HandOut(m_rockets, [layer] { return MakeShotObject<AcceleratingShot>(SpriteClass::Rocket, layer); });
}

std::shared_ptr<AcceleratingShot> VisualPools::MakeMissile(int layer)
{
    return HandOut(m_missiles, [layer] { return MakeShotObject<AcceleratingShot>(SpriteClass::Missile, layer); });
}

std::shared_ptr<RangeShell> VisualPools::MakeRangeShell(int layer)
{
    return HandOut(m_rangeShells, [layer] { return MakeShotObject<RangeShell>(SpriteClass::RangeShell, layer); });
}

std::shared_ptr<GroundWave> VisualPools::MakeGroundWave(int layer)
{
    // A ground wave's sprite is a range spot; its fade state is set by the sprite's Restart, not
    // here.
    return HandOut(m_groundWaves, [layer] {
        return std::make_shared<GroundWave>(SpriteHandle(new RangeSpotSprite(CurrentDrawVariant(), layer)));
    });
}

std::shared_ptr<SlowdownEffect> VisualPools::MakeSlowdownEffect(int layer)
{
    return HandOut(m_slowdownEffects, [layer] {
        return std::make_shared<SlowdownEffect>(SpriteHandle(new SlowdownMarkerSprite(CurrentDrawVariant(), layer)));
    });
}

std::shared_ptr<Explosion> VisualPools::MakeExplosion(int layer)
{
    return HandOut(m_explosions, [layer] {
        return std::make_shared<Explosion>(SpriteHandle(new ExplosionSprite(CurrentDrawVariant(), layer)));
    });
}

void VisualPools::ClearAll()
{
    m_shots.Clear();
    m_slowShots.Clear();
    m_rockets.Clear();
    m_missiles.Clear();
    m_rangeShells.Clear();
    m_slowdownEffects.Clear();
    m_groundWaves.Clear();
    m_explosions.Clear();
    m_floatingTexts.Clear();
    m_creatures.Clear();
}

void VisualPools::ResetAll()
{
    m_shots.Reset();
    m_slowShots.Reset();
    m_rockets.Reset();
    m_missiles.Reset();
    m_rangeShells.Reset();
    m_slowdownEffects.Reset();
    m_groundWaves.Reset();
    m_explosions.Reset();
    m_floatingTexts.Reset();
    m_creatures.Reset();
}

size_t VisualPools::TotalSize() const
{
    return m_creatures.Size() + m_floatingTexts.Size() + m_shots.Size() + m_slowShots.Size() + m_rockets.Size() +
           m_missiles.Size() + m_rangeShells.Size() + m_groundWaves.Size() + m_slowdownEffects.Size() +
           m_explosions.Size();
}
