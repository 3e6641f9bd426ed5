/*
 * Checks which kit mesh a mesh collider uses, how it keeps concave meshes from being triggers, how
 * it reacts to messages from its mesh, and what raycasts and the physics module report about it.
 * The fixture extends the physics scene with the Mesh and MeshCollider classes, a recording
 * graphics device and the physics module, which the interface lookups need. Tests share one floor
 * of two triangles. MakeMeshCollider assigns it as its last step, and that assignment builds the
 * shape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
void RegisterMeshColliderClasses()
{
    // One callback registers both classes: Mesh gets no entry of its own in RegisterTestClasses
    // and comes in under the collider's class ID.
    Mesh::RegisterClassInfo();
    MeshCollider::RegisterClassInfo();
}

class MeshColliderTests : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&m_Device);
        // The module is created last and destroyed first, so the scene and the device exist for
        // its whole life.
        CreatePhysicsModule();
    }
    void TearDown() override
    {
        DestroyPhysicsModule();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        PhysicsSceneTest::TearDown();
    }
    void RegisterTestClasses() override
    {
        // The base call keeps the classes that the plain physics scene tests need.
        PhysicsSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(MeshCollider::kClassID, &RegisterMeshColliderClasses, &MeshCollider::InitializeClass,
                               nullptr, nullptr);
    }

    // A 2 x 2 floor in the XZ plane at y = 0: two triangles, the second one
    // covering x > z.
    Mesh& MakeFloor()
    {
        Mesh& mesh = *Create<Mesh>(Mesh::kClassID);
        mesh.SetName("Floor");
        const Vector3f positions[] = {Vector3f(-1, 0, -1), Vector3f(-1, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, -1)};
        mesh.SetVertices(positions, 4);
        // The edges (0, 0, 2) and (2, 0, 2) from the first corner have the cross product (0, 4,
        // 0), so the floor faces up, towards the rays cast down on it. The triangle order also
        // fixes the face indices expected from raycasts.
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        // EXPECT_TRUE is used because ASSERT_TRUE returns without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(mesh.SetTriangles(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }

    MeshCollider& MakeMeshCollider(const char* name, Mesh& mesh, Deroz::GameObject* parent = nullptr)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {});
        // The parent is set before the mesh, so the shape is first built with the object already
        // in its place in the hierarchy.
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(&TransformOf(*parent), 0);
        MeshCollider& collider = *static_cast<MeshCollider*>(FakeAddComponent(*gameObject, MeshCollider::kClassID));
        collider.SetSharedMesh(mesh.GetInstanceID());
        return collider;
    }

    static PhysicsKit::TriangleMeshGeometry TrianglesOf(const MeshCollider& collider)
    {
        PhysicsKit::TriangleMeshGeometry geometry;
        EXPECT_NE(collider.GetShape(), nullptr);
        // A missing shape has been recorded as a failure by now. The check avoids the null access
        // and hands back a default geometry.
        if (collider.GetShape() != nullptr)
        {
            EXPECT_TRUE(collider.GetShape()->GetTriangleMeshGeometry(geometry));
        }
        return geometry;
    }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
};

TEST_F(MeshColliderTests, TheTransformsScaleChoosesTheSharedMeshOrABakedCopy)
{
    Mesh& floor = MakeFloor();
    struct Case
    {
        const char* name;
        Vector3f scale;
        Vector3f parentScale;
        float yawDegrees;
        bool shared;
        Vector3f meshScale;
    };
    // A positive scale along the mesh's own axes fits in the geometry's scale, so the shared mesh
    // serves. Mirroring does not use it, and a parent scaled by (2, 1, 1) over a child turned by
    // 45 degrees gives a skew that three axis factors cannot express. Those two cases bake the
    // transform into a private copy, which leaves the geometry's scale at 1.
    const Case cases[] = {
        {"uniform", Vector3f(2, 2, 2), Vector3f(1, 1, 1), 0.0f, true, Vector3f(2, 2, 2)},
        {"axis-aligned non-uniform", Vector3f(1, 3, 1), Vector3f(1, 1, 1), 0.0f, true, Vector3f(1, 3, 1)},
        {"mirrored", Vector3f(1, -1, 1), Vector3f(1, 1, 1), 0.0f, false, Vector3f(1, 1, 1)},
        {"skewed under a parent", Vector3f(1, 1, 1), Vector3f(2, 1, 1), 45.0f, false, Vector3f(1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        Deroz::GameObject* const parent = MakeGameObject("Parent", {});
        TransformOf(*parent).SetLocalScale(c.parentScale);
        MeshCollider& collider = MakeMeshCollider(c.name, floor, parent);
        Transform& transform = TransformOf(collider.GetGameObject());
        transform.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), c.yawDegrees * 3.14159265f / 180.0f));
        transform.SetLocalScale(c.scale);
        // The first shape was built when the mesh was assigned, before the rotation and scale were
        // set. This call builds one from the final transform.
        collider.CreateShape(nullptr);
        EXPECT_EQ(collider.UsesSharedKitMesh(), c.shared) << c.name;
        const PhysicsKit::TriangleMeshGeometry geometry = TrianglesOf(collider);
        EXPECT_FLOAT_EQ(geometry.scale.scale.x, c.meshScale.x) << c.name;
        EXPECT_FLOAT_EQ(geometry.scale.scale.y, c.meshScale.y) << c.name;
        EXPECT_FLOAT_EQ(geometry.scale.scale.z, c.meshScale.z) << c.name;
        // Pointer identity is compared with the expectation, so a baked case also fails if it ends
        // up on the shared mesh.
        EXPECT_EQ(geometry.triangleMesh == floor.GetSharedTriangleMesh(), c.shared) << c.name;
        // The shape holds a private copy alone: it goes with the shape.
        if (!c.shared)
        {
            EXPECT_EQ(geometry.triangleMesh->GetReferenceCount(), 1u) << c.name;
        }
    }
}

TEST_F(MeshColliderTests, AConcaveMeshColliderIsNoTrigger)
{
    Mesh& floor = MakeFloor();
    MeshCollider& collider = MakeMeshCollider("Floor", floor);
    ErrorLogCapture log;
    collider.SetIsTrigger(true);
    // The request is refused outright: the flag stays off and the existing shape survives.
    EXPECT_FALSE(collider.GetIsTrigger());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Triggers on concave MeshColliders are not supported");
    EXPECT_NE(collider.GetShape(), nullptr);

    // A convex trigger stays convex.
    collider.SetConvex(true);
    collider.SetIsTrigger(true);
    EXPECT_TRUE(collider.GetIsTrigger());
    log.Clear();
    collider.SetConvex(false);
    // The guard works from the other side too: while the trigger flag is set, convex cannot be
    // switched off. The attempt logs one message and the shape stays a convex mesh.
    EXPECT_TRUE(collider.GetConvex());
    EXPECT_EQ(log.Messages().size(), 1u);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->GetGeometryType(), PhysicsKit::kGeometryConvexMesh);
}

TEST_F(MeshColliderTests, ALoadedConcaveTriggerGetsNoShapeAndOneMessageAtTheNextReport)
{
    Mesh& floor = MakeFloor();
    MeshCollider& collider = MakeMeshCollider("Floor", floor);
    // The shape is dropped first because the fields are about to be overwritten by a read, without
    // going through the setters.
    collider.ReleaseShape();
    // The stored trigger flag follows the game object and material references.
    std::vector<uint8_t> bytes = WriteObject(collider);
    constexpr size_t kTriggerOffset = 24;
    ASSERT_GT(bytes.size(), kTriggerOffset);
    // Confirms the offset before it is used: the collider is no trigger yet, so its flag must be 0
    // here.
    ASSERT_EQ(bytes[kTriggerOffset], 0u);
    // Editing the bytes yields the concave trigger that SetIsTrigger would have refused.
    bytes[kTriggerOffset] = 1;
    // The returned count equals the buffer size when the read consumes exactly what was written.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, collider), bytes.size());
    ASSERT_TRUE(collider.GetIsTrigger());
    ASSERT_FALSE(collider.GetConvex());

    ErrorLogCapture log;
    collider.PostLoadSetup(0);
    EXPECT_EQ(collider.GetShape(), nullptr);
    // Loading only notes the problem. The text appears when the manager reports its pending
    // messages.
    EXPECT_TRUE(log.Messages().empty());
    m_Manager->ReportPendingColliderMessages();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].rfind("Non-convex MeshCollider cannot be used as a trigger in Deroz 5.\nIf you want to "
                                      "use this mesh as a trigger you have to make the MeshCollider convex.",
                                      0),
              0u);
    EXPECT_NE(log.Messages()[0].find("Mesh name \"Floor\""), std::string::npos);
    log.Clear();
    // A second report stays silent, so reporting also empties the list.
    m_Manager->ReportPendingColliderMessages();
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(MeshColliderTests, TheMeshsMessagesReleaseOrMarkTheShape)
{
    Mesh& floor = MakeFloor();
    MeshCollider& collider = MakeMeshCollider("Floor", floor);
    ASSERT_NE(collider.GetShape(), nullptr);
    MessageArgument argument{};
    // The messages carry the mesh they are about as a pointer argument.
    argument.value.pointerValue = &floor;

    Deroz::SendNativeMessageToObject(&collider, kOnDidModifyMesh, argument);
    EXPECT_NE(collider.GetShape(), nullptr);
    // A modified mesh only marks the collider dirty; the existing shape stays in use until
    // something rebuilds it.
    EXPECT_TRUE(collider.IsDirty());
    // The next assignment of the same mesh rebuilds the shape.
    collider.SetSharedMesh(floor.GetInstanceID());
    // The mesh ID has not changed, so it is the dirty mark that makes this assignment rebuild, and
    // the rebuild clears the mark.
    EXPECT_FALSE(collider.IsDirty());
    EXPECT_NE(collider.GetShape(), nullptr);

    Deroz::SendNativeMessageToObject(&collider, kOnDidModifyMeshDelete, argument);
    // Deletion does not wait for a later assignment: the shape is gone as soon as the message
    // returns.
    EXPECT_EQ(collider.GetShape(), nullptr);
}

TEST_F(MeshColliderTests, RaycastsNameTheMeshTriangleAndFollowTheMovedObject)
{
    Mesh& floor = MakeFloor();
    MeshCollider& collider = MakeMeshCollider("Floor", floor);
    const IRaycast* const raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    // An infinite length leaves the ray unbounded, so the miss below comes from its position and
    // not from its reach.
    const float far = std::numeric_limits<float>::infinity();

    struct Case
    {
        Vector3f origin;
        bool hits;
        int32_t faceIndex;
    };
    // At (-0.5, 0.5) z is greater than x, which is triangle 0; at (0.5, -0.5) it is triangle 1. x
    // = 3 lies outside the floor, which ends at 1, and the face index of that case is not read.
    const Case cases[] = {
        {Vector3f(-0.5f, 5.0f, 0.5f), true, 0},
        {Vector3f(0.5f, 5.0f, -0.5f), true, 1},
        {Vector3f(3.0f, 5.0f, 0.0f), false, 0},
    };
    for (const Case& c : cases)
    {
        RaycastHit hit = {};
        const bool found = raycast->Raycast(Ray{c.origin, Vector3f(0, -1, 0)}, ~0u, kQueryTriggerIgnore, hit, far);
        // Agreement is asserted before the skip, so a case that should hit cannot slip past as a
        // miss.
        ASSERT_EQ(found, c.hits);
        if (!found)
            continue;
        EXPECT_EQ(hit.collider, &collider);
        EXPECT_EQ(hit.faceIndex, c.faceIndex);
        EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    }

    // Moving the object moves its static actor.
    TransformOf(collider.GetGameObject()).SetPosition(Vector3f(3.0f, 1.0f, 0.0f));
    RaycastHit hit = {};
    ASSERT_TRUE(
        raycast->Raycast(Ray{Vector3f(3.0f, 5.0f, 0.0f), Vector3f(0, -1, 0)}, ~0u, kQueryTriggerIgnore, hit, far));
    // This ray missed at x = 3 before the move. With the floor now at y = 1, a start at y = 5
    // leaves a distance of 4.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    // The bounds are the mesh's own box at the new pose.
    const AABB bounds = collider.GetWorldBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(3.0f, 1.0f, 0.0f));
    // The floor is 2 by 2 and flat, hence half sizes of 1, 0 and 1.
    EXPECT_EQ(bounds.m_Extent, Vector3f(1.0f, 0.0f, 1.0f));
}

TEST_F(MeshColliderTests, TheModuleAnswersForCollidersAndMeshes)
{
    Mesh& floor = MakeFloor();
    MeshCollider& collider = MakeMeshCollider("Floor", floor);
    IPhysics* const physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->GetSharedMeshID(&collider), floor.GetInstanceID());
    // A collider without a material reports ID 0.
    EXPECT_EQ(physics->GetColliderMaterialID(&collider), 0);

    // Bytes cooked through the module read back as the same mesh.
    dynamic_array<uint8_t> bytes(MemoryLabel::TempAlloc);
    physics->CookCollisionMesh(&floor, false, 0, bytes);
    ASSERT_FALSE(bytes.empty());
    auto* const mesh = static_cast<PhysicsKit::TriangleMesh*>(
        physics->CreateMeshFromCookedData(false, bytes.data(), static_cast<int32_t>(bytes.size())));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNbTriangles(), 2u);
    // The mesh came from the module and goes back through it, not through a direct Release() call.
    physics->ReleaseTriangleMesh(mesh);
    // The length is signed, so a negative one has to be turned down with null and not be taken as
    // a huge size.
    EXPECT_EQ(physics->CreateMeshFromCookedData(false, bytes.data(), -1), nullptr);

    // Nothing is expected of this call beyond returning: a null block must be accepted.
    physics->FreeBlock(nullptr);
}
} // namespace
