/*
 * Builds and maintains the collision shape of a mesh-based collider. World scale decides whether
 * it uses the mesh's shared kit mesh, scaled on the shape, or a private copy with the scale cooked
 * into its vertices. GetKitMesh records that choice in m_SharedKitMesh, which its callers read
 * straight afterwards to know whether to release the mesh. Changes of mesh or convexity rebuild
 * the shape, while a scale change swaps the geometry of the existing one. Concave meshes get a
 * shape only without a moving body and not as triggers.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Runtime/Physics/Rigidbody.h"

#include <cmath>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformType.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr float kSkewTolerance = 0.01f;
constexpr char kConcaveTrigger[] = "Triggers on concave MeshColliders are not supported";
constexpr char kNeedsReadable[] = "This MeshCollider requires the mesh to be marked as readable in order to be usable "
                                  "with the given transform.";
constexpr char kScaleFailed[] = "Setting scale failed, ignoring request. Please check all scaling axes are non-zero.";
constexpr char kConcaveOnBody[] =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Deroz 5.\nIf you want to use a "
    "non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
constexpr char kConcaveAsTrigger[] =
    "Non-convex MeshCollider cannot be used as a trigger in Deroz 5.\nIf you want to use this mesh as a trigger you "
    "have to make the MeshCollider convex.";

void HandleMeshDelete(Object* receiver, int32_t, const MessageArgument&)
{
    // The mesh is going away, so the shape is dropped at once; the m_Mesh reference is left as it
    // is.
    static_cast<MeshCollider*>(receiver)->ReleaseShape();
}

void HandleMeshModified(Object* receiver, int32_t, const MessageArgument&)
{
    // Nothing is rebuilt here; the old shape stays until a later call such as SetSharedMesh
    // creates a new one.
    static_cast<MeshCollider*>(receiver)->MarkDirty();
}

// The transform's world scale (rotation taken out, skew kept) and its type.
uint8_t ScaleMatrixOf(const Transform& transform, Matrix3x3f& scale)
{
    Matrix4x4f world;
    const uint8_t type = transform.CalculateTransformMatrix(world);
    if (type == kTransformTypeNoScale)
        scale.SetIdentity();
    else
        scale = transform.GetWorldScale();
    return type;
}

void ReleaseKitMesh(void* kitMesh, const bool convex)
{
    if (kitMesh == nullptr)
        return;
    // The pointer carries no type, so convex must be the flag the mesh was created with; the other
    // value would cast to the wrong class.
    if (convex)
        static_cast<PhysicsKit::ConvexMesh*>(kitMesh)->Release();
    else
        static_cast<PhysicsKit::TriangleMesh*>(kitMesh)->Release();
}
} // namespace

MeshCollider::MeshCollider(const MemoryLabel label)
    : Collider(label), m_Convex(false), m_SharedKitMesh(false), m_BuiltMesh(0), m_MeshUserNode(this), m_Dirty(true)
{
}

MeshCollider::~MeshCollider()
{
    MeshCollider::ReleaseShape();
}

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Collider::Transfer(transfer);
    transfer.Transfer(m_Convex, "m_Convex", 0);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh", 0);
}

IMPLEMENT_OBJECT_TRANSFERS(MeshCollider, "MeshCollider", 2)

void MeshCollider::RegisterClassInfo()
{
    if (Object::FindClassInfo(Collider::kClassID) == nullptr)
        Collider::RegisterClassInfo();
    Object::RegisterClass(kClassID, Collider::kClassID, "MeshCollider", sizeof(MeshCollider),
                          &ProduceObject<MeshCollider>, false);
}

void MeshCollider::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &HandleMeshDelete,
                                              kMessageArgumentNone);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMesh, &HandleMeshModified, kMessageArgumentNone);
}

const Object* MeshCollider::GetSharedMeshForMessages() const
{
    return static_cast<Mesh*>(m_Mesh);
}

void MeshCollider::LeavePendingMessages()
{
    if (IsPhysicsManagerLoaded())
        GetPhysicsManager().DropColliderMessages(*this);
}

bool MeshCollider::NeedsBakedScale() const
{
    if (GetGameObjectPtr() == nullptr)
        return false;
    const Transform* const transform = static_cast<const Transform*>(GetGameObject().QueryTransform());
    if (transform == nullptr)
        return false;
    Matrix3x3f scale;
    // Types without the non-uniform flag need no baking. For the rest, the shape takes just one
    // factor per axis, so skew or a negative axis has to go into the vertices. Scale (2, 3, 1)
    // without skew passes as it is; (-1, 2, 1) is baked, and so is an off-diagonal entry of 0.02,
    // above the 0.01 tolerance.
    if ((ScaleMatrixOf(*transform, scale) & kTransformTypeNonUniformScale) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const float entry = scale.Get(row, column);
            if (row == column ? entry < 0.0f : std::fabs(entry) > kSkewTolerance)
                return true;
        }
    }
    return false;
}

// When this returns null, scale and m_SharedKitMesh may not have been set, so callers return
// before using either.
void* MeshCollider::GetKitMesh(Vector3f& scale)
{
    Mesh* const mesh = m_Mesh;
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0 ||
        GetGameObjectPtr() == nullptr)
        return nullptr;
    const Transform* const transform = static_cast<const Transform*>(GetGameObject().QueryTransform());
    if (transform == nullptr)
        return nullptr;
    Matrix3x3f scaleMatrix;
    const uint8_t type = ScaleMatrixOf(*transform, scaleMatrix);
    if (NeedsBakedScale())
    {
        if (!mesh->GetIsReadable())
        {
            ErrorStringObject(kNeedsReadable, GetInstanceID());
            return nullptr;
        }
        m_SharedKitMesh = false;
        // The scale is already in the vertices, so the shape must not apply it again. The type
        // passed on is never 0, as NeedsBakedScale requires the non-uniform flag, so cooking does
        // apply the matrix.
        scale = Vector3f(1.0f, 1.0f, 1.0f);
        return CreateCollisionMesh(*mesh, m_Convex, Matrix4x4f(scaleMatrix), type);
    }
    scale = Vector3f(scaleMatrix.Get(0, 0), scaleMatrix.Get(1, 1), scaleMatrix.Get(2, 2));
    // A shared kit mesh is obtained from the Mesh and not created here, so callers must not
    // release it.
    m_SharedKitMesh = true;
    return m_Convex ? mesh->GetSharedConvexMesh() : mesh->GetSharedTriangleMesh();
}

void MeshCollider::CreateShape(Deroz::Component* ignoredBody)
{
    if (m_Shape != nullptr)
        ReleaseShape();
    m_BuiltMesh = m_Mesh.GetInstanceID();
    Vector3f scale;
    void* const kitMesh = GetKitMesh(scale);
    if (kitMesh == nullptr)
        return;
    // Links the collider into the mesh's list of users, even if the shape is then refused;
    // ReleaseShape and PrepareForDelete unlink it.
    if (Mesh* const mesh = m_Mesh)
        mesh->AddUser(m_MeshUserNode);
    CreateGeometryShape(kitMesh, ignoredBody, scale);
    // The shape holds its own reference on a private copy.
    if (!m_SharedKitMesh)
        ReleaseKitMesh(kitMesh, m_Convex);
    m_Dirty = false;
}

void MeshCollider::CreateGeometryShape(void* kitMesh, Deroz::Component* ignoredBody, const Vector3f& scale)
{
    // Withdraws a message queued by an earlier attempt, so that just the present state is
    // reported.
    LeavePendingMessages();
    PhysicsKit::MeshScale meshScale;
    meshScale.scale = PhysicsKit::Vec3{scale.x, scale.y, scale.z};
    if (m_Convex)
    {
        CreateActorAndShape(PhysicsKit::ConvexMeshGeometry(static_cast<PhysicsKit::ConvexMesh*>(kitMesh), meshScale),
                            ignoredBody);
        return;
    }
    // A concave shape needs a static actor or a kinematic body.
    const Deroz::Component* const body = FindAttachedBody(ignoredBody);
    const bool kinematicBody = body != nullptr && static_cast<const Rigidbody*>(body)->IsKinematic();
    // A trigger without a body is refused like a solid shape on a moving body. Both leave the
    // collider without a shape and queue a message, which LeavePendingMessages can still withdraw
    // if the setup changes first.
    if ((body == nullptr || kinematicBody) && !m_IsTrigger)
    {
        CreateActorAndShape(
            PhysicsKit::TriangleMeshGeometry(static_cast<PhysicsKit::TriangleMesh*>(kitMesh), meshScale), ignoredBody);
        return;
    }
    if (IsPhysicsManagerLoaded())
        GetPhysicsManager().QueueColliderMessage(body != nullptr ? kConcaveOnBody : kConcaveAsTrigger, *this);
}

void MeshCollider::ReleaseShape()
{
    m_MeshUserNode.RemoveFromList();
    LeavePendingMessages();
    // The kit's shape holds a reference on its mesh: a private copy goes
    // with the shape's release.
    Collider::ReleaseShape();
    m_Dirty = false;
}

void MeshCollider::OnScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    Vector3f scale;
    void* const kitMesh = GetKitMesh(scale);
    if (kitMesh == nullptr)
    {
        WarningStringObject(kScaleFailed, GetInstanceID());
        return;
    }
    const PhysicsKit::Vec3 kitScale{scale.x, scale.y, scale.z};
    if (m_Convex)
    {
        // The current geometry is read first so that fields other than mesh and scale keep their
        // values. If the shape is of another kind, the read fails and nothing is changed.
        PhysicsKit::ConvexMeshGeometry geometry;
        if (m_Shape->GetConvexMeshGeometry(geometry))
        {
            geometry.convexMesh = static_cast<PhysicsKit::ConvexMesh*>(kitMesh);
            geometry.scale.scale = kitScale;
            m_Shape->SetGeometry(geometry);
        }
    }
    else
    {
        PhysicsKit::TriangleMeshGeometry geometry;
        if (m_Shape->GetTriangleMeshGeometry(geometry))
        {
            geometry.triangleMesh = static_cast<PhysicsKit::TriangleMesh*>(kitMesh);
            geometry.scale.scale = kitScale;
            m_Shape->SetGeometry(geometry);
        }
    }
    if (!m_SharedKitMesh)
        ReleaseKitMesh(kitMesh, m_Convex);
}

void MeshCollider::OnTransformChanged(const int32_t flags)
{
    Collider::OnTransformChanged(flags);
    if (m_Shape == nullptr)
    {
        // An active, enabled collider whose earlier build gave no shape gets another try here. A
        // new shape is built from the present transform, so no pose update follows.
        if (GetGameObjectPtr() != nullptr && IsActive() && m_Enabled)
            CreateShape(nullptr);
        return;
    }
    if ((flags & kTransformScaleChanged) != 0)
        OnScaleChanged();
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr)
        return;
    PhysicsKit::RigidActor& actor = *m_Shape->GetActor();
    Rigidbody* const body = static_cast<Rigidbody*>(actor.userData);
    // userData is null for a static actor, whose own pose is set; with a body, just the shape's
    // pose relative to that body is updated.
    if (body == nullptr)
    {
        SetStaticActorPose();
        return;
    }
    const Transform* const bodyTransform = static_cast<const Transform*>(body->GetGameObject().QueryTransform());
    Matrix4x4f matrix;
    if (bodyTransform != nullptr && CalculateShapeLocalPose(*bodyTransform, matrix))
        SetShapeLocalPose(*m_Shape, actor, matrix);
    // A scale change alters the volume, and a collider on another object than the body can shift
    // relative to it. When the body's own object merely moves, the shape keeps its place in the
    // body and the update is skipped.
    if ((flags & kTransformScaleChanged) != 0 || body->GetGameObjectPtr() != GetGameObjectPtr())
        UpdateBodyMass();
}

void MeshCollider::SetIsTrigger(const bool trigger)
{
    // This and the check in SetConvex refuse a concave trigger in either order of calls. One that
    // arrives through loaded data is refused a shape in CreateGeometryShape.
    if (trigger && !m_Convex)
    {
        ErrorStringObject(kConcaveTrigger, GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

void MeshCollider::SetConvex(const bool convex)
{
    if (!convex && m_IsTrigger)
    {
        ErrorStringObject(kConcaveTrigger, GetInstanceID());
        return;
    }
    m_Convex = convex;
    // Rebuilds even for an unchanged flag; PostLoadSetup relies on that when it passes m_Convex
    // back in.
    if (IsActive())
        CreateShape(nullptr);
}

void MeshCollider::SetSharedMesh(const int32_t meshInstanceID)
{
    // The same mesh passes only while m_Dirty is set, so assigning it repeatedly costs no new
    // shape.
    if (meshInstanceID == m_BuiltMesh && !m_Dirty)
        return;
    m_Mesh.SetInstanceID(meshInstanceID);
    if (IsActive())
        CreateShape(nullptr);
}

void MeshCollider::PostLoadSetup(const int mode)
{
    if (m_Shape != nullptr)
    {
        // Loading writes the fields directly, past the setters, so an existing shape can disagree
        // with them. A triangle shape with m_Convex loaded as true is rebuilt here.
        if (m_Convex != (m_Shape->GetGeometryType() == PhysicsKit::kGeometryConvexMesh))
            SetConvex(m_Convex);
        if (m_Shape != nullptr)
            SetSharedMesh(m_Mesh.GetInstanceID());
    }
    Collider::PostLoadSetup(mode);
}

void MeshCollider::Reset()
{
    Collider::Reset();
    // A mesh already assigned is kept; just an empty reference is filled from the object's
    // MeshFilter.
    if (GetGameObjectPtr() != nullptr && m_Mesh.IsNull())
    {
        const MeshFilter* const filter =
            static_cast<const MeshFilter*>(GetGameObject().QueryComponentExactClass(MeshFilter::kClassID));
        if (filter != nullptr && !filter->GetSharedMesh().IsNull())
        {
            m_Mesh = filter->GetSharedMesh();
            if (IsActive())
                CreateShape(nullptr);
        }
    }
    m_Convex = false;
    m_Dirty = true;
}

void MeshCollider::PrepareForDelete()
{
    Collider::PrepareForDelete();
    // The node is part of this object, so it must leave the mesh's list before the object's memory
    // goes.
    m_MeshUserNode.RemoveFromList();
    LeavePendingMessages();
}
