/*
 * Exercises culling groups, which keep a state for each bounding sphere, made of a visible flag
 * and a distance band, and report changes as events. The fixture creates the manager and installs
 * a send callback that records each batch in gSent. Tests fill a sphere vector, make a group over
 * it, call Cull for a camera, and then read the states and the batches. A group reads the spheres
 * from the test's own vector, so that vector must stay alive and in place while the group is
 * culled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroup.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroupManager.h"

// Found by the standard algorithms through the event's own namespace.
inline bool operator==(const CullingGroupEvent& a, const CullingGroupEvent& b)
{
    // The trailing pair that Event sets to zero takes no part in the comparison.
    return a.index == b.index && a.previousState == b.previousState && a.currentState == b.currentState;
}

namespace
{
// The values just have to differ, since a group sends events for culls that carry its own target
// camera.
constexpr int32_t kCamera = 7;
constexpr int32_t kOtherCamera = 8;

// What the groups sent, one batch per entry.
struct SentBatch
{
    CullingGroup* group;
    std::vector<CullingGroupEvent> events;
};
std::vector<SentBatch> gSent;
// An extra step for a test to run inside the callback, such as destroying groups while events are
// being sent.
void (*gOnSend)(CullingGroup& group) = nullptr;

CullingGroupEvent Event(const int index, const uint8_t previous, const uint8_t current)
{
    return CullingGroupEvent{index, previous, current, {0, 0}};
}

// The culling planes of the box [-10, 10]^3.
CullingParameters BoxParameters()
{
    // Each plane faces inwards with distance 10, so x = -10 gives -10 + 10 = 0, the limit of the
    // inside.
    CullingParameters parameters{};
    const Plane planes[6] = {
        Plane(Vector3f(1, 0, 0), 10),  Plane(Vector3f(-1, 0, 0), 10), Plane(Vector3f(0, 1, 0), 10),
        Plane(Vector3f(0, -1, 0), 10), Plane(Vector3f(0, 0, 1), 10),  Plane(Vector3f(0, 0, -1), 10),
    };
    parameters.SetCullingPlanes(planes, 6);
    return parameters;
}

class CullingGroupTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // These are globals and keep their values from one test to the next.
        gSent.clear();
        gOnSend = nullptr;
        CreateCullingGroupManager();
        SetCullingGroupServices(CullingGroupServices{
            [](CullingGroup& group, const CullingGroupEvent* events, const int count)
            {
                // The events are copied because the tests read them after the callback has
                // returned. Recording comes before the hook, so a batch is kept even if the hook
                // destroys its group.
                gSent.push_back(SentBatch{&group, std::vector<CullingGroupEvent>(events, events + count)});
                if (gOnSend != nullptr)
                    gOnSend(group);
            },
            nullptr, nullptr});
    }
    void TearDown() override
    {
        // Groups go while the manager still exists, so they can leave it in the normal way. The
        // job system is shut down only if a test left it running.
        groups.clear();
        DestroyCullingGroupManager();
        SetCullingGroupServices(CullingGroupServices{});
        if (JobQueueExists())
            CleanupJobSystem();
    }

    // The spheres are set before the count, because the count is clamped to the number of spheres
    // supplied. The returned reference stays valid as the vector grows, since each group is held
    // through a pointer.
    CullingGroup& MakeGroup(std::vector<BoundingSphere>& spheres, const int32_t camera = kCamera)
    {
        groups.emplace_back(CreateCullingGroup(0), &DestroyCullingGroup);
        CullingGroup& group = *groups.back();
        group.SetTargetCamera(camera);
        group.SetBoundingSpheres(spheres.data(), static_cast<int>(spheres.size()));
        group.SetBoundingSphereCount(static_cast<int>(spheres.size()));
        return group;
    }

    static void Cull(const int32_t camera = kCamera)
    {
        const CullingParameters parameters = BoxParameters();
        GetCullingGroupManagerPtr()->Cull(parameters, camera);
    }

    // The deleter is a function pointer, so clearing the vector ends each group through
    // DestroyCullingGroup and not plain delete.
    std::vector<std::unique_ptr<CullingGroup, void (*)(CullingGroup*)>> groups;
};
} // namespace

TEST_F(CullingGroupTests, DistanceBandsCountTheThresholdsBelowTheSquaredDistanceLessTheSquaredRadius)
{
    // Distances 1 and 2 are kept as the squared thresholds 1 and 4.
    struct Case
    {
        float distance;
        float radius;
        int band;
    };
    const Case cases[] = {
        {2.0f, 1.0f, 1},       // t = 3: above 1, not above 4
        {1.0f, 1.0f, 0},       // t = 0
        {1.4142137f, 1.0f, 1}, // t just above 1
        {2.2360680f, 1.0f, 1}, // t = 4 is not above 4
        {2.3f, 1.0f, 2},       // t = 4.29
        {0.0f, 3.0f, 0},       // inside the sphere: negative t
    };
    std::vector<BoundingSphere> spheres;
    // The spheres sit to the +x side of the reference point (3, 3, 3), so a distance measured from
    // the world origin would give other bands. They also stay well inside the culling box, so all
    // are visible.
    for (const Case& c : cases)
        spheres.push_back(BoundingSphere{Vector3f(3.0f + c.distance, 3.0f, 3.0f), c.radius});
    CullingGroup& group = MakeGroup(spheres);
    group.SetReferencePoint(Vector3f(3.0f, 3.0f, 3.0f));
    const float distances[] = {1.0f, 2.0f};
    group.SetBoundingDistances(distances, 2);
    Cull();
    for (size_t i = 0; i < spheres.size(); ++i)
    {
        EXPECT_EQ(group.GetDistanceBand(static_cast<int>(i)), cases[i].band) << cases[i].distance;
        EXPECT_TRUE(group.IsVisible(static_cast<int>(i)));
    }
}

TEST_F(CullingGroupTests, EnteringIsSentInTheFirstBatchAndLeavingInTheSecond)
{
    std::vector<BoundingSphere> spheres = {{Vector3f(0, 0, 0), 1.0f}, {Vector3f(50, 0, 0), 1.0f}};
    CullingGroup& group = MakeGroup(spheres);

    Cull();
    // Both batches are sent even when one has nothing in it, so a receiver can rely on getting two
    // for each cull.
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[0].events, (std::vector<CullingGroupEvent>{Event(0, 0, kCullingGroupVisible)}));
    EXPECT_TRUE(gSent[1].events.empty());

    // The spheres trade places.
    spheres[0].center = Vector3f(50, 0, 0);
    spheres[1].center = Vector3f(0, 0, 0);
    gSent.clear();
    Cull();
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[0].events, (std::vector<CullingGroupEvent>{Event(1, 0, kCullingGroupVisible)}));
    EXPECT_EQ(gSent[1].events, (std::vector<CullingGroupEvent>{Event(0, kCullingGroupVisible, 0)}));

    // Nothing changed: two empty batches still.
    gSent.clear();
    Cull();
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_TRUE(gSent[0].events.empty() && gSent[1].events.empty());
    EXPECT_EQ(gSent[0].group, &group);
}

TEST_F(CullingGroupTests, AnotherCamerasCullClearsVisibilityAndSendsNothing)
{
    std::vector<BoundingSphere> spheres = {{Vector3f(0, 0, 0), 1.0f}};
    CullingGroup& group = MakeGroup(spheres);
    Cull();
    ASSERT_TRUE(group.IsVisible(0));

    gSent.clear();
    Cull(kOtherCamera);
    EXPECT_FALSE(group.IsVisible(0));
    EXPECT_TRUE(gSent.empty());
    // Its own camera sees it again: no change to report.
    Cull();
    EXPECT_TRUE(group.IsVisible(0));
    // Changes are measured against the group's last cull by its own camera. The visibility cleared
    // by the other camera does not count, or the sphere would be reported as entering again.
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_TRUE(gSent[0].events.empty() && gSent[1].events.empty());
}

TEST_F(CullingGroupTests, BeyondTheLastBandIsInvisibleUnlessKeptVisible)
{
    std::vector<BoundingSphere> spheres = {{Vector3f(1, 0, 0), 0.5f}, {Vector3f(5, 0, 0), 0.5f}};
    CullingGroup& group = MakeGroup(spheres);
    const float distance = 2.0f;
    // The one threshold is kept as 4. The spheres give 1 - 0.25 = 0.75, which is band 0, and 25 -
    // 0.25 = 24.75, which is band 1, past the last threshold.
    group.SetBoundingDistances(&distance, 1);
    Cull();
    EXPECT_TRUE(group.IsVisible(0) && group.IsVisible(1));
    EXPECT_EQ(group.GetDistanceBand(1), 1);

    group.SetKeepVisibleBeyondLastBand(false);
    Cull();
    EXPECT_TRUE(group.IsVisible(0));
    EXPECT_FALSE(group.IsVisible(1));
    // The state still holds band 1 but without the visible flag, so being hidden does not erase
    // the distance.
    EXPECT_EQ(group.GetState(1), 1);
}

TEST_F(CullingGroupTests, ManyGroupsEvaluateTheSameWithZeroAndFourWorkers)
{
    // Both runs read the same spheres, so a difference between them can come only from the number
    // of workers. Coordinates reach 20 and the box ends at 10, so spheres fall on both sides of
    // its planes.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    std::vector<BoundingSphere> spheres[4];
    const int counts[4] = {700, 1, 1300, 555};
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < counts[g]; ++i)
            spheres[g].push_back(BoundingSphere{Vector3f(coordinate(random), coordinate(random), coordinate(random)),
                                                1.0f + static_cast<float>(i % 3)});
    const float distances[] = {5.0f, 12.0f, 20.0f};

    std::vector<std::vector<uint8_t>> states[2];
    std::vector<std::vector<CullingGroupEvent>> events[2];
    for (const int run : {0, 1})
    {
        InitializeJobSystem(run == 0 ? 0 : 4);
        // New groups start without earlier states, so both runs report the same first changes.
        groups.clear();
        gSent.clear();
        for (int g = 0; g < 4; ++g)
        {
            // The groups differ on purpose: group 2 belongs to the other camera, group 0 has no
            // distance bands, and group 3 hides what lies past its last band.
            CullingGroup& group = MakeGroup(spheres[g], g == 2 ? kOtherCamera : kCamera);
            group.SetBoundingDistances(distances, g == 0 ? 0 : 3);
            group.SetKeepVisibleBeyondLastBand(g != 3);
        }
        Cull();
        for (const std::unique_ptr<CullingGroup, void (*)(CullingGroup*)>& group : groups)
            states[run].emplace_back(group->GetStates(), group->GetStates() + group->GetBoundingSphereCount());
        for (const SentBatch& batch : gSent)
            events[run].push_back(batch.events);
        CleanupJobSystem();
    }
    EXPECT_EQ(states[0], states[1]);
    EXPECT_EQ(events[0], events[1]);
    ASSERT_EQ(events[0].size(), 6u); // three target groups, two batches each
    // Guards against two runs that match merely because neither reported anything.
    EXPECT_FALSE(events[0][0].empty());
}

TEST_F(CullingGroupTests, RemovalMovesTheLastGroupAndDisposalDuringEventsIsSafe)
{
    std::vector<BoundingSphere> spheres = {{Vector3f(0, 0, 0), 1.0f}};
    // Plain pointers, not MakeGroup, because the test destroys these itself and the fixture would
    // destroy them a second time.
    CullingGroup* const a = CreateCullingGroup(0);
    CullingGroup* const b = CreateCullingGroup(0);
    CullingGroup* const c = CreateCullingGroup(0);
    for (CullingGroup* group : {a, b, c})
    {
        group->SetTargetCamera(kCamera);
        group->SetBoundingSpheres(spheres.data(), 1);
        group->SetBoundingSphereCount(1);
    }
    EXPECT_EQ(c->GetManagerIndex(), 2);
    DestroyCullingGroup(a);
    // Removal fills the gap with the last group: [a, b, c] becomes [c, b], so c moves from 2 to 0
    // and b keeps 1. Indices are therefore not stable across a removal.
    EXPECT_EQ(c->GetManagerIndex(), 0);
    EXPECT_EQ(b->GetManagerIndex(), 1);
    EXPECT_EQ(GetCullingGroupManagerPtr()->GetGroupCount(), 2u);

    // c's script disposes b, and itself, from its first batch.
    static CullingGroup* s_Other = nullptr;
    // The lambda captures nothing and reaches b through this static. Setting it to null once b is
    // gone makes the hook act a single time.
    s_Other = b;
    gOnSend = [](CullingGroup& group)
    {
        if (s_Other != nullptr && &group != s_Other)
        {
            DestroyCullingGroup(s_Other);
            s_Other = nullptr;
            DestroyCullingGroup(&group);
        }
    };
    Cull();
    // c is evaluated first and ends both groups in its first batch. Neither its second batch nor
    // any of b's may follow, since both would use deleted groups.
    EXPECT_EQ(gSent.size(), 1u);
    EXPECT_EQ(GetCullingGroupManagerPtr()->GetGroupCount(), 0u);
}

TEST_F(CullingGroupTests, GroupsOutliveTheManagerAsTheirScriptsOwnThem)
{
    std::vector<BoundingSphere> spheres = {{Vector3f(0, 0, 0), 1.0f}};
    CullingGroup& group = MakeGroup(spheres);
    DestroyCullingGroupManager();
    // The index -1 marks a group that no manager holds. TearDown destroys the manager again, so
    // that call has to cope with there being none.
    EXPECT_EQ(group.GetManagerIndex(), -1);
    // Disposed later without a manager.
    groups.clear();
}

TEST_F(CullingGroupTests, ACountBeyondTheSpheresIsClamped)
{
    std::vector<BoundingSphere> spheres = {{Vector3f(0, 0, 0), 1.0f}};
    CullingGroup& group = MakeGroup(spheres);
    group.SetBoundingSphereCount(5);
    EXPECT_EQ(group.GetBoundingSphereCount(), 1);
    group.SetBoundingSphereCount(-1);
    EXPECT_EQ(group.GetBoundingSphereCount(), 0);
    // A null array counts as no spheres whatever length is given, so the count of 3 becomes 0 and
    // the cull below has nothing to read.
    group.SetBoundingSpheres(nullptr, 3);
    group.SetBoundingSphereCount(3);
    EXPECT_EQ(group.GetBoundingSphereCount(), 0);
    Cull();
}

// A group its script never disposed is deleted by its finalizer at the main
// thread's drain point, between culls: it has left the manager before the
// next cull's jobs start, and they never read its freed states.
TEST_F(CullingGroupTests, AGroupDeletedBetweenCullsIsNeverEvaluatedAgain)
{
    InitializeJobSystem(4);
    std::vector<BoundingSphere> spheres(2000, BoundingSphere{Vector3f(0, 0, 0), 1.0f});
    // Held by a plain pointer because it is destroyed halfway through, outside the fixture's list.
    // Both groups read the same 2000 spheres but keep their own states.
    CullingGroup* const abandoned = CreateCullingGroup(0);
    abandoned->SetTargetCamera(kCamera);
    abandoned->SetBoundingSpheres(spheres.data(), 2000);
    abandoned->SetBoundingSphereCount(2000);
    CullingGroup& kept = MakeGroup(spheres);
    Cull();
    EXPECT_TRUE(abandoned->IsVisible(1999));

    DestroyCullingGroup(abandoned);
    EXPECT_EQ(GetCullingGroupManagerPtr()->GetGroupCount(), 1u);
    // The kept group was at 1 and takes over the freed slot.
    EXPECT_EQ(kept.GetManagerIndex(), 0);
    gSent.clear();
    // Another camera's cull also writes states, as it clears visibility, so both kinds of cull run
    // after the deletion.
    Cull(kOtherCamera);
    Cull();
    EXPECT_TRUE(kept.IsVisible(1999));
    // Two batches are one group's share, so the deleted group sent nothing.
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[0].group, &kept);
}
