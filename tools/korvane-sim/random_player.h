// A seeded random player for live games: places, upgrades and sells towers, calls waves early and
// taps the board, through the calls the game screen makes, with its own generator.
#pragma once

#include "sim_session.h"

#include <cstdint>

class RandomPlayer : public LivePlayer {
public:
    explicit RandomPlayer(uint64_t seed) : m_state(seed) {}
    void BeforeFrame(GameWorld& world) override;

    // Only calls for the next wave, every frame: a game that ends in a few hundred ticks.
    void SetRushOnly(bool on) { m_rushOnly = on; }

private:
    uint64_t Next();
    int Below(int n) { return n <= 0 ? 0 : int(Next() % uint64_t(n)); }
    void CallNextWave(GameWorld& world);
    void TryPlace(GameWorld& world);
    void TapSomewhere(GameWorld& world);
    void Upgrade(GameWorld& world);
    void Sell(GameWorld& world);
    void Tap(GameWorld& world, Cell cursor, Cell tapped);

    uint64_t m_state;
    bool m_rushOnly = false;
};
