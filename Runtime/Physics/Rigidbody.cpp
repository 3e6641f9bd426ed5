/*
 * Keeps a kit dynamic actor in step with the settings stored on the body. Most setters store their
 * value and pass it on when an actor exists, while pose and velocity live in the actor alone.
 * CreateActor makes the actor, or swaps it for a new one when its scene membership must change,
 * and ReleaseActor takes it apart and lets the colliders build shapes without this body. Changes
 * to mass, constraints or the kinematic state run through UpdateMassDistribution, which derives
 * the inertia before ApplyConstraints locks axes in it. A null actor is a normal state throughout.
 */
#include "Runtime/Physics/Rigidbody.h"

#include <cmath>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsKitConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsSDK.h"

const char kRotationNotUnitMessage[] = "Rotation quaternions must be unit length.";

namespace
{
constexpr float kMinimumMass = 1e-7f;
constexpr float kMaximumMass = 1e9f;
constexpr float kMinimumInertia = 1.1920929e-7f;
constexpr char kInertiaNotPositive[] = "Inertia tensor must be larger then zero in all coordinates.";
constexpr size_t kStackShapeCount = 248;

PhysicsKit::Quat ToKit(const Quaternionf& q)
{
    return PhysicsKit::Quat{q.x, q.y, q.z, q.w};
}

Quaternionf FromKit(const PhysicsKit::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// The actor's shapes, on the stack up to kStackShapeCount and on the heap beyond.
class ShapeList
{
public:
    explicit ShapeList(const PhysicsKit::RigidActor& actor) : m_Count(actor.GetNbShapes())
    {
        // 248 shapes still fit the stack array, and 249 move the whole list to the heap. The list
        // is a snapshot: shapes attached or released later do not show up in it.
        if (m_Count > kStackShapeCount)
        {
            m_Heap.resize_uninitialized(m_Count);
            m_Shapes = m_Heap.data();
        }
        actor.GetShapes(m_Shapes, m_Count);
    }
    uint32_t size() const { return m_Count; }
    PhysicsKit::Shape* operator[](const uint32_t index) const { return m_Shapes[index]; }

private:
    PhysicsKit::Shape* m_Stack[kStackShapeCount];
    dynamic_array<PhysicsKit::Shape*> m_Heap{MemoryLabel::TempAlloc};
    // Points into this same object until the heap is needed, so a copied list would still refer to
    // the first one's array.
    PhysicsKit::Shape** m_Shapes = m_Stack;
    uint32_t m_Count;
};

Collider* ColliderOf(const PhysicsKit::Shape* shape)
{
    // userData is read back as a Collider pointer, so whatever is stored there on a shape must
    // have been a Collider pointer as well. A shape without one yields null.
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}
} // namespace

bool IsUnitRotation(const Quaternionf& q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    // Lengths from about 0.99 to 1.01 pass, which leaves room for rounding. A zero quaternion is
    // off by 1 and fails.
    return std::fabs(Magnitude(q) - 1.0f) <= 0.01f;
}

void WakeUpIfSimulated(PhysicsKit::RigidActor* actor)
{
    // Null is accepted, so callers need not check. The concrete type is tested before the downcast
    // below, which would be invalid for another kind of actor.
    if (actor == nullptr || actor->GetConcreteType() != PhysicsKit::kConcreteRigidDynamic ||
        actor->GetScene() == nullptr)
        return;
    PhysicsKit::RigidDynamic& dynamic = *static_cast<PhysicsKit::RigidDynamic*>(actor);
    if ((dynamic.GetRigidBodyFlags() & PhysicsKit::kRigidBodyKinematic) == 0)
        dynamic.WakeUp();
}

// An index of -1 means no vehicle and no body list. The applied modes start equal to the wanted
// ones, so setting a default value again rebuilds nothing.
Rigidbody::Rigidbody(const MemoryLabel label)
    : Component(label), m_Actor(nullptr), m_VehicleIndex(-1), m_Mass(1.0f), m_Drag(0.0f), m_AngularDrag(0.05f),
      m_InScene(false), m_AutomaticCenterOfMass(true), m_AutomaticTensorRotation(true), m_UseGravity(true),
      m_IsKinematic(false), m_Constraints(0), m_CollisionDetectionMode(0), m_AppliedCollisionDetectionMode(0),
      m_DetectCollisions(true), m_AppliedDetectCollisions(true), m_Interpolation(kInterpolateNone),
      m_WriteBackSuppression(0), m_InterpolationNode(nullptr), m_BodyList(-1)
{
}

Rigidbody::~Rigidbody()
{
    // The colliders are not rebuilt here, because that would hand them a body in the middle of its
    // destruction.
    ReleaseActor(false);
}

void Rigidbody::Deactivate(const int reason)
{
    Component::Deactivate(reason);
    // The colliders may outlive the active body, so they get new shapes made without it.
    ReleaseActor(true);
}

void Rigidbody::CreateActor(const bool addToScene)
{
    // An actor whose scene membership already matches is kept. One that differs is replaced
    // further down rather than moved.
    if (m_Actor != nullptr && m_InScene == addToScene)
        return;
    PhysicsKit::Physics* const physics = GetPhysicsSDK();
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (physics == nullptr || scene == nullptr || !IsPhysicsManagerLoaded())
        return;
    const PhysicsManager& manager = GetPhysicsManager();
    // The new actor is made before the old one is touched, so a failed creation leaves the body as
    // it was.
    PhysicsKit::RigidDynamic* const actor = physics->CreateRigidDynamic(PhysicsKit::Transform());
    if (actor == nullptr)
        return;
    actor->SetSolverIterationCounts(static_cast<uint32_t>(manager.GetSolverIterationCount()), 1);
    actor->SetSleepThreshold(manager.GetSleepThreshold());
    actor->userData = this;

    if (m_Actor == nullptr)
    {
        m_InScene = addToScene;
        m_Actor = actor;
        // The actor starts where the game object stands.
        if (const Transform* const transform = GetGameObjectPtr() != nullptr
                                                   ? static_cast<const Transform*>(GetGameObject().QueryTransform())
                                                   : nullptr)
            actor->SetGlobalPose(ToKitTransform(transform->GetPosition(), transform->GetRotation()), false);
        // A starting value. UpdateMassDistribution replaces it with one derived from the shapes
        // once a solid one is attached, unless the inertia was set by hand.
        actor->SetMassSpaceInertiaTensor(PhysicsKit::Vec3{1.0f, 1.0f, 1.0f});
        actor->SetMass(m_Mass);
        actor->SetLinearDamping(m_Drag);
        actor->SetAngularDamping(m_AngularDrag);
        actor->SetActorFlag(PhysicsKit::kActorDisableGravity, !m_UseGravity);
        actor->SetRigidBodyFlag(PhysicsKit::kRigidBodyKinematic, m_IsKinematic);
    }
    else
    {
        // Everything worth keeping is read out first. This reference is dead once ReleaseActor has
        // run, so no line after that call may use it.
        PhysicsKit::RigidDynamic& old = *m_Actor;
        const PhysicsKit::Transform massPose = old.GetCMassLocalPose();
        const PhysicsKit::Vec3 inertia = old.GetMassSpaceInertiaTensor();
        const PhysicsKit::Vec3 velocity = old.GetLinearVelocity();
        const PhysicsKit::Vec3 angularVelocity = old.GetAngularVelocity();
        uint32_t positionIterations = 0;
        uint32_t velocityIterations = 0;
        old.GetSolverIterationCounts(positionIterations, velocityIterations);
        const float sleepThreshold = old.GetSleepThreshold();
        const PhysicsKit::Transform pose = old.GetGlobalPose();
        // This also leaves the body list and gives up the interpolation node. Both are taken up
        // again at the end of the function.
        ReleaseActor(true);
        m_Actor = actor;
        m_InScene = addToScene;
        actor->SetGlobalPose(pose, false);
        PhysicsKit::Transform restoredPose = actor->GetCMassLocalPose();
        // One flag covers both the centre of mass and the inertia tensor, so a hand-set value of
        // either carries both over. The tensor's rotation has its own flag below.
        if (!m_AutomaticCenterOfMass)
        {
            restoredPose.p = massPose.p;
            actor->SetMassSpaceInertiaTensor(inertia);
        }
        if (!m_AutomaticTensorRotation)
            restoredPose.q = massPose.q;
        actor->SetCMassLocalPose(restoredPose);
        actor->SetLinearVelocity(velocity, false);
        actor->SetAngularVelocity(angularVelocity, false);
        // Puts the old actor's counts back over the manager's defaults that were set at creation.
        actor->SetSolverIterationCounts(positionIterations, velocityIterations);
        actor->SetSleepThreshold(sleepThreshold);
        // Sets the flag directly, since SetIsKinematic would see a difference on a kinematic body
        // and could broadcast a collider rebuild in the middle of the swap.
        ApplyKinematicFlag(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetectionMode);
        SetDetectCollisions(m_DetectCollisions);
        SetConstraints(m_Constraints);
    }

    if (addToScene)
    {
        scene->AddActor(*m_Actor);
        if (GetGameObjectPtr() != nullptr)
            UpdateSupportedMessages(GetGameObject().GetSupportedMessages());
    }
    JoinBodyList();
    UpdateInterpolationNode();
}

void Rigidbody::ReleaseActor(const bool recreateColliders)
{
    if (m_Actor != nullptr)
    {
        // The colliders are noted before any shape goes, because after the release the actor can
        // no longer lead back to them.
        dynamic_array<Collider*> colliders(MemoryLabel::TempAlloc);
        {
            const ShapeList shapes(*m_Actor);
            for (uint32_t index = 0; index < shapes.size(); ++index)
            {
                if (Collider* const collider = ColliderOf(shapes[index]))
                    colliders.push_back(collider);
            }
        }
        for (Collider* const collider : colliders)
            collider->ReleaseShape();
        PhysicsKit::RigidDynamic* const actor = m_Actor;
        // Cleared before the removal and the rebuilding, so code reached from there finds a body
        // without an actor instead of one that is going away.
        m_Actor = nullptr;
        if (actor->GetScene() != nullptr)
            actor->GetScene()->RemoveActor(*actor);
        actor->Release();
        m_InScene = false;
        if (recreateColliders)
        {
            // The body is named as the one to ignore, as the collider search could otherwise
            // settle on it again.
            for (Collider* const collider : colliders)
                collider->CreateShapeIgnoringBody(this);
        }
    }
    // From here on the steps also run for a body that had no actor. With the actor gone the
    // interpolation node is no longer wanted, so the manager is told to drop it.
    m_InScene = false;
    UpdateInterpolationNode();
    // No shape built under an older mode is left, so the applied modes are brought level with the
    // wanted ones.
    m_AppliedCollisionDetectionMode = m_CollisionDetectionMode;
    m_AppliedDetectCollisions = m_DetectCollisions;
    LeaveBodyList();
}

void Rigidbody::JoinBodyList()
{
    if (m_BodyList >= 0 || !IsPhysicsManagerLoaded() || GetGameObjectPtr() == nullptr)
        return;
    // Parents are written back before their children: the list is the depth.
    int depth = 0;
    const Transform* transform = static_cast<const Transform*>(GetGameObject().QueryTransform());
    // A root object gets list 0, its child 1, its grandchild 2. Deeper levels than the last list
    // all share that one.
    while (transform != nullptr && transform->GetParent() != nullptr && depth < kPhysicsBodyListCount - 1)
    {
        transform = transform->GetParent();
        ++depth;
    }
    // The depth is remembered as it was on joining. LeaveBodyList must name the same list even if
    // the object has since been given another parent.
    m_BodyList = depth;
    GetPhysicsManager().AddBody(*this, depth);
}

void Rigidbody::LeaveBodyList()
{
    if (m_BodyList < 0)
        return;
    if (IsPhysicsManagerLoaded())
        GetPhysicsManager().RemoveBody(*this, m_BodyList);
    m_BodyList = -1;
}

void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* const manager = GetPhysicsManagerPtr();
    // The wanted state is worked out afresh and compared with the node, so the function can be
    // called after any change and does nothing when they already agree.
    const bool wanted = m_Interpolation != kInterpolateNone && m_Actor != nullptr && m_InScene;
    if (wanted && m_InterpolationNode == nullptr && manager != nullptr)
        m_InterpolationNode = manager->AddInterpolatedBody(*this);
    else if (!wanted && m_InterpolationNode != nullptr)
    {
        // Without a manager the pointer is simply forgotten.
        if (manager != nullptr)
            manager->RemoveInterpolatedBody(m_InterpolationNode);
        m_InterpolationNode = nullptr;
    }
}

void Rigidbody::SetInterpolation(const uint8_t mode)
{
    m_Interpolation = mode;
    UpdateInterpolationNode();
}

void Rigidbody::MarkVehicleDirty()
{
    if (m_VehicleIndex != -1 && IsPhysicsManagerLoaded())
        GetPhysicsManager().MarkVehicleDirty(m_VehicleIndex);
}

void Rigidbody::UpdateSupportedMessages(const uint32_t supported)
{
    if (m_Actor == nullptr)
        return;
    const ShapeList shapes(*m_Actor);
    for (uint32_t index = 0; index < shapes.size(); ++index)
    {
        PhysicsKit::Shape& shape = *shapes[index];
        // Each shape starts from the body's messages and adds those of its own collider's object,
        // so a handler on either one is enough to turn a report on.
        uint32_t mask = supported;
        if (const Collider* const collider = ColliderOf(&shape))
        {
            if (collider->GetGameObjectPtr() != nullptr)
                mask |= collider->GetGameObject().GetSupportedMessages();
            if ((mask & kSupportedMessageTriggerStay) != 0 && IsPhysicsManagerLoaded())
                GetPhysicsManager().AddTriggerStaysOf(*collider);
        }
        PhysicsKit::FilterData data = shape.GetSimulationFilterData();
        // The low byte is kept and the bits above it are replaced: a word0 of 0x305 keeps 0x05 and
        // gets new report bits. Masking first lets reports that are no longer wanted disappear.
        data.word0 = (data.word0 & 0xFFu) | ReportBitsForMessages(mask);
        shape.SetSimulationFilterData(data);
    }
}

void Rigidbody::SupportedMessagesDidChange(const uint32_t supported)
{
    UpdateSupportedMessages(supported);
}

// --- Setters.

void Rigidbody::SetMass(const float mass)
{
    // A mass of 0 becomes 1e-7 and 5e9 becomes 1e9. The clamped value is the one stored.
    m_Mass = mass < kMinimumMass ? kMinimumMass : (mass > kMaximumMass ? kMaximumMass : mass);
    if (m_Actor == nullptr)
        return;
    // With a hand-set centre or inertia just the mass number changes. Otherwise the inertia has to
    // be derived again for the new mass.
    if (m_AutomaticCenterOfMass)
        UpdateMassDistribution();
    else
        m_Actor->SetMass(m_Mass);
}

void Rigidbody::SetDrag(const float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(const float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetAngularDamping(drag);
}

void Rigidbody::SetConstraints(const int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // Picks out bits that are being removed. Going from binary 110 to 010 leaves 100, so a
    // sleeping body is woken to use its new freedom. Going from 010 to 110 leaves 0 and wakes
    // nothing.
    if ((m_Constraints & ~constraints) != 0)
        WakeUpIfSimulated(m_Actor);
    m_Constraints = constraints;
    // Needed when bits are removed too: a freed axis still has the zero inertia that
    // ApplyConstraints gave it until the distribution is derived again.
    UpdateMassDistribution();
}

bool Rigidbody::HasConcaveMeshCollider() const
{
    const auto isConcave = [](const Collider* collider)
    {
        return collider != nullptr && collider->GetClassIDVirtual() == MeshCollider::kClassID &&
               !static_cast<const MeshCollider*>(collider)->GetConvex();
    };
    // Needs an actor, which the caller checks. The attached shapes are tried first, as they are
    // cheaper to look through than the object tree.
    const ShapeList shapes(*m_Actor);
    for (uint32_t index = 0; index < shapes.size(); ++index)
    {
        if (isConcave(ColliderOf(shapes[index])))
            return true;
    }
    // A concave collider that lost its shape while the body moved by itself
    // is still this body's: it must hear the switch back to kinematic.
    if (GetGameObjectPtr() == nullptr)
        return false;
    dynamic_array<const Transform*> pending(MemoryLabel::TempAlloc);
    if (const Transform* const root = static_cast<const Transform*>(GetGameObject().QueryTransform()))
        pending.push_back(root);
    // A depth-first walk over the body's object and everything below it, with a list in place of
    // recursion.
    while (!pending.empty())
    {
        const Transform* const transform = pending.back();
        pending.pop_back();
        if (const Deroz::GameObject* const gameObject = transform->GetGameObjectPtr())
        {
            for (int index = 0; index < gameObject->GetComponentCount(); ++index)
            {
                const Deroz::Component& component = gameObject->GetComponentAtIndex(index);
                if (component.GetClassIDVirtual() != MeshCollider::kClassID)
                    continue;
                const MeshCollider& collider = static_cast<const MeshCollider&>(component);
                // Only concave colliders without a shape matter here. The body check leaves out
                // those under a nested body, which belong to that one.
                if (isConcave(&collider) && collider.GetShape() == nullptr &&
                    collider.FindAttachedBody(nullptr) == this)
                    return true;
            }
        }
        for (size_t child = 0; child < transform->GetChildrenCount(); ++child)
            pending.push_back(transform->GetChild(child));
    }
    return false;
}

void Rigidbody::BroadcastForceRecreate()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    Transform* const transform = static_cast<Transform*>(GetGameObject().QueryTransform());
    if (transform == nullptr)
        return;
    MessageArgument argument = {};
    transform->BroadcastNativeMessage(kForceRecreateCollider, argument);
}

void Rigidbody::ApplyKinematicFlag(const bool kinematic)
{
    m_Actor->SetRigidBodyFlag(PhysicsKit::kRigidBodyKinematic, kinematic);
}

void Rigidbody::SetIsKinematic(const bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr)
        return;
    // The actor's own flag is compared, because the stored member was overwritten a moment ago and
    // can no longer tell whether anything changes.
    const bool current = (m_Actor->GetRigidBodyFlags() & PhysicsKit::kRigidBodyKinematic) != 0;
    if (current == kinematic)
        return;
    // Concave meshes only live on kinematic bodies: they lose their shapes
    // before the body moves by itself and regain them once it is kinematic.
    const bool concave = m_InScene && HasConcaveMeshCollider();
    if (concave && !kinematic)
        BroadcastForceRecreate();
    ApplyKinematicFlag(kinematic);
    if (concave && kinematic)
        BroadcastForceRecreate();
    // The broadcast runs collider code that works on this body, so the actor is checked again
    // before it is used.
    if (m_Actor == nullptr)
        return;
    UpdateInterpolationNode();
    // UpdateMassDistribution returns early for a kinematic body, before it reaches the
    // constraints, so they are applied here for that case.
    if (m_Constraints != 0)
        ApplyConstraints();
    UpdateMassDistribution();
    // Read back from the actor, so the stored value matches what the kit holds.
    m_IsKinematic = (m_Actor->GetRigidBodyFlags() & PhysicsKit::kRigidBodyKinematic) != 0;
    m_WriteBackSuppression &= ~1u;
    if (!m_IsKinematic)
        WakeUpIfSimulated(m_Actor);
}

void Rigidbody::SetUseGravity(const bool useGravity)
{
    // A sleeping body would stay where it is after gravity comes on. Turning gravity off needs no
    // waking.
    if (useGravity)
        WakeUpIfSimulated(m_Actor);
    if (m_Actor != nullptr)
        m_Actor->SetActorFlag(PhysicsKit::kActorDisableGravity, !useGravity);
    m_UseGravity = useGravity;
}

void Rigidbody::RebuildShapesOnActor()
{
    if (m_Actor == nullptr)
        return;
    // Collected up front because RebuildShape changes the actor's shapes while the loop runs.
    dynamic_array<Collider*> colliders(MemoryLabel::TempAlloc);
    {
        const ShapeList shapes(*m_Actor);
        for (uint32_t index = 0; index < shapes.size(); ++index)
        {
            if (Collider* const collider = ColliderOf(shapes[index]))
                colliders.push_back(collider);
        }
    }
    for (Collider* const collider : colliders)
        collider->RebuildShape();
}

void Rigidbody::SetCollisionDetectionMode(const int32_t mode)
{
    m_CollisionDetectionMode = mode;
    // Shapes are rebuilt only when the mode differs from the one they were built under, so
    // repeating a value costs nothing.
    if (mode == m_AppliedCollisionDetectionMode)
        return;
    m_AppliedCollisionDetectionMode = mode;
    RebuildShapesOnActor();
}

void Rigidbody::SetDetectCollisions(const bool detect)
{
    m_DetectCollisions = detect;
    if (detect == m_AppliedDetectCollisions)
        return;
    m_AppliedDetectCollisions = detect;
    RebuildShapesOnActor();
}

void Rigidbody::SetCenterOfMass(const Vector3f& centre)
{
    // From now on UpdateMassDistribution puts the centre and the inertia back after each
    // recalculation instead of taking the derived ones.
    m_AutomaticCenterOfMass = false;
    if (m_Actor == nullptr)
        return;
    PhysicsKit::Transform pose = m_Actor->GetCMassLocalPose();
    pose.p = ToKit(centre);
    m_Actor->SetCMassLocalPose(pose);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_AutomaticCenterOfMass = false;
    // Written as a negated test so that a NaN component, which fails every comparison, is refused
    // as well.
    if (!(tensor.x > kMinimumInertia && tensor.y > kMinimumInertia && tensor.z > kMinimumInertia))
    {
        ErrorStringObject(kInertiaNotPositive, GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->SetMassSpaceInertiaTensor(ToKit(tensor));
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_AutomaticTensorRotation = false;
    if (m_Actor == nullptr)
        return;
    PhysicsKit::Transform pose = m_Actor->GetCMassLocalPose();
    pose.q = ToKit(rotation);
    m_Actor->SetCMassLocalPose(pose);
    UpdateMassDistribution();
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    Vector3f v = velocity;
    // A frozen axis drops its part of the request: with only Y frozen, (1, 2, 3) is passed on as
    // (1, 0, 3).
    if ((m_Constraints & kFreezePositionX) != 0)
        v.x = 0.0f;
    if ((m_Constraints & kFreezePositionY) != 0)
        v.y = 0.0f;
    if ((m_Constraints & kFreezePositionZ) != 0)
        v.z = 0.0f;
    if (m_Actor != nullptr)
        m_Actor->SetLinearVelocity(ToKit(v), true);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    Vector3f w = velocity;
    if ((m_Constraints & kFreezeRotationX) != 0)
        w.x = 0.0f;
    if ((m_Constraints & kFreezeRotationY) != 0)
        w.y = 0.0f;
    if ((m_Constraints & kFreezeRotationZ) != 0)
        w.z = 0.0f;
    if (m_Actor != nullptr)
        m_Actor->SetAngularVelocity(ToKit(w), true);
}

void Rigidbody::MoveTo(const PhysicsKit::Transform& pose, const bool positionChanged)
{
    // Needs an actor, which SetPosition and SetRotation check. The flag tells which half of the
    // pose the caller changed.
    if (m_IsKinematic)
    {
        if (m_InScene)
        {
            // The target keeps its other half, or takes the current one.
            PhysicsKit::Transform target;
            if (!m_Actor->GetKinematicTarget(target))
                target = pose;
            // Just the changed half is written, so a target rotation already set for the step is
            // not lost when a position follows it.
            if (positionChanged)
                target.p = pose.p;
            else
                target.q = pose.q;
            m_Actor->SetKinematicTarget(target);
        }
        m_WriteBackSuppression &= ~1u;
    }
    else if (m_InterpolationNode != nullptr)
    {
        m_InterpolationNode->skip = 1;
    }
    m_Actor->SetGlobalPose(pose, true);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    PhysicsKit::Transform pose = m_Actor->GetGlobalPose();
    pose.p = ToKit(position);
    MoveTo(pose, true);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    // Tested before the actor, so a bad rotation is reported even on a body that has none.
    if (!IsUnitRotation(rotation))
    {
        ErrorStringObject(kRotationNotUnitMessage, GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    PhysicsKit::Transform pose = m_Actor->GetGlobalPose();
    pose.q = ToKit(rotation);
    MoveTo(pose, false);
}

// --- Getters.

Vector3f Rigidbody::GetPosition() const
{
    // Without an actor there is no pose or motion to read, and these getters answer with zero
    // vectors or the identity rotation.
    return m_Actor != nullptr ? FromKit(m_Actor->GetGlobalPose().p) : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetGlobalPose().q) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

float Rigidbody::GetMass() const
{
    // The stored mass stands in while there is no actor.
    return m_Actor != nullptr ? m_Actor->GetMass() : m_Mass;
}

// --- Mass and constraints.

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    // A kinematic body takes the mass number alone, and no inertia is derived from its shapes.
    if (m_IsKinematic)
    {
        m_Actor->SetMass(m_Mass);
        return;
    }
    bool hasSolid = false;
    {
        const ShapeList shapes(*m_Actor);
        // Trigger shapes do not count as solid, so a body that has nothing else takes the other
        // branch.
        for (uint32_t index = 0; index < shapes.size() && !hasSolid; ++index)
            hasSolid = (shapes[index]->GetFlags() & PhysicsKit::kShapeTrigger) == 0;
    }
    if (hasSolid)
    {
        // Saved before the recalculation overwrites them, and restored below when the centre or
        // the inertia was set by hand.
        const PhysicsKit::Transform massPose = m_Actor->GetCMassLocalPose();
        const PhysicsKit::Vec3 inertia = m_Actor->GetMassSpaceInertiaTensor();
        m_Actor->SetMassAndUpdateInertia(m_Mass, m_AutomaticTensorRotation ? nullptr : &massPose.p);
        if (!m_AutomaticCenterOfMass)
        {
            m_Actor->SetCMassLocalPose(massPose);
            m_Actor->SetMassSpaceInertiaTensor(inertia);
        }
    }
    else
    {
        if (m_AutomaticTensorRotation)
        {
            PhysicsKit::Transform pose = m_Actor->GetCMassLocalPose();
            // With no solid shape to derive a centre from, it falls back to the actor's origin.
            pose.p = PhysicsKit::Vec3{};
            m_Actor->SetCMassLocalPose(pose);
        }
        if (m_AutomaticCenterOfMass)
            m_Actor->SetMass(m_Mass);
    }
    // Has to come last, as the recalculation above may have given locked axes a positive inertia
    // again.
    if (m_Constraints != 0)
        ApplyConstraints();
}

void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const Transform* const transform = static_cast<const Transform*>(GetGameObject().QueryTransform());
    if (transform == nullptr)
        return;
    const PhysicsKit::Transform massLocal = m_Actor->GetCMassLocalPose();
    const PhysicsKit::Transform global = m_Actor->GetGlobalPose();
    Vector3f velocity = FromKit(m_Actor->GetLinearVelocity());
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);

    // The world centre of mass is worked out twice, from the transform and from the actor. The two
    // differ by whatever the actor has drifted from the transform.
    const Vector3f fromTransform = position + RotateVectorByQuat(rotation, FromKit(massLocal.p));
    const Vector3f fromActor = FromKit(global.p) + RotateVectorByQuat(FromKit(global.q), FromKit(massLocal.p));
    Vector3f centre = fromActor;
    const int32_t positionBits[3] = {kFreezePositionX, kFreezePositionY, kFreezePositionZ};
    for (int axis = 0; axis < 3; ++axis)
    {
        if ((m_Constraints & positionBits[axis]) == 0)
            continue;
        // A frozen axis goes back to the transform's value and the others keep the actor's. With Y
        // frozen, an actor centre of (3, 4.9, 0) and a transform centre of (0, 5, 0) give (3, 5,
        // 0).
        centre[axis] = fromTransform[axis];
        velocity[axis] = 0.0f;
    }
    if (!m_IsKinematic)
        m_Actor->SetLinearVelocity(ToKit(velocity), false);

    const int32_t rotationBits[3] = {kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ};
    if ((m_Constraints & (kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ)) != 0)
    {
        const Quaternionf massRotation = FromKit(global.q) * FromKit(massLocal.q);
        // The inertia is given along the axes of the mass frame, so the world angular velocity is
        // turned into that frame before single axes are cleared.
        Vector3f angular = RotateVectorByQuat(Conjugate(massRotation), FromKit(m_Actor->GetAngularVelocity()));
        PhysicsKit::Vec3 inertia = m_Actor->GetMassSpaceInertiaTensor();
        float* const components[3] = {&inertia.x, &inertia.y, &inertia.z};
        bool changed = false;
        for (int axis = 0; axis < 3; ++axis)
        {
            // Zero inertia marks an axis that is already locked. Skipping it lets repeated calls
            // pass without touching the actor's spin again.
            if ((m_Constraints & rotationBits[axis]) == 0 || !(*components[axis] > 0.0f))
                continue;
            *components[axis] = 0.0f;
            angular[axis] = 0.0f;
            changed = true;
        }
        if (changed)
        {
            m_Actor->SetMassSpaceInertiaTensor(inertia);
            // Turned back into world space, undoing the conjugate rotation above.
            if (!m_IsKinematic)
                m_Actor->SetAngularVelocity(ToKit(RotateVectorByQuat(massRotation, angular)), true);
        }
    }

    // The actor's frame follows the centre of mass.
    PhysicsKit::Transform pose = global;
    // Solves for the origin that puts the centre of mass at the wanted point. With a local centre
    // of (0, 1, 0), no rotation and a wanted centre of (3, 5, 0), the actor goes to (3, 4, 0). Its
    // rotation stays as it was.
    pose.p = ToKit(centre - RotateVectorByQuat(FromKit(global.q), FromKit(massLocal.p)));
    m_Actor->SetGlobalPose(pose, false);
}
