/*
 * Keeps one kit shape per collider in step with its game object, from creation through changes of
 * flags, material, filter words and pose to release. A concrete CreateShape hands its geometry to
 * CreateActorAndShape, which picks the actor through FindAttachedBody and has CreateKitShape fill
 * in the shape. The actor's userData tells the two cases apart from then on: null marks a static
 * actor that belongs to this collider, any other value is the Rigidbody that owns the actor.
 * SetMaterial and SetIsTrigger store their value even without a shape, so that a later creation
 * picks it up.
 */
#include "Runtime/Physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/CollisionFilter.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsSDK.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr uint32_t kMaterialMetaFlags = 0x800;
constexpr uint32_t kEnabledMetaFlags = 0x101;
constexpr uint8_t kCreatedShapeFlags =
    PhysicsKit::kShapeSimulation | PhysicsKit::kShapeSceneQuery | PhysicsKit::kShapeVisualization;
// Binary 11111000: the low three flag bits are cleared and the upper five kept, so 0x0B becomes
// 0x08 before the scene query and trigger bits are put in.
constexpr uint8_t kTriggerFlagsKeep = 0xF8;
constexpr char kCouldNotCreateActor[] =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

// The handlers are registered under Collider's class ID, which is what the unchecked casts of the
// receiver rely on.
void HandleLayersChanged(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<Collider*>(receiver)->RefreshLayer();
}

void HandleForceRecreate(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<Collider*>(receiver)->OnForceRecreate();
}

void HandleTransformChanged(Object* receiver, int32_t, const MessageArgument& argument)
{
    static_cast<Collider*>(receiver)->OnTransformChanged(argument.value.intValue);
}

// Goes by the actor's concrete type alone, so the actor of a kinematic body counts as dynamic too.
// ComputeSolidFlags therefore tests the kinematic flag separately.
bool IsDynamicActor(const PhysicsKit::RigidActor& actor)
{
    return actor.GetConcreteType() == PhysicsKit::kConcreteRigidDynamic;
}
} // namespace

PhysicsKit::Transform ToKitTransform(const Vector3f& position, const Quaternionf& rotation)
{
    PhysicsKit::Transform pose;
    pose.q = PhysicsKit::Quat{rotation.x, rotation.y, rotation.z, rotation.w};
    pose.p = PhysicsKit::Vec3{position.x, position.y, position.z};
    return pose;
}

// Stay is tested first and wins: a mask with both the stay and the enter/exit bit gives
// kFilterReportStay alone. With neither bit the result is 0 and no reports are requested.
uint32_t ReportBitsForMessages(const uint32_t supportedMessages)
{
    if ((supportedMessages & kSupportedMessageCollisionStay) != 0)
        return kFilterReportStay;
    if ((supportedMessages & kSupportedMessageCollisionEnterExit) != 0)
        return kFilterReportEnterExit;
    return 0;
}

// The default contact offset is read once, here. A collider constructed before the physics manager
// is loaded gets 0.
Collider::Collider(const MemoryLabel label)
    : Component(label), m_Shape(nullptr), m_IsTrigger(false), m_Enabled(true), m_IgnoredColliders(MemoryLabel::Physics),
      m_ContactOffset(IsPhysicsManagerLoaded() ? GetPhysicsManager().GetDefaultContactOffset() : 0.0f)
{
}

// The qualified call picks the base version: the derived part of the object is already destroyed
// when this body runs.
Collider::~Collider()
{
    // Deactivation releases the shape first; a collider deleted without it
    // must not leave its actor in the scene.
    Collider::ReleaseShape();
}

// The order of the calls is the serialized layout, shared by reading and writing. A type that
// refuses a material or a trigger has no such field in its data at all.
template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    if (AcceptsMaterial())
        transfer.Transfer(m_Material, "m_Material", kMaterialMetaFlags);
    if (AcceptsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", kMaterialMetaFlags);
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    // The bools may leave the stream at an odd offset, so it is padded before anything else is
    // transferred.
    transfer.Align();
}

IMPLEMENT_OBJECT_TRANSFERS(Collider, "Collider", 1)

void Collider::RegisterClassInfo()
{
    // The parent class must be known before RegisterClass names it; the lookup keeps it from being
    // registered twice.
    if (Object::FindClassInfo(Deroz::Component::kClassID) == nullptr)
        Deroz::Component::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Component::kClassID, "Collider", sizeof(Collider), nullptr, true);
}

void Collider::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnLayersChanged, &HandleLayersChanged, kMessageArgumentNone);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kForceRecreateCollider, &HandleForceRecreate,
                                              kMessageArgumentNone);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageArgumentInt);
}

// The game object's own body wins over those of its ancestors, and the nearest ancestor over
// farther ones. A body that is inactive or ignored does not end the search: with an ignored body
// on the parent and an active one on the grandparent, the grandparent's is returned.
Deroz::Component* Collider::FindAttachedBody(Deroz::Component* ignoredBody) const
{
    // Bodies are components of class 54, which only a body component registers.
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    const auto usable = [ignoredBody](Deroz::Component* body)
    { return body != nullptr && body != ignoredBody && body->IsActive(); };
    Deroz::Component* const own = GetGameObject().QueryComponentExactClass(Rigidbody::kClassID);
    if (usable(own))
        return own;
    const Transform* const transform = static_cast<const Transform*>(GetGameObject().QueryTransform());
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        if (parent->GetGameObjectPtr() == nullptr)
            continue;
        Deroz::Component* const body = parent->GetGameObject().QueryComponentExactClass(Rigidbody::kClassID);
        if (usable(body))
            return body;
    }
    return nullptr;
}

bool Collider::CalculateShapeLocalPose(const Transform& bodyTransform, Matrix4x4f& matrix) const
{
    const Transform* const own = static_cast<const Transform*>(GetGameObject().QueryTransform());
    // Body inverse times collider pose, both without scale, so the result can be turned into a
    // quaternion later. With an unrotated body at x = 10 and the collider at x = 12, the
    // translation is x = 2.
    MultiplyMatrices4x4(bodyTransform.GetWorldToLocalMatrixNoScale(), BuildPoseMatrix(*own), matrix);
    // Entries 3, 7 and 11 are not checked. The first bad value among the others ends the test, but
    // matrix has been written by then, so callers must go by the return value.
    const int entries[13] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15};
    for (const int entry : entries)
    {
        if (!std::isfinite(matrix.m_Data[entry]))
        {
            EngineString message = "Infinity or NaN floating point numbers appear when calculating the transform "
                                   "matrix for a Collider. ";
            message += GetSceneHierarchyPathText(this).c_str();
            ErrorStringObject(message, GetInstanceID());
            return false;
        }
    }
    return true;
}

// Takes only the upper-left 3x3 block and the position. The block has to be a pure rotation, since
// MatrixToQuaternion has no place for scale.
void SetShapeLocalPose(PhysicsKit::Shape& shape, PhysicsKit::RigidActor& actor, const Matrix4x4f& matrix)
{
    Matrix3x3f rotation;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            rotation.Get(row, column) = matrix.Get(row, column);
    }
    shape.SetLocalPose(ToKitTransform(matrix.GetPosition(), MatrixToQuaternion(rotation)));
    WakeUpIfSimulated(&actor);
}

// A static actor carries a null userData, so a collider without a body gives null here although it
// has an actor.
Deroz::Component* Collider::GetAttachedBody() const
{
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr)
        return nullptr;
    return static_cast<Deroz::Component*>(m_Shape->GetActor()->userData);
}

// An unset reference, a material that does not resolve and one without a kit material all fall
// back to the default. The result is still null when there is no default, so callers test it.
PhysicsKit::Material* Collider::ResolveKitMaterial() const
{
    if (const PhysicMaterial* const material = ResolvePhysicMaterial(m_Material.instanceID))
    {
        if (material->kitMaterial != nullptr)
            return material->kitMaterial;
    }
    return GetDefaultKitMaterial();
}

// Reads geometry and actor through m_Shape, so the shape must already be stored there. Without one
// the geometry counts as a box and simulation stays on. A triangle mesh on a kinematic body keeps
// simulation; the same mesh on a moving body loses it but can still be found by scene queries.
uint8_t Collider::ComputeSolidFlags(uint8_t flags) const
{
    const PhysicsKit::RigidActor* const actor = m_Shape != nullptr ? m_Shape->GetActor() : nullptr;
    const PhysicsKit::GeometryType geometry =
        m_Shape != nullptr ? m_Shape->GetGeometryType() : PhysicsKit::kGeometryBox;
    // A mesh or height field on a moving (non-kinematic) body cannot simulate.
    const bool meshOnDynamic =
        actor != nullptr && IsDynamicActor(*actor) &&
        (geometry == PhysicsKit::kGeometryTriangleMesh || geometry == PhysicsKit::kGeometryHeightField) &&
        (static_cast<const PhysicsKit::RigidDynamic*>(actor)->GetRigidBodyFlags() & PhysicsKit::kRigidBodyKinematic) ==
            0;
    if (meshOnDynamic)
        flags &= ~PhysicsKit::kShapeSimulation;
    else
        flags |= PhysicsKit::kShapeSimulation;
    flags |= PhysicsKit::kShapeSceneQuery;
    flags &= ~PhysicsKit::kShapeTrigger;
    return flags;
}

// Leaves m_Shape null on failure, and concrete colliders have to reckon with that. A missing SDK,
// scene or default material ends the call without a message; an actor that cannot be made logs an
// error.
void Collider::CreateActorAndShape(const PhysicsKit::Geometry& geometry, Deroz::Component* ignoredBody)
{
    PhysicsKit::Physics* const physics = GetPhysicsSDK();
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (physics == nullptr || scene == nullptr || GetDefaultKitMaterial() == nullptr)
        return;
    if (Deroz::Component* const found = FindAttachedBody(ignoredBody))
    {
        Rigidbody& body = *static_cast<Rigidbody*>(found);
        // The body's actor is requested before it is read, so the collider does not depend on the
        // body having been set up first.
        body.CreateActor(true);
        PhysicsKit::RigidDynamic* const actor = body.GetActor();
        if (actor == nullptr)
        {
            ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
            return;
        }
        const int32_t mode = body.GetCollisionDetectionMode();
        // Modes 1 and 2 switch on continuous detection for the whole actor; CreateKitShape turns
        // the same mode into filter bits for this shape.
        actor->SetRigidBodyFlag(PhysicsKit::kRigidBodyEnableCcd, mode == 1 || mode == 2);
        CreateKitShape(geometry, *actor, mode, !body.GetDetectCollisions());
        if (m_Shape == nullptr)
            return;
        const Transform* const bodyTransform = static_cast<const Transform*>(body.GetGameObject().QueryTransform());
        Matrix4x4f matrix;
        // When the pose is not finite, the shape stays on the body without a local pose being set.
        if (bodyTransform != nullptr && CalculateShapeLocalPose(*bodyTransform, matrix))
            SetShapeLocalPose(*m_Shape, *actor, matrix);
        // The new shape changes how mass is spread over the body. Passing the current mass back in
        // keeps the mass and recomputes the inertia. Triggers and meshes on moving bodies lack the
        // simulation flag and do not count.
        if (body.IsCenterOfMassAutomatic() && (m_Shape->GetFlags() & PhysicsKit::kShapeSimulation) != 0 &&
            !body.IsKinematic())
            actor->SetMassAndUpdateInertia(actor->GetMass());
        body.MarkVehicleDirty();
        return;
    }

    PhysicsKit::RigidStatic* const actor = physics->CreateRigidStatic(PhysicsKit::Transform());
    if (actor == nullptr)
    {
        ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
        return;
    }
    // The null marks the actor as the collider's own. ReleaseShape, GetAttachedBody,
    // UpdateBodyMass and SupportedMessagesDidChange all test it.
    actor->userData = nullptr;
    CreateKitShape(geometry, *actor, 0, false);
    // The actor is not in the scene yet and nothing else refers to it, so it would leak if it were
    // not released here.
    if (m_Shape == nullptr)
    {
        actor->Release();
        return;
    }
    // The actor was created at the identity pose and is moved before it is added, so the scene
    // does not first see it at the origin.
    SetStaticActorPose();
    scene->AddActor(*actor);
    // CreateKitShape has already set the report bits; this call also hands the collider to the
    // manager when its object listens for trigger stays.
    if (GetGameObjectPtr() != nullptr)
        SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
}

// The actor's userData must be set before this call, because the body's messages are read through
// it. When no material or shape can be had, m_Shape is null on return for a collider that had
// none.
void Collider::CreateKitShape(const PhysicsKit::Geometry& geometry, PhysicsKit::RigidActor& actor, const int bodyMode,
                              const bool suppressCollisions)
{
    PhysicsKit::Material* const material = ResolveKitMaterial();
    if (material == nullptr)
        return;
    m_Shape = actor.CreateShape(geometry, *material, kCreatedShapeFlags);
    if (m_Shape == nullptr)
        return;
    m_Shape->userData = this;

    // m_Shape is already assigned here, which ComputeSolidFlags needs to see the actor and
    // geometry.
    uint8_t flags = m_Shape->GetFlags();
    if (m_IsTrigger)
        flags = (flags & kTriggerFlagsKeep) | PhysicsKit::kShapeSceneQuery | PhysicsKit::kShapeTrigger;
    else
        flags = ComputeSolidFlags(flags);

    // Messages wanted by the collider's object or by the body's object both count: if only a
    // script on the body handles collision stay, this shape still asks for stay reports.
    uint32_t supported = GetGameObjectPtr() != nullptr ? GetGameObject().GetSupportedMessages() : 0;
    if (const Deroz::Component* const body = static_cast<const Deroz::Component*>(actor.userData))
    {
        if (body->GetGameObjectPtr() != nullptr)
            supported |= body->GetGameObject().GetSupportedMessages();
    }
    const uint32_t layer = GetGameObjectPtr() != nullptr ? GetGameObject().GetLayer() : 0;
    const uint32_t word0 = ReportBitsForMessages(supported) | layer;

    // Mode 1 asks for continuous collision against static actors, mode 2 against static and
    // dynamic ones, any other mode for none. The kind bit added next is what the other shape's
    // request is matched with in PhysicsSimulationFilter.
    uint32_t word2 = bodyMode == 1 ? kFilterContinuousStatic
                                   : (bodyMode == 2 ? kFilterContinuousStatic | kFilterContinuousDynamic : 0);
    word2 |= IsDynamicActor(actor) ? kFilterDynamicActor : kFilterStaticActor;
    if (suppressCollisions)
        word2 |= kFilterCollisionSuppressed;

    PhysicsKit::FilterData simulation;
    PhysicsKit::FilterData query;
    simulation.word0 = query.word0 = word0;
    // The collider's address travels in words 1 and 3, from which the filter callback gets back to
    // the collider and its ignore list.
    SplitColliderIdentity(this, simulation.word1, simulation.word3);
    query.word1 = simulation.word1;
    query.word3 = simulation.word3;
    simulation.word2 = word2;
    query.word2 = 0;
    m_Shape->SetSimulationFilterData(simulation);
    m_Shape->SetQueryFilterData(query);
    m_Shape->SetFlags(flags);
    m_Shape->SetRestOffset(0.0f);
    m_Shape->SetContactOffset(m_ContactOffset);
    SetCollisionSuppressed(suppressCollisions);
}

// Changes one bit of word2 and writes the whole record back, so the layer, identity and continuous
// bits survive.
void Collider::SetCollisionSuppressed(const bool suppressed)
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::FilterData data = m_Shape->GetSimulationFilterData();
    if (suppressed)
        data.word2 |= kFilterCollisionSuppressed;
    else
        data.word2 &= ~kFilterCollisionSuppressed;
    m_Shape->SetSimulationFilterData(data);
}

void Collider::ReleaseShape()
{
    if (m_Shape == nullptr)
        return;
    // No vehicle exists whose wheel results could name the shape.
    PhysicsKit::RigidActor* const actor = m_Shape->GetActor();
    // A body's actor may carry other colliders' shapes, so only this shape is detached. A static
    // actor was made for this shape alone and goes as a whole. Clearing m_Shape afterwards makes a
    // second call do nothing.
    if (actor != nullptr && actor->userData != nullptr)
        actor->DetachShape(*m_Shape, true);
    else if (actor != nullptr)
        actor->Release();
    m_Shape = nullptr;
}

// Without a shape nothing happens, so a disabled or inactive collider does not gain one through a
// rebuild.
void Collider::RebuildShape()
{
    if (m_Shape == nullptr)
        return;
    ReleaseShape();
    CreateShape(nullptr);
}

void Collider::CreateShapeIfNeeded()
{
    if (m_Shape == nullptr && IsActive() && m_Enabled)
        CreateShape(nullptr);
}

// The given body is passed over in the search, so the shape lands on a farther active body or on a
// static actor.
void Collider::CreateShapeIgnoringBody(Deroz::Component* body)
{
    if (IsActive() && m_Enabled)
        CreateShape(body);
}

void Collider::SetEnabled(const bool enabled)
{
    if (m_Enabled == enabled)
        return;
    // Stored before CreateShapeIfNeeded, which tests it: after disabling, the shape is released
    // and none is made.
    m_Enabled = enabled;
    // The manager retires the pairs while the shape still exists, hence before ReleaseShape.
    if (!enabled && IsPhysicsManagerLoaded())
        GetPhysicsManager().RetirePairsOf(*this);
    ReleaseShape();
    CreateShapeIfNeeded();
}

// The binary search needs the list sorted by address, and erasing one entry keeps that order. A
// collider that is not in the list is left at that.
void Collider::RemoveIgnoredCollider(const Collider& other)
{
    Collider* const key = const_cast<Collider*>(&other);
    Collider** const found = std::lower_bound(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), key);
    if (found != m_IgnoredColliders.end() && *found == key)
        m_IgnoredColliders.erase(found);
}

void Collider::Deactivate(const int reason)
{
    Component::Deactivate(reason);
    if (IsPhysicsManagerLoaded())
        GetPhysicsManager().RetirePairsOf(*this);
    ReleaseShape();
    // The lists hold raw pointers, so this collider must disappear from the others' lists before
    // it can be deleted. Skipping itself keeps the loop from erasing out of the list it is
    // walking.
    for (Collider* const other : m_IgnoredColliders)
    {
        if (other != this)
            other->RemoveIgnoredCollider(*this);
    }
    m_IgnoredColliders.clear();
}

bool Collider::IsIgnoring(const Collider& other) const
{
    Collider* const key = const_cast<Collider*>(&other);
    Collider* const* const found = std::lower_bound(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), key);
    return found != m_IgnoredColliders.end() && *found == key;
}

void Collider::PostLoadSetup(const int mode)
{
    Component::PostLoadSetup(mode);
    if (!IsActive() || !m_Enabled)
    {
        ReleaseShape();
        return;
    }
    // A shape that survived the load still has the old settings, so the loaded values are applied
    // to it. A collider without a shape takes them from its fields when CreateShapeIfNeeded builds
    // one.
    if (m_Shape != nullptr)
    {
        if (AcceptsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateShapeIfNeeded();
    UpdateBodyMass();
}

void Collider::SetMaterial(const PhysicMaterialReference& material)
{
    if (!AcceptsMaterial())
    {
        ErrorStringObject(
            FormatString("Setting the Material property is not supported for Colliders of type %s.", GetClassName()),
            GetInstanceID());
    }
    m_Material = material;
    // Without a shape the stored reference is enough, as CreateKitShape resolves it on creation.
    if (m_Shape == nullptr)
        return;
    PhysicsKit::Material* kitMaterial = ResolveKitMaterial();
    if (kitMaterial != nullptr)
        m_Shape->SetMaterials(&kitMaterial, 1);
}

void Collider::SetIsTrigger(const bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    uint8_t flags = m_Shape->GetFlags();
    if (trigger)
        flags = (flags & kTriggerFlagsKeep) | PhysicsKit::kShapeSceneQuery | PhysicsKit::kShapeTrigger;
    else
        flags = ComputeSolidFlags(flags);
    m_Shape->SetFlags(flags);
    // Turning the trigger state on or off removes or adds a simulating shape, which the body's
    // mass distribution depends on.
    UpdateBodyMass();
}

void Collider::SupportedMessagesDidChange(const uint32_t supported)
{
    // The report bits of a shape on a body also cover the messages of the body's object, which
    // this mask need not include, so only shapes on static actors are updated.
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr || m_Shape->GetActor()->userData != nullptr)
        return;
    if ((supported & kSupportedMessageTriggerStay) != 0 && IsPhysicsManagerLoaded())
        GetPhysicsManager().AddTriggerStaysOf(*this);
    PhysicsKit::FilterData data = m_Shape->GetSimulationFilterData();
    // Keeps the layer and replaces everything above it, so reports no longer wanted are dropped
    // too.
    data.word0 = (data.word0 & kFilterLayerMask) | ReportBitsForMessages(supported);
    m_Shape->SetSimulationFilterData(data);
}

void Collider::RefreshLayer()
{
    if (m_Shape == nullptr || GetGameObjectPtr() == nullptr)
        return;
    PhysicsKit::FilterData simulation = m_Shape->GetSimulationFilterData();
    PhysicsKit::FilterData query = m_Shape->GetQueryFilterData();
    // The layer fills the low eight bits, the report bits lie above: 0x00000105 with a new layer
    // of 9 becomes 0x00000109. Both records get the same word.
    const uint32_t word0 = (simulation.word0 & 0xFFFFFF00u) | GetGameObject().GetLayer();
    simulation.word0 = word0;
    query.word0 = word0;
    SplitColliderIdentity(this, simulation.word1, simulation.word3);
    query.word1 = simulation.word1;
    query.word3 = simulation.word3;
    m_Shape->SetSimulationFilterData(simulation);
    m_Shape->SetQueryFilterData(query);
}

void Collider::OnForceRecreate()
{
    if (IsActive() && m_Enabled)
        CreateShape(nullptr);
}

void Collider::OnTransformChanged(const int32_t flags)
{
    // Only a new parent can put the collider under another body, so plain moves end here.
    if ((flags & kTransformParentChanged) == 0 || m_Shape == nullptr)
        return;
    // Moved from under a body to a place without one, the collider has a body on the left and null
    // on the right, and is rebuilt on a static actor. Under the same body the shape is kept.
    if (GetAttachedBody() != FindAttachedBody(nullptr))
        RebuildShape();
}

Matrix4x4f Collider::BuildPoseMatrix(const Transform& transform) const
{
    Matrix4x4f pose;
    pose.SetTR(transform.GetPosition(), transform.GetRotation());
    return pose;
}

void Collider::SetStaticActorPose()
{
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const Transform* const transform = static_cast<const Transform*>(GetGameObject().QueryTransform());
    if (transform == nullptr)
        return;
    m_Shape->GetActor()->SetGlobalPose(ToKitTransform(transform->GetPosition(), transform->GetRotation()), true);
}

// Without a shape the result is a box of zero size at the transform's position, or at the origin
// when there is no transform.
AABB Collider::GetWorldBounds() const
{
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr)
    {
        const Transform* const transform =
            GetGameObjectPtr() != nullptr ? static_cast<const Transform*>(GetGameObject().QueryTransform()) : nullptr;
        return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f),
                    Vector3f(0.0f, 0.0f, 0.0f));
    }
    // The local pose is relative to the actor, so the actor's pose comes first in the product.
    const PhysicsKit::Transform pose = [this]
    {
        const PhysicsKit::Transform actorPose = m_Shape->GetActor()->GetGlobalPose();
        const PhysicsKit::Transform local = m_Shape->GetLocalPose();
        return PhysicsKit::Multiply(actorPose, local);
    }();
    const PhysicsKit::Bounds3 bounds = PhysicsKit::GetWorldBounds(m_Shape->GetGeometry(), pose, 1.0f);
    const Vector3f minimum(bounds.minimum.x, bounds.minimum.y, bounds.minimum.z);
    const Vector3f maximum(bounds.maximum.x, bounds.maximum.y, bounds.maximum.z);
    // AABB takes centre and half size: a minimum of 1 and a maximum of 5 give 3 and 2.
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Static actors have a null userData and no mass to update; any other userData is taken to be a
// Rigidbody.
void Collider::UpdateBodyMass()
{
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr || m_Shape->GetActor()->userData == nullptr)
        return;
    static_cast<Rigidbody*>(m_Shape->GetActor()->userData)->UpdateMassDistribution();
}
