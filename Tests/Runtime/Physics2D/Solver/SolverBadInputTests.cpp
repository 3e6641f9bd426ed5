/*
 * Feeds NaN, infinite and huge values to one body through its owner's mass, its shapes, its pose
 * and its velocity, and checks that the damage stays there. Three well-behaved bodies are recorded
 * once and compared bit for bit after each bad pose, while the broad phase tree is validated and
 * searched. The steps build on each other: the bad shapes stay attached while the poses are tried,
 * until the same body returns to the origin and is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "SolverTestSupport.h"
#include "Support/LogCapture.h"

namespace
{
const float kNaN = std::nanf("");
const float kInf = INFINITY;

struct CountingQuery : SolverQueryCallback
{
    bool ReportFixture(SolverFixture*) override
    {
        ++count;
        return true;
    }
    int count = 0;
};

struct CountingRay : SolverRayCastCallback
{
    float ReportFixture(SolverFixture*, const SolverVec2&, const SolverVec2&, float) override
    {
        ++count;
        return -1.0f;
    }
    int count = 0;
};

// The state of a well-behaved body that bad input elsewhere must not touch.
struct BodyState
{
    SolverTransform transform;
    SolverSweep sweep;
    SolverVec2 velocity;
    float mass;
    int contacts;

    static BodyState Of(const SolverBody* body)
    {
        BodyState state;
        // Clears the padding too, since operator== compares raw bytes, and starts contacts at 0
        // for the loop below.
        std::memset(&state, 0, sizeof(state));
        state.transform = body->GetTransform();
        state.sweep = body->GetSweep();
        state.velocity = body->GetLinearVelocity();
        state.mass = body->GetMass();
        for (const SolverContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
            ++state.contacts;
        return state;
    }
    // Stricter than comparing floats: 0.0 and -0.0 differ, while identical NaN bits are equal.
    // Members must stay plain values for this to work.
    bool operator==(const BodyState& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
};
} // namespace

// NaN and infinite poses, angles and points, degenerate polygons and bad
// owner masses: no crash, no sanitizer report, no log line, an intact tree
// and untouched neighbours; teleporting to the origin restores the body.
TEST(SolverBadInputTests, BadValuesStayWithTheBodyThatGotThem)
{
    LogCapture log;
    SolverWorldFixture fixture;

    // Well-behaved neighbours around the origin.
    PlainBodyOwner goodOwner;
    // The ground's top is at -0.5, exactly where the undersides of the box and the circle lie.
    // Between them x from -1 to 1 stays free for the bad body's return.
    SolverBody* const ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, -1.0f));
    fixture.AddBox(ground, 5.0f, 0.5f);
    SolverBody* const left = fixture.AddBody(kSolverDynamicBody, SolverVec2(-1.5f, 0.0f), 0.0f, &goodOwner);
    fixture.AddBox(left, 0.5f, 0.5f);
    SolverBody* const right = fixture.AddBody(kSolverDynamicBody, SolverVec2(1.5f, 0.0f), 0.0f, &goodOwner);
    fixture.AddCircle(right, 0.5f);
    // Runs before the states are taken, so the neighbours' own contacts are part of what must not
    // change.
    fixture.FindAndCollide();
    const std::vector<SolverBody*> neighbours = {ground, left, right};
    std::vector<BodyState> before;
    for (const SolverBody* body : neighbours)
        before.push_back(BodyState::Of(body));

    // The body that gets bad input, away from the others.
    PlainBodyOwner badOwner;
    badOwner.mass = kNaN;
    SolverBody* const bad = fixture.AddBody(kSolverDynamicBody, SolverVec2(50.0f, 50.0f), 0.0f, &badOwner);
    fixture.AddBox(bad, 0.5f, 0.5f);
    EXPECT_EQ(bad->GetMass(), 1.0f); // a NaN owner mass counts as 1
    for (const float mass : {0.0f, -4.0f, kInf, -kInf})
    {
        badOwner.mass = mass;
        // A new owner mass is picked up here. Zero, negative and infinite values must all end up
        // within the limits, which also keeps the inverse mass finite.
        bad->ResetMassData();
        EXPECT_TRUE(bad->GetMass() >= 0.0001f && bad->GetMass() <= 1000000.0f) << mass;
        EXPECT_TRUE(std::isfinite(bad->GetInverseMass())) << mass;
    }
    badOwner.mass = 1.0f;

    // Shapes built from bad points.
    const SolverVec2 badPoints[] = {{kNaN, 0.0f}, {1.0f, kInf}, {-kInf, kNaN}, {0.0f, 0.0f}};
    // One and two points are too few for a polygon, and of the four only the last is finite. The
    // fixture must be created all the same.
    for (const int32_t count : {1, 2, 4})
    {
        SolverPolygonShape polygon;
        polygon.Set(badPoints, count);
        SolverFixtureDef definition;
        definition.shape = &polygon;
        definition.density = 1.0f;
        EXPECT_NE(bad->CreateFixture(&definition, true), nullptr);
    }
    {
        // Whether these fixtures are created is left open; the mass and centre of mass must be
        // finite afterwards either way.
        SolverChainShape chain;
        chain.CreateChain(badPoints, 4);
        SolverFixtureDef definition;
        definition.shape = &chain;
        bad->CreateFixture(&definition, true);
        SolverEdgeShape edge;
        edge.Set(badPoints[0], badPoints[1]);
        definition.shape = &edge;
        bad->CreateFixture(&definition, true);
        SolverCircleShape circle;
        circle.SetRadius(kNaN);
        circle.m_P.Set(kInf, 0.0f);
        definition.shape = &circle;
        definition.density = 1.0f;
        bad->CreateFixture(&definition, true);
    }
    EXPECT_TRUE(std::isfinite(bad->GetMass()));
    EXPECT_TRUE(bad->GetLocalCenter().IsFinite());

    // Each component goes bad alone, then all together. The last pose is finite, as 1e38 is below
    // the largest float of about 3.4e38, but its square overflows to infinity.
    const struct
    {
        SolverVec2 position;
        float angle;
    } poses[] = {
        {{kNaN, 0.0f}, 0.0f},   {{0.0f, kNaN}, 0.0f}, {{kInf, 0.0f}, 0.0f},
        {{0.0f, -kInf}, 0.0f},  {{0.0f, 0.0f}, kNaN}, {{0.0f, 0.0f}, kInf},
        {{-kInf, kInf}, -kInf}, {{kNaN, kNaN}, kNaN}, {{1e38f, -1e38f}, 1e30f},
    };
    for (const auto& pose : poses)
    {
        bad->SetTransform(pose.position, pose.angle);
        bad->SetLinearVelocity(SolverVec2(kNaN, kInf));
        fixture.FindAndCollide();
        // The second pass runs on the tree and contacts the first one left, so damage that shows
        // only on reuse is caught too.
        fixture.FindAndCollide();

        const SolverDynamicTree& tree = fixture.world->GetContactManager().m_BroadPhase.GetTree();
        ASSERT_TRUE(tree.Validate());
        // Covers the whole capacity, so it also meets nodes with a negative height, whose boxes
        // are exempt.
        for (int32_t i = 0; i < tree.GetNodeCapacity(); ++i)
        {
            const SolverTreeNode& node = tree.GetNodes()[i];
            ASSERT_TRUE(node.height < 0 || node.aabb.IsFinite());
        }
        // It keeps its last finite boxes, far from the others: no contact
        // with them, nothing touching.
        for (const SolverBody* body : neighbours)
            EXPECT_EQ(fixture.ContactsBetween(bad, body), 0);
        for (size_t i = 0; i < neighbours.size(); ++i)
            EXPECT_TRUE(BodyState::Of(neighbours[i]) == before[i]);

        // These calls only have to return; no number of hits is demanded. The last ray runs
        // through (50, 50), where the body was created.
        CountingQuery query;
        SolverAABB everything;
        everything.lowerBound.Set(-kInf, -kInf);
        everything.upperBound.Set(kInf, kInf);
        fixture.world->QueryAABB(&query, everything);
        SolverAABB nanBox;
        nanBox.lowerBound.Set(kNaN, 0.0f);
        nanBox.upperBound.Set(1.0f, kNaN);
        fixture.world->QueryAABB(&query, nanBox);
        CountingRay ray;
        fixture.world->RayCast(&ray, SolverVec2(-100.0f, 0.0f), SolverVec2(100.0f, 0.0f));
        fixture.world->RayCast(&ray, SolverVec2(kNaN, 0.0f), SolverVec2(100.0f, kInf));
        fixture.world->RayCast(&ray, SolverVec2(45.0f, 50.0f), SolverVec2(55.0f, 50.0f));
    }

    // A bad body overlapping others at its last finite box touches nothing.
    bad->SetTransform(SolverVec2(1.5f, 0.3f), 0.0f);
    // The pose is good here, so the body gets finite boxes over the circle. The NaN pose below
    // leaves them in place, and contacts may remain, but none may touch.
    fixture.FindAndCollide();
    EXPECT_GT(fixture.ContactsBetween(bad, right), 0);
    bad->SetTransform(SolverVec2(kNaN, 0.0f), 0.0f);
    fixture.FindAndCollide();
    for (const SolverContactEdge* edge = bad->GetContactList(); edge != nullptr; edge = edge->next)
        EXPECT_FALSE(edge->contact->IsTouching());
    // Only left is compared, because contacts with the bad body may now count in the circle's
    // state.
    EXPECT_TRUE(BodyState::Of(left) == before[1]);

    // Back at the origin everything is finite again and it pairs normally.
    bad->SetTransform(SolverVec2(0.0f, 0.0f), 0.0f);
    // The loop last passed NaN and infinity as velocity, so it is set anew along with the pose.
    bad->SetLinearVelocity(SolverVec2(0.0f, 0.0f));
    EXPECT_TRUE(bad->GetTransform().IsFinite());
    EXPECT_TRUE(bad->GetWorldCenter().IsFinite());
    fixture.FindAndCollide();
    for (const SolverFixture* f = bad->GetFixtureList(); f != nullptr; f = f->GetNext())
    {
        // The polygons fell back to finite boxes; the other shapes hold bad points.
        EXPECT_TRUE(f->GetType() != SolverShape::kPolygon || f->GetProxy(0).aabb.IsFinite());
    }
    EXPECT_GT(fixture.ContactsBetween(bad, ground), 0);
    // A contact alone does not prove that the shapes meet, so this looks for a touching one: the
    // box's underside and the ground's top are both at -0.5.
    bool touchingGround = false;
    for (const SolverContactEdge* edge = bad->GetContactList(); edge != nullptr; edge = edge->next)
        touchingGround = touchingGround || (edge->other == ground && edge->contact->IsTouching());
    EXPECT_TRUE(touchingGround);

    fixture.world->DestroyBody(bad);
    EXPECT_TRUE(fixture.world->GetContactManager().m_BroadPhase.GetTree().Validate());
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
}
