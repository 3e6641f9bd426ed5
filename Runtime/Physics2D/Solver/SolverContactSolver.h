#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverCollision.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

class SolverContact;
class SolverStackAllocator;

// Laid out for the velocity iterations: the fields they read come first, so
// that a one-point contact is read from its first 76 bytes.
struct SolverVelocityConstraintPoint
{
    // The vectors from the bodies' centres of mass to the point crossed with
    // the normal and the tangent: the angular parts of the rows, fixed for
    // the island solve.
    float rnA;
    float rnB;
    float rtA;
    float rtB;
    float normalImpulse;
    float tangentImpulse;
    float normalMass;
    float tangentMass;
    float velocityBias;
};

struct SolverContactVelocityConstraint
{
    int32_t indexA;
    int32_t indexB;
    float invMassA;
    float invMassB;
    float invIA;
    float invIB;
    float friction;
    // 0 for a contact of a body whose state is not finite: it applies nothing.
    int32_t pointCount;
    SolverVec2 normal;
    SolverVelocityConstraintPoint points[kSolverMaxManifoldPoints];
    SolverMat22 normalMass; // inverse of K (block solver)
    SolverMat22 K;
    float restitution;
    int32_t contactIndex;
};

struct SolverContactPositionConstraint
{
    SolverVec2 localPoints[kSolverMaxManifoldPoints];
    SolverVec2 localNormal;
    SolverVec2 localPoint;
    int32_t indexA;
    int32_t indexB;
    float invMassA;
    float invMassB;
    SolverVec2 localCenterA;
    SolverVec2 localCenterB;
    float invIA;
    float invIB;
    SolverManifold::Type type;
    float radiusA;
    float radiusB;
    int32_t pointCount;
    // Two circles centred on their bodies' centres of mass: their points
    // are the centres, whatever the angles, so no rotation is needed.
    bool centredCircles;
    // The bodies' rotations when the solver was made: those of the island's
    // angles until the positions are solved.
    SolverRot rotationA;
    SolverRot rotationB;
};

struct SolverContactSolverDef
{
    SolverTimeStep step;
    SolverContact** contacts;
    int32_t count;
    SolverPosition* positions;
    SolverVelocity* velocities;
    SolverStackAllocator* allocator;
};

// Sequential impulses with warm starting, Coulomb friction and a two-point
// block solver for the velocities; non-linear Gauss-Seidel projection for the
// positions. Lives for one island solve; its constraint arrays come from the
// world's stack allocator.
class SolverContactSolver
{
public:
    explicit SolverContactSolver(const SolverContactSolverDef& definition);
    ~SolverContactSolver();
    SolverContactSolver(const SolverContactSolver&) = delete;
    SolverContactSolver& operator=(const SolverContactSolver&) = delete;

    // unmovedPositions: the positions are still the bodies' own, so their
    // rotations are taken over instead of computed again.
    void InitializeVelocityConstraints(bool unmovedPositions);
    void WarmStart();
    void SolveVelocityConstraints();
    void StoreImpulses();
    // True when the deepest penetration left is within three linear slops.
    bool SolvePositionConstraints();
    // Only the two event bodies move; true within one and a half linear slops.
    bool SolveTOIPositionConstraints(int32_t toiIndexA, int32_t toiIndexB);

    const SolverContactVelocityConstraint* GetVelocityConstraints() const { return m_VelocityConstraints; }

private:
    SolverTimeStep m_Step;
    SolverPosition* m_Positions;
    SolverVelocity* m_Velocities;
    SolverStackAllocator* m_Allocator;
    SolverContactPositionConstraint* m_PositionConstraints;
    SolverContactVelocityConstraint* m_VelocityConstraints;
    SolverContact** m_Contacts;
    int32_t m_Count;
};
