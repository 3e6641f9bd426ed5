#pragma once

#include <cstdint>
#include <cstring>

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

// Two to four contacts of one point count with no body in common, laid out
// lane by lane: solved side by side they give the results of solving them one
// after another, since none reads a velocity another writes. Lanes past the
// lane count repeat the first contact's bodies and are never stored.
struct SolverContactVelocityBatch
{
    static constexpr int32_t kLaneCount = 4;

    struct Point
    {
        float rnA[kLaneCount];
        float rnB[kLaneCount];
        float rtA[kLaneCount];
        float rtB[kLaneCount];
        float normalImpulse[kLaneCount];
        float tangentImpulse[kLaneCount];
        float normalMass[kLaneCount];
        float tangentMass[kLaneCount];
        float velocityBias[kLaneCount];
    };

    float invMassA[kLaneCount];
    float invIA[kLaneCount];
    float invMassB[kLaneCount];
    float invIB[kLaneCount];
    float normalX[kLaneCount];
    float normalY[kLaneCount];
    float tangentX[kLaneCount];
    float tangentY[kLaneCount];
    float friction[kLaneCount];
    Point points[kSolverMaxManifoldPoints];
    // K and its inverse by columns (block solver).
    float kExX[kLaneCount];
    float kExY[kLaneCount];
    float kEyX[kLaneCount];
    float kEyY[kLaneCount];
    float inverseExX[kLaneCount];
    float inverseExY[kLaneCount];
    float inverseEyX[kLaneCount];
    float inverseEyY[kLaneCount];
    int32_t indexA[kLaneCount];
    int32_t indexB[kLaneCount];
    // The lanes' entries in the velocity constraint array.
    int32_t constraint[kLaneCount];
    int32_t pointCount;
    int32_t laneCount;
};

// Two to four face manifolds of one point count, or two to four centred
// circles, with no body in common, lane by lane, for the position passes (as
// SolverContactVelocityBatch). A lane's reference face is body B's where
// referenceB is set.
struct SolverContactPositionBatch
{
    static constexpr int32_t kLaneCount = 4;

    float localNormalX[kLaneCount];
    float localNormalY[kLaneCount];
    float localPointX[kLaneCount];
    float localPointY[kLaneCount];
    float localPointsX[kSolverMaxManifoldPoints][kLaneCount];
    float localPointsY[kSolverMaxManifoldPoints][kLaneCount];
    float localCenterAX[kLaneCount];
    float localCenterAY[kLaneCount];
    float localCenterBX[kLaneCount];
    float localCenterBY[kLaneCount];
    float invMassA[kLaneCount];
    float invIA[kLaneCount];
    float invMassB[kLaneCount];
    float invIB[kLaneCount];
    float radiusA[kLaneCount];
    float radiusB[kLaneCount];
    // All bits set for a lane whose reference face is B's.
    uint32_t referenceB[kLaneCount];
    int32_t indexA[kLaneCount];
    int32_t indexB[kLaneCount];
    int32_t pointCount;
    int32_t laneCount;
    // Circles centred on their bodies' centres of mass (one point each): only
    // the masses, radii and indices are read.
    bool centredCircles;
};

// A body's rotation for the angle it was last computed at: the sine and
// cosine are computed again only when the angle's bits change.
struct SolverRotationCache
{
    void Reset()
    {
        angleBits = 0;
        rotation.SetIdentity();
    }
    const SolverRot& Of(const float angle)
    {
        uint32_t bits;
        std::memcpy(&bits, &angle, sizeof(bits));
        if (bits != angleBits)
        {
            angleBits = bits;
            rotation.Set(angle);
        }
        return rotation;
    }

    // The identity is the rotation of +0.
    uint32_t angleBits;
    SolverRot rotation;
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

    // The constraints with the impulses of the last velocity iteration.
    const SolverContactVelocityConstraint* GetVelocityConstraints();

private:
    // Orders the contacts with points for the velocity iterations: in waves
    // of contacts with no body in common, each contact after every earlier
    // one it shares a body with, so that the order gives the results of the
    // contacts' own order; up to four of a wave with the same point count
    // make a batch.
    void ScheduleVelocityConstraints();
    // The waves, shared by both orders.
    void ComputeWaves();
    // The same for the position passes of the main solve, made at the first.
    void SchedulePositionConstraints();
    // Copies the batches' impulses into their velocity constraints.
    void GatherBatchImpulses();

    SolverTimeStep m_Step;
    SolverPosition* m_Positions;
    SolverVelocity* m_Velocities;
    SolverStackAllocator* m_Allocator;
    SolverContactPositionConstraint* m_PositionConstraints;
    SolverContactVelocityConstraint* m_VelocityConstraints;
    SolverContact** m_Contacts;
    int32_t m_Count;
    // Entries of the velocity iterations in order: a constraint index, or
    // -1 - b for batch b. Null until the velocity constraints are set up.
    int32_t* m_SolveOrder;
    int32_t m_SolveOrderCount;
    SolverContactVelocityBatch* m_Batches;
    int32_t m_BatchCount;
    bool m_BatchImpulsesNewer;
    // The position passes' entries, as m_SolveOrder; made only after it.
    int32_t* m_PositionOrder;
    int32_t m_PositionOrderCount;
    SolverContactPositionBatch* m_PositionBatches;
    int32_t m_PositionBatchCount;
    SolverRotationCache* m_Rotations;
    // The contacts with points by wave (see ScheduleVelocityConstraints),
    // the end of each wave, and one past the largest island index used.
    int32_t* m_WaveOrder;
    int32_t* m_WaveEnds;
    int32_t m_WaveCount;
    int32_t m_BodyCount;
};
