#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverMath.h"

class SolverBody;

// One step of the solver, built by the world's step and passed to the island
// and the constraint solvers.
struct SolverTimeStep
{
    float dt;      // seconds
    float invDt;   // 1 / dt, or 0 when dt is not positive
    float dtRatio; // previous inverse dt * dt: scales warm-start impulses
    int32_t velocityIterations;
    int32_t positionIterations;
    bool warmStarting;
};

// A body's centre of mass and angle while its island is solved.
struct SolverPosition
{
    SolverVec2 c;
    float a;
};

// A body's linear and angular velocity while its island is solved.
struct SolverVelocity
{
    SolverVec2 v;
    float w;
};

// What constraints see of an island: the step and the bodies' positions and
// velocities, indexed by island index. The body array lets a constraint that
// reaches beyond its two bodies check that the others are in this island.
struct SolverData
{
    SolverTimeStep step;
    SolverPosition* positions;
    SolverVelocity* velocities;
    SolverBody* const* bodies;
    int32_t bodyCount;

    bool IsInIsland(const SolverBody* body, const int32_t islandIndex) const
    {
        return islandIndex >= 0 && islandIndex < bodyCount && bodies[islandIndex] == body;
    }
};

inline bool SolverIsFinite(const SolverPosition& position)
{
    return position.c.IsFinite() && SolverIsFinite(position.a);
}

inline bool SolverIsFinite(const SolverVelocity& velocity)
{
    return velocity.v.IsFinite() && SolverIsFinite(velocity.w);
}
