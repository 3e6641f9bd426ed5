/*
 * Searches for the first time up to tMax at which two moving convex shapes come within a small
 * target distance. Each outer pass measures their distance at t1, turns the resulting simplex
 * cache into a separating axis, and looks for the time at which the gap along that axis falls to
 * the target. That time becomes the next t1, where a new axis is chosen.
 * SeparationFunction::Initialize must run before its other methods, which use the sweeps, type and
 * axis it stores.
 */
#include "Runtime/Physics2D/Solver/SolverTimeOfImpact.h"

namespace
{
// The separation of the two proxies along an axis fixed by the cached
// simplex: a point pair, a face of A or a face of B.
class SeparationFunction
{
public:
    // kPoints fixes the axis in world space. The face types fix it in the space of the shape that
    // owns the face, so that it turns with that shape.
    enum Type
    {
        kPoints,
        kFaceA,
        kFaceB
    };

    // Expects the cache of a distance call made at the same t1 that found the shapes apart. The
    // sweeps are copied but the proxies are only pointed to, so they must outlive this object.
    float Initialize(const SolverSimplexCache* cache, const SolverDistanceProxy* proxyA, const SolverSweep& sweepA,
                     const SolverDistanceProxy* proxyB, const SolverSweep& sweepB, const float t1)
    {
        m_ProxyA = proxyA;
        m_ProxyB = proxyB;
        m_SweepA = sweepA;
        m_SweepB = sweepB;

        SolverTransform transformA;
        SolverTransform transformB;
        m_SweepA.GetTransform(&transformA, t1);
        m_SweepB.GetTransform(&transformB, t1);

        if (cache->count == 1)
        {
            m_Type = kPoints;
            const SolverVec2 localPointA = m_ProxyA->GetVertex(cache->indexA[0]);
            const SolverVec2 localPointB = m_ProxyB->GetVertex(cache->indexB[0]);
            const SolverVec2 pointA = SolverMul(transformA, localPointA);
            const SolverVec2 pointB = SolverMul(transformB, localPointB);
            // The axis points from A to B, and its length before normalising is the separation.
            m_Axis = pointB - pointA;
            return m_Axis.Normalize();
        }

        if (cache->indexA[0] == cache->indexA[1])
        {
            // Two points on B, one on A.
            m_Type = kFaceB;
            const SolverVec2 localPointB1 = proxyB->GetVertex(cache->indexB[0]);
            const SolverVec2 localPointB2 = proxyB->GetVertex(cache->indexB[1]);
            m_Axis = SolverCross(localPointB2 - localPointB1, 1.0f);
            m_Axis.Normalize();
            const SolverVec2 normal = SolverMul(transformB.q, m_Axis);
            // Any point on the edge's line would give the same separation along the normal; the
            // midpoint serves.
            m_LocalPoint = 0.5f * (localPointB1 + localPointB2);
            const SolverVec2 pointB = SolverMul(transformB, m_LocalPoint);
            const SolverVec2 localPointA = proxyA->GetVertex(cache->indexA[0]);
            const SolverVec2 pointA = SolverMul(transformA, localPointA);
            float s = SolverDot(pointA - pointB, normal);
            // The order of the cached vertices decides which way the perpendicular points. The
            // flip makes it point from the face towards the other shape, so that positive values
            // mean apart.
            if (s < 0.0f)
            {
                m_Axis = -m_Axis;
                s = -s;
            }
            return s;
        }

        // Two points on A, one or two on B.
        m_Type = kFaceA;
        const SolverVec2 localPointA1 = m_ProxyA->GetVertex(cache->indexA[0]);
        const SolverVec2 localPointA2 = m_ProxyA->GetVertex(cache->indexA[1]);
        m_Axis = SolverCross(localPointA2 - localPointA1, 1.0f);
        m_Axis.Normalize();
        const SolverVec2 normal = SolverMul(transformA.q, m_Axis);
        m_LocalPoint = 0.5f * (localPointA1 + localPointA2);
        const SolverVec2 pointA = SolverMul(transformA, m_LocalPoint);
        // One vertex of B is enough to settle the sign, even if two are cached; FindMinSeparation
        // looks for the deepest one itself.
        const SolverVec2 localPointB = m_ProxyB->GetVertex(cache->indexB[0]);
        const SolverVec2 pointB = SolverMul(transformB, localPointB);
        float s = SolverDot(pointB - pointA, normal);
        if (s < 0.0f)
        {
            m_Axis = -m_Axis;
            s = -s;
        }
        return s;
    }

    // The deepest points along the axis at t, and their separation.
    float FindMinSeparation(int32_t* indexA, int32_t* indexB, const float t) const
    {
        SolverTransform transformA;
        SolverTransform transformB;
        m_SweepA.GetTransform(&transformA, t);
        m_SweepB.GetTransform(&transformB, t);

        switch (m_Type)
        {
        case kPoints:
        {
            // The world axis is rotated into each shape's own space for the support query. A is
            // searched along the axis and B against it, which yields the two points nearest to
            // each other in that direction.
            const SolverVec2 axisA = SolverMulT(transformA.q, m_Axis);
            const SolverVec2 axisB = SolverMulT(transformB.q, -m_Axis);
            *indexA = m_ProxyA->GetSupport(axisA);
            *indexB = m_ProxyB->GetSupport(axisB);
            const SolverVec2 pointA = SolverMul(transformA, m_ProxyA->GetVertex(*indexA));
            const SolverVec2 pointB = SolverMul(transformB, m_ProxyB->GetVertex(*indexB));
            return SolverDot(pointB - pointA, m_Axis);
        }
        case kFaceA:
        {
            const SolverVec2 normal = SolverMul(transformA.q, m_Axis);
            const SolverVec2 pointA = SolverMul(transformA, m_LocalPoint);
            // Only B needs a search, because the face stands for A. Its index is set to -1, and
            // Evaluate does not read it for this type.
            const SolverVec2 axisB = SolverMulT(transformB.q, -normal);
            *indexA = -1;
            *indexB = m_ProxyB->GetSupport(axisB);
            const SolverVec2 pointB = SolverMul(transformB, m_ProxyB->GetVertex(*indexB));
            return SolverDot(pointB - pointA, normal);
        }
        case kFaceB:
        {
            const SolverVec2 normal = SolverMul(transformB.q, m_Axis);
            const SolverVec2 pointB = SolverMul(transformB, m_LocalPoint);
            const SolverVec2 axisA = SolverMulT(transformA.q, -normal);
            *indexB = -1;
            *indexA = m_ProxyA->GetSupport(axisA);
            const SolverVec2 pointA = SolverMul(transformA, m_ProxyA->GetVertex(*indexA));
            return SolverDot(pointA - pointB, normal);
        }
        }
        *indexA = -1;
        *indexB = -1;
        return 0.0f;
    }

    // The separation of the given points along the axis at t.
    float Evaluate(const int32_t indexA, const int32_t indexB, const float t) const
    {
        SolverTransform transformA;
        SolverTransform transformB;
        m_SweepA.GetTransform(&transformA, t);
        m_SweepB.GetTransform(&transformB, t);

        // The indices must come from FindMinSeparation on the same object. Holding them fixed
        // while t varies gives the root search one continuous function, without jumps from vertex
        // to vertex.
        switch (m_Type)
        {
        case kPoints:
        {
            const SolverVec2 pointA = SolverMul(transformA, m_ProxyA->GetVertex(indexA));
            const SolverVec2 pointB = SolverMul(transformB, m_ProxyB->GetVertex(indexB));
            return SolverDot(pointB - pointA, m_Axis);
        }
        case kFaceA:
        {
            const SolverVec2 normal = SolverMul(transformA.q, m_Axis);
            const SolverVec2 pointA = SolverMul(transformA, m_LocalPoint);
            const SolverVec2 pointB = SolverMul(transformB, m_ProxyB->GetVertex(indexB));
            return SolverDot(pointB - pointA, normal);
        }
        case kFaceB:
        {
            const SolverVec2 normal = SolverMul(transformB.q, m_Axis);
            const SolverVec2 pointB = SolverMul(transformB, m_LocalPoint);
            const SolverVec2 pointA = SolverMul(transformA, m_ProxyA->GetVertex(indexA));
            return SolverDot(pointA - pointB, normal);
        }
        }
        return 0.0f;
    }

private:
    // Borrowed from the caller of Initialize.
    const SolverDistanceProxy* m_ProxyA;
    const SolverDistanceProxy* m_ProxyB;
    SolverSweep m_SweepA;
    SolverSweep m_SweepB;
    Type m_Type;
    // Midpoint of the chosen edge in its owner's space; not set for kPoints.
    SolverVec2 m_LocalPoint;
    // Unit length, in world space for kPoints and in the face owner's space otherwise.
    SolverVec2 m_Axis;
};
} // namespace

// The meaning of t depends on state: the contact time for kTouching, tMax for kSeparated, 0 for
// kOverlapped, and for kFailed the last t1 reached, or 0 if a proxy is empty. Every way out
// replaces the initial kUnknown.
void SolverTimeOfImpact(SolverTOIOutput* output, const SolverTOIInput& input)
{
    output->state = SolverTOIOutput::kUnknown;
    output->t = input.tMax;

    const SolverDistanceProxy* const proxyA = &input.proxyA;
    const SolverDistanceProxy* const proxyB = &input.proxyB;
    if (proxyA->m_Count <= 0 || proxyB->m_Count <= 0)
    {
        output->state = SolverTOIOutput::kFailed;
        output->t = 0.0f;
        return;
    }

    // Copies, so that normalising leaves the caller's sweeps as they were.
    SolverSweep sweepA = input.sweepA;
    SolverSweep sweepB = input.sweepB;
    sweepA.Normalize();
    sweepB.Normalize();

    const float tMax = input.tMax;
    const float totalRadius = proxyA->m_Radius + proxyB->m_Radius;
    // The target is the radii's sum less three slops, but at least one slop, so that it stays
    // positive. Radii of 0.05 each give 0.1 - 0.015 = 0.085, while two default skins of 0.01 give
    // about 0.005, the minimum itself.
    const float target = totalRadius - 3.0f * kSolverLinearSlop > kSolverLinearSlop
                             ? totalRadius - 3.0f * kSolverLinearSlop
                             : kSolverLinearSlop;
    // A gap within 0.00125 of the target counts as reaching it; for a target of 0.005 the band
    // runs from 0.00375 to 0.00625.
    const float tolerance = 0.25f * kSolverLinearSlop;

    float t1 = 0.0f;
    int32_t iteration = 0;

    // One cache for every distance call, so that each resumes from the last.
    SolverSimplexCache cache;
    // Zero tells the first distance call that there is no earlier simplex to start from.
    cache.count = 0;
    SolverDistanceInput distanceInput;
    distanceInput.proxyA = input.proxyA;
    distanceInput.proxyB = input.proxyB;
    // Distances are taken between the bare shapes, because the target already accounts for the
    // radii.
    distanceInput.useRadii = false;

    for (;;)
    {
        sweepA.GetTransform(&distanceInput.transformA, t1);
        sweepB.GetTransform(&distanceInput.transformB, t1);

        SolverDistanceOutput distanceOutput;
        SolverComputeDistance(&distanceOutput, &cache, distanceInput);

        // Shapes without a gap offer no separating axis, so this must be ruled out before
        // Initialize uses the cache.
        if (distanceOutput.distance <= 0.0f)
        {
            output->state = SolverTOIOutput::kOverlapped;
            output->t = 0.0f;
            break;
        }
        if (distanceOutput.distance < target + tolerance)
        {
            output->state = SolverTOIOutput::kTouching;
            output->t = t1;
            break;
        }

        SeparationFunction function;
        function.Initialize(&cache, proxyA, sweepA, proxyB, sweepB, t1);

        // Push the separating axis forward in time until its deepest points
        // reach the target, or the sweep ends.
        bool done = false;
        float t2 = tMax;
        int32_t pushBackIteration = 0;
        for (;;)
        {
            int32_t indexA;
            int32_t indexB;
            // The deepest points are chosen anew for each t2, since those found at a later time
            // need not be the deepest at an earlier one.
            float s2 = function.FindMinSeparation(&indexA, &indexB, t2);

            // Even the deepest points are still beyond the target at t2, which is tMax on the
            // first pass, so this axis keeps the shapes apart.
            if (s2 > target + tolerance)
            {
                output->state = SolverTOIOutput::kSeparated;
                output->t = tMax;
                done = true;
                break;
            }
            if (s2 > target - tolerance)
            {
                // The gap along this axis is at the target, but another axis may show more room,
                // so the outer loop measures again from here.
                t1 = t2;
                break;
            }

            // At t2 the points are closer than the target. The search needs the opposite at t1, so
            // the same two points are evaluated there.
            float s1 = function.Evaluate(indexA, indexB, t1);
            // The distance check passed at this t1, so a gap below the band means that the axis
            // disagrees with the measured distance and gives no bracket to search.
            if (s1 < target - tolerance)
            {
                output->state = SolverTOIOutput::kFailed;
                output->t = t1;
                done = true;
                break;
            }
            if (s1 <= target + tolerance)
            {
                output->state = SolverTOIOutput::kTouching;
                output->t = t1;
                done = true;
                break;
            }

            // Root of s(t) = target in [t1, t2]: bisection on even steps,
            // secant on odd ones.
            int32_t rootIteration = 0;
            // From here on the gap is above the target at a1 and not above it at a2, and each step
            // keeps this true.
            float a1 = t1;
            float a2 = t2;
            for (;;)
            {
                float t;
                // Bisection guarantees that the bracket shrinks, while the secant step is quick
                // where the gap is nearly linear. With target 0.005, s1 = 0.305 at 0 and s2 =
                // -0.095 at 1, bisection tries 0.5 and finds 0.105; the secant then gives 0.5 +
                // (-0.1 * 0.5) / -0.2 = 0.75, the root.
                if (rootIteration & 1)
                    t = a1 + (target - s1) * (a2 - a1) / (s2 - s1);
                else
                    t = 0.5f * (a1 + a2);
                ++rootIteration;

                const float s = function.Evaluate(indexA, indexB, t);
                if (std::fabs(s - target) < tolerance)
                {
                    // The next push-back pass starts from this earlier time and checks whether
                    // other points are deeper there.
                    t2 = t;
                    break;
                }
                if (s > target)
                {
                    a1 = t;
                    s1 = s;
                }
                else
                {
                    a2 = t;
                    s2 = s;
                }
                // Bounds the search; t2 then keeps the value it had before.
                if (rootIteration == kSolverMaxTOIRootIterations)
                    break;
            }

            ++pushBackIteration;
            // After the last push-back the outer loop measures the distance again at the current
            // t1.
            if (pushBackIteration == kSolverMaxTOIPushBackIterations)
                break;
        }

        ++iteration;
        // Tested before the iteration limit, so that a result found on the last permitted pass is
        // not overwritten with kFailed.
        if (done)
            break;
        if (iteration == kSolverMaxTOIIterations)
        {
            output->state = SolverTOIOutput::kFailed;
            output->t = t1;
            break;
        }
    }
}
