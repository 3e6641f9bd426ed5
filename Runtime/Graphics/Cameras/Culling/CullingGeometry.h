#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"

struct Matrix4x4f;

// The exact geometric tests that culling, light assignment, shadow-caster
// selection and cascade fitting rely on. Stateless free functions over plain
// values; only ClipFrustumToBoxAndExtrude allocates (into the caller's list).
// Matrices hold column vectors; the fourth row gives the homogeneous w.
//
// Frustum corner order, used by every function taking eight corners: the
// clip-space points (-1,-1,-1), (1,-1,-1), (1,1,-1), (-1,1,-1), then the same
// with z = +1. Corners 0-3 are the near face; corner i+4 lies behind corner i.

struct Sphere
{
    Vector3f center;
    float radius;
};

// Plane groups: planes transposed four at a time into rows of four floats
// (the x of planes k..k+3, then their y, z and d; 64 bytes per group).
constexpr int kOptimizedPlaneGroupFloats = 16;

// The number of planes PrepareOptimizedPlanes writes for count planes: count
// rounded up to a multiple of four, 0 for count <= 0.
constexpr int GetOptimizedPlaneCount(const int count)
{
    return count <= 0 ? 0 : (count + 3) & ~3;
}

// Polygon clipping works in fixed buffers: at most this many vertices per
// polygon, and ClipFrustumToBoxAndExtrude at most 6 + 5 polygons.
constexpr int kMaxClipPolygonVertices = 255;
constexpr int kMaxClipPolygons = 11;

// --- Boxes and spheres against planes. A box is outside a plane when even
// its farthest corner has a negative distance; a distance of exactly 0 is
// inside.

// False when the box lies entirely on the negative side of any plane; true
// for count <= 0.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// Tests plane i only when bit i of the mask is set; mask 0 passes.
bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, uint32_t mask);

// Writes the plane groups (GetOptimizedPlaneCount(count) / 4 groups, the last
// padded by repeating the last plane) and returns the padded count.
int PrepareOptimizedPlanes(const Plane* planes, int count, float* outGroups);
// The rule of IntersectAABBPlanes, four planes per step.
bool IntersectAABBOptimizedPlanes(const AABB& box, const float* groups, int paddedCount);
// Keeps, in order, the indices whose boxes pass IntersectAABBOptimizedPlanes;
// returns how many were kept.
int CompactIndicesByOptimizedPlanes(const AABB* bounds, int32_t* indices, int count, const float* groups,
                                    int paddedCount);
// False when dot(n, center) + d < -radius for any plane.
bool IntersectSphereOptimizedPlanes(const Sphere& sphere, const float* groups, int paddedCount);

// --- Boxes, spheres and boxes against each other.

// Squared distance from the centre to the box below the squared radius (strict).
bool IntersectAABBSphere(const Sphere& sphere, const AABB& box);
// A box in the space of matrix (three axis columns and a translation) against
// a world sphere. transformType: TransformScaleType bits (2 non-uniform scale).
bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& matrix, int transformType,
                                    const Sphere& sphere);
// Touching boxes do not overlap here (strict) ...
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// ... but do in the inclusive forms.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool OverlapsMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// False when they do not overlap; otherwise out is their common box.
bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);

// How far the point lies behind the plane it is least behind (positive);
// 0 when it is in front of every plane or count <= 0.
float PointOutsideDistance(const Vector3f& point, const Plane* planes, int count);

// --- Rays, segments and triangles.

// A ray nearly parallel to the plane (|dot(direction, n)| <= 1e-6) misses; t is
// written otherwise, and the result is t > 0.
bool IntersectRayPlane(const Vector3f& origin, const Vector3f& direction, const Plane& plane, float& outT);
// The crossing point of segment a-b with the plane, when there is one.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint);
// Two-sided: a triangle hit from behind counts like one hit from the front.
bool IntersectRayTriangle(const Vector3f& origin, const Vector3f& direction, const Vector3f& v0, const Vector3f& v1,
                          const Vector3f& v2, float& outT);
bool IntersectRayTriangle(const Vector3f& origin, const Vector3f& direction, const Vector3f& v0, const Vector3f& v1,
                          const Vector3f& v2);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// --- Frusta.

// The six normalised planes (left, right, bottom, top, near, far) of a
// world-to-clip matrix; a point inside the frustum is inside all six.
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane outPlanes[6]);

// The eight corners of clip space mapped by clipToTarget with perspective
// division; a corner whose |w| <= 1e-7 becomes the origin.
void ExtractFrustumCorners(const Matrix4x4f& clipToTarget, Vector3f outCorners[8]);
// The slice between the near and far fractions of each near-far edge.
void LerpFrustumCorners(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f outCorners[8]);
// A sphere around corners 0, 3, 5 and 7 of a frustum slice.
void FrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// The sphere through four points. Four (nearly) coplanar points have none:
// they get their bounding sphere (centre of their box, radius to the farthest).
void CircumscribedSphere(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3,
                         Vector3f& outCenter, float& outRadius);
// Apex (the translation) and the four base corners at distance along the
// forward axis, with half size distance / divisor along right and up.
void CalcPyramidPoints(const Matrix4x4f& matrix, float distance, float divisor, Vector3f outPoints[5]);

// --- Polygon clipping (Sutherland-Hodgman).

// Clips a polygon of vertexCount vertices (at most kMaxClipPolygonVertices)
// against the plane into outVertices (room for kMaxClipPolygonVertices).
// Every edge crossing goes to cutPoints as well (room for
// kMaxClipPolygonVertices, counted by cutCount, which is added to). True when
// the clipped polygon has vertices. Fewer than 3 vertices clip to nothing; a
// longer polygon, or one whose result would not fit, is refused with an error.
bool ClipPolygonAgainstPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, int& outVertexCount,
                             Vector3f* outVertices, Vector3f* cutPoints, int& cutCount);
// Clips each polygon (vertexCounts[i] vertices, consecutive in vertices)
// against the plane, projects the surviving vertices with perspective
// division and grows bounds by them. x and y of the box stay within [-1, 1];
// z is not clamped.
void ClipPolygonsAndProjectBounds(const Vector3f* vertices, const uint8_t* vertexCounts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& projection, MinMaxAABB& bounds);
// Clips the frustum of the eight corners to the box, then appends every
// vertex of the clipped volume followed by the point where the ray from it
// against direction leaves the box.
void ClipFrustumToBoxAndExtrude(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                dynamic_array<Vector3f>& outPoints);
