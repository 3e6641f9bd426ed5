/*
 * Checks how a 2D rigid body behaves towards the solver, its colliders, root motion and stored
 * data. The tests build objects in the fixture's scene, act on them and, where time must pass,
 * step the physics manager by hand. They then compare the component's answers with the state of
 * the solver body, the ground body and the Transform. Small motion and force rules run from one
 * table of lambdas, while collider ownership, activation, root motion and storage have tests of
 * their own. A struct with the version 1 layout feeds the storage test values that must be clamped
 * or converted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/RootMotionData.h"
#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// A rigid body as version 1 stored it: the rotation frozen by a switch of its own.
struct Rigidbody2DVersion1
{
    // The numbers are chosen to be changed by CheckConsistency: mass 0 becomes 0.0001, drag -1
    // becomes 0, angular drag 2e6 becomes 1e6 and gravity scale -3e6 becomes -1e6. The three mode
    // bytes 7, 4 and 2 come back as 0, 1 and 0.
    bool m_UseAutoMass = false;
    float m_Mass = 0.0f;
    float m_LinearDrag = -1.0f;
    float m_AngularDrag = 2e6f;
    float m_GravityScale = -3e6f;
    bool m_FixedAngle = true;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 7;
    uint8_t m_SleepingMode = 4;
    uint8_t m_CollisionDetection = 2;
    static const char* GetTypeString() { return "Rigidbody2D"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // The current form reports version 2, so this number is what marks the data as the older
        // layout with m_FixedAngle in it.
        transfer.SetVersion(1);
        TRANSFER(m_UseAutoMass);
        // Pads after the single bool so that the floats start on an aligned offset. The order of
        // fields and padding is the byte layout itself, so moving a line changes the stored form.
        transfer.Align();
        TRANSFER(m_Mass);
        TRANSFER(m_LinearDrag);
        TRANSFER(m_AngularDrag);
        TRANSFER(m_GravityScale);
        TRANSFER(m_FixedAngle);
        TRANSFER(m_IsKinematic);
        TRANSFER(m_Interpolate);
        TRANSFER(m_SleepingMode);
        TRANSFER(m_CollisionDetection);
        transfer.Align();
    }
};

class Rigidbody2DTests : public Physics2DSceneTest
{
public:
    // A body at (x, 0) that gravity leaves alone.
    Rigidbody2D& MakeFloatingBody(const char* name, const float x)
    {
        Rigidbody2D& body = MakeBody(name, x, 0.0f);
        body.SetGravityScale(0.0f);
        return body;
    }

    // Expected positions in the cases rest on this step length: a speed of 5 covers 5 * 0.02 = 0.1
    // units in one step.
    void Step() { m_Manager->SimulateStep(0.02f); }
};

TEST_F(Rigidbody2DTests, MotionAndForceRules)
{
    struct Case
    {
        const char* name;
        // Takes the fixture as well as the body, because a case may need to step the world or make
        // further objects.
        std::function<void(Rigidbody2DTests&, Rigidbody2D&)> run;
    };
    const Case cases[] = {
        {"two moves before a step: the second target, then the old velocity",
         [](Rigidbody2DTests& test, Rigidbody2D& body)
         {
             body.SetVelocity(Vector2f(1.0f, 0.0f));
             body.MovePosition(Vector2f(11.0f, 1.0f));
             // Replaces the pending target (11, 1) instead of adding to it, so one step ends at
             // (12, -1).
             body.MovePosition(Vector2f(12.0f, -1.0f));
             test.Step();
             EXPECT_NEAR(body.GetPosition().x, 12.0f, 1e-4f);
             EXPECT_NEAR(body.GetPosition().y, -1.0f, 1e-4f);
             EXPECT_EQ(body.GetVelocity(), Vector2f(1.0f, 0.0f));
             // The solver's damping must agree with the component's drag again once the move is
             // over, or the restored velocity would decay at the wrong rate.
             EXPECT_FLOAT_EQ(body.GetBody()->m_LinearDamping, body.GetLinearDrag());
         }},
        {"velocity while a move is pending: saved, applied after the step",
         [](Rigidbody2DTests& test, Rigidbody2D& body)
         {
             body.SetVelocity(Vector2f(3.0f, 0.0f));
             body.MovePosition(Vector2f(11.0f, 0.0f));
             // While a move is pending, GetVelocity answers with the saved velocity, not with
             // whatever speed carries the body to its target. A write replaces that saved value
             // and leaves the move itself alone, so the body still arrives at x = 11.
             EXPECT_EQ(body.GetVelocity(), Vector2f(3.0f, 0.0f));
             body.SetVelocity(Vector2f(0.0f, 5.0f));
             EXPECT_EQ(body.GetVelocity(), Vector2f(0.0f, 5.0f));
             test.Step();
             EXPECT_NEAR(body.GetPosition().x, 11.0f, 1e-4f);
             EXPECT_EQ(body.GetVelocity(), Vector2f(0.0f, 5.0f));
         }},
        {"kinematic mid-move: the move ends at rest",
         [](Rigidbody2DTests& test, Rigidbody2D& body)
         {
             body.SetVelocity(Vector2f(2.0f, 0.0f));
             body.MovePosition(Vector2f(11.0f, 0.0f));
             // Turning kinematic does not cancel the pending move, but the saved velocity of 2
             // must not come back after it.
             body.SetIsKinematic(true);
             test.Step();
             EXPECT_NEAR(body.GetPosition().x, 11.0f, 1e-4f);
             EXPECT_EQ(body.GetVelocity(), Vector2f(0.0f, 0.0f));
         }},
        {"an interpolating body ignores a write within 0.0001 but its move still ends",
         [](Rigidbody2DTests& test, Rigidbody2D& body)
         {
             body.SetInterpolation(kRigidbodyInterpolate);
             test.Step();
             test.Step();
             // Guards the later check for 0: unless the previous pose is valid here, that check
             // would pass without the Transform write having done anything.
             ASSERT_EQ(body.GetMotionState().previousPoseValid, 1);
             body.SetVelocity(Vector2f(0.5f, 0.0f));
             body.MovePosition(Vector2f(20.0f, 0.0f));
             const Vector2f before = body.GetPosition();
             Transform& transform = TransformOfBody(body);
             // 0.00005 is below the 0.0001 threshold, so the body's position stays exactly as it
             // was. The write still cancels the pending move to x = 20, and the velocity of 0.5 is
             // back without a step.
             transform.SetPosition(transform.GetPosition() + Vector3f(0.00005f, 0.0f, 0.0f));
             EXPECT_EQ(body.GetPosition(), before);
             EXPECT_EQ(body.GetMotionState().positionMovePending, 0);
             EXPECT_EQ(body.GetVelocity(), Vector2f(0.5f, 0.0f));
             // The Transform kept the small write that the body ignored, so the body now lands
             // 0.00005 + 0.5 = 0.50005 further on. The tolerance of 1e-5 is tight enough to notice
             // if the first part were lost. A write of this size also invalidates the previous
             // pose.
             transform.SetPosition(transform.GetPosition() + Vector3f(0.5f, 0.0f, 0.0f));
             EXPECT_NEAR(body.GetPosition().x, before.x + 0.50005f, 1e-5f);
             EXPECT_EQ(body.GetMotionState().previousPoseValid, 0);
         }},
        {"sleeping mode 2 acts only when the body is made",
         [](Rigidbody2DTests& test, Rigidbody2D& body)
         {
             body.SetSleepMode(kRigidbodyStartAsleep);
             EXPECT_FALSE(body.IsSleeping());
             // Assembled by hand because the mode has to be set before the component is attached:
             // attaching is what makes the solver body, and the mode is read at that moment.
             Deroz::GameObject* gameObject = test.MakeGameObject("Sleeper", {});
             Rigidbody2D& sleeper = *test.Create<Rigidbody2D>(Rigidbody2D::kClassID);
             sleeper.Reset();
             sleeper.SetSleepMode(kRigidbodyStartAsleep);
             gameObject->AddComponentInternal(&sleeper);
             EXPECT_TRUE(sleeper.IsSleeping());
         }},
        {"constraints 3 hold the centre of mass with two wheel joints, rotation free",
         [](Rigidbody2DTests& test, Rigidbody2D& body)
         {
             // Gravity goes back on to give the joints a load to hold; MakeFloatingBody had turned
             // it off.
             body.SetGravityScale(1.0f);
             body.SetConstraints(kRigidbodyFreezePositionX | kRigidbodyFreezePositionY);
             ASSERT_NE(body.GetFreezeXJoint(), nullptr);
             ASSERT_NE(body.GetFreezeYJoint(), nullptr);
             EXPECT_EQ(body.GetFreezeXJoint()->GetBodyA(), GetPhysics2DGroundBody());
             body.SetAngularVelocity(90.0f);
             // Twenty steps make 0.4 s, long enough for gravity to pull an unheld body far past
             // the 0.001 tolerance. The angle has to grow in the same time, which shows that the
             // joints fix the position and not the rotation.
             for (int i = 0; i < 20; ++i)
                 test.Step();
             EXPECT_NEAR(body.GetPosition().x, 10.0f, 1e-3f);
             EXPECT_NEAR(body.GetPosition().y, 0.0f, 1e-3f);
             EXPECT_GT(body.GetBody()->GetAngle(), 0.5f);
             // Changing the mass must neither lose the freeze joints nor leave a second pair
             // behind, so the world's joint count is compared as well as the pointer.
             const int jointsBefore = GetPhysics2DWorld()->GetJointCount();
             body.SetMass(3.0f);
             EXPECT_EQ(GetPhysics2DWorld()->GetJointCount(), jointsBefore);
             EXPECT_NE(body.GetFreezeYJoint(), nullptr);
         }},
        {"forces leave a kinematic body alone",
         [](Rigidbody2DTests&, Rigidbody2D& body)
         {
             body.SetIsKinematic(true);
             // Both modes are tried because they leave their mark in different places: mode 0
             // collects in the solver body's m_Force until a step, mode 1 goes straight into the
             // velocity.
             body.AddForce(Vector2f(10.0f, 0.0f), 0);
             body.AddForce(Vector2f(10.0f, 0.0f), 1);
             body.AddTorque(5.0f, 1);
             EXPECT_EQ(body.GetVelocity(), Vector2f(0.0f, 0.0f));
             EXPECT_FLOAT_EQ(body.GetBody()->m_Force.x, 0.0f);
             EXPECT_FLOAT_EQ(body.GetAngularVelocity(), 0.0f);
         }},
        {"torque mode 1 changes the angular velocity at once; mode 0 waits for the step",
         [](Rigidbody2DTests&, Rigidbody2D& body)
         {
             // The body starts without spin, so the whole angular velocity afterwards is the
             // inverse inertia times 2.
             body.AddTorque(2.0f, 1);
             EXPECT_FLOAT_EQ(body.GetBody()->GetAngularVelocity(), body.GetBody()->GetInverseInertia() * 2.0f);
             body.AddTorque(4.0f, 0);
             // No step is run, so the torque is still waiting here. Exactly 4 also shows that the
             // earlier mode 1 torque of 2 was not collected with it.
             EXPECT_FLOAT_EQ(body.GetBody()->m_Torque, 4.0f);
             body.AddForce(Vector2f(0.0f, 6.0f), 1);
             EXPECT_FLOAT_EQ(body.GetVelocity().y, body.GetBody()->GetInverseMass() * 6.0f);
         }},
        {"a sleeping child is carried by its moving parent, an awake one is not",
         [](Rigidbody2DTests& test, Rigidbody2D& parent)
         {
             parent.SetVelocity(Vector2f(5.0f, 0.0f));
             // Both children start at world x = 10 under a parent that moves 5 * 0.02 = 0.1 in the
             // step. The sleeper ends at 10.1, while the awake child keeps its own world position
             // of 10 although its parent's Transform has moved.
             Rigidbody2D& sleeper = test.MakeBody("Sleeping child", 10.0f, 2.0f, &TransformOfBody(parent));
             Rigidbody2D& awake = test.MakeBody("Awake child", 10.0f, -2.0f, &TransformOfBody(parent));
             sleeper.SetGravityScale(0.0f);
             awake.SetGravityScale(0.0f);
             sleeper.SetSleeping(true);
             test.Step();
             EXPECT_NEAR(sleeper.GetPosition().x, 10.1f, 1e-4f);
             EXPECT_NEAR(TransformOfBody(sleeper).GetPosition().x, 10.1f, 1e-4f);
             EXPECT_NEAR(awake.GetPosition().x, 10.0f, 1e-4f);
             EXPECT_NEAR(TransformOfBody(awake).GetPosition().x, 10.0f, 1e-4f);
         }},
        {"a layer change wakes the body",
         [](Rigidbody2DTests&, Rigidbody2D& body)
         {
             body.SetSleeping(true);
             // Makes sure the body really slept, so that the wake below can only come from the
             // layer change.
             ASSERT_TRUE(body.IsSleeping());
             body.GetGameObject().SetLayer(3);
             EXPECT_FALSE(body.IsSleeping());
         }},
        {"mass cannot be set under auto mass",
         [](Rigidbody2DTests&, Rigidbody2D& body)
         {
             body.SetUseAutoMass(true);
             // Read after auto mass is switched on, since that switch may itself change the mass.
             // The refused write must leave this value and log exactly one message.
             const float mass = body.GetMass();
             LogCapture capture;
             body.SetMass(5.0f);
             EXPECT_FLOAT_EQ(body.GetMass(), mass);
             ASSERT_EQ(capture.Entries().size(), 1u);
             EXPECT_NE(capture.Text().find("Mass cannot be set on the rigid-body when it is using auto-mass."),
                       std::string::npos);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new body at (10, 0), while bodies of earlier cases stay in the scene.
        // They can share the spot because MakeBody gives them no collider.
        Rigidbody2D& body = MakeFloatingBody(c.name, 10.0f);
        c.run(*this, body);
    }
}

TEST_F(Rigidbody2DTests, ANewBodyTakesOverTheHierarchysCollidersAndListsThemInCreationOrder)
{
    Deroz::GameObject* owner = MakeGameObject("Owner", {});
    Deroz::GameObject* first = MakeGameObject("First child", {});
    Deroz::GameObject* second = MakeGameObject("Second child", {});
    TransformOf(*first).SetParent(&TransformOf(*owner), kSetParentWorldPositionStays);
    TransformOf(*second).SetParent(&TransformOf(*owner), kSetParentWorldPositionStays);
    TransformOf(*second).SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    auto& own = *static_cast<Collider2D*>(FakeAddComponent(*owner, CircleCollider2D::kClassID));
    auto& firstCollider = *static_cast<Collider2D*>(FakeAddComponent(*first, CircleCollider2D::kClassID));
    auto& secondCollider = *static_cast<Collider2D*>(FakeAddComponent(*second, CircleCollider2D::kClassID));
    // Without a rigid body above them, the three colliders have their fixtures on the shared
    // ground body.
    EXPECT_EQ(GetPhysics2DGroundBody()->GetFixtureCount(), 3);

    // Adding the body to the parent has to move the fixtures of the children too, not just those
    // of its own object, so the ground body is left with none.
    Rigidbody2D& body = AddComponent<Rigidbody2D>(*owner);
    EXPECT_EQ(GetPhysics2DGroundBody()->GetFixtureCount(), 0);
    ASSERT_EQ(body.GetBody()->GetFixtureCount(), 3);
    dynamic_array<Collider2D*> attached(MemoryLabel::DynamicArray);
    EXPECT_EQ(body.GetAttachedColliders(attached), 3);
    EXPECT_EQ(std::vector<Collider2D*>(attached.begin(), attached.end()),
              (std::vector<Collider2D*>{&own, &firstCollider, &secondCollider}));

    // Creation order, not addresses: a rebuilt collider comes last.
    own.Recreate(false, nullptr);
    // The array still holds the three earlier entries. The comparison expects three again, not
    // six, so the call has to replace the contents.
    body.GetAttachedColliders(attached);
    EXPECT_EQ(std::vector<Collider2D*>(attached.begin(), attached.end()),
              (std::vector<Collider2D*>{&firstCollider, &secondCollider, &own}));

    // A body going away while its GameObject stays active hands the colliders
    // to the ground body and leaves the module's lists.
    body.Deactivate(Deroz::kDeactivateRemovingComponent);
    EXPECT_EQ(body.GetBody(), nullptr);
    EXPECT_EQ(GetPhysics2DGroundBody()->GetFixtureCount(), 3);
    // Leaving the lists is checked from both ends, the manager's list for depth 0 and the body's
    // own node, as a stale link would let the manager reach a component without a solver body.
    EXPECT_TRUE(m_Manager->GetDepthList(0).empty());
    EXPECT_FALSE(body.GetDepthNode().IsInList());
}

TEST_F(Rigidbody2DTests, ABodyDeletedWithoutDeactivationStillHandsOverItsColliders)
{
    // As an unload deletes objects: the collider made first, the body later,
    // the body deleted before the collider.
    Deroz::GameObject* const child = MakeGameObject("Child", {});
    auto& collider = *static_cast<Collider2D*>(FakeAddComponent(*child, CircleCollider2D::kClassID));
    Rigidbody2D& body = MakeFloatingBody("Body", 0.0f);
    TransformOf(*child).SetParent(&TransformOfBody(body), kSetParentWorldPositionStays);
    // Rebuilds the collider after the new parent is set, so that its fixture sits on the body and
    // no longer on the ground body. The assertion below confirms this starting point.
    collider.Recreate(true, nullptr);
    ASSERT_EQ(body.GetBody()->GetFixtureCount(), 1);
    const int bodies = GetPhysics2DWorld()->GetBodyCount();

    Deroz::GameObject& owner = body.GetGameObject();
    // Takes the component out of its owner's list first, so that the GameObject does not keep a
    // pointer to the object deleted next. No deactivation runs on this path.
    for (int i = 0; i < owner.GetComponentCount(); ++i)
    {
        if (owner.GetComponentPtrAtIndex(i) == &body)
            owner.RemoveComponentAtIndex(i);
    }
    DestroyObjectNow(&body);
    EXPECT_EQ(GetPhysics2DWorld()->GetBodyCount(), bodies - 1);
    // The fixtures went away with the solver body, so the collider must have dropped its pointers
    // to them. Otherwise the rebuild below would work on freed fixtures instead of making one on
    // the ground body.
    EXPECT_TRUE(collider.GetFixtures().empty());
    collider.Recreate(true, nullptr);
    EXPECT_EQ(GetPhysics2DGroundBody()->GetFixtureCount(), 1);
}

TEST_F(Rigidbody2DTests, DeactivatingTheGameObjectDropsBodyAndFixturesAndActivatingBuildsThemAgain)
{
    Rigidbody2D& body = MakeBody("Toggled", 1.0f, 2.0f);
    auto& collider = *static_cast<Collider2D*>(FakeAddComponent(body.GetGameObject(), CircleCollider2D::kClassID));
    ASSERT_EQ(body.GetBody()->GetFixtureCount(), 1);
    const int bodies = GetPhysics2DWorld()->GetBodyCount();

    body.GetGameObject().SetActive(false);
    EXPECT_EQ(body.GetBody(), nullptr);
    EXPECT_TRUE(collider.GetFixtures().empty());
    // Unlike removing just the body, switching off the whole GameObject also switches off its
    // collider, so the fixture is gone and does not pass to the ground body.
    EXPECT_EQ(GetPhysics2DGroundBody()->GetFixtureCount(), 0);
    EXPECT_EQ(GetPhysics2DWorld()->GetBodyCount(), bodies - 1);

    // Moves the Transform while no solver body exists. The body built on activation has to take
    // its pose from here, (4, 5), and not from the old (1, 2).
    TransformOfBody(body).SetPosition(Vector3f(4.0f, 5.0f, 0.0f));
    body.GetGameObject().SetActive(true);
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_EQ(body.GetPosition(), Vector2f(4.0f, 5.0f));
    EXPECT_EQ(body.GetBody()->GetFixtureCount(), 1);
    EXPECT_EQ(GetPhysics2DGroundBody()->GetFixtureCount(), 0);
    EXPECT_TRUE(body.GetDepthNode().IsInList());
}

TEST_F(Rigidbody2DTests, RootMotionMovesKinematicBodiesAndSetsDynamicVelocity)
{
    m_Time->StepFixedTime(); // the active time step becomes the fixed 0.02 s
    Rigidbody2D& kinematic = MakeFloatingBody("Kinematic", 1.0f);
    kinematic.SetIsKinematic(true);
    Rigidbody2D& dynamic = MakeFloatingBody("Dynamic", -1.0f);

    RootMotionData motion{Vector3f(2.0f, 0.0f, 0.0f), Quaternionf::identity(), 1.0f, false};
    // Goes through the message to cover the handler's registration too; the dynamic body below is
    // called directly. The kinematic body is displaced at once: 1 + 2 * 0.02 = 1.04.
    kinematic.GetGameObject().SendNativeMessage(
        kOnAnimatorMoveBuiltin, MessageArgument{kMessageArgumentRootMotion, {.pointerValue = &motion}, nullptr});
    EXPECT_TRUE(motion.didApply);
    EXPECT_NEAR(kinematic.GetPosition().x, 1.04f, 1e-6f);

    // The flag marks the record as handled, so it has to be cleared or the dynamic body would
    // ignore it.
    motion.didApply = false;
    dynamic.ApplyRootMotion(motion);
    EXPECT_TRUE(motion.didApply);
    EXPECT_FLOAT_EQ(dynamic.GetBody()->GetLinearVelocity().x, 2.0f);
    // A record already handled is left alone.
    dynamic.ApplyRootMotion(motion);
    kinematic.ApplyRootMotion(motion);
    // Had the handled record been applied again, the body would stand at 1.08.
    EXPECT_NEAR(kinematic.GetPosition().x, 1.04f, 1e-6f);
}

TEST_F(Rigidbody2DTests, StoredFormsClampAndConvertVersion1FixedAngle)
{
    Rigidbody2D* body = Create<Rigidbody2D>(Rigidbody2D::kClassID);
    body->Reset();
    Rigidbody2DVersion1 stored;
    TypeTree tree;
    // The type tree describes the version 1 bytes field by field, which lets the read convert them
    // to the current layout.
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), *body);
    // Checked before CheckConsistency runs: the conversion of m_FixedAngle belongs to the read
    // itself, while the limits below are applied by the separate call.
    EXPECT_EQ(body->GetConstraints(), kRigidbodyFreezeRotation);
    body->CheckConsistency();
    EXPECT_FLOAT_EQ(body->GetMass(), 0.0001f);
    EXPECT_FLOAT_EQ(body->GetLinearDrag(), 0.0f);
    EXPECT_FLOAT_EQ(body->GetAngularDrag(), 1e6f);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), -1e6f);
    EXPECT_EQ(body->GetInterpolation(), 0);
    EXPECT_EQ(body->GetSleepMode(), 1);
    EXPECT_EQ(body->GetCollisionDetection(), 0);

    // The current form round-trips and carries version 2 and its meta flags.
    body->m_Constraints = 5;
    body->m_Mass = 2.5f;
    Rigidbody2D* copy = Create<Rigidbody2D>(Rigidbody2D::kClassID);
    ReadObject<BinaryReadTransfer>(WriteObject(*body), *copy);
    EXPECT_EQ(copy->GetConstraints(), 5);
    EXPECT_FLOAT_EQ(copy->GetMass(), 2.5f);
    TypeTree current;
    BuildObjectTypeTree(*body, current);
    EXPECT_EQ(RootVersionOf(current), 2);
    // The constraints carry the same lowest bit as m_Mass plus one higher bit, so the two fields
    // are checked separately.
    EXPECT_EQ(MetaFlagsOf(current, "m_Constraints"), 0x400001u);
    EXPECT_EQ(MetaFlagsOf(current, "m_Mass"), 1u);
}
} // namespace
