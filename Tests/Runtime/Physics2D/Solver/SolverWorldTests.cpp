/*
 * Checks box queries, ray casts and the repeatability of the solver world. The query and ray tests
 * build a row of static boxes and pass in collecting callbacks, whose return values decide how the
 * search goes on. The last test runs one seeded scenario twice in the same process and compares
 * the raw bytes of bodies, contacts and broad-phase tree, so it needs no stored reference values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "SolverTestSupport.h"

namespace
{
struct CollectingQuery : SolverQueryCallback
{
    bool ReportFixture(SolverFixture* fixture) override
    {
        fixtures.push_back(fixture);
        // Returning false ends the query. With stopAfter = 1 the first report makes the size 1, 1
        // < 1 fails and the search stops; the huge default lets it run to the end.
        return static_cast<int>(fixtures.size()) < stopAfter;
    }
    int stopAfter = 1 << 30;
    std::vector<SolverFixture*> fixtures;
};

struct CollectingRay : SolverRayCastCallback
{
    float ReportFixture(SolverFixture* fixture, const SolverVec2& point, const SolverVec2& normal,
                        const float fraction) override
    {
        hits.push_back({fixture, point, normal, fraction});
        // An answer of 0 or -1 goes back unchanged. Another negative answer, such as -2, is
        // replaced by the hit's own fraction, which clips the ray there.
        return answer < 0.0f && answer != -1.0f ? fraction : answer;
    }
    struct Hit
    {
        SolverFixture* fixture;
        SolverVec2 point;
        SolverVec2 normal;
        float fraction;
    };
    // -1 ignores every fixture, 0 stops, -2 clips at each hit.
    float answer = -1.0f;
    std::vector<Hit> hits;
};

// A row of static boxes at x = 0, 3, 6, ... with half width 0.5.
void BuildRow(SolverWorldFixture& fixture, const int count)
{
    for (int i = 0; i < count; ++i)
    {
        SolverBody* const body = fixture.AddBody(kSolverStaticBody, SolverVec2(3.0f * static_cast<float>(i), 0.0f));
        fixture.AddBox(body, 0.5f, 0.5f);
    }
}
} // namespace

TEST(SolverWorldTests, BoxQueriesReportFatBoxesTheyTouch)
{
    SolverWorldFixture fixture;
    BuildRow(fixture, 5);

    // A query box spanning exactly the gap between the first two fat boxes
    // touches both; shrunk by one float step it touches neither.
    const SolverBroadPhase& broadPhase = fixture.world->GetContactManager().m_BroadPhase;
    // The body list runs newest first, so the last entry is the box at x = 0 and the one before it
    // the box at x = 3. The loop stops at that second-to-last body and needs a row of at least
    // two.
    const SolverBody* body1 = fixture.world->GetBodyList();
    while (body1->GetNext()->GetNext() != nullptr)
        body1 = body1->GetNext();
    const SolverBody* const body0 = body1->GetNext(); // created first: at x = 0
    // The bounds are read from the broad phase instead of computed, so the test holds whatever
    // margin the fat boxes have.
    const float gapLower = broadPhase.GetFatAABB(body0->GetFixtureList()->GetProxy(0).proxyId).upperBound.x;
    const float gapUpper = broadPhase.GetFatAABB(body1->GetFixtureList()->GetProxy(0).proxyId).lowerBound.x;
    ASSERT_LT(gapLower, gapUpper);
    struct Case
    {
        float lowerX;
        float upperX;
        size_t reported;
    };
    // The second case moves the lower end up and the upper end down by one representable float, so
    // only exact contact separates it from the first case.
    for (const Case c :
         {Case{gapLower, gapUpper, 2}, Case{std::nextafter(gapLower, 10.0f), std::nextafter(gapUpper, 0.0f), 0},
          Case{-10.0f, 100.0f, 5}})
    {
        CollectingQuery query;
        SolverAABB box;
        box.lowerBound.Set(c.lowerX, -0.1f);
        box.upperBound.Set(c.upperX, 0.1f);
        fixture.world->QueryAABB(&query, box);
        EXPECT_EQ(query.fixtures.size(), c.reported) << c.lowerX;
    }

    CollectingQuery firstOnly;
    // The box covers the whole row, so only the callback's false return can keep the count at one.
    firstOnly.stopAfter = 1;
    SolverAABB all;
    all.lowerBound.Set(-10.0f, -10.0f);
    all.upperBound.Set(100.0f, 10.0f);
    fixture.world->QueryAABB(&firstOnly, all);
    EXPECT_EQ(firstOnly.fixtures.size(), 1u);
}

TEST(SolverWorldTests, RayCastAnswersSteerTheCast)
{
    SolverWorldFixture fixture;
    BuildRow(fixture, 5);
    const SolverVec2 from(-2.0f, 0.0f);
    const SolverVec2 to(14.0f, 0.0f);

    CollectingRay every;
    fixture.world->RayCast(&every, from, to);
    ASSERT_EQ(every.hits.size(), 5u);
    for (const CollectingRay::Hit& hit : every.hits)
    {
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-6f);
        // The point lies on the near face; polygon casts ignore the skin.
        const float x = from.x + hit.fraction * (to.x - from.x);
        EXPECT_NEAR(hit.point.x, x, 1e-5f);
        // Near faces lie at -0.5, 2.5, 5.5 and so on. Adding 0.5 gives a multiple of 3, so the
        // remainder is 0 for each box, whatever order the hits come in.
        EXPECT_NEAR(std::remainder(hit.point.x + 0.5f, 3.0f), 0.0f, 1e-4f);
    }

    CollectingRay first;
    first.answer = 0.0f;
    fixture.world->RayCast(&first, from, to);
    EXPECT_EQ(first.hits.size(), 1u);

    // Clipping at each hit ends with the closest box.
    CollectingRay closest;
    closest.answer = -2.0f;
    fixture.world->RayCast(&closest, from, to);
    // How many boxes are reported on the way depends on the order of the search, so only the last
    // hit is checked. Each hit shortens the ray, and the face at x = -0.5 is the nearest one.
    ASSERT_FALSE(closest.hits.empty());
    EXPECT_NEAR(closest.hits.back().point.x, -0.5f, 1e-5f);

    // A ray that misses every shape but crosses fat boxes reports nothing.
    CollectingRay miss;
    fixture.world->RayCast(&miss, SolverVec2(-2.0f, 0.55f), SolverVec2(14.0f, 0.55f));
    EXPECT_TRUE(miss.hits.empty());
}

namespace
{
// Appends the bytes of everything a scenario can change.
void Snapshot(const SolverWorld& world, std::vector<unsigned char>& out)
{
    // Raw bytes also tell 0.0 from -0.0, which a float comparison would call equal.
    auto append = [&out](const void* data, const size_t size)
    {
        const unsigned char* const bytes = static_cast<const unsigned char*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    for (const SolverBody* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        append(&body->m_Xf, sizeof(body->m_Xf));
        append(&body->m_Sweep, sizeof(body->m_Sweep));
        // Copies 16 bytes starting at m_Mass, so it depends on which members follow m_Mass in
        // SolverBody.
        append(&body->m_Mass, sizeof(float) * 4);
        append(&body->m_LinearVelocity, sizeof(body->m_LinearVelocity));
        for (const SolverFixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            for (int32_t i = 0; i < f->GetProxyCount(); ++i)
                append(&f->GetProxy(i).aabb, sizeof(SolverAABB));
        }
    }
    for (const SolverContact* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext())
    {
        append(&contact->m_Flags, sizeof(contact->m_Flags));
        const SolverManifold* const manifold = contact->GetManifold();
        append(&manifold->pointCount, sizeof(manifold->pointCount));
        // Only the points in use are copied, so contents of unused slots cannot make two runs
        // differ.
        for (int32_t i = 0; i < manifold->pointCount; ++i)
        {
            append(&manifold->points[i].localPoint, sizeof(SolverVec2));
            append(&manifold->points[i].id.key, sizeof(uint32_t));
        }
        append(&manifold->localNormal, sizeof(SolverVec2));
    }
    const SolverDynamicTree& tree = world.GetContactManager().m_BroadPhase.GetTree();
    // Goes over the full node capacity and not just the nodes in use, so the two runs must also
    // agree on the unused nodes and their links.
    for (int32_t i = 0; i < tree.GetNodeCapacity(); ++i)
    {
        const SolverTreeNode& node = tree.GetNodes()[i];
        append(&node.aabb, sizeof(node.aabb));
        append(&node.parentOrNext, sizeof(int32_t) * 4);
    }
}

std::vector<unsigned char> RunScenario()
{
    SolverWorldFixture fixture;
    PlainBodyOwner owner;
    owner.useAutoMass = true;
    // The fixed seed repeats the same draws in both runs. The standard leaves the distributions'
    // algorithm to the library, so the numbers may differ between toolchains; the test compares
    // runs of one build only.
    std::mt19937 random(7u);
    std::uniform_real_distribution<float> position(-8.0f, 8.0f);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    std::vector<SolverBody*> bodies;
    for (int i = 0; i < 120; ++i)
    {
        SolverBody* const body = fixture.AddBody(i % 5 == 0 ? kSolverStaticBody : kSolverDynamicBody,
                                                 SolverVec2(position(random), position(random)), angle(random), &owner);
        if (i % 3 == 0)
            fixture.AddCircle(body, 0.4f + 0.01f * static_cast<float>(i % 7));
        else
        {
            SolverPolygonShape polygon;
            const SolverVec2 points[] = {{position(random) * 0.1f, position(random) * 0.1f},
                                         {position(random) * 0.1f, position(random) * 0.1f},
                                         {position(random) * 0.1f, position(random) * 0.1f},
                                         {position(random) * 0.1f, position(random) * 0.1f},
                                         {position(random) * 0.1f, position(random) * 0.1f}};
            polygon.Set(points, 5);
            SolverFixtureDef definition;
            definition.shape = &polygon;
            definition.density = 1.0f;
            body->CreateFixture(&definition, true);
        }
        bodies.push_back(body);
    }
    for (int round = 0; round < 30; ++round)
    {
        fixture.FindAndCollide();
        // Moves a quarter of the bodies per round: round 0 takes 0, 4, 8, round 1 takes 1, 5, 9.
        // The rest keep their place, so old and new contacts mix.
        for (size_t i = static_cast<size_t>(round) % 4; i < bodies.size(); i += 4)
        {
            const SolverVec2 p = bodies[i]->GetPosition();
            bodies[i]->SetTransform(SolverVec2(p.x + 0.3f * std::sin(static_cast<float>(round + i)), p.y - 0.05f),
                                    bodies[i]->GetAngle() + 0.1f);
        }
        if (round == 15)
        {
            // Round 15 starts at index 3 and has just moved body 7, so the body is destroyed
            // before any pair search has seen that move. Its pointer is erased at once because
            // later rounds would use it.
            fixture.world->DestroyBody(bodies[7]);
            bodies.erase(bodies.begin() + 7);
        }
    }
    std::vector<unsigned char> snapshot;
    Snapshot(*fixture.world, snapshot);
    return snapshot;
}
} // namespace

TEST(SolverWorldTests, TheSameCallsGiveBitIdenticalState)
{
    const std::vector<unsigned char> first = RunScenario();
    const std::vector<unsigned char> second = RunScenario();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size()), 0);
    // Guards against a nearly empty snapshot, which would make the comparison pass without proving
    // anything.
    EXPECT_GT(first.size(), 10000u);
}
