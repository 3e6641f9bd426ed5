#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/StateMachineBehaviourSender.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

class AnimationClipPlayable;
class AnimationLayerMixerPlayable;
class AnimationMixerPlayable;
class AnimationPosePlayable;
class Animator;
class RuntimeAnimatorController;
struct PlayablePort;
namespace zivizad
{
struct BlendTreeConstant;
struct ControllerConstant;
struct ControllerMemory;
struct ControllerWorkspace;
struct StateMachineMemory;
struct StateMachineOutput;
} // namespace zivizad

// Takes the Animator out of its pass's batch; defined with the batch.
void LeaveAnimatorBatch(Animator& animator);
// The quiet steps its batch has made of its controller playable since it joined.
uint32_t AnimatorBatchQuietSteps(const Animator& animator);

// Results of the parameter operations of controller playables and animators.
enum AnimatorParameterResult : int32_t
{
    kParameterDone = 1,
    kParameterWrongType = 2,
    kParameterNotFound = 4,
    kParameterControllerNotValid = 8,
    kParameterDrivenByCurve = 16,
    kParameterNoControllerPlayable = 64,
};

// Which recorded state of a layer GetAnimatorStateInfo reads.
enum AnimatorStateWhich : int32_t
{
    kCurrentState = 0,
    kNextState = 1,
    kExitState = 2,
};

struct AnimatorParameterDescription
{
    EngineString name;
    int32_t type;
    float defaultFloat;
    int32_t defaultInt;
    bool defaultBool;
};
using AnimatorParameterList =
    std::vector<AnimatorParameterDescription, STLLabelAllocator<AnimatorParameterDescription, MemoryLabel::Animation>>;

// The root node of an animator: runs the controller's state machines once per frame,
// holds its parameters and triggers, and feeds a layer mixer with one mixer per layer
// whose two inputs are the playing state and the state a transition leads to. The state
// nodes (a clip, or a mixer of the blend tree's clips) are made for every state at the
// rebuild and plugged in and out as the states change.
class AnimatorControllerPlayable : public AnimationPlayable, public IStateMachineBehaviourSender
{
public:
    AnimatorControllerPlayable() = default;
    ~AnimatorControllerPlayable() override;

    void PrepareFrame(const PlayableFrameData& frame) override;
    // PrepareFrame touches the node's own graph and memory alone: it has no rebuild to make.
    bool CanPrepareFrameInJob() const;
    // The node's fields and the frame block (memory, workspace, slot tables).
    void PrefetchFrameState() const override;
    void ReleaseResources() override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  const AnimationOutput& output) override;
    // Evaluate into an output as the last evaluation left it: cleared first, unless a state
    // playing one clip alone writes it whole.
    void EvaluateUncleared(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           const AnimationOutput& output);
    void CollectClips(dynamic_array<const AnimationClip*>& clips) override;
    // The tree's requests, each carrying the state information of the layer's state that
    // plays the clip.
    void CollectAnimationEvents(ClipEventList& events, float weight) override;
    // Whether CollectAnimationEvents gives nothing in any frame while the graph stands as built:
    // no clip of its own tree has events.
    bool CollectsNoEvents() const;
    void PreEvaluate(const AnimationEvaluationConstant& constant, const AnimationOutput& output) override;
    // PreEvaluate, its dirty mark cleared inline when the walk below would do nothing.
    void PreEvaluateFrame(const AnimationEvaluationConstant& constant, const AnimationOutput& output)
    {
        if (m_Controller != nullptr && GetInputCount() != 0 && m_LayerMixer != nullptr && m_Constant != nullptr &&
            !m_CaptureRequested && m_PreEvaluatedEpoch == AnimationMemoryEpoch())
            ClearDirty();
        else
            PreEvaluate(constant, output);
    }
    void InvalidateMemory() override;
    const Object* GetAsset() const override;
    void DestroySelf(zivizad::memory::Allocator& allocator) override;

    // Controller playables of the tree: this one, then those below.
    void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables);

    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    int32_t SetInteger(uint32_t id, int32_t value);
    // Bools and triggers.
    int32_t GetBool(uint32_t id, bool& value) const;
    int32_t SetBool(uint32_t id, bool value);
    int32_t ResetTrigger(uint32_t id) { return SetBool(id, false); }
    int32_t SetTrigger(uint32_t id) { return SetBool(id, true); }

    bool IsValid() const override { return m_Memory != nullptr; }
    // Final: the per-frame message steps ask it of every Animator's playables directly.
    bool HasBehaviours() const final { return !m_Behaviours.empty(); }
    // Advanced whenever some controller playable takes behaviours: a list of playables found
    // without any stays so until it changes or this does. Read inline, by every Animator
    // several times a frame.
    static uint64_t BehaviourEpoch() { return s_BehaviourEpoch; }
    const dynamic_array<int32_t>& GetBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourVectorDescription* GetBehaviourDescription() const override;

    // Nothing when unchanged, else stored and rebuilt.
    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    // Logs "Invalid Layer Index '%d'" for a bad layer of a valid controller.
    bool ValidateLayerIndex(int32_t layer) const;
    int32_t GetLayerCount() const;
    void GetParameters(AnimatorParameterList& parameters) const;
    bool GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const;
    const zivizad::StateMachineMemory* GetStateMachineMemory(int32_t layer) const;
    const zivizad::StateMachineOutput* GetStateMachineOutput(int32_t layer) const;
    bool IsLayerInTransition(int32_t layer) const;
    // 0 before any time passed, 1 after the first non-zero delta, 2 after the first evaluation.
    int32_t GetStartedState() const;
    void AdvanceStartState();
    void UpdateStateMachines(float delta);
    // On (the default), a machine playing a state no transition can leave with the parameter
    // values as they stand only advances the state's time; off, every update is the whole.
    void SetQuietStepsAllowed(const bool allowed)
    {
        LeaveBatch();
        m_QuietStepsAllowed = allowed;
    }
    // The machine updates that took that way.
    uint32_t GetQuietStepCount() const
    {
        return m_QuietStepCount + (m_BatchOwner != nullptr ? AnimatorBatchQuietSteps(*m_BatchOwner) : 0);
    }
    const zivizad::ControllerConstant* GetControllerConstant() const { return m_Constant; }

    // Copies of the controller's behaviours for the animator (shared ones used as they are).
    void CreateStateMachineBehaviours(Object* animator);
    void DestroyStateMachineBehaviours();
    Object* GetBehaviourAnimator() const { return m_BehaviourAnimator; }

    // The clip of the playing state when the PrepareFrame walk below this node, as its
    // weights stand, calls that clip's PrepareFrame and no other: one layer, one motion set,
    // the state's one clip its mixer's only weighing input, no managed frame callbacks on
    // the way. Null otherwise. whole: whether that clip weighs 1, so that it is also the
    // SoleEvaluatedClip.
    AnimationClipPlayable* SettledWalkClip(bool& whole);
    // PrepareFrame, then settled's own, when the frame is a quiet step of the one machine
    // playing settled alone and SettledWalkClip would then give settled (whole as it gives
    // it); false, having changed nothing, otherwise.
    bool PrepareSettledFrame(const PlayableFrameData& frame, AnimationClipPlayable& settled, bool& whole);
    // What PrepareSettledFrame reads for settled that stands while the playable is in a batch:
    // each call that could change it takes the playable's Animator out of the batch first.
    struct BatchedFrame
    {
        zivizad::StateMachineMemory* memory;
        // The layer's kept values, which EvaluateSettled writes with the output's.
        zivizad::ValueArray* kept;
        float speed;
        float stateSpeed;
        float duration;
    };
    // Fills batched when PrepareSettledFrame takes the frame for settled and a batch's step can
    // take it with what it fills (EvaluateSettled then writes the clip's animated values into
    // the output and kept values alone): one quiet clip state, no parameter a curve drives, the
    // workspace as a settled step leaves it, and PreEvaluateFrame's walk not needed (nor its
    // dirty mark, which only a connection, moving the memory epoch, sets again). The playable's
    // own first port, the layer mixer's and the playing state's port on its motion set's mixer
    // weigh 1, as the step leaves them: WatchBatchedFrame has a write to them take the
    // playable out.
    bool ResolveBatchedFrame(AnimationClipPlayable& settled, BatchedFrame& batched);
    // After ResolveBatchedFrame for settled: a change of the weights it found 1 or of settled's
    // speed takes the playable out of the batch before it is made.
    void WatchBatchedFrame(AnimationClipPlayable& settled);
    // PrepareSettledFrame for a playable in a batch, from what batched holds. The quiet step is
    // counted by the batch. Inline in the batch's job, where it is defined.
    inline void PrepareBatchedFrame(const PlayableFrameData& frame, AnimationClipPlayable& settled,
                                    const BatchedFrame& batched);
    // The Animator whose batch steps this playable's frames, or null.
    void SetBatchOwner(Animator* const owner) { m_BatchOwner = owner; }
    // The quiet steps a batch made, counted in once the playable leaves it.
    void CountBatchedQuietSteps(const uint32_t steps) { m_QuietStepCount += steps; }
    // SetHold(false) after PrepareSettledFrame took the frame, which found the hold off and the
    // node with inputs: the root's weight alone is put back.
    bool ReleaseSettledHold()
    {
        SetInputWeight(0, 1.0f);
        return false;
    }
    // The clip an evaluation just made into output went through alone and whose next one
    // would change its animated values alone (AnimationClipPlayable::EvaluatesAnimatedValuesAlone),
    // or null.
    AnimationClipPlayable* SettledEvaluationClip(const AnimationEvaluationConstant& constant,
                                                 const AnimationOutput& output);
    // The evaluation into output after one that left clip so, clip still playing alone: its
    // animated values, into the layer's kept output too, and the parameters they drive.
    void EvaluateSettled(const AnimationOutput& output, AnimationClipPlayable& clip);
    // The clip the layer mixer's evaluation reaches alone, unchanged: one layer whose motion
    // set's mixer weighs only the playing state's one clip, at 1. Null otherwise.
    AnimationClipPlayable* SoleEvaluatedClip();

    // While held, frames pass the state machines and the states' clips by; the previous hold.
    bool SetHold(bool hold);

    // The animator's speed; it scales every state machine step.
    // Set by the Animator every frame, mostly to the value it has.
    void SetSpeed(const float speed)
    {
        if (std::bit_cast<uint32_t>(m_Speed) != std::bit_cast<uint32_t>(speed))
        {
            LeaveBatch();
            m_Speed = speed;
        }
    }
    float GetSpeed() const { return m_Speed; }

private:
    // Called before anything a batch's step of the playable reads changes.
    void LeaveBatch()
    {
        if (m_BatchOwner != nullptr)
            LeaveAnimatorBatch(*m_BatchOwner);
    }
    // A weight of the playable's own graph, or its clip's speed, is about to change.
    bool TakeWatchedChange() override
    {
        LeaveBatch();
        return true;
    }
    // Whether the evaluation drives no parameter from a curve.
    bool DrivesNoParameters() const;

    struct StateNode
    {
        // Null for a state without motion, or the pose it was entered with when it does not
        // write defaults.
        AnimationPlayable* node;
        uint32_t firstLeaf; // into m_Leaves
        uint32_t leafCount;
        AnimationPosePlayable* entryPose;
        // The state's blend tree for the motion set, or null (also when the workspace has no
        // blend tree records for the set): the graph lives no longer than the constant and
        // workspace it was built from.
        const zivizad::BlendTreeConstant* tree;
        // The state's own speed, from the same constant.
        float speed;
    };

    void Rebuild();
    void FreeRuntimeState();
    // FindStateClipAlone for the playing state, kept while the memory epoch stands.
    AnimationClipPlayable* CurrentStateClipAlone();
    // The playing state's clip when the graph is one layer whose mixer has that clip on the
    // state's port, whatever the weights; else null.
    AnimationClipPlayable* FindStateClipAlone(int32_t state) const;
    // The float parameters that curves drive take their evaluated values.
    void DriveCurveParameters(const AnimationOutput& output);
    // EvaluateSettled through the clip's own look-ups, for a clip with no copies kept for output.
    [[gnu::noinline]] void EvaluateSettledInFull(const AnimationOutput& output, AnimationClipPlayable& clip);
    // EvaluateSettled for a clip set with parameters that curves drive.
    [[gnu::noinline]] void EvaluateSettledDriving(const AnimationOutput& output, AnimationClipPlayable& clip);
    // Evaluate, the output cleared before the inputs' evaluation when asked.
    void EvaluateTree(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                      const AnimationOutput& output, bool clearForInputs);
    // The memory and workspace made in one block, with room after them for the graph's slot tables.
    void MakeFrameBlock();
    void BuildGraph();
    void BuildStateNodes(uint32_t machine);
    int32_t FindParameter(uint32_t id, uint32_t& index) const;
    bool IsDrivenByCurve(uint32_t parameterIndex) const;
    // A float, integer or bool parameter's value through its slot, with the result codes.
    template <class T>
    int32_t GetParameter(uint32_t id, T& value) const;
    template <class T>
    int32_t SetParameter(uint32_t id, T value);
    // The weights of the machine's motion-set mixers for the states the memory says play,
    // and the playing states' clip rates and blend weights.
    // Whether the parameter values are those the machines' quiet states were found with; else
    // they become those and no state is known quiet.
    bool QuietValuesStand(const zivizad::ValueArray* values);
    // The same asked without keeping the values.
    bool QuietValuesKept(const zivizad::ValueArray* values) const;
    // CollectAnimationEvents's walk of the layers' states, once some clip of the tree has events.
    [[gnu::noinline]] void CollectStateEvents(ClipEventList& events, float weight);
    // PrepareSettledFrame's checks of the graph, the machine's records and the weights' signs,
    // kept for settled when they hold (else nothing is kept).
    [[gnu::noinline]] bool FindSettledFrame(AnimationClipPlayable& settled);
    // UpdateStateMachines's steps, inline in the frame's preparation.
    void StepStateMachines(float frameDelta);
    // No state is known quiet, and the values are kept for the next QuietValuesStand.
    [[gnu::noinline]] void KeepQuietValues(const zivizad::ValueArray* values);
    void ConnectStates(uint32_t machine, float frameDelta);
    // ConnectStates's step for a state playing alone, neither entered, left nor interrupted:
    // false when it is not the settled one.
    bool DriveSettledState(uint32_t machine, float frameDelta);
    // ConnectStates for a machine whose playing states changed or that has several motion sets.
    [[gnu::noinline]] void ConnectAllStates(uint32_t machine, float frameDelta);
    // Sets the clip's rate for a state of the speed and duration; the clip's length.
    static float DriveClip(AnimationClipPlayable& clip, float speed, float duration);
    // node: the state's, from GetStateNode.
    void DriveStateNode(const StateNode* node, uint32_t machine, uint32_t set, float normalisedTime,
                        float stateDuration, bool entered, bool walked, float speedModifier, float frameDelta);
    StateNode* GetStateNode(uint32_t machine, int32_t state, uint32_t set);
    // A state entered in this update that holds its entry pose takes it.
    void CaptureEntryPose(const StateNode* node, bool entered);
    // The clips of a state the walk passes by: no events of their own this frame.
    void QuietLeaves(const StateNode* node);
    // The clips of a state its transition has just left.
    void LeaveStateNode(uint32_t machine, int32_t state, uint32_t set, float frameDelta);

    inline static uint64_t s_BehaviourEpoch = 1;

    RuntimeAnimatorController* m_Controller = nullptr;
    const zivizad::ControllerConstant* m_Constant = nullptr;
    zivizad::ControllerMemory* m_Memory = nullptr;
    zivizad::ControllerWorkspace* m_Workspace = nullptr;
    dynamic_array<int32_t> m_Behaviours{MemoryLabel::Animation};
    Object* m_BehaviourAnimator = nullptr;
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    // Per state machine, its motion sets' mixers from m_MotionSetOffsets[machine].
    dynamic_array<AnimationMixerPlayable*> m_MotionSetMixers{MemoryLabel::Animation};
    // Per motion set, the frozen pose of an interrupted transition (the mixer's last input).
    dynamic_array<AnimationPosePlayable*> m_MotionSetPoses{MemoryLabel::Animation};
    // Per motion set, the state the last update left playing alone with its mixer's weights
    // set and its other states' clips quiet, or -1; trusted while the memory epoch is the
    // one that update ended with.
    dynamic_array<int32_t> m_SettledStates{MemoryLabel::Animation};
    uint64_t m_SettledEpoch = 0;
    // The clip FindSettledFrame last found the frame settled for, the sum of the memory,
    // connection and walk-visit epochs then (each only grows: the sum stands while all do) and
    // the state's node; kept until another step runs.
    AnimationClipPlayable* m_SettledFrameClip = nullptr;
    uint64_t m_SettledFrameEpochs = 0;
    const StateNode* m_SettledFrameNode = nullptr;
    bool m_QuietStepsAllowed = true;
    // A pose capture asked for since the last PreEvaluate walk (the memory epoch then below).
    bool m_CaptureRequested = false;
    // Whether a curve may drive a parameter, as SettledEvaluationClip found the clip set: the
    // binding that set belongs to stands while the settled evaluations do.
    bool m_SettledDrivesParameters = true;
    uint32_t m_QuietStepCount = 0;
    dynamic_array<uint32_t> m_MotionSetOffsets{MemoryLabel::Animation};
    // Per state machine, states x motion sets from m_StateNodeOffsets[machine].
    dynamic_array<StateNode> m_StateNodes{MemoryLabel::Animation};
    dynamic_array<uint32_t> m_StateNodeOffsets{MemoryLabel::Animation};
    dynamic_array<AnimationClipPlayable*> m_Leaves{MemoryLabel::Animation};
    // What the state-machine step reads and writes each frame, in walk order: the memory and
    // workspace, then the slot tables above (viewed there, not owned). Null without a controller.
    void* m_FrameBlock = nullptr;
    uint64_t m_FrameBlockSize = 0;
    // The constant's bools and triggers: the workspace's consumed-trigger bytes.
    uint32_t m_ConsumableCount = 0;
    float m_Speed = 1.0f;
    // FindStateClipAlone's answer for a state, kept while the memory epoch (which every
    // connection, new node and end of one moves) stays the one it was found at.
    AnimationClipPlayable* m_StateClipAlone = nullptr;
    int32_t m_StateClipAloneState = -1;
    uint64_t m_StateClipAloneEpoch = 0;
    // The memory epoch at the last PreEvaluate walk.
    uint64_t m_PreEvaluatedEpoch = 0;
    Animator* m_BatchOwner = nullptr;
};

// The identifier of a parameter, state or tag name: CRC-32 of the UTF-8 name up to its
// first zero byte; 0 for null.
int32_t StringToHash(const char* name);
