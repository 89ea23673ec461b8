// The ten pools of finished board objects, handed out again (with their sprites) so that play
// allocates no board objects once the pools hold enough.
#pragma once

#include "game/creatures/creature.h"
#include "game/shots/board_effects.h"
#include "game/shots/pool_queue.h"
#include "game/shots/projectiles.h"

#include <memory>

class VisualPools {
public:
    // The first resting creature that nothing else refers to, or a new one.
    CreaturePtr AcquireCreature();
    // Resting creatures may still be referenced by shots aimed at them; they wait until free.
    void ReleaseCreature(CreaturePtr creature) { m_creatures.PushBack(std::move(creature)); }

    // Hand-out takes the front entry as it is (its sprite keeps the variant and layer it was made
    // with); a new object is made only when the pool is empty.
    std::shared_ptr<FloatingTextEntry> MakeFloatingText(int layer);
    std::shared_ptr<Shot> MakeShot(int layer);
    std::shared_ptr<Shot> MakeSlowShot(int layer);
    std::shared_ptr<AcceleratingShot> MakeRocket(int layer);
    std::shared_ptr<AcceleratingShot> MakeMissile(int layer);
    std::shared_ptr<RangeShell> MakeRangeShell(int layer);
    std::shared_ptr<GroundWave> MakeGroundWave(int layer);
    std::shared_ptr<SlowdownEffect> MakeSlowdownEffect(int layer);
    std::shared_ptr<Explosion> MakeExplosion(int layer);

    void ReleaseFloatingText(std::shared_ptr<FloatingTextEntry> o) { m_floatingTexts.PushBack(std::move(o)); }
    void ReleaseShot(std::shared_ptr<Shot> o) { m_shots.PushBack(std::move(o)); }
    void ReleaseSlowShot(std::shared_ptr<Shot> o) { m_slowShots.PushBack(std::move(o)); }
    void ReleaseRocket(std::shared_ptr<AcceleratingShot> o) { m_rockets.PushBack(std::move(o)); }
    void ReleaseMissile(std::shared_ptr<AcceleratingShot> o) { m_missiles.PushBack(std::move(o)); }
    void ReleaseRangeShell(std::shared_ptr<RangeShell> o) { m_rangeShells.PushBack(std::move(o)); }
    void ReleaseGroundWave(std::shared_ptr<GroundWave> o) { m_groundWaves.PushBack(std::move(o)); }
    void ReleaseSlowdownEffect(std::shared_ptr<SlowdownEffect> o) { m_slowdownEffects.PushBack(std::move(o)); }
    void ReleaseExplosion(std::shared_ptr<Explosion> o) { m_explosions.PushBack(std::move(o)); }

    // Empties the ten pools (a world reset).
    void ClearAll();
    // Empties them and drops their storage (shutdown).
    void ResetAll();

    // The number of resting objects of all pools.
    size_t TotalSize() const;
    size_t CreatureCount() const { return m_creatures.Size(); }
    size_t ShotCount() const { return m_shots.Size(); }

private:
    PoolQueue<CreaturePtr> m_creatures;
    PoolQueue<std::shared_ptr<FloatingTextEntry>> m_floatingTexts;
    PoolQueue<std::shared_ptr<Shot>> m_shots;
    PoolQueue<std::shared_ptr<Shot>> m_slowShots;
    PoolQueue<std::shared_ptr<AcceleratingShot>> m_rockets;
    PoolQueue<std::shared_ptr<AcceleratingShot>> m_missiles;
    PoolQueue<std::shared_ptr<RangeShell>> m_rangeShells;
    PoolQueue<std::shared_ptr<GroundWave>> m_groundWaves;
    PoolQueue<std::shared_ptr<SlowdownEffect>> m_slowdownEffects;
    PoolQueue<std::shared_ptr<Explosion>> m_explosions;
};
