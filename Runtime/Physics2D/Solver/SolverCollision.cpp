#include "Runtime/Physics2D/Solver/SolverCollision.h"

bool SolverManifold::IsFinite() const
{
    if (!localNormal.IsFinite() || !localPoint.IsFinite())
        return false;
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
    if (manifold->pointCount == 0)
        return;

    switch (manifold->type)
    {
    case SolverManifold::kCircles:
    {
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
            separations[i] = SolverDot(cA - cB, normal);
        }
        // Keep the normal pointing from A to B.
        normal = -normal;
        break;
    }
    }
}

int32_t SolverClipSegmentToLine(SolverClipVertex outPoints[2], const SolverClipVertex inPoints[2],
                                const SolverVec2& normal, const float offset, const int32_t vertexIndexA)
{
    int32_t count = 0;
    const float distance0 = SolverDot(normal, inPoints[0].v) - offset;
    const float distance1 = SolverDot(normal, inPoints[1].v) - offset;

    if (distance0 <= 0.0f)
        outPoints[count++] = inPoints[0];
    if (distance1 <= 0.0f)
        outPoints[count++] = inPoints[1];

    if (distance0 * distance1 < 0.0f)
    {
        const float interpolation = distance0 / (distance0 - distance1);
        outPoints[count].v = inPoints[0].v + interpolation * (inPoints[1].v - inPoints[0].v);
        outPoints[count].id.cf.indexA = static_cast<uint8_t>(vertexIndexA);
        outPoints[count].id.cf.indexB = inPoints[0].id.cf.indexB;
        outPoints[count].id.cf.typeA = SolverContactFeature::kVertex;
        outPoints[count].id.cf.typeB = SolverContactFeature::kFace;
        ++count;
    }
    return count;
}
