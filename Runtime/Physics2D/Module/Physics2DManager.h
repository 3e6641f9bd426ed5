#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Physics2D/Module/Physics2DModule.h"

#include "Runtime/Objects/Transform/Transform.h"

class Collider2D;
class Joint2D;
class Rigidbody2D;
struct Physics2DPoseWrite;

// A body's Transform, and what is known of the components of its game object that can be
// called with "OnTransformChanged": null when not known, kOnlyBodyListens when no other
// component than the body can, otherwise an entry of the module's receiver list.
// sharedGameObject: another rigid body is on the same game object (and writes the same Transform).
struct Physics2DPoseTarget
{
    static inline const TransformChangeReceivers kOnlyBodyListens{};

    Transform* transform;
    const TransformChangeReceivers* receivers;
    bool sharedGameObject;
};
enum ContactState2D : int32_t;

// The 2D physics module object behind IPhysics2D. It files every rigid body
// with a solver body by the hierarchy depth of its Transform, so that each
// fixed step writes parents before children, and keeps the rigid bodies that
// interpolate. All lists are intrusive: a step allocates nothing. Main thread
// only.
class Physics2DManager final : public IPhysics2D
{
public:
    static constexpr int kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;
    Physics2DManager(const Physics2DManager&) = delete;
    Physics2DManager& operator=(const Physics2DManager&) = delete;

    // Reads the fixed time step of the time manager; nothing without one.
    void Simulate() override;
    // Reads the frame's and the last fixed step's time of the time manager.
    void Interpolate() override;
    System::Object* CreateCollision2DObject(const ContactRecord2D& record) override;
    bool GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int32_t layerMask,
                            RaycastHit2D& hit) override;
    Deroz::GameObject* GetHitGameObject(const RaycastHit2D& hit) override;
    Deroz::GameObject* GetRayIntersectionGameObject(const Vector3f& origin, const Vector3f& direction, float distance,
                                                    int32_t layerMask) override;
    int CircleCastBatch(const ParticleCollisionRay* rays, size_t rayCount, ParticleCollisionHit* results,
                        size_t capacity, int32_t layerMask, int limit) override;

    // Steps the world by h seconds and writes the poses back.
    void SimulateStep(float h);
    // Ends every pending move and writes the awake bodies' poses into their
    // Transforms, parents before children; rebuilds the interpolation list
    // after a list change.
    void WriteBackPoses();
    // Moves the interpolating rigid bodies: t is elapsed / fixed time step,
    // clamped to [0, 1]; elapsed is the time since the last fixed step.
    void InterpolatePoses(float elapsed, float fixedDeltaTime);

    // (Re)files the rigid body in the list of its Transform's depth (deeper
    // than 63: list 63, in the order added).
    void AddRigidbody(Rigidbody2D& rigidbody);
    void RemoveRigidbody(Rigidbody2D& rigidbody);

    // Joints whose break force or torque is finite, checked after each step
    // in the order they were filed.
    void AddBreakableJoint(Joint2D& joint);
    void RemoveBreakableJoint(Joint2D& joint);
    const List<Joint2D>& GetBreakableJoints() const { return m_BreakableJoints; }

    // Silences "OnTransformChanged" for every collider class that receives it,
    // or gives it back; the flag tells components that the module itself is
    // writing transforms.
    void SetTransformSyncEnabled(bool enabled);
    bool IsTransformSyncEnabled() const { return m_TransformSyncEnabled; }

    // A collider asked to rebuild or drop its fixtures while the world was
    // locked: it rebuilds once the step returns (once, however often asked).
    void DeferColliderRecreate(Collider2D& collider);
    // Forgets a collider that is going away.
    void CancelColliderRecreate(const Collider2D& collider);
    bool HasDeferredColliders() const { return !m_DeferredColliders.empty(); }

    // Forwarded to the contact listener (nothing without one).
    void InvalidateColliderContacts(const Collider2D& collider, ContactState2D state);
    void RemoveColliderContacts(const Collider2D& collider);
    void RemoveRigidbodyContacts(const Rigidbody2D& rigidbody);

    const List<Rigidbody2D>& GetDepthList(const int depth) const { return m_DepthLists[depth]; }
    const List<Rigidbody2D>& GetInterpolatedBodies() const { return m_InterpolatedBodies; }

private:
    // Finishes the body's moves and writes its pose into its Transform.
    void WriteBackPose(Rigidbody2D& rigidbody);
    // The part of WriteBackPose before the pose is read: false when nothing is to be written.
    bool PrepareWriteBack(Rigidbody2D& rigidbody);
    // Reads the poses of a run of bodies whose Transforms have no children,
    // then writes them: no write of the run reaches another body of it.
    void WriteBackPoseRun(Physics2DPoseWrite* run, size_t count);
    // Every write of an interpolation pass goes through one sender: no handler runs but
    // those it calls.
    static void InterpolatePoseRun(TransformChangeSender& sender, Physics2DPoseWrite* run, size_t count, float elapsed,
                                   float t);
    // The old-style walk of the depth lists, one body at a time.
    void WriteBackPosesOneByOne();
    // The depth lists' and the interpolation list's bodies in their order.
    void RebuildPoseBodies();
    // Finds the Transforms of the bodies and the receivers of their change message again
    // unless no component list and no message handler table has changed since.
    static void RefreshPoseTransforms(const dynamic_array<Rigidbody2D*>& bodies,
                                      dynamic_array<Physics2DPoseTarget>& targets,
                                      dynamic_array<TransformChangeReceivers>& receivers, uint64_t& stamp,
                                      uint64_t& receiverStamp);
    // Sends "OnJointBreak2D" for each joint past its break force or torque
    // over the step h, then destroys it.
    void BreakJoints(float h);

    List<Rigidbody2D> m_DepthLists[kDepthListCount];
    // In depth order; rebuilt by the step after any list change.
    List<Rigidbody2D> m_InterpolatedBodies;
    List<Joint2D> m_BreakableJoints;
    // Every concrete collider class, gathered once.
    dynamic_array<int32_t> m_ColliderClassIDs;
    // The collider classes silenced while the module writes transforms.
    dynamic_array<int32_t> m_SilencedColliderClassIDs;
    dynamic_array<Collider2D*> m_DeferredColliders;
    // Flat copies of the depth lists and of m_InterpolatedBodies, walked by
    // the pose passes; valid until a body is filed or removed.
    dynamic_array<Rigidbody2D*> m_PoseBodies;
    dynamic_array<Rigidbody2D*> m_InterpolatedPoseBodies;
    // Their Transforms, valid while the count of component-list changes is
    // the stamp (kNoPoseTransforms: not found yet); who listens, while also
    // the count of receiver changes is the receiver stamp.
    static constexpr uint64_t kNoPoseTransforms = ~uint64_t(0);
    dynamic_array<Physics2DPoseTarget> m_PoseTransforms;
    dynamic_array<Physics2DPoseTarget> m_InterpolatedPoseTransforms;
    dynamic_array<TransformChangeReceivers> m_PoseReceivers;
    dynamic_array<TransformChangeReceivers> m_InterpolatedPoseReceivers;
    uint64_t m_PoseTransformsStamp = kNoPoseTransforms;
    uint64_t m_InterpolatedPoseTransformsStamp = kNoPoseTransforms;
    uint64_t m_PoseReceiverStamp = kNoPoseTransforms;
    uint64_t m_InterpolatedPoseReceiverStamp = kNoPoseTransforms;
    size_t m_FiledBodyCount = 0;
    bool m_PoseBodiesValid = false;
    bool m_InterpolatedPoseBodiesValid = false;
    bool m_TransformSyncEnabled;
    bool m_DepthListsChanged;
};
