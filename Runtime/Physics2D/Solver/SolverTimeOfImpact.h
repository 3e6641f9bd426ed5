#pragma once

#include "Runtime/Physics2D/Solver/SolverDistance.h"

struct SolverTOIInput
{
    SolverDistanceProxy proxyA;
    SolverDistanceProxy proxyB;
    SolverSweep sweepA;
    SolverSweep sweepB;
    float tMax; // the sweep interval is [0, tMax]
};

struct SolverTOIOutput
{
    enum State : int32_t
    {
        kUnknown = 0,
        kFailed = 1,
        kOverlapped = 2,
        kTouching = 3,
        kSeparated = 4
    };
    State state;
    float t;
};

// The first fraction of the sweeps at which the proxies come within a small
// target distance (conservative advancement with separating-axis functions).
void SolverTimeOfImpact(SolverTOIOutput* output, const SolverTOIInput& input);
