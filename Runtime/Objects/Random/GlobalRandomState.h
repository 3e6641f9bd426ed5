#pragma once

#include <cstdint>

// The managed API's random generator state; one per process, seeded from the
// wall clock when the program starts. Not locked: the random functions run on
// the main thread.
struct GlobalRandomState
{
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;
};

GlobalRandomState* GetGlobalRandomState();

// x = seed, then each word = previous * 1812433253 + 1 (mod 2^32).
void SeedGlobalRandomState(GlobalRandomState& state, uint32_t seed);
