#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "SolverStressWorld.h"
#include "SolverTestSupport.h"
#include "Support/LogCapture.h"

// Random worlds with every shape and joint kind, changes between steps and
// refused changes from callbacks, and one body driven to non-finite values:
// no sanitizer report, no log line, the bad values stay with their body, and
// the same seed gives the same bits in every run and build tree.
TEST(SolverStressTests, RandomWorldsStayDeterministicAndContained)
{
    LogCapture log;
    for (uint32_t seed = 1; seed <= 3; ++seed)
    {
        const SolverStressResult first = RunSolverStressWorld(seed, kSolverStressSteps);
        const SolverStressResult second = RunSolverStressWorld(seed, kSolverStressSteps);

        std::printf(
            "seed %u: hash 0x%016" PRIx64 ", %d bodies, %d joints, %d contacts, %d refused calls, %d bad steps\n", seed,
            first.hash, first.bodyCount, first.jointCount, first.contactCount, first.refusedCalls, first.badSteps);
        EXPECT_EQ(first.hash, second.hash) << "seed " << seed;
        EXPECT_EQ(first.hash, kSolverStressGoldenHashes[seed - 1]) << "seed " << seed;
        EXPECT_EQ(first.spreadSteps, 0) << "seed " << seed;
        EXPECT_GT(first.badSteps, 500) << "seed " << seed;
        EXPECT_GT(first.refusedCalls, 0) << "seed " << seed;
        EXPECT_EQ(first.acceptedCalls, 0) << "seed " << seed;
        // Every joint kind took part.
        EXPECT_EQ(first.jointKindsSeen, 0xFFEu) << "seed " << seed;
        EXPECT_GT(first.contactCount, 0) << "seed " << seed;
    }
    EXPECT_TRUE(log.Entries().empty());
}
