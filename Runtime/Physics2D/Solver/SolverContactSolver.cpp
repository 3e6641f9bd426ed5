/*
 * Prepares the contacts of an island for the solver and corrects their penetration. The
 * constructor copies bodies and manifolds into one position and one velocity constraint per
 * contact; InitializeVelocityConstraints then derives arms, masses and bias and schedules the
 * work, after which WarmStart can apply the stored impulses. Contacts are sorted into waves whose
 * members share no body, so that up to four can be solved side by side in SSE lanes.
 * SolvePositionConstraints and SolveTOIPositionConstraints move the poses and answer whether the
 * remaining overlap is acceptable. StoreImpulses returns the impulses to the manifolds for a later
 * step.
 */
#include "Runtime/Physics2D/Solver/SolverContactSolver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <xmmintrin.h>

#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverLanes.h"
#include "Runtime/Physics2D/Solver/SolverStackAllocator.h"

namespace
{
// The deepest penetration a converged position pass may leave.
constexpr float kContactSolverAllowedPenetration = -3.0f * kSolverLinearSlop;
// Half the depth that the main solve tolerates. Both limits lie deeper than the one slop at which
// SolveContactPositionPoints stops pushing, so a pass can succeed without having reached its
// target exactly.
constexpr float kContactSolverAllowedTOIPenetration = -1.5f * kSolverLinearSlop;

// Normal, point and separation of one manifold point at the current poses.
struct ContactSolverPositionPoint
{
    // Points from A to B for each manifold type, so the solver can subtract from A and add to B
    // without looking at the type.
    SolverVec2 normal;
    SolverVec2 point;
    // Negative while the shapes overlap, both radii already taken off.
    float separation;
};

// Rebuilds the point from local coordinates at the given poses, because the bodies move during the
// position passes while the manifold's local data stay fixed. The index picks the clip point of a
// face manifold; circles have a single point and ignore it.
[[gnu::always_inline]] inline ContactSolverPositionPoint
EvaluateContactPositionPoint(const SolverContactPositionConstraint& pc, const SolverTransform& transformA,
                             const SolverTransform& transformB, const int32_t index)
{
    ContactSolverPositionPoint result;
    switch (pc.type)
    {
    case SolverManifold::kCircles:
    {
        const SolverVec2 pointA = SolverMul(transformA, pc.localPoint);
        const SolverVec2 pointB = SolverMul(transformB, pc.localPoints[0]);
        result.normal = pointB - pointA;
        // Normalize leaves a vector shorter than the epsilon as it is, so for coinciding centres
        // the normal is zero or nearly so and the dot product below adds next to nothing: the
        // separation is then about minus the two radii.
        result.normal.Normalize();
        result.point = 0.5f * (pointA + pointB);
        result.separation = SolverDot(pointB - pointA, result.normal) - pc.radiusA - pc.radiusB;
        break;
    }
    case SolverManifold::kFaceA:
    {
        // The face belongs to A: its plane is carried by A's pose and the clip point by B's. With
        // a plane at y = 1, normal (0, 1), radii of 0.01 each and a clip point at y = 0.95, the
        // separation is -0.05 - 0.02 = -0.07.
        result.normal = SolverMul(transformA.q, pc.localNormal);
        const SolverVec2 planePoint = SolverMul(transformA, pc.localPoint);
        const SolverVec2 clipPoint = SolverMul(transformB, pc.localPoints[index]);
        result.separation = SolverDot(clipPoint - planePoint, result.normal) - pc.radiusA - pc.radiusB;
        result.point = clipPoint;
        break;
    }
    case SolverManifold::kFaceB:
    default:
    {
        result.normal = SolverMul(transformB.q, pc.localNormal);
        const SolverVec2 planePoint = SolverMul(transformB, pc.localPoint);
        const SolverVec2 clipPoint = SolverMul(transformA, pc.localPoints[index]);
        // Measured along B's own normal, before the flip below; flipping first would reverse the
        // sign of the distance to the plane.
        result.separation = SolverDot(clipPoint - planePoint, result.normal) - pc.radiusA - pc.radiusB;
        result.point = clipPoint;
        // The normal points from A to B.
        result.normal = -result.normal;
        break;
    }
    }
    return result;
}

// The circles case when both points are the centres of mass.
[[gnu::always_inline]] inline ContactSolverPositionPoint
EvaluateCentredCirclesPoint(const SolverContactPositionConstraint& pc, const SolverVec2& centerA,
                            const SolverVec2& centerB)
{
    // With both points and both centres of mass at the local origins, a rotation moves nothing, so
    // the centres alone give the result and no sine or cosine is needed.
    ContactSolverPositionPoint result;
    result.normal = centerB - centerA;
    result.normal.Normalize();
    result.point = 0.5f * (centerA + centerB);
    result.separation = SolverDot(centerB - centerA, result.normal) - pc.radiusA - pc.radiusB;
    return result;
}

[[gnu::always_inline]] inline SolverTransform
ContactSolverTransform(const SolverVec2& center, const SolverRot& rotation, const SolverVec2& localCenter)
{
    SolverTransform transform;
    transform.q = rotation;
    // Recovers the body's origin from its centre of mass, since positions hold the centre while
    // manifold points are relative to the origin. For a centre of (5, 0), a local centre of (1, 0)
    // and a quarter turn, the rotated offset is (0, 1) and the origin (5, -1).
    transform.p = center - SolverMul(transform.q, localCenter);
    return transform;
}

[[gnu::always_inline]] inline SolverTransform ContactSolverTransform(const SolverPosition& position,
                                                                     const SolverVec2& localCenter)
{
    return ContactSolverTransform(position.c, SolverRot(position.a), localCenter);
}

// Masses and inertias of the two bodies as one position pass sees them.
struct ContactSolverPositionMasses
{
    float mA;
    float iA;
    float mB;
    float iB;
};

// One position pass over the points of a constraint: pushes the two bodies apart along each
// point's normal, leaving a slop of penetration so that contacts stay touching.
[[gnu::always_inline]] inline void SolveContactPositionPoints(const SolverContactPositionConstraint& pc,
                                                              const ContactSolverPositionMasses& masses,
                                                              const float baumgarte, const float maxLinearCorrection,
                                                              SolverPosition& positionA, SolverPosition& positionB,
                                                              float& minSeparation)
{
    const float mA = masses.mA;
    const float iA = masses.iA;
    const float mB = masses.mB;
    const float iB = masses.iB;
    // Each point sees the poses that the one before it left, so the evaluation must stay inside
    // the loop, and the order of the points affects the result.
    for (int32_t j = 0; j < pc.pointCount; ++j)
    {
        ContactSolverPositionPoint point;
        if (pc.centredCircles)
        {
            point = EvaluateCentredCirclesPoint(pc, positionA.c, positionB.c);
        }
        else
        {
            const SolverTransform transformA = ContactSolverTransform(positionA, pc.localCenterA);
            const SolverTransform transformB = ContactSolverTransform(positionB, pc.localCenterB);
            point = EvaluateContactPositionPoint(pc, transformA, transformB, j);
        }

        const SolverVec2 rA = point.point - positionA.c;
        const SolverVec2 rB = point.point - positionB.c;
        // The separation is recorded before the correction, so a caller's verdict describes the
        // poses the pass found, not those it leaves.
        minSeparation = std::min(minSeparation, point.separation);

        // Zero once the overlap is one slop or less, so the bodies are never pulled together. At a
        // separation of -3 slops the error is -2 slops; baumgarte takes a fraction of it, and
        // maxLinearCorrection bounds one push.
        const float C = SolverClamp(baumgarte * (point.separation + kSolverLinearSlop), -maxLinearCorrection, 0.0f);

        const float rnA = SolverCross(rA, point.normal);
        const float rnB = SolverCross(rB, point.normal);
        // K is how much the separation opens per unit of impulse along the normal. With inverse
        // masses of 1 and no lever arm, K = 2; C = -0.02 gives an impulse of 0.01, so each body
        // moves 0.01 and the gap opens by 0.02.
        const float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
        // Two bodies with neither inverse mass nor inverse inertia give K = 0; they get no impulse
        // instead of a division by zero.
        const float impulse = K > 0.0f ? -C / K : 0.0f;
        const SolverVec2 P = impulse * point.normal;

        positionA.c -= mA * P;
        positionA.a -= iA * SolverCross(rA, P);
        positionB.c += mB * P;
        positionB.a += iB * SolverCross(rB, P);
    }
}

// Four consecutive floats of each of four objects, one register per field:
// rows[f] holds field f of the four, in lane order.
[[gnu::always_inline]] inline void TransposeFields(const float* const lane0, const float* const lane1,
                                                   const float* const lane2, const float* const lane3,
                                                   __m128 (&rows)[4])
{
    // Unaligned loads, as the fields need not lie on 16-byte boundaries. Each pointer must have
    // four readable floats behind it; the transpose then turns one register per object into one
    // register per field.
    rows[0] = _mm_loadu_ps(lane0);
    rows[1] = _mm_loadu_ps(lane1);
    rows[2] = _mm_loadu_ps(lane2);
    rows[3] = _mm_loadu_ps(lane3);
    _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
}

// Copies face position constraints into the lanes of a batch, four fields at
// a time; the lanes past the count repeat the first.
void FillPositionBatch(SolverContactPositionBatch* batch, const SolverContactPositionConstraint* constraints,
                       const int32_t* indices, const int32_t laneCount, const int32_t pointCount)
{
    using Constraint = SolverContactPositionConstraint;
    // TransposeFields reads 16 bytes from one field's address, so a reordered or inserted member
    // would silently fill the wrong lanes; these checks stop the build instead.
    static_assert(offsetof(Constraint, localPoints) == 0 && offsetof(Constraint, localNormal) == 16 &&
                      offsetof(Constraint, localPoint) == 24,
                  "the local points, normal and point lie together");
    static_assert(offsetof(Constraint, indexB) == offsetof(Constraint, indexA) + 4 &&
                      offsetof(Constraint, invMassA) == offsetof(Constraint, indexA) + 8 &&
                      offsetof(Constraint, invMassB) == offsetof(Constraint, indexA) + 12 &&
                      offsetof(Constraint, localCenterB) == offsetof(Constraint, localCenterA) + 8 &&
                      offsetof(Constraint, invIB) == offsetof(Constraint, invIA) + 4 &&
                      offsetof(Constraint, radiusA) == offsetof(Constraint, invIA) + 12,
                  "the fields copied four at a time lie together");

    batch->pointCount = pointCount;
    batch->laneCount = laneCount;
    batch->centredCircles = constraints[indices[0]].centredCircles;
    const Constraint* lanes[SolverContactPositionBatch::kLaneCount];
    for (int32_t lane = 0; lane < SolverContactPositionBatch::kLaneCount; ++lane)
    {
        // Repeating the first lane gives the unused ones valid indices to load from; with a count
        // of 3 the lanes are 0, 1, 2 and 0 again.
        lanes[lane] = constraints + indices[lane < laneCount ? lane : 0];
        // All bits set or none, ready to serve as a select mask, so that faces of A and of B can
        // share a batch.
        batch->referenceB[lane] = lanes[lane]->type == SolverManifold::kFaceB ? ~0u : 0u;
    }
    const Constraint& pc0 = *lanes[0];
    const Constraint& pc1 = *lanes[1];
    const Constraint& pc2 = *lanes[2];
    const Constraint& pc3 = *lanes[3];

    __m128 rows[4];
    // localPoints[0].x, [0].y, [1].x, [1].y: the second only where used.
    TransposeFields(&pc0.localPoints[0].x, &pc1.localPoints[0].x, &pc2.localPoints[0].x, &pc3.localPoints[0].x, rows);
    for (int32_t j = 0; j < pointCount; ++j)
    {
        _mm_storeu_ps(batch->localPointsX[j], rows[2 * j]);
        _mm_storeu_ps(batch->localPointsY[j], rows[2 * j + 1]);
    }
    // localNormal.x, .y, localPoint.x, .y.
    TransposeFields(&pc0.localNormal.x, &pc1.localNormal.x, &pc2.localNormal.x, &pc3.localNormal.x, rows);
    _mm_storeu_ps(batch->localNormalX, rows[0]);
    _mm_storeu_ps(batch->localNormalY, rows[1]);
    _mm_storeu_ps(batch->localPointX, rows[2]);
    _mm_storeu_ps(batch->localPointY, rows[3]);
    // indexA, indexB (their bits), invMassA, invMassB.
    TransposeFields(reinterpret_cast<const float*>(&pc0.indexA), reinterpret_cast<const float*>(&pc1.indexA),
                    reinterpret_cast<const float*>(&pc2.indexA), reinterpret_cast<const float*>(&pc3.indexA), rows);
    // The loads and shuffles only move bits, so the integer indices come through the float
    // registers unchanged; the cast to an integer vector converts nothing.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(batch->indexA), _mm_castps_si128(rows[0]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(batch->indexB), _mm_castps_si128(rows[1]));
    _mm_storeu_ps(batch->invMassA, rows[2]);
    _mm_storeu_ps(batch->invMassB, rows[3]);
    // localCenterA.x, .y, localCenterB.x, .y.
    TransposeFields(&pc0.localCenterA.x, &pc1.localCenterA.x, &pc2.localCenterA.x, &pc3.localCenterA.x, rows);
    _mm_storeu_ps(batch->localCenterAX, rows[0]);
    _mm_storeu_ps(batch->localCenterAY, rows[1]);
    _mm_storeu_ps(batch->localCenterBX, rows[2]);
    _mm_storeu_ps(batch->localCenterBY, rows[3]);
    // invIA, invIB, the type's bits, radiusA.
    TransposeFields(&pc0.invIA, &pc1.invIA, &pc2.invIA, &pc3.invIA, rows);
    _mm_storeu_ps(batch->invIA, rows[0]);
    _mm_storeu_ps(batch->invIB, rows[1]);
    _mm_storeu_ps(batch->radiusA, rows[3]);
    _mm_storeu_ps(batch->radiusB, _mm_setr_ps(pc0.radiusB, pc1.radiusB, pc2.radiusB, pc3.radiusB));
}

[[gnu::always_inline]] inline __m128 Lanes(const float* lanes)
{
    return _mm_loadu_ps(lanes);
}

// mask ? a : b, lane by lane.
[[gnu::always_inline]] inline __m128 SelectLanes(const __m128 mask, const __m128 a, const __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// The poses of a batch's bodies, one lane per contact. They are moved between
// the island's entries and the registers lane by lane, without a copy on the
// stack between.
struct BatchPositions
{
    __m128 cAx;
    __m128 cAy;
    __m128 aA;
    __m128 cBx;
    __m128 cBy;
    __m128 aB;
};

// Gathers all four lanes even for a smaller batch; that works because the fill repeats the first
// lane's indices. The values are a snapshot, so no other contact may move these bodies before
// StoreBatchPositions writes them back.
[[gnu::always_inline]] inline BatchPositions LoadBatchPositions(const SolverContactPositionBatch& batch,
                                                                const SolverPosition* positions)
{
    const SolverPosition& a0 = positions[batch.indexA[0]];
    const SolverPosition& a1 = positions[batch.indexA[1]];
    const SolverPosition& a2 = positions[batch.indexA[2]];
    const SolverPosition& a3 = positions[batch.indexA[3]];
    const SolverPosition& b0 = positions[batch.indexB[0]];
    const SolverPosition& b1 = positions[batch.indexB[1]];
    const SolverPosition& b2 = positions[batch.indexB[2]];
    const SolverPosition& b3 = positions[batch.indexB[3]];
    BatchPositions p;
    p.cAx = _mm_setr_ps(a0.c.x, a1.c.x, a2.c.x, a3.c.x);
    p.cAy = _mm_setr_ps(a0.c.y, a1.c.y, a2.c.y, a3.c.y);
    p.aA = _mm_setr_ps(a0.a, a1.a, a2.a, a3.a);
    p.cBx = _mm_setr_ps(b0.c.x, b1.c.x, b2.c.x, b3.c.x);
    p.cBy = _mm_setr_ps(b0.c.y, b1.c.y, b2.c.y, b3.c.y);
    p.aB = _mm_setr_ps(b0.a, b1.a, b2.a, b3.a);
    return p;
}

// Each centre in one piece, as a single contact's pass reads it. Every batch
// has at least two lanes.
[[gnu::always_inline]] inline void StoreBatchPositions(const SolverContactPositionBatch& batch, const BatchPositions& p,
                                                       SolverPosition* positions)
{
    // Lanes 0 and 1 of the centres as x, y pairs, then lanes 2 and 3.
    const __m128 centresA01 = _mm_unpacklo_ps(p.cAx, p.cAy);
    const __m128 centresB01 = _mm_unpacklo_ps(p.cBx, p.cBy);
    SolverPosition& a0 = positions[batch.indexA[0]];
    SolverPosition& b0 = positions[batch.indexB[0]];
    SolverStoreLowPair(a0.c, centresA01);
    a0.a = SolverLaneOf<0>(p.aA);
    SolverStoreLowPair(b0.c, centresB01);
    b0.a = SolverLaneOf<0>(p.aB);
    SolverPosition& a1 = positions[batch.indexA[1]];
    SolverPosition& b1 = positions[batch.indexB[1]];
    SolverStoreHighPair(a1.c, centresA01);
    a1.a = SolverLaneOf<1>(p.aA);
    SolverStoreHighPair(b1.c, centresB01);
    b1.a = SolverLaneOf<1>(p.aB);
    // The repeated lanes are never written. A wave uses each body once, so the lanes that are
    // written go to different entries and their order does not matter.
    if (batch.laneCount < 3)
        return;
    const __m128 centresA23 = _mm_unpackhi_ps(p.cAx, p.cAy);
    const __m128 centresB23 = _mm_unpackhi_ps(p.cBx, p.cBy);
    SolverPosition& a2 = positions[batch.indexA[2]];
    SolverPosition& b2 = positions[batch.indexB[2]];
    SolverStoreLowPair(a2.c, centresA23);
    a2.a = SolverLaneOf<2>(p.aA);
    SolverStoreLowPair(b2.c, centresB23);
    b2.a = SolverLaneOf<2>(p.aB);
    if (batch.laneCount < 4)
        return;
    SolverPosition& a3 = positions[batch.indexA[3]];
    SolverPosition& b3 = positions[batch.indexB[3]];
    SolverStoreHighPair(a3.c, centresA23);
    a3.a = SolverLaneOf<3>(p.aA);
    SolverStoreHighPair(b3.c, centresB23);
    b3.a = SolverLaneOf<3>(p.aB);
}

// SolveContactPositionPoints on the lanes of a batch: the same operations in
// the same order on each lane, the sines and cosines from the same library
// calls. minSeparation holds a running minimum per lane.
void SolveBatchPositionPoints(const SolverContactPositionBatch& batch, SolverPosition* positions,
                              SolverRotationCache* rotations, const float baumgarte, const float maxLinearCorrection,
                              __m128& minSeparation)
{
    const int32_t laneCount = batch.laneCount;
    // The references below name members of p, so the loop updates p itself and each point
    // continues from the poses of the one before; memory sees only the final values.
    BatchPositions p = LoadBatchPositions(batch, positions);
    __m128& cAx = p.cAx;
    __m128& cAy = p.cAy;
    __m128& aA = p.aA;
    __m128& cBx = p.cBx;
    __m128& cBy = p.cBy;
    __m128& aB = p.aB;

    const __m128 mA = Lanes(batch.invMassA);
    const __m128 iA = Lanes(batch.invIA);
    const __m128 mB = Lanes(batch.invMassB);
    const __m128 iB = Lanes(batch.invIB);
    const __m128 referenceB = _mm_loadu_ps(reinterpret_cast<const float*>(batch.referenceB));
    // Only the sign bit, and only in lanes whose face is on B: the exclusive or further down
    // negates those normals and leaves the others alone.
    const __m128 signB = _mm_and_ps(referenceB, _mm_set1_ps(-0.0f));
    // For three lanes the comparisons are 0 < 3, 1 < 3, 2 < 3 and 3 < 3, so the last lane is
    // masked out of the running minimum.
    const __m128 active = _mm_cmplt_ps(_mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f), _mm_set1_ps(static_cast<float>(laneCount)));
    const __m128 zero = _mm_setzero_ps();

    for (int32_t j = 0; j < batch.pointCount; ++j)
    {
        // The rotations of the current angles; a lane past the count repeats
        // the first lane's bodies, so its lookups find the rotations just made.
        const SolverRot& qA0 = rotations[batch.indexA[0]].Of(SolverLaneOf<0>(aA));
        const SolverRot& qB0 = rotations[batch.indexB[0]].Of(SolverLaneOf<0>(aB));
        const SolverRot& qA1 = rotations[batch.indexA[1]].Of(SolverLaneOf<1>(aA));
        const SolverRot& qB1 = rotations[batch.indexB[1]].Of(SolverLaneOf<1>(aB));
        const SolverRot& qA2 = rotations[batch.indexA[2]].Of(SolverLaneOf<2>(aA));
        const SolverRot& qB2 = rotations[batch.indexB[2]].Of(SolverLaneOf<2>(aB));
        const SolverRot& qA3 = rotations[batch.indexA[3]].Of(SolverLaneOf<3>(aA));
        const SolverRot& qB3 = rotations[batch.indexB[3]].Of(SolverLaneOf<3>(aB));
        const __m128 sA = _mm_setr_ps(qA0.s, qA1.s, qA2.s, qA3.s);
        const __m128 cosA = _mm_setr_ps(qA0.c, qA1.c, qA2.c, qA3.c);
        const __m128 sB = _mm_setr_ps(qB0.s, qB1.s, qB2.s, qB3.s);
        const __m128 cosB = _mm_setr_ps(qB0.c, qB1.c, qB2.c, qB3.c);

        // Transforms: p = c - q * localCenter.
        const __m128 lcAx = Lanes(batch.localCenterAX);
        const __m128 lcAy = Lanes(batch.localCenterAY);
        const __m128 lcBx = Lanes(batch.localCenterBX);
        const __m128 lcBy = Lanes(batch.localCenterBY);
        const __m128 pAx = _mm_sub_ps(cAx, _mm_sub_ps(_mm_mul_ps(cosA, lcAx), _mm_mul_ps(sA, lcAy)));
        const __m128 pAy = _mm_sub_ps(cAy, _mm_add_ps(_mm_mul_ps(sA, lcAx), _mm_mul_ps(cosA, lcAy)));
        const __m128 pBx = _mm_sub_ps(cBx, _mm_sub_ps(_mm_mul_ps(cosB, lcBx), _mm_mul_ps(sB, lcBy)));
        const __m128 pBy = _mm_sub_ps(cBy, _mm_add_ps(_mm_mul_ps(sB, lcBx), _mm_mul_ps(cosB, lcBy)));

        // The reference face's body and the incident one.
        const __m128 refS = SelectLanes(referenceB, sB, sA);
        const __m128 refC = SelectLanes(referenceB, cosB, cosA);
        const __m128 refPx = SelectLanes(referenceB, pBx, pAx);
        const __m128 refPy = SelectLanes(referenceB, pBy, pAy);
        // Swapping roles by mask replaces the kFaceA and kFaceB branches of
        // EvaluateContactPositionPoint: the plane follows the reference body and the clip point
        // the other.
        const __m128 incS = SelectLanes(referenceB, sA, sB);
        const __m128 incC = SelectLanes(referenceB, cosA, cosB);
        const __m128 incPx = SelectLanes(referenceB, pAx, pBx);
        const __m128 incPy = SelectLanes(referenceB, pAy, pBy);

        const __m128 lnx = Lanes(batch.localNormalX);
        const __m128 lny = Lanes(batch.localNormalY);
        const __m128 lpx = Lanes(batch.localPointX);
        const __m128 lpy = Lanes(batch.localPointY);
        const __m128 lqx = Lanes(batch.localPointsX[j]);
        const __m128 lqy = Lanes(batch.localPointsY[j]);
        __m128 nx = _mm_sub_ps(_mm_mul_ps(refC, lnx), _mm_mul_ps(refS, lny));
        __m128 ny = _mm_add_ps(_mm_mul_ps(refS, lnx), _mm_mul_ps(refC, lny));
        const __m128 planeX = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(refC, lpx), _mm_mul_ps(refS, lpy)), refPx);
        const __m128 planeY = _mm_add_ps(_mm_add_ps(_mm_mul_ps(refS, lpx), _mm_mul_ps(refC, lpy)), refPy);
        const __m128 clipX = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(incC, lqx), _mm_mul_ps(incS, lqy)), incPx);
        const __m128 clipY = _mm_add_ps(_mm_add_ps(_mm_mul_ps(incS, lqx), _mm_mul_ps(incC, lqy)), incPy);
        // Uses the normal as the reference body gives it, so the sign flip has to wait until after
        // this line.
        const __m128 separation = _mm_sub_ps(
            _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(clipX, planeX), nx), _mm_mul_ps(_mm_sub_ps(clipY, planeY), ny)),
                       Lanes(batch.radiusA)),
            Lanes(batch.radiusB));
        // The normal points from A to B.
        nx = _mm_xor_ps(nx, signB);
        ny = _mm_xor_ps(ny, signB);

        const __m128 rAx = _mm_sub_ps(clipX, cAx);
        const __m128 rAy = _mm_sub_ps(clipY, cAy);
        const __m128 rBx = _mm_sub_ps(clipX, cBx);
        const __m128 rBy = _mm_sub_ps(clipY, cBy);
        // With the separation as first operand, _mm_min_ps keeps the running minimum when the
        // separation is NaN, just as std::min does in the single solve.
        minSeparation = SelectLanes(active, _mm_min_ps(separation, minSeparation), minSeparation);

        // SolverClamp: min(high, value), then max(that, low).
        const __m128 C =
            _mm_max_ps(_mm_min_ps(zero, _mm_mul_ps(_mm_set1_ps(baumgarte),
                                                   _mm_add_ps(separation, _mm_set1_ps(kSolverLinearSlop)))),
                       _mm_set1_ps(-maxLinearCorrection));

        const __m128 rnA = _mm_sub_ps(_mm_mul_ps(rAx, ny), _mm_mul_ps(rAy, nx));
        const __m128 rnB = _mm_sub_ps(_mm_mul_ps(rBx, ny), _mm_mul_ps(rBy, nx));
        const __m128 K = _mm_add_ps(_mm_add_ps(_mm_add_ps(mA, mB), _mm_mul_ps(_mm_mul_ps(iA, rnA), rnA)),
                                    _mm_mul_ps(_mm_mul_ps(iB, rnB), rnB));
        // The division runs in every lane, even where K is zero; the select then discards the
        // infinity or NaN and puts zero there. The exclusive or with -0.0 negates C.
        const __m128 impulse =
            SelectLanes(_mm_cmpgt_ps(K, zero), _mm_div_ps(_mm_xor_ps(C, _mm_set1_ps(-0.0f)), K), zero);
        const __m128 Px = _mm_mul_ps(impulse, nx);
        const __m128 Py = _mm_mul_ps(impulse, ny);

        cAx = _mm_sub_ps(cAx, _mm_mul_ps(mA, Px));
        cAy = _mm_sub_ps(cAy, _mm_mul_ps(mA, Py));
        aA = _mm_sub_ps(aA, _mm_mul_ps(iA, _mm_sub_ps(_mm_mul_ps(rAx, Py), _mm_mul_ps(rAy, Px))));
        cBx = _mm_add_ps(cBx, _mm_mul_ps(mB, Px));
        cBy = _mm_add_ps(cBy, _mm_mul_ps(mB, Py));
        aB = _mm_add_ps(aB, _mm_mul_ps(iB, _mm_sub_ps(_mm_mul_ps(rBx, Py), _mm_mul_ps(rBy, Px))));
    }

    StoreBatchPositions(batch, p, positions);
}

// SolveContactPositionPoints on the lanes of a batch of centred circles: the
// same operations in the same order on each lane (the normal left as it is
// where the centres are closer than the epsilon, as Normalize does).
void SolveBatchCirclePositions(const SolverContactPositionBatch& batch, SolverPosition* positions,
                               const float baumgarte, const float maxLinearCorrection, __m128& minSeparation)
{
    const int32_t laneCount = batch.laneCount;
    BatchPositions p = LoadBatchPositions(batch, positions);
    __m128& cAx = p.cAx;
    __m128& cAy = p.cAy;
    __m128& aA = p.aA;
    __m128& cBx = p.cBx;
    __m128& cBy = p.cBy;
    __m128& aB = p.aB;

    const __m128 mA = Lanes(batch.invMassA);
    const __m128 iA = Lanes(batch.invIA);
    const __m128 mB = Lanes(batch.invMassB);
    const __m128 iB = Lanes(batch.invIB);
    const __m128 active = _mm_cmplt_ps(_mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f), _mm_set1_ps(static_cast<float>(laneCount)));
    const __m128 zero = _mm_setzero_ps();

    // A centred circle pair has one point, so there is no loop and the rotations play no part. For
    // centres (0, 0) and (3, 0) and radii of 2, the length is 3, the normal (1, 0), the separation
    // 3 - 2 - 2 = -1 and the point (1.5, 0).
    const __m128 dx = _mm_sub_ps(cBx, cAx);
    const __m128 dy = _mm_sub_ps(cBy, cAy);
    const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
    // A length of zero makes this infinite and the products NaN, yet tooShort selects the raw
    // difference in that lane, so neither reaches the result.
    const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), length);
    const __m128 tooShort = _mm_cmplt_ps(length, _mm_set1_ps(kSolverEpsilon));
    const __m128 nx = SelectLanes(tooShort, dx, _mm_mul_ps(dx, inverse));
    const __m128 ny = SelectLanes(tooShort, dy, _mm_mul_ps(dy, inverse));
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 pointX = _mm_mul_ps(half, _mm_add_ps(cAx, cBx));
    const __m128 pointY = _mm_mul_ps(half, _mm_add_ps(cAy, cBy));
    const __m128 separation = _mm_sub_ps(
        _mm_sub_ps(_mm_add_ps(_mm_mul_ps(dx, nx), _mm_mul_ps(dy, ny)), Lanes(batch.radiusA)), Lanes(batch.radiusB));

    const __m128 rAx = _mm_sub_ps(pointX, cAx);
    const __m128 rAy = _mm_sub_ps(pointY, cAy);
    const __m128 rBx = _mm_sub_ps(pointX, cBx);
    const __m128 rBy = _mm_sub_ps(pointY, cBy);
    minSeparation = SelectLanes(active, _mm_min_ps(separation, minSeparation), minSeparation);

    // SolverClamp: min(high, value), then max(that, low).
    const __m128 C = _mm_max_ps(
        _mm_min_ps(zero, _mm_mul_ps(_mm_set1_ps(baumgarte), _mm_add_ps(separation, _mm_set1_ps(kSolverLinearSlop)))),
        _mm_set1_ps(-maxLinearCorrection));

    // The arms lie along the normal, so these products cancel up to rounding and the push hardly
    // turns the bodies; dropping them could let a lane differ from the single solve.
    const __m128 rnA = _mm_sub_ps(_mm_mul_ps(rAx, ny), _mm_mul_ps(rAy, nx));
    const __m128 rnB = _mm_sub_ps(_mm_mul_ps(rBx, ny), _mm_mul_ps(rBy, nx));
    const __m128 K = _mm_add_ps(_mm_add_ps(_mm_add_ps(mA, mB), _mm_mul_ps(_mm_mul_ps(iA, rnA), rnA)),
                                _mm_mul_ps(_mm_mul_ps(iB, rnB), rnB));
    const __m128 impulse = SelectLanes(_mm_cmpgt_ps(K, zero), _mm_div_ps(_mm_xor_ps(C, _mm_set1_ps(-0.0f)), K), zero);
    const __m128 Px = _mm_mul_ps(impulse, nx);
    const __m128 Py = _mm_mul_ps(impulse, ny);

    cAx = _mm_sub_ps(cAx, _mm_mul_ps(mA, Px));
    cAy = _mm_sub_ps(cAy, _mm_mul_ps(mA, Py));
    aA = _mm_sub_ps(aA, _mm_mul_ps(iA, _mm_sub_ps(_mm_mul_ps(rAx, Py), _mm_mul_ps(rAy, Px))));
    cBx = _mm_add_ps(cBx, _mm_mul_ps(mB, Px));
    cBy = _mm_add_ps(cBy, _mm_mul_ps(mB, Py));
    aB = _mm_add_ps(aB, _mm_mul_ps(iB, _mm_sub_ps(_mm_mul_ps(rBx, Py), _mm_mul_ps(rBy, Px))));

    StoreBatchPositions(batch, p, positions);
}

// Splits the waves into entries: up to four constraints of one kind in a wave
// make a batch (addBatch(indices, laneCount, kind) answers its number, written
// as -1 - number); a constraint of kind 0, or alone of its kind in its wave,
// is written as its own index. kindOf(index) is 0 for a constraint solved
// alone and 0 < k < kKinds for one that may share a batch with others of kind
// k. Answers the count written.
template <int32_t kKinds, typename KindOf, typename AddBatch>
int32_t SplitWaves(const int32_t* waveOrder, const int32_t* waveEnds, const int32_t waveCount, const KindOf kindOf,
                   const AddBatch addBatch, int32_t* order)
{
    constexpr int32_t kLanes = 4;
    int32_t written = 0;
    int32_t waveBegin = 0;
    for (int32_t wave = 0; wave < waveCount; ++wave)
    {
        const int32_t waveEnd = waveEnds[wave];
        int32_t pending[kKinds][kLanes];
        // Each wave starts with empty groups, so a batch never spans two waves and no two of its
        // real lanes share a body.
        int32_t pendingCount[kKinds] = {};
        for (int32_t k = waveBegin; k < waveEnd; ++k)
        {
            const int32_t index = waveOrder[k];
            const int32_t kind = kindOf(index);
            if (kind == 0)
            {
                // Written at once, ahead of groups still filling. The order inside a wave may
                // change because its contacts have no body in common.
                order[written++] = index;
                continue;
            }
            pending[kind][pendingCount[kind]++] = index;
            if (pendingCount[kind] < kLanes)
                continue;
            // Batch 0 becomes -1 and batch 1 becomes -2, so a negative entry is always a batch and
            // -1 - entry gives back its number. Six contacts of kinds 1, 1, 2, 1, 1, 2 give -1 for
            // contacts 0, 1, 3 and 4 when the group fills, then -2 for contacts 2 and 5 at the end
            // of the wave.
            order[written++] = -1 - addBatch(pending[kind], kLanes, kind);
            pendingCount[kind] = 0;
        }
        // Groups of two or three become partly filled batches and a single one stays an index, so
        // each batch has at least two lanes and half as many batches as contacts are enough. Kind
        // 0 never waits here, hence the start at 1.
        for (int32_t kind = 1; kind < kKinds; ++kind)
        {
            if (pendingCount[kind] == 1)
                order[written++] = pending[kind][0];
            else if (pendingCount[kind] > 1)
                order[written++] = -1 - addBatch(pending[kind], pendingCount[kind], kind);
        }
        waveBegin = waveEnd;
    }
    return written;
}

// One contact's position pass on the island's positions.
void SolveContactPosition(const SolverContactPositionConstraint& pc, const ContactSolverPositionMasses& masses,
                          const float baumgarte, const float maxLinearCorrection, SolverPosition* positions,
                          float& minSeparation)
{
    // The poses are worked on as copies and both written back, so the two indices must differ;
    // with equal ones the second store would overwrite the first.
    SolverPosition positionA = positions[pc.indexA];
    SolverPosition positionB = positions[pc.indexB];
    SolveContactPositionPoints(pc, masses, baumgarte, maxLinearCorrection, positionA, positionB, minSeparation);
    positions[pc.indexA] = positionA;
    positions[pc.indexB] = positionB;
}

// The same with the contact's own masses, as the main solve moves them.
void SolveContactPosition(const SolverContactPositionConstraint& pc, const SolverTuning& tuning,
                          SolverPosition* positions, float& minSeparation)
{
    SolveContactPosition(pc, ContactSolverPositionMasses{pc.invMassA, pc.invIA, pc.invMassB, pc.invIB},
                         tuning.baumgarte, tuning.maxLinearCorrection, positions, minSeparation);
}

// Copies velocity constraints into the lanes of a batch, four fields at a
// time; the lanes past the count repeat the first.
void FillVelocityBatch(SolverContactVelocityBatch* batch, const SolverContactVelocityConstraint* constraints,
                       const int32_t* indices, const int32_t laneCount, const int32_t pointCount)
{
    static_assert(offsetof(SolverContactVelocityConstraint, invMassB) ==
                          offsetof(SolverContactVelocityConstraint, invMassA) + 4 &&
                      offsetof(SolverContactVelocityConstraint, invIA) ==
                          offsetof(SolverContactVelocityConstraint, invMassA) + 8 &&
                      offsetof(SolverContactVelocityConstraint, invIB) ==
                          offsetof(SolverContactVelocityConstraint, invMassA) + 12 &&
                      offsetof(SolverContactVelocityConstraint, normal) ==
                          offsetof(SolverContactVelocityConstraint, friction) + 8,
                  "the fields copied four at a time lie together");
    static_assert(offsetof(SolverVelocityConstraintPoint, normalImpulse) == 16 &&
                      offsetof(SolverVelocityConstraintPoint, tangentMass) == 28,
                  "a point's fields copied four at a time lie together");

    batch->pointCount = pointCount;
    batch->laneCount = laneCount;
    int32_t lanes[SolverContactVelocityBatch::kLaneCount];
    for (int32_t lane = 0; lane < SolverContactVelocityBatch::kLaneCount; ++lane)
    {
        lanes[lane] = indices[lane < laneCount ? lane : 0];
        const SolverContactVelocityConstraint& vc = constraints[lanes[lane]];
        batch->indexA[lane] = vc.indexA;
        batch->indexB[lane] = vc.indexB;
        // GatherBatchImpulses uses this to send each lane's impulses back to the constraint they
        // came from.
        batch->constraint[lane] = lanes[lane];
    }
    const SolverContactVelocityConstraint& vc0 = constraints[lanes[0]];
    const SolverContactVelocityConstraint& vc1 = constraints[lanes[1]];
    const SolverContactVelocityConstraint& vc2 = constraints[lanes[2]];
    const SolverContactVelocityConstraint& vc3 = constraints[lanes[3]];

    __m128 rows[4];
    // invMassA, invMassB, invIA, invIB.
    TransposeFields(&vc0.invMassA, &vc1.invMassA, &vc2.invMassA, &vc3.invMassA, rows);
    _mm_storeu_ps(batch->invMassA, rows[0]);
    _mm_storeu_ps(batch->invMassB, rows[1]);
    _mm_storeu_ps(batch->invIA, rows[2]);
    _mm_storeu_ps(batch->invIB, rows[3]);
    // friction, the point count's bits, normal.x, normal.y; the tangent is
    // SolverCross(normal, 1): (normal.y, -normal.x).
    TransposeFields(&vc0.friction, &vc1.friction, &vc2.friction, &vc3.friction, rows);
    _mm_storeu_ps(batch->friction, rows[0]);
    _mm_storeu_ps(batch->normalX, rows[2]);
    _mm_storeu_ps(batch->normalY, rows[3]);
    _mm_storeu_ps(batch->tangentX, rows[3]);
    // The exclusive or flips the sign of normal.x: a normal of (0.6, 0.8) gives the tangent (0.8,
    // -0.6), matching the one that WarmStart computes.
    _mm_storeu_ps(batch->tangentY, _mm_xor_ps(rows[2], _mm_set1_ps(-0.0f)));

    for (int32_t j = 0; j < pointCount; ++j)
    {
        SolverContactVelocityBatch::Point& point = batch->points[j];
        TransposeFields(&vc0.points[j].rnA, &vc1.points[j].rnA, &vc2.points[j].rnA, &vc3.points[j].rnA, rows);
        _mm_storeu_ps(point.rnA, rows[0]);
        _mm_storeu_ps(point.rnB, rows[1]);
        _mm_storeu_ps(point.rtA, rows[2]);
        _mm_storeu_ps(point.rtB, rows[3]);
        TransposeFields(&vc0.points[j].normalImpulse, &vc1.points[j].normalImpulse, &vc2.points[j].normalImpulse,
                        &vc3.points[j].normalImpulse, rows);
        // From here on the batch has its own impulses beside the constraint's; GatherBatchImpulses
        // brings the two together again.
        _mm_storeu_ps(point.normalImpulse, rows[0]);
        _mm_storeu_ps(point.tangentImpulse, rows[1]);
        _mm_storeu_ps(point.normalMass, rows[2]);
        _mm_storeu_ps(point.tangentMass, rows[3]);
        _mm_storeu_ps(point.velocityBias, _mm_setr_ps(vc0.points[j].velocityBias, vc1.points[j].velocityBias,
                                                      vc2.points[j].velocityBias, vc3.points[j].velocityBias));
    }
    // K and its inverse are set only for constraints that keep two points, so reading them for a
    // single point would copy unset memory.
    if (pointCount != 2)
        return;
    TransposeFields(&vc0.K.ex.x, &vc1.K.ex.x, &vc2.K.ex.x, &vc3.K.ex.x, rows);
    _mm_storeu_ps(batch->kExX, rows[0]);
    _mm_storeu_ps(batch->kExY, rows[1]);
    _mm_storeu_ps(batch->kEyX, rows[2]);
    _mm_storeu_ps(batch->kEyY, rows[3]);
    TransposeFields(&vc0.normalMass.ex.x, &vc1.normalMass.ex.x, &vc2.normalMass.ex.x, &vc3.normalMass.ex.x, rows);
    _mm_storeu_ps(batch->inverseExX, rows[0]);
    _mm_storeu_ps(batch->inverseExY, rows[1]);
    _mm_storeu_ps(batch->inverseEyX, rows[2]);
    _mm_storeu_ps(batch->inverseEyY, rows[3]);
}
} // namespace

SolverContactSolver::SolverContactSolver(const SolverContactSolverDef& definition)
    : m_Step(definition.step), m_Positions(definition.positions), m_Velocities(definition.velocities),
      m_Allocator(definition.allocator), m_Contacts(definition.contacts), m_Count(definition.count),
      m_SolveOrder(nullptr), m_SolveOrderCount(0), m_Batches(nullptr), m_BatchCount(0), m_BatchImpulsesNewer(false),
      m_PositionOrder(nullptr), m_PositionOrderCount(0), m_PositionBatches(nullptr), m_PositionBatchCount(0),
      m_Rotations(nullptr), m_WaveOrder(nullptr), m_WaveEnds(nullptr), m_WaveCount(0), m_BodyCount(0)
{
    // Scratch memory sized for the count, not constructed: a field holds nothing meaningful until
    // it is written, hence the assignments below even for contacts without points.
    m_PositionConstraints = static_cast<SolverContactPositionConstraint*>(
        m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(SolverContactPositionConstraint))));
    m_VelocityConstraints = static_cast<SolverContactVelocityConstraint*>(
        m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(SolverContactVelocityConstraint))));

    for (int32_t i = 0; i < m_Count; ++i)
    {
        SolverContact* const contact = m_Contacts[i];
        const SolverFixture* const fixtureA = contact->GetFixtureA();
        const SolverFixture* const fixtureB = contact->GetFixtureB();
        const SolverBody* const bodyA = fixtureA->GetBody();
        const SolverBody* const bodyB = fixtureB->GetBody();
        const SolverManifold* const manifold = contact->GetManifold();
        // The island indices address the shared pose and velocity arrays, so they must be assigned
        // and those arrays filled before construction.
        const int32_t indexA = bodyA->m_IslandIndex;
        const int32_t indexB = bodyB->m_IslandIndex;

        // A body whose state is not finite waits for its owner's reset; its
        // contacts apply nothing so that the values do not spread.
        const bool finite = SolverIsFinite(m_Positions[indexA]) && SolverIsFinite(m_Positions[indexB]) &&
                            SolverIsFinite(m_Velocities[indexA]) && SolverIsFinite(m_Velocities[indexB]);
        // Zero points takes the contact out of the later work: initialization and warm starting
        // skip it, and ComputeWaves leaves it out of the schedule.
        const int32_t pointCount = finite ? manifold->pointCount : 0;

        SolverContactVelocityConstraint* const vc = m_VelocityConstraints + i;
        vc->friction = contact->m_Friction;
        vc->restitution = contact->m_Restitution;
        vc->indexA = indexA;
        vc->indexB = indexB;
        vc->invMassA = bodyA->m_InvMass;
        vc->invMassB = bodyB->m_InvMass;
        vc->invIA = bodyA->m_InvI;
        vc->invIB = bodyB->m_InvI;
        vc->contactIndex = i;
        vc->pointCount = pointCount;

        SolverContactPositionConstraint* const pc = m_PositionConstraints + i;
        pc->indexA = indexA;
        pc->indexB = indexB;
        pc->invMassA = bodyA->m_InvMass;
        pc->invMassB = bodyB->m_InvMass;
        pc->localCenterA = bodyA->m_Sweep.localCenter;
        pc->localCenterB = bodyB->m_Sweep.localCenter;
        // The rotations at construction time, good only while the island positions have not moved;
        // InitializeVelocityConstraints uses them in place of a sine and cosine when told so.
        pc->rotationA = bodyA->GetTransform().q;
        pc->rotationB = bodyB->GetTransform().q;
        pc->invIA = bodyA->m_InvI;
        pc->invIB = bodyB->m_InvI;
        pc->localNormal = manifold->localNormal;
        pc->localPoint = manifold->localPoint;
        pc->pointCount = pointCount;
        pc->radiusA = fixtureA->GetShape()->GetRadius();
        pc->radiusB = fixtureB->GetShape()->GetRadius();
        pc->type = manifold->type;
        const SolverVec2 zero(0.0f, 0.0f);
        // All four local vectors must be zero; a single offset would make the rotations matter,
        // and the contact then takes the general circle path.
        pc->centredCircles = manifold->type == SolverManifold::kCircles && manifold->localPoint == zero &&
                             manifold->points[0].localPoint == zero && pc->localCenterA == zero &&
                             pc->localCenterB == zero;

        // The rest of a used point is set by InitializeVelocityConstraints;
        // nothing reads an unused one.
        for (int32_t j = 0; j < pointCount; ++j)
        {
            SolverVelocityConstraintPoint* const vcp = vc->points + j;
            const SolverManifoldPoint* const mp = manifold->points + j;
            // The manifold's impulses, scaled by dtRatio, are the starting guess: 4 at a ratio of
            // 0.5 starts at 2. Without warm starting they are still set to zero, since the batches
            // copy them and StoreImpulses writes them back.
            vcp->normalImpulse = m_Step.warmStarting ? m_Step.dtRatio * mp->normalImpulse : 0.0f;
            vcp->tangentImpulse = m_Step.warmStarting ? m_Step.dtRatio * mp->tangentImpulse : 0.0f;
            pc->localPoints[j] = mp->localPoint;
        }
    }
}

SolverContactSolver::~SolverContactSolver()
{
    // Blocks go back in the reverse of the order they were taken: the position schedule came last,
    // so it is released first, and the two constraint arrays, taken by the constructor, go last. A
    // schedule that was never made has a null order and is skipped.
    if (m_PositionOrder != nullptr)
    {
        m_Allocator->Free(m_Rotations);
        m_Allocator->Free(m_PositionBatches);
        m_Allocator->Free(m_PositionOrder);
    }
    if (m_SolveOrder != nullptr)
    {
        m_Allocator->Free(m_Batches);
        m_Allocator->Free(m_SolveOrder);
        m_Allocator->Free(m_WaveEnds);
        m_Allocator->Free(m_WaveOrder);
    }
    m_Allocator->Free(m_VelocityConstraints);
    m_Allocator->Free(m_PositionConstraints);
}

void SolverContactSolver::InitializeVelocityConstraints(const bool unmovedPositions)
{
    const float velocityThreshold = GetSolverTuning().velocityThreshold;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        SolverContactVelocityConstraint* const vc = m_VelocityConstraints + i;
        // The normal and the points' arms, masses and bias stay unset here, so any later loop has
        // to skip such a contact too.
        if (vc->pointCount == 0)
            continue;
        const SolverContactPositionConstraint* const pc = m_PositionConstraints + i;
        const SolverManifold* const manifold = m_Contacts[vc->contactIndex]->GetManifold();

        const int32_t indexA = vc->indexA;
        const int32_t indexB = vc->indexB;
        const float mA = vc->invMassA;
        const float mB = vc->invMassB;
        const float iA = vc->invIA;
        const float iB = vc->invIB;

        const SolverVec2 cA = m_Positions[indexA].c;
        const SolverVec2 vA = m_Velocities[indexA].v;
        const float wA = m_Velocities[indexA].w;
        const SolverVec2 cB = m_Positions[indexB].c;
        const SolverVec2 vB = m_Velocities[indexB].v;
        const float wB = m_Velocities[indexB].w;

        // A body's rotation is always that of its angle, which the island's
        // position starts from.
        const SolverTransform transformA = unmovedPositions
                                               ? ContactSolverTransform(cA, pc->rotationA, pc->localCenterA)
                                               : ContactSolverTransform(m_Positions[indexA], pc->localCenterA);
        // The flag must be false once the angles have changed since construction; the stored
        // rotation would then be out of date and place the contact points wrongly.
        const SolverTransform transformB = unmovedPositions
                                               ? ContactSolverTransform(cB, pc->rotationB, pc->localCenterB)
                                               : ContactSolverTransform(m_Positions[indexB], pc->localCenterB);

        SolverWorldManifold worldManifold;
        worldManifold.Initialize(manifold, transformA, pc->radiusA, transformB, pc->radiusB);

        vc->normal = worldManifold.normal;
        const SolverVec2 tangent = SolverCross(vc->normal, 1.0f);

        for (int32_t j = 0; j < vc->pointCount; ++j)
        {
            SolverVelocityConstraintPoint* const vcp = vc->points + j;
            const SolverVec2 rA = worldManifold.points[j] - cA;
            const SolverVec2 rB = worldManifold.points[j] - cB;

            // Only the cross products are kept, not the arms: a spin w of body A moves the contact
            // point along the normal at w times rnA, which is all that the impulses need.
            const float rnA = SolverCross(rA, vc->normal);
            const float rnB = SolverCross(rB, vc->normal);
            const float kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            // The inverse of K turns a velocity error straight into an impulse: inverse masses of
            // 1 and 3 without a lever arm give K = 4 and a mass of 0.25. Zero marks a pair that
            // cannot be moved.
            vcp->normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;

            const float rtA = SolverCross(rA, tangent);
            const float rtB = SolverCross(rB, tangent);
            const float kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
            vcp->tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;

            vcp->rnA = rnA;
            vcp->rnB = rnB;
            vcp->rtA = rtA;
            vcp->rtB = rtB;

            // Restitution only for impacts faster than the threshold.
            vcp->velocityBias = 0.0f;
            // Negative while the bodies approach, since the normal points from A to B. With a
            // threshold of 1 and a restitution of 0.5, vRel = -4 gives a bias of 2, while vRel =
            // -0.8 gives none. WarmStart changes the velocities read here, another reason for it
            // to come later.
            const float vRel = SolverDot(vc->normal, vB - vA) + wB * rnB - wA * rnA;
            if (vRel < -velocityThreshold)
                vcp->velocityBias = -vc->restitution * vRel;
        }

        if (vc->pointCount == 2)
        {
            const float rn1A = vc->points[0].rnA;
            const float rn1B = vc->points[0].rnB;
            const float rn2A = vc->points[1].rnA;
            const float rn2B = vc->points[1].rnB;

            // K couples the two points: k12 is the speed that a unit impulse at one gives the
            // other along the normal, k11 and k22 the effect of each on itself.
            const float k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
            const float k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
            const float k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;

            // Solve both points as a block only while K is well conditioned.
            if (k11 * k11 < kSolverMaxConditionNumber * (k11 * k22 - k12 * k12))
            {
                // Two points with equal arms give k11 = k22 = k12, a determinant of zero and a
                // failed test, so GetInverse is reached only with a positive determinant.
                vc->K.ex.Set(k11, k12);
                vc->K.ey.Set(k12, k22);
                vc->normalMass = vc->K.GetInverse();
            }
            else
            {
                // The velocity solve goes on with the first point alone. The position constraint
                // keeps its own count, so both points still push the bodies apart there.
                vc->pointCount = 1;
            }
        }
    }

    // Must follow the loop: FillVelocityBatch copies normals, masses and bias, and the grouping
    // goes by the final point counts, including the points dropped above.
    if (m_SolveOrder == nullptr)
        ScheduleVelocityConstraints();
}

// Orders the contacts so that solving wave by wave gives the same result as solving in contact
// order. Two contacts with a common body never share a wave, and the later one always lands in a
// later wave, so each body meets its contacts in the original order.
void SolverContactSolver::ComputeWaves()
{
    m_WaveOrder = static_cast<int32_t*>(m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(int32_t))));
    // One entry more than contacts: the counting below shifts by one, and there can be as many
    // waves as contacts.
    m_WaveEnds = static_cast<int32_t*>(m_Allocator->Allocate((m_Count + 1) * static_cast<int32_t>(sizeof(int32_t))));
    m_BodyCount = 0;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactPositionConstraint& pc = m_PositionConstraints[i];
        m_BodyCount = std::max(m_BodyCount, std::max(pc.indexA, pc.indexB) + 1);
    }

    // A contact's wave is the one after the last wave that used either of
    // its bodies; contacts without points are left out.
    int32_t* const waves =
        static_cast<int32_t*>(m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(int32_t))));
    int32_t* const bodyWaves =
        static_cast<int32_t*>(m_Allocator->Allocate(m_BodyCount * static_cast<int32_t>(sizeof(int32_t))));
    // Zero means no wave has used the body yet; otherwise the entry is the first wave still open
    // to it.
    std::fill(bodyWaves, bodyWaves + m_BodyCount, 0);
    m_WaveCount = 0;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactPositionConstraint& pc = m_PositionConstraints[i];
        if (pc.pointCount == 0)
        {
            waves[i] = -1;
            continue;
        }
        // For bodies (0, 1), (1, 2), (2, 3) and (4, 5) the waves are 0, 1, 2 and 0: a chain gets
        // one wave per link, while an unconnected pair joins the first. Static bodies are no
        // exception, so contacts on one shared ground entry also fall into separate waves.
        const int32_t wave = std::max(bodyWaves[pc.indexA], bodyWaves[pc.indexB]);
        waves[i] = wave;
        bodyWaves[pc.indexA] = wave + 1;
        bodyWaves[pc.indexB] = wave + 1;
        m_WaveCount = std::max(m_WaveCount, wave + 1);
    }

    // The contacts by wave, each wave in contact order; each wave's start
    // moves on to its end.
    std::fill(m_WaveEnds, m_WaveEnds + m_WaveCount + 1, 0);
    // Counts go one slot up so that the running sum yields starts. For the four contacts above the
    // array reads 0, 2, 1, 1, then 0, 2, 3, 4 as starts, and begins 2, 3, 4 as ends once the
    // contacts are placed in the order 0, 3, 1, 2.
    for (int32_t i = 0; i < m_Count; ++i)
    {
        if (waves[i] >= 0)
            ++m_WaveEnds[waves[i] + 1];
    }
    for (int32_t wave = 0; wave < m_WaveCount; ++wave)
        m_WaveEnds[wave + 1] += m_WaveEnds[wave];
    for (int32_t i = 0; i < m_Count; ++i)
    {
        if (waves[i] >= 0)
            m_WaveOrder[m_WaveEnds[waves[i]]++] = i;
    }

    m_Allocator->Free(bodyWaves);
    m_Allocator->Free(waves);
}

void SolverContactSolver::ScheduleVelocityConstraints()
{
    ComputeWaves();
    m_SolveOrder = static_cast<int32_t*>(m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(int32_t))));
    // Every batch holds at least two contacts.
    m_Batches = static_cast<SolverContactVelocityBatch*>(
        m_Allocator->Allocate(m_Count / 2 * static_cast<int32_t>(sizeof(SolverContactVelocityBatch))));
    // The velocity constraints leave out the same contacts (no points, or a
    // body that is not finite) and may have dropped a point.
    m_SolveOrderCount = SplitWaves<kSolverMaxManifoldPoints + 1>(
        m_WaveOrder, m_WaveEnds, m_WaveCount,
        [this](const int32_t index) { return m_VelocityConstraints[index].pointCount; },
        [this](const int32_t* indices, const int32_t laneCount, const int32_t pointCount)
        {
            FillVelocityBatch(m_Batches + m_BatchCount, m_VelocityConstraints, indices, laneCount, pointCount);
            return m_BatchCount++;
        },
        m_SolveOrder);
}

void SolverContactSolver::SchedulePositionConstraints()
{
    // Reuses the waves of the velocity schedule, so it may run only after
    // ScheduleVelocityConstraints. The grouping is made anew, because here faces and circles
    // follow different formulas and points dropped from the velocity solve are still present.
    m_PositionOrder = static_cast<int32_t*>(m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(int32_t))));
    m_PositionBatches = static_cast<SolverContactPositionBatch*>(
        m_Allocator->Allocate(m_Count / 2 * static_cast<int32_t>(sizeof(SolverContactPositionBatch))));
    m_Rotations = static_cast<SolverRotationCache*>(
        m_Allocator->Allocate(m_BodyCount * static_cast<int32_t>(sizeof(SolverRotationCache))));
    // The caches are raw memory too and must be reset before the first Of looks at one.
    for (int32_t i = 0; i < m_BodyCount; ++i)
        m_Rotations[i].Reset();
    // Face manifolds are batched by point count, centred circles apart (kind
    // kCentredCirclesKind); other circles are solved alone.
    constexpr int32_t kCentredCirclesKind = kSolverMaxManifoldPoints + 1;
    m_PositionOrderCount = SplitWaves<kCentredCirclesKind + 1>(
        m_WaveOrder, m_WaveEnds, m_WaveCount,
        [this](const int32_t index)
        {
            const SolverContactPositionConstraint& pc = m_PositionConstraints[index];
            if (pc.type != SolverManifold::kCircles)
                return pc.pointCount;
            return pc.centredCircles ? kCentredCirclesKind : 0;
        },
        [this](const int32_t* indices, const int32_t laneCount, const int32_t kind)
        {
            // Centred circles have a kind number above any point count, so it is turned back into
            // the one point they have.
            FillPositionBatch(m_PositionBatches + m_PositionBatchCount, m_PositionConstraints, indices, laneCount,
                              kind == kCentredCirclesKind ? 1 : kind);
            return m_PositionBatchCount++;
        },
        m_PositionOrder);
}

void SolverContactSolver::GatherBatchImpulses()
{
    // The flag says that the batches hold later impulses than the constraints. Clearing it at the
    // end lets further calls return at once until it is raised again.
    if (!m_BatchImpulsesNewer)
        return;
    for (int32_t b = 0; b < m_BatchCount; ++b)
    {
        const SolverContactVelocityBatch& batch = m_Batches[b];
        // Stops at the real lanes: the repeated ones hold the first contact's number and would
        // write to it again.
        for (int32_t lane = 0; lane < batch.laneCount; ++lane)
        {
            SolverContactVelocityConstraint& vc = m_VelocityConstraints[batch.constraint[lane]];
            for (int32_t j = 0; j < batch.pointCount; ++j)
            {
                vc.points[j].normalImpulse = batch.points[j].normalImpulse[lane];
                vc.points[j].tangentImpulse = batch.points[j].tangentImpulse[lane];
            }
        }
    }
    m_BatchImpulsesNewer = false;
}

const SolverContactVelocityConstraint* SolverContactSolver::GetVelocityConstraints()
{
    GatherBatchImpulses();
    return m_VelocityConstraints;
}

void SolverContactSolver::WarmStart()
{
    // Applies the impulses taken over from the manifolds. It reads the constraints without
    // GatherBatchImpulses and needs the normals and arms set by InitializeVelocityConstraints, so
    // it belongs after that call and before the batches change their impulses.
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactVelocityConstraint* const vc = m_VelocityConstraints + i;
        if (vc->pointCount == 0)
            continue;
        const int32_t indexA = vc->indexA;
        const int32_t indexB = vc->indexB;
        const float mA = vc->invMassA;
        const float iA = vc->invIA;
        const float mB = vc->invMassB;
        const float iB = vc->invIB;

        SolverVec2 vA = m_Velocities[indexA].v;
        float wA = m_Velocities[indexA].w;
        SolverVec2 vB = m_Velocities[indexB].v;
        float wB = m_Velocities[indexB].w;

        const SolverVec2 normal = vc->normal;
        const SolverVec2 tangent = SolverCross(normal, 1.0f);
        for (int32_t j = 0; j < vc->pointCount; ++j)
        {
            const SolverVelocityConstraintPoint* const vcp = vc->points + j;
            const SolverVec2 P = vcp->normalImpulse * normal + vcp->tangentImpulse * tangent;
            // Since the cross product is linear, the stored rnA and rtA give the same torque as
            // crossing the arm with P, without needing the arm.
            wA -= iA * (vcp->normalImpulse * vcp->rnA + vcp->tangentImpulse * vcp->rtA);
            // A loses the momentum that B gains: with a normal of (1, 0), a normal impulse of 4,
            // no tangent impulse and inverse masses of 0.5 and 0.25, vA.x falls by 2 and vB.x
            // rises by 1.
            vA -= mA * P;
            wB += iB * (vcp->normalImpulse * vcp->rnB + vcp->tangentImpulse * vcp->rtB);
            vB += mB * P;
        }

        m_Velocities[indexA].v = vA;
        m_Velocities[indexA].w = wA;
        m_Velocities[indexB].v = vB;
        m_Velocities[indexB].w = wB;
    }
}

void SolverContactSolver::StoreImpulses()
{
    // Gathering first matters: otherwise contacts solved in batches would write their starting
    // impulses back.
    GatherBatchImpulses();
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactVelocityConstraint* const vc = m_VelocityConstraints + i;
        SolverManifold* const manifold = m_Contacts[vc->contactIndex]->GetManifold();
        for (int32_t j = 0; j < vc->pointCount; ++j)
        {
            manifold->points[j].normalImpulse = vc->points[j].normalImpulse;
            manifold->points[j].tangentImpulse = vc->points[j].tangentImpulse;
        }
    }
}

bool SolverContactSolver::SolvePositionConstraints()
{
    const SolverTuning& tuning = GetSolverTuning();
    // Starting at zero means that with no overlap, or with no contacts at all, the pass reports
    // success.
    float minSeparation = 0.0f;

    // Batched once the velocity iterations' order exists, so that the
    // scratch blocks are freed in reverse order.
    if (m_PositionOrder == nullptr && m_SolveOrder != nullptr)
        SchedulePositionConstraints();
    if (m_PositionOrder == nullptr)
    {
        // Without a velocity schedule there are no waves to batch by, so the contacts are solved
        // one by one in contact order.
        for (int32_t i = 0; i < m_Count; ++i)
            SolveContactPosition(m_PositionConstraints[i], tuning, m_Positions, minSeparation);
        return minSeparation >= kContactSolverAllowedPenetration;
    }

    __m128 laneMinSeparation = _mm_setzero_ps();
    for (int32_t k = 0; k < m_PositionOrderCount; ++k)
    {
        // Batches and single contacts are mixed in wave order, and each entry must finish before
        // the next starts, because later waves read the poses that earlier ones stored.
        const int32_t entry = m_PositionOrder[k];
        if (entry >= 0)
            SolveContactPosition(m_PositionConstraints[entry], tuning, m_Positions, minSeparation);
        else if (m_PositionBatches[-1 - entry].centredCircles)
            SolveBatchCirclePositions(m_PositionBatches[-1 - entry], m_Positions, tuning.baumgarte,
                                      tuning.maxLinearCorrection, laneMinSeparation);
        else
            SolveBatchPositionPoints(m_PositionBatches[-1 - entry], m_Positions, m_Rotations, tuning.baumgarte,
                                     tuning.maxLinearCorrection, laneMinSeparation);
    }
    // The batches keep a minimum per lane; folding the four into the scalar one gives the deepest
    // separation over both paths. The aligned store _mm_store_ps needs the 16-byte alignment.
    alignas(16) float laneMinima[SolverContactPositionBatch::kLaneCount];
    _mm_store_ps(laneMinima, laneMinSeparation);
    for (const float laneMinimum : laneMinima)
        minSeparation = std::min(minSeparation, laneMinimum);

    return minSeparation >= kContactSolverAllowedPenetration;
}

bool SolverContactSolver::SolveTOIPositionConstraints(const int32_t toiIndexA, const int32_t toiIndexB)
{
    const SolverTuning& tuning = GetSolverTuning();
    float minSeparation = 0.0f;

    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactPositionConstraint* const pc = m_PositionConstraints + i;
        const int32_t indexA = pc->indexA;
        const int32_t indexB = pc->indexB;

        // Every body but the two of the event counts as immovable.
        float mA = 0.0f;
        float iA = 0.0f;
        // The test covers both event indices because the contact may list the two bodies in either
        // order, and one of its bodies may be another one.
        if (indexA == toiIndexA || indexA == toiIndexB)
        {
            mA = pc->invMassA;
            iA = pc->invIA;
        }
        float mB = 0.0f;
        float iB = 0.0f;
        if (indexB == toiIndexA || indexB == toiIndexB)
        {
            mB = pc->invMassB;
            iB = pc->invIB;
        }

        // With both masses and inertias zero K is zero, so a contact of two other bodies moves
        // nothing, yet its separation still counts toward the answer. The factor toiBaumgarte
        // replaces the main solve's.
        SolveContactPosition(*pc, ContactSolverPositionMasses{mA, iA, mB, iB}, tuning.toiBaumgarte,
                             tuning.maxLinearCorrection, m_Positions, minSeparation);
    }

    // Stricter than the main solve: a measured separation of -2 slops passes there and fails here.
    return minSeparation >= kContactSolverAllowedTOIPenetration;
}
