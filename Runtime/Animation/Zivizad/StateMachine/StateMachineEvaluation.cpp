/*
 * Steps one state machine by an update: it moves the playing state's normalised time on, starts,
 * interrupts or finishes a transition, and reports which state messages are due.
 * EvaluateStateMachine is the main path; a requested state goes before the transitions found by
 * testing conditions, and selector states are followed until a real state is reached. What lasts
 * between updates is in StateMachineMemory, while the workspace holds consumed triggers and blend
 * tree scratch. State times count in cycles, so a step depends on the state's duration, which has
 * to be evaluated first. SetQuietState and AdvanceQuietStateInFull are a shorter path that
 * advances a state without testing transitions.
 */
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineEvaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"

namespace zivizad
{
namespace
{
// Selector chains longer than this are taken for a loop and lead nowhere.
constexpr int32_t kMaxSelectorDepth = 8;

// Gives null for a negative index, one past the end or an empty entry, so callers can pass the -1
// that stands for no state.
const StateConstant* StateAt(const StateMachineConstant& constant, const int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= constant.m_StateConstantArray.size())
        return nullptr;
    const OffsetPtr<StateConstant>& state = constant.m_StateConstantArray[static_cast<uint32_t>(index)];
    return state.IsNull() ? nullptr : state.Get();
}

// Returns the parameter's record, not its value: the record's type and m_Index say where in the
// ValueArray the value lies.
const ValueConstant* FindParameter(const ValueArrayConstant* const parameters, const uint32_t id)
{
    const int32_t index = FindValueIndex(parameters, id);
    return index >= 0 ? &parameters->m_Values.Get()[index] : nullptr;
}

// A float or int parameter as a float; false when there is none of these types.
bool NumericParameter(const ValueConstant& parameter, const ValueArray& values, float& value)
{
    // m_Index counts within the array of the parameter's own type, so it is checked against that
    // type's count and not against the number of parameters.
    if (parameter.m_Type == kFloatValue && parameter.m_Index < values.m_FloatCount)
    {
        value = values.m_FloatValues.Get()[parameter.m_Index];
        return true;
    }
    if (parameter.m_Type == kIntValue && parameter.m_Index < values.m_IntCount)
    {
        // Whole numbers beyond 2^24 are rounded by this conversion, which matters to the equality
        // conditions.
        value = static_cast<float>(values.m_IntValues.Get()[parameter.m_Index]);
        return true;
    }
    return false;
}

// Triggers share the bool array with bools. On failure the value is left as it was, so callers
// must look at the result first.
bool BoolParameter(const ValueConstant& parameter, const ValueArray& values, bool& value)
{
    if ((parameter.m_Type != kBoolValue && parameter.m_Type != kTriggerValue) ||
        parameter.m_Index >= values.m_BoolCount)
        return false;
    value = values.m_BoolValues.Get()[parameter.m_Index];
    return true;
}

bool ConditionHolds(const ConditionConstant& condition, const ValueArrayConstant* const parameters,
                    const ValueArray* const values, const float stateTime)
{
    // Tested before the lookup because an exit time condition names no parameter and holds even
    // without values.
    if (condition.m_ConditionMode == kConditionExitTime)
        return stateTime >= condition.m_ExitTime;
    const ValueConstant* const parameter = values != nullptr ? FindParameter(parameters, condition.m_EventID) : nullptr;
    if (parameter == nullptr)
        return false;
    bool flag = false;
    float number = 0.0f;
    switch (condition.m_ConditionMode)
    {
    case kConditionIf:
        return BoolParameter(*parameter, *values, flag) && flag;
    case kConditionIfNot:
        // A missing parameter, or one of another type, fails this test as well: "not set" needs a
        // bool that exists and is false.
        return BoolParameter(*parameter, *values, flag) && !flag;
    case kConditionGreater:
        return NumericParameter(*parameter, *values, number) && number > condition.m_EventThreshold;
    case kConditionLess:
        return NumericParameter(*parameter, *values, number) && number < condition.m_EventThreshold;
    case kConditionEquals:
        return NumericParameter(*parameter, *values, number) && number == condition.m_EventThreshold;
    case kConditionNotEqual:
        return NumericParameter(*parameter, *values, number) && number != condition.m_EventThreshold;
    default:
        return false;
    }
}

// Whether the source's time reached the transition's exit time in this update: once per
// cycle for a looping state below 1, from then on otherwise.
bool ExitTimeReached(const TransitionConstant& transition, const StateConstant& source, const float previous,
                     const float now)
{
    const float exit = transition.m_ExitTime;
    // Counts how often the exit time has been passed. With an exit time of 0.75, going from 1.7 to
    // 1.8 gives floor(1.05) = 1 against floor(0.95) = 0, so it is reached; from 1.8 to 1.9 both
    // sides are 1 and it is not. A state running backwards does not reach it.
    if (source.m_Loop && exit < 1.0f)
        return now > previous && std::floor(now - exit) > std::floor(previous - exit);
    // Stays true in later updates, so a transition whose other conditions hold late can still
    // start. With an exit time of 2.5 a looping state has to play two and a half cycles first.
    return now >= exit;
}

// Whether the transition's conditions other than exit times hold; a transition without
// conditions needs an exit time, as TransitionHolds has it.
bool TransitionCanHold(const TransitionConstant& transition, const ValueArrayConstant* const parameters,
                       const ValueArray* const values)
{
    const uint32_t count = transition.m_ConditionConstantArray.size();
    if (!transition.m_HasExitTime && count == 0)
        return false;
    // Every exit time is reached at an infinite state time.
    return ConditionsHold(transition.m_ConditionConstantArray.begin(), count, parameters, values,
                          std::numeric_limits<float>::infinity());
}

// Decides for a single update, with previous and now as the source's time before and after its
// step. The source is the state whose time is measured, which for an any-state transition is the
// playing one.
bool TransitionHolds(const TransitionConstant& transition, const StateConstant* const source,
                     const StateMachineInput& input, const float previous, const float now)
{
    const uint32_t count = transition.m_ConditionConstantArray.size();
    // Without conditions a transition needs its exit time, else it would fire every update.
    if (!transition.m_HasExitTime && count == 0)
        return false;
    // Without a source there is no time to compare, so a transition with an exit time cannot hold.
    if (transition.m_HasExitTime && (source == nullptr || !ExitTimeReached(transition, *source, previous, now)))
        return false;
    return ConditionsHold(transition.m_ConditionConstantArray.begin(), count, input.m_Parameters, input.m_Values, now);
}

// The state a destination leads to through selector states; -1 for none.
int32_t ResolveDestination(const StateMachineConstant& constant, uint32_t destination, const StateMachineInput& input,
                           StateMachineWorkspace& workspace)
{
    // Finding the state takes a pass of its own, so a chain of 7 selectors still resolves and one
    // of 8 gives -1.
    for (int32_t depth = 0; depth < kMaxSelectorDepth; ++depth)
    {
        if (destination == kNoDestination)
            return -1;
        if (destination < kSelectorStateEncoding)
            return StateAt(constant, static_cast<int32_t>(destination)) != nullptr ? static_cast<int32_t>(destination)
                                                                                   : -1;
        // The encoding is an offset: destination 30002 is selector state 2.
        const uint32_t selector = destination - kSelectorStateEncoding;
        if (selector >= constant.m_SelectorStateConstantArray.size() ||
            constant.m_SelectorStateConstantArray[selector].IsNull())
            return -1;
        const SelectorStateConstant& state = *constant.m_SelectorStateConstantArray[selector];
        // The first transition whose conditions hold; a selector without one leads to the
        // machine's default state.
        uint32_t next = constant.m_DefaultState;
        for (const OffsetPtr<SelectorTransitionConstant>& transition : state.m_TransitionConstantArray)
        {
            if (transition.IsNull())
                continue;
            const uint32_t count = transition->m_ConditionConstantArray.size();
            // A selector has no playing time, so 0 is passed and an exit time condition holds here
            // only for an exit time of 0 or less. A transition without conditions holds at once,
            // which makes those after it unreachable.
            if (ConditionsHold(transition->m_ConditionConstantArray.begin(), count, input.m_Parameters, input.m_Values,
                               0.0f))
            {
                // Marks are made in the workspace while the chain is followed, before it is known
                // whether it ends in a state.
                MarkConsumedTriggers(transition->m_ConditionConstantArray.begin(), count, input.m_Parameters,
                                     workspace);
                next = transition->m_Destination;
                break;
            }
        }
        // The default state goes through the same checks in the next pass, so an invalid one gives
        // -1 too.
        destination = next;
    }
    return -1;
}

// Inline: every state step of every machine takes it.
[[gnu::always_inline]] inline float SpeedOf(const StateConstant& state, const StateMachineInput& input, float& modifier)
{
    // The modifier usually refers to a field in the machine's memory. Resetting it first keeps a
    // value from an earlier update from surviving when the parameter is absent.
    modifier = 1.0f;
    if (state.m_SpeedParamID != 0 && input.m_Values != nullptr)
    {
        if (const ValueConstant* const parameter = FindParameter(input.m_Parameters, state.m_SpeedParamID))
        {
            float value = 1.0f;
            // An int parameter is passed over here, although NumericParameter could convert it,
            // and the modifier stays 1.
            if (parameter->m_Type == kFloatValue && NumericParameter(*parameter, *input.m_Values, value))
                modifier = value;
        }
    }
    // The modifier reports the parameter's share alone: a state speed of 2 with a parameter of 0.5
    // returns 1.0 and leaves 0.5 in the modifier.
    return state.m_Speed * modifier;
}

// The normalised time step of a state over delta seconds.
[[gnu::always_inline]] inline float StateStep(const StateConstant& state, const float duration,
                                              const StateMachineInput& input, float& modifier)
{
    const float speed = SpeedOf(state, input, modifier);
    // In cycles: 0.1 seconds at speed 2 in a state lasting 4 seconds is a step of 0.05. A negative
    // speed steps backwards. The modifier has been written by now even when the duration gives a
    // step of 0.
    return duration > 0.0f ? input.m_DeltaTime * speed / duration : 0.0f;
}

// Sets up the next state and leaves the current one's fields alone, so it serves a first
// transition and an interrupting one alike. The list is the index of the state owning the
// transition, or -1 for the any-state list, and index is the place in that list. The destination
// must already be resolved to a valid state.
void StartTransition(const StateMachineConstant& constant, const TransitionConstant& transition, const int32_t list,
                     const int32_t index, const int32_t destination, const StateMachineInput& input,
                     StateMachineWorkspace& workspace, StateMachineMemory& memory)
{
    MarkConsumedTriggers(transition.m_ConditionConstantArray.begin(), transition.m_ConditionConstantArray.size(),
                         input.m_Parameters, workspace);
    memory.m_InTransition = true;
    memory.m_TransitionIndex = index;
    memory.m_TransitionSourceStateIndex = list;
    memory.m_NextStateIndex = destination;
    memory.m_NextStatePreviousTime = transition.m_TransitionOffset;
    // May overwrite the workspace's first blend tree output. The current state's duration, used
    // below, was copied to memory before that.
    memory.m_NextStateDuration = EvaluateStateDuration(constant, static_cast<uint32_t>(destination), input, workspace);
    memory.m_TransitionTime = 0.0f;
    // The source state's time the transition starts from: its exit time, else now.
    memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : memory.m_CurrentStatePreviousTime;
    memory.m_FixedTransition = transition.m_HasFixedDuration;
    // A fixed duration is in the unit of the delta time, others are a share of the current state's
    // duration: 0.25 of a state lasting 2 seconds becomes 0.5. Stored this way, the update can
    // divide the delta time by it in both cases.
    memory.m_TransitionDuration = transition.m_HasFixedDuration
                                      ? transition.m_TransitionDuration
                                      : transition.m_TransitionDuration * memory.m_CurrentStateDuration;
    memory.m_TransitionOffset = transition.m_TransitionOffset;
}

// Any-state transitions first, then the playing state's own, in their order.
bool TryStartTransition(const StateMachineConstant& constant, const StateMachineInput& input,
                        StateMachineWorkspace& workspace, StateMachineMemory& memory, const float previous)
{
    const StateConstant* const current = StateAt(constant, memory.m_CurrentStateIndex);
    // The state has already been advanced in this update, so previous to now is the span just
    // played, in which an exit time can fall.
    const float now = memory.m_CurrentStatePreviousTime;
    const BlobArray<OffsetPtr<TransitionConstant>>& any = constant.m_AnyStateTransitionConstantArray;
    for (uint32_t i = 0; i < any.size(); ++i)
    {
        if (any[i].IsNull() || !TransitionHolds(*any[i], current, input, previous, now))
            continue;
        const int32_t destination = ResolveDestination(constant, any[i]->m_DestinationState, input, workspace);
        // Compared after selector states are followed, so an any-state transition that comes back
        // to the playing state by way of a selector is held back too. Without this, a condition
        // that stays true would restart the state every update.
        if (destination < 0 || (destination == memory.m_CurrentStateIndex && !any[i]->m_CanTransitionToSelf))
            continue;
        StartTransition(constant, *any[i], -1, static_cast<int32_t>(i), destination, input, workspace, memory);
        return true;
    }
    if (current == nullptr)
        return false;
    const BlobArray<OffsetPtr<TransitionConstant>>& own = current->m_TransitionConstantArray;
    for (uint32_t i = 0; i < own.size(); ++i)
    {
        if (own[i].IsNull() || !TransitionHolds(*own[i], current, input, previous, now))
            continue;
        // Back into itself only when it may; an interrupting transition always may.
        if (!own[i]->m_CanTransitionToSelf &&
            own[i]->m_DestinationState == static_cast<uint32_t>(memory.m_CurrentStateIndex))
            continue;
        const int32_t destination = ResolveDestination(constant, own[i]->m_DestinationState, input, workspace);
        if (destination < 0)
            continue;
        StartTransition(constant, *own[i], memory.m_CurrentStateIndex, static_cast<int32_t>(i), destination, input,
                        workspace, memory);
        return true;
    }
    return false;
}

// Lists tried while a transition runs, by its interruption source (none, source,
// destination, source then destination, destination then source).
constexpr int32_t kInterruptionListCounts[5] = {0, 2, 2, 3, 3};

// A running transition interrupted by one of the any-state, source or destination lists, in
// the order its interruption source gives; an ordered interruption tries only the lists up
// to the running transition's own and there only the transitions before it.
bool TryInterruptTransition(const StateMachineConstant& constant, const StateMachineInput& input,
                            StateMachineWorkspace& workspace, StateMachineMemory& memory, const float previous)
{
    const TransitionConstant* const running = GetActiveTransition(constant, memory);
    if (running == nullptr)
        return false;
    const int32_t source = running->m_InterruptionSource;
    // An interruption source outside 0 to 4 counts as none, which also keeps the table index in
    // range.
    const int32_t lists = source >= 0 && source <= 4 ? kInterruptionListCounts[source] : 0;
    // Which list the running transition came from: 0 any-state, 1 the current state's, 2 another
    // state's. The last arises when a transition from the next state's list interrupted an earlier
    // one, since the current state then stays the same.
    const int32_t sourceKind = memory.m_TransitionSourceStateIndex == -1
                                   ? 0
                                   : (memory.m_TransitionSourceStateIndex == memory.m_CurrentStateIndex ? 1 : 2);
    const int32_t position = InterruptionListPosition(source, sourceKind);
    for (int32_t i = 0; i < lists; ++i)
    {
        // 0 the any-state list, 1 the current state's, 2 the next state's.
        int32_t kind = 0;
        if (i > 0)
        {
            // The any-state list comes first, then sources 1 and 2 try the one list of their own
            // number. Source 3 gives kind 1 at i = 1 and kind 2 at i = 2; source 4 gives 2 and
            // then 1.
            if (source == 1 || source == 2)
                kind = source;
            else
                kind = (source == 3) == (i == 1) ? 1 : 2;
        }
        uint32_t count = TransitionListCount(kind, constant, memory);
        // Ordering ranks the lists up to the running transition's own; when its list is not
        // among those tried there is nothing to rank against.
        if (running->m_OrderedInterruption && position >= 0)
        {
            // For a running transition at index 2 of the list in position 1, the list in position
            // 0 is tried whole, in position 1 only entries 0 and 1, and later lists not at all.
            if (i > position)
                count = 0;
            else if (i == position && sourceKind != 2)
                count = std::min(count, static_cast<uint32_t>(std::max(memory.m_TransitionIndex, 0)));
        }
        // Taken before StartTransition overwrites m_NextStateIndex; it becomes the new
        // transition's source state index.
        const int32_t owner = kind == 1 ? memory.m_CurrentStateIndex : (kind == 2 ? memory.m_NextStateIndex : -1);
        // Exit times in the any-state list are measured on the current state.
        const StateConstant* const from =
            kind == 2 ? StateAt(constant, memory.m_NextStateIndex) : StateAt(constant, memory.m_CurrentStateIndex);
        float now = memory.m_CurrentStatePreviousTime;
        float before = previous;
        if (kind == 2 && from != nullptr)
        {
            float modifier = 1.0f;
            now = memory.m_NextStatePreviousTime;
            // The next state is advanced only after this function fails, so its stored time is the
            // end of its last step, and the start is found by stepping back: a time of 0.5 with a
            // step of 0.1 gives 0.4. The local modifier keeps this trial from changing the memory.
            before = now - StateStep(*from, memory.m_NextStateDuration, input, modifier);
        }
        const BlobArray<OffsetPtr<TransitionConstant>>* const list =
            kind == 0 ? &constant.m_AnyStateTransitionConstantArray
                      : (from != nullptr ? &from->m_TransitionConstantArray : nullptr);
        // The list is null when its state is missing, and both limits are needed, as count may
        // have been cut by the ordering.
        for (uint32_t j = 0; list != nullptr && j < count && j < list->size(); ++j)
        {
            const OffsetPtr<TransitionConstant>& transition = (*list)[j];
            if (transition.IsNull() || !TransitionHolds(*transition, from, input, before, now))
                continue;
            const int32_t destination = ResolveDestination(constant, transition->m_DestinationState, input, workspace);
            if (destination < 0)
                continue;
            StartTransition(constant, *transition, owner, static_cast<int32_t>(j), destination, input, workspace,
                            memory);
            return true;
        }
    }
    return false;
}

// Makes the next state the current one. The exit fields must be copied first, because the lines
// after them overwrite the current state's values.
void FinishTransition(StateMachineMemory& memory, StateMachineOutput& output)
{
    memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
    memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
    memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
    // The next state's duration and speed modifier keep their old values; with the index at -1
    // they describe no state.
    memory.m_NextStateIndex = -1;
    memory.m_NextStatePreviousTime = 0.0f;
    memory.m_InTransition = false;
    memory.m_TransitionIndex = -1;
    memory.m_TransitionSourceStateIndex = -1;
    memory.m_TransitionTime = 0.0f;
    memory.m_InInterruptedTransition = false;
    memory.m_InDynamicTransition = false;
    output.m_ExitStateMessages = kStateExitMessages;
}
// A pending request to play a state directly starts a transition to it from where the
// machine stands (interrupting a running one); a request naming no state stays pending.
bool StartRequestedState(const StateMachineConstant& constant, const StateMachineInput& input,
                         StateMachineWorkspace& workspace, StateMachineMemory& memory, StateMachineOutput& output)
{
    const StateMachineGotoRequest* const request = input.m_GotoRequest;
    // The request is taken up once: the flag in memory says it is still pending, and a state
    // identifier of 0 asks for nothing.
    if (!memory.m_ActiveGotoState || request == nullptr || request->m_StateID == 0)
        return false;
    const int32_t state = FindStateByID(constant, request->m_StateID);
    if (state < 0)
        return false;
    // Has to be read before the flag is set below, as it decides whether this counts as an
    // interruption.
    const bool wasInTransition = memory.m_InTransition;
    memory.m_ActiveGotoState = false;
    memory.m_InTransition = true;
    memory.m_InDynamicTransition = true;
    memory.m_NextStateIndex = state;
    // A requested transition has no record in the blob, so there is no index or list to refer to.
    memory.m_TransitionIndex = -1;
    memory.m_TransitionSourceStateIndex = -1;
    memory.m_FixedTransition = request->m_FixedDuration;
    memory.m_TransitionDuration = request->m_FixedDuration
                                      ? request->m_TransitionDuration
                                      : request->m_TransitionDuration * memory.m_CurrentStateDuration;
    memory.m_TransitionOffset = request->m_NormalizedOffset;
    memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
    // A request can begin part of the way in: with an offset of 0.2 and a transition time of 0.5,
    // the blend starts half done and the next state at 0.7.
    memory.m_TransitionTime = request->m_TransitionTime;
    memory.m_NextStatePreviousTime = request->m_NormalizedOffset + request->m_TransitionTime;
    memory.m_NextStateDuration = EvaluateStateDuration(constant, static_cast<uint32_t>(state), input, workspace);
    // Requested mid-transition, the pose reached so far is what the new one starts from.
    output.m_Interrupted = wasInTransition;
    // Freezes the source's time in AdvanceCurrentState from the next update on. It is also cleared
    // here when no transition was running.
    memory.m_InInterruptedTransition = wasInTransition;
    output.m_NextStateMessages = kStateEnterMessages;
    return true;
}

// A transition without duration: the destination plays, entered, for the update's time.
void FinishTransitionAtOnce(const StateMachineConstant& constant, const StateMachineInput& input,
                            StateMachineMemory& memory, StateMachineOutput& output)
{
    // The swap comes first, so that the step below applies to the destination: an offset of 0.25
    // and a step of 0.05 leave it at 0.30. The index is valid because the callers have just
    // started a transition to an existing state.
    FinishTransition(memory, output);
    memory.m_CurrentStatePreviousTime +=
        StateStep(*StateAt(constant, memory.m_CurrentStateIndex), memory.m_CurrentStateDuration, input,
                  memory.m_CurrentStateSpeedModifier);
    // Replaces the update message set for the former state, whose leaving is reported through the
    // exit messages FinishTransition sets.
    output.m_CurrentStateMessages = kStateEnterMessages;
    output.m_NextStateMessages = kNoStateMessage;
}
// The leaf of a tree of one clip, which lasts the clip's length at the leaf's duration: the
// blend's sum without its walk (or its records, whose room was known when they were made).
// Null for other trees.
const BlendTreeNodeConstant* TreeDurationLeaf(const BlendTreeConstant& tree, const StateMachineWorkspace& workspace)
{
    if (workspace.m_FirstTreeHasRoom && tree.m_NodeArray.size() == 1 && !tree.m_NodeArray[0].IsNull() &&
        tree.m_NodeArray[0]->m_ClipID != kNoClip)
        return tree.m_NodeArray[0].Get();
    return nullptr;
}

// A state's duration comes from its blend tree 0 alone, as in EvaluateStateDuration.
const BlendTreeNodeConstant* DurationLeaf(const StateConstant& state, const StateMachineWorkspace& workspace)
{
    const BlendTreeConstant* const tree = GetStateBlendTree(state, 0);
    return tree != nullptr ? TreeDurationLeaf(*tree, workspace) : nullptr;
}

float LeafDuration(const BlendTreeNodeConstant& leaf, const StateMachineInput& input)
{
    const ClipMuscleConstant* const clip =
        input.m_Clips != nullptr && leaf.m_ClipID < input.m_ClipCount ? input.m_Clips[leaf.m_ClipID].m_Clip : nullptr;
    // A clip that is missing or out of range counts as length 0 and so ends in the fallback of 1
    // below.
    const float length = clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
    // A clip from 0 to 2 seconds at a leaf duration of 0.5 lasts 1 second. The sign is dropped, so
    // a negative leaf duration changes nothing about the length.
    const float duration = std::fabs(length * leaf.m_Duration);
    return duration > 0.0f ? duration : 1.0f;
}

// The playing state's duration and time (an interrupted transition's source is a frozen pose:
// its time stands), its update messages due.
void AdvanceCurrentState(const StateMachineConstant& constant, const StateMachineInput& input,
                         StateMachineWorkspace& workspace, StateMachineMemory& memory, StateMachineOutput& output)
{
    // Requires a valid current state, which EvaluateStateMachine checks before calling.
    const StateConstant& current = *StateAt(constant, memory.m_CurrentStateIndex);
    // Evaluated again in each update because the parameters may have changed the blend, and kept
    // up for a frozen source too, since a transition's relative duration is taken from it.
    memory.m_CurrentStateDuration =
        EvaluateStateDuration(constant, static_cast<uint32_t>(memory.m_CurrentStateIndex), input, workspace);
    if (!(memory.m_InTransition && memory.m_InInterruptedTransition))
        memory.m_CurrentStatePreviousTime +=
            StateStep(current, memory.m_CurrentStateDuration, input, memory.m_CurrentStateSpeedModifier);
    output.m_CurrentStateMessages = kStateUpdateMessages;
}

// Clears the exit state as well, so memory names the state that was left only until the next
// update.
void ResetOutput(StateMachineMemory& memory, StateMachineOutput& output)
{
    output.m_CurrentStateMessages = kNoStateMessage;
    output.m_NextStateMessages = kNoStateMessage;
    output.m_ExitStateMessages = kNoStateMessage;
    output.m_Interrupted = false;
    memory.m_ExitStateIndex = -1;
}
} // namespace

// Tells whether the conditions, with the values as they are, would allow a transition out. It does
// not follow destinations or compare times, so true does not promise that a transition starts.
// False means none of the any-state or own transitions can start until a value changes. Requests
// to play a state are not considered.
bool StateCanBeLeft(const StateMachineConstant& constant, const int32_t state,
                    const ValueArrayConstant* const parameters, const ValueArray* const values)
{
    for (const OffsetPtr<TransitionConstant>& transition : constant.m_AnyStateTransitionConstantArray)
    {
        if (!transition.IsNull() && TransitionCanHold(*transition, parameters, values))
            return true;
    }
    const StateConstant* const current = StateAt(constant, state);
    if (current == nullptr)
        return false;
    for (const OffsetPtr<TransitionConstant>& transition : current->m_TransitionConstantArray)
    {
        if (!transition.IsNull() && TransitionCanHold(*transition, parameters, values))
            return true;
    }
    return false;
}

// Remembers the state's record and, for a tree of one clip, its leaf, so that quiet updates need
// no lookup. The leaf depends on m_FirstTreeHasRoom, which must be set before. The pointers lead
// into the constant and are valid as long as it is.
void SetQuietState(const StateMachineConstant& constant, const int32_t state, StateMachineWorkspace& workspace)
{
    const StateConstant* const record = StateAt(constant, state);
    workspace.m_QuietState = record != nullptr ? state : -1;
    workspace.m_QuietStateConstant = record;
    workspace.m_QuietLeaf = record != nullptr ? DurationLeaf(*record, workspace) : nullptr;
}

// Does what an update outside a transition does when nothing starts: reset, duration, time step
// and update messages. It uses the record SetQuietState stored without checking it, so that must
// have been called with the memory's current state and found it.
void AdvanceQuietStateInFull(const StateMachineConstant& constant, const StateMachineInput& input,
                             StateMachineWorkspace& workspace, StateMachineMemory& memory, StateMachineOutput& output)
{
    ResetOutput(memory, output);
    memory.m_CurrentStateDuration =
        workspace.m_QuietLeaf != nullptr
            ? LeafDuration(*workspace.m_QuietLeaf, input)
            : EvaluateStateDuration(constant, static_cast<uint32_t>(memory.m_CurrentStateIndex), input, workspace);
    memory.m_CurrentStatePreviousTime += StateStep(*workspace.m_QuietStateConstant, memory.m_CurrentStateDuration,
                                                   input, memory.m_CurrentStateSpeedModifier);
    output.m_CurrentStateMessages = kStateUpdateMessages;
}

// True when all conditions hold, and so also for a count of 0; TransitionHolds and
// TransitionCanHold rule that case out themselves. An empty entry makes the whole list fail.
bool ConditionsHold(const OffsetPtr<ConditionConstant>* const conditions, const uint32_t count,
                    const ValueArrayConstant* const parameters, const ValueArray* const values, const float stateTime)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (conditions[i].IsNull() || !ConditionHolds(*conditions[i], parameters, values, stateTime))
            return false;
    }
    return true;
}

// The result is above 0 in all cases, with 1 for a missing state, tree or length, so StateStep can
// divide by it.
float EvaluateStateDuration(const StateMachineConstant& constant, const uint32_t state, const StateMachineInput& input,
                            StateMachineWorkspace& workspace)
{
    const StateConstant* const record = StateAt(constant, static_cast<int32_t>(state));
    const BlendTreeConstant* const tree = record != nullptr ? GetStateBlendTree(*record, 0) : nullptr;
    if (tree == nullptr)
        return 1.0f;
    if (const BlendTreeNodeConstant* const leaf = TreeDurationLeaf(*tree, workspace))
        return LeafDuration(*leaf, input);
    MotionSetBlendTrees* const trees = workspace.m_BlendTrees;
    if (trees == nullptr || trees->m_Count == 0)
        return 1.0f;
    // The first set of blend tree records is scratch here: each full evaluation overwrites it, so
    // the duration is read out straight away.
    BlendTreeInput& treeInput = *trees->m_Inputs[0];
    treeInput.m_Constant = input.m_Parameters;
    treeInput.m_Values = input.m_Values;
    EvaluateBlendTree(*tree, treeInput, *trees->m_Outputs[0], *trees->m_Workspaces[0], input.m_Clips,
                      input.m_ClipCount);
    const float duration = trees->m_Outputs[0]->m_Duration;
    return duration > 0.0f ? duration : 1.0f;
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineWorkspace& workspace, StateMachineMemory& memory, StateMachineOutput& output)
{
    // Done before the return below, so a machine without a valid state does not repeat the last
    // update's messages.
    ResetOutput(memory, output);
    if (StateAt(constant, memory.m_CurrentStateIndex) == nullptr)
        return;

    // The default state is entered with the first time that passes.
    if (memory.m_TransitionType == kTransitionStarted)
    {
        // The started mark stays, so the entry is put off to the first update in which time
        // passes.
        if (input.m_DeltaTime == 0.0f)
            return;
        memory.m_TransitionType = 0;
        memory.m_CurrentStateDuration =
            EvaluateStateDuration(constant, static_cast<uint32_t>(memory.m_CurrentStateIndex), input, workspace);
        const StateConstant& entered = *StateAt(constant, memory.m_CurrentStateIndex);
        // Assigned, not added: the entered state starts from 0 plus this one step.
        memory.m_CurrentStatePreviousTime =
            StateStep(entered, memory.m_CurrentStateDuration, input, memory.m_CurrentStateSpeedModifier);
        output.m_CurrentStateMessages = kStateEnterMessages;
        // The span tested starts at 0, so an exit time inside the very first step can already
        // start a transition.
        if (!TryStartTransition(constant, input, workspace, memory, 0.0f))
            return;
        output.m_NextStateMessages = kStateEnterMessages;
        if (memory.m_TransitionDuration <= 0.0f)
            FinishTransitionAtOnce(constant, input, memory, output);
        return;
    }

    // Must be kept before the state advances, as exit times are tested against the span between
    // the two times.
    const float previous = memory.m_CurrentStatePreviousTime;
    AdvanceCurrentState(constant, input, workspace, memory, output);

    // Comes before the condition tests, so a request wins over transitions that could start in the
    // same update, and it may replace a running one.
    if (StartRequestedState(constant, input, workspace, memory, output))
    {
        if (memory.m_TransitionDuration <= 0.0f)
            FinishTransitionAtOnce(constant, input, memory, output);
        return;
    }
    if (!memory.m_InTransition)
    {
        if (!TryStartTransition(constant, input, workspace, memory, previous))
            return;
        // A transition that starts now makes no progress yet: its time moves on from the next
        // update.
        output.m_NextStateMessages = kStateEnterMessages;
        if (memory.m_TransitionDuration <= 0.0f)
            FinishTransitionAtOnce(constant, input, memory, output);
        return;
    }

    const StateConstant* const next = StateAt(constant, memory.m_NextStateIndex);
    if (next == nullptr)
    {
        // A transition whose next state does not exist is dropped, and the current state plays on.
        memory.m_InTransition = false;
        memory.m_NextStateIndex = -1;
        return;
    }
    // Refreshed before the interruption test, which uses it to work out the next state's last
    // step.
    memory.m_NextStateDuration =
        EvaluateStateDuration(constant, static_cast<uint32_t>(memory.m_NextStateIndex), input, workspace);
    if (TryInterruptTransition(constant, input, workspace, memory, previous))
    {
        // Set after the new transition has started: the blend reached so far becomes its source,
        // and the current state's time stands from the next update on.
        memory.m_InInterruptedTransition = true;
        output.m_Interrupted = true;
        output.m_NextStateMessages = kStateEnterMessages;
        if (memory.m_TransitionDuration <= 0.0f)
            FinishTransitionAtOnce(constant, input, memory, output);
        return;
    }
    memory.m_NextStatePreviousTime +=
        StateStep(*next, memory.m_NextStateDuration, input, memory.m_NextStateSpeedModifier);
    output.m_NextStateMessages = kStateUpdateMessages;
    // Progress runs from 0 to 1: a delta time of 0.1 in a transition of 0.5 adds 0.2. Without a
    // duration it is complete at once, which also avoids dividing by 0.
    memory.m_TransitionTime +=
        memory.m_TransitionDuration > 0.0f ? input.m_DeltaTime / memory.m_TransitionDuration : 1.0f;
    if (memory.m_TransitionTime < 1.0f)
        return;
    FinishTransition(memory, output);
    // The former next state got its enter messages when the transition started, so it is due
    // update messages here, while FinishTransition has set the exit messages for the state that
    // was left.
    output.m_CurrentStateMessages = kStateUpdateMessages;
    output.m_NextStateMessages = kNoStateMessage;
}
} // namespace zivizad
