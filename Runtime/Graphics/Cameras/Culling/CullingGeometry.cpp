/*
 * Supplies the geometry behind culling: boxes and spheres against planes, ray and segment hits,
 * frustum corners and bounding spheres, and polygon clipping. Planes face inward, so a point is
 * inside when Dot(normal, p) + d is 0 or more, and the box-plane tests reject a box only when it
 * lies wholly behind one plane. PrepareOptimizedPlanes packs planes four to a group in the layout
 * that the optimized tests load, so the two sides must change together. The frustum clip works in
 * fixed stack buffers and feeds polygons through ClipPolygonAgainstPlane one box side at a time.
 */
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"

#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"

namespace
{

// Four lanes, one per plane of a group.
typedef float CullingFloat4 __attribute__((vector_size(16)));
// Integer lanes of the same width as the float lanes, used for their raw bits and for comparison
// results, which are 0 or -1 per lane.
typedef int32_t CullingInt4 __attribute__((vector_size(16)));

// Copying with memcpy means source needs no 16-byte alignment, but four floats must be readable
// there.
CullingFloat4 LoadCullingFloat4(const float* source)
{
    CullingFloat4 value;
    std::memcpy(&value, source, sizeof(value));
    return value;
}

CullingFloat4 CullingAbs4(const CullingFloat4 value)
{
    CullingInt4 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // Clears the sign bit of each lane and leaves the rest: -2.5 is 0xC0200000 and becomes
    // 0x40200000, which is 2.5.
    bits &= 0x7FFFFFFF;
    CullingFloat4 result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

// One bit per lane whose value compares below 0 (-0.0 and NaN lanes do not).
int NegativeCullingLaneMask(const CullingFloat4 value)
{
    const CullingInt4 negative = value < 0.0f;
#if defined(__SSE__)
    __m128 bits;
    std::memcpy(&bits, &negative, sizeof(bits));
    // Gathers the lanes' sign bits, lane 0 lowest. Lanes (-1, 2, -3, 0) give 1 + 4 = 5, and the
    // branch without SSE builds the same number by masking the -1 lanes.
    return _mm_movemask_ps(bits);
#else
    return (negative[0] & 1) | (negative[1] & 2) | (negative[2] & 4) | (negative[3] & 8);
#endif
}

bool AnyCullingLaneNegative(const CullingFloat4 value)
{
    return NegativeCullingLaneMask(value) != 0;
}

// s = |n| . e + n . c + d for the four planes of one group.
CullingFloat4 AABBGroupReach(const float* group, const float cx, const float cy, const float cz, const float ex,
                             const float ey, const float ez)
{
    // A group holds four x, four y, four z and then four d values, so lane k of the four loads
    // together describes plane k.
    const CullingFloat4 nx = LoadCullingFloat4(group);
    const CullingFloat4 ny = LoadCullingFloat4(group + 4);
    const CullingFloat4 nz = LoadCullingFloat4(group + 8);
    const CullingFloat4 d = LoadCullingFloat4(group + 12);
    // The box's half size projected on each normal. Absolute components select the corner farthest
    // along the normal without testing eight corners.
    const CullingFloat4 reach = CullingAbs4(nx) * ex + CullingAbs4(ny) * ey + CullingAbs4(nz) * ez;
    const CullingFloat4 distance = nx * cx + ny * cy + nz * cz + d;
    return reach + distance;
}

// The distance of the box corner farthest along the plane's normal.
float AABBPlaneReach(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.normal;
    // With normal (1, 0, 0) and d = -5, a box centred at x = 3 with extent 1 gives -5 + 3 + 1 =
    // -1, so even its best corner is behind. Extent 2 gives 0: the box touches the plane, and
    // callers keep it because they reject only values below 0.
    return plane.d + Dot(n, box.m_Center) +
           (std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z);
}

// Clip-space w of (x, y, z, 1) under the matrix below this guard counts as 0.
constexpr float kProjectionWEpsilon = 1e-7f;

Vector3f ProjectPointGuarded(const Matrix4x4f& m, const Vector3f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    // Dividing by a w this small would give huge or infinite coordinates, so the origin is
    // returned instead. The test is on the magnitude, so points with a clearly negative w are
    // still divided.
    if (std::fabs(w) <= kProjectionWEpsilon)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f projected = m.MultiplyPoint3(p);
    return projected / w;
}

double Determinant3x3(const double a[3][3])
{
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Determinant of a 4x4 matrix given by rows, by expansion along row 0.
double Determinant4x4(const double rows[4][4])
{
    double result = 0.0;
    for (int column = 0; column < 4; ++column)
    {
        // What remains without row 0 and the current column: for column 1 it holds columns 0, 2
        // and 3 of rows 1 to 3.
        double minor[3][3];
        for (int row = 1; row < 4; ++row)
        {
            int target = 0;
            for (int c = 0; c < 4; ++c)
            {
                if (c != column)
                    minor[row - 1][target++] = rows[row][c];
            }
        }
        const double cofactor = Determinant3x3(minor);
        // Signs alternate along row 0, starting with plus.
        result += (column % 2 == 0 ? 1.0 : -1.0) * rows[0][column] * cofactor;
    }
    return result;
}

// Centres the sphere on the points' bounding box and reaches to the farthest point, so it holds
// them all but need not be the smallest such sphere. count must be at least 1, because points[0]
// is read unconditionally.
void BoundingSphereOfPoints(const Vector3f* points, const int count, Vector3f& outCenter, float& outRadius)
{
    Vector3f low = points[0];
    Vector3f high = points[0];
    for (int i = 1; i < count; ++i)
    {
        low = Min(low, points[i]);
        high = Max(high, points[i]);
    }
    const Vector3f center = (low + high) * 0.5f;
    float radiusSquared = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float distanceSquared = SqrMagnitude(points[i] - center);
        radiusSquared = distanceSquared > radiusSquared ? distanceSquared : radiusSquared;
    }
    outCenter = center;
    outRadius = std::sqrt(radiusSquared);
}

void ReportClipBufferOverflow()
{
    ErrorString("Polygon clipping refused: a polygon would exceed 255 vertices or the clip set 11 polygons.");
}

} // namespace

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, const int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Each plane is judged alone, so a box near a frustum corner can pass although it is
        // outside, while a box that overlaps the volume is not dropped. With no planes everything
        // passes.
        if (AABBPlaneReach(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, const uint32_t mask)
{
    // Stops after the highest set bit, so planes need not extend beyond it: mask 0b1010 tests
    // planes 1 and 3 and ends at i = 4. Checking i < 32 first keeps the shift amount in range.
    for (uint32_t i = 0; i < 32 && (mask >> i) != 0; ++i)
    {
        if ((mask & (1u << i)) != 0 && AABBPlaneReach(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

int PrepareOptimizedPlanes(const Plane* planes, const int count, float* outGroups)
{
    const int paddedCount = GetOptimizedPlaneCount(count);
    for (int i = 0; i < paddedCount; ++i)
    {
        // Filler entries repeat the last real plane, so they never change an answer.
        const Plane& plane = planes[i < count ? i : count - 1];
        // Plane 5 goes to group 1, lane 1, so its components land at offsets 1, 5, 9 and 13 of
        // that group.
        float* const group = outGroups + (i / 4) * kOptimizedPlaneGroupFloats;
        const int lane = i % 4;
        group[lane] = plane.normal.x;
        group[4 + lane] = plane.normal.y;
        group[8 + lane] = plane.normal.z;
        group[12 + lane] = plane.d;
    }
    return paddedCount;
}

bool IntersectAABBOptimizedPlanes(const AABB& box, const float* groups, const int paddedCount)
{
    const float cx = box.m_Center.x, cy = box.m_Center.y, cz = box.m_Center.z;
    const float ex = box.m_Extent.x, ey = box.m_Extent.y, ez = box.m_Extent.z;
    // Two groups per branch: a frustum's six planes pad to eight, so the usual
    // test decides with one branch, which visibility makes unpredictable.
    int i = 0;
    // paddedCount must be a multiple of 4. With 12, this loop takes the first eight planes and the
    // check after it takes the last group.
    for (; i + 8 <= paddedCount; i += 8, groups += 2 * kOptimizedPlaneGroupFloats)
    {
        const int negative =
            NegativeCullingLaneMask(AABBGroupReach(groups, cx, cy, cz, ex, ey, ez)) |
            NegativeCullingLaneMask(AABBGroupReach(groups + kOptimizedPlaneGroupFloats, cx, cy, cz, ex, ey, ez));
        if (negative != 0)
            return false;
    }
    if (i < paddedCount && AnyCullingLaneNegative(AABBGroupReach(groups, cx, cy, cz, ex, ey, ez)))
        return false;
    return true;
}

int CompactIndicesByOptimizedPlanes(const AABB* const bounds, int32_t* const indices, const int count,
                                    const float* const groups, const int paddedCount)
{
    int kept = 0;
    // The loop further down is written for exactly two groups; other plane counts use the general
    // test per box.
    if (paddedCount != 2 * 4)
    {
        for (int k = 0; k < count; ++k)
        {
            if (IntersectAABBOptimizedPlanes(bounds[indices[k]], groups, paddedCount))
                indices[kept++] = indices[k];
        }
        return kept;
    }
    // A frustum's two groups, loaded once: one test per box (the sums of
    // AABBGroupReach in its order) and no branch on its answer.
    struct GroupColumns
    {
        CullingFloat4 nx, ny, nz, d, ax, ay, az;
    };
    GroupColumns columns[2];
    for (int g = 0; g < 2; ++g)
    {
        const float* const group = groups + g * kOptimizedPlaneGroupFloats;
        columns[g].nx = LoadCullingFloat4(group);
        columns[g].ny = LoadCullingFloat4(group + 4);
        columns[g].nz = LoadCullingFloat4(group + 8);
        columns[g].d = LoadCullingFloat4(group + 12);
        columns[g].ax = CullingAbs4(columns[g].nx);
        columns[g].ay = CullingAbs4(columns[g].ny);
        columns[g].az = CullingAbs4(columns[g].nz);
    }
    for (int k = 0; k < count; ++k)
    {
        const int32_t index = indices[k];
        const AABB& box = bounds[index];
        const float cx = box.m_Center.x, cy = box.m_Center.y, cz = box.m_Center.z;
        const float ex = box.m_Extent.x, ey = box.m_Extent.y, ez = box.m_Extent.z;
        int negative = 0;
        for (const GroupColumns& c : columns)
        {
            // Keep this order of additions equal to AABBGroupReach. Floating-point sums round
            // differently in another order, and the two paths could then disagree about a box that
            // just touches a plane.
            const CullingFloat4 reach = c.ax * ex + c.ay * ey + c.az * ez;
            const CullingFloat4 distance = c.nx * cx + c.ny * cy + c.nz * cz + c.d;
            negative |= NegativeCullingLaneMask(reach + distance);
        }
        // The index is written whether or not the box passes, and only kept decides if it stays; a
        // rejected index is overwritten by the next one. kept is at most k, so no unread entry is
        // lost.
        indices[kept] = index;
        kept += negative == 0 ? 1 : 0;
    }
    return kept;
}

bool IntersectSphereOptimizedPlanes(const Sphere& sphere, const float* groups, const int paddedCount)
{
    const float cx = sphere.center.x, cy = sphere.center.y, cz = sphere.center.z;
    for (int i = 0; i < paddedCount; i += 4, groups += kOptimizedPlaneGroupFloats)
    {
        const CullingFloat4 nx = LoadCullingFloat4(groups);
        const CullingFloat4 ny = LoadCullingFloat4(groups + 4);
        const CullingFloat4 nz = LoadCullingFloat4(groups + 8);
        const CullingFloat4 d = LoadCullingFloat4(groups + 12);
        const CullingFloat4 distance = nx * cx + ny * cy + nz * cz + d;
        // The radius is added as a distance, so the normals must have unit length here; the box
        // test has no such need, since its sum scales with the normal. A centre 2 behind a plane
        // stays with radius 3 (-2 + 3 = 1) and goes with radius 1 (-1).
        if (AnyCullingLaneNegative(distance + sphere.radius))
            return false;
    }
    return true;
}

bool IntersectAABBSphere(const Sphere& sphere, const AABB& box)
{
    // The comparison is strict: a sphere that only touches the box does not intersect it, and one
    // of radius 0 never does.
    return CalculateSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

// Tests the sphere against an oriented box given as a local box and its matrix. Without
// non-uniform scale the sphere moves into box space; otherwise the distance is measured in world
// space along the box's face normals, because a sphere would not remain a sphere under the inverse
// transform.
bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& matrix, const int transformType,
                                    const Sphere& sphere)
{
    const Vector3f axes[3] = {matrix.GetAxisX(), matrix.GetAxisY(), matrix.GetAxisZ()};
    const Vector3f translation = matrix.GetPosition();
    const Vector3f& c = localBox.m_Center;
    const float radius = sphere.radius;

    if ((transformType & kNonUniformScaleTransform) == 0)
    {
        // Uniform (or no) scale: bring the sphere into box space.
        const float scale = transformType != 0 ? 1.0f / Magnitude(axes[0]) : 1.0f;
        const Vector3f v = sphere.center - translation;
        // One factor of scale makes the axis a unit vector, the other converts world length to
        // local length. With scale 2, v = (4, 0, 0) and X axis (2, 0, 0), the dot product is 8 and
        // 8 * 0.5 * 0.5 = 2; a radius of 3 becomes 1.5.
        const Vector3f localCenter = Vector3f(Dot(v, axes[0]), Dot(v, axes[1]), Dot(v, axes[2])) * scale * scale;
        const float localRadius = radius * scale;
        return CalculateSqrDistance(localCenter, localBox) < localRadius * localRadius;
    }

    const Vector3f worldCenter = translation + axes[0] * c.x + axes[1] * c.y + axes[2] * c.z;
    const Vector3f v = sphere.center - worldCenter;
    // A box centre within the sphere settles it before the costlier axis work.
    if (Dot(v, v) < radius * radius)
        return true;

    Vector3f unitAxes[3];
    float lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = Magnitude(axes[i]);
        // An axis scaled to zero gets a zero vector instead of a division by zero, and then adds
        // no distance below.
        unitAxes[i] = lengths[i] > 0.0f ? axes[i] / lengths[i] : Vector3f(0.0f, 0.0f, 0.0f);
    }
    float skew = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Pairs the axes 0-1, 1-2 and 2-0. The largest cosine is 0 when they are all
        // perpendicular.
        const float cosine = std::fabs(Dot(unitAxes[i], unitAxes[(i + 1) % 3]));
        skew = cosine > skew ? cosine : skew;
    }

    Vector3f normals[3];
    float halfExtents[3];
    const bool skewed = skew > 1e-4f;
    if (skewed)
    {
        // The faces of a sheared box are not perpendicular to its axes: their
        // normals are the dual basis, the rows of the inverse axis matrix (the
        // axis columns of its transpose).
        Matrix4x4f axisMatrix;
        axisMatrix.SetIdentity();
        axisMatrix.SetAxes(unitAxes[0], unitAxes[1], unitAxes[2]);
        Matrix4x4f inverse;
        InvertMatrix4x4_General3D(axisMatrix.m_Data, inverse.m_Data);
        inverse.Transpose();
        const Vector3f faceNormals[3] = {inverse.GetAxisX(), inverse.GetAxisY(), inverse.GetAxisZ()};
        for (int i = 0; i < 3; ++i)
        {
            const Vector3f& row = faceNormals[i];
            const float length = Magnitude(row);
            normals[i] = length < 1e-5f ? Vector3f(0.0f, 0.0f, 0.0f) : row / length;
            // Half the box's thickness measured along the face normal, not along the slanted edge.
            // For unit axes (1, 0, 0) and (0.6, 0.8, 0) the first normal is (0.8, -0.6, 0), so an
            // extent of 2 gives 2 * 0.8 = 1.6. The sign is dropped when it is used.
            halfExtents[i] = localBox.m_Extent[i] * Dot(axes[i], normals[i]);
        }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            normals[i] = unitAxes[i];
            halfExtents[i] = localBox.m_Extent[i] * lengths[i];
        }
    }

    float outside[3];
    for (int i = 0; i < 3; ++i)
    {
        // How far the sphere centre lies beyond the nearer of the two opposite faces; 0 when it is
        // between them.
        const float beyond = std::fabs(Dot(v, normals[i])) - std::fabs(halfExtents[i]);
        outside[i] = beyond > 0.0f ? beyond : 0.0f;
    }
    if (skewed)
    {
        // Slanted normals overlap in direction, so adding the squares could overstate the
        // distance. The largest single value never exceeds the true distance, which may accept a
        // near miss but does not reject a sphere that reaches the box.
        float largest = outside[0] > outside[1] ? outside[0] : outside[1];
        largest = outside[2] > largest ? outside[2] : largest;
        return largest < radius;
    }
    // Perpendicular normals allow Pythagoras: 3 beyond one face and 4 beyond another means a
    // distance of 5.
    return outside[0] * outside[0] + outside[1] * outside[1] + outside[2] * outside[2] < radius * radius;
}

// Strict comparison, so boxes that share only a face do not intersect: centres 4 apart on x with
// extents 2 and 2 fail 4 < 4. IntersectAABBAABBInclusive accepts the same pair.
bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    const Vector3f distance = Abs(a.m_Center - b.m_Center);
    const Vector3f reach = a.m_Extent + b.m_Extent;
    return distance.x < reach.x && distance.y < reach.y && distance.z < reach.z;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    const Vector3f distance = Abs(a.m_Center - b.m_Center);
    const Vector3f reach = a.m_Extent + b.m_Extent;
    return distance.x <= reach.x && distance.y <= reach.y && distance.z <= reach.z;
}

bool OverlapsMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (a.m_Min[axis] > b.m_Max[axis] || a.m_Max[axis] < b.m_Min[axis])
            return false;
    }
    return true;
}

bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!OverlapsMinMaxAABB(a, b))
        return false;
    // Reached only for overlapping boxes, so min never exceeds max; boxes that just touch give a
    // result of zero thickness. For disjoint boxes out is left unchanged.
    out.m_Min = Max(a.m_Min, b.m_Min);
    out.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

float PointOutsideDistance(const Vector3f& point, const Plane* planes, const int count)
{
    bool behind = false;
    float closest = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(point);
        // Picks the negative distance nearest to 0: from -5, -2 and 3 it keeps -2, and the
        // function returns 2. The behind flag is needed because closest starts at 0, which no
        // negative value exceeds.
        if (distance < 0.0f && (!behind || distance > closest))
        {
            closest = distance;
            behind = true;
        }
    }
    return behind ? -closest : 0.0f;
}

bool IntersectRayPlane(const Vector3f& origin, const Vector3f& direction, const Plane& plane, float& outT)
{
    const float denominator = Dot(direction, plane.normal);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    // outT counts lengths of direction, not world units: from the origin along (0, 0, 2) to the
    // plane with normal (0, 0, 1) and d = -6 it is 6 / 2 = 3. It is also written when the plane
    // lies behind and the result is false.
    outT = (-Dot(plane.normal, origin) - plane.d) / denominator;
    return outT > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint)
{
    const Vector3f edge = b - a;
    const float along = Dot(edge, plane.normal);
    // The edge is not normalized, so this refuses very short edges as well as parallel ones.
    // outPoint is written only on success.
    if (std::fabs(along) <= 1e-6f)
        return false;
    const float t = (-Dot(a, plane.normal) - plane.d) / along;
    if (t < 0.0f || t > 1.0f)
        return false;
    outPoint = a + edge * t;
    return true;
}

bool IntersectRayTriangle(const Vector3f& origin, const Vector3f& direction, const Vector3f& v0, const Vector3f& v1,
                          const Vector3f& v2, float& outT)
{
    const Vector3f edge1 = v1 - v0;
    const Vector3f edge2 = v2 - v0;
    const Vector3f p = Cross(direction, edge2);
    // The Moeller-Trumbore test. Only a near-zero determinant is refused, and dividing by its sign
    // below makes the test accept triangles facing either way.
    const float determinant = Dot(edge1, p);
    if (std::fabs(determinant) < 1e-6f)
        return false;
    const Vector3f toOrigin = origin - v0;
    const float u = Dot(toOrigin, p) / determinant;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(toOrigin, edge1);
    const float v = Dot(direction, q) / determinant;
    // u and v are barycentric weights of v1 and v2; with u already in range, v >= 0 and u + v <= 1
    // put the hit inside the triangle.
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = Dot(edge2, q) / determinant;
    if (t < 0.0f)
        return false;
    outT = t;
    return true;
}

bool IntersectRayTriangle(const Vector3f& origin, const Vector3f& direction, const Vector3f& v0, const Vector3f& v1,
                          const Vector3f& v2)
{
    float t = 0.0f;
    return IntersectRayTriangle(origin, direction, v0, v1, v2, t);
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Magnitude(Cross(b - a, c - a)) * 0.5f;
}

void ExtractFrustumCorners(const Matrix4x4f& clipToTarget, Vector3f outCorners[8])
{
    // Corners 0 to 3 lie at clip z = -1 and 4 to 7 at z = 1 in the same x and y order, so i and i
    // + 4 end the same side edge. LerpFrustumCorners and the face table of
    // ClipFrustumToBoxAndExtrude depend on this numbering.
    static const float kClipCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f clip(kClipCorners[i][0], kClipCorners[i][1], kClipCorners[i][2]);
        outCorners[i] = ProjectPointGuarded(clipToTarget, clip);
    }
}

void LerpFrustumCorners(const Vector3f corners[8], const float nearFraction, const float farFraction,
                        Vector3f outCorners[8])
{
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f nearCorner = corners[i];
        const Vector3f edge = corners[i + 4] - nearCorner;
        // Fractions run from 0 at the near corner to 1 at the far one: for z from 1 to 101, 0.1
        // and 0.5 give 11 and 51. Both inputs are copied before these writes, so outCorners may be
        // the corners array itself.
        outCorners[i] = nearCorner + edge * nearFraction;
        outCorners[i + 4] = nearCorner + edge * farFraction;
    }
}

void FrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    const Vector3f& p0 = corners[0];
    const Vector3f& p1 = corners[3];
    const Vector3f& p2 = corners[5];
    const Vector3f& p3 = corners[7];

    // The far diagonal's sphere when it holds the near pair ...
    Vector3f center = (p2 + p3) * 0.5f;
    float radiusSquared = SqrMagnitude(p2 - center);
    if (SqrMagnitude(p0 - center) <= radiusSquared && SqrMagnitude(p1 - center) <= radiusSquared)
    {
        outCenter = center;
        outRadius = std::sqrt(radiusSquared);
        return;
    }
    // ... or the near diagonal's when it holds the far pair ...
    center = (p0 + p1) * 0.5f;
    radiusSquared = SqrMagnitude(p0 - center);
    if (SqrMagnitude(p2 - center) <= radiusSquared && SqrMagnitude(p3 - center) <= radiusSquared)
    {
        outCenter = center;
        outRadius = std::sqrt(radiusSquared);
        return;
    }
    // ... else the sphere through all four.
    CircumscribedSphere(p0, p1, p2, p3, outCenter, outRadius);
}

void CircumscribedSphere(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3,
                         Vector3f& outCenter, float& outRadius)
{
    const Vector3f points[4] = {p0, p1, p2, p3};
    // Doubles keep precision where large squared lengths nearly cancel in the determinants.
    double a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    double largestEdge = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        const double x = points[i].x, y = points[i].y, z = points[i].z;
        const double lengthSquared = x * x + y * y + z * z;
        const double row[4] = {x, y, z, 1.0};
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = row[j];
            dx[i][j] = row[j];
            dy[i][j] = row[j];
            dz[i][j] = row[j];
        }
        // Each matrix swaps one coordinate column of a for the squared lengths, as Cramer's rule
        // needs to solve the sphere equation for that coordinate of the centre.
        dx[i][0] = lengthSquared;
        dy[i][1] = lengthSquared;
        dz[i][2] = lengthSquared;
        c[i][0] = lengthSquared;
        c[i][1] = x;
        c[i][2] = y;
        c[i][3] = z;
        const double edge = Magnitude(points[i] - points[0]);
        largestEdge = edge > largestEdge ? edge : largestEdge;
    }

    // The determinant is six times the tetrahedron's signed volume: next to the
    // cube of its size, near zero means the points are (nearly) coplanar and
    // no sphere passes through them.
    const double determinant = Determinant4x4(a);
    // Written as a negated comparison so that a NaN determinant, or four equal points with
    // largestEdge 0, also takes the fallback and never reaches the divisions.
    if (!(std::fabs(determinant) > 1e-6 * largestEdge * largestEdge * largestEdge))
    {
        BoundingSphereOfPoints(points, 4, outCenter, outRadius);
        return;
    }
    // For (0, 0, 0), (2, 0, 0), (0, 2, 0) and (0, 0, 2), determinant is -8 and that of dx is -16,
    // so cx = -16 / -16 = 1. The centre is (1, 1, 1), the determinant of c is 0 and radiusSquared
    // is 3.
    const double cx = Determinant4x4(dx) / (2.0 * determinant);
    const double cy = Determinant4x4(dy) / (2.0 * determinant);
    const double cz = Determinant4x4(dz) / (2.0 * determinant);
    const double radiusSquared = cx * cx + cy * cy + cz * cz - Determinant4x4(c) / determinant;
    outCenter = Vector3f(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz));
    // Rounding can push a tiny squared radius below 0, which would make the root NaN.
    outRadius = static_cast<float>(std::sqrt(radiusSquared > 0.0 ? radiusSquared : 0.0));
}

void CalcPyramidPoints(const Matrix4x4f& matrix, const float distance, const float divisor, Vector3f outPoints[5])
{
    const Vector3f apex = matrix.GetPosition();
    // Half the side of the base: distance 10 and divisor 2 give 5, a base 10 wide. The matrix axes
    // are used unnormalized, so any scale in them scales the pyramid too.
    const float half = distance / divisor;
    const Vector3f right = matrix.GetAxisX() * half;
    const Vector3f up = matrix.GetAxisY() * half;
    const Vector3f forward = matrix.GetAxisZ() * distance;
    outPoints[0] = apex;
    outPoints[1] = apex - right - up + forward;
    outPoints[2] = apex + right - up + forward;
    outPoints[3] = apex + right + up + forward;
    outPoints[4] = apex - right + up + forward;
}

// Clips one polygon in the Sutherland-Hodgman way, edge by edge. New crossing points are also
// appended to cutPoints, and cutCount is not reset here, so a caller can gather the cut of several
// polygons. outVertices must not overlap vertices, since it is written while they are still being
// read.
bool ClipPolygonAgainstPlane(const int vertexCount, const Vector3f* vertices, const Plane& plane, int& outVertexCount,
                             Vector3f* outVertices, Vector3f* cutPoints, int& cutCount)
{
    outVertexCount = 0;
    if (vertexCount < 3)
        return false;
    if (vertexCount > kMaxClipPolygonVertices)
    {
        ReportClipBufferOverflow();
        return false;
    }

    // Sides are decided once per vertex, so the two edges sharing it always agree. A vertex
    // exactly on the plane counts as inside.
    bool outside[kMaxClipPolygonVertices];
    for (int i = 0; i < vertexCount; ++i)
        outside[i] = plane.GetDistanceToPoint(vertices[i]) < 0.0f;

    int count = 0;
    // Take the square (0,0), (4,0), (4,4), (0,4) and the plane x <= 2. The edges yield (2,0), then
    // nothing, then (2,4) and (0,4), then (0,0): four vertices, two of them cut points.
    for (int k = 0; k < vertexCount; ++k)
    {
        const int next = k + 1 < vertexCount ? k + 1 : 0;
        const Vector3f& from = vertices[k];
        const Vector3f& to = vertices[next];
        if (outside[k] && outside[next])
            continue;

        // At most two vertices per edge: the crossing, then the end vertex.
        Vector3f emitted[2];
        int emittedCount = 0;
        Vector3f crossing;
        const bool crosses = outside[k] != outside[next] && IntersectSegmentPlane(from, to, plane, crossing);
        if (crosses)
            emitted[emittedCount++] = crossing;
        if (!outside[next])
            emitted[emittedCount++] = to;

        // Room is checked before anything is written for this edge, and a refused polygon reports
        // zero vertices.
        if (count + emittedCount > kMaxClipPolygonVertices || (crosses && cutCount >= kMaxClipPolygonVertices))
        {
            ReportClipBufferOverflow();
            outVertexCount = 0;
            return false;
        }
        if (crosses)
            cutPoints[cutCount++] = crossing;
        for (int i = 0; i < emittedCount; ++i)
            outVertices[count++] = emitted[i];
    }
    outVertexCount = count;
    return count > 0;
}

void ClipPolygonsAndProjectBounds(const Vector3f* vertices, const uint8_t* vertexCounts, const int polygonCount,
                                  const Plane& plane, const Matrix4x4f& projection, MinMaxAABB& bounds)
{
    Vector3f clipped[kMaxClipPolygonVertices];
    Vector3f cutPoints[kMaxClipPolygonVertices];
    for (int polygon = 0; polygon < polygonCount; ++polygon)
    {
        // Polygons are packed one after another, so vertices has to advance by this count even
        // when the polygon is clipped away.
        const int count = vertexCounts[polygon];
        int clippedCount = 0;
        int cutCount = 0;
        if (ClipPolygonAgainstPlane(count, vertices, plane, clippedCount, clipped, cutPoints, cutCount))
        {
            for (int i = 0; i < clippedCount; ++i)
            {
                const Vector3f projected = ProjectPointGuarded(projection, clipped[i]);
                // bounds is input as well as output: it only grows, so the caller must set it up
                // first.
                bounds.m_Min = Min(bounds.m_Min, projected);
                bounds.m_Max = Max(bounds.m_Max, projected);
            }
        }
        vertices += count;
    }
    // Min is only raised and max only lowered, and z is left alone. Bounds wholly to the right,
    // such as x from 1.5 to 2, end as 1.5 to 1, with min above max.
    bounds.m_Min.x = bounds.m_Min.x < -1.0f ? -1.0f : bounds.m_Min.x;
    bounds.m_Min.y = bounds.m_Min.y < -1.0f ? -1.0f : bounds.m_Min.y;
    bounds.m_Max.x = bounds.m_Max.x > 1.0f ? 1.0f : bounds.m_Max.x;
    bounds.m_Max.y = bounds.m_Max.y > 1.0f ? 1.0f : bounds.m_Max.y;
}

namespace
{

// One set of polygons of the frustum clip, in fixed buffers.
struct ClipPolygonSet
{
    // Only the first polygonCount rows hold valid data; rows beyond may be left from an earlier
    // pass.
    int polygonCount;
    int vertexCounts[kMaxClipPolygons];
    Vector3f vertices[kMaxClipPolygons][kMaxClipPolygonVertices];
};

// Where the ray from point along direction leaves the box (slab method); false
// when it does not run inside the box.
bool ExitPointOfBox(const Vector3f& point, const Vector3f& direction, const MinMaxAABB& box, Vector3f& outExit)
{
    // Starting at 0 ignores the part of the line behind point.
    float enter = 0.0f;
    float exit = 1e30f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(direction[axis]) <= 1e-10f)
        {
            // A ray parallel to this pair of faces never crosses them, so it must already lie
            // between them; this also avoids dividing by almost 0.
            if (point[axis] < box.m_Min[axis] || point[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        float t0 = (box.m_Min[axis] - point[axis]) / direction[axis];
        float t1 = (box.m_Max[axis] - point[axis]) / direction[axis];
        if (t0 > t1)
        {
            const float swap = t0;
            t0 = t1;
            t1 = swap;
        }
        enter = t0 > enter ? t0 : enter;
        // In a box from 0 to 10 on each axis, a ray from (5, 5, 5) along (0, -1, 0) gets t from -5
        // to 5 on y. enter stays 0, exit becomes 5 and the exit point is (5, 0, 5).
        exit = t1 < exit ? t1 : exit;
        if (enter > exit)
            return false;
    }
    outExit = point + direction * exit;
    return true;
}

} // namespace

// Clips the frustum's faces against the six box sides, then appends every remaining vertex plus
// the point where a ray from it against direction leaves the box. Vertices shared by faces appear
// repeatedly. Nothing is appended when the clip leaves nothing or a buffer overflows.
void ClipFrustumToBoxAndExtrude(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                dynamic_array<Vector3f>& outPoints)
{
    const Plane boxPlanes[6] = {
        Plane(Vector3f(0.0f, 1.0f, 0.0f), -box.m_Min.y), Plane(Vector3f(0.0f, -1.0f, 0.0f), box.m_Max.y),
        Plane(Vector3f(1.0f, 0.0f, 0.0f), -box.m_Min.x), Plane(Vector3f(-1.0f, 0.0f, 0.0f), box.m_Max.x),
        Plane(Vector3f(0.0f, 0.0f, 1.0f), -box.m_Min.z), Plane(Vector3f(0.0f, 0.0f, -1.0f), box.m_Max.z),
    };
    static const int kFrustumFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                            {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

    // Two sets in turn: clipped from one into the other.
    ClipPolygonSet sets[2];
    ClipPolygonSet* current = &sets[0];
    ClipPolygonSet* next = &sets[1];
    current->polygonCount = 6;
    for (int face = 0; face < 6; ++face)
    {
        current->vertexCounts[face] = 4;
        for (int i = 0; i < 4; ++i)
            current->vertices[face][i] = corners[kFrustumFaces[face][i]];
    }

    Vector3f cutPoints[kMaxClipPolygonVertices];
    for (int planeIndex = 0; planeIndex < 6; ++planeIndex)
    {
        next->polygonCount = 0;
        int cutCount = 0;
        for (int polygon = 0; polygon < current->polygonCount; ++polygon)
        {
            // A polygon that is clipped away leaves its slot for the next one. slot therefore
            // never passes polygon and stays within the buffer.
            const int slot = next->polygonCount;
            if (ClipPolygonAgainstPlane(current->vertexCounts[polygon], current->vertices[polygon],
                                        boxPlanes[planeIndex], next->vertexCounts[slot], next->vertices[slot],
                                        cutPoints, cutCount))
                ++next->polygonCount;
        }
        // The cut closes the clipped volume: its points form one more polygon.
        if (planeIndex < 5 && cutCount > 0)
        {
            // Six faces plus one cut for each of the first five planes make at most 11 polygons.
            // The last plane needs no cut polygon, since nothing is clipped after it and its
            // crossings are already vertices of the clipped faces.
            if (next->polygonCount >= kMaxClipPolygons)
            {
                ReportClipBufferOverflow();
                return;
            }
            const int slot = next->polygonCount++;
            next->vertexCounts[slot] = cutCount;
            std::memcpy(next->vertices[slot], cutPoints, sizeof(Vector3f) * static_cast<size_t>(cutCount));
        }
        // The output of this plane becomes the input of the next, so after the loop current holds
        // the final set.
        ClipPolygonSet* const swap = current;
        current = next;
        next = swap;
    }

    size_t vertexCount = 0;
    for (int polygon = 0; polygon < current->polygonCount; ++polygon)
        vertexCount += static_cast<size_t>(current->vertexCounts[polygon]);
    if (vertexCount == 0)
        return;

    outPoints.reserve(outPoints.size() + 2 * vertexCount);
    const Vector3f extrusion = -direction;
    for (int polygon = 0; polygon < current->polygonCount; ++polygon)
    {
        for (int i = 0; i < current->vertexCounts[polygon]; ++i)
        {
            const Vector3f& point = current->vertices[polygon][i];
            outPoints.push_back(point);
            Vector3f exit;
            // A point that rounding left just outside the box may have no exit; it is then added
            // alone.
            if (ExitPointOfBox(point, extrusion, box, exit))
                outPoints.push_back(exit);
        }
    }
}

void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane outPlanes[6])
{
    const Matrix4x4f& m = worldToClip;
    const auto row = [&m](const int index)
    { return Plane(Vector3f(m.Get(index, 0), m.Get(index, 1), m.Get(index, 2)), m.Get(index, 3)); };
    const Plane rows[4] = {row(0), row(1), row(2), row(3)};
    const auto add = [](const Plane& a, const Plane& b) { return Plane(a.normal + b.normal, a.d + b.d); };
    const auto subtract = [](const Plane& a, const Plane& b) { return Plane(a.normal - b.normal, a.d - b.d); };
    // A point is in clip range when -w <= x <= w, and likewise for y and z, so each plane is the w
    // row plus or minus another row. For an identity matrix this first one has normal (1, 0, 0)
    // and d = 1, meaning x >= -1. The planes lie in the matrix's input space.
    outPlanes[0] = add(rows[3], rows[0]);
    outPlanes[1] = subtract(rows[3], rows[0]);
    outPlanes[2] = add(rows[3], rows[1]);
    outPlanes[3] = subtract(rows[3], rows[1]);
    outPlanes[4] = add(rows[3], rows[2]);
    outPlanes[5] = subtract(rows[3], rows[2]);
    // Scaling does not change which side a point is on, but unit normals make plane distances real
    // lengths, as sphere tests need.
    for (int i = 0; i < 6; ++i)
        outPlanes[i].Normalize();
}
