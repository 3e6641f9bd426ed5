/*
 * Exercises the 3D rigid body, its mesh and primitive colliders, the scaling helpers and the
 * physics module's interface. The fixture adds a graphics device and the physics module to
 * PhysicsBodyTest, and the tests build their objects through MakeBody, MakeGameObject and
 * FakeAddComponent. Values go in through the component or IPhysics and are read back from the
 * component, the kit actor or the Transform, so both sides of the mirrored state are compared.
 * Time passes when a test calls FixedUpdate on m_Manager. The plain TEST cases call free functions
 * and need no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsBodyFixture.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
class RigidbodyTests : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first, and the caps are copied before SetGfxDevice so that
        // TearDown can put back the values from before the test device was installed.
        PhysicsBodyTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&m_Device);
        // Meshes cook their collision data through the module.
        CreatePhysicsModule();
    }
    void TearDown() override
    {
        // Runs in the reverse order of SetUp: the module goes while the device is still set, the
        // device pointer is cleared before m_Device dies with the fixture, and the caps are
        // written back after the last device change.
        DestroyPhysicsModule();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        PhysicsBodyTest::TearDown();
    }

    // A 20 x 20 concave floor in the XZ plane at y = 0.
    MeshCollider& MakeFloor(Deroz::GameObject* onto = nullptr)
    {
        Mesh& mesh = *Create<Mesh>(Mesh::kClassID);
        mesh.SetName("Floor");
        // The winding makes (b - a) x (c - a) of triangle 0, 1, 2 equal to (0, 400, 0), which
        // points up; triangle 0, 2, 3 shares the diagonal and faces the same way.
        const Vector3f positions[] = {Vector3f(-10, 0, -10), Vector3f(-10, 0, 10), Vector3f(10, 0, 10),
                                      Vector3f(10, 0, -10)};
        mesh.SetVertices(positions, 4);
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh.SetTriangles(indices, 6, 0, kPrimitiveTriangles));
        Deroz::GameObject* const gameObject = onto != nullptr ? onto : MakeGameObject("Floor", {});
        MeshCollider& collider = *static_cast<MeshCollider*>(FakeAddComponent(*gameObject, MeshCollider::kClassID));
        collider.SetSharedMesh(mesh.GetInstanceID());
        return collider;
    }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
};

// Compares axis by axis, bound included; a NaN component fails, since comparisons with NaN are
// false.
bool Near(const Vector3f& a, const Vector3f& b, const float tolerance = 1e-4f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

TEST_F(RigidbodyTests, SettersClampCheckAndKeepTheirValues)
{
    Rigidbody& body = MakeBody("Body", Vector3f(0.0f, 3.0f, 0.0f));
    ErrorLogCapture log;

    // Mass is held within 1e-7 to 1e9: 0 comes back as 1e-7, 1e10 as 1e9, and 2.5 passes
    // unchanged.
    struct MassCase
    {
        float requested;
        float kept;
    };
    for (const MassCase& c : {MassCase{0.0f, 1e-7f}, MassCase{1e10f, 1e9f}, MassCase{2.5f, 2.5f}})
    {
        body.SetMass(c.requested);
        EXPECT_FLOAT_EQ(body.GetMass(), c.kept) << c.requested;
    }

    const Quaternionf pose = body.GetRotation();
    // A quaternion of length 2 is refused as a whole: one error is logged and the old pose stays.
    // Length 1.005 is within the accepted margin and is stored as given, so w is not normalised to
    // 1.
    body.SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 2.0f));
    EXPECT_EQ(log.Count(kRotationNotUnitMessage), 1u);
    EXPECT_TRUE(body.GetRotation() == pose);
    body.SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.005f));
    EXPECT_EQ(log.Count(kRotationNotUnitMessage), 1u);
    EXPECT_FLOAT_EQ(body.GetRotation().w, 1.005f);

    body.SetInertiaTensor(Vector3f(2.0f, 3.0f, 4.0f));
    body.SetInertiaTensor(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(log.Count("Inertia tensor must be larger then zero in all coordinates."), 1u);
    const PhysicsKit::Vec3 tensor = body.GetActor()->GetMassSpaceInertiaTensor();
    EXPECT_FLOAT_EQ(tensor.x, 2.0f);
    EXPECT_FLOAT_EQ(tensor.y, 3.0f);
    EXPECT_FLOAT_EQ(tensor.z, 4.0f);

    body.SetConstraints(Rigidbody::kFreezePositionX);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(Near(body.GetVelocity(), Vector3f(0.0f, 2.0f, 3.0f)));

    body.GetActor()->PutToSleep();
    // Asserted first, because the check after SetConstraints would prove nothing on an actor that
    // was already awake.
    ASSERT_TRUE(body.GetActor()->IsSleeping());
    body.SetConstraints(0);
    EXPECT_FALSE(body.GetActor()->IsSleeping());
}

TEST_F(RigidbodyTests, AKinematicSwitchDropsConcaveShapesBeforeAndRegainsThemAfter)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Platform", {PhysicsListener::kClassID});
    Rigidbody& body = *static_cast<Rigidbody*>(FakeAddComponent(*gameObject, Rigidbody::kClassID));
    // Must come before MakeFloor: the concave mesh has a shape only while the body is kinematic,
    // and the assertions below start from an existing shape.
    body.SetIsKinematic(true);
    MeshCollider& collider = MakeFloor(gameObject);
    ASSERT_NE(collider.GetShape(), nullptr);
    ASSERT_EQ(collider.GetAttachedBody(), &body);
    recreations.clear();
    observedBody = &body;

    // Leaving kinematic mode notifies first and switches after, so the concave shape is gone
    // before the actor turns dynamic. Entering it switches first, so the shape can be built again
    // when the message arrives.
    body.SetIsKinematic(false);
    ASSERT_EQ(recreations.size(), 1u);
    EXPECT_TRUE(recreations[0]) << "sent while the actor was still kinematic";
    EXPECT_EQ(collider.GetShape(), nullptr);

    body.SetIsKinematic(true);
    ASSERT_EQ(recreations.size(), 2u);
    EXPECT_TRUE(recreations[1]) << "sent once the actor is kinematic";
    EXPECT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetAttachedBody(), &body);
    observedBody = nullptr;
}

TEST_F(RigidbodyTests, RecreatingTheActorKeepsVelocityCentreOfMassAndSolverCounts)
{
    Rigidbody& body = MakeBody("Body", Vector3f(1.0f, 2.0f, 3.0f));
    body.SetCenterOfMass(Vector3f(0.25f, -0.5f, 0.0f));
    body.SetVelocity(Vector3f(1.0f, 0.0f, -2.0f));
    // Set directly on the actor, past the component, so CreateActor has to carry 9 and 3 over from
    // the old actor to the new one.
    body.GetActor()->SetSolverIterationCounts(9, 3);
    // Kept for comparing addresses only; it must not be dereferenced after CreateActor, which
    // replaces the actor behind it.
    PhysicsKit::RigidDynamic* const before = body.GetActor();

    body.CreateActor(false);
    PhysicsKit::RigidDynamic* const after = body.GetActor();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_FALSE(body.IsInScene());
    EXPECT_TRUE(Near(body.GetVelocity(), Vector3f(1.0f, 0.0f, -2.0f)));
    EXPECT_TRUE(
        Near(Vector3f(after->GetCMassLocalPose().p.x, after->GetCMassLocalPose().p.y, after->GetCMassLocalPose().p.z),
             Vector3f(0.25f, -0.5f, 0.0f)));
    uint32_t position = 0;
    uint32_t velocity = 0;
    after->GetSolverIterationCounts(position, velocity);
    EXPECT_EQ(position, 9u);
    EXPECT_EQ(velocity, 3u);
    EXPECT_TRUE(Near(body.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f)));
}

TEST(PrimitiveColliderGeometry, CapsuleSphereAndWheelSizesFollowTheScale)
{
    // The scale of the capsule's axis stretches the height, and the larger of the other two scales
    // the radius. Along y with scale (2, 1, 3) the radius is 0.5 x 3 = 1.5 and the height 2 x 1 =
    // 2; taking off both caps leaves 2 - 3 = -1, which is raised to 1e-5. In the second case
    // heightPart is 4 x 2 - 2 x 0.5 = 7, the full length between the caps and not half of it.
    const CapsuleScaledSize capsule = ComputeCapsuleScaledSize(0.5f, 2.0f, 1, Vector3f(2.0f, 1.0f, 3.0f));
    EXPECT_FLOAT_EQ(capsule.radius, 1.5f);
    EXPECT_FLOAT_EQ(capsule.heightPart, 1e-5f);
    const CapsuleScaledSize tall = ComputeCapsuleScaledSize(0.5f, 4.0f, 2, Vector3f(1.0f, 1.0f, 2.0f));
    EXPECT_FLOAT_EQ(tall.radius, 0.5f);
    EXPECT_FLOAT_EQ(tall.heightPart, 7.0f);
    EXPECT_FLOAT_EQ(ComputeCapsuleScaledSize(0.0f, 0.0f, 0, Vector3f(1, 1, 1)).radius, 1e-5f);

    // These rotations lay a capsule built along x onto the chosen axis: none for x, a quarter turn
    // about z for y, a quarter turn about y for z. They send x to -y and -z, which gives the same
    // solid because a capsule is symmetric.
    struct DirectionCase
    {
        int direction;
        Quaternionf rotation;
    };
    for (const DirectionCase& c :
         {DirectionCase{0, Quaternionf(0, 0, 0, 1)}, DirectionCase{1, Quaternionf(0, 0, -0.70710677f, 0.70710677f)},
          DirectionCase{2, Quaternionf(0, 0.70710677f, 0, 0.70710677f)}})
        EXPECT_TRUE(CapsuleDirectionRotation(c.direction) == c.rotation) << c.direction;

    // The largest absolute scale wins: 0.5 x 4 = 2, and a mirrored axis counts by its size, 0.5 x
    // 3 = 1.5.
    EXPECT_FLOAT_EQ(ComputeSphereScaledRadius(0.5f, Vector3f(1.0f, 4.0f, 2.0f)), 2.0f);
    EXPECT_FLOAT_EQ(ComputeSphereScaledRadius(0.5f, Vector3f(-3.0f, 1.0f, 1.0f)), 1.5f);
    // Wheel lengths keep their sign while the magnitude is held at 1e-5 or more: -0.3 x 1e-7 is
    // -3e-8 and becomes -1e-5.
    EXPECT_FLOAT_EQ(ScaleWheelLength(0.3f, 2.0f), 0.6f);
    EXPECT_FLOAT_EQ(ScaleWheelLength(0.3f, 0.0f), 1e-5f);
    EXPECT_FLOAT_EQ(ScaleWheelLength(-0.3f, 1e-7f), -1e-5f);
}

TEST_F(RigidbodyTests, ACapsuleOnAScaledTransformGetsItsKitCapsuleAndRefitsItsHeight)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Pill", {});
    TransformOf(*gameObject).SetLocalScale(Vector3f(1.0f, 3.0f, 1.0f));
    CapsuleShape& capsule = *static_cast<CapsuleShape*>(FakeAddComponent(*gameObject, CapsuleShape::kClassID));
    PhysicsKit::CapsuleGeometry geometry;
    ASSERT_NE(capsule.GetShape(), nullptr);
    ASSERT_TRUE(capsule.GetShape()->GetCapsuleGeometry(geometry));
    EXPECT_FLOAT_EQ(geometry.radius, 0.5f);
    EXPECT_FLOAT_EQ(geometry.halfHeight, 2.5f); // (2 x 3 - 1) / 2

    // The call has to refit the capsule without a separate rebuild: (4 x 3 - 1) / 2 = 5.5, with
    // the radius left alone.
    GetIPhysics()->SetCapsuleHeight(&capsule, 4.0f);
    ASSERT_TRUE(capsule.GetShape()->GetCapsuleGeometry(geometry));
    EXPECT_FLOAT_EQ(geometry.halfHeight, 5.5f);
    EXPECT_FLOAT_EQ(geometry.radius, 0.5f);
}

TEST_F(RigidbodyTests, ABodyDroppedOnAMeshFloorEntersOnceStaysAndExitsWhenLifted)
{
    MakeFloor();
    Rigidbody& body = MakeBody("Crate", Vector3f(0.0f, 1.0f, 0.0f),
                               kSupportedMessageCollisionEnterExit | kSupportedMessageVelocityChange);
    Transform& transform = TransformOf(body.GetGameObject());
    for (int step = 0; step < 150; ++step)
        m_Manager->FixedUpdate();

    EXPECT_EQ(Heard("OnCollisionEnter").size(), 1u);
    EXPECT_TRUE(Heard("OnCollisionExit").empty());
    EXPECT_NEAR(body.GetPosition().y, 0.5f, 0.05f) << "resting on the floor";
    EXPECT_TRUE(Near(transform.GetPosition(), body.GetPosition(), 1e-4f));
    ASSERT_FALSE(velocities.empty());
    EXPECT_LT(velocities.front().y, 0.0f) << "falling at first";

    // SetPosition breaks the contact without a simulated move. Two steps later the box is still
    // far above the floor, so a second enter cannot occur.
    body.SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    m_Manager->FixedUpdate();
    m_Manager->FixedUpdate();
    EXPECT_EQ(Heard("OnCollisionExit").size(), 1u);
    EXPECT_EQ(Heard("OnCollisionEnter").size(), 1u);
}

TEST_F(RigidbodyTests, AScriptsFixedUpdateSeesTheSimulatedPoseNotTheInterpolatedOne)
{
    Rigidbody& body = MakeBody("Falling", Vector3f(0.0f, 10.0f, 0.0f));
    body.SetInterpolation(Rigidbody::kInterpolate);
    ASSERT_NE(body.GetInterpolationNode(), nullptr);
    Transform& transform = TransformOf(body.GetGameObject());
    // The body is falling, so after two steps the poses before and after the last one differ; the
    // checks below read that difference.
    m_Manager->FixedUpdate();
    m_Manager->FixedUpdate();
    const Vector3f simulated = body.GetPosition();
    ASSERT_LT(simulated.y, 10.0f);

    // No frame time past the fixed step: the interpolation shows the pose before it.
    m_Manager->Interpolate();
    EXPECT_GT(transform.GetPosition().y, simulated.y);
    // Puts the simulated pose back into the Transform, which is what a script has to find when its
    // fixed update begins.
    m_Manager->RestoreBodyPoses();
    EXPECT_TRUE(Near(transform.GetPosition(), simulated, 1e-5f));

    body.SetInterpolation(Rigidbody::kInterpolateNone);
    EXPECT_EQ(body.GetInterpolationNode(), nullptr);
    EXPECT_EQ(m_Manager->GetInterpolatedBodies(), nullptr);
}

TEST(PhysicsInterpolation, ExtrapolatedRotationTurnsByTheAngularVelocity)
{
    const Quaternionf start = AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 0.3f);
    // Zero spin has no axis to turn about, so the start rotation comes back unchanged, and 5e-6
    // rad/s is treated the same way. A spin of 2 rad/s for 0.25 s turns by 0.5 rad about y.
    EXPECT_TRUE(ExtrapolateRotation(start, Vector3f(0.0f, 0.0f, 0.0f), 0.5f) == start);
    EXPECT_TRUE(ExtrapolateRotation(start, Vector3f(0.0f, 5e-6f, 0.0f), 0.5f) == start);
    const Quaternionf turned = ExtrapolateRotation(Quaternionf(0, 0, 0, 1), Vector3f(0.0f, 2.0f, 0.0f), 0.25f);
    const Quaternionf expected = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.5f);
    EXPECT_NEAR(turned.y, expected.y, 1e-6f);
    EXPECT_NEAR(turned.w, expected.w, 1e-6f);
}

TEST_F(RigidbodyTests, TheModuleReadsBackTheStateItSetAndRefusesANonUnitRotation)
{
    Rigidbody& body = MakeBody("Networked", Vector3f(0.0f, 0.0f, 0.0f));
    body.SetUseGravity(false);
    IPhysics& physics = *GetIPhysics();
    RigidbodyState state;
    state.position = Vector3f(1.0f, 2.0f, 3.0f);
    state.rotation = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.7f);
    state.velocity = Vector3f(0.5f, 0.0f, -1.0f);
    state.angularVelocity = Vector3f(0.0f, 0.25f, 0.0f);
    physics.SetRigidbodyState(&body, state);
    RigidbodyState read;
    physics.GetRigidbodyState(&body, read);
    EXPECT_TRUE(Near(read.position, state.position));
    EXPECT_NEAR(read.rotation.z, state.rotation.z, 1e-6f);
    EXPECT_NEAR(read.rotation.w, state.rotation.w, 1e-6f);
    EXPECT_TRUE(Near(read.velocity, state.velocity));
    EXPECT_TRUE(Near(read.angularVelocity, state.angularVelocity));
    EXPECT_TRUE(Near(physics.GetRigidbodyVelocity(&body), state.velocity));

    ErrorLogCapture log;
    RigidbodyState bad = state;
    bad.position = Vector3f(4.0f, 4.0f, 4.0f);
    // A quaternion of length 0.5 is refused with one logged error, and the earlier rotation can
    // still be read back.
    bad.rotation = Quaternionf(0.0f, 0.0f, 0.0f, 0.5f);
    physics.SetRigidbodyState(&body, bad);
    EXPECT_EQ(log.Count(kRotationNotUnitMessage), 1u);
    physics.GetRigidbodyState(&body, read);
    EXPECT_NEAR(read.rotation.w, state.rotation.w, 1e-6f);
}
} // namespace

namespace
{
TEST_F(RigidbodyTests, AnAutomaticCentreOfMassAndTensorComeFromTheShapes)
{
    Rigidbody& body = MakeBody("Dumbbell", Vector3f(0.0f, 5.0f, 0.0f));
    body.SetMass(2.0f);
    // This reference is used to the end of the test, so adding the child collider must extend this
    // actor and not replace it.
    PhysicsKit::RigidDynamic& actor = *body.GetActor();
    // A unit box of mass 2: m / 12 x (1 + 1) on every axis.
    EXPECT_NEAR(actor.GetMassSpaceInertiaTensor().x, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(actor.GetMassSpaceInertiaTensor().z, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(actor.GetCMassLocalPose().p.x, 0.0f, 1e-6f);

    // A second box two units along x: the centre moves halfway.
    Deroz::GameObject* const child = MakeGameObject("Weight", {});
    TransformOf(*child).SetParent(&TransformOf(body.GetGameObject()), 0);
    TransformOf(*child).SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    FakeAddComponent(*child, TestBoxCollider::kClassID);
    ASSERT_EQ(actor.GetNbShapes(), 2u);
    body.UpdateMassDistribution();
    EXPECT_NEAR(actor.GetCMassLocalPose().p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(actor.GetMass(), 2.0f, 1e-6f);
    // About the new centre each box is one unit off along x: y and z grow by m.
    const PhysicsKit::Vec3 tensor = actor.GetMassSpaceInertiaTensor();
    // The total mass stays 2, so each box now counts for 1 and has 1/6 about its own centre, 1/3
    // for both. The offset adds 1 x 1 x 1 per box, 2 in all, on two axes. Min and max are compared
    // so that the order of the mass-space axes does not matter.
    EXPECT_NEAR(std::min({tensor.x, tensor.y, tensor.z}), 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(std::max({tensor.x, tensor.y, tensor.z}), 1.0f / 3.0f + 2.0f, 1e-4f);
}
} // namespace
