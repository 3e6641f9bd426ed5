// The per-frame work of Animators: the evaluate and write passes the director runs at the
// Animators' stages, their jobs and the main-thread steps between them.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Bindings/AnimationBinding.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationClipPlayableValues.h"
#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Avatar/AvatarHumanPasses.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/Messages/RootMotionData.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
using AnimatorList = dynamic_array<Animator*>;

static_assert(sizeof(zivizad::math::float4x4) == sizeof(Matrix4x4f), "one column-major layout");

// The world matrix of every node of a local pose, parents before children.
void LocalPoseToGlobalMatrices(const zivizad::Skeleton& skeleton, const zivizad::math::xform* const local,
                               const uint32_t count, Matrix4x4f* const out)
{
    for (uint32_t node = 0; node < count; ++node)
    {
        const zivizad::math::float4x4 matrix = zivizad::math::XformToMatrix(local[node]);
        Matrix4x4f own;
        std::memcpy(own.m_Data, &matrix, sizeof(own.m_Data));
        own[3] = own[7] = own[11] = 0.0f;
        own[15] = 1.0f;
        const int32_t parent = skeleton.m_Node[node].m_ParentId;
        if (parent >= 0 && static_cast<uint32_t>(parent) < node)
            MultiplyMatrices4x4(out[parent], own, out[node]);
        else
            out[node] = own;
    }
}

// The avatar's default pose of node, identity without one.
zivizad::math::xform DefaultNodePose(const zivizad::AvatarConstant& avatar, const uint32_t node)
{
    const zivizad::SkeletonPose* const pose = avatar.m_DefaultPose.Get();
    return pose != nullptr && node < pose->m_X.size() ? pose->m_X[node] : zivizad::math::XformIdentity();
}

Transform* RootOf(const Animator& animator)
{
    return animator.GetRootTransform();
}

float StageDeltaOf(const Animator& animator)
{
    const DirectorGraphState* const state = animator.GetGraphState();
    if (state == nullptr)
        return 0.0f;
    const PlayableFrameData& frame = state->GetFrameData();
    return static_cast<float>(frame.m_Time - frame.m_LastTime);
}

// Restores the previous state when it leaves.
class ImmediateDestroyForbiddenScope
{
public:
    ImmediateDestroyForbiddenScope() : m_Previous(IsImmediateDestroyForbidden()) { SetImmediateDestroyForbidden(true); }
    ~ImmediateDestroyForbiddenScope() { SetImmediateDestroyForbidden(m_Previous); }
    ImmediateDestroyForbiddenScope(const ImmediateDestroyForbiddenScope&) = delete;
    ImmediateDestroyForbiddenScope& operator=(const ImmediateDestroyForbiddenScope&) = delete;

private:
    bool m_Previous;
};

// The director's walk passed the nodes below a held controller playable by: they take
// this frame's step after its state machines have.
void CatchUpHeldClips(const Animator& animator)
{
    const DirectorGraphState* const state = animator.GetGraphState();
    AnimatorControllerPlayable* const controller = animator.GetControllerPlayable();
    if (state == nullptr || controller == nullptr)
        return;
    PlayableGraphVisitor visitor;
    visitor.followPlayingInputs = true;
    visitor.callback = [](const PlayableFrameData& frame, Playable& node, Playable*, void* const root, void*, void*)
    {
        if (&node != root)
            node.PrepareFrame(frame);
    };
    VisitPlayableGraph(visitor, state->GetFrameData(), controller, nullptr, controller, nullptr, nullptr, 1.0f);
}

// A node's first two cache lines, its input ports and its evaluation memory, then its inputs'.
void GatherTreeLines(const AnimationPlayable& node, dynamic_array<const void*>& lines)
{
    GatherMemoryLines(&node, 128, lines);
    GatherMemoryLines(node.GetInputPorts(), static_cast<size_t>(node.GetInputCount()) * sizeof(PlayablePort), lines);
    node.GatherEvaluationLines(lines);
    for (int32_t port = 0; port < node.GetInputCount(); ++port)
    {
        if (const AnimationPlayable* const input = node.GetAnimationInput(port))
            GatherTreeLines(*input, lines);
    }
}

// The work of an Animator's job in units of one bound target; the rest of a job costs about
// as much as this many targets.
constexpr uint32_t kAnimatorJobBaseWork = 8;
// A humanoid's retargeting, IK and skeleton writes (some 3 us).
constexpr uint32_t kHumanJobWork = 256;
// A worker is woken for no less work than this (some 20 us of evaluation): below it the
// wake-up and the wait cost more than the jobs.
constexpr uint32_t kMinimumWorkPerJob = 2048;
// The trees (or written targets) of a pass smaller than this stay in a core's cache from
// frame to frame: fetching their lines ahead would only cost the instructions.
constexpr size_t kPrefetchedPassBytes = size_t{1} << 20;
constexpr size_t kCacheLineBytes = 64;

// Set by an evaluation job that leaves its Animator events to fire; read once the jobs are done.
std::atomic<bool> s_EventsCollected{false};
// Set by an evaluation job that left its director walk, or what the walk found, to the main thread.
std::atomic<bool> s_WalksLeft{false};
// The fused settled frames in a row after which an Animator may join its pass's batch.
constexpr uint32_t kBatchEntryFrames = 2;
} // namespace

Transform* Animator::GetRootTransform() const
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    // A replaced or removed transform changes a component list, and so does a game object's end.
    const uint64_t changes = Deroz::GameObject::GetComponentListChanges();
    if (gameObject != m_RootOwner || changes != m_RootListChanges)
    {
        m_Root = static_cast<Transform*>(gameObject->QueryTransform());
        m_RootOwner = gameObject;
        m_RootListChanges = changes;
    }
    return m_Root;
}

Transform* Animator::FindBindingRoot() const
{
    // A destroyed transform ends its component list: the identifier is looked up again then.
    const uint64_t changes = Deroz::GameObject::GetComponentListChanges();
    if (changes != m_BindingRootListChanges)
    {
        Object* const found = Object::IDToPointer(m_BindingRootID);
        m_BindingRoot = found != nullptr && found->IsDerivedFromClass(Transform::kClassID)
                            ? static_cast<Transform*>(found)
                            : nullptr;
        m_BindingRootListChanges = changes;
    }
    return m_BindingRoot;
}

bool Animator::IsSoleTransformChangeReceiver() const
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    const uint64_t changes = Deroz::GameObject::GetComponentListChanges();
    const uint64_t handlerChanges = MessageHandler::GetReceiverChanges();
    if (gameObject == m_SoleReceiverOwner && changes == m_SoleReceiverListChanges &&
        handlerChanges == m_SoleReceiverHandlerChanges)
        return m_SoleReceiver;
    TransformChangeReceivers receivers;
    if (!FindTransformChangeReceivers(gameObject, GetMessageHandler(), receivers))
        return false;
    const bool sole = receivers.count == 0 || (receivers.count == 1 && receivers.components[0] == this);
    m_SoleReceiver = sole;
    m_SoleReceiverOwner = gameObject;
    m_SoleReceiverListChanges = changes;
    m_SoleReceiverHandlerChanges = handlerChanges;
    return sole;
}

bool Animator::WillHandleAnimatorMove(const Deroz::GameObject& gameObject) const
{
    const MessageHandler* const handler = GetMessageHandler();
    const int32_t message = kOnAnimatorMove.messageID;
    if (handler == nullptr || !handler->AnyClassSupports(message))
        return false;
    // The game object keeps its answer for the same sum of stamps: kept here too, its own
    // record is not read.
    const uint64_t stamp = Deroz::GameObject::GetComponentListChanges() + handler->GetMessageStamp(message);
    if (&gameObject != m_MoveAnswerOwner || stamp != m_MoveAnswerStamp)
    {
        m_MoveAnswer = gameObject.WillHandleMessage(kOnAnimatorMove);
        m_MoveAnswerOwner = &gameObject;
        m_MoveAnswerStamp = stamp;
    }
    return m_MoveAnswer;
}

inline bool Animator::IsRootStepQuiet(const Deroz::GameObject& gameObject)
{
    const MessageHandler* const handler = GetMessageHandler();
    if (handler == nullptr)
        return false;
    // The move stamp grows with the receiver changes the sole-receiver answer is kept for.
    const uint64_t changes = Deroz::GameObject::GetComponentListChanges();
    const uint64_t moves = handler->GetMessageStamp(kOnAnimatorMove.messageID);
    if (&gameObject != m_QuietRootOwner || changes != m_QuietRootListChanges || moves != m_QuietRootMoveStamp)
        RefreshQuietRoot(gameObject, changes, moves);
    if (!m_QuietRoot)
        return false;
    // HasNoBehaviours's kept answer read here, the call only past it.
    return m_ControllerPlayable == nullptr || m_BehaviourFreeEpoch == AnimatorControllerPlayable::BehaviourEpoch() ||
           HasNoBehaviours();
}

[[gnu::noinline]] void Animator::RefreshQuietRoot(const Deroz::GameObject& gameObject, const uint64_t changes,
                                                  const uint64_t moves)
{
    m_QuietRoot = !WillHandleAnimatorMove(gameObject) && IsSoleTransformChangeReceiver();
    m_QuietRootOwner = &gameObject;
    m_QuietRootListChanges = changes;
    m_QuietRootMoveStamp = moves;
}

void Animator::RefreshJobWork()
{
    const BoundTargetSet* const targets = m_Targets;
    const uint32_t bound =
        targets != nullptr ? targets->transformTargetCount + targets->floatTargetCount + targets->objectTargetCount : 0;
    m_JobWork = kAnimatorJobBaseWork + bound + (m_Human ? kHumanJobWork : 0);
    m_WritesTransformsOnly = targets != nullptr && targets->floatTargetCount == 0 && targets->objectTargetCount == 0 &&
                             !m_Human && m_ExposedMap == nullptr;
    m_RootPoseCurves = targets != nullptr && (targets->rootPositionIndex != -1 || targets->rootRotationIndex != -1);
    m_RootScaleCurve = targets != nullptr && targets->rootScaleIndex != -1;
}

struct AnimatorPasses
{
    // One job per Animator of the list in one group, waited for; the calling thread runs them
    // alone when their work is too small to share or there is no job queue.
    static void RunPerAnimator(AnimatorList& animators, JobForEachFunc* const job)
    {
        uint64_t work = 0;
        for (const Animator* const animator : animators)
            work += WorkOf(*animator);
        RunPerAnimator(animators, job, work);
    }

    // The same with the list's work summed by the caller.
    static void RunPerAnimator(AnimatorList& animators, JobForEachFunc* const job, const uint64_t work)
    {
        if (animators.empty())
            return;
        const uint64_t perJob = (static_cast<uint64_t>(kMinimumWorkPerJob) * animators.size() + work - 1) / work;
        RunJobForEachAndWait(job, animators.data(), static_cast<uint32_t>(animators.size()),
                             static_cast<uint32_t>(std::max<uint64_t>(perJob, 1)));
    }

    // The same with the list itself as the jobs' data, for jobs that look at the Animators after
    // their own.
    static void RunPerAnimatorList(AnimatorList& animators, JobForEachFunc* const job, const uint64_t work)
    {
        if (animators.empty())
            return;
        const uint64_t perJob = (static_cast<uint64_t>(kMinimumWorkPerJob) * animators.size() + work - 1) / work;
        RunJobForEachAndWait(job, &animators, static_cast<uint32_t>(animators.size()),
                             static_cast<uint32_t>(std::max<uint64_t>(perJob, 1)));
    }

    static uint64_t WorkOf(const Animator& animator) { return std::max(animator.m_JobWork, kAnimatorJobBaseWork); }

    static void EvaluateJob(void* const userData, const uint32_t index)
    {
        static_cast<Animator**>(userData)[index]->EvaluateJob();
    }

    // The evaluation job of a pass's list (userData), the next Animator's tree lines fetched
    // while this one evaluates; the list's first Animator fetches its own first.
    static void PrefetchedEvaluateJob(void* const userData, const uint32_t index)
    {
        const AnimatorList& animators = *static_cast<const AnimatorList*>(userData);
        if (index == 0)
            PrefetchTreeLines(*animators[0]);
        // A walk left to the job: its flattened form two ahead, its root's per-frame data one
        // ahead, as the director's walks fetch them. Those Animators' jobs may run on other
        // threads and clear their walk when done: each is read once, and a binding read just
        // before it was cleared stays valid for the pass.
        if (index + 2 < animators.size())
        {
            if (const DirectorBinding* const walk = animators[index + 2]->PeekWalkBinding())
                PrefetchPlayableWalk(walk->root);
        }
        if (index + 1 < animators.size())
        {
            PrefetchTreeLines(*animators[index + 1]);
            if (const DirectorBinding* const walk = animators[index + 1]->PeekWalkBinding())
                walk->root->PrefetchFrameState();
        }
        animators[index]->EvaluateJob();
    }

    static void PrefetchTreeLines(const Animator& animator)
    {
        for (const void* const line : animator.m_TreeLines)
            __builtin_prefetch(line);
    }

    static void WriteJob(void* const userData, const uint32_t index)
    {
        static_cast<Animator**>(userData)[index]->WriteJob();
    }

    // The write job of a pass's list (userData), the data of the Animators after this one
    // fetched ahead in steps that each read only what an earlier step fetched: four ahead
    // the Animator's fields, three ahead its target set and output, two ahead its targets
    // and values, one ahead its transforms. Only fields the main thread sets at binding are
    // read for it.
    static void PrefetchedWriteJob(void* const userData, const uint32_t index)
    {
        const AnimatorList& animators = *static_cast<const AnimatorList*>(userData);
        const size_t count = animators.size();
        if (index + 4 < count)
            PrefetchWriteFields(*animators[index + 4]);
        if (index + 3 < count)
            PrefetchWriteRecords(*animators[index + 3]);
        if (index + 2 < count)
            PrefetchWriteTargets(*animators[index + 2]);
        if (index + 1 < count)
            PrefetchWriteTransforms(*animators[index + 1]);
        animators[index]->WriteJob();
    }

    static void PrefetchBytes(const void* const start, const size_t bytes)
    {
        const uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
        for (uintptr_t line = reinterpret_cast<uintptr_t>(start) & ~(kCacheLineBytes - 1); line < end;
             line += kCacheLineBytes)
            __builtin_prefetch(reinterpret_cast<const void*>(line));
    }

    // The lines of the fields the write job reads.
    static void PrefetchWriteFields(const Animator& animator)
    {
        __builtin_prefetch(&animator);
        __builtin_prefetch(&animator.m_Targets);
        __builtin_prefetch(&animator.m_RootOwner);
        __builtin_prefetch(&animator.m_PoseToWrite);
        __builtin_prefetch(&animator.m_ExposedMap);
        __builtin_prefetch(&animator.m_Output);
        __builtin_prefetch(&animator.m_BoundChildren);
    }

    static void PrefetchWriteRecords(const Animator& animator)
    {
        __builtin_prefetch(animator.m_Targets);
        __builtin_prefetch(animator.m_Output.values);
    }

    static void PrefetchWriteTargets(const Animator& animator)
    {
        const BoundTargetSet* const targets = animator.m_Targets;
        if (targets == nullptr || targets->transformTargetCount == 0)
            return;
        PrefetchBytes(targets->transformTargets, targets->transformTargetCount * sizeof(CurveTarget));
        PrefetchBytes(targets->transformValueIndices, targets->transformTargetCount * sizeof(int32_t));
        const zivizad::ValueArray* const values = animator.m_Output.values;
        if (values == nullptr)
            return;
        constexpr size_t kValueBytes = sizeof(zivizad::math::float4);
        if (values->m_PositionCount != 0)
            PrefetchBytes(values->m_PositionValues.Get(), values->m_PositionCount * kValueBytes);
        if (values->m_QuaternionCount != 0)
            PrefetchBytes(values->m_QuaternionValues.Get(), values->m_QuaternionCount * kValueBytes);
        if (values->m_ScaleCount != 0)
            PrefetchBytes(values->m_ScaleValues.Get(), values->m_ScaleCount * kValueBytes);
    }

    static void PrefetchWriteTransforms(const Animator& animator)
    {
        const BoundTargetSet* const targets = animator.m_Targets;
        if (targets == nullptr)
            return;
        for (uint32_t i = 0; i < targets->transformTargetCount; ++i)
        {
            if (const Transform* const transform =
                    static_cast<const Transform*>(targets->transformTargets[i].targetObject))
                __builtin_prefetch(&transform->GetLocalPosition());
        }
    }

    static void HumanPoseJob(void* const userData, const uint32_t index)
    {
        static_cast<Animator**>(userData)[index]->HumanPoseJob();
    }

    static void IKJob(void* const userData, const uint32_t index) { static_cast<Animator**>(userData)[index]->IKJob(); }

    // Whether a controller playable of the Animator has the layer with its IK pass on.
    static bool HasIKLayer(const Animator& animator, const int32_t layer)
    {
        for (const AnimatorControllerPlayable* const playable : animator.m_ControllerPlayables)
        {
            const zivizad::ControllerConstant* const constant = playable->GetControllerConstant();
            if (layer < playable->GetLayerCount() && constant != nullptr &&
                constant->m_LayerArray[static_cast<uint32_t>(layer)]->m_IKPass)
                return true;
        }
        return false;
    }

#ifndef NDEBUG
    struct TransformWrite
    {
        const Transform* transform;
        const Animator* animator;
    };

    // The transforms the Animator's write jobs set, its own root left to the main thread.
    static void GatherTransformWrites(const Animator& animator, dynamic_array<TransformWrite>& writes)
    {
        if (const SkeletonTransformMap* const exposed = animator.m_ExposedMap)
        {
            for (uint32_t i = 0; i < exposed->exposedCount; ++i)
            {
                if (exposed->exposed[i].transform != nullptr)
                    writes.push_back({exposed->exposed[i].transform, &animator});
            }
            return;
        }
        const Transform* const root = animator.GetBindingRoot();
        if (animator.m_Human && animator.m_SkeletonMap != nullptr)
        {
            for (uint32_t node = 1; node < animator.m_SkeletonMap->nodeCount; ++node)
            {
                if (const Transform* const transform = animator.m_SkeletonMap->transforms[node])
                    writes.push_back({transform, &animator});
            }
        }
        const BoundTargetSet& targets = *animator.m_Targets;
        for (uint32_t i = 0; i < targets.transformTargetCount; ++i)
        {
            const Transform* const transform = static_cast<const Transform*>(targets.transformTargets[i].targetObject);
            if (transform != nullptr && transform != root)
                writes.push_back({transform, &animator});
        }
    }

    static const char* NameOf(const Deroz::GameObject* const gameObject)
    {
        return gameObject != nullptr ? gameObject->GetName() : "";
    }

    // The write jobs of nested Animators run side by side: one transform bound by two of
    // them would be written from two threads. Reports the first such transform.
    static void AssertDisjointWrites(const AnimatorList& animators)
    {
        if (animators.size() < 2)
            return;
        dynamic_array<TransformWrite> writes(MemoryLabel::TempAlloc);
        for (const Animator* const animator : animators)
            GatherTransformWrites(*animator, writes);
        std::sort(writes.begin(), writes.end(),
                  [](const TransformWrite& a, const TransformWrite& b)
                  {
                      return a.transform != b.transform ? std::less<const Transform*>()(a.transform, b.transform)
                                                        : std::less<const Animator*>()(a.animator, b.animator);
                  });
        for (size_t i = 1; i < writes.size(); ++i)
        {
            const TransformWrite& previous = writes[i - 1];
            const TransformWrite& write = writes[i];
            if (write.transform != previous.transform || write.animator == previous.animator)
                continue;
            AssertString(FormatString("Animators on \"%s\" and \"%s\" both write the transform \"%s\" in one pass",
                                      NameOf(previous.animator->GetGameObjectPtr()),
                                      NameOf(write.animator->GetGameObjectPtr()),
                                      NameOf(write.transform->GetGameObjectPtr())));
            return;
        }
    }
#endif

    // Whether the Animator's director walk may wait for its evaluation job: every step the
    // pass makes before the job comes out as it would after the walk, and the pass's own
    // steps after the walk (the speed, the hold released and the frame a hold passed by) are
    // left to the job. Reads the Animator's fields alone; the job checks the rest.
    static bool CanWalkInJob(const DirectorBinding& binding, const Animator& animator, const bool forced)
    {
        const AnimatorControllerPlayable* const playable = animator.m_OwnControllerPlayable;
        return !forced && animator.GetEnabled() && animator.m_Bound && animator.m_Targets != nullptr &&
               playable != nullptr && binding.root == playable && animator.m_ControllerPlayable == playable &&
               animator.m_CullingMode != Animator::kCullCompletely;
    }

    // The pass's steps for one Animator before its job; false when it is not evaluated. With
    // the walk left to the job, the speed and the hold are too. Inline: the pass makes it for
    // every Animator, and a call would save and restore the loop's registers each time.
    [[gnu::always_inline]] static bool PrepareEvaluation(DirectorBinding& binding, Animator& animator,
                                                         const bool forced, bool& wasHeld)
    {
        wasHeld = false;
        // The cast only when the bound root is not the attached playable already.
        if (binding.root != nullptr && binding.root != animator.m_ControllerPlayable &&
            binding.root->IsAnimationPlayable())
            animator.AttachControllerPlayable(dynamic_cast<AnimatorControllerPlayable*>(binding.root));
        if (!animator.GetEnabled() && !forced)
            return false;
        if (!animator.m_Bound)
            animator.Bind();
        const bool walkInJob = animator.m_WalkBinding != nullptr;
        animator.m_SpeedToSet = !animator.m_Controller.IsNull() && animator.m_OwnControllerPlayable != nullptr;
        if (animator.m_SpeedToSet && !walkInJob)
            animator.m_OwnControllerPlayable->SetSpeed(animator.m_Speed);
        RefreshVisibility(animator);
        if (!animator.m_Bound || animator.m_Targets == nullptr || animator.m_ControllerPlayable == nullptr)
            return false;
        // Culled completely, the graph is held: its states and clips keep still.
        const bool culled =
            animator.m_CullingMode == Animator::kCullCompletely && !animator.m_ForceNextUpdate && !animator.m_Visible;
        if (!walkInJob)
            wasHeld = animator.m_ControllerPlayable->SetHold(culled);
        if (culled)
            return false;
        // Gathered again once this frame's job has allocated the tree's memory.
        if (animator.m_TreeLinesRoot != animator.m_ControllerPlayable ||
            animator.m_TreeLinesHash != binding.topologyHash)
        {
            animator.m_TreeLinesRoot = nullptr;
            animator.m_TreeLinesHash = binding.topologyHash;
        }
        // Touches the Animator's own data alone, so it is done while the Animator is at hand.
        SyncJobFence(animator.m_PoseFence);
        animator.m_UpdatedThisFrame = false;
        if (animator.m_AvatarInput != nullptr)
            animator.m_AvatarInput->m_DeltaTime = StageDeltaOf(animator);
        return true;
    }

    // Whether ApplyRootMotion or AdvanceStartStates may do something for an Animator without
    // behaviours while no component takes "OnAnimatorMove": root motion to apply, a root
    // curve to write, an avatar to place, a start state not known to be passed at epoch.
    static bool MayTakeRootStep(const Animator& animator, const uint64_t epoch)
    {
        return (animator.m_ApplyRootMotion && animator.m_HasRootMotion) || animator.m_RootScaleCurve ||
               animator.m_RootPoseCurves || animator.m_AvatarMemory != nullptr || animator.m_StartedEpoch != epoch;
    }

    // The frame a held graph's walk passed by.
    static void CatchUp(Animator& animator)
    {
        animator.m_ControllerPlayable->UpdateStateMachines(StageDeltaOf(animator));
        if (animator.m_CatchUp)
            CatchUpHeldClips(animator);
        VisitAllocateMemory(*animator.m_ControllerPlayable, animator.m_EvaluationConstant);
    }

    // Inline for an Animator that always animates; the renderers are asked out of line.
    [[gnu::always_inline]] static void RefreshVisibility(Animator& animator)
    {
        if (animator.m_CullingMode == Animator::kAlwaysAnimate)
        {
            animator.m_Visible = true;
            return;
        }
        RefreshWatchedVisibility(animator);
    }

    [[gnu::noinline]] static void RefreshWatchedVisibility(Animator& animator)
    {
        bool visible = false;
        for (size_t i = 0; i < animator.m_WatchedRenderers.size();)
        {
            const Renderer* const renderer =
                static_cast<const Renderer*>(Object::IDToPointer(animator.m_WatchedRenderers[i]));
            if (renderer == nullptr)
            {
                animator.m_WatchedRenderers[i] = animator.m_WatchedRenderers.back();
                animator.m_WatchedRenderers.resize_uninitialized(animator.m_WatchedRenderers.size() - 1);
                continue;
            }
            visible = visible || (renderer->IsInScene() && renderer->IsVisibleInScene());
            ++i;
        }
        // Coming into view catches up on the state the culled frames skipped.
        if (visible && !animator.m_Visible)
            animator.m_ForceNextUpdate = true;
        animator.m_Visible = visible;
    }
};

namespace
{
// The Animator lists a pass works on, kept from pass to pass so that a frame allocates none; a
// pass run while another holds them (from a script that one called) makes lists of its own. Their
// memory goes back with the batches (Free).
class PassLists
{
public:
    PassLists() : m_Lists(Take()) {}
    ~PassLists()
    {
        if (m_Lists != s_Kept) [[unlikely]]
        {
            Release();
            return;
        }
        for (AnimatorList& list : m_Lists->lists)
            list.clear();
        m_Lists->busy = false;
    }
    PassLists(const PassLists&) = delete;
    PassLists& operator=(const PassLists&) = delete;

    AnimatorList& operator[](const size_t index) { return m_Lists->lists[index]; }

    // While no pass holds them.
    static void Free()
    {
        if (s_Kept == nullptr || s_Kept->busy)
            return;
        DeleteWithLabel(s_Kept, MemoryLabel::Animation);
        s_Kept = nullptr;
    }

private:
    struct Lists
    {
        AnimatorList lists[4] = {AnimatorList(MemoryLabel::Animation), AnimatorList(MemoryLabel::Animation),
                                 AnimatorList(MemoryLabel::Animation), AnimatorList(MemoryLabel::Animation)};
        bool busy = true;
    };

    [[gnu::noinline]] void Release() { DeleteWithLabel(m_Lists, MemoryLabel::Animation); }

    static Lists* Take()
    {
        if (s_Kept == nullptr)
        {
            s_Kept = NewWithLabel<Lists>(MemoryLabel::Animation);
            return s_Kept;
        }
        if (s_Kept->busy)
            return NewWithLabel<Lists>(MemoryLabel::Animation);
        s_Kept->busy = true;
        return s_Kept;
    }

    inline static Lists* s_Kept = nullptr;
    Lists* const m_Lists;
};
} // namespace

// --- The batch of settled Animators

// A member of a pass's batch: what its frames read, found when it joined, and the frame data
// as the pass listed it last.
struct alignas(kCacheLineBytes) AnimatorBatchRecord
{
    // On the record's first line, what each pass reads: the root, the output's scale value of
    // the root when the root step writes that alone (without notification, else null), the
    // frame data as the pass listed it last, that pass, the evaluation job's work as
    // the pass counts it, its frames the batch stepped since it joined (each a quiet step of its
    // controller playable, settled, evaluated settled and in the streak: the Animator's and the
    // playable's counts are those plus these).
    Transform* root;
    const zivizad::math::float4* rootScale;
    const PlayableFrameData* frame;
    uint64_t pass;
    uint64_t work;
    uint32_t frames;
    // Whether its root step skips the root's position and rotation.
    bool applyRootMotion;
    // Its pose evaluated and not yet written (the Animator's m_PoseToWrite while it is a member).
    bool poseToWrite;
    // What its job reads.
    Animator* animator;
    AnimatorControllerPlayable* controller;
    AnimationClipPlayable* clip;
    const BoundTargetSet* targets;
    zivizad::ValueArray* values;
    // What its controller playable's settled frame reads, resolved when it joined.
    AnimatorControllerPlayable::BatchedFrame step;
};
static_assert(sizeof(AnimatorBatchRecord) == 2 * kCacheLineBytes, "a record's lines: the passes', then its job's");

// The epochs and stamps the members were found settled at. While all stand, no connection,
// node, weight sign, memory, component list, message receiver, behaviour, director binding or
// controller constant has changed since: each member's game object answers "OnAnimatorMove" as
// it did.
struct AnimatorBatchStamp
{
    uint64_t memory;
    uint64_t connections;
    uint64_t visits;
    uint64_t componentLists;
    uint64_t receivers;
    uint64_t moves;
    uint64_t behaviours;
    uint64_t bindingLists;
    uint64_t constants;
    bool moveTaken;

    static AnimatorBatchStamp Now()
    {
        const MessageHandler* const handler = GetMessageHandler();
        const int32_t move = kOnAnimatorMove.messageID;
        return {AnimationMemoryEpoch(),
                PlayableConnectionEpoch(),
                WalkVisitEpoch(),
                Deroz::GameObject::GetComponentListChanges(),
                MessageHandler::GetReceiverChanges(),
                handler != nullptr ? handler->GetMessageStamp(move) : 0,
                AnimatorControllerPlayable::BehaviourEpoch(),
                DirectorManager::GetBindingListEpoch(),
                RuntimeAnimatorController::ConstantEpoch(),
                handler == nullptr || handler->AnyClassSupports(move)};
    }
    bool operator==(const AnimatorBatchStamp&) const = default;
    // Equal but for the component lists and message receivers, which a member's frame reads
    // of its own game object alone.
    bool SameBesidesReceivers(const AnimatorBatchStamp& other) const
    {
        return memory == other.memory && connections == other.connections && visits == other.visits &&
               behaviours == other.behaviours && bindingLists == other.bindingLists && constants == other.constants &&
               moveTaken == other.moveTaken;
    }
};

// The settled Animators of one evaluation pass's list, stepped by one loop over their records
// where the pass's evaluation jobs run. A member leaves at once (its record's place taken by
// the last) on any setter or call that can change its frame, and the whole batch when the
// stamp it was made at has changed: every member then takes the passes' whole way.
struct AnimatorBatch
{
    const DirectorBindingList* list = nullptr;
    dynamic_array<AnimatorBatchRecord> records{MemoryLabel::Animation};
    AnimatorBatchStamp stamp{};
    uint64_t pass = 0;
    // For the write pass: the stamp stands as the evaluation pass left it.
    bool writable = false;
    // The records a job of the pass steps.
    size_t perJob = 1;
    // Advanced by every join and departure.
    uint64_t membership = 0;
    // The write pass's list last found to hold the members alone, each once, at the binding
    // list epoch and membership then.
    const DirectorBindingList* writeList = nullptr;
    uint64_t writeListEpoch = 0;
    uint64_t writeListMembership = 0;
    // The binding list epoch and membership when the evaluation pass's list was last found to
    // hold the members alone, each once, in their records' order.
    uint64_t orderedEpoch = 0;
    uint64_t orderedMembership = 0;

    static constexpr size_t kLists = 4;
    inline static AnimatorBatch* s_Batches[kLists] = {};

    // The list's batch, or one taken for it while some batch is empty; null when none is.
    static AnimatorBatch* For(const DirectorBindingList& list)
    {
        AnimatorBatch* empty = nullptr;
        for (AnimatorBatch*& batch : s_Batches)
        {
            if (batch == nullptr)
                batch = NewWithLabel<AnimatorBatch>(MemoryLabel::Animation);
            if (batch == nullptr)
                return nullptr;
            if (batch->list == &list)
                return batch;
            if (empty == nullptr && batch->records.empty())
                empty = batch;
        }
        if (empty != nullptr)
            empty->list = &list;
        return empty;
    }

    // Before a write pass: whether each batch's members may take its way there; when they may
    // not, or the pass is forced, they take the whole way with their records' poses to write.
    static void FindWritable(const bool forced)
    {
        const AnimatorBatchStamp now = AnimatorBatchStamp::Now();
        for (AnimatorBatch* const batch : s_Batches)
        {
            if (batch == nullptr)
                continue;
            batch->writable = !forced && !batch->records.empty() && batch->Holds(now);
            if (batch->writable)
                continue;
            for (AnimatorBatchRecord& record : batch->records)
            {
                record.animator->m_PoseToWrite = record.animator->m_PoseToWrite || record.poseToWrite;
                record.poseToWrite = false;
            }
        }
    }

    // A write pass over a list that holds one writable batch's members alone, each once, as
    // found last with the binding lists and members as they are: when every member's pose is to
    // write and its root has nothing to send, the pass's walk would take the poses and end
    // there. They are taken, and true returned; else the poses stand for the walk.
    static bool TakeAllWritten(const DirectorBindingList& bindings)
    {
        for (AnimatorBatch* const batch : s_Batches)
        {
            if (batch == nullptr || batch->writeList != &bindings || !batch->writable ||
                batch->writeListEpoch != DirectorManager::GetBindingListEpoch() ||
                batch->writeListMembership != batch->membership || batch->records.size() != bindings.size())
                continue;
            AnimatorBatchRecord* const first = batch->records.data();
            const size_t count = batch->records.size();
            size_t taken = 0;
            while (taken < count && first[taken].poseToWrite && first[taken].root->HasNothingToSend())
                first[taken++].poseToWrite = false;
            if (taken == count)
                return true;
            for (size_t i = 0; i < taken; ++i)
                first[i].poseToWrite = true;
            return false;
        }
        return false;
    }

    // After a write pass's walk that took as many members as the list has bindings: whether they
    // are one batch's members alone, noted for TakeAllWritten.
    static void NoteWriteList(const DirectorBindingList& bindings)
    {
        AnimatorBatch* const batch = static_cast<const Animator*>(bindings[0].player)->m_Batch;
        const uint64_t epoch = DirectorManager::GetBindingListEpoch();
        if (batch == nullptr || (batch->writeList == &bindings && batch->writeListEpoch == epoch &&
                                 batch->writeListMembership == batch->membership))
            return;
        if (batch->records.size() != bindings.size())
            return;
        for (const DirectorBinding& binding : bindings)
        {
            if (static_cast<const Animator*>(binding.player)->m_Batch != batch)
                return;
        }
        batch->writeList = &bindings;
        batch->writeListEpoch = epoch;
        batch->writeListMembership = batch->membership;
    }

    // A member the write pass meets after the batch's step: its root step placed the root; its
    // pose is written then. Counts the members taken whose root has nothing to send as it stands.
    static bool TakeWritten(const Animator& animator, size_t& quietRoots)
    {
        if (animator.m_Batch == nullptr || !animator.m_Batch->writable)
            return false;
        AnimatorBatchRecord& record = animator.m_Batch->records[animator.m_BatchSlot];
        const bool written = record.poseToWrite;
        record.poseToWrite = false;
        quietRoots += written && record.root->HasNothingToSend();
        return written;
    }

    // ApplyProperties for a member: nothing but its root's changes to send.
    static void SendRootChanges(const Animator& animator)
    {
        animator.m_Batch->records[animator.m_BatchSlot].root->SendPendingTransformChanges();
    }

    static void FreeAll()
    {
        for (AnimatorBatch*& batch : s_Batches)
        {
            if (batch != nullptr)
                batch->Dissolve();
            DeleteWithLabel(batch, MemoryLabel::Animation);
            batch = nullptr;
        }
    }

    // Where ApplyRootTransformValues reads the root's scale when it writes that alone.
    static const zivizad::math::float4* RootScaleOf(const Animator& animator)
    {
        const BoundTargetSet& targets = *animator.m_Targets;
        const zivizad::ValueArray& values = *animator.m_Output.values;
        const zivizad::math::float4* const scales = values.m_ScaleValues.Get();
        const bool poseCurves = targets.rootPositionIndex >= 0 || targets.rootRotationIndex >= 0;
        if ((poseCurves && !animator.m_ApplyRootMotion) || targets.rootScaleIndex < 0 ||
            static_cast<uint32_t>(targets.rootScaleIndex) >= values.m_ScaleCount || scales == nullptr ||
            targets.hasRectTransform)
            return nullptr;
        return &scales[targets.rootScaleIndex];
    }

    // Nothing when the controller playable's frame cannot be resolved.
    void Add(Animator& animator)
    {
        AnimatorControllerPlayable& controller = *animator.m_OwnControllerPlayable;
        AnimationClipPlayable& clip = *animator.m_SettledWalkClip;
        AnimatorControllerPlayable::BatchedFrame step{};
        // The speed the pass would set is the playable's already.
        if (std::bit_cast<uint32_t>(controller.GetSpeed()) != std::bit_cast<uint32_t>(animator.m_Speed) ||
            !controller.ResolveBatchedFrame(clip, step))
            return;
        animator.m_Batch = this;
        animator.m_BatchSlot = static_cast<uint32_t>(records.size());
        controller.SetBatchOwner(&animator);
        controller.WatchBatchedFrame(clip);
        AnimatorBatchRecord record{};
        record.root = animator.GetRootTransform();
        record.rootScale = RootScaleOf(animator);
        record.work = AnimatorPasses::WorkOf(animator);
        record.applyRootMotion = animator.m_ApplyRootMotion;
        // While a member, the record holds the pose flag.
        record.poseToWrite = animator.m_PoseToWrite;
        animator.m_PoseToWrite = false;
        record.animator = &animator;
        record.controller = &controller;
        record.clip = &clip;
        record.targets = animator.m_Targets;
        record.values = animator.m_Output.values;
        record.step = step;
        records.push_back(record);
        ++membership;
    }

    // The record's counts and pose flag into its Animator and controller playable.
    static void CountIn(AnimatorBatchRecord& record)
    {
        Animator& animator = *record.animator;
        animator.m_BatchedFrameCount += record.frames;
        animator.m_SettledFrameCount += record.frames;
        animator.m_SettledEvaluationCount += record.frames;
        animator.m_SettledStreak += record.frames;
        animator.m_PoseToWrite = animator.m_PoseToWrite || record.poseToWrite;
        record.controller->CountBatchedQuietSteps(record.frames);
        record.frames = 0;
        record.poseToWrite = false;
    }

    void Remove(const uint32_t slot)
    {
        ++membership;
        CountIn(records[slot]);
        records[slot].animator->m_Batch = nullptr;
        records[slot].controller->SetBatchOwner(nullptr);
        const size_t last = records.size() - 1;
        if (slot != last)
        {
            records[slot] = records[last];
            records[slot].animator->m_BatchSlot = slot;
        }
        records.resize_uninitialized(last);
        if (records.empty())
            records.clear_dealloc();
    }

    // Whether the batch stands at now: with only component lists or receivers changed since
    // its stamp, it does, less the members whose game object's components changed or which no
    // longer write their root quietly (their bound targets are that root alone).
    [[gnu::always_inline]] bool Holds(const AnimatorBatchStamp& now) { return stamp == now || HoldsChanged(now); }

    // Holds past a changed stamp.
    [[gnu::noinline]] bool HoldsChanged(const AnimatorBatchStamp& now)
    {
        if (!stamp.SameBesidesReceivers(now))
            return false;
        const bool receivers = now.receivers != stamp.receivers || now.moves != stamp.moves;
        for (size_t i = records.size(); i-- > 0;)
        {
            Animator& animator = *records[i].animator;
            const Deroz::GameObject* const gameObject = animator.GetGameObjectPtr();
            if (gameObject != nullptr && gameObject->GetComponentListStamp() <= stamp.componentLists)
            {
                if (!receivers)
                    continue;
                animator.RefreshQuietRoot(*gameObject, now.componentLists, now.moves);
                if (animator.m_QuietRoot)
                    continue;
            }
            Remove(static_cast<uint32_t>(i));
        }
        stamp = now;
        return true;
    }

    void Dissolve()
    {
        ++membership;
        for (AnimatorBatchRecord& record : records)
        {
            CountIn(record);
            record.animator->m_Batch = nullptr;
            record.controller->SetBatchOwner(nullptr);
        }
        records.clear_dealloc();
    }

    // The members the pass did not list.
    void RemoveUnlisted()
    {
        for (size_t i = records.size(); i-- > 0;)
        {
            if (records[i].pass != pass)
                Remove(static_cast<uint32_t>(i));
        }
    }

    // The pass's steps before the job for a member, as PrepareEvaluation makes them for an
    // Animator whose walk waits for its job (CanWalkInJob). What that asks and sets stands while
    // the member is in the batch: enabled, bound to its targets, playing its own controller
    // playable, always animated and so visible, not forced, its tree lines and speed as set
    // (each setter and call that changes one takes the member out; the binding's fields change
    // only with the binding list, in the stamp, or with a walk of the binding, which members
    // leave to the batch), no catch-up and no skeleton pose to be written.
    [[gnu::always_inline]] void List(DirectorBinding& binding, Animator& animator, uint64_t& work)
    {
        AnimatorBatchRecord& record = records[animator.m_BatchSlot];
        if (animator.m_PoseFence.HasGroup())
            SyncJobFence(animator.m_PoseFence);
        record.frame = &binding.state->GetFrameData();
        record.pass = pass;
        work += record.work;
    }

    // Whether the pass's list holds the members alone, each once, in their records' order, as
    // found with the binding lists and members as they are.
    bool ListIsRecords() const
    {
        return !records.empty() && orderedEpoch == DirectorManager::GetBindingListEpoch() &&
               orderedMembership == membership;
    }

    void NoteListIsRecords()
    {
        orderedEpoch = DirectorManager::GetBindingListEpoch();
        orderedMembership = membership;
    }

    // List for a record whose frame data it holds from a pass that listed it (it stands with the
    // binding lists).
    [[gnu::always_inline]] void ListRecord(AnimatorBatchRecord& record, uint64_t& work) const
    {
        Animator& animator = *record.animator;
        if (animator.m_PoseFence.HasGroup())
            SyncJobFence(animator.m_PoseFence);
        record.pass = pass;
        work += record.work;
    }

    // A job steps a run of records in one loop.
    static void Job(void* userData, uint32_t index);
    // A member's frame in a job: the settled frame as the evaluation job makes it.
    static void Step(AnimatorBatchRecord& record);

    // The records shared out as the evaluation jobs share their Animators out.
    void Run(const uint64_t work)
    {
        if (records.empty())
            return;
        perJob = std::max<size_t>(
            static_cast<size_t>((static_cast<uint64_t>(kMinimumWorkPerJob) * records.size() + work - 1) / work), 1);
        const uint32_t jobs = static_cast<uint32_t>((records.size() + perJob - 1) / perJob);
        // One job runs here, as the job system would run it.
        if (jobs == 1)
            Job(this, 0);
        else
            RunJobForEachAndWait(&AnimatorBatch::Job, this, jobs, 1);
    }

    // ApplyRootMotion's quiet write, which the stamp and the member's own fields hold to.
    [[gnu::always_inline]] void WriteRoot(Animator& animator) const { WriteRecordRoot(records[animator.m_BatchSlot]); }

    [[gnu::always_inline]] static void WriteRecordRoot(const AnimatorBatchRecord& record)
    {
        Animator& animator = *record.animator;
        animator.m_BusyFlags |= Animator::kBusyRootMotion;
        if (const zivizad::math::float4* const scale = record.rootScale)
        {
            record.root->SetLocalScaleWithoutNotification(Vector3f(scale->x, scale->y, scale->z));
            record.root->SendPendingTransformChanges(&animator, &animator);
        }
        else
            ApplyRootTransformValues(*record.targets, *record.values, *record.root, record.applyRootMotion, &animator,
                                     &animator);
        animator.m_BusyFlags &= ~Animator::kBusyRootMotion;
    }
};

void Animator::LeaveBatchNow()
{
    m_Batch->Remove(m_BatchSlot);
}

void LeaveAnimatorBatch(Animator& animator)
{
    animator.LeaveBatch();
}

uint32_t AnimatorBatchQuietSteps(const Animator& animator)
{
    return animator.m_Batch->records[animator.m_BatchSlot].frames;
}

uint32_t Animator::GetBatchedFrameCount() const
{
    return m_BatchedFrameCount + (m_Batch != nullptr ? m_Batch->records[m_BatchSlot].frames : 0);
}

uint32_t Animator::GetSettledFrameCount() const
{
    return m_SettledFrameCount + (m_Batch != nullptr ? m_Batch->records[m_BatchSlot].frames : 0);
}

uint32_t Animator::GetSettledEvaluationCount() const
{
    return m_SettledEvaluationCount + (m_Batch != nullptr ? m_Batch->records[m_BatchSlot].frames : 0);
}

void Animator::FreeBatches()
{
    AnimatorBatch::FreeAll();
    PassLists::Free();
}

bool Animator::CanJoinBatch() const
{
    // What the binding made first (most Animators that cannot join fail here), asked once.
    if (m_SettledStreak < kBatchEntryFrames || !m_WritesTransformsOnly || !m_BoundRootOnly || m_HasRootMotion ||
        !(m_RootScaleCurve || (m_RootPoseCurves && !m_ApplyRootMotion)))
        return false;
    const AnimatorControllerPlayable* const own = m_OwnControllerPlayable;
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    const MessageHandler* const handler = GetMessageHandler();
    const uint64_t memory = AnimationMemoryEpoch();
    const uint64_t changes = Deroz::GameObject::GetComponentListChanges();
    const AnimationClipPlayable* const settled = m_SettledWalkClip;
    // Playing its own controller, always animated, neither held nor forced.
    if (!m_SettledFramesAllowed || !GetEnabled() || !m_Bound || m_Targets == nullptr || own == nullptr ||
        m_ControllerPlayable != own || m_Controller.IsNull() || gameObject == nullptr ||
        !gameObject->IsActiveInHierarchy() || m_CullingMode != kAlwaysAnimate || !m_Visible || m_ForceNextUpdate ||
        m_CatchUp || m_WalkBinding != nullptr)
        return false;
    // Writing its root's transform alone, quietly, from its curves.
    if (m_BoundTransformsOf != m_Targets || m_BoundTransformsListChanges != changes || m_Human ||
        m_AvatarMemory != nullptr || m_AvatarInput != nullptr || m_ExposedMap != nullptr || m_SkeletonMap != nullptr ||
        !m_HasTransformHierarchy || m_BindingRootID != 0 || handler == nullptr || !m_QuietRoot ||
        m_QuietRootOwner != gameObject || m_QuietRootListChanges != changes ||
        m_QuietRootMoveStamp != handler->GetMessageStamp(kOnAnimatorMove.messageID) || GetRootTransform() == nullptr)
        return false;
    // No events or behaviours; the settled walk and evaluation of one clip standing.
    return m_Events.empty() && own->CollectsNoEvents() &&
           m_BehaviourFreeEpoch == AnimatorControllerPlayable::BehaviourEpoch() && m_StartedEpoch == memory &&
           m_AllocatedTree == own && m_AllocatedEpoch == memory && settled != nullptr &&
           m_SettledConnectionEpoch == PlayableConnectionEpoch() && m_SettledVisitEpoch == WalkVisitEpoch() &&
           m_SettledOutputClip == settled && m_SettledOutputEpoch == memory && m_SettledOutputTargets == m_Targets &&
           m_WalkSoleKnown && m_WalkSoleClip == settled && m_TreeLinesRoot == own;
}

// Inline in the batch's job loop.
[[gnu::always_inline]] inline void AnimatorControllerPlayable::PrepareBatchedFrame(const PlayableFrameData& frame,
                                                                                   AnimationClipPlayable& settled,
                                                                                   const BatchedFrame& batched)
{
    // AdvanceQuietClipState's step: the first start is past, no trigger consumed, the
    // workspace's records, the machine's output and the state's other records already as the
    // step would write them: the state's time alone moves.
    zivizad::StateMachineMemory& memory = *batched.memory;
    const float delta = static_cast<float>(frame.m_Time - frame.m_LastTime) * batched.speed;
    memory.m_CurrentStatePreviousTime += delta * batched.stateSpeed / batched.duration;
    // The clip's rate and the weights the step would set and the clip's weight of 1 stand (a
    // write takes the playable out), as does the layer's blending mode as the last step set it;
    // the clip plays.
    settled.PreparePlayingFrame(frame);
}

// Inline in the batch's job loop. What the settled walk and evaluation ask stands while the
// Animator is in the batch: every setter and call that could change it takes it out first.
[[gnu::always_inline]] inline void AnimatorBatch::Step(AnimatorBatchRecord& record)
{
    AnimationClipPlayable& settled = *record.clip;
    // The controller's constant stands (the batch's stamp).
    record.controller->PrepareBatchedFrame(*record.frame, settled, record.step);
    // WalkInJob's steps after that frame: the speed it sets is the playable's already, the
    // catch-up it finds none and the root's weight 1, as when the Animator joined; the walk's
    // records are read only past a walk, which sets them first. EvaluateJob's steps for the clip
    // evaluated settled whole.
    // PreEvaluateFrame clears no dirty mark; EvaluateSettled's steps, which drive no parameter.
    if (!settled.EvaluateKeptCopies(*record.values))
        settled.EvaluateAnimatedValues(*record.values, *record.step.kept);
    // Without root motion, the root motion results stay as the last evaluation job left them:
    // none. No clip of the tree has events (CollectsNoEvents when it joined): nothing to collect.
    record.poseToWrite = true;
    ++record.frames;
}

void AnimatorBatch::Job(void* const userData, const uint32_t index)
{
    AnimatorBatch& batch = *static_cast<AnimatorBatch*>(userData);
    const size_t first = static_cast<size_t>(index) * batch.perJob;
    AnimatorBatchRecord* const records = batch.records.data();
    AnimatorBatchRecord* const end = records + std::min(first + batch.perJob, batch.records.size());
    for (AnimatorBatchRecord* record = records + first; record != end; ++record)
        Step(*record);
}

void Animator::RegisterStageCallbacks(StageCallbackList& callbacks)
{
    const bool physics = m_UpdateMode == kUpdateAnimatePhysics;
    callbacks.push_back({&Animator::EvaluatePass, physics ? kDirectorFixedUpdate : kDirectorPreLateUpdate});
    callbacks.push_back({&Animator::WritePass, physics ? kDirectorFixedUpdateEnd : kDirectorPreLateUpdateEnd});
}

void Animator::EvaluatePass(DirectorBindingList& bindings)
{
    RunEvaluatePass(bindings, false);
}

void Animator::WritePass(DirectorBindingList& bindings)
{
    RunWritePass(bindings, false);
}

void Animator::RunEvaluatePass(DirectorBindingList& bindings, const bool forced)
{
    PassLists lists;
    // Sized for every entry and cut to the Animators listed.
    AnimatorList& animators = lists[0];
    animators.resize_uninitialized(bindings.size());
    size_t listed = 0;
    // The Animators whose tree lines are gathered again after the jobs.
    AnimatorList& regather = lists[1];
    // The Animators whose root step may do something while no script runs after this loop;
    // most may: sized as the list.
    AnimatorList& rootSteps = lists[2];
    rootSteps.resize_uninitialized(bindings.size());
    size_t rootStepCount = 0;
    const uint64_t epoch = AnimationMemoryEpoch();
    bool catchUps = false;
    // Whether some Animator of the pass has behaviours to send messages to.
    bool behaviours = false;
    size_t treeLines = 0;
    uint64_t work = 0;
    // The list's batch, gone when its stamp no longer stands or the pass is forced.
    AnimatorBatch* batch = AnimatorBatch::For(bindings);
    if (batch != nullptr && !batch->records.empty() && (forced || !batch->Holds(AnimatorBatchStamp::Now())))
        batch->Dissolve();
    if (forced)
        batch = nullptr;
    const bool batched = batch != nullptr && !batch->records.empty();
    // With a batch, the Animators the evaluation jobs take are the others.
    AnimatorList& jobs = lists[3];
    size_t jobCount = 0;
    size_t members = 0;
    uint64_t batchWork = 0;
    if (batched)
    {
        jobs.resize_uninitialized(bindings.size());
        ++batch->pass;
    }
    // While the members met are the batch's first records in their order and no other Animator
    // is listed, those records stand for the pass's lists, which hold nothing yet; listMembers
    // writes them in when a step needs the lists.
    constexpr size_t kListed = SIZE_MAX;
    // The next member's slot while the records stand for the lists, else kListed.
    size_t nextInRecords = batched ? 0 : kListed;
    const auto listMembers = [&]()
    {
        if (nextInRecords == kListed)
            return;
        nextInRecords = kListed;
        if (animators.size() < members)
            animators.resize_uninitialized(members);
        if (rootSteps.size() < members)
            rootSteps.resize_uninitialized(members);
        for (size_t i = 0; i < members; ++i)
            animators[i] = rootSteps[i] = batch->records[i].animator;
        listed = members;
        rootStepCount = members;
    };
    // The loop would list the members alone, each as its record says.
    const bool listIsRecords = batched && batch->ListIsRecords();
    if (listIsRecords)
    {
        for (AnimatorBatchRecord& record : batch->records)
            batch->ListRecord(record, batchWork);
        members = batch->records.size();
        nextInRecords = members;
    }
    for (DirectorBinding& binding : std::span<DirectorBinding>(bindings.data(), listIsRecords ? 0 : bindings.size()))
    {
        Animator& animator = *static_cast<Animator*>(binding.player);
        // A member's walk binding is set only on its way out of the batch.
        if (batched && animator.m_Batch == batch)
        {
            batch->List(binding, animator, batchWork);
            if (animator.m_BatchSlot == nextInRecords)
                ++nextInRecords;
            else
            {
                listMembers();
                animators[listed++] = &animator;
                rootSteps[rootStepCount++] = &animator;
            }
            ++members;
            continue;
        }
        // The walk below and the preparation may run scripts that take members out, which
        // moves or frees records: the members met so far are listed first.
        listMembers();
        animator.m_WalkBinding = nullptr;
        // The director left the walk to the pass: made in the Animator's job when the steps
        // below cannot depend on it, else here first.
        if (binding.walkedByCallback)
        {
            if (AnimatorPasses::CanWalkInJob(binding, animator, forced))
                animator.m_WalkBinding = &binding;
            else
                DirectorManager::WalkCallbackBinding(binding);
        }
        bool wasHeld = false;
        if (!AnimatorPasses::PrepareEvaluation(binding, animator, forced, wasHeld))
        {
            // CanWalkInJob holds only for an Animator the pass evaluates.
            DebugAssert(animator.m_WalkBinding == nullptr);
            continue;
        }
        animator.m_CatchUp = wasHeld;
        animators[listed++] = &animator;
        if (batched)
            jobs[jobCount++] = &animator;
        if (animator.m_TreeLinesRoot == nullptr)
            regather.push_back(&animator);
        treeLines += animator.m_TreeLineCount;
        work += AnimatorPasses::WorkOf(animator);
        const bool behaviour = !animator.HasNoBehaviours();
        behaviours = behaviours || behaviour;
        catchUps = catchUps || wasHeld;
        if (behaviour || AnimatorPasses::MayTakeRootStep(animator, epoch))
            rootSteps[rootStepCount++] = &animator;
    }
    animators.resize_uninitialized(listed);
    rootSteps.resize_uninitialized(rootStepCount);
    if (batched)
    {
        jobs.resize_uninitialized(jobCount);
        if (members != batch->records.size())
            batch->RemoveUnlisted();
        else if (!listIsRecords && members == bindings.size() && nextInRecords == members)
            batch->NoteListIsRecords();
    }
    AnimatorList& evaluated = batched ? jobs : animators;

    // Coming out of a hold, the frame the director's walk passed by runs here, once every
    // Animator is bound.
    for (Animator* const animator : animators)
    {
        if (!forced && !catchUps)
            break;
        if (!forced && !animator->m_CatchUp)
            continue;
        AnimatorPasses::CatchUp(*animator);
    }
    const bool prefetch = treeLines * kCacheLineBytes >= kPrefetchedPassBytes;
    s_EventsCollected.store(false, std::memory_order_relaxed);
    s_WalksLeft.store(false, std::memory_order_relaxed);
    if (batched)
        batch->Run(batchWork);
    if (prefetch)
        AnimatorPasses::RunPerAnimatorList(evaluated, &AnimatorPasses::PrefetchedEvaluateJob, work);
    else
        AnimatorPasses::RunPerAnimator(evaluated, &AnimatorPasses::EvaluateJob, work);
    // The walks the jobs left, in the pass's order, each Animator then evaluated here; one no
    // longer evaluated leaves the lists.
    const bool walksLeft = s_WalksLeft.load(std::memory_order_relaxed);
    if (walksLeft)
    {
        listMembers();
        size_t kept = 0;
        for (Animator* const animator : animators)
        {
            if (animator->m_WalkBinding != nullptr && !animator->FinishLeftWalk(forced))
            {
                regather.erase(std::remove(regather.begin(), regather.end(), animator), regather.end());
                continue;
            }
            if (animator->m_TreeLinesRoot == nullptr &&
                std::find(regather.begin(), regather.end(), animator) == regather.end())
                regather.push_back(animator);
            animators[kept++] = animator;
        }
        animators.resize_uninitialized(kept);
    }
    const bool events = s_EventsCollected.load(std::memory_order_relaxed);
    // No script has run since the list was made: the Animators without lines are still these.
    for (Animator* const animator : regather)
    {
        animator->m_TreeLines.clear();
        GatherTreeLines(*animator->m_ControllerPlayable, animator->m_TreeLines);
        GatherOutputLines(animator->m_Output, animator->m_TreeLines);
        animator->m_TreeLineCount = static_cast<uint32_t>(animator->m_TreeLines.size());
        animator->m_TreeLinesRoot = animator->m_ControllerPlayable;
    }

    // Without events to fire or behaviours to tell, no Animator has anything to do here (no
    // script has run since the behaviours were asked).
    // Whether an event was dispatched or a behaviour called.
    bool scriptsCalled = false;
    if (events || behaviours)
    {
        listMembers();
        const ImmediateDestroyForbiddenScope forbidden;
        for (Animator* const animator : animators)
        {
            if (animator->m_Bound)
                scriptsCalled = animator->FireEvents() || scriptsCalled;
            if (animator->m_Bound)
                scriptsCalled = animator->SendStateMachineMessages(1 | 2 | 4) || scriptsCalled;
        }
    }
    // While no script has run since the loop above (no event, behaviour or left walk's
    // rebuild), no component takes "OnAnimatorMove" and the memory epoch stands, the root step
    // of an Animator outside rootSteps would do nothing.
    const MessageHandler* const handler = GetMessageHandler();
    const bool scriptsMayHaveRun = scriptsCalled || walksLeft || AnimationMemoryEpoch() != epoch;
    const bool everyRootStep = events || behaviours || scriptsMayHaveRun || handler == nullptr ||
                               handler->AnyClassSupports(kOnAnimatorMove.messageID);
    if (scriptsMayHaveRun)
        listMembers();
    // Only members, in their records, each taking the quiet write: the roots without children
    // or a parent change to send are written in order first, their sends calling no one; the
    // list takes the rest from the first other root.
    size_t firstRootStep = 0;
    if (nextInRecords != kListed)
    {
        const AnimatorBatchRecord* const first = batch->records.data();
        const AnimatorBatchRecord* const end = first + members;
        const AnimatorBatchRecord* record = first;
        for (; record != end && record->root->GetChildrenCount() == 0 &&
               (record->root->GetPendingChanges() & kTransformParentChanged) == 0;
             ++record)
            AnimatorBatch::WriteRecordRoot(*record);
        firstRootStep = static_cast<size_t>(record - first);
        if (record != end)
            listMembers();
    }
    const AnimatorList& rootStepList = everyRootStep ? animators : rootSteps;
    for (size_t i = nextInRecords != kListed ? rootStepList.size() : firstRootStep; i < rootStepList.size(); ++i)
    {
        Animator* const animator = rootStepList[i];
        // A member stepped by the batch, no script run since it was listed: its game object's
        // components stand as when it joined, none taking "OnAnimatorMove"; it is bound.
        if (!scriptsMayHaveRun && batch != nullptr && animator->m_Batch == batch)
        {
            batch->WriteRoot(*animator);
            continue;
        }
        if (!animator->m_Bound)
            continue;
        animator->ApplyRootMotion();
        // Asked here: in most frames every playable is past its start and there is no call.
        if (animator->m_StartedEpoch != AnimationMemoryEpoch())
            animator->AdvanceStartStates();
    }
    if (batch == nullptr)
        return;
    // Whatever changed the stamp during the pass ends the batch; after a pass where no script
    // ran past the jobs, the Animators settled long enough join it, each with a root step that
    // tells no one.
    const AnimatorBatchStamp now = AnimatorBatchStamp::Now();
    // The members may leave below, and the lists then be read.
    if (!(batch->stamp == now))
        listMembers();
    if (!batch->records.empty() && !batch->Holds(now))
        batch->Dissolve();
    if (!scriptsMayHaveRun && !catchUps)
    {
        // While every member listed is one still, the others are the evaluation jobs' list (no
        // walk was left), in the same order.
        for (Animator* const animator : batched && batch->records.size() == members ? jobs : animators)
        {
            if (animator->m_Batch != nullptr || animator->m_SettledStreak < kBatchEntryFrames ||
                !animator->m_BoundRootOnly)
                continue;
            // Its bound transforms found again as its next write pass would find them, after a
            // component list changed anywhere.
            if (animator->m_Bound && animator->m_WritesTransformsOnly && animator->m_Targets != nullptr &&
                animator->m_BoundTransformsOf == animator->m_Targets &&
                animator->m_BoundTransformsListChanges != now.componentLists)
                animator->RefreshBoundTransforms(now.componentLists);
            if (animator->m_BoundRootOnly && animator->CanJoinBatch())
                batch->Add(*animator);
        }
    }
    batch->stamp = now;
}

// Inline in the evaluation job, which makes it for every Animator walking there.
[[gnu::always_inline]] inline bool Animator::WalkInJob()
{
    DirectorBinding& binding = *m_WalkBinding;
    m_WalkSoleKnown = false;
    // The pass walks in a job only the Animator's own controller playable.
    AnimatorControllerPlayable& root = *m_OwnControllerPlayable;
    const uint64_t connections = PlayableConnectionEpoch();
    const uint64_t visits = WalkVisitEpoch();
    AnimationClipPlayable* const settled = m_SettledWalkClip;
    m_SettledWalkClip = nullptr;
    // CanWalkCallbackBindingInJob asked of the root directly: the pass walks in a job only a
    // binding whose root is the Animator's own controller playable. The settled clip was kept by
    // a walk made in a job at these epochs, which found the root's tree one to walk in a job: the
    // root's walk cache keeps that answer while the connections stand.
    DebugAssert(binding.root == &root);
    const bool settledWalk = settled != nullptr && m_SettledFramesAllowed && connections == m_SettledConnectionEpoch &&
                             visits == m_SettledVisitEpoch;
    DebugAssert(!settledWalk || IsAnimationTreeWalk(&root));
    const PlayableFrameData& frame = binding.state->GetFrameData();
    bool whole = false;
    // PrepareSettledFrame asks CanPrepareFrameInJob's question first.
    const bool fused = settledWalk && root.PrepareSettledFrame(frame, *settled, whole);
    m_WalkFused = fused;
    if (fused || (settledWalk && root.CanPrepareFrameInJob()))
    {
        // Nothing has changed what a walk reaches since the last: it would find the last hash.
        // The controller's frame comes first, as in the walk; when it leaves the one clip
        // the last walk prepared as the only other node the walk would prepare, that call
        // stands for the rest of the walk.
        bool stands = fused;
        if (!stands)
        {
            root.PrepareFrame(frame);
            stands = PlayableConnectionEpoch() == connections && WalkVisitEpoch() == visits &&
                     root.SettledWalkClip(whole) == settled;
            if (stands)
                settled->PrepareFrame(frame);
        }
        if (stands)
        {
            m_WalkSoleClip = whole ? settled : nullptr;
            m_WalkSoleKnown = true;
            m_WalkHash = binding.topologyHash;
            m_SettledWalkClip = settled;
            ++m_SettledFrameCount;
        }
        else
            m_WalkHash = DirectorManager::WalkPreparedBindingInJob(binding);
        m_WalkMade = true;
    }
    else
        m_WalkMade = DirectorManager::WalkCallbackBindingInJob(binding, false, m_WalkHash);
    if (!m_WalkMade || m_WalkHash != binding.topologyHash)
    {
        m_SettledWalkClip = nullptr;
        s_WalksLeft.store(true, std::memory_order_relaxed);
        return false;
    }
    // With the epochs unchanged through a walk, what it prepared stands for the next one.
    if (m_SettledWalkClip == nullptr && PlayableConnectionEpoch() == connections && WalkVisitEpoch() == visits)
    {
        bool whole = false;
        m_SettledWalkClip = root.SettledWalkClip(whole);
        m_SettledConnectionEpoch = connections;
        m_SettledVisitEpoch = visits;
    }
    // Neighbouring jobs read it for their prefetches (PeekWalkBinding).
    __atomic_store_n(&m_WalkBinding, nullptr, __ATOMIC_RELAXED);
    // What the pass does after the director's walk: the walk took the speed set before.
    if (m_SpeedToSet)
        m_OwnControllerPlayable->SetSpeed(m_Speed);
    // A fused frame found the hold off (CanWalkInJob: the attached playable is the root).
    m_CatchUp = fused ? root.ReleaseSettledHold() : m_ControllerPlayable->SetHold(false);
    if (m_CatchUp)
    {
        m_WalkSoleKnown = false;
        AnimatorPasses::CatchUp(*this);
    }
    return true;
}

bool Animator::FinishLeftWalk(const bool forced)
{
    DirectorBinding& binding = *m_WalkBinding;
    m_WalkBinding = nullptr;
    if (!m_WalkMade)
        DirectorManager::WalkCallbackBinding(binding);
    else if (m_WalkHash != binding.topologyHash)
        DirectorManager::ApplyCallbackWalk(binding, m_WalkHash);
    // The steps the pass made before the walk, made again after what it told the Animator.
    bool wasHeld = false;
    if (!AnimatorPasses::PrepareEvaluation(binding, *this, forced, wasHeld))
        return false;
    m_CatchUp = wasHeld;
    if (wasHeld)
        AnimatorPasses::CatchUp(*this);
    EvaluateJob();
    return true;
}

void Animator::AdvanceStartStates()
{
    const uint64_t epoch = AnimationMemoryEpoch();
    bool started = true;
    for (AnimatorControllerPlayable* const playable : m_ControllerPlayables)
    {
        playable->AdvanceStartState();
        started = started && playable->GetStartedState() == 2;
    }
    m_StartedEpoch = started ? epoch : 0;
}

void Animator::EvaluateJob()
{
    const bool walkInJob = m_WalkBinding != nullptr;
    if (walkInJob && !WalkInJob())
        return;
    EvaluateWalked(walkInJob);
}

// Inline in the evaluation job and the batch's step.
[[gnu::always_inline]] inline void Animator::EvaluateWalked(const bool walkInJob)
{
    AnimatorControllerPlayable& playable = *m_ControllerPlayable;
    const AnimationEvaluationConstant& constant = m_EvaluationConstant;
    // An allocated node's AllocateMemory does nothing: the walk is needed only after a change.
    const uint64_t memoryEpoch = AnimationMemoryEpoch();
    if (m_AllocatedTree != &playable || m_AllocatedEpoch != memoryEpoch)
    {
        VisitAllocateMemory(playable, constant);
        m_AllocatedTree = &playable;
        m_AllocatedEpoch = memoryEpoch;
    }
    playable.PreEvaluateFrame(constant, m_Output);
    // Nothing else writes the output between evaluations: after one the same clip made alone,
    // the unanimated values and the mask stand.
    AnimationClipPlayable* const settled = m_SettledOutputClip;
    if (settled != nullptr && m_SettledFramesAllowed && m_SettledOutputEpoch == AnimationMemoryEpoch() &&
        m_SettledOutputTargets == m_Targets &&
        (walkInJob && m_WalkSoleKnown ? m_WalkSoleClip : playable.SoleEvaluatedClip()) == settled)
    {
        playable.EvaluateSettled(m_Output, *settled);
        ++m_SettledEvaluationCount;
        m_SettledStreak = walkInJob && m_WalkFused ? m_SettledStreak + 1 : 0;
    }
    else
    {
        const AnimationEvaluationInput input;
        playable.EvaluateUncleared(constant, input, m_Output);
        FinishAnimationOutput(constant, input, m_Output);
        m_SettledOutputClip = playable.SettledEvaluationClip(constant, m_Output);
        m_SettledOutputEpoch = AnimationMemoryEpoch();
        m_SettledOutputTargets = m_Targets;
        m_SettledStreak = 0;
    }

    m_RootVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_RootRotationChange = Quaternionf::identity();
    m_GravityWeight = 0.0f;
    if (m_HasRootMotion && m_Output.rootMotion != nullptr)
    {
        // The root's rotation turns the motion into world space; no transform is written
        // while the evaluation jobs run.
        const Transform* const root = RootOf(*this);
        const Quaternionf rootRotation = root != nullptr ? root->GetRotation() : Quaternionf::identity();
        const zivizad::RootMotionOutput& motion = *m_Output.rootMotion;
        // A humanoid's motion is in the units of its human scale.
        const float scale = m_Human ? m_AvatarConstant->m_Human->m_Scale : 1.0f;
        m_RootVelocity =
            RotateVectorByQuat(rootRotation, Vector3f(motion.velocity.x, motion.velocity.y, motion.velocity.z) * scale);
        m_GravityWeight = motion.gravityWeight;
    }
    m_PoseToWrite = true;
    if ((m_BusyFlags & kBusyFiringEvents) == 0 && m_FireEvents)
        playable.CollectAnimationEvents(m_Events, 1.0f);
    if (!m_Events.empty())
        s_EventsCollected.store(true, std::memory_order_relaxed);
}

// Inline in the pass: most root steps end at the quiet write.
[[gnu::always_inline]] inline void Animator::ApplyRootMotion()
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    Transform* const root = RootOf(*this);
    if (gameObject == nullptr || root == nullptr)
        return;
    // Nothing to tell, no motion to apply and no avatar to place: the root takes its curves
    // alone, its changes heard by no one else.
    if (m_AvatarMemory == nullptr && !(m_ApplyRootMotion && m_HasRootMotion) && m_BindingRootID == 0 &&
        IsRootStepQuiet(*gameObject))
    {
        if (m_Bound && m_Targets != nullptr && m_Visible &&
            (m_RootScaleCurve || (m_RootPoseCurves && !m_ApplyRootMotion)))
        {
            m_BusyFlags |= kBusyRootMotion;
            ApplyRootTransformValues(*m_Targets, *m_Output.values, *root, m_ApplyRootMotion, this, this);
            m_BusyFlags &= ~kBusyRootMotion;
        }
        return;
    }
    ApplyToldRootMotion(*gameObject, *root);
}

[[gnu::noinline]] void Animator::ApplyToldRootMotion(Deroz::GameObject& gameObject, Transform& root)
{
    m_BusyFlags |= kBusyRootMotion;
    bool handled = false;
    if (WillHandleAnimatorMove(gameObject))
    {
        gameObject.SendNativeMessage(kOnAnimatorMove, MessageArgument{});
        handled = true;
    }
    // The scope only where a behaviour may be called.
    bool behaviours = false;
    if (m_Bound && !HasNoBehaviours())
    {
        const ImmediateDestroyForbiddenScope forbidden;
        behaviours = SendBehaviourMessages(8);
    }
    if (!handled && !behaviours && m_Bound && m_ApplyRootMotion && m_HasRootMotion)
    {
        const float delta = StageDeltaOf(*this);
        RootMotionData data{m_RootVelocity, Normalize(root.GetRotation() * m_RootRotationChange), m_GravityWeight,
                            false};
        MessageArgument argument{};
        argument.type = kMessageArgumentRootMotion;
        argument.value.pointerValue = &data;
        // Asked first: the answer is kept, while sending walks the components every time.
        if (gameObject.WillHandleMessage(kOnAnimatorMoveBuiltin))
            gameObject.SendNativeMessage(kOnAnimatorMoveBuiltin, argument);
        if (!data.didApply)
            root.SetPositionAndRotation(root.GetPosition() + m_RootVelocity * delta, data.targetRotation);
    }
    // Without an avatar memory to place, the Animator's own change handler would do nothing;
    // when no other component of its game object listens, the game object is not told.
    // As RootTransformNeedsWrite, from what the binding found.
    const bool rootWrite = m_RootScaleCurve || (m_RootPoseCurves && !m_ApplyRootMotion);
    if (m_Bound && m_Targets != nullptr && m_Visible && rootWrite)
    {
        if (m_BindingRootID == 0)
        {
            const Deroz::Component* const passedBy = m_AvatarMemory == nullptr ? this : nullptr;
            ApplyRootTransformValues(*m_Targets, *m_Output.values, root, m_ApplyRootMotion, passedBy,
                                     passedBy != nullptr && IsSoleTransformChangeReceiver() ? this : nullptr);
        }
        else if (Transform* const bindingRoot = GetBindingRoot())
        {
            // Below the game object: its components all hear of the changes.
            ApplyRootTransformValues(*m_Targets, *m_Output.values, *bindingRoot, m_ApplyRootMotion);
        }
    }
    // The human passes place the pose at the root as it now stands.
    if (m_AvatarMemory != nullptr)
    {
        const Vector3f& position = root.GetPosition();
        const Quaternionf& rotation = root.GetRotation();
        m_AvatarMemory->m_AvatarX.t = {position.x, position.y, position.z, 0.0f};
        m_AvatarMemory->m_AvatarX.q = {rotation.x, rotation.y, rotation.z, rotation.w};
    }
    m_BusyFlags &= ~kBusyRootMotion;
}

void Animator::RunWritePass(DirectorBindingList& bindings, const bool forced)
{
    PassLists lists;
    // Sized for every entry and cut to the Animators listed, as the evaluation pass's list.
    AnimatorList& animators = lists[0];
    animators.resize_uninitialized(bindings.size());
    size_t listed = 0;
    // The Animators whose write job has something to write.
    AnimatorList& writers = lists[1];
    writers.resize_uninitialized(bindings.size());
    size_t writerCount = 0;
    AnimatorList& humans = lists[2];
    int32_t ikPasses = 0;
    // While every Animator of the pass writes transforms alone, nothing runs between the write
    // jobs and the sends that could touch a transform: the jobs may send their children's.
    bool transformsOnly = true;
    uint64_t work = 0;
    const uint64_t listChanges = Deroz::GameObject::GetComponentListChanges();
    // A batch member written by its root step, while nothing has changed since the evaluation
    // pass: enabled, bound, visible, writing transforms to its root alone (as every take-out
    // and the stamp keep it), it has its root's changes to send alone.
    AnimatorBatch::FindWritable(forced);
    if (!forced && AnimatorBatch::TakeAllWritten(bindings))
        return;
    size_t quietRoots = 0;
    size_t taken = 0;
    for (DirectorBinding& binding : bindings)
    {
        Animator& animator = *static_cast<Animator*>(binding.player);
        if (!forced && AnimatorBatch::TakeWritten(animator, quietRoots))
        {
            animators[listed++] = &animator;
            ++taken;
            continue;
        }
        if (!animator.GetEnabled() && !forced)
            continue;
        if (!animator.m_Bound)
            animator.Bind();
        if (!animator.m_Bound || animator.m_Targets == nullptr || !animator.m_Visible || !animator.m_PoseToWrite)
            continue;
        animators[listed++] = &animator;
        // Looked up here: the write job finds it kept.
        if (animator.m_BindingRootID != 0)
            animator.GetBindingRoot();
        animator.m_SendChildrenInJob = animator.m_WritesTransformsOnly;
        transformsOnly = transformsOnly && animator.m_WritesTransformsOnly;
        if (animator.m_WritesTransformsOnly && (animator.m_BoundTransformsOf != animator.m_Targets ||
                                                animator.m_BoundTransformsListChanges != listChanges))
            animator.RefreshBoundTransforms(listChanges);
        // Writing transforms only, bound to none but its root, it has no child to write or send
        // in a job: the root step placed the root.
        if (animator.m_WritesTransformsOnly && animator.m_BoundRootOnly)
        {
            animator.m_PoseToWrite = false;
            continue;
        }
        writers[writerCount++] = &animator;
        work += AnimatorPasses::WorkOf(animator);
        if (animator.m_ExposedMap != nullptr)
        {
            // The skinning jobs of the last pose are done before it is rewritten.
            SyncJobFence(animator.m_PoseFence);
            animator.CaptureSkeletonRoot();
        }
        if (animator.m_Human)
        {
            // Only humanoids take IK passes: a layer past all of theirs calls no one.
            for (const AnimatorControllerPlayable* const playable : animator.m_ControllerPlayables)
                ikPasses = std::max(ikPasses, playable->GetLayerCount());
            humans.push_back(&animator);
            animator.m_HumanPoseToEvaluate = true;
            animator.m_IKToApply = true;
        }
    }
    animators.resize_uninitialized(listed);
    writers.resize_uninitialized(writerCount);
    if (taken == bindings.size() && taken != 0)
        AnimatorBatch::NoteWriteList(bindings);
    // Only members whose roots have nothing to send: no job runs, and no send after would do
    // anything.
    if (quietRoots == listed)
        return;

#ifndef NDEBUG
    AnimatorPasses::AssertDisjointWrites(animators);
#endif
    AnimatorPasses::RunPerAnimator(humans, &AnimatorPasses::HumanPoseJob);
    AnimatorPasses::RunPerAnimator(humans, &AnimatorPasses::IKJob);
    AnimatorPasses::RunPerAnimator(humans, &AnimatorPasses::WriteJob);
    // Each layer with its IK pass on lets scripts set goals on the written pose, which is
    // solved and written again.
    for (int32_t layer = 0; layer < ikPasses && !humans.empty(); ++layer)
    {
        bool ran = false;
        for (Animator* const animator : humans)
        {
            const bool callbacks = animator->m_Human && AnimatorPasses::HasIKLayer(*animator, layer);
            if (callbacks)
                animator->SendAnimatorIK(layer);
            animator->m_HumanPoseToEvaluate = false;
            animator->m_IKToApply = callbacks && animator->m_Human;
            animator->m_PoseToWrite = callbacks && animator->m_Human;
            ran = ran || animator->m_IKToApply;
        }
        if (!ran)
            continue;
        AnimatorPasses::RunPerAnimator(humans, &AnimatorPasses::IKJob);
        AnimatorPasses::RunPerAnimator(humans, &AnimatorPasses::WriteJob);
    }
    if (!transformsOnly)
    {
        for (Animator* const animator : animators)
            animator->m_SendChildrenInJob = false;
    }
    // A target's writes touch about a line (its transform's, its record and value): a pass too
    // large to stay cached fetches the Animators' data ahead.
    if (work * kCacheLineBytes >= kPrefetchedPassBytes)
        AnimatorPasses::RunPerAnimatorList(writers, &AnimatorPasses::PrefetchedWriteJob, work);
    else
        AnimatorPasses::RunPerAnimator(writers, &AnimatorPasses::WriteJob, work);

    const ImmediateDestroyForbiddenScope forbidden;
    for (Animator* const animator : animators)
    {
        if (!forced && animator->m_Batch != nullptr && animator->m_Batch->writable)
        {
            AnimatorBatch::SendRootChanges(*animator);
            continue;
        }
        Deroz::GameObject* const gameObject = animator->GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || animator->m_Targets == nullptr)
        {
            // Sent by the job, the writes still count.
            if (animator->m_ChildWritesSent != 0)
                Transform::CountSentWrites(animator->m_ChildWritesSent);
            animator->m_ChildrenSent = false;
            animator->m_ChildWritesSent = 0;
            continue;
        }
        animator->ApplyProperties(StageDeltaOf(*animator));
    }
}

void Animator::SendAnimatorIK(const int32_t layer)
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    m_BusyFlags |= kBusyIK;
    if (gameObject->WillHandleMessage(kOnAnimatorIK))
    {
        MessageArgument argument{};
        argument.type = kMessageArgumentInt;
        argument.value.intValue = layer;
        gameObject->SendNativeMessage(kOnAnimatorIK, argument);
    }
    {
        const ImmediateDestroyForbiddenScope forbidden;
        if (m_Bound)
            SendStateMachineMessages(16);
    }
    m_BusyFlags &= ~kBusyIK;
}

void Animator::HumanPoseJob()
{
    if (!m_Human || !m_HumanPoseToEvaluate)
        return;
    m_HumanPoseToEvaluate = false;
    zivizad::AvatarOutput& output = *m_AvatarOutput;
    // The evaluated pose is the placed one; with several layers it is also the base the
    // placed pose overrides.
    zivizad::HumanPoseCopy(*output.m_PlacedHumanPose, *m_Output.humanPose);
    if (!m_WholePose)
        zivizad::HumanPoseCopy(*output.m_HumanPose, *m_Output.humanPose);
    zivizad::RetargetPass(*m_AvatarConstant, *m_AvatarInput, output, *m_AvatarMemory, *m_AvatarWorkspace, m_WholePose);
}

void Animator::IKJob()
{
    if (!m_Human || !m_IKToApply)
        return;
    m_IKToApply = false;
    zivizad::IKPass(*m_AvatarConstant, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace,
                    m_AvatarWorkspace->m_ComputeGoalHints);
}

void Animator::WriteJob()
{
    if (!m_PoseToWrite || m_Targets == nullptr)
        return;
    m_PoseToWrite = false;
    if (m_ExposedMap != nullptr)
    {
        WriteSkeletonPose();
        return;
    }
    if (m_Human && m_SkeletonMap != nullptr)
    {
        zivizad::WriteAvatarPose(*m_AvatarConstant, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory,
                                 *m_AvatarWorkspace);
        // The root is the Animator's own transform: root motion places it.
        WriteSkeletonPoseToTransforms(*m_SkeletonMap, *m_AvatarOutput->m_SkeletonPoseOutput, 1);
    }
    Transform* const root = RootOf(*this);
    // The binding root's own curves are written with root motion.
    ApplyTransformValues(*m_Targets, *m_Output.values, m_BindingRootID == 0 ? root : GetBindingRoot());
    if (m_SendChildrenInJob && root != nullptr && root->GetChildrenCount() != 0)
        SendChildChangesInJob(*root);
}

void Animator::RefreshBoundTransforms(const uint64_t listChanges)
{
    // A destroyed target ends its component list: a new transform at its address is never
    // taken for it.
    m_BoundTransforms.clear();
    for (uint32_t i = 0; i < m_Targets->transformTargetCount; ++i)
    {
        if (const Transform* const transform =
                static_cast<const Transform*>(m_Targets->transformTargets[i].targetObject))
            m_BoundTransforms.push_back(transform);
    }
    std::sort(m_BoundTransforms.begin(), m_BoundTransforms.end(), std::less<const Transform*>());
    m_BoundTransforms.resize_uninitialized(static_cast<size_t>(
        std::unique(m_BoundTransforms.begin(), m_BoundTransforms.end()) - m_BoundTransforms.begin()));
    m_BoundChildren.clear();
    const Transform* const root = RootOf(*this);
    const Transform* const bindingRoot = GetBindingRoot();
    m_BoundRootOnly =
        m_BoundTransforms.empty() || (m_BoundTransforms.size() == 1 && m_BoundTransforms[0] == bindingRoot);
    m_BoundChildren.reserve(std::max(m_BoundTransforms.size(), root != nullptr ? root->GetChildrenCount() : 0));
    m_BoundChildrenAll = false;
    m_BoundTransformsOf = m_Targets;
    m_BoundTransformsListChanges = listChanges;
}

void Animator::SendChildChangesInJob(const Transform& root)
{
    m_ChildrenSent = false;
    m_ChildWritesSent = 0;
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    // Inactive, the pass sends nothing.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // A child is read only once known to be bound here: no other job writes it.
    const size_t count = root.GetChildrenCount();
    bool known = m_BoundChildren.size() == count;
    for (size_t i = 0; known && i < count; ++i)
        known = root.GetChild(i) == m_BoundChildren[i];
    if (!known)
    {
        bool all = true;
        for (size_t i = 0; all && i < count; ++i)
        {
            const Transform* const child = root.GetChild(i);
            all = child == nullptr || std::binary_search(m_BoundTransforms.begin(), m_BoundTransforms.end(), child,
                                                         std::less<const Transform*>());
        }
        // Remembered either way, while there is room.
        if (count <= m_BoundChildren.capacity())
        {
            m_BoundChildren.resize_uninitialized(count);
            for (size_t i = 0; i < count; ++i)
                m_BoundChildren[i] = root.GetChild(i);
            m_BoundChildrenAll = all;
        }
        if (!all)
            return;
    }
    else if (!m_BoundChildrenAll)
        return;
    // Those sent here are left with nothing pending: the main thread's walk over the others
    // passes them by.
    uint32_t writes = 0;
    for (size_t i = 0; i < count; ++i)
    {
        Transform* const child = root.GetChild(i);
        if (child == nullptr)
            continue;
        if (!child->PendingChangesReachNoOne())
        {
            m_ChildWritesSent = writes;
            return;
        }
        writes += child->SendPendingChangesReachingNoOne();
    }
    m_ChildWritesSent = writes;
    m_ChildrenSent = true;
}

void Animator::ApplyProperties(const float delta)
{
    // Without float or object targets there is nothing to apply.
    if (!m_WritesTransformsOnly)
    {
        ApplyFloatValues(*m_Targets, *m_Output.values);
        ApplyObjectReferenceValues(*m_Targets, *m_Output.values);
    }
    // The job sent children's changes and left their writes to count here.
    if (m_ChildWritesSent != 0)
    {
        Transform::CountSentWrites(m_ChildWritesSent);
        m_ChildWritesSent = 0;
    }
    if (Transform* const root = RootOf(*this))
    {
        if (m_ChildrenSent)
            root->SendOwnPendingTransformChanges();
        else
            root->SendPendingTransformChanges();
    }
    m_ChildrenSent = false;
    if (delta != 0.0f)
        m_ForceNextUpdate = false;
}

// --- Skeleton form

void Animator::CaptureSkeletonRoot()
{
    if (const Transform* const root = RootOf(*this))
    {
        root->GetPositionAndRotation(m_SkeletonRootPosition, m_SkeletonRootRotation);
        m_SkeletonRootScale = root->GetWorldScaleLossy();
    }
}

namespace
{
zivizad::math::xform RootXform(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    return {zivizad::math::float4{position.x, position.y, position.z, 0.0f},
            zivizad::math::float4{rotation.x, rotation.y, rotation.z, rotation.w},
            zivizad::math::float4{scale.x, scale.y, scale.z, 1.0f}};
}

void ReadNodeValue(const zivizad::math::float4* const values, const uint32_t count, const int32_t index,
                   zivizad::math::float4& out)
{
    if (index >= 0 && static_cast<uint32_t>(index) < count)
        out = values[index];
}
} // namespace

void Animator::WriteSkeletonPose()
{
    const zivizad::AvatarConstant& avatar = *m_AvatarConstant;
    const zivizad::Skeleton& skeleton = *avatar.m_AvatarSkeleton;
    zivizad::SkeletonPose& local = *m_ExposedMap->pose;
    const uint32_t count = std::min(m_SkinningNodeCount, local.m_X.size());
    const BindingOutput& output = *m_Targets->output;
    const zivizad::ValueArray& values = *m_Output.values;
    // A humanoid's pose comes from the human steps: its human nodes keep it, the other nodes
    // start from the rest pose it was placed on and take their own curves over it.
    const zivizad::SkeletonPose* human = nullptr;
    if (m_Human && m_AvatarOutput->m_SkeletonPoseOutput != nullptr)
    {
        zivizad::WriteAvatarPose(avatar, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace);
        human = m_AvatarOutput->m_SkeletonPoseOutput;
    }
    const BlobArray<int32_t>& humanNodes = avatar.m_HumanSkeletonReverseIndexArray;
    for (uint32_t node = 0; node < count; ++node)
    {
        zivizad::math::xform& x = local.m_X[node];
        if (human != nullptr && node < human->m_X.size())
        {
            x = human->m_X[node];
            if (node < humanNodes.size() && humanNodes[node] != -1)
                continue;
        }
        else
            x = DefaultNodePose(avatar, node);
        if (node >= output.nodeCount || output.nodeMap == nullptr)
            continue;
        const SkeletonNodeBinding& binding = output.nodeMap[node];
        ReadNodeValue(values.m_PositionValues.Get(), values.m_PositionCount, binding.positionIndex, x.t);
        ReadNodeValue(values.m_QuaternionValues.Get(), values.m_QuaternionCount, binding.rotationIndex, x.q);
        ReadNodeValue(values.m_ScaleValues.Get(), values.m_ScaleCount, binding.scaleIndex, x.s);
        x.t.w = 0.0f;
    }
    // The exposed children take their nodes' pose relative to the root; skinning takes the
    // world pose with the root placed where the Animator stands.
    if (count == 0)
        return;
    local.m_X[0] = zivizad::math::XformIdentity();
    zivizad::LocalToGlobalPose(skeleton, local, *m_SkeletonGlobalPose);
    WriteSkeletonPoseToExposedTransforms(*m_ExposedMap, *m_SkeletonGlobalPose, m_Targets->scaleFlags);
    local.m_X[0] = RootXform(m_SkeletonRootPosition, m_SkeletonRootRotation, m_SkeletonRootScale);
    LocalPoseToGlobalMatrices(skeleton, local.m_X.begin(), count, m_SkinningPose);
    m_UpdatedThisFrame = true;
}

const Matrix4x4f* Animator::BuildSkinningPose(int32_t& nodeCount)
{
    nodeCount = 0;
    if (m_HasTransformHierarchy)
        return nullptr;
    if (m_UpdatedThisFrame && m_SkinningPose != nullptr)
    {
        nodeCount = static_cast<int32_t>(m_SkinningNodeCount);
        return m_SkinningPose;
    }
    const zivizad::Skeleton* const skeleton =
        m_AvatarConstant != nullptr ? m_AvatarConstant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr || skeleton->m_Node.size() == 0)
        return nullptr;
    const uint32_t count = skeleton->m_Node.size();
    // The pose outlives the scratch local pose, so it is allocated first.
    Matrix4x4f* const pose = static_cast<Matrix4x4f*>(MallocWithLabel(sizeof(Matrix4x4f) * count, alignof(Matrix4x4f),
                                                                      MemoryLabel::TempAlloc, 0, __FILE__, __LINE__));
    dynamic_array<zivizad::math::xform> local(count, zivizad::math::XformIdentity(), MemoryLabel::TempAlloc);
    for (uint32_t node = 1; node < count; ++node)
        local[node] = DefaultNodePose(*m_AvatarConstant, node);
    local[0] = RootXform(m_SkeletonRootPosition, m_SkeletonRootRotation, m_SkeletonRootScale);
    LocalPoseToGlobalMatrices(*skeleton, local.data(), count, pose);
    nodeCount = static_cast<int32_t>(count);
    return pose;
}

void Animator::FreeSkinningPose(const Matrix4x4f* const pose)
{
    if (pose != nullptr && pose != m_SkinningPose)
        FreeWithLabel(const_cast<Matrix4x4f*>(pose), MemoryLabel::TempAlloc);
}
