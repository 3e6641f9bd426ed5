/*
 * Hands out seeds from one shared atomic counter, starting at 1.
 */
#include "Runtime/Particles/Modules/ParticleRandom.h"

#include <atomic>

namespace
{
std::atomic<uint32_t> s_AutoRandomSeedCounter{0};
}

uint32_t NextAutoRandomSeed()
{
    return s_AutoRandomSeedCounter.fetch_add(1, std::memory_order_relaxed) + 1u;
}
