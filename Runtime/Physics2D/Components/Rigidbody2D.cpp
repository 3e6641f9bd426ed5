/*
 * Ties a game object to a body in the 2D solver world and carries settings, Transform changes,
 * forces and root motion to it. Until CreateBody succeeds m_Body is null, and methods that act on
 * the body return without effect. MovePosition and MoveToAngle lend the body a velocity that
 * reaches the target in one fixed step; the real velocity waits in the motion state until the
 * matching Finish call, and the velocity getters and setters use that saved value meanwhile.
 * TransformChanged instead sets the pose directly and rebuilds the joints that depend on it.
 * Deactivate detaches colliders, contacts and joints before the body is destroyed.
 */
#include "Runtime/Physics2D/Components/Rigidbody2D.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/RootMotionData.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/Collider2D.h"
#include "Runtime/Physics2D/Components/Joint2D.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverWheelJoint.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Written with the data; Transfer reads the separate rotation switch only from data stored as
// version 1 or older.
constexpr int32_t kRigidbody2DVersion = 2;
constexpr float kRigidbodyDegreesToRadians = 0.017453292f;
constexpr float kRigidbodyRadiansToDegrees = 57.29578f;
// The lower bound is above zero so that a mass can be divided by.
constexpr float kRigidbodyMassMinimum = 0.0001f;
constexpr float kRigidbodyLimit = 1e6f;
// A Transform write closer than this to the current pose is no teleport
// while the body interpolates.
constexpr float kRigidbodyTeleportThreshold = 0.0001f;

float ClampRigidbodyValue(const float value, const float lower, const float upper)
{
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

// Without a time manager the step is 0.02 seconds, that is 50 steps per second. The move methods
// divide by this value to turn a distance into a velocity.
float GetFixedTimeStep()
{
    const TimeManager* const time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

Transform* TransformOfComponent(const Deroz::Component& component)
{
    Deroz::GameObject* const gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// The integer argument carries the mask of kTransform...Changed bits that TransformChanged tests.
void OnRigidbody2DTransformChanged(Object* receiver, int32_t, const MessageArgument& argument)
{
    static_cast<Rigidbody2D*>(receiver)->TransformChanged(static_cast<uint32_t>(argument.value.intValue));
}

void OnRigidbody2DLayersChanged(Object* receiver, int32_t, const MessageArgument&)
{
    if (SolverBody* const body = static_cast<Rigidbody2D*>(receiver)->GetBody())
        body->SetAwake(true);
}

// The handler passes the message's data by reference, so ApplyRootMotion can set didApply in the
// sender's own object.
void OnRigidbody2DAnimatorMove(Object* receiver, int32_t, const MessageArgument& argument)
{
    if (argument.value.pointerValue != nullptr)
        static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(
            *static_cast<RootMotionData*>(argument.value.pointerValue));
}

// Depth first, a parent's colliders before those of its children. An inactive object cuts off its
// whole subtree, while a child with a rigidbody of its own is not treated specially: its colliders
// are collected too.
void CollectHierarchyColliders(Deroz::GameObject& gameObject, dynamic_array<Collider2D*>& colliders)
{
    if (!gameObject.IsActiveInHierarchy())
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Deroz::Component* const component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFromClass(Collider2D::kClassID))
            colliders.push_back(static_cast<Collider2D*>(component));
    }
    const Transform* const transform = static_cast<Transform*>(gameObject.QueryTransform());
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
    {
        if (Deroz::GameObject* const child = transform->GetChild(i)->GetGameObjectPtr())
            CollectHierarchyColliders(*child, colliders);
    }
}
} // namespace

// Returns radians from -pi to pi and reads only z and w, so a tilt about x or y is not removed
// beforehand. For z = w = 0.7071 the result is 2 * 0.7854 = 1.5708, a quarter turn.
float GetRotationAngle2D(const Quaternionf& rotation)
{
    // q and -q are the same rotation. Without the flip, z = w = -0.7071 would give -4.712 instead
    // of 1.5708, the same direction but a full turn off.
    const Quaternionf q = rotation.w < 0.0f ? -rotation : rotation;
    return 2.0f * std::atan2(q.z, q.w);
}

// ---- Motion state.

Rigidbody2DMotionState::Rigidbody2DMotionState(Rigidbody2D* const owner)
    : interpolationNode(owner), previousPosition(0.0f, 0.0f, 0.0f), previousRotation(Quaternionf::identity()),
      currentPosition(0.0f, 0.0f, 0.0f), currentRotation(Quaternionf::identity()), latestPosition(0.0f, 0.0f, 0.0f),
      latestRotation(Quaternionf::identity()), savedLinearVelocity(0.0f, 0.0f), savedAngularVelocity(0.0f),
      writingTransform(0), previousPoseValid(0), positionMovePending(0), rotationMovePending(0)
{
}

// Makes the current pose the only one known. Callers must store the new pose in currentPosition
// and currentRotation first. With previousPoseValid at 0, TransformChanged also skips its teleport
// threshold and counts the next position change as a move.
void Rigidbody2DMotionState::ResetPoses()
{
    previousPoseValid = 0;
    latestPosition = previousPosition = currentPosition;
    latestRotation = previousRotation = currentRotation;
}

// Reaches the target through the solver instead of jumping: the velocity is the distance divided
// by one fixed step. From x = 1 to x = 1.5 with a step of 0.02 that is 25 units per second.
void Rigidbody2DMotionState::MovePosition(const Vector2f& target)
{
    SolverBody* const body = interpolationNode.GetOwner()->GetBody();
    if (body == nullptr)
        return;
    // Only the first move saves the velocity. A second call before FinishMovePosition would
    // otherwise save the borrowed velocity of the first and restore that later.
    if (positionMovePending == 0)
        savedLinearVelocity = Vector2f(body->GetLinearVelocity().x, body->GetLinearVelocity().y);
    if (body->GetType() != kSolverStaticBody)
    {
        const float inverseStep = 1.0f / GetFixedTimeStep();
        const SolverVec2 velocity((target.x - body->GetPosition().x) * inverseStep,
                                  (target.y - body->GetPosition().y) * inverseStep);
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            body->SetAwake(true);
        body->SetLinearVelocity(velocity);
    }
    // Damping would shorten the move so that it misses the target; FinishMovePosition puts the
    // drag back.
    body->m_LinearDamping = 0.0f;
    positionMovePending = 1;
}

// The angular counterpart of MovePosition, in radians. A body with fixed rotation gets no
// velocity, yet the move still counts as pending until FinishMoveRotation.
void Rigidbody2DMotionState::MoveToAngle(const float targetAngle)
{
    SolverBody* const body = interpolationNode.GetOwner()->GetBody();
    if (body == nullptr)
        return;
    const float difference = targetAngle - body->GetAngle();
    // Wraps the difference into -pi to pi so that the body turns the short way. From -3.0 to 3.0
    // the difference is 6.0, which becomes -0.283; with a step of 0.02 that is about -14.2 radians
    // per second.
    const float turn = std::atan2(std::sin(difference), std::cos(difference));
    if (rotationMovePending == 0)
        savedAngularVelocity = body->GetAngularVelocity();
    if (body->GetType() != kSolverStaticBody && !body->IsFixedRotation())
    {
        const float velocity = turn / GetFixedTimeStep();
        if (velocity != 0.0f)
            body->SetAwake(true);
        body->SetAngularVelocity(velocity);
    }
    body->m_AngularDamping = 0.0f;
    rotationMovePending = 1;
}

// Gives back the velocity saved by MovePosition, or the one SetVelocity stored meanwhile. Does
// nothing when no move is pending, so it can be called repeatedly.
void Rigidbody2DMotionState::FinishMovePosition()
{
    if (positionMovePending == 0)
        return;
    // Cleared before the body is looked up, so a move whose body has gone does not stay pending.
    positionMovePending = 0;
    const Rigidbody2D* const owner = interpolationNode.GetOwner();
    SolverBody* const body = owner->GetBody();
    if (body == nullptr)
        return;
    if (body->GetType() != kSolverStaticBody)
    {
        if (savedLinearVelocity.x != 0.0f || savedLinearVelocity.y != 0.0f)
            body->SetAwake(true);
        body->SetLinearVelocity(SolverVec2(savedLinearVelocity.x, savedLinearVelocity.y));
    }
    // The drag is read from the component and not from a saved copy, so a value changed during the
    // move takes effect here.
    body->m_LinearDamping = owner->GetLinearDrag();
}

void Rigidbody2DMotionState::FinishMoveRotation()
{
    if (rotationMovePending == 0)
        return;
    rotationMovePending = 0;
    const Rigidbody2D* const owner = interpolationNode.GetOwner();
    SolverBody* const body = owner->GetBody();
    if (body == nullptr)
        return;
    if (body->GetType() != kSolverStaticBody && !body->IsFixedRotation())
    {
        if (savedAngularVelocity != 0.0f)
            body->SetAwake(true);
        body->SetAngularVelocity(savedAngularVelocity);
    }
    body->m_AngularDamping = owner->GetAngularDrag();
}

// ---- Component.

Rigidbody2D::Rigidbody2D(const MemoryLabel label)
    : Component(label), m_UseAutoMass(false), m_Mass(1.0f), m_LinearDrag(0.0f), m_AngularDrag(0.05f),
      m_GravityScale(1.0f), m_IsKinematic(false), m_Interpolate(kRigidbodyInterpolateNone),
      m_SleepingMode(kRigidbodyStartAwake), m_CollisionDetection(0), m_Constraints(0), m_Body(nullptr),
      m_FreezeXJoint(nullptr), m_FreezeYJoint(nullptr), m_DepthNode(this), m_MotionState(this)
{
}

// The body is gone by now (Deactivate); the list nodes unlink themselves.
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::Reset()
{
    Component::Reset();
    m_UseAutoMass = false;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_Interpolate = kRigidbodyInterpolateNone;
    m_SleepingMode = kRigidbodyStartAwake;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

// Brings stored values into the ranges the rest of the code expects. Numbers are clamped to the
// nearest bound, whereas an unknown mode falls back to its default, because the nearest mode would
// have no meaning.
void Rigidbody2D::CheckConsistency()
{
    Component::CheckConsistency();
    m_Mass = ClampRigidbodyValue(m_Mass, kRigidbodyMassMinimum, kRigidbodyLimit);
    m_LinearDrag = ClampRigidbodyValue(m_LinearDrag, 0.0f, kRigidbodyLimit);
    m_AngularDrag = ClampRigidbodyValue(m_AngularDrag, 0.0f, kRigidbodyLimit);
    m_GravityScale = ClampRigidbodyValue(m_GravityScale, -kRigidbodyLimit, kRigidbodyLimit);
    if (m_Interpolate >= 3)
        m_Interpolate = kRigidbodyInterpolateNone;
    if (m_SleepingMode >= 3)
        m_SleepingMode = kRigidbodyStartAwake;
    if (m_CollisionDetection >= 2)
        m_CollisionDetection = 0;
}

// The order of the calls is the order of the stored data, and each Align follows a run of small
// fields. Changing either changes the layout.
template <class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    // The fields below hold no references to other objects, so there is nothing to remap.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass", 1);
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass", 1);
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);

    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 froze the rotation with a switch of its own.
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Starts from the present bit, so the constraints stay as they are when the read
            // leaves the variable untouched.
            bool fixedAngle = (m_Constraints & kRigidbodyFreezeRotation) != 0;
            transfer.Transfer(fixedAngle, "m_FixedAngle");
            if (fixedAngle)
                m_Constraints |= kRigidbodyFreezeRotation;
            else
                m_Constraints &= ~kRigidbodyFreezeRotation;
        }
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Rigidbody2D, "Rigidbody2D", kRigidbody2DVersion)

void Rigidbody2D::PostLoadSetup(const int mode)
{
    // Makes the body if the component is active and has none, then, depending on the mode bits,
    // pushes the fields to the body, recreates the colliders below the game object and refreshes
    // their filtering.
    Component::PostLoadSetup(mode);
    if (IsActive() && m_Body == nullptr)
        CreateBody();

    if ((mode & 0x1) == 0 && (mode & 0x4) == 0 && m_Body != nullptr)
    {
        // SetMass refuses to work with auto-mass and logs a warning, hence the separate branch.
        if (m_UseAutoMass)
            m_Body->ResetMassData();
        else
            SetMass(m_Mass);
        m_LinearDrag = ClampRigidbodyValue(m_LinearDrag, 0.0f, kRigidbodyLimit);
        // During a pending move the body's damping has to stay 0. The new drag still arrives,
        // because FinishMovePosition reads it from the component.
        if (m_MotionState.positionMovePending == 0)
            m_Body->m_LinearDamping = m_LinearDrag;
        m_AngularDrag = ClampRigidbodyValue(m_AngularDrag, 0.0f, kRigidbodyLimit);
        if (m_MotionState.rotationMovePending == 0)
            m_Body->m_AngularDamping = m_AngularDrag;
        SetGravityScale(m_GravityScale);
        // Also recreates the attached colliders and, for a kinematic body, clears its velocity,
        // even when the setting has not changed.
        SetIsKinematic(m_IsKinematic);
        m_MotionState.ResetPoses();
        if (m_CollisionDetection == 1)
            m_Body->m_Flags |= SolverBody::kBulletFlag;
        else
            m_Body->m_Flags &= static_cast<uint16_t>(~SolverBody::kBulletFlag);
        SetSleepMode(m_SleepingMode);
    }
    if ((mode & 0x4) != 0)
        ReCreateHierarchyColliders();
    if (mode == 0 || (mode & 0x4) != 0 || (mode & 0x10) != 0)
        RefilterColliders();
}

// Does nothing when a body exists or there is no physics world. In the latter case m_Body stays
// null, and a later PostLoadSetup tries again while the component is active.
void Rigidbody2D::CreateBody()
{
    if (m_Body != nullptr)
        return;
    SolverWorld* const world = GetPhysics2DWorld();
    if (world == nullptr)
        return;

    SolverBodyDef definition;
    definition.type = m_IsKinematic ? kSolverKinematicBody : kSolverDynamicBody;
    Transform* const transform = TransformOfComponent(*this);
    // An inactive component does not read its Transform; the body then starts at the definition's
    // own default pose.
    if (transform != nullptr && IsActive())
    {
        transform->GetPositionAndRotation(m_MotionState.currentPosition, m_MotionState.currentRotation);
        definition.position = SolverVec2(m_MotionState.currentPosition.x, m_MotionState.currentPosition.y);
        definition.angle = GetRotationAngle2D(m_MotionState.currentRotation);
    }
    definition.linearDamping = m_LinearDrag;
    definition.angularDamping = m_AngularDrag;
    // Two separate settings come from the one mode: never-sleep turns sleeping off altogether,
    // start-asleep only decides the first state.
    definition.allowSleep = m_SleepingMode != kRigidbodyNeverSleep;
    definition.awake = m_SleepingMode != kRigidbodyStartAsleep;
    definition.fixedRotation = (m_Constraints & kRigidbodyFreezeRotation) != 0;
    definition.bullet = m_CollisionDetection == 1;
    definition.active = true;
    // The link back from the solver body to this component.
    definition.owner = this;
    definition.gravityScale = m_GravityScale;

    m_Body = world->CreateBody(&definition);
    if (m_Body == nullptr)
        return;
    // Ends with UpdateConstraints for a dynamic body.
    m_Body->ResetMassData();
    // The pose just read from the Transform becomes the previous and latest pose too, so nothing
    // is left over from an earlier body.
    m_MotionState.ResetPoses();
    if (Physics2DManager* const manager = GetPhysics2DManagerObject())
        manager->AddRigidbody(*this);
}

namespace
{
// The joint components whose solver joints hang on the body, taken first:
// destroying or re-creating one changes the body's joint list.
void CollectJointComponents(const SolverBody& body, dynamic_array<Joint2D*>& joints)
{
    for (const SolverJointEdge* edge = body.GetJointList(); edge != nullptr; edge = edge->next)
    {
        if (edge->joint->GetOwner() != nullptr)
            joints.push_back(edge->joint->GetOwner());
    }
}
} // namespace

void Rigidbody2D::PrepareForDelete()
{
    if (m_Body != nullptr)
        Deactivate(Deroz::kDeactivateDestroying);
    Component::PrepareForDelete();
}

// The order matters: colliders, contacts and joints refer to the body and are dealt with while it
// still exists. Only then is it destroyed, the pointer cleared and the component taken off the
// manager's lists.
void Rigidbody2D::Deactivate(const int reason)
{
    Component::Deactivate(reason);
    if (m_Body == nullptr)
        return;

    if (m_Body->GetFixtureList() != nullptr)
    {
        dynamic_array<Collider2D*> colliders(MemoryLabel::DynamicArray);
        // A copy is needed, since the loop below changes the fixture list that
        // GetAttachedColliders walks.
        GetAttachedColliders(colliders);
        // If the game object stays active, only this component is leaving, so the colliders are
        // recreated with this rigidbody passed along; otherwise their fixtures are simply
        // destroyed.
        const bool active = IsActive();
        for (Collider2D* const collider : colliders)
        {
            if (active)
                collider->Recreate(false, this);
            else
                collider->DestroyFixtures(false);
        }
    }
    if (Physics2DManager* const manager = GetPhysics2DManagerObject())
        manager->RemoveRigidbodyContacts(*this);
    // Removes just the freeze joints. They have no owning component, so CollectJointComponents
    // would not find them.
    UpdateConstraints(true);
    // The joint components drop their solver joints before the body goes; the
    // world destroys any other joint still attached.
    dynamic_array<Joint2D*> joints(MemoryLabel::DynamicArray);
    CollectJointComponents(*m_Body, joints);
    for (Joint2D* const joint : joints)
        joint->DestroyJoint(false);
    if (SolverWorld* const world = m_Body->GetWorld())
        world->DestroyBody(m_Body);
    m_Body = nullptr;
    // A move left pending would make the velocity methods of a later body use values saved from
    // this one.
    m_MotionState.positionMovePending = 0;
    m_MotionState.rotationMovePending = 0;
    if (Physics2DManager* const manager = GetPhysics2DManagerObject())
        manager->RemoveRigidbody(*this);
    m_DepthNode.RemoveFromList();
    m_MotionState.interpolationNode.RemoveFromList();
}

// Prefers the solver's position. Without a body it falls back to the Transform, and without a
// Transform to the origin.
Vector2f Rigidbody2D::GetPosition() const
{
    if (m_Body != nullptr)
        return Vector2f(m_Body->GetPosition().x, m_Body->GetPosition().y);
    if (const Transform* const transform = TransformOfComponent(*this))
    {
        const Vector3f position = transform->GetPosition();
        return Vector2f(position.x, position.y);
    }
    return Vector2f(0.0f, 0.0f);
}

void Rigidbody2D::MovePosition(const Vector2f& target)
{
    if (m_Body != nullptr)
        m_MotionState.MovePosition(target);
}

// While a move is pending the body carries the borrowed velocity, so the saved one is reported.
// Without a body the result is zero.
Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    if (m_MotionState.positionMovePending != 0)
        return m_MotionState.savedLinearVelocity;
    return Vector2f(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y);
}

// During a pending move the value is only stored, and FinishMovePosition applies it. Setting it on
// the body would spoil the move.
void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr)
        return;
    if (m_MotionState.positionMovePending != 0)
    {
        m_MotionState.savedLinearVelocity = velocity;
        return;
    }
    if (m_Body->GetType() == kSolverStaticBody)
        return;
    // A zero velocity does not wake a sleeping body.
    if (velocity.x != 0.0f || velocity.y != 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetLinearVelocity(SolverVec2(velocity.x, velocity.y));
}

// The solver and the saved value use radians; this method and SetAngularVelocity use degrees, so
// 3.14159 radians per second is reported as 180.
float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr)
        return 0.0f;
    const float radians =
        m_MotionState.rotationMovePending != 0 ? m_MotionState.savedAngularVelocity : m_Body->GetAngularVelocity();
    return radians * kRigidbodyRadiansToDegrees;
}

void Rigidbody2D::SetAngularVelocity(const float degreesPerSecond)
{
    if (m_Body == nullptr)
        return;
    const float radians = degreesPerSecond * kRigidbodyDegreesToRadians;
    if (m_MotionState.rotationMovePending != 0)
    {
        m_MotionState.savedAngularVelocity = radians;
        return;
    }
    if (m_Body->GetType() == kSolverStaticBody || m_Body->IsFixedRotation())
        return;
    if (radians != 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetAngularVelocity(radians);
}

// The field is updated even without a body, for CreateBody to use. A difference of at most
// 0.000001 leaves the body alone, which keeps PostLoadSetup from waking it when nothing has
// changed.
void Rigidbody2D::SetGravityScale(const float scale)
{
    m_GravityScale = ClampRigidbodyValue(scale, -kRigidbodyLimit, kRigidbodyLimit);
    if (m_Body == nullptr || std::fabs(m_Body->m_GravityScale - m_GravityScale) <= 1e-6f)
        return;
    m_Body->m_GravityScale = m_GravityScale;
    // A scale of 0 adds no pull, so a resting body may go on sleeping.
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

// The attached colliders are recreated on each call and the body's type is set after that. Turning
// kinematic stops the body; turning dynamic keeps its velocity.
void Rigidbody2D::SetIsKinematic(const bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    // Collected first, because recreating a collider can change the fixture list being walked.
    dynamic_array<Collider2D*> colliders(MemoryLabel::DynamicArray);
    GetAttachedColliders(colliders);
    for (Collider2D* const collider : colliders)
        collider->Recreate(true, nullptr);
    m_Body->SetType(kinematic ? kSolverKinematicBody : kSolverDynamicBody);
    if (!kinematic)
        return;
    // The borrowed velocity stays on the body so that the move still reaches its target; zero is
    // what the Finish calls will restore.
    if (m_MotionState.positionMovePending != 0 || m_MotionState.rotationMovePending != 0)
    {
        // The move ends at rest.
        m_MotionState.savedLinearVelocity = Vector2f(0.0f, 0.0f);
        m_MotionState.savedAngularVelocity = 0.0f;
        return;
    }
    if (m_Body->GetType() == kSolverStaticBody)
        return;
    m_Body->SetLinearVelocity(SolverVec2(0.0f, 0.0f));
    if (!m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(0.0f);
}

// Values are clamped to 0.0001 up to 1000000. With auto-mass the call changes nothing and logs a
// warning.
void Rigidbody2D::SetMass(const float mass)
{
    if (m_UseAutoMass)
    {
        WarningStringObject("Mass cannot be set on the rigid-body when it is using auto-mass.", GetInstanceID());
        return;
    }
    m_Mass = ClampRigidbodyValue(mass, kRigidbodyMassMinimum, kRigidbodyLimit);
    if (m_Body != nullptr)
        m_Body->ResetMassData();
}

// Start-awake and start-asleep act alike here, as both just allow sleeping; they differ only when
// CreateBody makes the body.
void Rigidbody2D::SetSleepMode(const uint8_t mode)
{
    m_SleepingMode = mode;
    if (m_Body == nullptr)
        return;
    if (mode == kRigidbodyNeverSleep)
    {
        m_Body->m_Flags &= static_cast<uint16_t>(~SolverBody::kAutoSleepFlag);
        m_Body->SetAwake(true);
        // Drops the rest time already gathered, which would otherwise count towards falling
        // asleep.
        m_Body->m_SleepTime = 0.0f;
    }
    else
    {
        m_Body->m_Flags |= SolverBody::kAutoSleepFlag;
    }
}

// Without a body the value is only stored. With one, the freeze joints are rebuilt at once.
void Rigidbody2D::SetConstraints(const int32_t constraints)
{
    m_Constraints = constraints;
    if (m_Body != nullptr)
        UpdateConstraints(false);
}

// Affects dynamic bodies only and wakes them. A continuous force is summed up for the solver's
// step; in the other mode it is an impulse that changes the velocity at once.
void Rigidbody2D::AddForce(const Vector2f& force, const int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != kSolverDynamicBody)
        return;
    m_Body->SetAwake(true);
    if (mode == kForceMode2DForce)
    {
        m_Body->m_Force += SolverVec2(force.x, force.y);
        return;
    }
    // An impulse of 10 on a body with inverse mass 0.5 adds 5 to the velocity. It goes to the body
    // directly, even while a move is pending.
    const float inverseMass = m_Body->GetInverseMass();
    m_Body->m_LinearVelocity += SolverVec2(inverseMass * force.x, inverseMass * force.y);
}

void Rigidbody2D::AddRelativeForce(const Vector2f& force, const int mode)
{
    if (m_Body == nullptr)
        return;
    // Rotates the force from the body's frame into the world's. At a quarter turn, c = 0 and s =
    // 1, so (1, 0) becomes (0, 1).
    const SolverRot& q = m_Body->GetTransform().q;
    AddForce(Vector2f(force.x * q.c - force.y * q.s, force.x * q.s + force.y * q.c), mode);
}

// Works like AddForce, with the inverse inertia in place of the inverse mass. The resulting
// angular velocity is in radians.
void Rigidbody2D::AddTorque(const float torque, const int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != kSolverDynamicBody)
        return;
    m_Body->SetAwake(true);
    if (mode == kForceMode2DForce)
        m_Body->m_Torque += torque;
    else
        m_Body->m_AngularVelocity += m_Body->GetInverseInertia() * torque;
}

// Without a body the answer is false, so false does not prove that an awake body exists.
bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

bool Rigidbody2D::IsBodyActive() const
{
    return m_Body != nullptr && m_Body->IsActive();
}

void Rigidbody2D::SetSleeping(const bool sleep)
{
    if (m_Body == nullptr)
        return;
    if (sleep)
        m_Body->SetAwake(false);
    else
        m_Body->SetAwake(true);
}

// Sets the flag and clears the rest time directly, whatever the body's type, and leaves the
// velocities as they are.
void Rigidbody2D::WakeBody()
{
    if (m_Body == nullptr)
        return;
    m_Body->m_Flags |= SolverBody::kAwakeFlag;
    m_Body->m_SleepTime = 0.0f;
}

// Returns the number of distinct colliders. The array is cleared first, so it comes back empty
// without a body. Callers that recreate or destroy colliders rely on it being a copy.
int Rigidbody2D::GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const
{
    colliders.clear();
    if (m_Body == nullptr)
        return 0;
    // The body's list holds the newest fixture first: walk it backwards so
    // that colliders come in the order their fixtures were created.
    dynamic_array<SolverFixture*> fixtures(MemoryLabel::TempAlloc);
    for (SolverFixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        fixtures.push_back(fixture);
    // Testing before the decrement lets the unsigned index stop at 0: three fixtures are visited
    // as 2, 1, 0, and an empty list is skipped.
    for (size_t i = fixtures.size(); i-- > 0;)
    {
        Collider2D* const owner = fixtures[i]->GetOwner();
        if (owner == nullptr)
            continue;
        // A collider can own several fixtures but is listed once, at the place of its first.
        // Fixtures created as a1, a2, b1 give the colliders a, b.
        bool seen = false;
        for (const Collider2D* const known : colliders)
            seen = seen || known == owner;
        if (!seen)
            colliders.push_back(owner);
    }
    return static_cast<int>(colliders.size());
}

// Makes the solver decide anew which contacts the fixtures may have. Disabled colliders and those
// used by an effector are passed over, but the body is woken in any case.
void Rigidbody2D::RefilterColliders()
{
    if (m_Body == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(MemoryLabel::DynamicArray);
    GetAttachedColliders(colliders);
    for (Collider2D* const collider : colliders)
    {
        if (!collider->GetEnabled() || collider->GetUsedByEffector() || collider->GetFixtures().empty())
            continue;
        for (SolverFixture* const fixture : collider->GetFixtures())
            fixture->Refilter();
    }
    WakeBody();
}

void Rigidbody2D::ReCreateAttachedJoints()
{
    if (m_Body == nullptr)
        return;
    // Only the solver joints of 2D joint components carry an owner; the
    // constraint joints have none and stay.
    dynamic_array<Joint2D*> joints(MemoryLabel::DynamicArray);
    CollectJointComponents(*m_Body, joints);
    for (Joint2D* const joint : joints)
        joint->Recreate(false);
}

// Starts from the game object hierarchy and not from the body's fixtures, so it also reaches
// colliders that have no fixture on this body yet.
void Rigidbody2D::ReCreateHierarchyColliders()
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(MemoryLabel::DynamicArray);
    CollectHierarchyColliders(*gameObject, colliders);
    for (Collider2D* const collider : colliders)
    {
        if (collider->GetEnabled())
            collider->Recreate(false, nullptr);
    }
}

// Brings the rotation lock and the freeze joints in line with m_Constraints. The joints are always
// destroyed and made again, because they are anchored at the body's centre at the time; this has
// to be called after the body is placed elsewhere.
void Rigidbody2D::UpdateConstraints(const bool destroyOnly)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetFixedRotation((m_Constraints & kRigidbodyFreezeRotation) != 0);
    SolverWorld* const world = m_Body->GetWorld();
    if (m_FreezeXJoint != nullptr)
        world->DestroyJoint(m_FreezeXJoint);
    if (m_FreezeYJoint != nullptr)
        world->DestroyJoint(m_FreezeYJoint);
    // Cleared before the early returns, or the next call would destroy the same joints twice.
    m_FreezeXJoint = nullptr;
    m_FreezeYJoint = nullptr;
    if (destroyOnly)
        return;
    // Without a ground body there is nothing to hold on to, and the position stays free.
    SolverBody* const ground = GetPhysics2DGroundBody();
    if (ground == nullptr)
        return;
    const auto makeJoint = [&](const SolverVec2& axis)
    {
        SolverWheelJointDef definition;
        definition.Initialize(ground, m_Body, m_Body->GetWorldCenter(), axis);
        // A joint can switch off collisions between its two bodies; the body must still be able to
        // hit what belongs to the ground body.
        definition.collideConnected = true;
        definition.dampingRatio = 0.7f;
        return world->CreateJoint(&definition);
    };
    // A wheel joint lets the body slide along its axis and turn, but not move across it. Freezing
    // x therefore takes the y axis, and freezing y the x axis. With both set, only rotation is
    // left.
    if ((m_Constraints & kRigidbodyFreezePositionX) != 0)
        m_FreezeXJoint = makeJoint(SolverVec2(0.0f, 1.0f));
    if ((m_Constraints & kRigidbodyFreezePositionY) != 0)
        m_FreezeYJoint = makeJoint(SolverVec2(1.0f, 0.0f));
}

// Takes a changed Transform over to the body as a teleport. Only the parts named in the mask are
// used.
void Rigidbody2D::TransformChanged(const uint32_t mask)
{
    if (m_Body == nullptr)
        return;
    const Physics2DManager* const manager = GetPhysics2DManagerObject();
    // A missing manager counts as sync enabled.
    const bool syncEnabled = manager == nullptr || manager->IsTransformSyncEnabled();
    // With sync off, changes are ignored while the Transform is being written by the motion state,
    // and for awake bodies that are not kinematic, whose pose the solver decides. Kinematic and
    // sleeping bodies still follow.
    if (!syncEnabled &&
        (m_MotionState.writingTransform != 0 || (m_Body->GetType() != kSolverKinematicBody && m_Body->IsAwake())))
        return;
    if ((mask & kTransformParentChanged) != 0 && manager != nullptr)
        GetPhysics2DManagerObject()->AddRigidbody(*this);

    Transform* const transform = TransformOfComponent(*this);
    if (transform == nullptr)
        return;
    const bool positionBit = (mask & kTransformPositionChanged) != 0;
    const bool rotationBit = (mask & kTransformRotationChanged) != 0;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);

    // While interpolating, the Transform may differ slightly from the current pose. With the
    // threshold of 0.0001, an offset of 0.00005 is no move, but one of 0.5 is.
    bool moved = positionBit;
    if (positionBit && m_MotionState.previousPoseValid != 0 && m_Interpolate == kRigidbodyInterpolate)
    {
        moved = std::fabs(position.x - m_MotionState.currentPosition.x) > kRigidbodyTeleportThreshold ||
                std::fabs(position.y - m_MotionState.currentPosition.y) > kRigidbodyTeleportThreshold;
    }
    if (!positionBit && !rotationBit)
    {
        // A change of scale leaves the pose alone, but the joints of joint components are rebuilt.
        // A parent change alone ends here as well.
        if ((mask & kTransformScaleChanged) != 0)
            ReCreateAttachedJoints();
        return;
    }

    // Must come before ResetPoses below, which copies these two into the other poses.
    m_MotionState.currentPosition = position;
    m_MotionState.currentRotation = rotation;
    // The part that did not change comes from the body, not from the Transform, so a pure rotation
    // does not shift the body to an interpolated position.
    const SolverVec2 targetPosition = positionBit ? SolverVec2(position.x, position.y) : m_Body->GetPosition();
    const float targetAngle = rotationBit ? GetRotationAngle2D(rotation) : m_Body->GetAngle();
    if (rotationBit || moved)
    {
        m_Body->SetTransform(targetPosition, targetAngle);
        RefilterColliders();
        // After SetTransform, so that the new freeze joints are anchored at the new centre and do
        // not pull the body back.
        UpdateConstraints(false);
    }
    if (syncEnabled)
    {
        if (moved)
            m_MotionState.ResetPoses();
        // A teleport ends a pending move. Otherwise the borrowed velocity would carry the body on
        // past its new place.
        if (positionBit)
            m_MotionState.FinishMovePosition();
        if (rotationBit)
            m_MotionState.FinishMoveRotation();
    }
    ReCreateAttachedJoints();
}

// Applies the animated motion once: a kinematic body is placed directly, other types get a
// velocity and a turn through MoveToAngle. didApply marks the data as used, so a second call with
// it returns at once.
void Rigidbody2D::ApplyRootMotion(RootMotionData& data)
{
    if (m_Body == nullptr || data.didApply)
        return;
    const float targetAngle = GetRotationAngle2D(data.targetRotation);
    const TimeManager* const time = GetTimeManagerPtr();
    if (m_Body->GetType() == kSolverKinematicBody)
    {
        // Without a time manager the kinematic body is turned but not shifted.
        const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
        const SolverVec2 position = m_Body->GetPosition();
        m_Body->SetTransform(
            SolverVec2(position.x + data.velocity.x * deltaTime, position.y + data.velocity.y * deltaTime),
            targetAngle);
    }
    else
    {
        const Transform* const transform = TransformOfComponent(*this);
        const Quaternionf q = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
        // Goes through the getter, so during a pending move the saved velocity is taken and not
        // the borrowed one.
        const Vector2f velocity = GetVelocity();
        if (m_GravityScale > 0.0f)
        {
            // Cancels the share of gravity the motion does not keep.
            const SolverVec2& gravity = m_Body->GetWorld()->GetGravity();
            // With weight 0.25, scale 1, mass 2 and gravity -9.81, share is -1.5 and the force
            // +14.715. Against the pull of -19.62 that leaves -4.905, a quarter. A weight of 1
            // gives no force.
            const float share = -(1.0f - data.gravityWeight) * m_GravityScale * m_Mass;
            AddForce(Vector2f(share * gravity.x, share * gravity.y), kForceMode2DForce);
        }
        if (m_Body->GetType() != kSolverStaticBody)
        {
            // In the Transform's frame the local y keeps the weighted share of the current velocity.
            const Quaternionf inverse = Conjugate(q);
            const Vector3f m = RotateVectorByQuat(inverse, data.velocity);
            const Vector3f c = RotateVectorByQuat(inverse, Vector3f(velocity.x, velocity.y, 0.0f));
            // Weight 1 keeps the current local y velocity, weight 0 takes that of the motion. With
            // 0.25, a current -4 and a motion of 2 give -1 + 1.5 = 0.5.
            const Vector3f local(m.x, data.gravityWeight * c.y + (1.0f - data.gravityWeight) * m.y, m.z);
            const Vector3f world = RotateVectorByQuat(q, local);
            if (world.x != 0.0f || world.y != 0.0f)
                m_Body->SetAwake(true);
            m_Body->SetLinearVelocity(SolverVec2(world.x, world.y));
        }
        m_MotionState.MoveToAngle(targetAngle);
    }
    WakeBody();
    data.didApply = true;
}

// Puts the body at the origin with angle 0 and at rest, then rebuilds the component joints to fit
// the new pose. The Transform is not written here.
void Rigidbody2D::ResetInvalidPose()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetTransform(SolverVec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != kSolverStaticBody)
    {
        m_Body->SetLinearVelocity(SolverVec2(0.0f, 0.0f));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0.0f);
    }
    ReCreateAttachedJoints();
}

void Rigidbody2D::RegisterClassInfo()
{
    // The base class has to be known before this class can name it as its parent.
    if (Object::FindClassInfo(Deroz::Component::kClassID) == nullptr)
        Deroz::Component::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Component::kClassID, "Rigidbody2D", sizeof(Rigidbody2D),
                          &ProduceObject<Rigidbody2D>, false);
}

void Rigidbody2D::InitializeClass()
{
    // The argument kind given with each handler must match the member of the argument that the
    // handler reads: an integer mask, nothing, or a pointer to the root motion data.
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnRigidbody2DTransformChanged,
                                              kMessageArgumentInt);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnLayersChanged, &OnRigidbody2DLayersChanged,
                                              kMessageArgumentNone);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnAnimatorMoveBuiltin, &OnRigidbody2DAnimatorMove,
                                              kMessageArgumentRootMotion);
}

// Finds the nearest rigidbody on the object itself or above it; null if there is none. A caller
// can exclude one, for instance a rigidbody that is about to go.
Rigidbody2D* FindAttachedRigidbody2D(Deroz::GameObject* gameObject, const Rigidbody2D* const excluded)
{
    while (gameObject != nullptr)
    {
        Rigidbody2D* const rigidbody =
            static_cast<Rigidbody2D*>(gameObject->QueryComponentExactClass(Rigidbody2D::kClassID));
        // An excluded or inactive rigidbody does not end the search; it goes on with the parent.
        // The walk stops at an object without a Transform or a parent.
        if (rigidbody != nullptr && rigidbody != excluded && gameObject->IsActiveInHierarchy())
            return rigidbody;
        const Transform* const transform = static_cast<Transform*>(gameObject->QueryTransform());
        const Transform* const parent = transform != nullptr ? transform->GetParent() : nullptr;
        gameObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}
