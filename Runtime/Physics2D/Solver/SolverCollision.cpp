/*
 * Turns a manifold kept in shape-local frames into world-space contact data, and tests a manifold
 * for values that are not finite. The conversion puts one point on each shape's surface along the
 * normal, then takes their midpoint and signed gap, where a negative gap means overlap.
 */
#include "Runtime/Physics2D/Solver/SolverCollision.h"

bool SolverManifold::IsFinite() const
{
    if (!localNormal.IsFinite() || !localPoint.IsFinite())
        return false;
    // Only the first pointCount entries are tested, so leftovers in unused slots cannot fail the
    // manifold.
    for (int32_t i = 0; i < pointCount; ++i)
    {
        if (!points[i].localPoint.IsFinite())
            return false;
    }
    return true;
}

void SolverWorldManifold::Initialize(const SolverManifold* manifold, const SolverTransform& transformA,
                                     const float radiusA, const SolverTransform& transformB, const float radiusB)
{
    // With no points the outputs keep whatever they held, so a caller must check the count before
    // reading them.
    if (manifold->pointCount == 0)
        return;

    switch (manifold->type)
    {
    case SolverManifold::kCircles:
    {
        // Fallback for centres closer than kSolverEpsilon, which give no usable direction to
        // normalise.
        normal.Set(1.0f, 0.0f);
        const SolverVec2 pointA = SolverMul(transformA, manifold->localPoint);
        const SolverVec2 pointB = SolverMul(transformB, manifold->points[0].localPoint);
        if (SolverDistanceSquared(pointA, pointB) > kSolverEpsilon * kSolverEpsilon)
        {
            normal = pointB - pointA;
            normal.Normalize();
        }
        const SolverVec2 cA = pointA + radiusA * normal;
        const SolverVec2 cB = pointB - radiusB * normal;
        points[0] = 0.5f * (cA + cB);
        separations[0] = SolverDot(cB - cA, normal);
        break;
    }
    case SolverManifold::kFaceA:
    {
        normal = SolverMul(transformA.q, manifold->localNormal);
        const SolverVec2 planePoint = SolverMul(transformA, manifold->localPoint);
        for (int32_t i = 0; i < manifold->pointCount; ++i)
        {
            const SolverVec2 clipPoint = SolverMul(transformB, manifold->points[i].localPoint);
            // With both radii 0.1 and a clip point 0.3 from the plane, cA lies at 0.1, cB at 0.2
            // and the separation is 0.1.
            const SolverVec2 cA = clipPoint + (radiusA - SolverDot(clipPoint - planePoint, normal)) * normal;
            const SolverVec2 cB = clipPoint - radiusB * normal;
            points[i] = 0.5f * (cA + cB);
            separations[i] = SolverDot(cB - cA, normal);
        }
        break;
    }
    case SolverManifold::kFaceB:
    {
        normal = SolverMul(transformB.q, manifold->localNormal);
        const SolverVec2 planePoint = SolverMul(transformB, manifold->localPoint);
        for (int32_t i = 0; i < manifold->pointCount; ++i)
        {
            const SolverVec2 clipPoint = SolverMul(transformA, manifold->points[i].localPoint);
            const SolverVec2 cB = clipPoint + (radiusB - SolverDot(clipPoint - planePoint, normal)) * normal;
            const SolverVec2 cA = clipPoint - radiusA * normal;
            points[i] = 0.5f * (cA + cB);
            // The normal still points from B to A here, so the operands are swapped to keep
            // overlap negative; the flip has to wait until the loop is done.
            separations[i] = SolverDot(cA - cB, normal);
        }
        // Keep the normal pointing from A to B.
        normal = -normal;
        break;
    }
    }
}
