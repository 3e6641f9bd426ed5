/*
 * Runs one pass of sequential impulses over the contacts, changing body velocities in place.
 * SolverContactSolver::SolveVelocityConstraints walks the solve order and hands an entry either to
 * the scalar SolveContactVelocity or to the four-lane SolveBatchVelocity. Both load the two
 * bodies' velocities into a local struct, solve friction, then the normal impulses, and store the
 * velocities back. Because the velocity array is shared, a contact starts from what earlier
 * contacts left there, so the order of solving affects the result. Accumulated impulses stay in
 * the constraint or batch and are the starting point of the next pass.
 */
#include "Runtime/Physics2D/Solver/SolverContactSolver.h"

#include <algorithm>
#include <xmmintrin.h>

#include "Runtime/Physics2D/Solver/SolverLanes.h"

// The velocity iterations, in a file of their own so that they are compiled
// as the scalar chains of dependent updates they are (see CMakeLists.txt).

namespace
{
// The two bodies of a contact while its velocity constraint is solved, as
// scalars so that they stay in registers.
struct ContactSolverVelocities
{
    // The m and i members are inverse masses and inverse inertias, copied from invMassA, invIA and
    // their B twins. A body with zeros there is left unmoved by ApplyImpulse.
    float mA;
    float iA;
    float mB;
    float iB;
    float vAx;
    float vAy;
    float wA;
    float vBx;
    float vBy;
    float wB;
};

// Relative velocity at a point along a direction: dot(vB - vA, d) + wB rB - wA rA.
[[gnu::always_inline]] inline float RelativeVelocity(const ContactSolverVelocities& v, const float dx, const float dy,
                                                     const float rA, const float rB)
{
    // The order of the additions matters because float addition is not associative:
    // BatchRelativeVelocity repeats this grouping, and changing one alone would let the two paths
    // round the same contact differently.
    return (((v.vBx - v.vAx) * dx + (v.vBy - v.vAy) * dy) + v.wB * rB) - v.wA * rA;
}

// Applies the impulse (px, py) and the angular velocity changes it makes.
[[gnu::always_inline]] inline void ApplyImpulse(ContactSolverVelocities& v, const float px, const float py,
                                                const float angularA, const float angularB)
{
    // The impulse acts on B and its opposite on A. Inverse mass is applied here, while angularA
    // and angularB must arrive already multiplied by inverse inertia and lever arm.
    v.vAx -= v.mA * px;
    v.vAy -= v.mA * py;
    v.wA -= angularA;
    v.vBx += v.mB * px;
    v.vBy += v.mB * py;
    v.wB += angularB;
}

// Drives the sliding speed at one point towards zero, within the friction limit. The clamp is on
// the accumulated impulse, not on this step, so a later pass can take back an excess. With
// friction 0.5 and normalImpulse 4 the bound is 2: a stored tangentImpulse of 1.5 and a lambda of
// 1 give 2.5, clamped to 2, and just 0.5 is applied.
[[gnu::always_inline]] inline void SolveFrictionPoint(SolverVelocityConstraintPoint& vcp, const float tx,
                                                      const float ty, const float friction, ContactSolverVelocities& v)
{
    const float vt = RelativeVelocity(v, tx, ty, vcp.rtA, vcp.rtB);
    float lambda = vcp.tangentMass * (-vt);

    // normalImpulse is the value from before this contact's normal solve. It has to be
    // non-negative, or the two clamp bounds would cross.
    const float maxFriction = friction * vcp.normalImpulse;
    const float newImpulse = SolverClamp(vcp.tangentImpulse + lambda, -maxFriction, maxFriction);
    lambda = newImpulse - vcp.tangentImpulse;
    vcp.tangentImpulse = newImpulse;

    ApplyImpulse(v, lambda * tx, lambda * ty, v.iA * lambda * vcp.rtA, v.iB * lambda * vcp.rtB);
}
// One contact, alone.
void SolveContactVelocity(SolverContactVelocityConstraint* const vc, SolverVelocity* const velocities)
{
    // A contact without points leaves impulses and velocities untouched. Otherwise the count must
    // be 1 or 2, as any other value falls into the two-point branch below.
    const int32_t pointCount = vc->pointCount;
    if (pointCount == 0)
        return;

    SolverVelocity* const velocityA = velocities + vc->indexA;
    SolverVelocity* const velocityB = velocities + vc->indexB;
    ContactSolverVelocities v{vc->invMassA,   vc->invIA,    vc->invMassB,   vc->invIB,      velocityA->v.x,
                              velocityA->v.y, velocityA->w, velocityB->v.x, velocityB->v.y, velocityB->w};

    const float nx = vc->normal.x;
    const float ny = vc->normal.y;
    const SolverVec2 tangent = SolverCross(vc->normal, 1.0f);
    const float tx = tangent.x;
    const float ty = tangent.y;
    const float friction = vc->friction;

    // Friction first: its bound depends on the normal impulse, which is
    // the more important constraint to leave last.
    SolveFrictionPoint(vc->points[0], tx, ty, friction, v);
    if (pointCount == 2)
        SolveFrictionPoint(vc->points[1], tx, ty, friction, v);

    if (pointCount == 1)
    {
        // With a single point the accumulated impulse is clamped at zero, since a contact may push
        // but not pull. The step itself may be negative: a total of 3 with a lambda of -5 becomes
        // 0, and -3 is applied.
        SolverVelocityConstraintPoint* const vcp = vc->points + 0;
        const float vn = RelativeVelocity(v, nx, ny, vcp->rnA, vcp->rnB);
        // The target is vn equal to velocityBias rather than zero, so a positive bias asks for
        // separation at that speed.
        float lambda = -vcp->normalMass * (vn - vcp->velocityBias);

        const float newImpulse = std::max(vcp->normalImpulse + lambda, 0.0f);
        lambda = newImpulse - vcp->normalImpulse;
        vcp->normalImpulse = newImpulse;

        ApplyImpulse(v, lambda * nx, lambda * ny, v.iA * lambda * vcp->rnA, v.iB * lambda * vcp->rnB);
    }
    else
    {
        // Block solver: find the accumulated impulses x >= 0 with
        // vn = K x + b >= 0 and x . vn = 0, trying the four cases of which
        // points are active in turn.
        SolverVelocityConstraintPoint* const cp1 = vc->points + 0;
        SolverVelocityConstraintPoint* const cp2 = vc->points + 1;
        const float ax = cp1->normalImpulse;
        const float ay = cp2->normalImpulse;

        const float dvn = (v.vBx - v.vAx) * nx + (v.vBy - v.vAy) * ny;
        float vn1 = dvn + v.wB * cp1->rnB - v.wA * cp1->rnA;
        float vn2 = dvn + v.wB * cp2->rnB - v.wA * cp2->rnA;

        const SolverMat22& K = vc->K;
        const SolverMat22& normalMass = vc->normalMass;
        // Removing K times the old impulses from the present velocity makes b the velocity error
        // that would remain with no normal impulse at all. The unknown x is then the new total,
        // not an increment, so x >= 0 can be tested directly.
        const float bx = (vn1 - cp1->velocityBias) - (K.ex.x * ax + K.ey.x * ay);
        const float by = (vn2 - cp2->velocityBias) - (K.ex.y * ax + K.ey.y * ay);

        // The first case whose impulses and resulting normal velocities
        // are all non-negative; none qualifying leaves the impulses.
        float xx = -(normalMass.ex.x * bx + normalMass.ey.x * by);
        // With K.ex = (2, 1), K.ey = (1, 2) and b = (-4, 1), the full inverse gives x = (3, -2),
        // which is rejected as the second point would pull. With the first point alone and its
        // normalMass at 0.5, xx = 2 and vn2 = 1 * 2 + 1 = 3, so (2, 0) is accepted.
        float xy = -(normalMass.ex.y * bx + normalMass.ey.y * by);
        bool found = xx >= 0.0f && xy >= 0.0f; // both points active
        if (!found)
        {
            // Only the first point active.
            xx = -cp1->normalMass * bx;
            xy = 0.0f;
            // The inactive point gets no impulse, so its resulting velocity has to be checked: a
            // negative value would mean that it needs an impulse of its own.
            vn2 = K.ex.y * xx + by;
            found = xx >= 0.0f && vn2 >= 0.0f;
        }
        if (!found)
        {
            // Only the second point active.
            xx = 0.0f;
            xy = -cp2->normalMass * by;
            vn1 = K.ey.x * xy + bx;
            found = xy >= 0.0f && vn1 >= 0.0f;
        }
        if (!found)
        {
            // Neither active.
            xx = 0.0f;
            xy = 0.0f;
            vn1 = bx;
            vn2 = by;
            found = vn1 >= 0.0f && vn2 >= 0.0f;
        }

        if (found)
        {
            // ax and ay are already part of the velocities, so the bodies receive just the
            // difference. Both linear parts lie along the same normal and add up to d, while the
            // angular parts keep separate lever arms.
            const float dx = xx - ax;
            const float dy = xy - ay;
            const float d = dx + dy;
            ApplyImpulse(v, d * nx, d * ny, v.iA * (dx * cp1->rnA + dy * cp2->rnA),
                         v.iB * (dx * cp1->rnB + dy * cp2->rnB));
            cp1->normalImpulse = xx;
            cp2->normalImpulse = xy;
        }
    }

    // Also reached when no case was found, as the friction impulses still have to be written back.
    velocityA->v.x = v.vAx;
    velocityA->v.y = v.vAy;
    velocityA->w = v.wA;
    velocityB->v.x = v.vBx;
    velocityB->v.y = v.vBy;
    velocityB->w = v.wB;
}

// The velocities of a batch's eight bodies, one lane per contact.
struct BatchVelocities
{
    __m128 vAx;
    __m128 vAy;
    __m128 wA;
    __m128 vBx;
    __m128 vBy;
    __m128 wB;
};

[[gnu::always_inline]] inline __m128 LoadLanes(const float* lanes)
{
    return _mm_loadu_ps(lanes);
}

[[gnu::always_inline]] inline __m128 Negated(const __m128 value)
{
    // Flipping the sign bit matches scalar unary minus, including 0 becoming -0, which 0 - value
    // would not give.
    return _mm_xor_ps(value, _mm_set1_ps(-0.0f));
}

// mask ? a : b, lane by lane.
[[gnu::always_inline]] inline __m128 Select(const __m128 mask, const __m128 a, const __m128 b)
{
    // The mask must be all ones or all zeros within a lane, as the compare intrinsics produce;
    // other patterns would mix bits of a and b.
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// Gathers the bodies into one register per component. Four lanes are read whatever laneCount is,
// so unused lanes also need indices that are valid in the velocity array; StoreBatchVelocities
// later skips them.
BatchVelocities LoadBatchVelocities(const SolverVelocity* velocities, const SolverContactVelocityBatch& batch)
{
    const SolverVelocity& a0 = velocities[batch.indexA[0]];
    const SolverVelocity& a1 = velocities[batch.indexA[1]];
    const SolverVelocity& a2 = velocities[batch.indexA[2]];
    const SolverVelocity& a3 = velocities[batch.indexA[3]];
    const SolverVelocity& b0 = velocities[batch.indexB[0]];
    const SolverVelocity& b1 = velocities[batch.indexB[1]];
    const SolverVelocity& b2 = velocities[batch.indexB[2]];
    const SolverVelocity& b3 = velocities[batch.indexB[3]];
    BatchVelocities v;
    v.vAx = _mm_setr_ps(a0.v.x, a1.v.x, a2.v.x, a3.v.x);
    v.vAy = _mm_setr_ps(a0.v.y, a1.v.y, a2.v.y, a3.v.y);
    v.wA = _mm_setr_ps(a0.w, a1.w, a2.w, a3.w);
    v.vBx = _mm_setr_ps(b0.v.x, b1.v.x, b2.v.x, b3.v.x);
    v.vBy = _mm_setr_ps(b0.v.y, b1.v.y, b2.v.y, b3.v.y);
    v.wB = _mm_setr_ps(b0.w, b1.w, b2.w, b3.w);
    return v;
}

// Straight from the registers: a copy through the stack would add a second
// store-to-load hop to the chain from one batch to the next. Every batch has
// at least two lanes.
[[gnu::always_inline]] inline void
StoreBatchVelocities(SolverVelocity* velocities, const SolverContactVelocityBatch& batch, const BatchVelocities& v)
{
    // Lanes 0 and 1 of the linear velocities as x, y pairs, then lanes 2 and 3.
    const __m128 linearA01 = _mm_unpacklo_ps(v.vAx, v.vAy);
    // Interleaving (x0, x1, x2, x3) with the y values gives (x0, y0, x1, y1), so the low half is
    // lane 0's vector and the high half lane 1's.
    const __m128 linearB01 = _mm_unpacklo_ps(v.vBx, v.vBy);
    // Lanes are written one after another, so a body that impulses can move must not sit in two
    // lanes: the later store would replace the earlier lane's change. A body with zero inverse
    // mass and inertia may repeat, since its velocities are written back unchanged.
    SolverVelocity& a0 = velocities[batch.indexA[0]];
    SolverVelocity& b0 = velocities[batch.indexB[0]];
    SolverStoreLowPair(a0.v, linearA01);
    a0.w = SolverLaneOf<0>(v.wA);
    SolverStoreLowPair(b0.v, linearB01);
    b0.w = SolverLaneOf<0>(v.wB);
    SolverVelocity& a1 = velocities[batch.indexA[1]];
    SolverVelocity& b1 = velocities[batch.indexB[1]];
    SolverStoreHighPair(a1.v, linearA01);
    a1.w = SolverLaneOf<1>(v.wA);
    SolverStoreHighPair(b1.v, linearB01);
    b1.w = SolverLaneOf<1>(v.wB);
    if (batch.laneCount < 3)
        return;
    const __m128 linearA23 = _mm_unpackhi_ps(v.vAx, v.vAy);
    const __m128 linearB23 = _mm_unpackhi_ps(v.vBx, v.vBy);
    SolverVelocity& a2 = velocities[batch.indexA[2]];
    SolverVelocity& b2 = velocities[batch.indexB[2]];
    SolverStoreLowPair(a2.v, linearA23);
    a2.w = SolverLaneOf<2>(v.wA);
    SolverStoreLowPair(b2.v, linearB23);
    b2.w = SolverLaneOf<2>(v.wB);
    if (batch.laneCount < 4)
        return;
    SolverVelocity& a3 = velocities[batch.indexA[3]];
    SolverVelocity& b3 = velocities[batch.indexB[3]];
    SolverStoreHighPair(a3.v, linearA23);
    a3.w = SolverLaneOf<3>(v.wA);
    SolverStoreHighPair(b3.v, linearB23);
    b3.w = SolverLaneOf<3>(v.wB);
}

// The batch forms of RelativeVelocity and ApplyImpulse: the same operations
// in the same order on every lane.
[[gnu::always_inline]] inline __m128 BatchRelativeVelocity(const BatchVelocities& v, const __m128 dx, const __m128 dy,
                                                           const __m128 rA, const __m128 rB)
{
    const __m128 linear =
        _mm_add_ps(_mm_mul_ps(_mm_sub_ps(v.vBx, v.vAx), dx), _mm_mul_ps(_mm_sub_ps(v.vBy, v.vAy), dy));
    return _mm_sub_ps(_mm_add_ps(linear, _mm_mul_ps(v.wB, rB)), _mm_mul_ps(v.wA, rA));
}

struct BatchMasses
{
    __m128 mA;
    __m128 iA;
    __m128 mB;
    __m128 iB;
};

[[gnu::always_inline]] inline void BatchApplyImpulse(BatchVelocities& v, const BatchMasses& masses, const __m128 px,
                                                     const __m128 py, const __m128 angularA, const __m128 angularB)
{
    v.vAx = _mm_sub_ps(v.vAx, _mm_mul_ps(masses.mA, px));
    v.vAy = _mm_sub_ps(v.vAy, _mm_mul_ps(masses.mA, py));
    v.wA = _mm_sub_ps(v.wA, angularA);
    v.vBx = _mm_add_ps(v.vBx, _mm_mul_ps(masses.mB, px));
    v.vBy = _mm_add_ps(v.vBy, _mm_mul_ps(masses.mB, py));
    v.wB = _mm_add_ps(v.wB, angularB);
}

// Follows SolveFrictionPoint step by step on four contacts. Here too the bound uses the normal
// impulses as they stand before the normal solve.
[[gnu::always_inline]] inline void BatchSolveFrictionPoint(SolverContactVelocityBatch::Point& point, const __m128 tx,
                                                           const __m128 ty, const __m128 friction,
                                                           const BatchMasses& masses, BatchVelocities& v)
{
    const __m128 rtA = LoadLanes(point.rtA);
    const __m128 rtB = LoadLanes(point.rtB);
    const __m128 tangentImpulse = LoadLanes(point.tangentImpulse);
    const __m128 vt = BatchRelativeVelocity(v, tx, ty, rtA, rtB);
    __m128 lambda = _mm_mul_ps(LoadLanes(point.tangentMass), Negated(vt));

    // SolverClamp: min(high, value), then max(that, low).
    const __m128 maxFriction = _mm_mul_ps(friction, LoadLanes(point.normalImpulse));
    const __m128 newImpulse =
        _mm_max_ps(_mm_min_ps(maxFriction, _mm_add_ps(tangentImpulse, lambda)), Negated(maxFriction));
    lambda = _mm_sub_ps(newImpulse, tangentImpulse);
    _mm_storeu_ps(point.tangentImpulse, newImpulse);

    BatchApplyImpulse(v, masses, _mm_mul_ps(lambda, tx), _mm_mul_ps(lambda, ty),
                      _mm_mul_ps(_mm_mul_ps(masses.iA, lambda), rtA), _mm_mul_ps(_mm_mul_ps(masses.iB, lambda), rtB));
}

// Solves up to four contacts that share a point count, choosing cases by mask where the scalar
// path branches. There is no early exit for a count of zero, so a batch has to hold one or two
// points per contact.
void SolveBatchVelocity(SolverContactVelocityBatch& batch, SolverVelocity* const velocities)
{
    BatchVelocities v = LoadBatchVelocities(velocities, batch);
    const BatchMasses masses{LoadLanes(batch.invMassA), LoadLanes(batch.invIA), LoadLanes(batch.invMassB),
                             LoadLanes(batch.invIB)};
    const __m128 nx = LoadLanes(batch.normalX);
    const __m128 ny = LoadLanes(batch.normalY);
    const __m128 tx = LoadLanes(batch.tangentX);
    const __m128 ty = LoadLanes(batch.tangentY);
    const __m128 friction = LoadLanes(batch.friction);
    const __m128 zero = _mm_setzero_ps();

    BatchSolveFrictionPoint(batch.points[0], tx, ty, friction, masses, v);
    if (batch.pointCount == 2)
        BatchSolveFrictionPoint(batch.points[1], tx, ty, friction, masses, v);

    if (batch.pointCount == 1)
    {
        SolverContactVelocityBatch::Point& point = batch.points[0];
        const __m128 rnA = LoadLanes(point.rnA);
        const __m128 rnB = LoadLanes(point.rnB);
        const __m128 normalImpulse = LoadLanes(point.normalImpulse);
        const __m128 vn = BatchRelativeVelocity(v, nx, ny, rnA, rnB);
        __m128 lambda = _mm_mul_ps(Negated(LoadLanes(point.normalMass)), _mm_sub_ps(vn, LoadLanes(point.velocityBias)));

        // std::max(impulse, 0): 0 only where 0 > impulse.
        const __m128 newImpulse = _mm_max_ps(zero, _mm_add_ps(normalImpulse, lambda));
        lambda = _mm_sub_ps(newImpulse, normalImpulse);
        _mm_storeu_ps(point.normalImpulse, newImpulse);

        BatchApplyImpulse(v, masses, _mm_mul_ps(lambda, nx), _mm_mul_ps(lambda, ny),
                          _mm_mul_ps(_mm_mul_ps(masses.iA, lambda), rnA),
                          _mm_mul_ps(_mm_mul_ps(masses.iB, lambda), rnB));
        StoreBatchVelocities(velocities, batch, v);
        return;
    }

    // The block solver, every case on every lane; each lane takes the first
    // case that qualifies there.
    SolverContactVelocityBatch::Point& cp1 = batch.points[0];
    SolverContactVelocityBatch::Point& cp2 = batch.points[1];
    const __m128 rn1A = LoadLanes(cp1.rnA);
    const __m128 rn1B = LoadLanes(cp1.rnB);
    const __m128 rn2A = LoadLanes(cp2.rnA);
    const __m128 rn2B = LoadLanes(cp2.rnB);
    const __m128 ax = LoadLanes(cp1.normalImpulse);
    const __m128 ay = LoadLanes(cp2.normalImpulse);
    const __m128 kExX = LoadLanes(batch.kExX);
    const __m128 kExY = LoadLanes(batch.kExY);
    const __m128 kEyX = LoadLanes(batch.kEyX);
    const __m128 kEyY = LoadLanes(batch.kEyY);

    const __m128 dvn = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(v.vBx, v.vAx), nx), _mm_mul_ps(_mm_sub_ps(v.vBy, v.vAy), ny));
    const __m128 vn1 = _mm_sub_ps(_mm_add_ps(dvn, _mm_mul_ps(v.wB, rn1B)), _mm_mul_ps(v.wA, rn1A));
    const __m128 vn2 = _mm_sub_ps(_mm_add_ps(dvn, _mm_mul_ps(v.wB, rn2B)), _mm_mul_ps(v.wA, rn2A));
    const __m128 bx = _mm_sub_ps(_mm_sub_ps(vn1, LoadLanes(cp1.velocityBias)),
                                 _mm_add_ps(_mm_mul_ps(kExX, ax), _mm_mul_ps(kEyX, ay)));
    const __m128 by = _mm_sub_ps(_mm_sub_ps(vn2, LoadLanes(cp2.velocityBias)),
                                 _mm_add_ps(_mm_mul_ps(kExY, ax), _mm_mul_ps(kEyY, ay)));

    // Both points active.
    const __m128 bothX =
        Negated(_mm_add_ps(_mm_mul_ps(LoadLanes(batch.inverseExX), bx), _mm_mul_ps(LoadLanes(batch.inverseEyX), by)));
    const __m128 bothY =
        Negated(_mm_add_ps(_mm_mul_ps(LoadLanes(batch.inverseExY), bx), _mm_mul_ps(LoadLanes(batch.inverseEyY), by)));
    const __m128 both = _mm_and_ps(_mm_cmpge_ps(bothX, zero), _mm_cmpge_ps(bothY, zero));
    // Only the first.
    const __m128 firstX = _mm_mul_ps(Negated(LoadLanes(cp1.normalMass)), bx);
    const __m128 first =
        _mm_and_ps(_mm_cmpge_ps(firstX, zero), _mm_cmpge_ps(_mm_add_ps(_mm_mul_ps(kExY, firstX), by), zero));
    // Only the second.
    const __m128 secondY = _mm_mul_ps(Negated(LoadLanes(cp2.normalMass)), by);
    const __m128 second =
        _mm_and_ps(_mm_cmpge_ps(secondY, zero), _mm_cmpge_ps(_mm_add_ps(_mm_mul_ps(kEyX, secondY), bx), zero));
    // Neither.
    const __m128 neither = _mm_and_ps(_mm_cmpge_ps(bx, zero), _mm_cmpge_ps(by, zero));

    // Later selections override earlier ones, so the cases are laid down from lowest to highest
    // priority: second, first, both. If second and first both qualify in a lane, xx takes firstX
    // and xy is put back to zero. The neither case needs no step of its own, zero being the
    // default.
    __m128 xy = Select(second, secondY, zero);
    __m128 xx = Select(first, firstX, zero);
    xy = Select(first, zero, xy);
    xx = Select(both, bothX, xx);
    xy = Select(both, bothY, xy);
    const __m128 found = _mm_or_ps(_mm_or_ps(both, first), _mm_or_ps(second, neither));
    // No lane has a solution, so just the friction changes are stored and the normal impulses stay
    // as they were.
    if (_mm_movemask_ps(found) == 0)
    {
        StoreBatchVelocities(velocities, batch, v);
        return;
    }

    const __m128 dx = _mm_sub_ps(xx, ax);
    const __m128 dy = _mm_sub_ps(xy, ay);
    const __m128 d = _mm_add_ps(dx, dy);
    // Impulses go to a copy because lanes without a solution hold zeros in xx and xy, which would
    // withdraw their old impulses. The selects below keep the former velocities and impulses
    // there.
    BatchVelocities applied = v;
    BatchApplyImpulse(applied, masses, _mm_mul_ps(d, nx), _mm_mul_ps(d, ny),
                      _mm_mul_ps(masses.iA, _mm_add_ps(_mm_mul_ps(dx, rn1A), _mm_mul_ps(dy, rn2A))),
                      _mm_mul_ps(masses.iB, _mm_add_ps(_mm_mul_ps(dx, rn1B), _mm_mul_ps(dy, rn2B))));
    v.vAx = Select(found, applied.vAx, v.vAx);
    v.vAy = Select(found, applied.vAy, v.vAy);
    v.wA = Select(found, applied.wA, v.wA);
    v.vBx = Select(found, applied.vBx, v.vBx);
    v.vBy = Select(found, applied.vBy, v.vBy);
    v.wB = Select(found, applied.wB, v.wB);
    _mm_storeu_ps(cp1.normalImpulse, Select(found, xx, ax));
    _mm_storeu_ps(cp2.normalImpulse, Select(found, xy, ay));
    StoreBatchVelocities(velocities, batch, v);
}
} // namespace

void SolverContactSolver::SolveVelocityConstraints()
{
    // Without a solve order the contacts are solved singly by index and no batch is touched, so
    // m_BatchImpulsesNewer keeps its value.
    if (m_SolveOrder == nullptr)
    {
        for (int32_t i = 0; i < m_Count; ++i)
            SolveContactVelocity(m_VelocityConstraints + i, m_Velocities);
        return;
    }
    for (int32_t k = 0; k < m_SolveOrderCount; ++k)
    {
        // A non-negative entry is a constraint index, a negative one names a batch: -1 is batch 0
        // and -3 is batch 2. The offset of one is needed because 0 already means contact 0.
        const int32_t entry = m_SolveOrder[k];
        if (entry >= 0)
            SolveContactVelocity(m_VelocityConstraints + entry, m_Velocities);
        else
            SolveBatchVelocity(m_Batches[-1 - entry], m_Velocities);
    }
    // SolveBatchVelocity stores its impulses in the batch alone and does not update
    // m_VelocityConstraints; this flag records that the batches hold the newer values.
    m_BatchImpulsesNewer = m_BatchCount > 0;
}
