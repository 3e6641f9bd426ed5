/*
 * Checks the collision geometry without a world, against values worked out by hand. Shapes are
 * tested first for hulls, masses and ray casts, then in pairs through the manifold functions, and
 * last through the distance and time of impact routines, which read shapes through proxies. A
 * manifold holds local data; SolverWorldManifold turns it into a world normal and separations, and
 * needs the same transforms and the radii of both shapes for that. Many tests loop over a table of
 * named cases and print the name or value when a check fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverCollision.h"
#include "Runtime/Physics2D/Solver/SolverDistance.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"
#include "Runtime/Physics2D/Solver/SolverTimeOfImpact.h"

namespace
{
// The angle is in radians.
SolverTransform MakeTransform(const float x, const float y, const float angle = 0.0f)
{
    SolverTransform transform;
    transform.Set(SolverVec2(x, y), angle);
    return transform;
}

// Compares exactly, because the fallback corners are whole numbers. The order matters too: a hull
// built from the same corners would start at its rightmost, lowest point (1, -1), not at (-1, -1),
// so a match also shows that the fallback was taken.
bool IsFallbackBox(const SolverPolygonShape& polygon)
{
    const SolverVec2 expected[] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    if (polygon.m_Count != 4 || polygon.m_Centroid != SolverVec2(0.0f, 0.0f))
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (polygon.m_Vertices[i] != expected[i])
            return false;
    }
    return true;
}

// The centre is in the shape's local space; the transform passed to a collision call is applied on
// top of it.
SolverCircleShape MakeCircle(const float radius, const SolverVec2& center = SolverVec2(0.0f, 0.0f))
{
    SolverCircleShape circle;
    circle.SetRadius(radius);
    circle.m_P = center;
    return circle;
}
} // namespace

TEST(SolverPolygonTests, DegenerateInputFallsBackToTheTwoByTwoBox)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case
    {
        const char* name;
        std::vector<SolverVec2> points;
    };
    // What the cases share is that fewer than three usable corners remain. The thin box welds down
    // to two points, the collinear points span no area, and of the five points in the last case
    // just (0, 0) and (2, 0) are finite.
    const Case cases[] = {
        {"no points", {}},
        {"one point", {{1.0f, 2.0f}}},
        {"two points", {{0.0f, 0.0f}, {1.0f, 0.0f}}},
        // Each short side of a box 0.001 wide welds to one point.
        {"thin box", {{0.0f, 0.0f}, {0.001f, 0.0f}, {0.001f, 3.0f}, {0.0f, 3.0f}}},
        {"collinear points", {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}}},
        {"all welded", {{0.0f, 0.0f}, {0.001f, 0.0f}, {0.0f, 0.001f}}},
        {"non-finite points", {{nan, 0.0f}, {1.0f, inf}, {0.0f, 0.0f}, {-inf, 1.0f}, {2.0f, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        SolverPolygonShape polygon;
        // For the case without points, data() may be null, so Set must not read the array when the
        // count is 0.
        polygon.Set(c.points.data(), static_cast<int32_t>(c.points.size()));
        EXPECT_TRUE(IsFallbackBox(polygon)) << c.name;
    }
}

TEST(SolverPolygonTests, HullIsCounterClockwiseFromTheFirstEightPoints)
{
    // Nine points: the ninth would widen the hull but is ignored; the
    // interior point is dropped.
    const SolverVec2 points[] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f},  {1.0f, 1.0f},
                                 {1.0f, 0.5f}, {0.5f, 1.0f}, {1.5f, 1.5f}, {10.0f, 10.0f}};
    SolverPolygonShape polygon;
    // Passes the full count of nine, so the limit of eight has to be applied inside Set. Of the
    // eight points that count, four are corners of the square and four lie inside it.
    polygon.Set(points, 9);
    ASSERT_EQ(polygon.m_Count, 4);
    // Starts at the rightmost, lowest point.
    EXPECT_EQ(polygon.m_Vertices[0], SolverVec2(2.0f, 0.0f));
    // From the start at (2, 0) the corners follow counter-clockwise. The start is unique because
    // (2, 2), which has the same x, lies higher.
    EXPECT_EQ(polygon.m_Vertices[1], SolverVec2(2.0f, 2.0f));
    EXPECT_EQ(polygon.m_Vertices[2], SolverVec2(0.0f, 2.0f));
    EXPECT_EQ(polygon.m_Vertices[3], SolverVec2(0.0f, 0.0f));
    // Normal i belongs to the edge from vertex i to the next one and points outwards: edge 0 runs
    // up the right side, edge 3 along the bottom back to vertex 0.
    EXPECT_EQ(polygon.m_Normals[0], SolverVec2(1.0f, 0.0f));
    EXPECT_EQ(polygon.m_Normals[3], SolverVec2(0.0f, -1.0f));
    EXPECT_NEAR(polygon.m_Centroid.x, 1.0f, 1e-6f);
    EXPECT_NEAR(polygon.m_Centroid.y, 1.0f, 1e-6f);
}

TEST(SolverShapeTests, MassesMatchTheirAnalyticValues)
{
    constexpr float kPi = 3.14159265358979f;
    // Holds a plain pointer to the shape, so the shapes are declared before the table and outlive
    // it.
    struct Case
    {
        const char* name;
        const SolverShape* shape;
        float density;
        float mass;
        SolverVec2 center;
        float inertiaAboutCenter;
    };

    const SolverCircleShape circle = MakeCircle(0.5f);
    const SolverCircleShape offsetCircle = MakeCircle(0.25f, SolverVec2(1.0f, -2.0f));
    SolverPolygonShape box;
    box.SetAsBox(1.0f, 0.5f);
    SolverPolygonShape offsetBox;
    const SolverVec2 offsetBoxPoints[] = {{3.0f, 1.0f}, {5.0f, 1.0f}, {5.0f, 2.0f}, {3.0f, 2.0f}};
    offsetBox.Set(offsetBoxPoints, 4);
    SolverPolygonShape triangle;
    const SolverVec2 trianglePoints[] = {{0.0f, 0.0f}, {3.0f, 0.0f}, {0.0f, 3.0f}};
    triangle.Set(trianglePoints, 3);

    // Density times pi r^2, with r^2 = 0.25 here and 0.0625 for the small circle. The inertia of a
    // disc about its centre is m r^2 / 2, which gives the factors 0.125 and 0.03125 in the table.
    const float circleMass = 2.0f * kPi * 0.25f;
    const float smallCircleMass = 1.0f * kPi * 0.0625f;
    // Both boxes are 2 by 1, so their area is 2 and their inertia about the centre is m (2^2 +
    // 1^2) / 12. That is 2.5 for the centred box with mass 6, and the offset one must give the
    // same formula after its offset is removed.
    const Case cases[] = {
        {"circle", &circle, 2.0f, circleMass, {0.0f, 0.0f}, circleMass * 0.125f},
        {"offset circle", &offsetCircle, 1.0f, smallCircleMass, {1.0f, -2.0f}, smallCircleMass * 0.03125f},
        {"box", &box, 3.0f, 6.0f, {0.0f, 0.0f}, 6.0f * (4.0f + 1.0f) / 12.0f},
        {"offset box", &offsetBox, 0.5f, 1.0f, {4.0f, 1.5f}, 1.0f * (4.0f + 1.0f) / 12.0f},
        // Right triangle with legs 3: area 4.5, centroid (1, 1), polar
        // moment about the centroid m (a^2 + b^2) / 18 for legs a and b.
        {"triangle", &triangle, 2.0f, 9.0f, {1.0f, 1.0f}, 9.0f * 18.0f / 18.0f},
    };
    for (const Case& c : cases)
    {
        SolverMassData data;
        c.shape->ComputeMass(&data, c.density);
        EXPECT_NEAR(data.mass, c.mass, 1e-5f * c.mass) << c.name;
        EXPECT_NEAR(data.center.x, c.center.x, 1e-5f) << c.name;
        EXPECT_NEAR(data.center.y, c.center.y, 1e-5f) << c.name;
        // The shape reports inertia about its origin.
        const float aboutCenter = data.I - data.mass * SolverDot(data.center, data.center);
        // Taking m d^2 off leaves the inertia about the centre of mass. For the offset box, 18.25
        // is removed from about 18.667 and 0.417 remains. Such a difference carries the rounding
        // error of the larger number, so the tolerance grows with data.I.
        EXPECT_NEAR(aboutCenter, c.inertiaAboutCenter, 1e-5f * (1.0f + data.I)) << c.name;
        EXPECT_NEAR(data.area, c.mass / c.density, 1e-5f) << c.name;
    }

    SolverEdgeShape edge;
    edge.Set(SolverVec2(0.0f, 0.0f), SolverVec2(2.0f, 2.0f));
    SolverMassData edgeData;
    // A segment has no area, so the density of 5 must give no mass. The centre is still set, to
    // the midpoint.
    edge.ComputeMass(&edgeData, 5.0f);
    EXPECT_EQ(edgeData.mass, 0.0f);
    EXPECT_EQ(edgeData.center, SolverVec2(1.0f, 1.0f));
}

TEST(SolverShapeTests, RayCastsHitTheNearSurfaceOrNothing)
{
    const SolverCircleShape circle = MakeCircle(1.0f);
    SolverPolygonShape box;
    box.SetAsBox(1.0f, 1.0f);
    SolverEdgeShape edge;
    edge.Set(SolverVec2(0.0f, -1.0f), SolverVec2(0.0f, 1.0f));

    // The fraction is measured along the ray from p1 to p2, and the normal points back towards the
    // side the ray came from.
    struct Case
    {
        const char* name;
        const SolverShape* shape;
        SolverVec2 p1;
        SolverVec2 p2;
        bool hit;
        float fraction;
        SolverVec2 normal;
    };
    // The hits are placed at half of a ray of length 4: the circle's ray goes from x = -3 to 1 and
    // meets the surface at -1. The box is hit at its face y = 1 without its skin; with 0.01 of
    // skin the fraction would be 0.4975. A ray that starts inside the box hits nothing, and the
    // zero-length ray must miss instead of dividing by its length.
    const Case cases[] = {
        {"circle from the left", &circle, {-3.0f, 0.0f}, {1.0f, 0.0f}, true, 0.5f, {-1.0f, 0.0f}},
        {"circle missed", &circle, {-3.0f, 2.0f}, {3.0f, 2.0f}, false, 0.0f, {}},
        {"circle zero-length ray", &circle, {-3.0f, 0.0f}, {-3.0f, 0.0f}, false, 0.0f, {}},
        {"circle too short", &circle, {-3.0f, 0.0f}, {-2.5f, 0.0f}, false, 0.0f, {}},
        {"box from above", &box, {0.0f, 3.0f}, {0.0f, -1.0f}, true, 0.5f, {0.0f, 1.0f}},
        {"box from inside", &box, {0.0f, 0.0f}, {0.0f, 5.0f}, false, 0.0f, {}},
        {"edge from the right", &edge, {2.0f, 0.0f}, {-2.0f, 0.0f}, true, 0.5f, {1.0f, 0.0f}},
        {"edge from the left", &edge, {-2.0f, 0.5f}, {2.0f, 0.5f}, true, 0.5f, {-1.0f, 0.0f}},
        {"edge parallel", &edge, {-2.0f, -3.0f}, {-2.0f, 3.0f}, false, 0.0f, {}},
        {"edge beyond its end", &edge, {-2.0f, 1.5f}, {2.0f, 1.5f}, false, 0.0f, {}},
    };
    const SolverTransform identity = MakeTransform(0.0f, 0.0f);
    for (const Case& c : cases)
    {
        SolverRayCastInput input{c.p1, c.p2, 1.0f};
        SolverRayCastOutput output;
        const bool hit = c.shape->RayCast(&output, input, identity, 0);
        ASSERT_EQ(hit, c.hit) << c.name;
        // After a miss the output holds no result, so there is nothing to compare.
        if (!hit)
            continue;
        EXPECT_NEAR(output.fraction, c.fraction, 1e-6f) << c.name;
        EXPECT_NEAR(output.normal.x, c.normal.x, 1e-6f) << c.name;
        EXPECT_NEAR(output.normal.y, c.normal.y, 1e-6f) << c.name;
    }
}

TEST(SolverManifoldTests, CirclesTouchAtExactlyTheirRadiusSum)
{
    const SolverCircleShape a = MakeCircle(0.5f);
    const SolverCircleShape b = MakeCircle(0.25f);
    struct Case
    {
        float x;
        int points;
    };
    // 0.5, 0.25 and 0.75 are exact in binary, so the first case really tests equality: a distance
    // equal to the radius sum still gives a point.
    for (const Case c : {Case{0.75f, 1}, Case{0.7f, 1}, Case{0.76f, 0}})
    {
        SolverManifold manifold;
        SolverCollideCircles(&manifold, &a, MakeTransform(0.0f, 0.0f), &b, MakeTransform(c.x, 0.0f));
        EXPECT_EQ(manifold.pointCount, c.points) << c.x;
        // Two circles can meet in one point at most, so its id needs no feature numbers and stays
        // 0.
        EXPECT_TRUE(manifold.pointCount == 0 || manifold.points[0].id.key == 0u);
    }
}

TEST(SolverManifoldTests, EqualPolygonSeparationsTakeFaceAAsReference)
{
    SolverPolygonShape a;
    a.SetAsBox(1.0f, 1.0f);
    SolverPolygonShape b;
    b.SetAsBox(1.0f, 1.0f);
    SolverManifold manifold;
    // Face-to-face: both separations are equal.
    SolverCollidePolygons(&manifold, &a, MakeTransform(0.0f, 0.0f), &b, MakeTransform(1.99f, 0.0f));
    // The faces overlap by 0.01 whichever box is taken as reference. The tie has to go to A, so
    // that the choice of reference doesn't flip on rounding noise.
    EXPECT_EQ(manifold.type, SolverManifold::kFaceA);
    EXPECT_EQ(manifold.pointCount, 2);
    EXPECT_EQ(manifold.localNormal, SolverVec2(1.0f, 0.0f));

    // A's corner against B's face: B's separation leads by far and B's face
    // becomes the reference.
    SolverCollidePolygons(&manifold, &a, MakeTransform(0.0f, 0.0f, 0.78539816f), &b,
                          MakeTransform(1.4142135f + 0.99f, 0.0f));
    // A's corner at x = 1.4142 reaches 0.01 past B's left face at 1.4042, a separation of -0.01.
    // Measured from A's tilted faces it is about -0.71, so B's face is clearly the better
    // reference. Just the corner is close enough to that face, hence one point.
    EXPECT_EQ(manifold.type, SolverManifold::kFaceB);
    EXPECT_EQ(manifold.pointCount, 1);

    SolverWorldManifold world;
    // The manifold still holds the face B result, so the face-to-face pair is collided again
    // before it is turned into world space.
    SolverCollidePolygons(&manifold, &a, MakeTransform(0.0f, 0.0f), &b, MakeTransform(1.99f, 0.0f));
    // The transforms and radii must be those of the shapes that produced the manifold, in the same
    // A and B order, since its data is local to them.
    world.Initialize(&manifold, MakeTransform(0.0f, 0.0f), a.GetRadius(), MakeTransform(1.99f, 0.0f), b.GetRadius());
    EXPECT_NEAR(world.normal.x, 1.0f, 1e-6f);
    // Separation of the surfaces including both skins of 0.01.
    EXPECT_NEAR(world.separations[0], -0.01f - 0.02f, 1e-5f);
}

TEST(SolverManifoldTests, ChainGhostVerticesKeepTheContactOnTheNextSegment)
{
    // Two segments meeting at the origin; the circle lies beyond the end of
    // segment 0 and over the interior of segment 1.
    const SolverVec2 points[] = {{-2.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, -0.2f}};
    SolverChainShape chain;
    chain.CreateChain(points, 3);
    ASSERT_EQ(chain.GetChildCount(), 2);
    const SolverCircleShape circle = MakeCircle(0.5f);
    const SolverTransform circleTransform = MakeTransform(0.3f, 0.4f);

    SolverEdgeShape edge0;
    // The child edge also carries the chain points next to it. Segment 0 is the start of an open
    // chain, so it has no vertex before it, but it does have (2, -0.2) after its end.
    chain.GetChildEdge(&edge0, 0);
    EXPECT_FALSE(edge0.m_HasVertex0);
    EXPECT_TRUE(edge0.m_HasVertex3);
    SolverManifold manifold0;
    SolverCollideEdgeAndCircle(&manifold0, &edge0, MakeTransform(0.0f, 0.0f), &circle, circleTransform);
    // The circle's centre is exactly 0.5 from the shared vertex, near enough to touch. It is
    // refused because the centre lies over the next segment, which will report the contact itself.
    EXPECT_EQ(manifold0.pointCount, 0);

    SolverEdgeShape edge1;
    chain.GetChildEdge(&edge1, 1);
    SolverManifold manifold1;
    SolverCollideEdgeAndCircle(&manifold1, &edge1, MakeTransform(0.0f, 0.0f), &circle, circleTransform);
    // The centre is about 0.428 from the line of segment 1 and projects onto its interior, so this
    // is a face contact with a normal from the segment, not from the vertex.
    EXPECT_EQ(manifold1.pointCount, 1);
    EXPECT_EQ(manifold1.type, SolverManifold::kFaceA);

    // Without its neighbour the first segment reports its end vertex.
    SolverEdgeShape lone;
    lone.Set(points[0], points[1]);
    SolverManifold loneManifold;
    SolverCollideEdgeAndCircle(&loneManifold, &lone, MakeTransform(0.0f, 0.0f), &circle, circleTransform);
    EXPECT_EQ(loneManifold.pointCount, 1);
    // The same circle and the same segment now meet at the end point: with no neighbour to hand
    // the contact to, it is treated like a circle against a point.
    EXPECT_EQ(loneManifold.type, SolverManifold::kCircles);
}

TEST(SolverManifoldTests, BoxRestsOnAChainWithoutCatchingOnItsInnerVertex)
{
    // A flat chain with an inner vertex under the box's middle.
    const SolverVec2 points[] = {{-4.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 0.0f}};
    SolverChainShape chain;
    chain.CreateChain(points, 3);
    SolverPolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    // The box spans x from -0.3 to 0.7 and so lies over both segments. Its bottom is at 0.01,
    // above the chain but within the two skins of 0.01 each, so both segments must report points.
    const SolverTransform boxTransform = MakeTransform(0.2f, 0.51f);

    for (int32_t child = 0; child < 2; ++child)
    {
        SolverEdgeShape edge;
        chain.GetChildEdge(&edge, child);
        SolverManifold manifold;
        SolverCollideEdgeAndPolygon(&manifold, &edge, MakeTransform(0.0f, 0.0f), &box, boxTransform);
        ASSERT_GT(manifold.pointCount, 0) << child;
        SolverWorldManifold world;
        // The edge is shape A, so the world normal points from the chain towards the box. A
        // sideways part in it would mean that the box catches on the vertex at the origin.
        world.Initialize(&manifold, MakeTransform(0.0f, 0.0f), edge.GetRadius(), boxTransform, box.GetRadius());
        // The normal points up from the chain for both segments.
        EXPECT_NEAR(world.normal.x, 0.0f, 1e-6f) << child;
        EXPECT_NEAR(world.normal.y, 1.0f, 1e-6f) << child;
    }

    // Far above the chain: no contact (beyond twice the skin radius).
    SolverEdgeShape edge;
    chain.GetChildEdge(&edge, 0);
    SolverManifold manifold;
    // The bottom of the box is now at 0.53 - 0.5 = 0.03, more than the 0.02 of both skins.
    SolverCollideEdgeAndPolygon(&manifold, &edge, MakeTransform(0.0f, 0.0f), &box, MakeTransform(0.0f, 0.53f));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST(SolverDistanceTests, OverlapTestSeparatesOneMicroFromTwo)
{
    const SolverCircleShape a = MakeCircle(0.5f);
    const SolverCircleShape b = MakeCircle(0.5f);
    struct Case
    {
        float gap;
        bool overlap;
    };
    // The radii add up to 1, so the centres are placed at 1 plus the gap. Floats just above 1 are
    // about 1.2e-7 apart, so the two small gaps survive the addition as roughly 0.95e-6 and
    // 2.03e-6 and still lie on different sides of the limit.
    for (const Case c : {Case{0.0f, true}, Case{0.000001f, true}, Case{0.000002f, false}, Case{-0.1f, true}})
    {
        EXPECT_EQ(SolverTestOverlap(&a, 0, &b, 0, MakeTransform(0.0f, 0.0f), MakeTransform(1.0f + c.gap, 0.0f)),
                  c.overlap)
            << c.gap;
    }

    // Polygon and segment distance, witness points on the surfaces.
    SolverPolygonShape box;
    box.SetAsBox(1.0f, 1.0f);
    // The radii are set to zero here and on the edge, so that useRadii has no skin to take off and
    // the result is the plain distance.
    box.SetRadius(0.0f);
    SolverEdgeShape edge;
    edge.Set(SolverVec2(-5.0f, 0.0f), SolverVec2(5.0f, 0.0f));
    edge.SetRadius(0.0f);
    SolverDistanceInput input;
    input.proxyA.Set(&box, 0);
    input.proxyB.Set(&edge, 0);
    input.transformA = MakeTransform(0.0f, 3.0f, 0.5f);
    input.transformB = MakeTransform(0.0f, 0.0f);
    input.useRadii = true;
    SolverSimplexCache cache;
    // An empty cache makes the first call start from scratch. The count must be set before the
    // call because the cache is read as well as written.
    cache.count = 0;
    SolverDistanceOutput output;
    SolverComputeDistance(&output, &cache, input);
    // The lowest corner of a box with half size 1, turned by 0.5, lies cos 0.5 + sin 0.5 = 1.357
    // below its centre, so the distance is about 1.643. That corner is at x = -0.398, well within
    // the segment, so the nearest point is not an end of it.
    const float lowest = 3.0f - (std::cos(0.5f) + std::sin(0.5f));
    EXPECT_NEAR(output.distance, lowest, 1e-5f);
    EXPECT_NEAR(output.pointB.y, 0.0f, 1e-5f);

    // A second call resumes from the cache and gives the same answer.
    SolverDistanceOutput again;
    SolverComputeDistance(&again, &cache, input);
    EXPECT_NEAR(again.distance, output.distance, 1e-6f);
    EXPECT_LE(again.iterations, output.iterations);
}

TEST(SolverTimeOfImpactTests, SweepsReportOverlapTouchOrSeparation)
{
    SolverPolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    SolverCircleShape bullet = MakeCircle(0.1f);

    // Describes a motion from start to end over the step. With a zero local centre the swept
    // centre is the shape's origin, and alpha0 = 0 says that c0 and a0 belong to the start of the
    // step.
    auto sweepFrom = [](const SolverVec2& start, const SolverVec2& end, const float a0, const float a1)
    {
        SolverSweep sweep;
        sweep.localCenter.SetZero();
        sweep.c0 = start;
        sweep.c = end;
        sweep.a0 = a0;
        sweep.a = a1;
        sweep.alpha0 = 0.0f;
        return sweep;
    };

    struct Case
    {
        const char* name;
        SolverVec2 start;
        SolverVec2 end;
        SolverTOIOutput::State state;
        float tMin;
        float tMax;
    };
    // The bullet is clear of the box at both ends of the tunnelling case, so testing the end
    // positions alone would find nothing. In the last case it passes 3 - 0.5 - 0.1 = 2.4 away from
    // the box and the search runs to the end of the step.
    const Case cases[] = {
        {"overlapped at the start", {0.2f, 0.0f}, {5.0f, 0.0f}, SolverTOIOutput::kOverlapped, 0.0f, 0.0f},
        // Passes through the box within the step: the centre comes within the
        // target distance 0.095 of the face x = -0.5 at about 0.4703 of the way.
        {"tunnelling bullet", {-10.0f, 0.0f}, {10.0f, 0.0f}, SolverTOIOutput::kTouching, 0.469f, 0.471f},
        {"passing by", {-10.0f, 3.0f}, {10.0f, 3.0f}, SolverTOIOutput::kSeparated, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SolverTOIInput input;
        input.proxyA.Set(&box, 0);
        input.proxyB.Set(&bullet, 0);
        // The box stands still, so the motion between the shapes is the bullet's alone.
        input.sweepA = sweepFrom(SolverVec2(0.0f, 0.0f), SolverVec2(0.0f, 0.0f), 0.0f, 0.0f);
        input.sweepB = sweepFrom(c.start, c.end, 0.0f, 0.0f);
        input.tMax = 1.0f;
        SolverTOIOutput output;
        SolverTimeOfImpact(&output, input);
        EXPECT_EQ(output.state, c.state) << c.name;
        // The window is exact for the cases that end at 0 or 1. For the tunnelling bullet it is
        // 0.002 wide, or 0.04 units of the 20 travelled, which leaves room for the tolerance of
        // the search.
        EXPECT_GE(output.t, c.tMin) << c.name;
        EXPECT_LE(output.t, c.tMax) << c.name;
    }
}
