#include <gtest/gtest.h>

#include "Runtime/Objects/Random/GlobalRandomState.h"

TEST(GlobalRandomStateTests, SeedingChainsTheWords)
{
    GlobalRandomState state;
    SeedGlobalRandomState(state, 0);
    EXPECT_EQ(state.x, 0u);
    EXPECT_EQ(state.y, 1u);
    EXPECT_EQ(state.z, 1812433254u);
    EXPECT_EQ(state.w, 1900727103u);

    // The process state was seeded from the clock with the same chain.
    const GlobalRandomState* global = GetGlobalRandomState();
    GlobalRandomState expected;
    SeedGlobalRandomState(expected, global->x);
    EXPECT_EQ(global->y, expected.y);
    EXPECT_EQ(global->w, expected.w);
}
