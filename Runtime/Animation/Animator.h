#pragma once

#include <cstdint>

#include "Runtime/Animation/AnimatorPoseSource.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/Support/UserList.h"

class RuntimeAnimatorController;
class Transform;
struct AnimationEvent;
namespace Deroz
{
class GameObject;
}
struct AnimatorBatch;
struct AnimatorBatchRecord;
struct BoundTargetSet;
struct ClipBindingSet;
struct SkeletonTransformMap;
namespace zivizad
{
struct AvatarInput;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;
struct ControllerConstant;
struct HumanPose;
struct SkeletonPose;
} // namespace zivizad

// The component that animates a game object's hierarchy from a controller asset (class
// 95): it plays a graph whose root is its controller playable, binds the clips' curves to
// the hierarchy, evaluates in jobs at the director's stages and writes the pose back. No
// avatar class is registered: an Animator runs with the empty default avatar unless its
// owner hands it an avatar constant, with which a humanoid runs the human pose,
// inverse-kinematics and retarget steps.
class Animator final : public DirectorPlayer, public IAnimatorPoseSource
{
public:
    static constexpr int32_t kClassID = 95;

    enum CullingMode : int32_t
    {
        kAlwaysAnimate = 0,
        kCullUpdateTransforms = 1,
        kCullCompletely = 2,
    };
    enum UpdateMode : int32_t
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };
    // Busy bits.
    static constexpr int32_t kBusyRootMotion = 1 << 1;
    static constexpr int32_t kBusyIK = 1 << 2;
    static constexpr int32_t kBusyFiringEvents = 1 << 3;

    explicit Animator(MemoryLabel label);
    ~Animator() override;

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    void Reset() override;
    void PostLoadSetup(int mode) override;
    void PrepareForDelete() override;
    void Deactivate(int reason) override;

    void RegisterStageCallbacks(StageCallbackList& callbacks) override;
    void OnGraphTopologyChanged(const PlayableFrameData& frame, Playable* root, int32_t outputIndex) override;
    // The Animator's own controller playable, which no other player binds, prepares on a
    // worker while its controller has no new state machines to rebuild it with.
    bool MayPrepareBindingInJob(const Playable* root) const override
    {
        return root != nullptr && root == m_OwnControllerPlayable;
    }
    // The evaluation job of an Animator playing its own controller walks its graph first.
    DirectorStageFunction GetWalkingStageCallback(const Playable* root) const override
    {
        return MayPrepareBindingInJob(root) ? &Animator::EvaluatePass : nullptr;
    }
    bool CanPrepareBindingInJob(const Playable* root) const override;
    uint32_t GetTimeUpdateMode() const override;
    void Play(Playable* root, ScriptingObject playerData) override;
    void OnDirectorShutdown() override;
    void ApplyStage() override;

    static void RegisterClassInfo();
    // Message handlers, the old field names of avatar data, the behaviour message slots and
    // the name tables below.
    static void InitializeClass();
    static void CleanupClass();
    // The 54 human bone names (24 body bones, then per side, left first, 15 finger phalanges
    // finger-major) and the 92 muscle names (52 body muscles, then per side 20 finger
    // muscles); "" outside them or before the class is initialised.
    static const char* GetBoneName(int index);
    static const char* GetMuscleName(int index);

    // Binding the hierarchy to the controller; nothing while the game object is inactive.
    void Bind();
    void ClearBindings();
    void Rebind();
    bool IsBound() const { return m_Bound; }
    bool HasBindingSet() const { return m_Targets != nullptr; }
    // The avatar to bind with from the next bind on (owned by the caller, outliving the
    // bindings). A humanoid that HumanAvatarFault refuses is reported and runs as generic.
    void SetAvatarConstant(const zivizad::AvatarConstant* avatar) { m_AvatarConstant = avatar; }
    // Bound with a humanoid avatar: the human steps run.
    bool IsHuman() const { return m_Human; }
    // A humanoid's avatar state (its root in world space); null while generic or unbound.
    const zivizad::AvatarMemory* GetAvatarMemory() const { return m_AvatarMemory; }

    // Parameters by identifier, with the controller playable's result codes (64 without one).
    int32_t SetTrigger(uint32_t id);
    int32_t ResetTrigger(uint32_t id);
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetFloat(uint32_t id, float& value);
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetInteger(uint32_t id, int32_t& value);
    int32_t SetBool(uint32_t id, bool value);
    int32_t GetBool(uint32_t id, bool& value);
    void GetParameters(AnimatorParameterList& parameters);
    // The layer's current state; false (the record zero) without a controller or for a bad layer.
    bool GetCurrentStateInfo(int32_t layer, AnimatorStateInfo& info);

    // A humanoid's IK targets, in world space, for scripts answering "OnAnimatorIK": they hold
    // for the solve right after the callbacks only. Goals 0 to 3: left foot, right foot, left
    // hand, right hand; weights are clamped to [0, 1] by the solver. Elsewhere, on a generic
    // Animator or for another goal, an error is logged and false returned.
    static constexpr int32_t kIKGoalCount = 4;
    bool SetIKGoalPosition(int32_t goal, const Vector3f& position);
    bool SetIKGoalRotation(int32_t goal, const Quaternionf& rotation);
    bool SetIKGoalWeights(int32_t goal, float positionWeight, float rotationWeight);
    bool SetIKGoalHint(int32_t goal, const Vector3f& position, float weight);
    // The look-at target and its clamp, body, head and eyes weights.
    bool SetIKLookAt(const Vector3f& position, float clamp, float body, float head, float eyes);

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    // The serialized controller, culling mode and root-motion switch. The setters only assign:
    // nothing is bound, set up or rebuilt again.
    PPtr<RuntimeAnimatorController> GetController() const { return m_Controller; }
    void SetController(const PPtr<RuntimeAnimatorController> controller)
    {
        LeaveBatch();
        m_Controller = controller;
    }
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(const int32_t mode)
    {
        LeaveBatch();
        m_CullingMode = mode;
    }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(const bool apply)
    {
        LeaveBatch();
        m_ApplyRootMotion = apply;
    }
    bool IsVisible() const { return m_Visible; }
    int32_t GetBusyFlags() const { return m_BusyFlags; }
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    // What the Animator's evaluations of its tree are made with.
    const AnimationEvaluationConstant& GetEvaluationConstant() const { return m_EvaluationConstant; }
    // The game object's transform, kept while no component list has changed since it was found.
    Transform* GetRootTransform() const;
    // The transform the curves are bound below: the game object's, or with a skeleton avatar
    // the one the avatar root search found below it; null once that one is destroyed.
    Transform* GetBindingRoot() const { return m_BindingRootID == 0 ? GetRootTransform() : FindBindingRoot(); }
    // Whether no other component of the game object can take "OnTransformChanged", kept
    // while no component list and no message handler table has changed since it was asked.
    bool IsSoleTransformChangeReceiver() const;
    AnimatorControllerPlayable* GetOwnControllerPlayable() const { return m_OwnControllerPlayable; }
    const dynamic_array<int32_t>* GetStateMachineBehaviours() const;

    // Culling: the renderers of the hierarchy decide visibility unless the mode is 0.
    void SetupCulling();
    // A humanoid's avatar root follows the changed parts of its game object's transform.
    void OnTransformChanged(int32_t changes);
    // Sends the requested state-machine behaviour messages of every controller playable;
    // true when any behaviour was called.
    bool SendStateMachineMessages(int32_t messages);
    // Whether an event was dispatched to the game object's scripts.
    bool FireEvents();

    // IAnimatorPoseSource.
    bool HasTransformHierarchy() const override { return m_HasTransformHierarchy; }
    // Binds first when not bound.
    const zivizad::AvatarConstant* GetAvatarConstantForSkinning() override;
    const char* GetAvatarName() const override;
    int32_t GetAvatarInstanceID() const override;
    // Without a transform hierarchy: this frame's written pose, or else the avatar's default
    // pose placed at the Animator's root; null with a hierarchy or without a skeleton.
    const Matrix4x4f* BuildSkinningPose(int32_t& nodeCount) override;
    void FreeSkinningPose(const Matrix4x4f* pose) override;
    JobFence* GetPoseFence() override { return &m_PoseFence; }

    // On (the default), a frame whose graph stands as the last walk left it, playing one clip
    // alone, prepares the controller and that clip without the walk, and an evaluation after
    // one that clip made alone writes its animated values alone; off, every frame walks and
    // evaluates the whole tree.
    void SetSettledFramesAllowed(const bool allowed)
    {
        LeaveBatch();
        m_SettledFramesAllowed = allowed;
    }
    // The frames that took that way (the walk, and the evaluation).
    uint32_t GetSettledFrameCount() const;
    uint32_t GetSettledEvaluationCount() const;
    // After a few settled frames of a quiet Animator that writes its root's transform alone,
    // its pass steps it with the other such Animators of the pass, in one loop over their
    // records, until something can change what its frame does. The frames it was stepped so.
    bool IsBatched() const { return m_Batch != nullptr; }
    uint32_t GetBatchedFrameCount() const;

    // The two passes the director calls with its entry list; forced by a catch-up.
    static void EvaluatePass(DirectorBindingList& bindings);
    static void WritePass(DirectorBindingList& bindings);
    static void RunEvaluatePass(DirectorBindingList& bindings, bool forced);
    static void RunWritePass(DirectorBindingList& bindings, bool forced);

    PPtr<Object> m_Avatar;
    int32_t m_UpdateMode = kUpdateNormal;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // The placed pose a script in the IK callbacks may change, or null with the error logged.
    zivizad::HumanPose* ScriptIKPose(const char* what, int32_t goal);
    friend struct AnimatorPasses;
    friend struct AnimatorBatch;
    friend void LeaveAnimatorBatch(Animator& animator);
    friend uint32_t AnimatorBatchQuietSteps(const Animator& animator);

    // Out of its pass's batch, and settled frames counted again from none: called by every
    // setter and call that can change what the next frame does.
    void LeaveBatch()
    {
        if (m_Batch != nullptr)
            LeaveBatchNow();
        m_SettledStreak = 0;
    }
    void LeaveBatchNow();
    static void FreeBatches();
    // Whether the Animator may join its pass's batch after this pass.
    bool CanJoinBatch() const;
    // EvaluateJob past the walk.
    void EvaluateWalked(bool walkInJob);

    void BuildControllerBindings();
    void BuildControllerPlayable();
    void AttachControllerPlayable(AnimatorControllerPlayable* playable);
    void DestroyOwnControllerPlayable();
    void RestoreBoundTargets();
    void FreeBindingSet();
    // The work of the Animator's jobs, counted again after its bindings change.
    void RefreshJobWork();
    void RebuildEvaluationConstant();
    void FillControllerPlayables();

    // Whether no controller playable of the Animator has behaviours (kept for the behaviour
    // epoch once found).
    bool HasNoBehaviours();
    // The messages of SendStateMachineMessages once some controller playable has behaviours.
    bool SendBehaviourMessages(int32_t messages);

    // Pass steps.
    void EvaluateJob();
    // The director walk left to the evaluation job: false when the job leaves the rest to the
    // main thread (a walk that must run there, a changed topology).
    bool WalkInJob();
    // The main thread's part of a walk the job left, then the job's evaluation; false when the
    // Animator is no longer evaluated.
    bool FinishLeftWalk(bool forced);
    void ApplyRootMotion();
    // The controller playables' start states after their evaluation; m_StartedEpoch set once
    // all are past it.
    void AdvanceStartStates();
    void HumanPoseJob();
    void IKJob();
    void WriteJob();
    void WriteSkeletonPose();
    void CaptureSkeletonRoot();
    Transform* FindBindingRoot() const;
    Transform* FindAvatarRootBelow(Transform& own) const;
    bool BindSkeleton(Transform& root, const zivizad::ControllerConstant* constant);
    bool BindHumanAvatar(Transform& root);
    void SendAnimatorIK(int32_t layer);
    void ApplyProperties(float delta);
    // The write job's part: sends the root's children's pending changes when every child is
    // a bound transform whose changes reach no one.
    void SendChildChangesInJob(const Transform& root);
    void RefreshBoundTransforms(uint64_t listChanges);
    // Whether a component of the game object takes "OnAnimatorMove", as the game object
    // answers it.
    bool WillHandleAnimatorMove(const Deroz::GameObject& gameObject) const;
    // Whether the root step tells no one: no component of the game object takes
    // "OnAnimatorMove", the Animator alone hears of its root's changes and has no behaviours.
    bool IsRootStepQuiet(const Deroz::GameObject& gameObject);
    void RefreshQuietRoot(const Deroz::GameObject& gameObject, uint64_t changes, uint64_t moves);
    // The root step where a script or another component may be told.
    void ApplyToldRootMotion(Deroz::GameObject& gameObject, Transform& root);

    // The serialized fields that change through their accessors alone (the flag first, in the
    // public fields' padding, so that the passes' fields keep their places).
    bool m_ApplyRootMotion = false;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kAlwaysAnimate;

    // What the passes read of every Animator each frame, after the serialized fields in the
    // order of the lines they share: the flags and pointers every pass reads, the main-thread
    // steps' fields, then the jobs' data. The passes walk all Animators several times a frame
    // and each walk touches only its lines.
    bool m_Bound = false;
    bool m_Visible = false;
    // Bound with no float or object targets, no human and no skeleton form.
    bool m_WritesTransformsOnly = false;
    // For this pass's write job, when no Animator of the pass writes more than transforms: the
    // job sends its root's children's changes itself when they reach no one, and says so.
    bool m_SendChildrenInJob = false;
    bool m_ChildrenSent = false;
    bool m_ForceNextUpdate = false;
    bool m_CatchUp = false;
    bool m_HasRootMotion = false;
    bool m_FireEvents = true;
    bool m_UpdatedThisFrame = false;
    bool m_Human = false;
    // Whether the root is the only transform m_BoundTransforms holds, or it holds none: the
    // write job has nothing to write (the root is written with root motion).
    bool m_BoundRootOnly = false;
    // The bound root's position or rotation curves, and its scale curve.
    bool m_RootPoseCurves = false;
    bool m_RootScaleCurve = false;
    BoundTargetSet* m_Targets = nullptr;
    AnimatorControllerPlayable* m_ControllerPlayable = nullptr;
    uint32_t m_ChildWritesSent = 0;
    // Counted in from the batch's record when the Animator leaves it.
    uint32_t m_BatchedFrameCount = 0;
    // The root transform as last found, for the game object and the list-change count then.
    mutable Transform* m_Root = nullptr;
    mutable const Deroz::GameObject* m_RootOwner = nullptr;
    mutable uint64_t m_RootListChanges = ~uint64_t{0};
    // A binding root below the game object's transform (0: its own), as last found for the
    // list-change count then.
    int32_t m_BindingRootID = 0;
    mutable Transform* m_BindingRoot = nullptr;
    mutable uint64_t m_BindingRootListChanges = ~uint64_t{0};
    AnimatorControllerPlayable* m_OwnControllerPlayable = nullptr;
    float m_Speed = 1.0f;
    // In units of one bound target, kept beside what the pass reads before its jobs.
    uint32_t m_JobWork = 0;
    // The behaviour epoch at which no playable of m_ControllerPlayables had behaviours; 0
    // after the list changes.
    uint64_t m_BehaviourFreeEpoch = 0;
    // The memory epoch at which every playable of m_ControllerPlayables was past its first
    // evaluation; 0 after the list changes. A start state goes back only with a new memory,
    // which moves the epoch.
    uint64_t m_StartedEpoch = 0;
    // Without a transform hierarchy: the root's exposed children, the root-relative global
    // pose they take, the world matrices of the written pose for skinning (set this frame
    // when updated) and the root as the last write pass found it.
    SkeletonTransformMap* m_ExposedMap = nullptr;
    const BoundTargetSet* m_BoundTransformsOf = nullptr;
    uint64_t m_BoundTransformsListChanges = ~uint64_t{0};
    // The epochs read before the walk that kept m_SettledWalkClip (below).
    uint64_t m_SettledConnectionEpoch = 0;
    uint64_t m_SettledVisitEpoch = 0;
    zivizad::AvatarInput* m_AvatarInput = nullptr;
    zivizad::AvatarMemory* m_AvatarMemory = nullptr;
    const AnimatorControllerPlayable* m_TreeLinesRoot = nullptr;
    uint64_t m_TreeLinesHash = 0;
    // The size of m_TreeLines, which lies with the jobs' data.
    uint32_t m_TreeLineCount = 0;
    float m_GravityWeight = 0.0f;
    // The binding whose director walk this pass's evaluation job makes before it evaluates,
    // setting the speed and releasing the hold after it as the pass would; left set, with
    // m_WalkHash when the walk was made, for the main thread when the job could not go on.
    DirectorBinding* m_WalkBinding = nullptr;
    // m_WalkBinding as a neighbouring evaluation job reads it while this Animator's job may clear it.
    const DirectorBinding* PeekWalkBinding() const { return __atomic_load_n(&m_WalkBinding, __ATOMIC_RELAXED); }
    uint64_t m_WalkHash = 0;
    bool m_WalkMade = false;
    bool m_SpeedToSet = false;
    // Off, every frame walks the whole graph (tests compare the two).
    bool m_SettledFramesAllowed = true;
    // The one clip the last walk made in a job prepared below the controller playable (null
    // when it prepared other nodes too) and the epochs read before it (above): while they
    // stand, a walk reaches what that one did.
    AnimationClipPlayable* m_SettledWalkClip = nullptr;
    // Beside the batch's fields, which a member's passes read: its pose fence and busy flags.
    JobFence m_PoseFence;
    // What a settled walk in this frame's job found SoleEvaluatedClip to be, while known.
    AnimationClipPlayable* m_WalkSoleClip = nullptr;
    bool m_WalkSoleKnown = false;
    // Whether this frame's walk in a job was a settled frame prepared by PrepareSettledFrame.
    bool m_WalkFused = false;
    // An evaluated pose the write pass has yet to write (beside the batch's fields, which the
    // write pass reads of every Animator first).
    bool m_PoseToWrite = false;
    // The frames in a row that walked and evaluated settled so; the batch the Animator is in
    // and its record's index there.
    uint32_t m_SettledStreak = 0;
    AnimatorBatch* m_Batch = nullptr;
    uint32_t m_BatchSlot = 0;
    int32_t m_BusyFlags = 0;
    uint32_t m_SettledFrameCount = 0;
    uint32_t m_SettledEvaluationCount = 0;
    // The clip the last evaluation into m_Output went through alone, left so that the next
    // one changes its animated values alone (null when not), and the memory epoch and
    // targets it was made with.
    AnimationClipPlayable* m_SettledOutputClip = nullptr;
    uint64_t m_SettledOutputEpoch = 0;
    const BoundTargetSet* m_SettledOutputTargets = nullptr;

    // Read by the jobs.
    AnimationOutput m_Output;
    // The tree the last evaluation job found allocated, and the memory epoch then.
    const AnimatorControllerPlayable* m_AllocatedTree = nullptr;
    uint64_t m_AllocatedEpoch = 0;
    AnimationEvaluationConstant m_EvaluationConstant;
    // Root-motion results of the last evaluation, in world space.
    Vector3f m_RootVelocity;
    Quaternionf m_RootRotationChange;
    // Filled by the evaluation job, fired and emptied on the main thread.
    ClipEventList m_Events{MemoryLabel::TempJobAlloc};
    // The evaluation tree's nodes and input ports, gathered on the main thread when the graph
    // changes, for the evaluation job to fetch together before its walks. The addresses are
    // only ever prefetched, never read: a list gone stale costs a miss, nothing more.
    dynamic_array<const void*> m_TreeLines{MemoryLabel::Animation};
    // The root's children as the write job last found them (room kept on the main thread:
    // the job never allocates).
    dynamic_array<const Transform*> m_BoundChildren{MemoryLabel::Animation};
    // The transforms the target set binds, sorted: the write job touches a child of the root
    // only when it is one of them, which no other Animator binds. Kept for the set and the
    // component-list count they were gathered at (beside the main thread's fields).
    dynamic_array<const Transform*> m_BoundTransforms{MemoryLabel::Animation};
    // Whether those children were all bound.
    bool m_BoundChildrenAll = false;

    // The human steps: the avatar's records, its bound skeleton transforms and the pass flags.
    bool m_WholePose = true;
    bool m_HumanPoseToEvaluate = false;
    bool m_IKToApply = false;
    SkeletonTransformMap* m_SkeletonMap = nullptr;
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables{MemoryLabel::Animation};
    // Read only when a root write or an "OnAnimatorMove" receiver may be there, after the rest.
    // IsSoleTransformChangeReceiver's answer, for the game object and the stamps then.
    mutable const Deroz::GameObject* m_SoleReceiverOwner = nullptr;
    mutable uint64_t m_SoleReceiverListChanges = ~uint64_t{0};
    mutable uint64_t m_SoleReceiverHandlerChanges = ~uint64_t{0};
    mutable bool m_SoleReceiver = false;
    // WillHandleAnimatorMove's answer, for the game object and the stamps' sum then.
    mutable const Deroz::GameObject* m_MoveAnswerOwner = nullptr;
    mutable uint64_t m_MoveAnswerStamp = 0;
    mutable bool m_MoveAnswer = false;
    // Both answers above together, for the game object and the stamps then.
    const Deroz::GameObject* m_QuietRootOwner = nullptr;
    uint64_t m_QuietRootListChanges = ~uint64_t{0};
    uint64_t m_QuietRootMoveStamp = ~uint64_t{0};
    bool m_QuietRoot = false;

    zivizad::memory::ZivizadAllocator m_Allocator{MemoryLabel::Animation};
    zivizad::memory::ZivizadAllocator m_BindingAllocator{MemoryLabel::Animation};
    const ClipBindingSet* m_BindingSet = nullptr;
    ClipBindingSet* m_OwnBindingSet = nullptr;
    zivizad::ValueArray* m_Defaults = nullptr;
    const zivizad::AvatarConstant* m_AvatarConstant = nullptr;
    zivizad::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    zivizad::AvatarOutput* m_AvatarOutput = nullptr;
    zivizad::SkeletonPose* m_SkeletonGlobalPose = nullptr;
    Matrix4x4f* m_SkinningPose = nullptr;
    uint32_t m_SkinningNodeCount = 0;
    Vector3f m_SkeletonRootPosition{0.0f, 0.0f, 0.0f};
    Quaternionf m_SkeletonRootRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f m_SkeletonRootScale{1.0f, 1.0f, 1.0f};
    dynamic_array<int32_t> m_WatchedRenderers{MemoryLabel::Animation};
    UserListNode m_ControllerNode{this};
};

// The clip of a firing animation event as scripts read it.
struct AnimatorClipInfoRecord
{
    int32_t clipInstanceID;
    float weight;
};

// Calls the event's method on every script of the game object that has it, in component
// order; false, calling nothing, when the game object is inactive. state and clip may be null.
bool FireAnimationEvent(const AnimationEvent& event, Deroz::GameObject& gameObject, const AnimatorStateInfo* state,
                        const AnimatorClipInfoRecord* clip);
// The script-cache slots of the seven state-machine behaviour messages.
void RegisterStateMachineBehaviourMessages();
