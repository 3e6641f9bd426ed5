/*
 * Checks the culling geometry functions against shapes small enough to work out by hand: planes
 * against boxes and spheres, box overlaps, rays, frustum corners, bounding spheres and polygon
 * clipping. A point is inside a plane when normal·point + distance is zero or more, and most
 * expected values follow from that. The grouped plane tests need PrepareOptimizedPlanes to run
 * first, and must be given the padded count it returns, not the original one. The tests share no
 * mutable state, just the constant plane below.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Support/LogCapture.h"

namespace
{

// Its inside is the half space y >= 0, so a shape's height alone decides the result.
const Plane kFacingUp(Vector3f(0.0f, 1.0f, 0.0f), 0.0f);

// The box has a half height of 1, so with its centre at -1 its top is exactly at y = 0 and still
// counts as inside. At -1.0001 the top is at -0.0001 and the box is rejected. The plain, masked
// and grouped forms must agree on each case.
TEST(CullingGeometryTests, BoxAgainstPlanesCountsTheFaceOnThePlaneAsInsideInEveryForm)
{
    struct Case
    {
        const char* name;
        float centerY;
        bool inside;
    };
    const Case cases[] = {
        {"face on the plane", -1.0f, true},
        {"just beyond", -1.0001f, false},
        {"straddling", 0.0f, true},
        {"far behind", -50.0f, false},
    };
    // Five planes: the up-facing one last, so the grouped form pads with it.
    const Plane planes[5] = {Plane(Vector3f(1, 0, 0), 100), Plane(Vector3f(-1, 0, 0), 100),
                             Plane(Vector3f(0, 0, 1), 100), Plane(Vector3f(0, 0, -1), 100), kFacingUp};
    // Five planes round up to eight, which is two groups of four. The 16-byte alignment suits
    // four-float vector loads.
    alignas(16) float groups[2 * kOptimizedPlaneGroupFloats];
    ASSERT_EQ(PrepareOptimizedPlanes(planes, 5, groups), 8);

    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const AABB box(Vector3f(0.0f, test.centerY, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(IntersectAABBPlanes(box, planes, 5), test.inside);
        // Bit i of the mask selects plane i. 0x1F takes all five, 0x10 just the up-facing plane,
        // and 0x0F the four sides, which is why that last form passes for boxes the others reject.
        EXPECT_EQ(IntersectAABBPlaneMask(box, planes, 0x1F), test.inside);
        EXPECT_EQ(IntersectAABBPlaneMask(box, planes, 0x10), test.inside);
        EXPECT_TRUE(IntersectAABBPlaneMask(box, planes, 0x0F));
        EXPECT_EQ(IntersectAABBOptimizedPlanes(box, groups, 8), test.inside);
        // A sphere of radius 1 reaches the same height as the box, so it shares the expected
        // answers.
        const Sphere sphere{box.m_Center, 1.0f};
        EXPECT_EQ(IntersectSphereOptimizedPlanes(sphere, groups, 8), test.inside);
    }
}

// With no plane to test, nothing can reject the box, so zero counts, negative counts and empty
// masks all pass. Null buffers are accepted as long as the count is 0.
TEST(CullingGeometryTests, EmptyPlaneSetsAndEmptyMasksPass)
{
    const AABB farAway(Vector3f(0.0f, -1000.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(IntersectAABBPlanes(farAway, &kFacingUp, 0));
    EXPECT_TRUE(IntersectAABBPlanes(farAway, &kFacingUp, -3));
    EXPECT_TRUE(IntersectAABBPlaneMask(farAway, &kFacingUp, 0));
    EXPECT_EQ(PrepareOptimizedPlanes(&kFacingUp, 0, nullptr), 0);
    EXPECT_TRUE(IntersectAABBOptimizedPlanes(farAway, nullptr, 0));
    // The same box fails against one plane, which shows that the passes above come from the empty
    // sets and not from the box's position.
    EXPECT_FALSE(IntersectAABBPlanes(farAway, &kFacingUp, 1));
}

TEST(CullingGeometryTests, FivePlanesPadToEightWithTheLastPlaneRepeated)
{
    Plane planes[5];
    // Each number tells its plane and component apart: plane 3 is (3, 13, 23) with distance 33, so
    // a value in the wrong slot is easy to trace.
    for (int i = 0; i < 5; ++i)
        planes[i] = Plane(Vector3f(float(i), float(10 + i), float(20 + i)), float(30 + i));
    alignas(16) float groups[2 * kOptimizedPlaneGroupFloats];
    ASSERT_EQ(PrepareOptimizedPlanes(planes, 5, groups), 8);

    // A group stores four x values, then four y, four z and four distances, so one vector
    // operation handles the same component of four planes. The second group repeats plane 4, which
    // cannot change a verdict because testing a plane twice gives the same answer.
    const float firstGroup[16] = {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33};
    const float secondGroup[16] = {4, 4, 4, 4, 14, 14, 14, 14, 24, 24, 24, 24, 34, 34, 34, 34};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(groups[i], firstGroup[i]) << i;
        EXPECT_EQ(groups[16 + i], secondGroup[i]) << i;
    }
    // Counts round up to a multiple of four, and an exact multiple gets no padding.
    EXPECT_EQ(GetOptimizedPlaneCount(4), 4);
    EXPECT_EQ(GetOptimizedPlaneCount(6), 8);
}

// The list form keeps exactly the boxes the single-box test passes, in order,
// for a frustum's eight padded planes and for other plane counts.
TEST(CullingGeometryTests, IndexCompactionKeepsTheBoxesThatPassInOrder)
{
    // The planes need not form a closed volume. They only have to point in varied directions and
    // cut through the cloud of boxes.
    Plane planes[12];
    for (int i = 0; i < 12; ++i)
    {
        const float angle = 0.7f * float(i);
        planes[i] = Plane(Normalize(Vector3f(std::cos(angle), std::sin(angle), 0.3f * float(i % 3) - 0.3f)),
                          4.0f - 0.5f * float(i % 4));
    }
    std::vector<AABB> boxes;
    // The periods 13, 7 and 5 spread the centres over x -6 to 6, y -3 to 3 and z -2 to 2. Some
    // boxes have zero extent in x or z, so flat ones are covered too.
    for (int i = 0; i < 200; ++i)
        boxes.push_back(AABB(Vector3f(float(i % 13) - 6.0f, float(i % 7) - 3.0f, float(i % 5) - 2.0f),
                             Vector3f(0.1f * float(i % 4), 0.5f, 0.25f * float(i % 3))));
    // These counts pad to 8, 8, 12 and 4, so one, two and three groups are exercised. Twelve
    // planes fill the buffer exactly.
    for (const int planeCount : {6, 5, 12, 3})
    {
        alignas(16) float groups[3 * kOptimizedPlaneGroupFloats];
        const int padded = PrepareOptimizedPlanes(planes, planeCount, groups);
        std::vector<int32_t> indices;
        // The 100 odd indices run downwards, so the test tells keeping the list's order apart from
        // sorting by index.
        for (int i = 199; i >= 0; i -= 2)
            indices.push_back(i);
        std::vector<int32_t> expected;
        for (const int32_t index : indices)
        {
            if (IntersectAABBOptimizedPlanes(boxes[size_t(index)], groups, padded))
                expected.push_back(index);
        }
        const int kept =
            CompactIndicesByOptimizedPlanes(boxes.data(), indices.data(), int(indices.size()), groups, padded);
        // Compaction works in place: the survivors move to the front and the returned count says
        // where they end, so the tail must be cut before comparing.
        indices.resize(size_t(kept));
        EXPECT_EQ(indices, expected) << planeCount;
        // Some boxes must pass and some must fail, otherwise a function that keeps all or none
        // could match.
        EXPECT_GT(kept, 0) << planeCount;
        EXPECT_LT(kept, 100) << planeCount;
    }
}

// The first two boxes share the face x = 0.5. The plain test calls that no overlap and the
// inclusive one calls it an overlap, while a gap of 0.001 fails both kinds.
TEST(CullingGeometryTests, TouchingBoxesOverlapOnlyInTheInclusiveForms)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB touching(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB apart(Vector3f(1.001f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(IntersectAABBAABB(unit, touching));
    EXPECT_TRUE(IntersectAABBAABBInclusive(unit, touching));
    EXPECT_FALSE(IntersectAABBAABBInclusive(unit, apart));

    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const MinMaxAABB b(Vector3f(1, 0, 0), Vector3f(2, 1, 1));
    const MinMaxAABB c(Vector3f(1.001f, 0, 0), Vector3f(2, 1, 1));
    EXPECT_TRUE(OverlapsMinMaxAABB(a, b));
    EXPECT_FALSE(OverlapsMinMaxAABB(a, c));
    MinMaxAABB common;
    // The common box takes the larger minimum and the smaller maximum on each axis. On x that is
    // max(0, 0.5) = 0.5 to min(1, 3) = 1.
    ASSERT_TRUE(IntersectionMinMaxAABB(a, MinMaxAABB(Vector3f(0.5f, -1, 0.25f), Vector3f(3, 0.5f, 3)), common));
    EXPECT_EQ(common.m_Min, Vector3f(0.5f, 0, 0.25f));
    EXPECT_EQ(common.m_Max, Vector3f(1, 0.5f, 1));
    EXPECT_FALSE(IntersectionMinMaxAABB(a, c, common));
}

TEST(CullingGeometryTests, SpheresAgainstBoxesAreStrictAndFollowTheTransform)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The box face is at x = 1 and the centre at x = 3, so a radius of 2 just touches and does not
    // count, while 2.001 does.
    EXPECT_FALSE(IntersectAABBSphere(Sphere{Vector3f(3, 0, 0), 2.0f}, box));
    EXPECT_TRUE(IntersectAABBSphere(Sphere{Vector3f(3, 0, 0), 2.001f}, box));

    struct Case
    {
        const char* name;
        Matrix4x4f matrix;
        // Tells the function what kind of matrix it gets. The cases pass 0 for identity, 1 for
        // uniform scale with translation, and 2 for uneven scale or shear, so the number has to
        // fit the matrix beside it.
        int type;
        Sphere sphere;
        bool hit;
    };
    Matrix4x4f identity;
    identity.SetIdentity();
    Matrix4x4f uniform;
    uniform.SetScale(Vector3f(2, 2, 2));
    // Scale 2 and a shift of 10 put the box at x 8 to 12. The sphere at 13 with radius 1.01
    // reaches 11.99 and hits, and the one at 13.5 with radius 1 stops at 12.5.
    uniform.Get(0, 3) = 10.0f;
    Matrix4x4f stretched;
    // The box now reaches x = 4, so a sphere of radius 1 hits from 4.5 and misses from 5.5.
    stretched.SetScale(Vector3f(4, 1, 1));
    Matrix4x4f sheared;
    sheared.SetIdentity();
    // A point maps to x + y, so the box face x = 1 becomes the slanted plane x - y = 1. From (2.5,
    // 0.5) the distance is (2.5 - 0.5 - 1) / sqrt(2) = 0.707, which lies between the radii 0.6 and
    // 0.8 used below.
    sheared.Get(0, 1) = 1.0f; // the y axis leans along x
    const Case cases[] = {
        {"identity, just touching", identity, 0, Sphere{Vector3f(2, 0, 0), 1.0f}, false},
        {"identity, overlapping", identity, 0, Sphere{Vector3f(1.9f, 0, 0), 1.0f}, true},
        {"uniform scale and translation", uniform, 1, Sphere{Vector3f(13, 0, 0), 1.01f}, true},
        {"uniform scale, missing", uniform, 1, Sphere{Vector3f(13.5f, 0, 0), 1.0f}, false},
        {"stretched along x", stretched, 2, Sphere{Vector3f(4.5f, 0, 0), 1.0f}, true},
        {"stretched, beyond", stretched, 2, Sphere{Vector3f(5.5f, 0, 0), 1.0f}, false},
        // The leaning face x - y = 1 lies 0.707 from (2.5, 0.5); its axis alone would say 1.5.
        {"sheared, short of the leaning face", sheared, 2, Sphere{Vector3f(2.5f, 0.5f, 0), 0.6f}, false},
        {"sheared, reaching the leaning face", sheared, 2, Sphere{Vector3f(2.5f, 0.5f, 0), 0.8f}, true},
    };
    for (const Case& test : cases)
        EXPECT_EQ(IntersectTransformedAABBSphere(box, test.matrix, test.type, test.sphere), test.hit) << test.name;
}

// The point (-3, -1, 0) has distances -3, -1 and 10. The result is 1, the negative distance
// nearest to zero with its sign dropped. A point inside all planes gives 0, and so does an empty
// plane set.
TEST(CullingGeometryTests, PointOutsideDistanceIsTheSmallestNegativeDistance)
{
    const Plane planes[3] = {Plane(Vector3f(1, 0, 0), 0), Plane(Vector3f(0, 1, 0), 0), Plane(Vector3f(0, 0, 1), 10)};
    EXPECT_EQ(PointOutsideDistance(Vector3f(1, 1, 1), planes, 3), 0.0f);
    EXPECT_EQ(PointOutsideDistance(Vector3f(-3, -1, 0), planes, 3), 1.0f);
    EXPECT_EQ(PointOutsideDistance(Vector3f(-3, -1, 0), planes, 0), 0.0f);
}

TEST(CullingGeometryTests, RaysMissParallelPlanesAndHitsBehindTheOrigin)
{
    float t = 0.0f;
    EXPECT_FALSE(IntersectRayPlane(Vector3f(0, 1, 0), Vector3f(1, 0, 0), kFacingUp, t));
    // A slope of 1e-7 counts as parallel, which avoids dividing by a tiny number and returning a
    // huge t.
    EXPECT_FALSE(IntersectRayPlane(Vector3f(0, 1, 0), Vector3f(1, 1e-7f, 0), kFacingUp, t));
    EXPECT_FALSE(IntersectRayPlane(Vector3f(0, 1, 0), Vector3f(0, 1, 0), kFacingUp, t));
    // The miss still wrote t: the plane lies one unit behind the origin. A caller must therefore
    // go by the return value and not expect t to be untouched.
    EXPECT_EQ(t, -1.0f);
    ASSERT_TRUE(IntersectRayPlane(Vector3f(0, 2, 0), Vector3f(0, -1, 0), kFacingUp, t));
    EXPECT_EQ(t, 2.0f);

    Vector3f point;
    // The ends lie at y = 1 and y = -1, so the crossing is halfway, at x = 1. The next segment
    // stops at y = 0.5, short of the plane, and the last runs parallel to it.
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(2, -1, 0), kFacingUp, point));
    EXPECT_EQ(point, Vector3f(1, 0, 0));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 0.5f, 0), kFacingUp, point));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(5, 1, 0), kFacingUp, point));
}

// The triangle lies in z = 0 and is hit from z = 3 and from z = -2, so winding does not matter.
// With unit directions t is the distance travelled.
TEST(CullingGeometryTests, TrianglesAreHitFromBothSidesButNotBehindTheRay)
{
    const Vector3f v0(0, 0, 0), v1(1, 0, 0), v2(0, 1, 0);
    float t = 0.0f;
    ASSERT_TRUE(IntersectRayTriangle(Vector3f(0.25f, 0.25f, 3), Vector3f(0, 0, -1), v0, v1, v2, t));
    EXPECT_EQ(t, 3.0f);
    ASSERT_TRUE(IntersectRayTriangle(Vector3f(0.25f, 0.25f, -2), Vector3f(0, 0, 1), v0, v1, v2, t));
    EXPECT_EQ(t, 2.0f);
    EXPECT_FALSE(IntersectRayTriangle(Vector3f(0.25f, 0.25f, 3), Vector3f(0, 0, 1), v0, v1, v2));
    // 0.75 + 0.75 is more than 1, so the point is inside the triangle's bounding square but past
    // its slanted edge. The next ray runs parallel to the triangle.
    EXPECT_FALSE(IntersectRayTriangle(Vector3f(0.75f, 0.75f, 3), Vector3f(0, 0, -1), v0, v1, v2));
    EXPECT_FALSE(IntersectRayTriangle(Vector3f(0.25f, 0.25f, 3), Vector3f(1, 0, 0), v0, v1, v2));
    EXPECT_EQ(TriangleArea(v0, v1, v2), 0.5f);
}

// The function carries the corners of the cube [-1, 1]^3 through the matrix and divides by w. The
// near four come first, and corner i + 4 is the far partner of corner i.
TEST(CullingGeometryTests, FrustumCornersFollowTheCornerOrderAndDegenerateWGivesTheOrigin)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Vector3f corners[8];
    ExtractFrustumCorners(identity, corners);
    EXPECT_EQ(corners[0], Vector3f(-1, -1, -1));
    EXPECT_EQ(corners[2], Vector3f(1, 1, -1));
    EXPECT_EQ(corners[7], Vector3f(-1, 1, 1));

    // w = x + 1: zero on the corners at x = -1.
    Matrix4x4f wFromX;
    wFromX.SetIdentity();
    // Corner 1 is (1, -1, -1), so its w is 2 and it lands at half its size. Where w is 0 the
    // result is the origin, so no infinity reaches the caller.
    wFromX.Get(3, 0) = 1.0f;
    ExtractFrustumCorners(wFromX, corners);
    EXPECT_EQ(corners[0], Vector3f(0, 0, 0));
    EXPECT_EQ(corners[3], Vector3f(0, 0, 0));
    EXPECT_EQ(corners[1], Vector3f(0.5f, -0.5f, -0.5f));

    Vector3f slice[8];
    // The corners still hold the result of the other matrix and have to be extracted again.
    ExtractFrustumCorners(identity, corners);
    LerpFrustumCorners(corners, 0.25f, 0.5f, slice);
    // Each edge runs from z = -1 to z = 1. A quarter of the way is -0.5 for the new near corner,
    // and half is 0 for the new far one.
    EXPECT_EQ(slice[0], Vector3f(-1, -1, -0.5f));
    EXPECT_EQ(slice[4], Vector3f(-1, -1, 0));
}

TEST(CullingGeometryTests, SpheresThroughFourPointsAndTheCoplanarFallback)
{
    Vector3f center;
    float radius = 0.0f;
    // The four points lie on the unit sphere around the origin and not in one plane, so exactly
    // one sphere passes through them.
    CircumscribedSphere(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), center, radius);
    EXPECT_NEAR(Magnitude(center), 0.0f, 1e-6f);
    EXPECT_NEAR(radius, 1.0f, 1e-6f);

    // Coplanar points have no circumscribed sphere: their bounding sphere, not NaN.
    CircumscribedSphere(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0), Vector3f(0, 2, 0), center, radius);
    EXPECT_EQ(center, Vector3f(1, 1, 0));
    EXPECT_NEAR(radius, std::sqrt(2.0f), 1e-6f);
    // Four equal points are the extreme flat case and give a sphere of radius 0 at that point.
    CircumscribedSphere(Vector3f(3, 3, 3), Vector3f(3, 3, 3), Vector3f(3, 3, 3), Vector3f(3, 3, 3), center, radius);
    EXPECT_EQ(center, Vector3f(3, 3, 3));
    EXPECT_EQ(radius, 0.0f);

    // A slice whose far diagonal holds the near corners takes that diagonal's sphere.
    Matrix4x4f identity;
    identity.SetIdentity();
    Vector3f corners[8];
    ExtractFrustumCorners(identity, corners);
    FrustumSliceBoundingSphere(corners, center, radius);
    // Checked separately because an infinite radius would satisfy the containment loop below.
    EXPECT_TRUE(std::isfinite(radius));
    for (const Vector3f& corner : corners)
        EXPECT_LE(Magnitude(corner - center), radius + 1e-5f);
}

// The apex is the matrix translation. The base lies 4 further along z and reaches 2 to each side,
// so point 1 is (1 - 2, 2 - 2, 3 + 4) and point 3 is the opposite corner.
TEST(CullingGeometryTests, PyramidPointsSpanTheBaseAtTheDistance)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 2, 3));
    Vector3f points[5];
    CalcPyramidPoints(matrix, 4.0f, 2.0f, points);
    EXPECT_EQ(points[0], Vector3f(1, 2, 3));
    EXPECT_EQ(points[1], Vector3f(-1, 0, 7));
    EXPECT_EQ(points[3], Vector3f(3, 4, 7));
}

TEST(CullingGeometryTests, PolygonClippingKeepsTheInsideAndRecordsTheCuts)
{
    const Vector3f square[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    Vector3f clipped[kMaxClipPolygonVertices];
    Vector3f cuts[kMaxClipPolygonVertices];
    int clippedCount = 0;
    int cutCount = 0;
    ASSERT_TRUE(ClipPolygonAgainstPlane(4, square, kFacingUp, clippedCount, clipped, cuts, cutCount));
    // The two upper vertices stay, and the left and right edges each add a crossing at y = 0.
    // Those two crossings are also what the cuts array receives.
    ASSERT_EQ(clippedCount, 4);
    EXPECT_EQ(cutCount, 2);
    for (int i = 0; i < clippedCount; ++i)
        EXPECT_GE(clipped[i].y, 0.0f);

    // Two vertices are no polygon.
    cutCount = 0;
    EXPECT_FALSE(ClipPolygonAgainstPlane(2, square, kFacingUp, clippedCount, clipped, cuts, cutCount));
    // The count still held 4 from the clip above, so the refused call must write the 0 itself.
    EXPECT_EQ(clippedCount, 0);
    EXPECT_EQ(cutCount, 0);
}

TEST(CullingGeometryTests, PolygonLongerThanTheBuffersIsRefusedWithAnError)
{
    // One vertex more than the output buffers can hold. The function has to refuse it by count
    // before writing anything past their ends.
    Vector3f circle[kMaxClipPolygonVertices + 1];
    for (int i = 0; i <= kMaxClipPolygonVertices; ++i)
    {
        const float angle = 6.2831853f * float(i) / float(kMaxClipPolygonVertices + 1);
        circle[i] = Vector3f(std::cos(angle), std::sin(angle), 0.0f);
    }
    Vector3f clipped[kMaxClipPolygonVertices];
    Vector3f cuts[kMaxClipPolygonVertices];
    int clippedCount = 0;
    int cutCount = 0;
    LogCapture capture;
    EXPECT_FALSE(
        ClipPolygonAgainstPlane(kMaxClipPolygonVertices + 1, circle, kFacingUp, clippedCount, clipped, cuts, cutCount));
    EXPECT_NE(capture.Text().find("Polygon clipping refused"), std::string::npos);
    // Drops the refusal's message, so the empty log checked at the end speaks for the second call
    // alone.
    capture.Clear();
    // The full 255 fit, and so does their clipped half.
    EXPECT_TRUE(
        ClipPolygonAgainstPlane(kMaxClipPolygonVertices, circle, kFacingUp, clippedCount, clipped, cuts, cutCount));
    EXPECT_EQ(capture.Text(), "");
}

TEST(CullingGeometryTests, ProjectedBoundsStayWithinClipSpaceInXAndY)
{
    // A large quad in front of a perspective camera, cut by the near plane.
    const Vector3f quad[4] = {Vector3f(-50, -50, -10), Vector3f(50, -50, -10), Vector3f(50, 50, -0.5f),
                              Vector3f(-50, 50, -0.5f)};
    // Polygons lie one after another in the vertex array, and each count says how many vertices
    // belong to the next one. The second has just two, too few to be a polygon.
    const uint8_t counts[2] = {4, 2};
    Vector3f vertices[6] = {quad[0], quad[1], quad[2], quad[3], Vector3f(0, 0, -5), Vector3f(1, 1, -5)};
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    // Its inside is z <= -1, so the quad's upper edge at z = -0.5 is cut off before projection,
    // where dividing by a small w would distort the bounds.
    const Plane nearPlane(Vector3f(0, 0, -1), -1.0f);
    // The bounds start inside out, so the first point added sets both the minimum and the maximum.
    MinMaxAABB bounds(Vector3f(1e9f, 1e9f, 1e9f), Vector3f(-1e9f, -1e9f, -1e9f));
    ClipPolygonsAndProjectBounds(vertices, counts, 2, nearPlane, projection, bounds);
    // The quad extends far past the view on all four sides, so each limit is a clamped value and
    // can be compared exactly. The z check leaves room for rounding at the near plane.
    EXPECT_EQ(bounds.m_Min.x, -1.0f);
    EXPECT_EQ(bounds.m_Max.x, 1.0f);
    EXPECT_EQ(bounds.m_Min.y, -1.0f);
    EXPECT_EQ(bounds.m_Max.y, 1.0f);
    EXPECT_GE(bounds.m_Min.z, -1.0001f);
}

TEST(CullingGeometryTests, FrustumClippedToABoxIsExtrudedAgainstTheDirection)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Vector3f corners[8];
    ExtractFrustumCorners(identity, corners); // the cube [-1, 1]^3
    const MinMaxAABB box(Vector3f(0, -5, -5), Vector3f(5, 5, 5));
    dynamic_array<Vector3f> points(MemoryLabel::TempAlloc);
    // The direction points along -x, so points are extruded along +x. The output holds pairs: a
    // clipped vertex followed by its extruded copy.
    ClipFrustumToBoxAndExtrude(corners, Vector3f(-1, 0, 0), box, points);

    ASSERT_FALSE(points.empty());
    // Each clipped vertex lies in x [0, 1]; its extrusion along +x leaves the box at x = 5.
    for (size_t i = 0; i + 1 < points.size(); i += 2)
    {
        EXPECT_GE(points[i].x, 0.0f);
        EXPECT_LE(points[i].x, 1.0f);
        EXPECT_EQ(points[i + 1].x, 5.0f);
        // The direction has no y part, so extrusion must leave y alone.
        EXPECT_EQ(points[i + 1].y, points[i].y);
    }

    dynamic_array<Vector3f> none(MemoryLabel::TempAlloc);
    // This box lies wholly outside the cube. With no clipped vertices there is nothing to extrude,
    // and the list stays empty.
    ClipFrustumToBoxAndExtrude(corners, Vector3f(-1, 0, 0), MinMaxAABB(Vector3f(3, 3, 3), Vector3f(4, 4, 4)), none);
    EXPECT_TRUE(none.empty());
}

} // namespace
