#include "Runtime/Physics2D/Module/Physics2DManager.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <xmmintrin.h>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/Collider2D.h"
#include "Runtime/Physics2D/Components/Joint2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Module/CollisionListener2D.h"
#include "Runtime/Physics2D/Module/Physics2DQueries.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
bool IsFiniteBodyPose(const SolverBody& body)
{
    return std::isfinite(body.GetPosition().x) && std::isfinite(body.GetPosition().y) && std::isfinite(body.GetAngle());
}

// A turn about the world Z axis by angle radians.
Quaternionf RotationAboutZ(const float angle)
{
    return Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

Transform* TransformOfRigidbody(const Rigidbody2D& rigidbody)
{
    Deroz::GameObject* const gameObject = rigidbody.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// Silences "OnTransformChanged" for a class that receives it; false (and
// nothing changed) for a class that does not.
bool SilenceTransformChangedForClass(const int32_t classID)
{
    MessageHandler* const handler = GetMessageHandler();
    if (handler == nullptr || !handler->HasSupport(classID, kOnTransformChanged.messageID))
        return false;
    handler->SetMessageEnabled(classID, kOnTransformChanged.messageID, false);
    return true;
}

void RestoreTransformChangedForClass(const int32_t classID)
{
    if (MessageHandler* const handler = GetMessageHandler())
        handler->SetMessageEnabled(classID, kOnTransformChanged.messageID, true);
}
} // namespace

Physics2DManager::Physics2DManager()
    : m_ColliderClassIDs(MemoryLabel::Physics2D), m_SilencedColliderClassIDs(MemoryLabel::Physics2D),
      m_DeferredColliders(MemoryLabel::Physics2D), m_TransformSyncEnabled(true), m_DepthListsChanged(true)
{
    dynamic_array<int32_t> derived(MemoryLabel::TempAlloc);
    Object::FindAllDerivedClasses(Collider2D::kClassID, derived, true);
    for (const int32_t classID : derived)
        m_ColliderClassIDs.push_back(classID);
    // Reserved here, so that a step allocates nothing.
    m_SilencedColliderClassIDs.reserve(m_ColliderClassIDs.size());
}

Physics2DManager::~Physics2DManager() = default;

void Physics2DManager::AddRigidbody(Rigidbody2D& rigidbody)
{
    const Transform* const transform = TransformOfRigidbody(rigidbody);
    int depth = transform != nullptr ? transform->GetDepth() : 0;
    if (depth >= kDepthListCount)
        depth = kDepthListCount - 1;
    if (!rigidbody.GetDepthNode().IsInList())
        ++m_FiledBodyCount;
    m_DepthLists[depth].push_back(rigidbody.GetDepthNode());
    m_DepthListsChanged = true;
    m_PoseBodiesValid = false;
    m_InterpolatedPoseBodiesValid = false;
    // Room for the flat copies, so that a step allocates nothing; doubled, so
    // that filing many bodies one by one does not copy them over and over.
    if (m_PoseBodies.capacity() < m_FiledBodyCount || m_InterpolatedPoseBodies.capacity() < m_FiledBodyCount)
    {
        const size_t room = std::max(m_FiledBodyCount, 2 * m_PoseBodies.capacity());
        m_PoseBodies.reserve(room);
        m_InterpolatedPoseBodies.reserve(room);
        m_PoseTransforms.reserve(room);
        m_InterpolatedPoseTransforms.reserve(room);
        m_PoseReceivers.reserve(room);
        m_InterpolatedPoseReceivers.reserve(room);
    }
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& rigidbody)
{
    if (rigidbody.GetDepthNode().IsInList() && m_FiledBodyCount > 0)
        --m_FiledBodyCount;
    rigidbody.GetDepthNode().RemoveFromList();
    rigidbody.GetMotionState().interpolationNode.RemoveFromList();
    m_DepthListsChanged = true;
    m_PoseBodiesValid = false;
    m_InterpolatedPoseBodiesValid = false;
}

void Physics2DManager::SetTransformSyncEnabled(const bool enabled)
{
    if (enabled == m_TransformSyncEnabled)
        return;
    // Only the classes that received the message are silenced and given it
    // back: a class without a handler never gains the support bit.
    if (!enabled)
    {
        m_SilencedColliderClassIDs.clear();
        for (const int32_t classID : m_ColliderClassIDs)
        {
            if (SilenceTransformChangedForClass(classID))
                m_SilencedColliderClassIDs.push_back(classID);
        }
    }
    else
    {
        for (const int32_t classID : m_SilencedColliderClassIDs)
            RestoreTransformChangedForClass(classID);
        m_SilencedColliderClassIDs.clear();
    }
    m_TransformSyncEnabled = enabled;
}

void Physics2DManager::Simulate()
{
    const TimeManager* const time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    SimulateStep(time->GetFixedDeltaTime());
}

void Physics2DManager::SimulateStep(const float h)
{
    DebugAssert(Thread::CurrentThreadIsMainThread());
    SolverWorld* const world = GetPhysics2DWorld();
    if (world == nullptr)
        return;

    for (ListNode<Rigidbody2D>* node = m_InterpolatedBodies.first();
         node != nullptr && node != m_InterpolatedBodies.end(); node = node->GetNext())
    {
        Rigidbody2D& rigidbody = *node->GetOwner();
        if (!rigidbody.IsBodyActive())
            continue;
        if (rigidbody.GetInterpolation() != kRigidbodyInterpolateNone)
            rigidbody.GetMotionState().StorePreviousPose();
        else
            rigidbody.GetMotionState().InvalidatePreviousPose();
    }

    const Physics2DSettings* const settings = GetPhysics2DSettingsPtr();
    world->Step(h, settings != nullptr ? settings->GetVelocityIterations() : 8,
                settings != nullptr ? settings->GetPositionIterations() : 3);
    if (!m_DeferredColliders.empty())
    {
        dynamic_array<Collider2D*> deferred(MemoryLabel::Physics2D);
        deferred.swap(m_DeferredColliders);
        for (Collider2D* const collider : deferred)
            collider->Recreate(true, nullptr);
    }
    WriteBackPoses();
    BreakJoints(h);

    // Scripts answering the reports may destroy objects, never at once: the
    // records hold plain pointers.
    if (CollisionListener2D* const listener = GetCollisionListener2D())
    {
        const bool wasForbidden = IsImmediateDestroyForbidden();
        SetImmediateDestroyForbidden(true);
        listener->ReportContacts();
        SetImmediateDestroyForbidden(wasForbidden);
    }
}

System::Object* Physics2DManager::CreateCollision2DObject(const ContactRecord2D& record)
{
    return CollisionListener2D::CreateCollision2DObject(record);
}

bool Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, const float distance,
                                          const int32_t layerMask, RaycastHit2D& hit)
{
    return GetRayIntersection2D(origin, direction, layerMask, &hit, 1, distance) > 0;
}

Deroz::GameObject* Physics2DManager::GetHitGameObject(const RaycastHit2D& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    if (const Rigidbody2D* const rigidbody = hit.collider->GetAttachedRigidbody(false))
        return rigidbody->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

Deroz::GameObject* Physics2DManager::GetRayIntersectionGameObject(const Vector3f& origin, const Vector3f& direction,
                                                                  const float distance, const int32_t layerMask)
{
    RaycastHit2D hit{};
    return GetRayIntersection(origin, direction, distance, layerMask, hit) ? GetHitGameObject(hit) : nullptr;
}

int Physics2DManager::CircleCastBatch(const ParticleCollisionRay* const rays, const size_t rayCount,
                                      ParticleCollisionHit* const results, const size_t capacity,
                                      const int32_t layerMask, const int limit)
{
    return ::CircleCastBatch(rays, rayCount, results, capacity, layerMask, limit);
}

void Physics2DManager::AddBreakableJoint(Joint2D& joint)
{
    joint.GetBreakableNode().RemoveFromList();
    m_BreakableJoints.push_back(joint.GetBreakableNode());
}

void Physics2DManager::RemoveBreakableJoint(Joint2D& joint)
{
    joint.GetBreakableNode().RemoveFromList();
}

void Physics2DManager::BreakJoints(const float h)
{
    if (m_BreakableJoints.empty())
        return;
    // The joints that break are taken first: breaking destroys them.
    dynamic_array<int32_t> broken(MemoryLabel::Physics2D);
    for (ListNode<Joint2D>* node = m_BreakableJoints.first(); node != nullptr && node != m_BreakableJoints.end();
         node = node->GetNext())
    {
        const Joint2D& joint = *node->GetOwner();
        const float breakForce = joint.GetBreakForce();
        const float breakTorque = joint.GetBreakTorque();
        const Vector2f force = joint.GetReactionForce(h);
        // The torque's magnitude: a joint breaks turning either way.
        if ((breakForce != INFINITY && std::sqrt(force.x * force.x + force.y * force.y) > breakForce) ||
            (breakTorque != INFINITY && std::fabs(joint.GetReactionTorque(h)) > breakTorque))
            broken.push_back(joint.GetInstanceID());
    }
    for (const int32_t instanceID : broken)
    {
        Joint2D* joint = dynamic_cast<Joint2D*>(Object::IDToPointer(instanceID));
        if (joint == nullptr || joint->GetGameObjectPtr() == nullptr)
            continue;
        const bool wasForbidden = IsImmediateDestroyForbidden();
        SetImmediateDestroyForbidden(true);
        MessageArgument argument = {};
        argument.type = Joint2D::kClassID;
        argument.value.pointerValue = joint;
        joint->GetGameObject().SendNativeMessage(kOnJointBreak2D, argument);
        SetImmediateDestroyForbidden(wasForbidden);
        joint = dynamic_cast<Joint2D*>(Object::IDToPointer(instanceID));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            if (const auto destroy = GetSceneObjectHooks().destroyObjectWithChecks)
                destroy(joint, 0);
        }
    }
}

void Physics2DManager::InvalidateColliderContacts(const Collider2D& collider, const ContactState2D state)
{
    if (CollisionListener2D* const listener = GetCollisionListener2D())
        listener->InvalidateColliderContacts(collider, state);
}

void Physics2DManager::RemoveColliderContacts(const Collider2D& collider)
{
    if (CollisionListener2D* const listener = GetCollisionListener2D())
        listener->RemoveColliderContacts(collider);
}

void Physics2DManager::RemoveRigidbodyContacts(const Rigidbody2D& rigidbody)
{
    if (CollisionListener2D* const listener = GetCollisionListener2D())
        listener->RemoveRigidbodyContacts(rigidbody);
}

void Physics2DManager::DeferColliderRecreate(Collider2D& collider)
{
    for (const Collider2D* const known : m_DeferredColliders)
    {
        if (known == &collider)
            return;
    }
    m_DeferredColliders.push_back(&collider);
}

void Physics2DManager::CancelColliderRecreate(const Collider2D& collider)
{
    for (size_t i = 0; i < m_DeferredColliders.size(); ++i)
    {
        if (m_DeferredColliders[i] == &collider)
        {
            m_DeferredColliders.erase(m_DeferredColliders.begin() + i);
            return;
        }
    }
}

// A body's pose on its way into its Transform.
struct Physics2DPoseWrite
{
    Rigidbody2D* rigidbody;
    Transform* transform;
    Vector3f position;
    Quaternionf rotation;
    // What is known of the components that can take the change message, as in
    // Physics2DPoseTarget (a list is the module's, kept while the pass runs).
    const TransformChangeReceivers* receivers;

    // The pose is left to the pass that reads it.
    void Set(Rigidbody2D& body, Transform& target, const TransformChangeReceivers* const knownReceivers)
    {
        rigidbody = &body;
        transform = &target;
        receivers = knownReceivers;
    }
    bool OnlyBodyListens() const { return receivers == &Physics2DPoseTarget::kOnlyBodyListens; }
    const TransformChangeReceivers* ListedReceivers() const { return OnlyBodyListens() ? nullptr : receivers; }
};

namespace
{
constexpr size_t kPoseRunLength = 8;

// Whether the body's Transform may join a run of pose writes: it has no
// children, so its change message reaches no other body of the run, and no
// other body of the run writes it (two bodies on one GameObject).
bool JoinsPoseRun(const Transform* const transform, const Physics2DPoseWrite* const run, const size_t count);

// The entries of the run JoinsPoseRun compares: none for a listed body alone on its game object
// while the lists hold, for then no other body writes its Transform.
size_t RunEntriesToCompare(const Physics2DPoseTarget& target, const bool listsKept, const size_t count)
{
    return listsKept && !target.sharedGameObject ? 0 : count;
}
} // namespace

namespace
{
// Prefetches a few lines of an object from its start.
void PrefetchLines(const void* const object, const int lines)
{
    for (int line = 0; line < lines; ++line)
        __builtin_prefetch(static_cast<const char*>(object) + 64 * line);
}

// Before body i is handled, the chain to the poses of the bodies after it is
// fetched one link every few bodies (each link needs the one before it): the
// rigid body, then its GameObject and solver body, the component list, and
// the Transform, which body i + kPoseChainStage is reached with.
constexpr size_t kPoseChainStage = 4;

void PrefetchPoseChain(Rigidbody2D* const* const bodies, const size_t total, const size_t i)
{
    if (i + 4 * kPoseChainStage < total)
        PrefetchLines(bodies[i + 4 * kPoseChainStage], 5);
    if (i + 3 * kPoseChainStage < total)
    {
        const Rigidbody2D& ahead = *bodies[i + 3 * kPoseChainStage];
        PrefetchLines(ahead.GetGameObjectPtr(), 2);
        if (const SolverBody* const body = ahead.GetBody())
            PrefetchLines(body, 2);
    }
    if (i + 2 * kPoseChainStage < total)
    {
        if (const Deroz::GameObject* const gameObject = bodies[i + 2 * kPoseChainStage]->GetGameObjectPtr())
            gameObject->PrefetchComponentList();
    }
    if (i + kPoseChainStage < total)
    {
        const Deroz::GameObject* const gameObject = bodies[i + kPoseChainStage]->GetGameObjectPtr();
        if (gameObject != nullptr && gameObject->GetComponentCount() > 0)
            PrefetchLines(gameObject->GetComponentPtrAtIndex(0), 4);
    }
}
} // namespace

void Physics2DManager::RebuildPoseBodies()
{
    m_PoseBodies.clear();
    for (List<Rigidbody2D>& list : m_DepthLists)
    {
        for (ListNode<Rigidbody2D>* node = list.first(); node != nullptr && node != list.end(); node = node->GetNext())
            m_PoseBodies.push_back(node->GetOwner());
    }
    m_PoseBodiesValid = true;
    m_PoseTransformsStamp = kNoPoseTransforms;
}

void Physics2DManager::RefreshPoseTransforms(const dynamic_array<Rigidbody2D*>& bodies,
                                             dynamic_array<Physics2DPoseTarget>& targets,
                                             dynamic_array<TransformChangeReceivers>& receivers, uint64_t& stamp,
                                             uint64_t& receiverStamp)
{
    const uint64_t changes = Deroz::GameObject::GetComponentListChanges();
    const uint64_t receiverChanges = MessageHandler::GetReceiverChanges();
    if (stamp == changes && receiverStamp == receiverChanges && targets.size() == bodies.size())
        return;
    const MessageHandler* const handler = GetMessageHandler();
    targets.resize_uninitialized(bodies.size());
    receivers.resize_uninitialized(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        Rigidbody2D& body = *bodies[i];
        TransformChangeReceivers& found = receivers[i];
        const bool known = FindTransformChangeReceivers(body.GetGameObjectPtr(), handler, found);
        const bool onlyBody = known && (found.count == 0 || (found.count == 1 && found.components[0] == &body));
        const Deroz::GameObject* const gameObject = body.GetGameObjectPtr();
        const bool shared = gameObject != nullptr && gameObject->CountDerivedComponents(Rigidbody2D::kClassID) > 1;
        targets[i] = Physics2DPoseTarget{TransformOfRigidbody(body),
                                         !known     ? nullptr
                                         : onlyBody ? &Physics2DPoseTarget::kOnlyBodyListens
                                                    : &found,
                                         shared};
    }
    stamp = changes;
    receiverStamp = receiverChanges;
}

[[gnu::always_inline]] inline bool Physics2DManager::PrepareWriteBack(Rigidbody2D& rigidbody)
{
    // IsBodyActive, IsSleeping and the pending-move tests, read here in line.
    const SolverBody* const body = rigidbody.GetBody();
    if (body == nullptr || !body->IsActive())
        return false;
    Rigidbody2DMotionState& motion = rigidbody.GetMotionState();
    if (motion.positionMovePending != 0)
        motion.FinishMovePosition();
    if (motion.rotationMovePending != 0)
        motion.FinishMoveRotation();
    if (m_DepthListsChanged && rigidbody.GetInterpolation() != kRigidbodyInterpolateNone)
    {
        m_InterpolatedBodies.push_back(motion.interpolationNode);
        if (m_InterpolatedPoseBodiesValid)
            m_InterpolatedPoseBodies.push_back(&rigidbody);
    }
    if (!body->IsAwake())
        return false;
    if (!IsFiniteBodyPose(*body))
        rigidbody.ResetInvalidPose();
    return true;
}

void Physics2DManager::WriteBackPoses()
{
    SetTransformSyncEnabled(false);
    const bool rebuildInterpolation = m_DepthListsChanged;
    if (rebuildInterpolation)
    {
        m_InterpolatedBodies.clear();
        m_InterpolatedPoseBodies.clear();
        m_InterpolatedPoseBodiesValid = true;
        m_InterpolatedPoseTransformsStamp = kNoPoseTransforms;
    }
    // Another manager than the module's own has its bodies told of each write
    // (their handlers act on them): one at a time, as the lists stand.
    if (GetPhysics2DManagerObject() != this)
    {
        WriteBackPosesOneByOne();
        m_InterpolatedPoseBodiesValid = false;
    }
    else
    {
        if (!m_PoseBodiesValid)
            RebuildPoseBodies();
        RefreshPoseTransforms(m_PoseBodies, m_PoseTransforms, m_PoseReceivers, m_PoseTransformsStamp,
                              m_PoseReceiverStamp);
        Physics2DPoseWrite run[kPoseRunLength];
        size_t count = 0;
        for (size_t i = 0; i < m_PoseBodies.size(); ++i)
        {
            Rigidbody2D& rigidbody = *m_PoseBodies[i];
            if (!m_PoseBodiesValid)
            {
                // A handler filed or removed a body: the rest go one by one, each still filed.
                WriteBackPoseRun(run, count);
                count = 0;
                if (rigidbody.GetDepthNode().IsInList())
                    WriteBackPose(rigidbody);
                continue;
            }
            PrefetchPoseChain(m_PoseBodies.data(), m_PoseBodies.size(), i);
            // A handler that changed a component list leaves the rest to be looked up, one
            // that changed a receiver leaves them to be told in full.
            const bool listsKept = m_PoseTransformsStamp == Deroz::GameObject::GetComponentListChanges();
            const Physics2DPoseTarget& target = m_PoseTransforms[i];
            Transform* const transform = listsKept ? target.transform : TransformOfRigidbody(rigidbody);
            const bool receiversKept = listsKept && m_PoseReceiverStamp == MessageHandler::GetReceiverChanges();
            const TransformChangeReceivers* const receivers = receiversKept ? target.receivers : nullptr;
            if (count == kPoseRunLength || !JoinsPoseRun(transform, run, RunEntriesToCompare(target, listsKept, count)))
            {
                WriteBackPoseRun(run, count);
                count = 0;
                if (!JoinsPoseRun(transform, run, 0))
                {
                    WriteBackPose(rigidbody);
                    continue;
                }
            }
            if (PrepareWriteBack(rigidbody))
                run[count++].Set(rigidbody, *transform, receivers);
        }
        WriteBackPoseRun(run, count);
    }
    if (rebuildInterpolation && !m_PoseBodiesValid)
        m_InterpolatedPoseBodiesValid = false;
    m_DepthListsChanged = false;
    SetTransformSyncEnabled(true);
}

void Physics2DManager::WriteBackPosesOneByOne()
{
    for (List<Rigidbody2D>& list : m_DepthLists)
    {
        ListNode<Rigidbody2D>* node = list.first();
        while (node != nullptr && node != list.end())
        {
            // Taken first, so that a body leaving its list during the write does not end the walk.
            ListNode<Rigidbody2D>* const next = node->GetNext();
            WriteBackPose(*node->GetOwner());
            node = next;
        }
    }
}

namespace
{
bool JoinsPoseRun(const Transform* const transform, const Physics2DPoseWrite* const run, const size_t count)
{
    if (transform == nullptr || transform->GetChildrenCount() != 0)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        if (run[i].transform == transform)
            return false;
    }
    return true;
}

// Quaternions in one register each, x to w in lanes 0 to 3, kept out of memory between
// the steps of a pose: the forms of Quaternionf.h with the same operations in the same
// order (a dot product's products packed, their sum from x to w; sqrtss and divps round as
// the scalar forms), in fewer instructions.
[[gnu::always_inline]] inline __m128 QuaternionLanes(const Quaternionf& q)
{
    return _mm_setr_ps(q.x, q.y, q.z, q.w);
}

[[gnu::always_inline]] inline Quaternionf LanesQuaternion(const __m128 lanes)
{
    Quaternionf q;
    _mm_storeu_ps(&q.x, lanes);
    return q;
}

// Dot(a, b) in lane 0.
[[gnu::always_inline]] inline __m128 DotInLane0(const __m128 a, const __m128 b)
{
    const __m128 products = _mm_mul_ps(a, b);
    __m128 sum = _mm_add_ss(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(1, 1, 1, 1)));
    sum = _mm_add_ss(sum, _mm_movehl_ps(products, products));
    return _mm_add_ss(sum, _mm_shuffle_ps(products, products, _MM_SHUFFLE(3, 3, 3, 3)));
}

// q / Magnitude(q).
[[gnu::always_inline]] inline __m128 DivideByMagnitude(const __m128 q, const __m128 magnitude)
{
    return _mm_div_ps(q, _mm_shuffle_ps(magnitude, magnitude, _MM_SHUFFLE(0, 0, 0, 0)));
}

// NormalizeSafe(q).
[[gnu::always_inline]] inline Quaternionf NormalizeSafeLanes(const __m128 q)
{
    const __m128 length = _mm_sqrt_ss(DotInLane0(q, q));
    if (_mm_cvtss_f32(length) < 1e-5f)
        return Quaternionf::identity();
    return LanesQuaternion(DivideByMagnitude(q, length));
}

// Slerp(from, to, t); rotations farther apart than the normalised blend covers take Slerp itself.
[[gnu::always_inline]] inline __m128 SlerpLanes(const Quaternionf& from, const Quaternionf& to, const float t)
{
    const __m128 a = _mm_loadu_ps(&from.x);
    __m128 b = _mm_loadu_ps(&to.x);
    float d = _mm_cvtss_f32(DotInLane0(a, b));
    if (d < 0.0f)
    {
        b = _mm_xor_ps(b, _mm_set1_ps(-0.0f));
        d = -d;
    }
    if (d < 0.95f)
        return QuaternionLanes(Slerp(from, to, t));
    const __m128 blend = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_set1_ps(t)));
    return DivideByMagnitude(blend, _mm_sqrt_ss(DotInLane0(blend, blend)));
}

// Rotation: only the turn about Z follows the body; a tilt about X or Y stays.
// The turn Rz(body angle - current angle) is built without the current angle:
// the half of the current angle, atan2(z, w), has cosine and sine (w, z) / |(z, w)|,
// so the half turn's cosine and sine come from those of half the body angle by
// the difference formulas (the length in double, which no float underflows).
// The world pose of a Transform, a root's read in line.
void ReadWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation)
{
    if (transform.GetParent() == nullptr)
    {
        position = transform.GetLocalPosition();
        rotation = transform.GetLocalRotation();
    }
    else
        transform.GetPositionAndRotation(position, rotation);
}

[[gnu::always_inline]] inline void ComputeWriteBackPose(const SolverBody& body, const Transform& transform,
                                                        Vector3f& position, Quaternionf& rotation)
{
    ReadWorldPose(transform, position, rotation);
    position.x = body.GetPosition().x;
    position.y = body.GetPosition().y;
    const float halfAngle = 0.5f * body.GetAngle();
    const float bodySin = std::sin(halfAngle);
    const float bodyCos = std::cos(halfAngle);

    // A rotation about Z alone, of about unit length (the 2D case), becomes the
    // body's own: Rz(b - current) x Rz(current) = Rz(b), up to the length the
    // write normalises away. NaN and infinite parts fail the range test.
    const float zw = std::fabs(rotation.z) + std::fabs(rotation.w);
    if (rotation.x == 0.0f && rotation.y == 0.0f && zw >= 0.5f && zw <= 2.0f)
    {
        rotation = Quaternionf(0.0f, 0.0f, bodySin, bodyCos);
        return;
    }

    if (rotation.w < 0.0f)
        rotation = -rotation;
    const double z = rotation.z;
    const double w = rotation.w;
    const double length = std::sqrt(z * z + w * w);
    const float currentCos = length > 0.0 ? static_cast<float>(w / length) : 1.0f;
    const float currentSin = length > 0.0 ? static_cast<float>(z / length) : 0.0f;
    const float turnSin = bodySin * currentCos - bodyCos * currentSin;
    const float turnCos = bodyCos * currentCos + bodySin * currentSin;
    rotation = Quaternionf(0.0f, 0.0f, turnSin, turnCos) * rotation;
}
} // namespace

void Physics2DManager::WriteBackPoseRun(Physics2DPoseWrite* const run, const size_t count)
{
    for (size_t i = 0; i < count; ++i)
        ComputeWriteBackPose(*run[i].rigidbody->GetBody(), *run[i].transform, run[i].position, run[i].rotation);
    TransformChangeSender sender(m_PoseTransformsStamp, m_PoseReceiverStamp);
    for (size_t i = 0; i < count; ++i)
    {
        Rigidbody2D& rigidbody = *run[i].rigidbody;
        Rigidbody2DMotionState& motion = rigidbody.GetMotionState();
        motion.writingTransform = 1;
        const Quaternionf normalized = NormalizeSafeLanes(_mm_loadu_ps(&run[i].rotation.x));
        // The body's own handler ignores its write while this manager's sync is
        // off: it is passed by, the other components are told as before.
        if (const TransformChangeReceivers* const receivers = run[i].ListedReceivers())
            sender.SetPositionAndRotation(*run[i].transform, run[i].position, run[i].rotation, normalized, &rigidbody,
                                          *receivers);
        else
            sender.SetPositionAndRotation(*run[i].transform, run[i].position, run[i].rotation, normalized, &rigidbody,
                                          run[i].OnlyBodyListens() ? &rigidbody : nullptr);
        motion.latestPosition = motion.currentPosition = run[i].position;
        motion.latestRotation = motion.currentRotation = run[i].rotation;
        motion.writingTransform = 0;
    }
}

void Physics2DManager::WriteBackPose(Rigidbody2D& rigidbody)
{
    if (!PrepareWriteBack(rigidbody))
        return;
    Transform* const transform = TransformOfRigidbody(rigidbody);
    if (transform == nullptr)
        return;

    Vector3f position;
    Quaternionf rotation;
    ComputeWriteBackPose(*rigidbody.GetBody(), *transform, position, rotation);

    Rigidbody2DMotionState& motion = rigidbody.GetMotionState();
    motion.writingTransform = 1;
    if (!m_TransformSyncEnabled && GetPhysics2DManagerObject() == this)
        transform->SetPositionAndRotation(position, rotation, rigidbody);
    else
        transform->SetPositionAndRotation(position, rotation);
    motion.latestPosition = motion.currentPosition = position;
    motion.latestRotation = motion.currentRotation = rotation;
    motion.writingTransform = 0;
}

void Physics2DManager::Interpolate()
{
    const TimeManager* const time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    // Both times in single precision before the subtraction.
    const float elapsed = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedTime().currentTime);
    InterpolatePoses(elapsed, time->GetFixedDeltaTime());
}

namespace
{
// The interpolated or extrapolated pose; false when the body is not moved this frame.
bool InterpolatesThisFrame(const Rigidbody2D& rigidbody)
{
    const SolverBody* const body = rigidbody.GetBody();
    return body != nullptr && body->IsActive() && rigidbody.GetInterpolation() != kRigidbodyInterpolateNone &&
           rigidbody.GetMotionState().previousPoseValid != 0 && body->IsAwake();
}

[[gnu::always_inline]] inline void ComputeInterpolatedPose(const Rigidbody2D& rigidbody, const Transform& transform,
                                                           const float elapsed, const float t, Vector3f& position,
                                                           Quaternionf& rotation)
{
    const Rigidbody2DMotionState& motion = rigidbody.GetMotionState();
    position.z = transform.GetParent() == nullptr ? transform.GetLocalPosition().z : transform.GetPosition().z;
    if (rigidbody.GetInterpolation() == kRigidbodyInterpolate)
    {
        position.x = motion.previousPosition.x + t * (motion.latestPosition.x - motion.previousPosition.x);
        position.y = motion.previousPosition.y + t * (motion.latestPosition.y - motion.previousPosition.y);
        rotation = LanesQuaternion(SlerpLanes(motion.previousRotation, motion.latestRotation, t));
        return;
    }
    else
    {
        const Vector2f velocity = rigidbody.GetVelocity();
        position.x = motion.latestPosition.x + elapsed * velocity.x;
        position.y = motion.latestPosition.y + elapsed * velocity.y;
        const float angularVelocity = rigidbody.GetAngularVelocity();
        rotation = motion.latestRotation;
        if (std::fabs(angularVelocity) > 1e-6f)
            rotation = RotationAboutZ(elapsed * angularVelocity * 0.017453292f) * rotation;
    }
}
} // namespace

void Physics2DManager::InterpolatePoseRun(TransformChangeSender& sender, Physics2DPoseWrite* const run,
                                          const size_t count, const float elapsed, const float t)
{
    for (size_t i = 0; i < count; ++i)
        ComputeInterpolatedPose(*run[i].rigidbody, *run[i].transform, elapsed, t, run[i].position, run[i].rotation);
    for (size_t i = 0; i < count; ++i)
    {
        Rigidbody2DMotionState& motion = run[i].rigidbody->GetMotionState();
        motion.writingTransform = 1;
        const Quaternionf normalized = NormalizeSafeLanes(_mm_loadu_ps(&run[i].rotation.x));
        if (const TransformChangeReceivers* const receivers = run[i].ListedReceivers())
            sender.SetPositionAndRotation(*run[i].transform, run[i].position, run[i].rotation, normalized, nullptr,
                                          *receivers);
        else
            sender.SetPositionAndRotation(*run[i].transform, run[i].position, run[i].rotation, normalized, nullptr,
                                          run[i].OnlyBodyListens() ? run[i].rigidbody : nullptr);
        motion.currentPosition = run[i].position;
        motion.currentRotation = run[i].rotation;
        motion.writingTransform = 0;
    }
}

void Physics2DManager::InterpolatePoses(const float elapsed, const float fixedDeltaTime)
{
    DebugAssert(Thread::CurrentThreadIsMainThread());
    if (m_InterpolatedBodies.empty())
        return;
    SetTransformSyncEnabled(false);
    const bool rigidbodiesSilenced = SilenceTransformChangedForClass(Rigidbody2D::kClassID);

    float t = fixedDeltaTime > 0.0f ? elapsed / fixedDeltaTime : 1.0f;
    if (!(t > 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;

    // Runs of bodies whose Transforms have no children: their poses are read
    // first, then written in order; any other body is read and written alone.
    Physics2DPoseWrite run[kPoseRunLength];
    size_t count = 0;
    TransformChangeSender sender(m_InterpolatedPoseTransformsStamp, m_InterpolatedPoseReceiverStamp);
    const auto interpolate = [&](Rigidbody2D& rigidbody, Transform* const transform,
                                 const TransformChangeReceivers* const receivers, const size_t compared)
    {
        if (!InterpolatesThisFrame(rigidbody) || transform == nullptr)
            return;
        if (count == kPoseRunLength || !JoinsPoseRun(transform, run, compared < count ? compared : count))
        {
            InterpolatePoseRun(sender, run, count, elapsed, t);
            count = 0;
        }
        run[count++].Set(rigidbody, *transform, receivers);
        if (transform->GetChildrenCount() != 0)
        {
            InterpolatePoseRun(sender, run, count, elapsed, t);
            count = 0;
        }
    };
    if (m_InterpolatedPoseBodiesValid)
    {
        RefreshPoseTransforms(m_InterpolatedPoseBodies, m_InterpolatedPoseTransforms, m_InterpolatedPoseReceivers,
                              m_InterpolatedPoseTransformsStamp, m_InterpolatedPoseReceiverStamp);
        const size_t bodyCount = m_InterpolatedPoseBodies.size();
        for (size_t i = 0; i < bodyCount; ++i)
        {
            Rigidbody2D& rigidbody = *m_InterpolatedPoseBodies[i];
            // After a handler filed or removed a body, only those still listed.
            if (m_InterpolatedPoseBodiesValid)
            {
                PrefetchPoseChain(m_InterpolatedPoseBodies.data(), bodyCount, i);
                const bool listsKept =
                    m_InterpolatedPoseTransformsStamp == Deroz::GameObject::GetComponentListChanges();
                const bool receiversKept =
                    listsKept && m_InterpolatedPoseReceiverStamp == MessageHandler::GetReceiverChanges();
                const Physics2DPoseTarget& target = m_InterpolatedPoseTransforms[i];
                interpolate(rigidbody, listsKept ? target.transform : TransformOfRigidbody(rigidbody),
                            receiversKept ? target.receivers : nullptr,
                            RunEntriesToCompare(target, listsKept, kPoseRunLength));
            }
            else if (rigidbody.GetMotionState().interpolationNode.IsInList())
                interpolate(rigidbody, TransformOfRigidbody(rigidbody), nullptr, kPoseRunLength);
        }
    }
    else
    {
        for (ListNode<Rigidbody2D>* node = m_InterpolatedBodies.first();
             node != nullptr && node != m_InterpolatedBodies.end(); node = node->GetNext())
            interpolate(*node->GetOwner(), TransformOfRigidbody(*node->GetOwner()), nullptr, kPoseRunLength);
    }
    InterpolatePoseRun(sender, run, count, elapsed, t);

    if (rigidbodiesSilenced)
        RestoreTransformChangedForClass(Rigidbody2D::kClassID);
    SetTransformSyncEnabled(true);
}
