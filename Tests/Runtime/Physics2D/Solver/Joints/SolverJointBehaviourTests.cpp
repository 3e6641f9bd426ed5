#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Physics2D/Solver/Joints/SolverDistanceJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverFrictionJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverGearJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverMotorJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverMouseJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverPrismaticJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverPulleyJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRevoluteJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRopeJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverWeldJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverWheelJoint.h"
#include "Runtime/Physics2D/Solver/SolverTestSupport.h"

namespace
{
// A world with a ground body (no fixture) and helpers for boxes of unit
// density.
struct BehaviourWorld
{
    explicit BehaviourWorld(const SolverVec2& gravity = SolverVec2(0.0f, -10.0f))
    {
        fixture.world->SetGravity(gravity);
        ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 0.0f));
    }

    SolverBody* Box(const SolverVec2& position, const float halfSize = 0.5f, const bool fixedRotation = false)
    {
        SolverBodyDef definition;
        definition.type = kSolverDynamicBody;
        definition.position = position;
        definition.fixedRotation = fixedRotation;
        SolverBody* const body = fixture.world->CreateBody(&definition);
        fixture.AddBox(body, halfSize, halfSize);
        return body;
    }

    void Step(const int steps) { StepSolverWorld(fixture.world, steps); }

    SolverWorldFixture fixture;
    SolverBody* ground;
};

float AnchorDistance(const SolverJoint* joint)
{
    return SolverDistance(joint->GetAnchorA(), joint->GetAnchorB());
}
} // namespace

// Rigid: the length is held. Anchors closer than the slop at the velocity
// setup get no velocity impulse, yet the position pass still pushes them
// apart, unless they coincide.
TEST(SolverJointBehaviourTests, DistanceJoint)
{
    {
        BehaviourWorld world;
        SolverBody* const bob = world.Box(SolverVec2(3.0f, 0.0f), 0.25f);
        SolverDistanceJointDef definition;
        definition.bodyA = world.ground;
        definition.bodyB = bob;
        definition.length = 3.0f;
        SolverJoint* const rod = world.fixture.world->CreateJoint(&definition);
        // About a quarter of the swing.
        world.Step(52);
        EXPECT_NEAR(AnchorDistance(rod), 3.0f, 0.01f);
        EXPECT_LT(bob->GetPosition().y, -2.5f);
    }

    struct Case
    {
        float offset;
        bool moves;
    };
    for (const Case c : {Case{0.003f, true}, Case{0.0f, false}})
    {
        BehaviourWorld world(SolverVec2(0.0f, 0.0f));
        SolverBody* const bob = world.Box(SolverVec2(c.offset, 0.0f), 0.25f);
        SolverDistanceJointDef definition;
        definition.bodyA = world.ground;
        definition.bodyB = bob;
        definition.length = 1.0f;
        SolverJoint* const rod = world.fixture.world->CreateJoint(&definition);
        world.Step(1);
        EXPECT_EQ(rod->GetReactionForce(60.0f), SolverVec2(0.0f, 0.0f));
        EXPECT_EQ(bob->GetLinearVelocity(), SolverVec2(0.0f, 0.0f));
        if (c.moves)
        {
            // Three position iterations, each clamped to the maximum linear
            // correction.
            EXPECT_NEAR(bob->GetPosition().x, c.offset + 3.0f * 0.2f, 1e-4f);
        }
        else
        {
            EXPECT_EQ(bob->GetPosition(), SolverVec2(0.0f, 0.0f));
        }
    }
}

// A rope whose anchors move apart faster than the slack allows becomes taut
// at the end of the step, without passing the maximum length, and stays so.
TEST(SolverJointBehaviourTests, RopeBecomesTautWithoutOvershoot)
{
    BehaviourWorld world(SolverVec2(0.0f, 0.0f));
    SolverBody* const bob = world.Box(SolverVec2(1.0f, 0.0f), 0.25f);
    bob->SetLinearVelocity(SolverVec2(90.0f, 0.0f)); // 1.5 units per step
    SolverRopeJointDef definition;
    definition.bodyA = world.ground;
    definition.bodyB = bob;
    definition.localAnchorA = SolverVec2(0.0f, 0.0f);
    definition.localAnchorB = SolverVec2(0.0f, 0.0f);
    definition.maxLength = 2.0f;
    SolverRopeJoint* const rope = static_cast<SolverRopeJoint*>(world.fixture.world->CreateJoint(&definition));

    // The rope lets the bob use up the slack (1 unit: 60 units per second)
    // and no more.
    world.Step(1);
    EXPECT_NEAR(bob->GetPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(bob->GetLinearVelocity().x, 60.0f, 1e-3f);
    EXPECT_LT(rope->GetReactionForce(60.0f).x, 0.0f);
    world.Step(1);
    EXPECT_NEAR(bob->GetPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(bob->GetLinearVelocity().x, 0.0f, 1e-3f);

    // A slow pull away never lengthens it beyond the slop.
    bob->SetLinearVelocity(SolverVec2(0.5f, 0.3f));
    for (int i = 0; i < 60; ++i)
    {
        world.Step(1);
        ASSERT_LT(AnchorDistance(rope), 2.0f + 0.005f);
    }
    // Closer than the maximum length the rope does nothing.
    bob->SetTransform(SolverVec2(1.0f, 0.0f), 0.0f);
    bob->SetLinearVelocity(SolverVec2(-1.0f, 0.0f));
    world.Step(1);
    EXPECT_EQ(rope->GetLimitState(), kSolverInactiveLimit);
    EXPECT_NEAR(bob->GetLinearVelocity().x, -1.0f, 1e-6f);
}

// Limits hold the angle; equal limits hold it like a weld of the angle and
// turn the motor off; without rotation on either side only the point acts.
TEST(SolverJointBehaviourTests, RevoluteLimitsAndMotor)
{
    struct Case
    {
        const char* name;
        float lower;
        float upper;
        bool fixedRotation;
        float expectedAngle;
        SolverLimitState expectedState;
        bool motorActs;
    };
    const Case cases[] = {
        {"limits", -0.5f, 0.5f, false, 0.5f, kSolverAtUpperLimit, true},
        // Starting at the lower limit, which must let the motor drive away.
        {"leaves the lower limit", 0.0f, 1.0f, false, 1.0f, kSolverAtUpperLimit, true},
        {"equal limits", 0.3f, 0.3f, false, 0.3f, kSolverEqualLimits, false},
        {"no rotation", -0.5f, 0.5f, true, 0.0f, kSolverInactiveLimit, false},
    };
    for (const Case& c : cases)
    {
        BehaviourWorld world;
        SolverBody* const arm = world.Box(SolverVec2(0.0f, 0.0f), 0.5f, c.fixedRotation);
        SolverRevoluteJointDef definition;
        definition.bodyA = world.ground;
        definition.bodyB = arm;
        definition.localAnchorA = SolverVec2(0.0f, 0.0f);
        definition.localAnchorB = SolverVec2(0.0f, 0.0f);
        definition.enableLimit = true;
        definition.lowerAngle = c.lower;
        definition.upperAngle = c.upper;
        definition.enableMotor = true;
        definition.motorSpeed = 3.0f;
        definition.maxMotorTorque = 50.0f;
        SolverRevoluteJoint* const hinge =
            static_cast<SolverRevoluteJoint*>(world.fixture.world->CreateJoint(&definition));
        ASSERT_NE(hinge, nullptr);
        world.Step(120);

        EXPECT_EQ(hinge->GetLimitState(), c.expectedState) << c.name;
        EXPECT_NEAR(hinge->GetJointAngle(), c.expectedAngle, 0.0349f) << c.name;
        EXPECT_EQ(hinge->GetMotorTorque(60.0f) != 0.0f, c.motorActs) << c.name;
        // The pivot stays put.
        EXPECT_NEAR(SolverDistance(hinge->GetAnchorA(), hinge->GetAnchorB()), 0.0f, 0.01f) << c.name;
    }
}

// Two wheel joints without spring or motor, with perpendicular axes, hold a
// body's centre where it is while it may still turn.
TEST(SolverJointBehaviourTests, PerpendicularWheelsHoldTheCentre)
{
    BehaviourWorld world;
    SolverBody* const body = world.Box(SolverVec2(2.0f, 3.0f));
    for (const SolverVec2 axis : {SolverVec2(0.0f, 1.0f), SolverVec2(1.0f, 0.0f)})
    {
        SolverWheelJointDef definition;
        definition.Initialize(world.ground, body, body->GetWorldCenter(), axis);
        definition.collideConnected = true;
        definition.dampingRatio = 0.7f;
        ASSERT_NE(world.fixture.world->CreateJoint(&definition), nullptr);
    }
    body->SetAngularVelocity(2.0f);
    for (int i = 0; i < 120; ++i)
    {
        body->m_Force = SolverVec2(30.0f, 10.0f);
        world.Step(1);
        ASSERT_NEAR(body->GetWorldCenter().x, 2.0f, 0.01f);
        ASSERT_NEAR(body->GetWorldCenter().y, 3.0f, 0.01f);
    }
    EXPECT_NEAR(body->GetAngularVelocity(), 2.0f, 1e-3f);

    // One wheel alone lets the body slide along its axis only.
    BehaviourWorld sliding;
    SolverBody* const slider = sliding.Box(SolverVec2(2.0f, 3.0f));
    SolverWheelJointDef definition;
    definition.Initialize(sliding.ground, slider, slider->GetWorldCenter(), SolverVec2(1.0f, 0.0f));
    sliding.fixture.world->CreateJoint(&definition);
    slider->SetLinearVelocity(SolverVec2(1.0f, 0.0f));
    sliding.Step(60);
    EXPECT_NEAR(slider->GetWorldCenter().x, 3.0f, 0.01f);
    EXPECT_NEAR(slider->GetWorldCenter().y, 3.0f, 0.01f);
}

// The mouse joint floors its frequency at 0.0001 Hz: 0 Hz gives the very
// same motion, bit for bit; a real frequency pulls the body to the target.
TEST(SolverJointBehaviourTests, MouseJointFrequencyFloor)
{
    struct Run
    {
        SolverTransform transform;
        SolverVec2 velocity;
        float angularVelocity;
    };
    const auto run = [](const float hz)
    {
        BehaviourWorld world(SolverVec2(0.0f, 0.0f));
        SolverBody* const body = world.Box(SolverVec2(0.0f, 0.0f));
        SolverMouseJointDef definition;
        definition.bodyA = world.ground;
        definition.bodyB = body;
        definition.target = SolverVec2(3.0f, 1.0f);
        definition.localAnchorB = SolverVec2(0.5f, 0.5f);
        definition.maxForce = 1000.0f;
        definition.frequencyHz = hz;
        definition.dampingRatio = 0.7f;
        SolverMouseJoint* const mouse = static_cast<SolverMouseJoint*>(world.fixture.world->CreateJoint(&definition));
        world.Step(180);
        EXPECT_EQ(mouse->GetAnchorA(), SolverVec2(3.0f, 1.0f));
        Run result;
        std::memset(&result, 0, sizeof(result));
        result.transform = body->GetTransform();
        result.velocity = body->GetLinearVelocity();
        result.angularVelocity = body->GetAngularVelocity();
        return result;
    };
    const Run zero = run(0.0f);
    const Run floor = run(0.0001f);
    const Run real = run(5.0f);
    EXPECT_EQ(std::memcmp(&zero, &floor, sizeof(Run)), 0);
    EXPECT_NE(std::memcmp(&zero, &real, sizeof(Run)), 0);
    EXPECT_NEAR(SolverMul(real.transform, SolverVec2(0.5f, 0.5f)).x, 3.0f, 0.05f);
    EXPECT_NEAR(SolverMul(real.transform, SolverVec2(0.5f, 0.5f)).y, 1.0f, 0.05f);
}

// Prismatic limits hold the translation within them; equal limits hold it
// at their value, away from zero too.
TEST(SolverJointBehaviourTests, PrismaticLimits)
{
    struct Case
    {
        float lower;
        float upper;
        float expected;
    };
    for (const Case c : {Case{-1.0f, 2.0f, 2.0f}, Case{1.5f, 1.5f, 1.5f}})
    {
        BehaviourWorld world(SolverVec2(10.0f, 0.0f));
        SolverBody* const slider = world.Box(SolverVec2(0.0f, 0.0f));
        SolverPrismaticJointDef definition;
        definition.bodyA = world.ground;
        definition.bodyB = slider;
        definition.localAxisA = SolverVec2(2.0f, 0.0f); // normalised by the joint
        definition.enableLimit = true;
        definition.lowerTranslation = c.lower;
        definition.upperTranslation = c.upper;
        SolverPrismaticJoint* const joint =
            static_cast<SolverPrismaticJoint*>(world.fixture.world->CreateJoint(&definition));
        world.Step(120);
        EXPECT_NEAR(joint->GetJointTranslation(), c.expected, 0.01f);
        EXPECT_NEAR(slider->GetPosition().y, 0.0f, 1e-3f);
        EXPECT_NEAR(slider->GetAngle(), 0.0f, 1e-3f);
    }
}

// Weld, pulley, gear, friction and motor joints keep their relations.
TEST(SolverJointBehaviourTests, WeldPulleyGearFrictionAndMotor)
{
    {
        BehaviourWorld world;
        SolverBody* const beam = world.Box(SolverVec2(1.0f, 0.0f));
        SolverWeldJointDef definition;
        definition.bodyA = world.ground;
        definition.bodyB = beam;
        definition.localAnchorA = SolverVec2(0.5f, 0.0f);
        definition.localAnchorB = SolverVec2(-0.5f, 0.0f);
        world.fixture.world->CreateJoint(&definition);
        world.Step(120);
        EXPECT_NEAR(beam->GetPosition().x, 1.0f, 0.02f);
        EXPECT_NEAR(beam->GetPosition().y, 0.0f, 0.02f);
        EXPECT_NEAR(beam->GetAngle(), 0.0f, 0.02f);
    }
    {
        BehaviourWorld world;
        SolverBody* const heavy = world.Box(SolverVec2(-2.0f, 0.0f), 0.5f);
        SolverBody* const light = world.Box(SolverVec2(2.0f, 0.0f), 0.25f);
        SolverPulleyJointDef definition;
        definition.bodyA = heavy;
        definition.bodyB = light;
        definition.groundAnchorA = SolverVec2(-2.0f, 5.0f);
        definition.groundAnchorB = SolverVec2(2.0f, 5.0f);
        definition.localAnchorA = SolverVec2(0.0f, 0.0f);
        definition.localAnchorB = SolverVec2(0.0f, 0.0f);
        definition.lengthA = 5.0f;
        definition.lengthB = 5.0f;
        definition.ratio = 2.0f;
        SolverPulleyJoint* const pulley =
            static_cast<SolverPulleyJoint*>(world.fixture.world->CreateJoint(&definition));
        world.Step(30);
        EXPECT_NEAR(pulley->GetCurrentLengthA() + 2.0f * pulley->GetCurrentLengthB(), 15.0f, 0.02f);
        EXPECT_LT(heavy->GetPosition().y, -0.1f);
    }
    {
        BehaviourWorld world(SolverVec2(0.0f, 0.0f));
        SolverBody* const wheel1 = world.Box(SolverVec2(-2.0f, 0.0f));
        SolverBody* const wheel2 = world.Box(SolverVec2(2.0f, 0.0f));
        SolverRevoluteJointDef axle;
        axle.bodyA = world.ground;
        axle.bodyB = wheel1;
        axle.localAnchorA = SolverVec2(-2.0f, 0.0f);
        SolverRevoluteJoint* const joint1 = static_cast<SolverRevoluteJoint*>(world.fixture.world->CreateJoint(&axle));
        axle.bodyB = wheel2;
        axle.localAnchorA = SolverVec2(2.0f, 0.0f);
        SolverRevoluteJoint* const joint2 = static_cast<SolverRevoluteJoint*>(world.fixture.world->CreateJoint(&axle));
        SolverGearJointDef gear;
        gear.joint1 = joint1;
        gear.joint2 = joint2;
        gear.ratio = 2.0f;
        world.fixture.world->CreateJoint(&gear);
        wheel1->SetAngularVelocity(4.0f);
        world.Step(60);
        EXPECT_GT(std::fabs(joint1->GetJointAngle()), 0.1f);
        EXPECT_NEAR(joint1->GetJointAngle() + 2.0f * joint2->GetJointAngle(), 0.0f, 0.01f);
    }
    {
        BehaviourWorld world(SolverVec2(0.0f, 0.0f));
        SolverBody* const puck = world.Box(SolverVec2(0.0f, 0.0f));
        puck->SetLinearVelocity(SolverVec2(2.0f, 0.0f));
        puck->SetAngularVelocity(3.0f);
        SolverFrictionJointDef definition;
        definition.bodyA = world.ground;
        definition.bodyB = puck;
        definition.maxForce = 4.0f;
        definition.maxTorque = 4.0f;
        world.fixture.world->CreateJoint(&definition);
        world.Step(60);
        EXPECT_EQ(puck->GetLinearVelocity(), SolverVec2(0.0f, 0.0f));
        EXPECT_EQ(puck->GetAngularVelocity(), 0.0f);
        // Mass 1 decelerated by 4: stopped after half a unit.
        EXPECT_NEAR(puck->GetPosition().x, 0.5f, 0.05f);
    }
    {
        BehaviourWorld world(SolverVec2(0.0f, 0.0f));
        SolverBody* const follower = world.Box(SolverVec2(0.0f, 0.0f));
        SolverMotorJointDef definition;
        definition.bodyA = world.ground;
        definition.bodyB = follower;
        definition.linearOffset = SolverVec2(1.0f, 2.0f);
        definition.angularOffset = 0.5f;
        definition.maxForce = 100.0f;
        definition.maxTorque = 100.0f;
        world.fixture.world->CreateJoint(&definition);
        world.Step(180);
        EXPECT_NEAR(follower->GetPosition().x, 1.0f, 0.01f);
        EXPECT_NEAR(follower->GetPosition().y, 2.0f, 0.01f);
        EXPECT_NEAR(follower->GetAngle(), 0.5f, 0.01f);
    }
}

// Degenerate geometry that every kind must survive: zero axes, coincident
// anchors, zero strands and zero angular masses. The joint is accepted, the
// bodies fall or hang for two seconds, and nothing turns non-finite.
TEST(SolverJointBehaviourTests, DegenerateGeometryStaysFinite)
{
    struct Case
    {
        const char* name;
        // Builds the joint between the ground and a box at (0, 0) (and a
        // second box at (2, 0) for two-body kinds); returns it.
        SolverJoint* (*build)(SolverWorld* world, SolverBody* ground, SolverBody* a, SolverBody* b);
        bool fixedRotation;
    };
    const Case cases[] = {
        {"wheel with a zero axis, spring and motor",
         [](SolverWorld* world, SolverBody* ground, SolverBody* a, SolverBody*)
         {
             SolverWheelJointDef definition;
             definition.Initialize(ground, a, a->GetWorldCenter(), SolverVec2(0.0f, 0.0f));
             definition.frequencyHz = 4.0f;
             definition.dampingRatio = 0.5f;
             definition.enableMotor = true;
             definition.motorSpeed = 2.0f;
             definition.maxMotorTorque = 10.0f;
             return world->CreateJoint(&definition);
         },
         false},
        {"prismatic with a zero axis, limit and motor",
         [](SolverWorld* world, SolverBody* ground, SolverBody* a, SolverBody*)
         {
             SolverPrismaticJointDef definition;
             definition.bodyA = ground;
             definition.bodyB = a;
             definition.localAxisA = SolverVec2(0.0f, 0.0f);
             definition.enableLimit = true;
             definition.lowerTranslation = -0.5f;
             definition.upperTranslation = 0.5f;
             definition.enableMotor = true;
             definition.motorSpeed = 1.0f;
             definition.maxMotorForce = 10.0f;
             return world->CreateJoint(&definition);
         },
         false},
        {"pulley with both strands of zero length and ratio 0",
         [](SolverWorld* world, SolverBody*, SolverBody* a, SolverBody* b)
         {
             SolverPulleyJointDef definition;
             definition.bodyA = a;
             definition.bodyB = b;
             definition.groundAnchorA = a->GetWorldCenter();
             definition.groundAnchorB = b->GetWorldCenter();
             definition.localAnchorA = SolverVec2(0.0f, 0.0f);
             definition.localAnchorB = SolverVec2(0.0f, 0.0f);
             definition.ratio = 0.0f;
             return world->CreateJoint(&definition);
         },
         false},
        {"rope of zero length with coincident anchors",
         [](SolverWorld* world, SolverBody* ground, SolverBody* a, SolverBody*)
         {
             SolverRopeJointDef definition;
             definition.bodyA = ground;
             definition.bodyB = a;
             definition.localAnchorA = SolverVec2(0.0f, 0.0f);
             definition.localAnchorB = SolverVec2(0.0f, 0.0f);
             definition.maxLength = 0.0f;
             return world->CreateJoint(&definition);
         },
         false},
        {"soft distance of zero length with coincident anchors",
         [](SolverWorld* world, SolverBody* ground, SolverBody* a, SolverBody*)
         {
             SolverDistanceJointDef definition;
             definition.bodyA = ground;
             definition.bodyB = a;
             definition.localAnchorA = SolverVec2(0.0f, 0.0f);
             definition.localAnchorB = SolverVec2(0.0f, 0.0f);
             definition.length = 0.0f;
             definition.frequencyHz = 3.0f;
             definition.dampingRatio = 0.0f;
             return world->CreateJoint(&definition);
         },
         false},
        {"soft weld between bodies that cannot turn",
         [](SolverWorld* world, SolverBody*, SolverBody* a, SolverBody* b)
         {
             SolverWeldJointDef definition;
             definition.bodyA = a;
             definition.bodyB = b;
             definition.localAnchorA = SolverVec2(1.0f, 0.0f);
             definition.localAnchorB = SolverVec2(-1.0f, 0.0f);
             definition.frequencyHz = 5.0f;
             definition.dampingRatio = 0.7f;
             return world->CreateJoint(&definition);
         },
         true},
        {"motor between bodies that cannot turn",
         [](SolverWorld* world, SolverBody*, SolverBody* a, SolverBody* b)
         {
             SolverMotorJointDef definition;
             definition.bodyA = a;
             definition.bodyB = b;
             definition.angularOffset = 1.0f;
             definition.maxForce = 10.0f;
             definition.maxTorque = 10.0f;
             return world->CreateJoint(&definition);
         },
         true},
        {"friction between bodies that cannot turn",
         [](SolverWorld* world, SolverBody*, SolverBody* a, SolverBody* b)
         {
             SolverFrictionJointDef definition;
             definition.bodyA = a;
             definition.bodyB = b;
             definition.maxForce = 5.0f;
             definition.maxTorque = 5.0f;
             return world->CreateJoint(&definition);
         },
         true},
        {"gear of two hinges whose bodies cannot turn",
         [](SolverWorld* world, SolverBody* ground, SolverBody* a, SolverBody* b)
         {
             SolverRevoluteJointDef hinge;
             hinge.bodyA = ground;
             hinge.bodyB = a;
             hinge.localAnchorA = a->GetWorldCenter();
             SolverJoint* const first = world->CreateJoint(&hinge);
             hinge.bodyB = b;
             hinge.localAnchorA = b->GetWorldCenter();
             SolverJoint* const second = world->CreateJoint(&hinge);
             SolverGearJointDef definition;
             definition.joint1 = first;
             definition.joint2 = second;
             definition.ratio = 3.0f;
             return world->CreateJoint(&definition);
         },
         true},
        {"mouse without force or frequency",
         [](SolverWorld* world, SolverBody* ground, SolverBody* a, SolverBody*)
         {
             SolverMouseJointDef definition;
             definition.bodyA = ground;
             definition.bodyB = a;
             definition.target = SolverVec2(0.0f, 0.0f);
             definition.localAnchorB = SolverVec2(0.0f, 0.0f);
             definition.maxForce = 0.0f;
             definition.frequencyHz = 0.0f;
             definition.dampingRatio = 0.0f;
             return world->CreateJoint(&definition);
         },
         false},
    };
    for (const Case& c : cases)
    {
        BehaviourWorld world;
        SolverBody* const a = world.Box(SolverVec2(0.0f, 0.0f), 0.5f, c.fixedRotation);
        SolverBody* const b = world.Box(SolverVec2(2.0f, 0.0f), 0.5f, c.fixedRotation);
        ASSERT_NE(c.build(world.fixture.world, world.ground, a, b), nullptr) << c.name;
        for (int i = 0; i < 120; ++i)
        {
            world.Step(1);
            for (const SolverBody* body : {a, b})
            {
                ASSERT_TRUE(body->GetTransform().IsFinite()) << c.name << ", step " << i;
                ASSERT_TRUE(body->GetLinearVelocity().IsFinite()) << c.name << ", step " << i;
                ASSERT_TRUE(SolverIsFinite(body->GetAngularVelocity())) << c.name << ", step " << i;
            }
        }
        for (const SolverJoint* joint = world.fixture.world->GetJointList(); joint != nullptr; joint = joint->GetNext())
        {
            EXPECT_TRUE(joint->GetReactionForce(60.0f).IsFinite()) << c.name;
            EXPECT_TRUE(SolverIsFinite(joint->GetReactionTorque(60.0f))) << c.name;
        }
    }
}
