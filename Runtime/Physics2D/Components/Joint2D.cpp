/*
 * Keeps one solver joint in step with its component: built when the component is added to the
 * manager, dropped on removal or deactivation, and rebuilt when the connected body or an anchor
 * changes. Recreate is the hub; it destroys the old joint and, if the component is active and
 * enabled, calls the concrete kind's CreateJoint, which fills a definition and ends in
 * CreateSolverJoint. A null m_Joint means there is no live joint, and m_Configured turns true only
 * once one has been made. The anchored variant reads that flag to decide whether the connected
 * anchor is computed or taken as stored.
 */
#include "Runtime/Physics2D/Components/Joint2D.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr int32_t kJoint2DVersion = 4;
// The joint's fields take this meta flag because every kind here accepts a
// connected body.
constexpr int32_t kConnectedBodyMetaFlag = 0x800;
// Reaction queries divide by the time step, so this floor keeps the inverse at 10000 or less.
constexpr float kMinimumReactionTimeStep = 1e-4f;

Rigidbody2D* OwnRigidbody(const Deroz::GameObject* gameObject)
{
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<Rigidbody2D*>(gameObject->QueryComponentExactClass(Rigidbody2D::kClassID));
}

void WakeSolverBody(SolverBody* body)
{
    if (body == nullptr)
        return;
    // The sleep timer restarts along with the flag, since a body with an old timer could fall
    // asleep again at once.
    body->m_Flags |= SolverBody::kAwakeFlag;
    body->m_SleepTime = 0.0f;
}

Vector2f LossyScale2D(const Deroz::Component* component)
{
    const Deroz::GameObject* const gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    const Transform* const transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    // Without a transform the anchors are used unscaled.
    if (transform == nullptr)
        return Vector2f(1.0f, 1.0f);
    const Vector3f scale = transform->GetWorldScaleLossy();
    return Vector2f(scale.x, scale.y);
}

bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

// Joint2D

Joint2D::Joint2D(const MemoryLabel label)
    : Behaviour(label), m_Joint(nullptr), m_Configured(false), m_EnableCollision(false), m_ConnectedRigidBody(),
      m_BreakForce(INFINITY), m_BreakTorque(INFINITY), m_PreviousConnectedBody(0), m_BreakableNode(this)
{
}

// Deactivation drops the solver joint; one still held here would point back at
// a component that is gone.
Joint2D::~Joint2D()
{
    // Inside a destructor the virtual call resolves to this class's version, so overrides in
    // derived classes do not run here.
    DestroyJoint(true);
}

void Joint2D::Reset()
{
    Behaviour::Reset();
    m_EnableCollision = false;
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_BreakForce = INFINITY;
    m_BreakTorque = INFINITY;
    m_PreviousConnectedBody = 0;
}

void Joint2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // Negative thresholds become 0. INFINITY passes unchanged and stands for a joint that does not
    // break.
    if (m_BreakForce <= 0.0f)
        m_BreakForce = 0.0f;
    if (m_BreakTorque <= 0.0f)
        m_BreakTorque = 0.0f;
}

template <class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // The remapping pass is given object references only, so of this class's own fields it visits
    // just the connected body.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_EnableCollision, "m_EnableCollision", kConnectedBodyMetaFlag);
        transfer.Align();
    }
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody", kConnectedBodyMetaFlag);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

IMPLEMENT_OBJECT_TRANSFERS(Joint2D, "Joint2D", kJoint2DVersion)

void Joint2D::PostLoadSetup(const int mode)
{
    Behaviour::PostLoadSetup(mode);
    const int32_t connected = m_ConnectedRigidBody.GetInstanceID();
    // A nonzero mode without bit 0x4 builds nothing; it only records the connected body as the
    // baseline for the next comparison.
    if (mode != 0 && (mode & 0x4) == 0)
    {
        m_PreviousConnectedBody = connected;
        return;
    }
    m_Configured = false;
    // A different body makes the hinge forget its zero angle, while an unchanged one keeps it. A
    // previous ID of 0 and a current one of 120 count as a change.
    Recreate(connected != m_PreviousConnectedBody);
    m_PreviousConnectedBody = connected;
    // Only mode 0 also refilters colliders, on the own rigid body and, if there is one, on the
    // connected one.
    if (mode == 0)
    {
        if (Rigidbody2D* const own = OwnRigidbody(GetGameObjectPtr()))
            own->RefilterColliders();
        if (Rigidbody2D* const other = GetConnectedRigidbody())
            other->RefilterColliders();
    }
}

void Joint2D::Deactivate(const int reason)
{
    m_Configured = false;
    // Removal and destruction are final, so kept state goes too. For other reasons it survives,
    // and a later activation can resume with the same hinge zero.
    DestroyJoint(reason == Deroz::kDeactivateRemovingComponent || reason == Deroz::kDeactivateDestroying);
    Behaviour::Deactivate(reason);
}

void Joint2D::AddToManager()
{
    // Joining the manager does not change the connected body, so state saved by an earlier
    // DestroyJoint(false) is used again.
    Recreate(false);
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
}

void Joint2D::Recreate(const bool connectedBodyChanged)
{
    // Destroying first keeps the component from holding two solver joints. CreateJoint may still
    // decline, which leaves m_Joint null.
    DestroyJoint(connectedBodyChanged);
    if (IsActive() && GetEnabled())
        CreateJoint();
}

// The base has nothing to remember, so forget matters only to overrides, which do their part and
// then call this. Repeated calls do nothing once m_Joint is null.
void Joint2D::DestroyJoint(const bool forget)
{
    (void)forget;
    if (m_Joint == nullptr)
        return;
    m_Configured = false;
    if (SolverWorld* const world = GetPhysics2DWorld())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::SetConnectedBody(const int32_t rigidbodyInstanceID)
{
    if (!CanSetConnectedBody())
    {
        WarningStringObject(FormatString("The connected body for the '%s' type cannot be set.", GetClassName()),
                            GetInstanceID());
        return;
    }
    m_ConnectedRigidBody.SetInstanceID(rigidbodyInstanceID);
    // Recorded at once so that a later PostLoadSetup sees no change and does not discard the
    // hinge's angle.
    m_PreviousConnectedBody = rigidbodyInstanceID;
    // Setting a body counts as a change even when the ID is the same as before, so the hinge takes
    // a new zero from the current pose.
    Recreate(true);
}

Rigidbody2D* Joint2D::GetConnectedRigidbody() const
{
    return m_ConnectedRigidBody;
}

Vector2f Joint2D::GetReactionForce(const float dt) const
{
    if (dt < kMinimumReactionTimeStep || m_Joint == nullptr)
        return Vector2f(0.0f, 0.0f);
    // The solver expects the inverse time step: a dt of 0.02 is passed as 50.
    const SolverVec2 force = m_Joint->GetReactionForce(1.0f / dt);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(const float dt) const
{
    if (dt < kMinimumReactionTimeStep || m_Joint == nullptr)
        return 0.0f;
    return m_Joint->GetReactionTorque(1.0f / dt);
}

bool Joint2D::CanCreate() const
{
    if (!IsActive())
        return false;
    const Rigidbody2D* const connected = GetConnectedRigidbody();
    // No connected body is fine, as the ground body takes its place, but an assigned one must be
    // active. Whether the GameObject has a rigid body of its own is checked later, in
    // CreateSolverJoint.
    return connected == nullptr || connected->IsActive();
}

SolverBody* Joint2D::GetOwnBody() const
{
    Rigidbody2D* const own = OwnRigidbody(GetGameObjectPtr());
    if (own == nullptr)
        return nullptr;
    // The body is requested here, so a joint can be set up before its rigid body has made one.
    // Callers still have to handle null.
    own->CreateBody();
    return own->GetBody();
}

SolverBody* Joint2D::GetConnectedBody() const
{
    Rigidbody2D* const connected = GetConnectedRigidbody();
    if (connected == nullptr)
        return GetPhysics2DGroundBody();
    connected->CreateBody();
    return connected->GetBody();
}

void Joint2D::CreateSolverJoint(SolverJointDef& definition)
{
    if (!IsActive())
        return;
    SolverWorld* const world = GetPhysics2DWorld();
    SolverBody* const bodyA = GetOwnBody();
    SolverBody* const bodyB = GetConnectedBody();
    // Without a rigid body of its own (loaded data) the joint waits for the
    // next re-creation.
    if (world == nullptr || bodyA == nullptr || bodyB == nullptr)
        return;
    // Happens when the connected rigid body is the component's own. The joint is refused with a
    // warning and m_Joint stays null.
    if (bodyA == bodyB)
    {
        WarningStringObject(
            FormatString("Cannot create 2D joint on '%s' as it connects to itself.\n", GetGameObject().GetName()),
            GetInstanceID());
        return;
    }
    // Only the bodies are swapped here, so a kind that returns true must have filled its anchors
    // and other per-body values for the swapped order.
    const bool swap = IsConnectedBodyFirst();
    definition.bodyA = swap ? bodyB : bodyA;
    definition.bodyB = swap ? bodyA : bodyB;
    definition.collideConnected = m_EnableCollision;
    definition.owner = this;
    m_Joint = world->CreateJoint(&definition);
    if (m_Joint == nullptr)
        return;
    // Sleeping bodies are not simulated, so the new joint would have no effect on them until
    // something else woke them.
    WakeSolverBody(bodyA);
    WakeSolverBody(bodyB);
    if (Physics2DManager* const manager = GetPhysics2DManagerObject())
    {
        // One finite threshold is enough to have the joint checked for breaking. With both at
        // INFINITY it is taken off the list, which also covers a joint whose limits were finite
        // when it was last created.
        if (m_BreakForce != INFINITY || m_BreakTorque != INFINITY)
            manager->AddBreakableJoint(*this);
        else
            manager->RemoveBreakableJoint(*this);
    }
    m_Configured = true;
}

void Joint2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "Joint2D", sizeof(Joint2D), nullptr, true);
}

void Joint2D::InitializeClass()
{
    dynamic_array<int32_t> classes(MemoryLabel::TempAlloc);
    Object::FindAllDerivedClasses(kClassID, classes, false);
    // A rename belongs to one class name, so each class found gets its own entry.
    for (const int32_t classID : classes)
        RegisterRenamedField(Object::ClassIDToString(classID), "m_CollideConnected", "m_EnableCollision");
}

// AnchoredJoint2D

AnchoredJoint2D::AnchoredJoint2D(const MemoryLabel label)
    : Joint2D(label), m_AutoConfigureConnectedAnchor(true), m_Anchor(0.0f, 0.0f), m_ConnectedAnchor(0.0f, 0.0f)
{
}

void AnchoredJoint2D::Reset()
{
    Joint2D::Reset();
    m_AutoConfigureConnectedAnchor = true;
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    // One NaN or infinite component resets the whole anchor, because such a value would spread
    // into the solver's positions.
    if (!IsFinite(m_Anchor))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!IsFinite(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

template <class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Joint2D::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
    // Data of version 3 or older keeps its stored connected anchor: automatic placement is
    // switched off after the read, so it overrides whatever the field held.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(3))
            m_AutoConfigureConnectedAnchor = false;
    }
}

IMPLEMENT_OBJECT_TRANSFERS(AnchoredJoint2D, "AnchoredJoint2D", kJoint2DVersion)

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    // Without a live joint the value is just stored for the next creation. A rebuild passes false,
    // so a hinge keeps its zero.
    if (m_Joint != nullptr)
        Recreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        Recreate(false);
}

void AnchoredJoint2D::ComputeLocalAnchors(SolverVec2& localAnchorA, SolverVec2& localAnchorB)
{
    const Vector2f scaleA = LossyScale2D(this);
    // The solver transform holds only position and rotation, so scale is applied to the anchor
    // itself: (1, 2) under scale (2, 0.5) becomes (2, 1).
    localAnchorA = SolverVec2(m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y);
    Rigidbody2D* const connected = GetConnectedRigidbody();
    const Vector2f scaleB = connected != nullptr ? LossyScale2D(connected) : Vector2f(1.0f, 1.0f);
    // DestroyJoint clears m_Configured when it drops a joint, so a rebuild with automatic
    // placement goes on to the computation below.
    if (!m_AutoConfigureConnectedAnchor || m_Configured)
    {
        localAnchorB = SolverVec2(m_ConnectedAnchor.x * scaleB.x, m_ConnectedAnchor.y * scaleB.y);
        return;
    }
    const SolverBody* const bodyA = GetOwnBody();
    // The own anchor goes to world space and then into the other body's space, so both anchors
    // start at the same point. Without rotation, a body at (1, 0) with anchor (0.5, 0) gives world
    // (1.5, 0), which is (-2.5, 0) for a body at (4, 0).
    const SolverVec2 world = bodyA != nullptr ? SolverMul(bodyA->GetTransform(), localAnchorA) : localAnchorA;
    const SolverBody* const bodyB = connected != nullptr ? GetConnectedBody() : nullptr;
    if (bodyB != nullptr)
    {
        localAnchorB = SolverMulT(bodyB->GetTransform(), world);
        // Stored without scale, the inverse of the multiplication in the branch above: -2.5 under
        // a scale of 2 is kept as -1.25.
        m_ConnectedAnchor = Vector2f(localAnchorB.x / scaleB.x, localAnchorB.y / scaleB.y);
    }
    else
    {
        // With no connected rigid body the anchor is a world point, and no scale applies.
        localAnchorB = world;
        m_ConnectedAnchor = Vector2f(world.x, world.y);
    }
}

float AnchoredJoint2D::GetAnchorDistance(const SolverVec2& localAnchorA, const SolverVec2& localAnchorB) const
{
    // Without a connected rigid body the distance is measured to the ground body; 0 is returned
    // only when a body is missing or the anchors coincide.
    const SolverBody* const bodyA = GetOwnBody();
    const SolverBody* const bodyB = GetConnectedBody();
    if (bodyA == nullptr || bodyB == nullptr)
        return 0.0f;
    const SolverVec2 worldA = SolverMul(bodyA->GetTransform(), localAnchorA);
    const SolverVec2 worldB = SolverMul(bodyB->GetTransform(), localAnchorB);
    return (worldB - worldA).Length();
}

void AnchoredJoint2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(Joint2D::kClassID) == nullptr)
        Joint2D::RegisterClassInfo();
    Object::RegisterClass(kClassID, Joint2D::kClassID, "AnchoredJoint2D", sizeof(AnchoredJoint2D), nullptr, true);
}
