#include "Runtime/Objects/Random/GlobalRandomState.h"

#include <ctime>

namespace
{
GlobalRandomState SeededFromClock()
{
    GlobalRandomState state;
    SeedGlobalRandomState(state, uint32_t(std::time(nullptr)));
    return state;
}

// Seeded before the engine starts, so processes started within the same
// second share a sequence.
GlobalRandomState gGlobalRandomState = SeededFromClock();
} // namespace

void SeedGlobalRandomState(GlobalRandomState& state, const uint32_t seed)
{
    state.x = seed;
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
}

GlobalRandomState* GetGlobalRandomState()
{
    return &gGlobalRandomState;
}
