/*
 * Tests how joints enter and leave a solver world, and what that does to the joint lists, the
 * bodies and their contacts. A definition passed to CreateJoint either becomes a joint, linked
 * into the world's list and into an edge list on both bodies, or yields null and changes nothing.
 * Comparing the world's joint count with the edges on the bodies exposes a joint that is only half
 * removed. Each test builds its own world, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
// Ground and two dynamic boxes side by side, not touching.
struct JointWorld
{
    // AddBox takes half extents, so the ground's top lies at -0.5 + 0.5 = 0. The boxes span x from
    // -1.5 to -0.5 and from 0.5 to 1.5, with their undersides at y = 1.5.
    JointWorld()
    {
        ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, -0.5f));
        fixture.AddBox(ground, 10.0f, 0.5f);
        bodyA = fixture.AddBody(kSolverDynamicBody, SolverVec2(-1.0f, 2.0f));
        fixture.AddBox(bodyA, 0.5f, 0.5f);
        bodyB = fixture.AddBody(kSolverDynamicBody, SolverVec2(1.0f, 2.0f));
        fixture.AddBox(bodyB, 0.5f, 0.5f);
    }

    // The order of the bodies matters for gears: a gear acts on the second body of each of its
    // joints, here b.
    SolverJoint* Revolute(SolverBody* a, SolverBody* b)
    {
        SolverRevoluteJointDef definition;
        definition.bodyA = a;
        definition.bodyB = b;
        return fixture.world->CreateJoint(&definition);
    }

    SolverWorldFixture fixture;
    SolverBody* ground;
    SolverBody* bodyA;
    SolverBody* bodyB;
};

// Walks the body's own list, not the world's, so it finds a joint that left the world but stayed
// linked to a body.
int JointEdgeCount(const SolverBody* body)
{
    int count = 0;
    for (const SolverJointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        ++count;
    return count;
}

// The type cannot be deduced from the arguments, so callers name it. Null or the same body twice
// passes through unchecked, which the refusal test uses to build bad definitions.
template <typename Definition>
Definition Between(SolverBody* a, SolverBody* b)
{
    Definition definition;
    definition.bodyA = a;
    definition.bodyB = b;
    return definition;
}
} // namespace

// Every kind from a usable definition; nothing from kind 0, an unknown kind
// or a definition the kind cannot use, and nothing leaks.
TEST(SolverJointWorldTests, FactoryBuildsEachKindAndRefusesBadDefinitions)
{
    JointWorld world;
    SolverWorld* const solverWorld = world.fixture.world;
    SolverBody* const a = world.bodyA;
    SolverBody* const b = world.bodyB;

    // A gear definition needs two existing joints, so these come first.
    SolverJoint* const revolute1 = world.Revolute(world.ground, a);
    SolverJoint* const revolute2 = world.Revolute(world.ground, b);
    ASSERT_NE(revolute1, nullptr);
    ASSERT_NE(revolute2, nullptr);
    SolverGearJointDef gear;
    gear.joint1 = revolute1;
    gear.joint2 = revolute2;
    gear.ratio = 2.0f;

    const SolverPrismaticJointDef prismatic = Between<SolverPrismaticJointDef>(a, b);
    const SolverDistanceJointDef distance = Between<SolverDistanceJointDef>(a, b);
    const SolverPulleyJointDef pulley = Between<SolverPulleyJointDef>(a, b);
    const SolverMouseJointDef mouse = Between<SolverMouseJointDef>(world.ground, b);
    const SolverWheelJointDef wheel = Between<SolverWheelJointDef>(a, b);
    const SolverWeldJointDef weld = Between<SolverWeldJointDef>(a, b);
    const SolverFrictionJointDef friction = Between<SolverFrictionJointDef>(a, b);
    const SolverRopeJointDef rope = Between<SolverRopeJointDef>(a, b);
    SolverMotorJointDef motor = Between<SolverMotorJointDef>(a, b);
    motor.maxForce = INFINITY; // no limit is a usable limit
    // Pointers to the base type are used because an array of SolverJointDef values would slice off
    // the fields of each kind.
    const SolverJointDef* const usable[] = {&prismatic, &distance, &pulley,   &mouse, &gear,
                                            &wheel,     &weld,     &friction, &rope,  &motor};
    for (const SolverJointDef* definition : usable)
    {
        SolverJoint* const joint = solverWorld->CreateJoint(definition);
        ASSERT_NE(joint, nullptr) << "kind " << definition->type;
        EXPECT_EQ(joint->GetType(), definition->type);
        if (definition == &gear)
        {
            // The gear's bodies are its joints' second bodies.
            EXPECT_EQ(joint->GetBodyA(), a);
            EXPECT_EQ(joint->GetBodyB(), b);
        }
    }
    EXPECT_EQ(solverWorld->GetJointCount(), 12);

    // Supplies a body that is valid in itself but belongs to another world. It is set up before
    // allocations are counted, so it does not disturb that comparison.
    SolverWorldFixture otherWorld;
    SolverBody* const stranger = otherWorld.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f));
    const float nan = std::nanf("");

    SolverJointDef none;
    none.bodyA = a;
    none.bodyB = b;
    SolverJointDef unknown = none;
    unknown.type = static_cast<SolverJointType>(12);
    SolverJointDef negative = none;
    negative.type = static_cast<SolverJointType>(-1);
    const SolverDistanceJointDef missingBody = Between<SolverDistanceJointDef>(a, nullptr);
    const SolverDistanceJointDef sameBody = Between<SolverDistanceJointDef>(a, a);
    const SolverDistanceJointDef foreignBody = Between<SolverDistanceJointDef>(a, stranger);
    // From here each bad definition is a usable one with a single field spoiled, so a refusal
    // points to that field. Infinity is judged by field: it is refused as a length but was
    // accepted as the motor's maxForce.
    SolverDistanceJointDef nanFrequency = distance;
    nanFrequency.frequencyHz = nan;
    SolverDistanceJointDef infiniteLength = distance;
    infiniteLength.length = INFINITY;
    SolverRevoluteJointDef nanAnchor = Between<SolverRevoluteJointDef>(a, b);
    nanAnchor.localAnchorB = SolverVec2(nan, 0.0f);
    SolverRevoluteJointDef nanTorque = Between<SolverRevoluteJointDef>(a, b);
    nanTorque.maxMotorTorque = nan;
    SolverMouseJointDef nanTarget = mouse;
    nanTarget.target = SolverVec2(0.0f, nan);
    SolverWeldJointDef infiniteDamping = weld;
    infiniteDamping.dampingRatio = -INFINITY;
    SolverGearJointDef gearOfDistance = gear;
    // New joints go to the head of the list, so the head is the last one built by the loop above.
    // It is a valid joint, but not one a gear can be built on.
    gearOfDistance.joint2 = solverWorld->GetJointList(); // the motor joint
    SolverGearJointDef gearWithoutJoint = gear;
    gearWithoutJoint.joint1 = nullptr;
    SolverGearJointDef gearNanRatio = gear;
    gearNanRatio.ratio = nan;
    const SolverJointDef* const unusable[] = {nullptr,          &none,           &unknown,          &negative,
                                              &missingBody,     &sameBody,       &foreignBody,      &nanFrequency,
                                              &infiniteLength,  &nanAnchor,      &nanTorque,        &nanTarget,
                                              &infiniteDamping, &gearOfDistance, &gearWithoutJoint, &gearNanRatio};
    // Taken once all definitions and both worlds exist, so the difference covers the refused calls
    // alone.
    const int32_t allocationsBefore = Physics2DAllocationCount();
    // The message shows -2 for the null entry, since -1 is already the kind of the negative
    // definition.
    for (const SolverJointDef* definition : unusable)
        EXPECT_EQ(solverWorld->CreateJoint(definition), nullptr) << (definition ? definition->type : -2);
    EXPECT_EQ(solverWorld->GetJointCount(), 12);
    EXPECT_EQ(Physics2DAllocationCount(), allocationsBefore);

    // Rereads the head on each pass, because destroying a joint frees it and can take a gear
    // along, which makes a saved next pointer unusable.
    while (solverWorld->GetJointList() != nullptr)
        ASSERT_TRUE(solverWorld->DestroyJoint(solverWorld->GetJointList()));
    EXPECT_EQ(solverWorld->GetJointCount(), 0);
    EXPECT_EQ(JointEdgeCount(a), 0);
    EXPECT_EQ(JointEdgeCount(world.ground), 0);
}

// Links at the heads of the lists; creation leaves sleeping bodies asleep,
// destruction wakes them; bodies that may not collide lose their contact.
TEST(SolverJointWorldTests, CreationLinksAndFiltersDestructionWakes)
{
    for (const bool collideConnected : {false, true})
    {
        JointWorld world;
        SolverWorld* const solverWorld = world.fixture.world;
        // B rests on the ground.
        world.bodyB->SetTransform(SolverVec2(1.0f, 0.49f), 0.0f);
        // B's underside is at 0.49 - 0.5 = -0.01, just below the ground's top at 0, which gives
        // the one contact the joint has to filter.
        world.fixture.FindAndCollide();
        ASSERT_EQ(world.fixture.ContactsBetween(world.bodyB, world.ground), 1);
        world.bodyB->SetAwake(false);
        world.ground->SetAwake(false);

        SolverWeldJointDef definition = Between<SolverWeldJointDef>(world.ground, world.bodyB);
        definition.collideConnected = collideConnected;
        SolverJoint* const first = solverWorld->CreateJoint(&definition);
        SolverJoint* const second = world.Revolute(world.bodyA, world.bodyB);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);

        // Each body has its own edge, naming the joint and the body at the far end. B's list reads
        // second (to A), then first (to the ground).
        EXPECT_EQ(solverWorld->GetJointList(), second);
        EXPECT_EQ(second->GetNext(), first);
        EXPECT_EQ(world.bodyB->GetJointList()->joint, second);
        EXPECT_EQ(world.bodyB->GetJointList()->other, world.bodyA);
        EXPECT_EQ(world.bodyB->GetJointList()->next->joint, first);
        EXPECT_EQ(world.ground->GetJointList()->other, world.bodyB);
        EXPECT_FALSE(world.bodyB->IsAwake());

        // The contact is older than the joint, so it has to be filtered again. Without
        // collideConnected it must be gone after this call, even though B is asleep.
        world.fixture.world->GetContactManager().Collide();
        EXPECT_EQ(world.fixture.ContactsBetween(world.bodyB, world.ground), collideConnected ? 1 : 0);

        // Only the weld goes: the ground loses its one edge, while B keeps the edge of the second
        // joint.
        EXPECT_TRUE(solverWorld->DestroyJoint(first));
        EXPECT_TRUE(world.bodyB->IsAwake());
        EXPECT_EQ(JointEdgeCount(world.ground), 0);
        EXPECT_EQ(JointEdgeCount(world.bodyB), 1);
        EXPECT_EQ(solverWorld->GetJointList(), second);
        EXPECT_EQ(solverWorld->GetJointCount(), 1);
    }
}

// A body takes its joints with it, and a gear goes with either of its
// joints, also when the body behind one of them is destroyed.
TEST(SolverJointWorldTests, JointsGoWithTheirBodiesAndGearsWithTheirJoints)
{
    JointWorld world;
    SolverWorld* const solverWorld = world.fixture.world;
    SolverBody* const pivot = world.fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 5.0f));
    world.fixture.AddCircle(pivot, 0.25f);

    // With the pivot as first body, the gears act on bodyA and bodyB. The pivot's own joints
    // therefore lead to joint 1 but not directly to the gears that depend on it.
    SolverJoint* const revolute1 = world.Revolute(pivot, world.bodyA);
    SolverJoint* const revolute2 = world.Revolute(world.ground, world.bodyB);
    SolverGearJointDef gear;
    gear.joint1 = revolute1;
    gear.joint2 = revolute2;
    // Two gears share the same joints, so removing a joint has to find every gear that uses it,
    // not just the first.
    ASSERT_NE(solverWorld->CreateJoint(&gear), nullptr);
    ASSERT_NE(solverWorld->CreateJoint(&gear), nullptr);
    SolverDistanceJointDef rod = Between<SolverDistanceJointDef>(world.bodyA, world.bodyB);
    ASSERT_NE(solverWorld->CreateJoint(&rod), nullptr);
    ASSERT_EQ(solverWorld->GetJointCount(), 5);
    StepSolverWorld(solverWorld, 5);

    // The pivot is only joint 1's first body: its destruction takes joint 1
    // and both gears, which would otherwise keep reading it.
    EXPECT_TRUE(solverWorld->DestroyBody(pivot));
    // Joint 2 and the rod remain: bodyA keeps the rod's edge, bodyB the edges of both.
    EXPECT_EQ(solverWorld->GetJointCount(), 2);
    EXPECT_EQ(JointEdgeCount(world.bodyA), 1);
    EXPECT_EQ(JointEdgeCount(world.bodyB), 2);
    StepSolverWorld(solverWorld, 5);

    // Both remaining joints hang on bodyB, and their edges at the far ends, on bodyA and the
    // ground, have to go as well.
    EXPECT_TRUE(solverWorld->DestroyBody(world.bodyB));
    EXPECT_EQ(solverWorld->GetJointCount(), 0);
    EXPECT_EQ(JointEdgeCount(world.bodyA), 0);
    EXPECT_EQ(JointEdgeCount(world.ground), 0);
    StepSolverWorld(solverWorld, 5);
}

// The dump texts, byte for byte.
TEST(SolverJointWorldTests, DumpTexts)
{
    JointWorld world;
    // Dump prints these indices, set by hand here. With 3, 7 and 5 all different, swapped bodies
    // or a wrong joint index would show in the text.
    world.bodyA->m_IslandIndex = 3;
    world.bodyB->m_IslandIndex = 7;
    SolverDistanceJointDef distance = Between<SolverDistanceJointDef>(world.bodyA, world.bodyB);
    distance.collideConnected = true;
    distance.localAnchorA = SolverVec2(0.5f, -1.25f);
    distance.localAnchorB = SolverVec2(0.0f, 2.0f);
    distance.length = 3.5f;
    distance.frequencyHz = 2.0f;
    // 0.7 has no exact float value, so the nearest float is printed below as
    // 6.999999880790710e-01.
    distance.dampingRatio = 0.7f;
    SolverJoint* const joint = world.fixture.world->CreateJoint(&distance);
    ASSERT_NE(joint, nullptr);
    joint->m_Index = 5;
    const SolverMouseJointDef mouseDefinition = Between<SolverMouseJointDef>(world.ground, world.bodyB);
    SolverJoint* const mouse = world.fixture.world->CreateJoint(&mouseDefinition);
    ASSERT_NE(mouse, nullptr);

    // Google Test allows one stdout capture at a time, so each dump gets its own capture and read.
    testing::internal::CaptureStdout();
    joint->Dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "  SolverDistanceJointDef jd;\n"
              "  jd.bodyA = bodies[3];\n"
              "  jd.bodyB = bodies[7];\n"
              "  jd.collideConnected = bool(1);\n"
              "  jd.localAnchorA.Set(5.000000000000000e-01f, -1.250000000000000e+00f);\n"
              "  jd.localAnchorB.Set(0.000000000000000e+00f, 2.000000000000000e+00f);\n"
              "  jd.length = 3.500000000000000e+00f;\n"
              "  jd.frequencyHz = 2.000000000000000e+00f;\n"
              "  jd.dampingRatio = 6.999999880790710e-01f;\n"
              "  joints[5] = m_world->CreateJoint(&jd);\n");

    testing::internal::CaptureStdout();
    mouse->Dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mouse joint dumping is not supported.\n");

    testing::internal::CaptureStdout();
    // The qualified name bypasses virtual dispatch and runs the base version on a distance joint.
    joint->SolverJoint::Dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "// Dump is not supported for this joint type.\n");
}
