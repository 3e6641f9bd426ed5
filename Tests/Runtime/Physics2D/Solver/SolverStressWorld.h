#pragma once

#include <cstdint>

// A seeded random world that exercises the whole solver: every shape and
// joint kind, sensors, bullets, kinematic bodies, bodies and joints created
// and destroyed between steps, calls from inside the listener (which the
// locked world refuses) and one body driven to non-finite values and reset
// now and then. Shared by the tests and the benchmark program, so that the
// same scene runs in both build trees.
struct SolverStressResult
{
    // FNV-1a of every body's pose, sweep and velocities after the last step,
    // in body-list order.
    uint64_t hash;
    // Steps after which some body other than the bad one was not finite.
    int32_t spreadSteps;
    // Steps after which the bad body was not finite.
    int32_t badSteps;
    // Calls from listener callbacks that were refused, and those accepted
    // (which must be none).
    int32_t refusedCalls;
    int32_t acceptedCalls;
    int32_t bodyCount;
    int32_t jointCount;
    int32_t contactCount;
    // Joint kinds that existed at some step (bit per kind).
    uint32_t jointKindsSeen;
};

SolverStressResult RunSolverStressWorld(uint32_t seed, int32_t steps);

// The hashes of RunSolverStressWorld(seed, kSolverStressSteps) for the seeds
// 1, 2 and 3. Any change of the solver's arithmetic changes them: run the
// stress test, check the new values are the same in the release tree (the
// physics benchmark prints them) and update them here.
constexpr int32_t kSolverStressSteps = 1500;
constexpr uint64_t kSolverStressGoldenHashes[3] = {0xdf9152cf64d737f6ull, 0x55bbd0e7477d693cull, 0xd679c27f03b92477ull};
