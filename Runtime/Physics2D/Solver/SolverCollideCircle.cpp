/*
 * Builds contact manifolds for circle against circle and polygon against circle. Both functions
 * clear pointCount first, so an early return reads as no contact. Both write at most one point,
 * stored as the centre of circle B in its own frame, and its id key is 0 because a lone point
 * needs nothing to tell it apart.
 */
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverCollision.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"

void SolverCollideCircles(SolverManifold* manifold, const SolverCircleShape* circleA, const SolverTransform& transformA,
                          const SolverCircleShape* circleB, const SolverTransform& transformB)
{
    manifold->pointCount = 0;

    const SolverVec2 pA = SolverMul(transformA, circleA->m_P);
    const SolverVec2 pB = SolverMul(transformB, circleB->m_P);
    const SolverVec2 d = pB - pA;
    const float distanceSquared = SolverDot(d, d);
    const float radius = circleA->GetRadius() + circleB->GetRadius();
    // The negated form also turns away a NaN distance, which a plain greater-than test would let
    // through. Circles that just touch still give a point.
    if (!(distanceSquared <= radius * radius))
        return;

    manifold->type = SolverManifold::kCircles;
    manifold->localPoint = circleA->m_P;
    manifold->localNormal.SetZero();
    manifold->pointCount = 1;
    manifold->points[0].localPoint = circleB->m_P;
    manifold->points[0].id.key = 0;
}

void SolverCollidePolygonAndCircle(SolverManifold* manifold, const SolverPolygonShape* polygonA,
                                   const SolverTransform& transformA, const SolverCircleShape* circleB,
                                   const SolverTransform& transformB)
{
    manifold->pointCount = 0;

    // The circle centre in the polygon's frame.
    const SolverVec2 c = SolverMul(transformB, circleB->m_P);
    const SolverVec2 cLocal = SolverMulT(transformA, c);

    // The face of largest separation.
    int32_t normalIndex = 0;
    float separation = -kSolverMaxFloat;
    const float radius = polygonA->GetRadius() + circleB->GetRadius();
    const int32_t vertexCount = polygonA->m_Count;
    const SolverVec2* const vertices = polygonA->m_Vertices;
    const SolverVec2* const normals = polygonA->m_Normals;
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        // Distance of the centre in front of this face's plane. A single face that has the centre
        // farther out than radius separates the shapes, so the search can stop there.
        const float s = SolverDot(normals[i], cLocal - vertices[i]);
        if (s > radius)
            return;
        if (s > separation)
        {
            separation = s;
            normalIndex = i;
        }
    }

    const int32_t vertIndex1 = normalIndex;
    // Face i runs from vertex i to vertex i + 1, and the last face wraps round to vertex 0.
    const int32_t vertIndex2 = vertIndex1 + 1 < vertexCount ? vertIndex1 + 1 : 0;
    const SolverVec2 v1 = vertices[vertIndex1];
    const SolverVec2 v2 = vertices[vertIndex2];

    // Centre inside the polygon.
    if (separation < kSolverEpsilon)
    {
        // This case also takes a centre lying right on a corner, where the separation is about
        // zero, so the corner cases below do not normalise a zero vector.
        manifold->pointCount = 1;
        manifold->type = SolverManifold::kFaceA;
        manifold->localNormal = normals[normalIndex];
        manifold->localPoint = 0.5f * (v1 + v2);
        manifold->points[0].localPoint = circleB->m_P;
        manifold->points[0].id.key = 0;
        return;
    }

    // Vertex regions of the face's ends, or the face itself.
    const float u1 = SolverDot(cLocal - v1, v2 - v1);
    const float u2 = SolverDot(cLocal - v2, v1 - v2);
    if (u1 <= 0.0f)
    {
        // The centre can be near the face's plane and still miss the corner. With v1 (0, 0), v2
        // (2, 0) and centre (-1, -1), u1 is -2 and the plane is 1 away, but the squared distance
        // to v1 is 2, so a radius of 1.2 gives no contact.
        if (SolverDistanceSquared(cLocal, v1) > radius * radius)
            return;
        manifold->pointCount = 1;
        manifold->type = SolverManifold::kFaceA;
        manifold->localNormal = cLocal - v1;
        manifold->localNormal.Normalize();
        manifold->localPoint = v1;
    }
    else if (u2 <= 0.0f)
    {
        if (SolverDistanceSquared(cLocal, v2) > radius * radius)
            return;
        manifold->pointCount = 1;
        manifold->type = SolverManifold::kFaceA;
        manifold->localNormal = cLocal - v2;
        manifold->localNormal.Normalize();
        manifold->localPoint = v2;
    }
    else
    {
        const SolverVec2 faceCenter = 0.5f * (v1 + v2);
        const float s = SolverDot(cLocal - faceCenter, normals[vertIndex1]);
        if (s > radius)
            return;
        manifold->pointCount = 1;
        manifold->type = SolverManifold::kFaceA;
        manifold->localNormal = normals[vertIndex1];
        manifold->localPoint = faceCenter;
    }
    manifold->points[0].localPoint = circleB->m_P;
    manifold->points[0].id.key = 0;
}
