#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverMath.h"

class SolverShape;
class SolverCircleShape;
class SolverEdgeShape;
class SolverPolygonShape;

// Axis-aligned box.
struct SolverAABB
{
    SolverVec2 lowerBound;
    SolverVec2 upperBound;

    SolverVec2 GetCenter() const { return 0.5f * (lowerBound + upperBound); }
    SolverVec2 GetExtents() const { return 0.5f * (upperBound - lowerBound); }
    // Twice width plus height: the cost measure of the tree's insertion.
    float GetPerimeter() const { return 2.0f * ((upperBound.x - lowerBound.x) + (upperBound.y - lowerBound.y)); }
    void Combine(const SolverAABB& a, const SolverAABB& b)
    {
        lowerBound = SolverMin(a.lowerBound, b.lowerBound);
        upperBound = SolverMax(a.upperBound, b.upperBound);
    }
    // Inclusive on all four bounds.
    bool Contains(const SolverAABB& other) const
    {
        return lowerBound.x <= other.lowerBound.x && lowerBound.y <= other.lowerBound.y &&
               other.upperBound.x <= upperBound.x && other.upperBound.y <= upperBound.y;
    }
    bool IsFinite() const { return lowerBound.IsFinite() && upperBound.IsFinite(); }
};

// Boxes overlap unless a gap on some axis is positive; touching boxes overlap.
inline bool SolverTestOverlap(const SolverAABB& a, const SolverAABB& b)
{
    // Bitwise ors keep the test free of branches in the tree walks.
    const bool gap = (b.lowerBound.x - a.upperBound.x > 0.0f) | (b.lowerBound.y - a.upperBound.y > 0.0f) |
                     (a.lowerBound.x - b.upperBound.x > 0.0f) | (a.lowerBound.y - b.upperBound.y > 0.0f);
    return !gap;
}

// Identifies the features of two shapes that meet in a contact point, so that
// impulses carry over between steps. Read as one 32-bit key for matching.
struct SolverContactFeature
{
    enum Type : uint8_t
    {
        kVertex = 0,
        kFace = 1
    };
    uint8_t indexA;
    uint8_t indexB;
    uint8_t typeA;
    uint8_t typeB;
};

union SolverContactID
{
    SolverContactFeature cf;
    uint32_t key;
};

struct SolverManifoldPoint
{
    SolverVec2 localPoint;
    float normalImpulse;
    float tangentImpulse;
    SolverContactID id;
};

// Contact points of a shape pair in the shapes' local frames. For kCircles the
// local point is A's centre and the point is B's centre; for kFaceA the normal
// and local point describe A's reference face and the points lie in B's frame;
// for kFaceB the reverse.
struct SolverManifold
{
    enum Type : int32_t
    {
        kCircles = 0,
        kFaceA = 1,
        kFaceB = 2
    };

    SolverManifoldPoint points[kSolverMaxManifoldPoints];
    SolverVec2 localNormal;
    SolverVec2 localPoint;
    Type type;
    int32_t pointCount;

    bool IsFinite() const;
};

// A manifold in world space: the normal points from A to B, each point lies
// midway between the two surfaces.
struct SolverWorldManifold
{
    SolverVec2 normal;
    SolverVec2 points[kSolverMaxManifoldPoints];
    float separations[kSolverMaxManifoldPoints];

    void Initialize(const SolverManifold* manifold, const SolverTransform& transformA, float radiusA,
                    const SolverTransform& transformB, float radiusB);
};

struct SolverClipVertex
{
    SolverVec2 v;
    SolverContactID id;
};

// Segment from p1 to p1 + maxFraction * (p2 - p1).
struct SolverRayCastInput
{
    SolverVec2 p1;
    SolverVec2 p2;
    float maxFraction;
};

struct SolverRayCastOutput
{
    SolverVec2 normal;
    float fraction;
};

// Mass properties of a shape at a density; the inertia is about the shape
// origin.
struct SolverMassData
{
    float mass;
    SolverVec2 center;
    float I;
    float area;
};

// Keeps the end points of the segment on the inner side of the line
// (normal . v - offset <= 0) and adds the crossing point when the ends lie on
// both sides. Answers the number of points written (0 to 2).
inline int32_t SolverClipSegmentToLine(SolverClipVertex outPoints[2], const SolverClipVertex inPoints[2],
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

// Contact routines; each writes a manifold with 0 to 2 points.
void SolverCollideCircles(SolverManifold* manifold, const SolverCircleShape* circleA, const SolverTransform& transformA,
                          const SolverCircleShape* circleB, const SolverTransform& transformB);
void SolverCollidePolygonAndCircle(SolverManifold* manifold, const SolverPolygonShape* polygonA,
                                   const SolverTransform& transformA, const SolverCircleShape* circleB,
                                   const SolverTransform& transformB);
void SolverCollidePolygons(SolverManifold* manifold, const SolverPolygonShape* polygonA,
                           const SolverTransform& transformA, const SolverPolygonShape* polygonB,
                           const SolverTransform& transformB);
void SolverCollideEdgeAndCircle(SolverManifold* manifold, const SolverEdgeShape* edgeA,
                                const SolverTransform& transformA, const SolverCircleShape* circleB,
                                const SolverTransform& transformB);
void SolverCollideEdgeAndPolygon(SolverManifold* manifold, const SolverEdgeShape* edgeA,
                                 const SolverTransform& transformA, const SolverPolygonShape* polygonB,
                                 const SolverTransform& transformB);
