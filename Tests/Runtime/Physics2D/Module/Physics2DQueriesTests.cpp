/*
 * Runs ray, segment, circle and overlap queries against a few placed colliders and checks the
 * number, order and contents of the hits. Colliders are rebuilt with Recreate after their size,
 * path or trigger flag changes, and only then queried. Casts are expected to answer in order along
 * the ray, overlaps in order of depth. Rays in 3D go by the planes they cross. Tests switch the
 * trigger and start-inside behaviour through the fixture's settings, and no step is simulated, so
 * results depend on the placed shapes and those settings alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Physics2D/Module/Physics2DQueries.h"
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"

namespace
{
// With each bit set, the mask lets through layers 0 to 31.
constexpr int32_t kAllLayers = -1;
constexpr float kInf = INFINITY;

class Physics2DQueriesTests : public Physics2DSceneTest
{
protected:
    // A static unit box (or of the given size) at (x, y, z).
    BoxCollider2D& MakeBox(const char* name, const float x, const float y, const float z = 0.0f,
                           const Vector2f& size = Vector2f(1.0f, 1.0f))
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {});
        // Placed before the collider is added, so the fixtures are made at their final position.
        // The z value does not change the 2D shape; it counts for depth ranges and for 3D rays.
        TransformOf(*gameObject).SetPosition(Vector3f(x, y, z));
        auto& box = AddComponent<BoxCollider2D>(*gameObject);
        box.SetSize(size);
        // Comes after SetSize so that the fixtures are made from the new size.
        box.Recreate(false, nullptr);
        return box;
    }

    std::vector<RaycastHit2D> Ray(const Vector2f& origin, const Vector2f& direction, const float distance = kInf,
                                  const bool startInColliders = false)
    {
        // Gives room for 8 hits and then shrinks to the number returned, so callers can test
        // size(). A ninth hit would be cut off.
        std::vector<RaycastHit2D> hits(8);
        hits.resize(static_cast<size_t>(
            Raycast2D(origin, direction, kAllLayers, startInColliders, hits.data(), 8, distance, -kInf, kInf)));
        return hits;
    }
};

TEST_F(Physics2DQueriesTests, RaysReportEachColliderOnceInOrderAlongTheRay)
{
    // The box spans x 2.5 to 3.5 and y -0.5 to 0.5. The rays at y 0.5 run along its top edge, and
    // that still counts as a hit on its left face.
    auto& near = MakeBox("Near", 3.0f, 0.0f);
    // An L of several convex pieces: one hit, at the first piece met.
    Deroz::GameObject* const shape = MakeGameObject("L", {});
    TransformOf(*shape).SetPosition(Vector3f(8.0f, 0.0f, 0.0f));
    auto& polygon = AddComponent<PolygonCollider2D>(*shape);
    // Around x 8 the path spans x 7 to 9 with the corner above y 0 and right of x 8 cut away. A
    // ray at y 0.5 therefore enters at x 7.
    Polygon2D::Path path(MemoryLabel::DynamicArray);
    for (const Vector2f& point :
         {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 0), Vector2f(0, 0), Vector2f(0, 1), Vector2f(-1, 1)})
        path.push_back(point);
    polygon.GetPolygon().SetPath(0, path);
    polygon.Recreate(false, nullptr);
    // With a single fixture, reporting the collider once would prove nothing.
    ASSERT_GE(polygon.GetFixtures().size(), 2u);

    // The direction has length 2 but is only a direction: the cast is 20 long, so the hit at 2.5
    // has the fraction 0.125. Scaling by the direction's length would halve that.
    std::vector<RaycastHit2D> hits = Ray(Vector2f(0.0f, 0.5f), Vector2f(2.0f, 0.0f), 20.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, &near);
    EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, 2.5f / 20.0f, 1e-5f);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
    EXPECT_EQ(hits[0].normal, Vector2f(-1.0f, 0.0f));
    EXPECT_EQ(hits[1].collider, &polygon);
    EXPECT_NEAR(hits[1].point.x, 7.0f, 1e-4f);

    // An infinite ray reports fractions as distances along it.
    hits = Ray(Vector2f(0.0f, 0.5f), Vector2f(1.0f, 0.0f));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0].fraction, 2.5f, 1e-2f);
    EXPECT_NEAR(hits[1].fraction, 7.0f, 1e-2f);

    // At most the asked number of hits, none for 0.
    RaycastHit2D one[1];
    // Both colliders lie on this segment, so a count of 1 comes from the limit, and the hit kept
    // has to be the nearer one.
    EXPECT_EQ(Linecast2D(Vector2f(0, 0.5f), Vector2f(20, 0.5f), kAllLayers, false, one, 1, -kInf, kInf), 1);
    EXPECT_EQ(one[0].collider, &near);
    EXPECT_EQ(Linecast2D(Vector2f(0, 0.5f), Vector2f(20, 0.5f), kAllLayers, false, one, 0, -kInf, kInf), 0);
    // Layers outside the mask are not seen.
    EXPECT_EQ(Linecast2D(Vector2f(0, 0.5f), Vector2f(20, 0.5f), ~1, false, one, 1, -kInf, kInf), 0);
}

// More colliders on the segment than a query keeps on the stack: every one is
// reported once, nearest first, up to a collider of several pieces at the end.
TEST_F(Physics2DQueriesTests, LongRaysReportEveryColliderOnceInOrder)
{
    // Box i is centred at 2 + 2i with its left face at 1.5 + 2i, so the last face is at 79.5. The
    // L is centred at 83 and begins at 82, behind them all.
    constexpr int kBoxes = 40;
    std::vector<BoxCollider2D*> boxes;
    // Placed far to near, so that the hits arrive out of order.
    for (int i = kBoxes - 1; i >= 0; --i)
        boxes.push_back(&MakeBox("Box", 2.0f + 2.0f * static_cast<float>(i), 0.0f));
    Deroz::GameObject* const shape = MakeGameObject("L", {});
    TransformOf(*shape).SetPosition(Vector3f(2.0f * kBoxes + 3.0f, 0.0f, 0.0f));
    auto& polygon = AddComponent<PolygonCollider2D>(*shape);
    Polygon2D::Path path(MemoryLabel::DynamicArray);
    for (const Vector2f& point :
         {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 0), Vector2f(0, 0), Vector2f(0, 1), Vector2f(-1, 1)})
        path.push_back(point);
    polygon.GetPolygon().SetPath(0, path);
    polygon.Recreate(false, nullptr);

    // 41 hits are expected and there is room for 48, so a collider reported twice would show in
    // the count.
    std::vector<RaycastHit2D> hits(kBoxes + 8);
    const float length = 2.0f * kBoxes + 10.0f;
    hits.resize(static_cast<size_t>(Linecast2D(Vector2f(0, 0.5f), Vector2f(length, 0.5f), kAllLayers, false,
                                               hits.data(), kBoxes + 8, -kInf, kInf)));
    ASSERT_EQ(hits.size(), static_cast<size_t>(kBoxes + 1));
    for (int i = 0; i < kBoxes; ++i)
    {
        // The boxes were stored from the farthest to the nearest, so the nearest, hit 0, is
        // boxes[39].
        EXPECT_EQ(hits[i].collider, boxes[kBoxes - 1 - i]) << i;
        EXPECT_NEAR(hits[i].point.x, 1.5f + 2.0f * static_cast<float>(i), 1e-4f) << i;
    }
    EXPECT_EQ(hits[kBoxes].collider, &polygon);
    EXPECT_NEAR(hits[kBoxes].point.x, 2.0f * kBoxes + 2.0f, 1e-4f);
}

// A query for one hit gives the first of the whole list, bit for bit: the
// nearest of a collider's pieces, colliders the filters drop (a trigger, a
// box outside the depth range) left out even when nearer, a collider holding
// the start first when the cast starts in colliders.
TEST_F(Physics2DQueriesTests, OneHitIsTheFirstOfTheWholeList)
{
    MakeBox("A", 3.0f, 0.0f);
    MakeBox("B", 6.0f, 1.5f, 0.0f, Vector2f(2.0f, 4.0f));
    // Covers x 1 to 2 and y 0 to 1, in front of A for the ray along x from (0, 0.5), but at z 5 it
    // lies outside the range -1 to 1 used below.
    MakeBox("Deep", 1.5f, 0.5f, 5.0f);
    auto& trigger = MakeBox("Trigger", 4.5f, -1.0f);
    trigger.SetIsTrigger(true);
    trigger.Recreate(false, nullptr);
    Deroz::GameObject* const shape = MakeGameObject("L", {});
    TransformOf(*shape).SetPosition(Vector3f(9.0f, 0.0f, 0.0f));
    auto& polygon = AddComponent<PolygonCollider2D>(*shape);
    Polygon2D::Path path(MemoryLabel::DynamicArray);
    for (const Vector2f& point :
         {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 0), Vector2f(0, 0), Vector2f(0, 1), Vector2f(-1, 1)})
        path.push_back(point);
    polygon.GetPolygon().SetPath(0, path);
    polygon.Recreate(false, nullptr);
    m_Settings->m_QueriesHitTriggers = false;

    // Uses plain equality without a tolerance, so the query for one hit has to arrive at the very
    // same values as the full list.
    const auto same = [](const RaycastHit2D& a, const RaycastHit2D& b)
    {
        return a.collider == b.collider && a.point == b.point && a.centroid == b.centroid && a.normal == b.normal &&
               a.distance == b.distance && a.fraction == b.fraction;
    };
    constexpr int kAll = 16;
    int hitRays = 0;
    // The second origin lies inside A. The fourth lies within the L's bounds but in its cut
    // corner, so it is not inside the shape.
    for (const Vector2f& origin : {Vector2f(0.0f, 0.5f), Vector2f(3.0f, 0.2f), Vector2f(12.0f, -0.5f),
                                   Vector2f(9.5f, 0.5f), Vector2f(4.5f, -4.0f)})
    {
        for (int step = 0; step < 16; ++step)
        {
            // A step is pi / 8, so sixteen of them make a full turn of segments, each 14 long.
            const float angle = 0.3926991f * static_cast<float>(step);
            const Vector2f end = origin + Vector2f(std::cos(angle), std::sin(angle)) * 14.0f;
            for (const bool startIn : {false, true})
            {
                RaycastHit2D one{};
                RaycastHit2D all[kAll];
                const int count = Linecast2D(origin, end, kAllLayers, startIn, all, kAll, -1.0f, 1.0f);
                // The short query also has to agree on finding nothing: 1 when the list has
                // entries, otherwise 0.
                ASSERT_EQ(Linecast2D(origin, end, kAllLayers, startIn, &one, 1, -1.0f, 1.0f), count > 0 ? 1 : 0)
                    << origin.x << "," << origin.y << " step " << step << " in " << startIn;
                if (count > 0)
                {
                    ++hitRays;
                    EXPECT_TRUE(same(one, all[0])) << origin.x << "," << origin.y << " step " << step;
                }
                // Infinite rays scale the fraction the same way.
                const Vector2f direction = end - origin;
                // The direction is passed with its length of 14, and the distance alone makes the
                // ray infinite.
                const int rays = Raycast2D(origin, direction, kAllLayers, startIn, all, kAll, kInf, -1.0f, 1.0f);
                ASSERT_EQ(Raycast2D(origin, direction, kAllLayers, startIn, &one, 1, kInf, -1.0f, 1.0f),
                          rays > 0 ? 1 : 0);
                if (rays > 0)
                {
                    EXPECT_TRUE(same(one, all[0])) << origin.x << "," << origin.y << " step " << step;
                }
            }
        }
    }
    // Five origins, sixteen directions and two start modes make 160 segments. Requiring more than
    // 60 with hits keeps the comparison from passing on empty lists.
    EXPECT_GT(hitRays, 60);
}

TEST_F(Physics2DQueriesTests, StartingInsideAColliderDependsOnTheSettingOrTheOverride)
{
    auto& box = MakeBox("Box", 0.0f, 0.0f);
    struct Case
    {
        bool setting;
        bool override;
        size_t hits;
    };
    // Either the setting or the argument is enough to report the box around the start; with both
    // off the ray leaves it without a hit.
    for (const Case& c : {Case{false, false, 0u}, Case{true, false, 1u}, Case{false, true, 1u}})
    {
        m_Settings->m_QueriesStartInColliders = c.setting;
        const std::vector<RaycastHit2D> hits = Ray(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 5.0f, c.override);
        ASSERT_EQ(hits.size(), c.hits) << c.setting << c.override;
        if (c.hits == 1)
        {
            EXPECT_EQ(hits[0].collider, &box);
            // No face is crossed at the start, so fraction and distance are exactly 0 and the
            // normal points against the ray. With the zero direction further down, that normal is
            // zero too.
            EXPECT_EQ(hits[0].fraction, 0.0f);
            EXPECT_EQ(hits[0].distance, 0.0f);
            EXPECT_EQ(hits[0].normal, Vector2f(-1.0f, 0.0f));
        }
    }
    // A zero direction casts nothing but still finds the start's colliders.
    m_Settings->m_QueriesStartInColliders = true;
    const std::vector<RaycastHit2D> hits = Ray(Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].normal, Vector2f(0.0f, 0.0f));
}

TEST_F(Physics2DQueriesTests, TriggersAreHitOnlyWhenTheSettingsAllowIt)
{
    auto& trigger = MakeBox("Trigger", 3.0f, 0.0f);
    trigger.SetIsTrigger(true);
    trigger.Recreate(false, nullptr);
    // The trigger and the ray stay the same and only the setting changes, so the two counts differ
    // for that reason alone.
    m_Settings->m_QueriesHitTriggers = false;
    EXPECT_TRUE(Ray(Vector2f(0, 0), Vector2f(1, 0), 10.0f).empty());
    m_Settings->m_QueriesHitTriggers = true;
    EXPECT_EQ(Ray(Vector2f(0, 0), Vector2f(1, 0), 10.0f).size(), 1u);
}

TEST_F(Physics2DQueriesTests, OverlapsListCollidersByDepthAndARadiusOfZeroIsAPoint)
{
    auto& far = MakeBox("Far", 0.0f, 0.0f, 5.0f);
    auto& near = MakeBox("Near", 0.2f, 0.0f, 1.0f);
    dynamic_array<Collider2D*> colliders(MemoryLabel::Physics2D);
    // The point lies in both boxes: Far covers x -0.5 to 0.5 and Near -0.3 to 0.7. Near was made
    // last but comes first because its z of 1 is below 5.
    ASSERT_EQ(OverlapPoint2D(Vector2f(0.1f, 0.0f), kAllLayers, colliders, -kInf, kInf), 2);
    EXPECT_EQ(colliders[0], &near);
    EXPECT_EQ(colliders[1], &far);
    // The depth range, given in either order.
    ASSERT_EQ(OverlapPoint2D(Vector2f(0.1f, 0.0f), kAllLayers, colliders, 6.0f, 2.0f), 1);
    // The range 6 to 2 is read as 2 to 6, which holds Far at 5 and leaves out Near at 1. Entry 0
    // was Near before, so a query replaces the list and does not add to it.
    EXPECT_EQ(colliders[0], &far);

    // Just outside both boxes: a point misses, a circle of radius 0 too, a
    // circle reaching them finds both.
    const Vector2f outside(1.0f, 0.0f);
    EXPECT_EQ(OverlapPoint2D(Vector2f(0.8f, 0.0f), kAllLayers, colliders, -kInf, kInf), 0);
    EXPECT_EQ(OverlapCircle2D(Vector2f(0.8f, 0.0f), kAllLayers, colliders, 0.0f, -kInf, kInf), 0);
    // From x 1 a radius of 0.31 reaches 0.69, just past Near's edge at 0.7 but short of Far's at
    // 0.5. A radius of 0.6 reaches 0.4 and takes in both.
    EXPECT_EQ(OverlapCircle2D(outside, kAllLayers, colliders, 0.31f, -kInf, kInf), 1);
    EXPECT_EQ(colliders[0], &near);
    EXPECT_EQ(OverlapCircle2D(outside, kAllLayers, colliders, 0.6f, -kInf, kInf), 2);
}

TEST_F(Physics2DQueriesTests, CameraRaysMeetTheNearerPlaneFirst)
{
    auto& back = MakeBox("Back", 0.0f, 0.0f, 5.0f);
    auto& front = MakeBox("Front", 0.0f, 0.0f, 1.0f);
    dynamic_array<RaycastHit2D> hits(MemoryLabel::Physics2D);
    ASSERT_EQ(GetRayIntersectionAll2D(Vector3f(0.1f, 0.1f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f), kAllLayers, hits, kInf),
              2);
    EXPECT_EQ(hits[0].collider, &front);
    EXPECT_EQ(hits[1].collider, &back);
    // Measured along the ray in 3D, from z -10 to the plane at z 1. The ray runs straight along z,
    // so x and y stay at 0.1.
    EXPECT_NEAR(hits[0].distance, 11.0f, 1e-4f);
    EXPECT_EQ(hits[0].point, Vector2f(0.1f, 0.1f));

    // Looking back toward smaller z, the back plane comes first.
    ASSERT_EQ(GetRayIntersectionAll2D(Vector3f(0.1f, 0.1f, 10.0f), Vector3f(0.0f, 0.0f, -1.0f), kAllLayers, hits, kInf),
              2);
    EXPECT_EQ(hits[0].collider, &back);

    // Through the module's interface: the first hit, and the game object of
    // the collider's rigid body when it has one.
    RaycastHit2D first;
    ASSERT_TRUE(m_Manager->GetRayIntersection(Vector3f(0.1f, 0.1f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f), kInf,
                                              kAllLayers, first));
    EXPECT_EQ(first.collider, &front);
    // Front has no rigid body, so its own game object is the answer, while a hit without a
    // collider gives null.
    EXPECT_EQ(m_Manager->GetHitGameObject(first), front.GetGameObjectPtr());
    EXPECT_EQ(m_Manager->GetHitGameObject(RaycastHit2D{}), nullptr);
    Rigidbody2D& body = MakeBody("Body", 20.0f, 0.0f);
    body.SetGravityScale(0.0f);
    Deroz::GameObject* const child = MakeGameObject("Child", {});
    TransformOf(*child).SetParent(&TransformOfBody(body), kSetParentWorldPositionStays);
    TransformOf(*child).SetPosition(Vector3f(20.0f, 0.0f, 2.0f));
    // The collider sits on the child and the body on its parent, so the hit names the child's
    // collider while GetHitGameObject answers with the body's object.
    AddComponent<BoxCollider2D>(*child);
    ASSERT_TRUE(m_Manager->GetRayIntersection(Vector3f(20.1f, 0.1f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f), kInf,
                                              kAllLayers, first));
    EXPECT_EQ(first.collider->GetGameObjectPtr(), child);
    EXPECT_EQ(m_Manager->GetHitGameObject(first), body.GetGameObjectPtr());
    EXPECT_FALSE(m_Manager->GetRayIntersection(Vector3f(50.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f), kInf,
                                               kAllLayers, first));

    // A ray of constant z finds nothing.
    EXPECT_EQ(GetRayIntersectionAll2D(Vector3f(-5.0f, 0.0f, 1.0f), Vector3f(1.0f, 0.0f, 0.0f), kAllLayers, hits, kInf),
              0);
    // The ray runs within Front's own plane at z 1 but crosses no plane. The list held two hits
    // from the call before, so it also has to be emptied.
    EXPECT_TRUE(hits.empty());
}

TEST_F(Physics2DQueriesTests, CircleCastsHitWhereTheCircleFirstTouches)
{
    auto& wall = MakeBox("Wall", 5.0f, 0.0f);
    RaycastHit2D hit;
    ASSERT_EQ(CircleCast2D(Vector2f(0, 0), Vector2f(1, 0), kAllLayers, &hit, 1, 0.5f, 10.0f, -kInf, kInf), 1);
    EXPECT_EQ(hit.collider, &wall);
    // The circle's edge meets the wall's face at x 4.5: its centre is at 4.
    EXPECT_NEAR(hit.centroid.x, 4.0f, 0.02f);
    EXPECT_NEAR(hit.point.x, 4.5f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    // The fraction follows the circle's centre: 4 of 10 units is 0.4. Taking the touching point at
    // 4.5 would give 0.45.
    EXPECT_NEAR(hit.fraction, 0.4f, 0.002f);
    // A radius of 1e-4 finds nothing although the path runs through the wall, so a tiny circle
    // does not act as a ray here.
    EXPECT_EQ(CircleCast2D(Vector2f(0, 0), Vector2f(1, 0), kAllLayers, &hit, 1, 1e-4f, 10.0f, -kInf, kInf), 0);

    // Starting inside: a hit at time 0 only when queries start in colliders.
    m_Settings->m_QueriesStartInColliders = false;
    // Going up 0.1 from the wall's centre with radius 0.2, the circle reaches y 0.3 at most and
    // stays inside the wall, whose top is at 0.5. Only the start can give a hit.
    EXPECT_EQ(CircleCast2D(Vector2f(5, 0), Vector2f(0, 1), kAllLayers, &hit, 1, 0.2f, 0.1f, -kInf, kInf), 0);
    m_Settings->m_QueriesStartInColliders = true;
    ASSERT_EQ(CircleCast2D(Vector2f(5, 0), Vector2f(0, 1), kAllLayers, &hit, 1, 0.2f, 0.1f, -kInf, kInf), 1);
    EXPECT_EQ(hit.fraction, 0.0f);
}

TEST_F(Physics2DQueriesTests, CircleCastBatchStopsAtItsLimitAndItsBuffer)
{
    // The wall spans y -5 to 5, so the rays at y 0, 1 and 2 all meet it, and only the limit and
    // the buffer decide how many results are written.
    MakeBox("Wall", 5.0f, 0.0f, 0.0f, Vector2f(1.0f, 10.0f));
    std::vector<ParticleCollisionRay> rays;
    for (int i = 0; i < 3; ++i)
        rays.push_back(ParticleCollisionRay{i + 1, {0.0f, float(i), 2.0f}, {10.0f, float(i), 3.0f}, 0.1f});
    struct Case
    {
        int limit;
        size_t capacity;
        int written;
    };
    // A limit of 0 still lets one result through. A limit of 5 writes all three when there is
    // room, and two when the buffer holds two.
    for (const Case& c : {Case{0, 3, 1}, Case{5, 3, 3}, Case{5, 2, 2}})
    {
        std::vector<ParticleCollisionHit> results(c.capacity);
        EXPECT_EQ(
            m_Manager->CircleCastBatch(rays.data(), rays.size(), results.data(), results.size(), kAllLayers, c.limit),
            c.written)
            << c.limit << " " << c.capacity;
    }
    ParticleCollisionHit result;
    ASSERT_EQ(m_Manager->CircleCastBatch(rays.data(), 1, &result, 1, kAllLayers, 0), 1);
    // Rays are tagged i + 1, so the first one's result carries 1 and can be matched to its ray.
    EXPECT_EQ(result.tag, 1);
    // The hit point moved out by the skin radius, at the ray's end depth.
    EXPECT_NEAR(result.position[0], 4.5f - 0.01f, 0.02f);
    // The ray runs from z 2 to z 3 and the wall stands at 0, so the depth has to come from the
    // ray's end.
    EXPECT_EQ(result.position[2], 3.0f);
    EXPECT_NEAR(result.normal[0], -1.0f, 1e-4f);
    EXPECT_EQ(result.normal[2], 0.0f);
    // The wall has no rigid body, and its result then carries the same ID in both fields.
    EXPECT_EQ(result.bodyInstanceID, result.colliderInstanceID);
}
} // namespace
