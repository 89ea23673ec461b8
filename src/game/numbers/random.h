// The game's only random generator: the C runtime's linear congruential rand, seeded by every game's seed command.
#pragma once

#include <cstdint>

// Sets the seed; returns it.
int SeedRandom(int seed);

// Advances the seed and returns the next number, 0..32767.
int NextRandom();

// The current seed, for checks that a game and its replay drew the same numbers.
uint32_t RandomSeed();
