// The seeded generator every game and its replay draw from in the same order.
#include "game/numbers/random.h"

namespace {
uint32_t g_seed = 0;
}

int SeedRandom(int seed)
{
    g_seed = static_cast<uint32_t>(seed);
    return seed;
}

int NextRandom()
{
    g_seed = g_seed * 214013u + 2531011u;
    return static_cast<int>((g_seed >> 16) & 32767u);
}

uint32_t RandomSeed()
{
    return g_seed;
}
