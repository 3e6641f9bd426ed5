/*
 * Drives the contact manager of a small world by hand and checks how contacts are created,
 * updated, filtered and destroyed. A test places bodies and fixtures, then lets FindNewContacts
 * turn overlapping fat boxes into contacts and Collide work out which of them touch;
 * FindAndCollide is used where the two steps need no checks in between. Begin, end and pre-solve
 * events land in the world's recording listener. Its counts add up over a whole test unless the
 * events are cleared, so an unchanged count after a later step means that step sent nothing new.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "SolverTestSupport.h"

namespace
{
// The shape and the definition live on this stack frame while the fixture is used after the
// return, so the helper relies on CreateFixture keeping no pointer to either.
SolverFixture* AddEdge(SolverBody* body, const SolverVec2& v1, const SolverVec2& v2)
{
    SolverEdgeShape edge;
    edge.Set(v1, v2);
    SolverFixtureDef definition;
    definition.shape = &edge;
    return body->CreateFixture(&definition, true);
}

// Takes the number of points, not of segments: three points make a chain of two segments. The
// local shape is gone after the return, as in AddEdge.
SolverFixture* AddChain(SolverBody* body, const SolverVec2* points, const int32_t count)
{
    SolverChainShape chain;
    chain.CreateChain(points, count);
    SolverFixtureDef definition;
    definition.shape = &chain;
    return body->CreateFixture(&definition, true);
}
} // namespace

// Both edges and the chain's first segment run through the origin, so the missing contacts can't
// be put down to distance.
TEST(SolverContactTests, EdgeAndChainPairsNeverGetContacts)
{
    SolverWorldFixture fixture;
    SolverBody* const a = fixture.AddBody(kSolverKinematicBody, SolverVec2(0.0f, 0.0f));
    AddEdge(a, SolverVec2(-1.0f, 0.0f), SolverVec2(1.0f, 0.0f));
    SolverBody* const b = fixture.AddBody(kSolverKinematicBody, SolverVec2(0.0f, 0.0f));
    AddEdge(b, SolverVec2(0.0f, -1.0f), SolverVec2(0.0f, 1.0f));
    SolverBody* const c = fixture.AddBody(kSolverKinematicBody, SolverVec2(0.0f, 0.0f));
    const SolverVec2 points[] = {{-1.0f, -1.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}};
    AddChain(c, points, 3);

    fixture.FindAndCollide();
    EXPECT_EQ(fixture.world->GetContactCount(), 0);
    EXPECT_TRUE(fixture.listener.events.empty());

    // A circle on the same spot pairs with all three.
    SolverBody* const d = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f));
    fixture.AddCircle(d, 0.3f);
    fixture.FindAndCollide();
    EXPECT_EQ(fixture.ContactsBetween(d, a), 1);
    EXPECT_EQ(fixture.ContactsBetween(d, b), 1);
    // A chain can have a contact per segment, so just a lower bound is checked. The segment
    // through the origin is enough to meet it; the other one starts at (1, 1), out of the circle's
    // reach.
    EXPECT_GE(fixture.ContactsBetween(d, c), 1);
    // The circle's body was created last, yet the edge or chain must come first in the contact and
    // the circle second.
    for (SolverContact* contact = fixture.world->GetContactList(); contact != nullptr; contact = contact->GetNext())
        EXPECT_EQ(contact->GetFixtureB()->GetType(), SolverShape::kCircle);
}

TEST(SolverContactTests, ThePolygonIsFixtureAWhateverThePairOrder)
{
    // Both creation orders: the broad phase reports pairs in id order.
    for (const bool circleFirst : {true, false})
    {
        // A fresh world for each round keeps the proxies and contacts of the first creation order
        // out of the second.
        SolverWorldFixture fixture;
        SolverBody* circleBody = nullptr;
        SolverBody* boxBody = nullptr;
        if (circleFirst)
        {
            circleBody = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f));
            fixture.AddCircle(circleBody, 0.5f);
        }
        // The box's left face is at 0.8 - 0.5 = 0.3, inside the circle's radius of 0.5 around the
        // origin. The shapes therefore overlap by 0.2 in both rounds and just the order of
        // creation differs.
        boxBody = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.8f, 0.0f));
        fixture.AddBox(boxBody, 0.5f, 0.5f);
        if (!circleFirst)
        {
            circleBody = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f));
            fixture.AddCircle(circleBody, 0.5f);
        }
        fixture.FindAndCollide();
        SolverContact* const contact = fixture.world->GetContactList();
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->GetFixtureA()->GetType(), SolverShape::kPolygon) << circleFirst;
        EXPECT_EQ(contact->GetFixtureA()->GetBody(), boxBody);
        EXPECT_TRUE(contact->IsTouching());
        EXPECT_EQ(contact->GetManifold()->pointCount, 1);
        SolverWorldManifold worldManifold;
        contact->GetWorldManifold(&worldManifold);
        // From A (the box) towards B (the circle).
        EXPECT_NEAR(worldManifold.normal.x, -1.0f, 1e-5f);
    }
}

TEST(SolverContactTests, SensorsReportOverlapWithoutPointsOrWakeUps)
{
    SolverWorldFixture fixture;
    SolverBodyDef sleeping;
    // The body has to be asleep before the contact exists, or the test could not tell whether
    // creating and updating a sensor contact wakes it.
    sleeping.type = kSolverDynamicBody;
    sleeping.awake = false;
    SolverBody* const solid = fixture.world->CreateBody(&sleeping);
    fixture.AddBox(solid, 0.5f, 0.5f);
    SolverBody* const sensorBody = fixture.AddBody(kSolverKinematicBody, SolverVec2(0.7f, 0.0f));
    fixture.AddCircle(sensorBody, 0.3f, SolverVec2(0.0f, 0.0f), 0.0f, true);

    // The two steps run separately so that the sleep state can be checked after the contact is
    // created and again after it begins to touch. The sensor reaches from 0.4 to 1.0 and the box
    // ends at 0.5, so they overlap by 0.1.
    fixture.world->GetContactManager().FindNewContacts();
    ASSERT_EQ(fixture.world->GetContactCount(), 1);
    EXPECT_FALSE(solid->IsAwake());

    fixture.world->GetContactManager().Collide();
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kBegin), 1);
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kPreSolve), 0);
    SolverContact* const contact = fixture.world->GetContactList();
    EXPECT_TRUE(contact->IsTouching());
    // Touching without manifold points is what marks a sensor overlap: there is nothing to solve,
    // hence no pre-solve event either.
    EXPECT_EQ(contact->GetManifold()->pointCount, 0);
    EXPECT_FALSE(solid->IsAwake());

    // Out of reach while the fat boxes still overlap: end, contact kept.
    sensorBody->SetTransform(SolverVec2(0.95f, 0.0f), 0.0f);
    // The sensor now starts at 0.95 - 0.3 = 0.65, which is 0.15 past the box's face at 0.5. With a
    // margin of 0.1 on both sides the fat boxes still meet, as 0.55 is less than 0.6.
    fixture.world->GetContactManager().Collide();
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kEnd), 1);
    EXPECT_EQ(fixture.world->GetContactCount(), 1);
    EXPECT_EQ(contact->GetManifold()->pointCount, 0);
}

TEST(SolverContactTests, SeparatedShapesInsideTheirFatBoxesEndOnce)
{
    SolverWorldFixture fixture;
    SolverBody* const a = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f));
    fixture.AddBox(a, 0.5f, 0.5f);
    // The faces meet exactly at x = 0.5, which already counts as touching.
    SolverBody* const b = fixture.AddBody(kSolverDynamicBody, SolverVec2(1.0f, 0.0f));
    fixture.AddBox(b, 0.5f, 0.5f);
    fixture.FindAndCollide();
    ASSERT_EQ(fixture.listener.Count(RecordingListener::kBegin), 1);
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kPreSolve), 1);

    // 0.05 apart: the shapes (skins included) no longer touch, the fat boxes
    // (0.1 margins) still overlap.
    b->SetTransform(SolverVec2(1.07f, 0.0f), 0.0f);
    fixture.FindAndCollide();
    // The second pass runs on an unchanged, separated pair and must not send the end event again.
    fixture.FindAndCollide();
    EXPECT_EQ(fixture.world->GetContactCount(), 1);
    EXPECT_FALSE(fixture.world->GetContactList()->IsTouching());
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kEnd), 1);

    // Far apart: the contact goes without a second end event.
    b->SetTransform(SolverVec2(5.0f, 0.0f), 0.0f);
    // The fat boxes no longer overlap, so the contact is destroyed. It had stopped touching
    // earlier, which is why the end count stays at 1; the bodies' own contact lists must be
    // emptied as well.
    fixture.FindAndCollide();
    EXPECT_EQ(fixture.world->GetContactCount(), 0);
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kEnd), 1);
    EXPECT_EQ(a->GetContactList(), nullptr);
    EXPECT_EQ(b->GetContactList(), nullptr);
}

TEST(SolverContactTests, SleepingPairsKeepTheirStateSilently)
{
    SolverWorldFixture fixture;
    SolverBody* const a = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f));
    fixture.AddBox(a, 0.5f, 0.5f);
    SolverBody* const b = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.9f, 0.0f));
    fixture.AddBox(b, 0.5f, 0.5f);
    fixture.FindAndCollide();
    ASSERT_TRUE(fixture.world->GetContactList()->IsTouching());

    a->SetAwake(false);
    b->SetAwake(false);
    // Drops the begin event of the setup, so that the checks below see just what happens from here
    // on.
    fixture.listener.events.clear();
    // Moved apart while asleep: nothing is updated.
    b->SetTransform(SolverVec2(3.0f, 0.0f), 0.0f);
    // With both bodies asleep the contact is skipped, so it still claims to touch although the
    // boxes are now 2 apart.
    fixture.world->GetContactManager().Collide();
    EXPECT_TRUE(fixture.listener.events.empty());
    EXPECT_TRUE(fixture.world->GetContactList()->IsTouching());

    // One awake body is enough to have the pair updated again. The contact still counts as
    // touching, so its removal sends the end event that was held back during sleep.
    b->SetAwake(true);
    fixture.world->GetContactManager().Collide();
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kEnd), 1);
    EXPECT_EQ(fixture.world->GetContactCount(), 0);
}

TEST(SolverContactTests, RefilteredContactsAreDestroyedAtTheNextCollide)
{
    SolverWorldFixture fixture;
    SolverBody* const a = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f));
    SolverFixture* const boxA = fixture.AddBox(a, 0.5f, 0.5f);
    SolverBody* const b = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.9f, 0.0f));
    fixture.AddBox(b, 0.5f, 0.5f);
    fixture.FindAndCollide();
    ASSERT_EQ(fixture.world->GetContactCount(), 1);

    // Same negative group: never collide.
    SolverFilter filter;
    filter.groupIndex = -3;
    boxA->SetFilterData(filter);
    b->GetFixtureList()->SetFilterData(filter);
    // Refilter just marks the work: the contact survives the call, and the filter is asked again
    // in the next Collide. Since the boxes were touching, its removal also sends an end event.
    boxA->Refilter();
    EXPECT_EQ(fixture.world->GetContactCount(), 1);
    fixture.world->GetContactManager().Collide();
    EXPECT_EQ(fixture.world->GetContactCount(), 0);
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kEnd), 1);

    // The touched proxies are paired again but the filter refuses them.
    fixture.FindAndCollide();
    EXPECT_EQ(fixture.world->GetContactCount(), 0);

    // A positive group always collides, even with disjoint masks.
    filter.groupIndex = 2;
    filter.maskBits = 0;
    boxA->SetFilterData(filter);
    b->GetFixtureList()->SetFilterData(filter);
    boxA->Refilter();
    // Neither box has moved, so it is the refilter that puts the pair up for testing again.
    // Refiltering one side suffices, because a buffered proxy is tested against the live ones
    // whether they moved or not.
    fixture.FindAndCollide();
    EXPECT_EQ(fixture.world->GetContactCount(), 1);
}

TEST(SolverContactTests, DefaultFilterAnswersByGroupThenCategoryAndMask)
{
    SolverWorldFixture fixture;
    // The fixtures serve just as carriers of filter data. The filter is called directly, so it
    // doesn't matter that they share a static body.
    SolverBody* const body = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 0.0f));
    SolverFixture* const a = fixture.AddBox(body, 1.0f, 1.0f);
    SolverFixture* const b = fixture.AddCircle(body, 1.0f);

    struct Case
    {
        SolverFilter filterA;
        SolverFilter filterB;
        bool collide;
    };
    // Filters are listed as category, mask, group. In the second case A's mask 0xFFFD lacks bit
    // 0x0002, B's category, so the pair is refused although B's mask accepts A: both directions
    // must agree. An equal nonzero group decides before any mask is looked at.
    const Case cases[] = {
        {{0x0001, 0xFFFF, 0}, {0x0001, 0xFFFF, 0}, true},
        {{0x0002, 0xFFFD, 0}, {0x0002, 0xFFFF, 0}, false}, // A's mask excludes B
        {{0x0002, 0xFFFF, 0}, {0x0004, 0x0001, 0}, false}, // B's mask excludes A
        {{0x0001, 0x0000, 5}, {0x0001, 0x0000, 5}, true},  // same positive group
        {{0x0001, 0xFFFF, -5}, {0x0001, 0xFFFF, -5}, false},
        {{0x0001, 0xFFFF, -5}, {0x0001, 0xFFFF, -6}, true}, // groups differ: masks decide
    };
    SolverContactFilter* const filter = GetDefaultSolverContactFilter();
    for (const Case& c : cases)
    {
        a->SetFilterData(c.filterA);
        b->SetFilterData(c.filterB);
        EXPECT_EQ(filter->ShouldCollide(a, b), c.collide);
        // The answer must not depend on the argument order, since the order of a pair comes from
        // the proxies and shape types.
        EXPECT_EQ(filter->ShouldCollide(b, a), c.collide);
    }
}

TEST(SolverContactTests, DestroyingAFixtureEndsItsTouchingContacts)
{
    SolverWorldFixture fixture;
    PlainBodyOwner owner;
    // Lets the body's mass follow its fixtures, which the mass comparison after DestroyFixture
    // depends on.
    owner.useAutoMass = true;
    SolverBody* const a = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f), 0.0f, &owner);
    SolverFixture* const boxA = fixture.AddBox(a, 0.5f, 0.5f);
    // Far from the other body, so it gets no contact. It stays on the body after the box is gone
    // and accounts for the one proxy left at the end.
    fixture.AddCircle(a, 0.2f, SolverVec2(-3.0f, 0.0f));
    SolverBody* const b = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.9f, 0.0f));
    fixture.AddBox(b, 0.5f, 0.5f);
    fixture.FindAndCollide();
    ASSERT_EQ(fixture.world->GetContactCount(), 1);
    const float massBefore = a->GetMass();

    a->DestroyFixture(boxA, true);
    EXPECT_EQ(fixture.world->GetContactCount(), 0);
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kEnd), 1);
    EXPECT_EQ(a->GetFixtureCount(), 1);
    EXPECT_LT(a->GetMass(), massBefore);

    // Destroying the other body ends nothing more and leaves no proxy behind.
    fixture.world->DestroyBody(b);
    EXPECT_EQ(fixture.world->GetProxyCount(), 1);
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kEnd), 1);
}
