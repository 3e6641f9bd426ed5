/*
 * Checks the ray queries of the physics module, mostly through the IRaycast service and for one
 * all-hits query through the manager itself. The tests place boxes with the fixture's MakeBox,
 * cast at them without running a step, and compare collider, distance and normal with values
 * worked out from the box positions. A box is one unit wide unless its size is changed, so its
 * near face lies half a unit before its centre. The last two tests cover casts from several
 * threads and the service's absence while the SDK is down.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"

namespace
{
using PhysicsQueriesTests = PhysicsSceneTest;

// As a maximum distance this sets no limit on a cast; the "too short" case passes 4 instead.
constexpr float kFar = std::numeric_limits<float>::infinity();

Ray RayAlongX(const float x)
{
    return Ray{Vector3f(x, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)};
}

TEST_F(PhysicsQueriesTests, RaycastsFindTheNearestColliderAsFiltered)
{
    const IRaycast* const raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    // Seen from the origin, the near faces lie at 1.5 (trigger), 4.5 (near) and 9.5 (far),
    // whatever the order of creation.
    TestBoxCollider& near = MakeBox("Near", Vector3f(5.0f, 0.0f, 0.0f));
    TestBoxCollider& far = MakeBox("Far", Vector3f(10.0f, 0.0f, 0.0f));
    TestBoxCollider& trigger = MakeBox("Trigger", Vector3f(2.0f, 0.0f, 0.0f));
    trigger.SetIsTrigger(true);
    // Only this box leaves its default layer, so the mask ~(1u << 4) hides it alone.
    far.GetGameObject().SetLayer(4);

    struct Case
    {
        const char* name;
        float originX;
        uint32_t mask;
        int32_t interaction;
        bool queriesHitTriggers;
        float maxDistance;
        const Collider* expected;
        float distance;
    };
    // The explicit trigger modes are paired with the opposite global setting to show that it has
    // no say; kQueryTriggerUseGlobal follows it. A ray from x = 5 starts in the centre of near,
    // skips that box and meets far after 9.5 - 5 = 4.5. A limit of 4 ends before the face at 4.5.
    const Case cases[] = {
        {"nearest solid", 0.0f, ~0u, kQueryTriggerIgnore, true, kFar, &near, 4.5f},
        {"trigger hit when asked", 0.0f, ~0u, kQueryTriggerCollide, false, kFar, &trigger, 1.5f},
        {"trigger by the settings", 0.0f, ~0u, kQueryTriggerUseGlobal, true, kFar, &trigger, 1.5f},
        {"trigger not by the settings", 0.0f, ~0u, kQueryTriggerUseGlobal, false, kFar, &near, 4.5f},
        {"starting inside misses that box", 5.0f, ~0u, kQueryTriggerIgnore, true, kFar, &far, 4.5f},
        {"layer masked out", 5.0f, ~(1u << 4), kQueryTriggerIgnore, true, kFar, nullptr, 0.0f},
        {"too short", 0.0f, ~0u, kQueryTriggerIgnore, true, 4.0f, nullptr, 0.0f},
    };
    for (const Case& c : cases)
    {
        m_Manager->m_QueriesHitTriggers = c.queriesHitTriggers;
        RaycastHit hit = {};
        // A marker value: a miss must leave the hit untouched, so 77 survives, while a hit on a
        // box overwrites it with -1.
        hit.faceIndex = 77;
        const bool found = raycast->Raycast(RayAlongX(c.originX), c.mask, c.interaction, hit, c.maxDistance);
        EXPECT_EQ(found, c.expected != nullptr) << c.name;
        if (c.expected == nullptr)
        {
            EXPECT_EQ(hit.faceIndex, 77) << c.name;
            continue;
        }
        EXPECT_EQ(hit.collider, c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(hit.point.x, c.originX + c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f) << c.name;
        EXPECT_EQ(hit.faceIndex, -1) << c.name;
        EXPECT_EQ(raycast->GetHitGameObject(hit), c.expected->GetGameObjectPtr()) << c.name;
    }
}

TEST_F(PhysicsQueriesTests, RaycastAllReturnsEveryHitInBatches)
{
    // The boxes overlap, with near faces at 4.5, 4.75 and 5, yet each one counts as a hit of its
    // own.
    for (int index = 0; index < 3; ++index)
        MakeBox("Stacked", Vector3f(5.0f + 0.25f * static_cast<float>(index), 0.0f, 0.0f));
    dynamic_array<RaycastHit> hits(MemoryLabel::TempAlloc);
    // The list starts with one empty hit to prove that results are appended: 1 + 3 gives 4, and
    // the first entry keeps its null collider.
    hits.push_back(RaycastHit{});
    GetIRaycast()->RaycastAll(RayAlongX(0.0f), ~0u, kQueryTriggerIgnore, hits, kFar);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, nullptr);

    // More hits than the touch buffer holds.
    for (int index = 0; index < 197; ++index)
        MakeBox("Row", Vector3f(20.0f + 2.0f * static_cast<float>(index), 0.0f, 0.0f));
    // The 3 stacked boxes and 197 in the row make 200. The last one is centred at 20 + 2 * 196 =
    // 412.
    const dynamic_array<RaycastHit>& all = m_Manager->RaycastAll(RayAlongX(0.0f), ~0u, kQueryTriggerIgnore, kFar);
    EXPECT_EQ(all.size(), 200u);
    EXPECT_TRUE(m_Manager->RaycastAll(RayAlongX(0.0f), 0u, kQueryTriggerIgnore, kFar).empty());
}

TEST_F(PhysicsQueriesTests, AChildsHitObjectIsItsBodysGameObject)
{
    Deroz::GameObject* const parent = MakeGameObject("Body", {TestRigidbody::kClassID});
    TestBoxCollider& child = MakeBox("Child", Vector3f(5.0f, 0.0f, 0.0f));
    TransformOf(child.GetGameObject()).SetParent(&TransformOf(*parent), kSetParentWorldPositionStays);
    // The body has to be set before RebuildShape, because CreateShape reads it to choose the actor
    // the shape goes on.
    child.body = parent->QueryComponentExactClass(TestRigidbody::kClassID);
    child.RebuildShape();
    RaycastHit hit = {};
    ASSERT_TRUE(GetIRaycast()->Raycast(RayAlongX(0.0f), ~0u, kQueryTriggerIgnore, hit, kFar));
    EXPECT_EQ(hit.collider, &child);
    EXPECT_EQ(GetIRaycast()->GetHitGameObject(hit), parent);
    EXPECT_EQ(GetIRaycast()->GetHitGameObject(RaycastHit{}), nullptr);
    child.ReleaseShape();
    child.ReleaseBodyActor();
}

TEST_F(PhysicsQueriesTests, BatchSegmentsHitTheirNearestCollider)
{
    // With a height of 1 around y = -1, the floor's top is at -0.5, the hit height expected below.
    TestBoxCollider& floor = MakeBox("Floor", Vector3f(0.0f, -1.0f, 0.0f));
    floor.size = Vector3f(20.0f, 1.0f, 20.0f);
    floor.RebuildShape();
    TestBoxCollider& trigger = MakeBox("Trigger", Vector3f(3.0f, 2.0f, 0.0f));
    trigger.SetIsTrigger(true);

    // Only query 0 gives a hit. Query 1 has no length, query 2 crosses just the trigger (y from
    // 1.5 to 2.5) and ends above the floor, and query 3 stops at y = 4. The trigger goes
    // unreported even with kQueryTriggerCollide.
    const ParticleRayQuery queries[] = {
        {0, Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, -3.0f, 0.0f), 0.1f},
        {1, Vector3f(1.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f), 0.1f},
        {2, Vector3f(3.0f, 4.0f, 0.0f), Vector3f(3.0f, 0.5f, 0.0f), 0.1f},
        {3, Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.0f, 4.0f, 0.0f), 0.1f},
    };
    ParticleRayHit hits[4] = {};
    const IRaycast* const raycast = GetIRaycast();
    ASSERT_EQ(raycast->BatchIntersect(queries, 4, hits, 4, ~0u, true, 8, kQueryTriggerCollide, false), 1u);
    EXPECT_EQ(hits[0].queryIndex, 0u);
    EXPECT_NEAR(hits[0].point.y, -0.5f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hits[0].colliderInstanceID, floor.GetInstanceID());
    // Without a body, the collider's own ID stands in the body field too.
    EXPECT_EQ(hits[0].bodyInstanceID, floor.GetInstanceID());

    EXPECT_EQ(raycast->BatchIntersect(queries, 4, hits, 4, ~0u, true, 0, kQueryTriggerCollide, false), 0u);
    EXPECT_EQ(raycast->BatchIntersect(queries, 4, hits, 4, 0u, true, 8, kQueryTriggerCollide, false), 0u);
    // A segment starting inside the floor counts only with zero-distance hits.
    const ParticleRayQuery inside = {0, Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, -3.0f, 0.0f), 0.1f};
    EXPECT_EQ(raycast->BatchIntersect(&inside, 1, hits, 1, ~0u, true, 8, kQueryTriggerCollide, false), 0u);
    EXPECT_EQ(raycast->BatchIntersect(&inside, 1, hits, 1, ~0u, true, 8, kQueryTriggerCollide, true), 1u);
}

TEST_F(PhysicsQueriesTests, RaysCastFromSeveralThreadsAtOnceFindTheirColliders)
{
    const IRaycast* const raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    // A row of boxes along z, each ray aimed at one of them along x.
    constexpr int kBoxes = 64;
    std::vector<const Collider*> boxes;
    // Boxes are 3 apart and 1 wide, so a ray at z = 3 * target can meet no box but its own.
    for (int index = 0; index < kBoxes; ++index)
        boxes.push_back(&MakeBox("Box", Vector3f(10.0f, 0.0f, 3.0f * static_cast<float>(index))));

    std::atomic<int> misses{0};
    const auto cast = [&](const int seed)
    {
        for (int round = 0; round < 2000; ++round)
        {
            // 7 and 64 share no factor, so a thread visits all 64 boxes before it repeats one.
            // Seed 1 goes 1, 8, 15 and so on.
            const int target = (round * 7 + seed) % kBoxes;
            const Ray ray{Vector3f(0.0f, 0.0f, 3.0f * static_cast<float>(target)), Vector3f(1.0f, 0.0f, 0.0f)};
            RaycastHit hit = {};
            // Hitting a neighbour counts as a miss as well, which would expose results mixed up
            // between threads.
            if (!raycast->Raycast(ray, ~0u, kQueryTriggerIgnore, hit, kFar) || hit.collider != boxes[target])
                ++misses;
        }
    };
    std::vector<std::thread> threads;
    for (int seed = 0; seed < 4; ++seed)
        threads.emplace_back(cast, seed);
    // The threads use misses and boxes by reference, so they must end before the count is read and
    // the locals go away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(misses.load(), 0);
}

TEST_F(PhysicsQueriesTests, WithoutTheKitTheServiceIsGone)
{
    ASSERT_NE(GetIRaycast(), nullptr);
    DestroyPhysicsSDK();
    EXPECT_EQ(GetIRaycast(), nullptr);
    CreatePhysicsSDK();
    RaycastHit hit = {};
    EXPECT_FALSE(GetIRaycast()->Raycast(RayAlongX(0.0f), ~0u, 0, hit, kFar));
}
} // namespace
