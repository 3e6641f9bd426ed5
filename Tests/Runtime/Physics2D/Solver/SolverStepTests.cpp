#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Physics2D/Solver/Joints/SolverDistanceJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRevoluteJoint.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "SolverTestSupport.h"

namespace
{
// A dynamic body of one fixture with friction, restitution and the mass of
// its shape.
SolverBody* AddDynamicCircle(SolverWorldFixture& fixture, const SolverVec2& position, const float radius,
                             const float restitution = 0.0f)
{
    SolverBody* const body = fixture.AddBody(kSolverDynamicBody, position);
    SolverCircleShape circle;
    circle.SetRadius(radius);
    SolverFixtureDef definition;
    definition.shape = &circle;
    definition.density = 1.0f;
    definition.friction = 0.6f;
    definition.restitution = restitution;
    body->CreateFixture(&definition, true);
    return body;
}

// Transform and sweep (without the sweep's start fraction, which continuous
// collision moves for every body), compared byte for byte.
struct PoseBytes
{
    SolverTransform transform;
    SolverSweep sweep;

    static PoseBytes Of(const SolverBody* body)
    {
        PoseBytes pose;
        std::memset(&pose, 0, sizeof(pose));
        pose.transform = body->GetTransform();
        pose.sweep = body->GetSweep();
        pose.sweep.alpha0 = 0.0f;
        return pose;
    }
    bool operator==(const PoseBytes& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
};
} // namespace

// A zero step still searches pairs, collides (events), clears forces and
// refreshes sensors, but solves nothing and keeps the last inverse step.
TEST(SolverStepTests, ZeroTimeStepCollidesButDoesNotSolve)
{
    SolverWorldFixture fixture;
    SolverBody* const ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, -0.5f));
    fixture.AddBox(ground, 5.0f, 0.5f);
    SolverBody* const box = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 3.0f));
    fixture.AddBox(box, 0.5f, 0.5f);
    ASSERT_TRUE(fixture.world->Step(kSolverTestDt, 8, 3));
    const float invDt = 1.0f / kSolverTestDt;
    ASSERT_EQ(fixture.world->m_InvDt0, invDt);

    // A new fixture overlapping the ground, a force and a sensor overlap.
    SolverBody* const resting = fixture.AddBody(kSolverDynamicBody, SolverVec2(2.0f, 0.4f));
    fixture.AddBox(resting, 0.5f, 0.5f);
    SolverBody* const sensor = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 3.0f));
    fixture.AddBox(sensor, 1.0f, 1.0f, 0.0f, true);
    box->m_Force = SolverVec2(5.0f, 5.0f);
    box->m_Torque = 2.0f;
    const PoseBytes boxBefore = PoseBytes::Of(box);
    const SolverVec2 velocityBefore = box->GetLinearVelocity();
    fixture.listener.events.clear();

    ASSERT_TRUE(fixture.world->Step(0.0f, 8, 3));

    EXPECT_EQ(fixture.ContactsBetween(resting, ground), 1);
    EXPECT_EQ(fixture.ContactsBetween(box, sensor), 1);
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kBegin), 2);
    EXPECT_TRUE(PoseBytes::Of(box) == boxBefore);
    EXPECT_EQ(box->GetLinearVelocity(), velocityBefore);
    EXPECT_EQ(box->m_Force, SolverVec2(0.0f, 0.0f));
    EXPECT_EQ(box->m_Torque, 0.0f);
    EXPECT_EQ(fixture.world->m_InvDt0, invDt);
    EXPECT_FALSE(fixture.world->IsLocked());
}

// A body that moves into a sensor during the solve reports the begin event
// in the same step, although no contact existed when the step started.
TEST(SolverStepTests, SensorEnteredDuringSolveBeginsInSameStep)
{
    SolverWorldFixture fixture;
    fixture.world->SetGravity(SolverVec2(0.0f, 0.0f));
    SolverBody* const sensor = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 0.0f));
    fixture.AddBox(sensor, 0.5f, 0.5f, 0.0f, true);
    SolverBody* const mover = AddDynamicCircle(fixture, SolverVec2(-2.0f, 0.0f), 0.25f);
    mover->SetLinearVelocity(SolverVec2(90.0f, 0.0f)); // 1.5 units per step
    ASSERT_EQ(fixture.world->GetContactCount(), 0);

    fixture.world->Step(kSolverTestDt, 8, 3);

    EXPECT_NEAR(mover->GetPosition().x, -0.5f, 1e-5f);
    ASSERT_EQ(fixture.ContactsBetween(mover, sensor), 1);
    EXPECT_TRUE(sensor->GetContactList()->contact->IsTouching());
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kBegin), 1);
}

// The per-step limits scale the displacement of one step, and the velocity
// stored back with it.
TEST(SolverStepTests, DisplacementLimitsScaleTheVelocity)
{
    struct Case
    {
        SolverVec2 velocity;
        float angularVelocity;
        SolverVec2 expectedMove;
        float expectedTurn;
        SolverVec2 expectedVelocity;
        float expectedAngularVelocity;
    };
    // Limits: 1 unit and 0.5 radians per step.
    const Case cases[] = {
        {SolverVec2(120.0f, 0.0f), 0.0f, SolverVec2(1.0f, 0.0f), 0.0f, SolverVec2(60.0f, 0.0f), 0.0f},
        {SolverVec2(0.0f, -48.0f), 0.0f, SolverVec2(0.0f, -0.8f), 0.0f, SolverVec2(0.0f, -48.0f), 0.0f},
        {SolverVec2(0.0f, 0.0f), 60.0f, SolverVec2(0.0f, 0.0f), 0.5f, SolverVec2(0.0f, 0.0f), 30.0f},
        {SolverVec2(0.0f, 0.0f), -24.0f, SolverVec2(0.0f, 0.0f), -0.4f, SolverVec2(0.0f, 0.0f), -24.0f},
    };
    for (const Case& c : cases)
    {
        SolverTuningScope tuning;
        GetSolverTuning().maxTranslation = 1.0f;
        GetSolverTuning().maxTranslationSquared = 1.0f;
        GetSolverTuning().maxRotation = 0.5f;
        GetSolverTuning().maxRotationSquared = 0.25f;

        SolverWorldFixture fixture;
        fixture.world->SetGravity(SolverVec2(0.0f, 0.0f));
        SolverBody* const body = AddDynamicCircle(fixture, SolverVec2(0.0f, 0.0f), 0.5f);
        body->SetLinearVelocity(c.velocity);
        body->SetAngularVelocity(c.angularVelocity);

        fixture.world->Step(kSolverTestDt, 8, 3);

        EXPECT_NEAR(body->GetPosition().x, c.expectedMove.x, 1e-5f);
        EXPECT_NEAR(body->GetPosition().y, c.expectedMove.y, 1e-5f);
        EXPECT_NEAR(body->GetAngle(), c.expectedTurn, 1e-5f);
        EXPECT_NEAR(body->GetLinearVelocity().x, c.expectedVelocity.x, 1e-3f);
        EXPECT_NEAR(body->GetLinearVelocity().y, c.expectedVelocity.y, 1e-3f);
        EXPECT_NEAR(body->GetAngularVelocity(), c.expectedAngularVelocity, 1e-3f);
    }
}

// Restitution acts only for impacts faster than the velocity threshold.
TEST(SolverStepTests, RestitutionOnlyAboveTheVelocityThreshold)
{
    struct Case
    {
        float impactSpeed;
        float expectedBounce;
    };
    const Case cases[] = {{0.99f, 0.0f}, {1.01f, 1.01f}, {3.0f, 3.0f}};
    for (const Case& c : cases)
    {
        SolverWorldFixture fixture;
        fixture.world->SetGravity(SolverVec2(0.0f, 0.0f));
        SolverBody* const ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, -0.5f));
        fixture.AddBox(ground, 5.0f, 0.5f);
        // Resting on the ground, moving into it.
        SolverBody* const ball = AddDynamicCircle(fixture, SolverVec2(0.0f, 0.5f), 0.5f, 1.0f);
        ball->SetLinearVelocity(SolverVec2(0.0f, -c.impactSpeed));
        fixture.world->Step(kSolverTestDt, 8, 3);
        EXPECT_NEAR(ball->GetLinearVelocity().y, c.expectedBounce, 1e-3f) << "impact " << c.impactSpeed;
    }
}

// Static bodies are never written back, whether a contact, a joint or a
// time-of-impact event touches them, and even with a velocity of their own.
TEST(SolverStepTests, StaticBodiesKeepTheirTransformsExactly)
{
    SolverWorldFixture fixture;
    SolverBodyDef groundDefinition;
    groundDefinition.type = kSolverStaticBody;
    groundDefinition.position = SolverVec2(0.3f, -0.5f);
    groundDefinition.angle = 0.1f;
    groundDefinition.linearVelocity = SolverVec2(1.0f, 0.5f);
    groundDefinition.angularVelocity = 0.7f;
    SolverBody* const ground = fixture.world->CreateBody(&groundDefinition);
    fixture.AddBox(ground, 5.0f, 0.5f);
    SolverBody* const wall = fixture.AddBody(kSolverStaticBody, SolverVec2(3.0f, 2.0f), 0.05f);
    fixture.AddBox(wall, 0.05f, 3.0f);

    SolverBody* const box = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 1.0f));
    fixture.AddBox(box, 0.5f, 0.5f);
    SolverBody* const bullet = AddDynamicCircle(fixture, SolverVec2(0.0f, 2.0f), 0.1f);
    bullet->m_Flags |= SolverBody::kBulletFlag;
    bullet->SetLinearVelocity(SolverVec2(300.0f, 0.0f));
    SolverRevoluteJointDef hinge;
    hinge.bodyA = ground;
    hinge.bodyB = box;
    hinge.localAnchorA = ground->GetLocalPoint(SolverVec2(0.0f, 1.0f));
    ASSERT_NE(fixture.world->CreateJoint(&hinge), nullptr);

    const PoseBytes groundBefore = PoseBytes::Of(ground);
    const PoseBytes wallBefore = PoseBytes::Of(wall);
    StepSolverWorld(fixture.world, 120);

    EXPECT_TRUE(PoseBytes::Of(ground) == groundBefore);
    EXPECT_TRUE(PoseBytes::Of(wall) == wallBefore);
    EXPECT_LT(bullet->GetPosition().x, 3.0f);
}

// A kinematic body pushes dynamic bodies, keeps its velocity and moves by it.
TEST(SolverStepTests, KinematicBodyKeepsItsVelocity)
{
    SolverWorldFixture fixture;
    SolverBody* const platform = fixture.AddBody(kSolverKinematicBody, SolverVec2(0.0f, 0.0f));
    fixture.AddBox(platform, 2.0f, 0.25f);
    platform->SetLinearVelocity(SolverVec2(0.5f, 1.0f));
    platform->SetAngularVelocity(0.25f);
    SolverBody* const rider = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.75f));
    fixture.AddBox(rider, 0.5f, 0.5f);

    StepSolverWorld(fixture.world, 60);

    EXPECT_EQ(platform->GetLinearVelocity(), SolverVec2(0.5f, 1.0f));
    EXPECT_EQ(platform->GetAngularVelocity(), 0.25f);
    EXPECT_NEAR(platform->GetPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(platform->GetPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(platform->GetAngle(), 0.25f, 1e-4f);
    // The rider was carried up.
    EXPECT_GT(rider->GetPosition().y, 1.5f);
}

// Ten stacked boxes settle without sinking and the island sleeps within
// four seconds; a body that may not sleep, or positions that never converge,
// keep the whole stack awake.
TEST(SolverSleepTests, StackSettlesAndSleeps)
{
    struct Case
    {
        const char* name;
        int sleeplessBox; // -1: every box may sleep
        int positionIterations;
        bool expectAsleep;
    };
    const Case cases[] = {
        {"all may sleep", -1, 3, true},
        {"one may not sleep", 7, 3, false},
        {"positions never solved", -1, 0, false},
    };
    for (const Case& c : cases)
    {
        SolverWorldFixture fixture;
        fixture.world->SetGravity(SolverVec2(0.0f, -10.0f));
        SolverBody* const ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, -0.5f));
        fixture.AddBox(ground, 10.0f, 0.5f);
        std::vector<SolverBody*> boxes;
        for (int i = 0; i < 10; ++i)
        {
            SolverBodyDef definition;
            definition.type = kSolverDynamicBody;
            definition.position = SolverVec2(0.0f, 0.5f + 1.0f * static_cast<float>(i));
            definition.allowSleep = i != c.sleeplessBox;
            SolverBody* const box = fixture.world->CreateBody(&definition);
            fixture.AddBox(box, 0.5f, 0.5f);
            boxes.push_back(box);
        }

        bool allAsleep = false;
        for (int step = 0; step < 240; ++step)
            fixture.world->Step(kSolverTestDt, 8, c.positionIterations);
        allAsleep = true;
        bool anyAsleep = false;
        for (const SolverBody* box : boxes)
        {
            allAsleep = allAsleep && !box->IsAwake();
            anyAsleep = anyAsleep || !box->IsAwake();
        }
        EXPECT_EQ(allAsleep, c.expectAsleep) << c.name;
        if (!c.expectAsleep)
        {
            EXPECT_FALSE(anyAsleep) << c.name;
        }

        // Every touching contact of the stack within three linear slops.
        if (c.positionIterations > 0)
        {
            for (const SolverContact* contact = fixture.world->GetContactList(); contact != nullptr;
                 contact = contact->GetNext())
            {
                if (!contact->IsTouching())
                    continue;
                SolverWorldManifold manifold;
                contact->GetWorldManifold(&manifold);
                for (int32_t i = 0; i < contact->GetManifold()->pointCount; ++i)
                    EXPECT_GE(manifold.separations[i], -0.015f) << c.name;
            }
            // Upright, every box on the one below: the contacts rest within
            // the shapes' skins (0.02 per contact).
            EXPECT_NEAR(boxes.back()->GetPosition().x, 0.0f, 0.01f) << c.name;
            EXPECT_GT(boxes.back()->GetPosition().y, 9.5f) << c.name;
            EXPECT_LT(boxes.back()->GetPosition().y, 9.5f + 10.0f * 0.02f) << c.name;
        }
    }
}

// A fast disc never crosses a thin static wall when it is a bullet, from
// any start offset; without the flag it passes through for some.
TEST(SolverContinuousTests, BulletNeverCrossesAThinWall)
{
    for (const bool bullet : {true, false})
    {
        int crossings = 0;
        for (int offset = 0; offset < 20; ++offset)
        {
            SolverWorldFixture fixture;
            fixture.world->SetGravity(SolverVec2(0.0f, 0.0f));
            SolverBody* const wall = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 0.0f));
            fixture.AddBox(wall, 0.05f, 5.0f);
            // 200 units per second: 3.33 units per step, well over the wall
            // and the disc together.
            const float startX = -5.0f - 0.17f * static_cast<float>(offset);
            SolverBody* const disc = AddDynamicCircle(fixture, SolverVec2(startX, 0.0f), 0.1f);
            if (bullet)
                disc->m_Flags |= SolverBody::kBulletFlag;
            disc->SetLinearVelocity(SolverVec2(200.0f, 0.0f));

            bool crossed = false;
            for (int step = 0; step < 10; ++step)
            {
                fixture.world->Step(kSolverTestDt, 8, 3);
                crossed = crossed || disc->GetPosition().x > 0.0f;
            }
            crossings += crossed ? 1 : 0;
            if (bullet)
            {
                EXPECT_FALSE(crossed) << "offset " << offset;
            }
        }
        if (!bullet)
        {
            EXPECT_GT(crossings, 0);
        }
    }
}

// A bullet squeezed into a groove narrower than itself keeps producing
// events with the same contact; the contact leaves the search after its
// ninth event and the step ends.
TEST(SolverContinuousTests, ContactLeavesTheSearchAfterItsNinthEvent)
{
    SolverWorldFixture fixture;
    fixture.world->SetGravity(SolverVec2(0.0f, -10.0f));
    SolverBody* const groove = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 0.0f));
    SolverEdgeShape lower;
    lower.Set(SolverVec2(-50.0f, 0.7f), SolverVec2(50.0f, 0.5f));
    SolverEdgeShape upper;
    upper.Set(SolverVec2(-50.0f, 1.0f), SolverVec2(50.0f, 1.03f));
    for (const SolverEdgeShape* edge : {&lower, &upper})
    {
        SolverFixtureDef definition;
        definition.shape = edge;
        groove->CreateFixture(&definition, false);
    }
    SolverBody* const bullet = fixture.AddBody(kSolverDynamicBody, SolverVec2(-40.0f, 0.75f));
    fixture.AddCircle(bullet, 0.24f);
    bullet->m_Flags |= SolverBody::kBulletFlag;
    bullet->SetLinearVelocity(SolverVec2(100.0f, -30.0f));

    fixture.world->Step(kSolverTestDt, 8, 3);

    int32_t maxEvents = 0;
    for (const SolverContact* contact = fixture.world->GetContactList(); contact != nullptr;
         contact = contact->GetNext())
        maxEvents = std::max(maxEvents, contact->m_ToiCount);
    EXPECT_EQ(maxEvents, 9);
    EXPECT_TRUE(bullet->GetTransform().IsFinite());
}

// The impulses of a time-of-impact sub-step are reported but not stored in
// the manifold, so they do not warm-start the next step.
TEST(SolverContinuousTests, SubStepImpulsesAreNotKept)
{
    struct ImpulseListener : SolverContactListener
    {
        void PostSolve(SolverContact*, const SolverContactImpulse* impulse) override
        {
            for (int32_t i = 0; i < impulse->count; ++i)
                maxNormalImpulse = std::max(maxNormalImpulse, impulse->normalImpulses[i]);
        }
        float maxNormalImpulse = 0.0f;
    };

    SolverWorldFixture fixture;
    ImpulseListener listener;
    fixture.world->SetContactListener(&listener);
    fixture.world->SetGravity(SolverVec2(0.0f, 0.0f));
    SolverBody* const wall = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 0.0f));
    fixture.AddBox(wall, 0.05f, 5.0f);
    SolverBody* const disc = AddDynamicCircle(fixture, SolverVec2(-2.0f, 0.0f), 0.1f);
    disc->m_Flags |= SolverBody::kBulletFlag;
    disc->SetLinearVelocity(SolverVec2(200.0f, 0.0f));

    fixture.world->Step(kSolverTestDt, 8, 3);

    EXPECT_GT(listener.maxNormalImpulse, 0.0f);
    ASSERT_EQ(fixture.ContactsBetween(disc, wall), 1);
    const SolverContact* const contact = disc->GetContactList()->contact;
    ASSERT_TRUE(contact->IsTouching());
    for (int32_t i = 0; i < contact->GetManifold()->pointCount; ++i)
        EXPECT_EQ(contact->GetManifold()->points[i].normalImpulse, 0.0f);
    EXPECT_LT(disc->GetPosition().x, 0.0f);
}

// Calls that would change the world from inside a step are refused with a
// null or false answer and change nothing.
TEST(SolverStepTests, LockedWorldRefusesChanges)
{
    struct MeddlingListener : SolverContactListener
    {
        void BeginContact(SolverContact* contact) override
        {
            SolverWorld* const world = contact->GetFixtureA()->GetBody()->GetWorld();
            SolverBody* const bodyA = contact->GetFixtureA()->GetBody();
            SolverBody* const bodyB = contact->GetFixtureB()->GetBody();
            SolverBodyDef bodyDefinition;
            SolverCircleShape circle;
            circle.SetRadius(1.0f);
            SolverFixtureDef fixtureDefinition;
            fixtureDefinition.shape = &circle;
            SolverDistanceJointDef jointDefinition;
            jointDefinition.bodyA = bodyA;
            jointDefinition.bodyB = bodyB;

            refusals += world->CreateBody(&bodyDefinition) == nullptr ? 1 : 0;
            refusals += !world->DestroyBody(bodyB) ? 1 : 0;
            refusals += world->CreateJoint(&jointDefinition) == nullptr ? 1 : 0;
            refusals += !world->DestroyJoint(world->GetJointList()) ? 1 : 0;
            refusals += bodyB->CreateFixture(&fixtureDefinition, true) == nullptr ? 1 : 0;
            refusals += !bodyB->DestroyFixture(bodyB->GetFixtureList(), true) ? 1 : 0;
            refusals += !bodyB->SetTransform(SolverVec2(9.0f, 9.0f), 0.0f) ? 1 : 0;
            refusals += !bodyB->SetType(kSolverStaticBody) ? 1 : 0;
            refusals += !world->Step(kSolverTestDt, 8, 3) ? 1 : 0;
        }
        int refusals = 0;
    };

    SolverWorldFixture fixture;
    MeddlingListener listener;
    fixture.world->SetContactListener(&listener);
    SolverBody* const ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, -0.5f));
    fixture.AddBox(ground, 5.0f, 0.5f);
    SolverBody* const box = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.45f));
    fixture.AddBox(box, 0.5f, 0.5f);
    SolverBody* const other = fixture.AddBody(kSolverDynamicBody, SolverVec2(5.0f, 5.0f));
    SolverDistanceJointDef jointDefinition;
    jointDefinition.bodyA = box;
    jointDefinition.bodyB = other;
    ASSERT_NE(fixture.world->CreateJoint(&jointDefinition), nullptr);

    fixture.world->Step(kSolverTestDt, 8, 3);

    EXPECT_EQ(listener.refusals, 9);
    EXPECT_EQ(fixture.world->GetBodyCount(), 3);
    EXPECT_EQ(fixture.world->GetJointCount(), 1);
    EXPECT_EQ(box->GetFixtureCount(), 1);
    EXPECT_EQ(box->GetType(), kSolverDynamicBody);
    EXPECT_LT(box->GetPosition().x, 1.0f);
    EXPECT_FALSE(fixture.world->IsLocked());
}

// A body whose state is not finite keeps it to itself: its contacts and
// joints apply nothing, its neighbours stay finite and keep their motion.
// Gravity and time steps that are not finite are refused or do nothing.
TEST(SolverBadStepTests, NonFiniteBodyDoesNotSpread)
{
    const float nan = std::nanf("");
    SolverWorldFixture fixture;
    SolverBody* const ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, -0.5f));
    fixture.AddBox(ground, 1.5f, 0.5f);
    SolverBody* const base = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.5f));
    fixture.AddBox(base, 0.5f, 0.5f);
    SolverBody* const bad = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 1.5f));
    fixture.AddBox(bad, 0.5f, 0.5f);
    SolverBody* const hanging = fixture.AddBody(kSolverDynamicBody, SolverVec2(3.0f, 1.5f));
    fixture.AddBox(hanging, 0.25f, 0.25f);
    SolverDistanceJointDef rod;
    rod.bodyA = bad;
    rod.bodyB = hanging;
    rod.length = 3.0f;
    ASSERT_NE(fixture.world->CreateJoint(&rod), nullptr);
    SolverRevoluteJointDef hinge;
    hinge.bodyA = ground;
    hinge.bodyB = bad;
    hinge.localAnchorA = SolverVec2(0.0f, 2.0f);
    hinge.localAnchorB = SolverVec2(0.0f, 0.0f);
    ASSERT_NE(fixture.world->CreateJoint(&hinge), nullptr);
    StepSolverWorld(fixture.world, 30);

    bad->SetLinearVelocity(SolverVec2(nan, 0.0f));
    bad->m_Torque = INFINITY;
    EXPECT_FALSE(fixture.world->SetGravity(SolverVec2(0.0f, nan)));
    EXPECT_FALSE(fixture.world->SetGravity(SolverVec2(INFINITY, 0.0f)));
    EXPECT_EQ(fixture.world->GetGravity(), SolverVec2(0.0f, -9.81f));
    StepSolverWorld(fixture.world, 60);
    StepSolverWorld(fixture.world, 3, nan);
    StepSolverWorld(fixture.world, 3, INFINITY);
    StepSolverWorld(fixture.world, 3, -kSolverTestDt);
    StepSolverWorld(fixture.world, 60);

    EXPECT_FALSE(bad->GetTransform().IsFinite());
    for (const SolverBody* body : {ground, base, hanging})
    {
        EXPECT_TRUE(body->GetTransform().IsFinite());
        EXPECT_TRUE(body->GetLinearVelocity().IsFinite());
        EXPECT_TRUE(SolverIsFinite(body->GetAngularVelocity()));
    }
    // The base rests on the ground; the hanging box fell freely.
    EXPECT_NEAR(base->GetPosition().y, 0.5f, 0.02f);
    EXPECT_LT(hanging->GetPosition().y, -5.0f);

    // Teleporting the bad body back makes it whole again.
    bad->SetTransform(SolverVec2(0.0f, 1.5f), 0.0f);
    bad->SetLinearVelocity(SolverVec2(0.0f, 0.0f));
    bad->SetAngularVelocity(0.0f);
    StepSolverWorld(fixture.world, 30);
    EXPECT_TRUE(bad->GetTransform().IsFinite());
    EXPECT_NEAR(bad->GetPosition().y, 1.5f, 0.05f);
}

namespace
{
// FNV-1a over the impulses every contact reports after its solve.
class ImpulseHashListener : public SolverContactListener
{
public:
    void PostSolve(SolverContact*, const SolverContactImpulse* impulse) override
    {
        Hash(&impulse->count, sizeof(impulse->count));
        Hash(impulse->normalImpulses, sizeof(float) * static_cast<size_t>(impulse->count));
        Hash(impulse->tangentImpulses, sizeof(float) * static_cast<size_t>(impulse->count));
        ++reports;
    }
    void Hash(const void* data, const size_t size)
    {
        const unsigned char* const bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    }

    uint64_t hash = 14695981039346656037ull;
    int reports = 0;
};
} // namespace

// A pyramid of boxes (two-point manifolds) beside a pile of circles (one
// point) on one ground: contacts without a common body are solved side by
// side, and the poses and reported impulses keep the bits of the plain
// contact order, recorded here.
TEST(SolverStepTests, PyramidAndPileKeepTheBitsOfTheContactOrder)
{
    SolverWorldFixture fixture;
    ImpulseHashListener impulses;
    fixture.world->SetContactListener(&impulses);
    SolverBody* const ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, -0.5f));
    fixture.AddBox(ground, 30.0f, 0.5f);
    std::vector<SolverBody*> bodies;
    for (int row = 0; row < 8; ++row)
    {
        for (int i = 0; i < 8 - row; ++i)
        {
            const float x = -10.0f + static_cast<float>(i) - 0.5f * static_cast<float>(7 - row);
            bodies.push_back(fixture.AddBody(kSolverDynamicBody, SolverVec2(x, 0.5f + static_cast<float>(row))));
            fixture.AddBox(bodies.back(), 0.5f, 0.5f);
        }
    }
    for (int row = 0; row < 6; ++row)
    {
        for (int column = 0; column < 7; ++column)
        {
            const float x = 5.0f + 1.1f * static_cast<float>(column) + 0.3f * static_cast<float>(row % 2);
            bodies.push_back(
                fixture.AddBody(kSolverDynamicBody, SolverVec2(x, 0.6f + 1.05f * static_cast<float>(row))));
            fixture.AddCircle(bodies.back(), 0.5f);
        }
    }

    StepSolverWorld(fixture.world, 180);

    ImpulseHashListener poses;
    for (const SolverBody* body : bodies)
    {
        const PoseBytes pose = PoseBytes::Of(body);
        poses.Hash(&pose, sizeof(pose));
        const SolverVec2 velocity = body->GetLinearVelocity();
        const float angularVelocity = body->GetAngularVelocity();
        poses.Hash(&velocity, sizeof(velocity));
        poses.Hash(&angularVelocity, sizeof(angularVelocity));
    }
    EXPECT_EQ(poses.hash, 0xbe547511c11fcb9dull);
    EXPECT_EQ(impulses.hash, 0x616436dfd0b01ee3ull);
}
