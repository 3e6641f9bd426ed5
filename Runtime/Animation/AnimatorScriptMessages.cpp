// What Animators call on scripts: animation events on the animated object's scripts and
// the messages of the state-machine behaviours attached to states.
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// Message IDs of state-machine behaviours and their script-cache slots.
struct BehaviourMessage
{
    // Each id is a single bit, so several messages travel as one mask; SendBehaviourMessages takes
    // the mask apart again and passes on one bit at a time.
    int32_t id;
    const char* name;
    bool stateMachine; // (Animator, int[, AnimatorControllerPlayable]) rather than a state's
};
// An entry's position fixes its script-cache slot: entry i gets kScriptMessageFirstFreeSlot + i,
// both when registered and when looked up by SlotOfMessage. OnStateUpdate with id 4 sits at index
// 2 and so uses the third slot. Both loops run to a literal 7, so a new entry needs both bounds
// raised, and InvokeStateMachineBehaviours takes every id from 32 up for a state-machine message.
constexpr BehaviourMessage kBehaviourMessages[] = {
    {1, "OnStateEnter", false},       {2, "OnStateExit", false}, {4, "OnStateUpdate", false},
    {8, "OnStateMove", false},        {16, "OnStateIK", false},  {32, "OnStateMachineEnter", true},
    {64, "OnStateMachineExit", true},
};

// Both the namespace and the name must match exactly, so a class of the same name in another
// namespace is refused. A null class simply does not match, which lets callers pass on a failed
// lookup.
bool ClassIs(const ScriptingClass klass, const char* const nameSpace, const char* const name)
{
    return klass != nullptr && std::strcmp(ScriptingClassGetNamespace(klass), nameSpace) == 0 &&
           std::strcmp(ScriptingClassGetName(klass), name) == 0;
}

bool ParameterIs(const ScriptingMethod method, const int index, const char* const nameSpace, const char* const name)
{
    // A null type counts as a mismatch, so no class is asked of it.
    ScriptingType const type = ScriptingMethodGetParameterType(method, index);
    return type != nullptr && ClassIs(ScriptingTypeGetClass(type), nameSpace, name);
}

bool IsPlayableParameter(const ScriptingMethod method, const int index)
{
    return ParameterIs(method, index, "DerozEngine.Experimental.Director", "AnimatorControllerPlayable");
}

// A method the animator can call: the three- or four-parameter state form, the two- or
// three-parameter state-machine form, with exactly those types. Any other method of the
// name counts as absent, so no argument beyond those passed is ever read.
ScriptingMethod CheckBehaviourMethod(const ScriptingMethod method, const bool stateMachine)
{
    const int count = ScriptingMethodGetParameterCount(method);
    if (!ParameterIs(method, 0, "DerozEngine", "Animator"))
        return ScriptingMethod{};
    if (stateMachine)
    {
        // The count is compared first, and the short circuit keeps index 1 from being asked for
        // unless it exists. Index 2 is looked at only when the count is 3: (Animator, int) passes
        // without it, while (Animator, int, string) is refused as a whole rather than called with
        // fewer arguments.
        const bool matches = (count == 2 || count == 3) && ParameterIs(method, 1, "System", "Int32") &&
                             (count == 2 || IsPlayableParameter(method, 2));
        return matches ? method : ScriptingMethod{};
    }
    // The same order of tests for the state form, one parameter longer: (Animator,
    // AnimatorStateInfo, int) passes with count 3, and a fourth parameter must be the controller
    // playable.
    const bool matches = (count == 3 || count == 4) && ParameterIs(method, 1, "DerozEngine", "AnimatorStateInfo") &&
                         ParameterIs(method, 2, "System", "Int32") && (count == 3 || IsPlayableParameter(method, 3));
    return matches ? method : ScriptingMethod{};
}

// The flag is a template parameter because the registered callback's signature has no room for it;
// each value gives a separate function whose address can be registered. The class and the object
// passed to the callback are not used.
template <bool kStateMachine>
ScriptingMethod CheckBehaviourMessage(const ScriptingMethod method, ScriptingClass, Object*)
{
    return CheckBehaviourMethod(method, kStateMachine);
}

int SlotOfMessage(const int32_t id)
{
    // Ids are compared for equality, not tested as bits, so a combined mask such as 5 (1 and 4)
    // finds no slot and gives -1.
    for (int i = 0; i < 7; ++i)
    {
        if (kBehaviourMessages[i].id == id)
            return kScriptMessageFirstFreeSlot + i;
    }
    return -1;
}

// The managed handle of a native controller playable, or null without the
// managed class.
ScriptingObject NewManagedControllerPlayable(AnimatorControllerPlayable& playable)
{
    ScriptingClass const klass = GetAnimationScriptingClass(kAnimatorControllerPlayableClass);
    if (klass == nullptr)
        return nullptr;
    // The field is looked up before the object is created, so a class without it yields null and
    // not a handle that points nowhere.
    ScriptingField const field = ScriptingFieldFromName(klass, "m_Ptr");
    if (field == nullptr)
        return nullptr;
    const ScriptingObject object = ScriptingObjectNew(klass);
    // The managed field receives the playable's address and not its contents, hence the memcpy
    // from a local pointer variable. The handle does not keep the playable alive.
    void* const pointer = &playable;
    std::memcpy(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(field), &pointer, sizeof(pointer));
    return object;
}

// Calls the behaviours of one state with one message; the longer forms get
// the managed handle of the controller playable that sends it.
bool InvokeStateMachineBehaviours(Animator& animator, AnimatorControllerPlayable& playable,
                                  const StateMachineBehaviourVectorDescription& description, const uint32_t stateID,
                                  const int32_t layer, const AnimatorStateInfo& info, const int32_t message)
{
    const dynamic_array<int32_t>& behaviours = playable.GetBehaviours();
    const int slot = SlotOfMessage(message);
    // Reached for an id outside the table and also for several bits at once, since a call handles
    // exactly one message.
    if (slot < 0)
    {
        ErrorString(FormatString("Unknow Message ID: %x", message));
        return false;
    }
    // The ranges keep their stored order, so they are searched one by one with both state and
    // layer as the key. The scan does not stop at a match: of two entries with the same key the
    // later one is used. A state without a range has no behaviours, which is no error.
    const StateRange* range = nullptr;
    for (const auto& entry : description.m_StateMachineBehaviourRanges)
    {
        if (entry.first.m_StateID == stateID && entry.first.m_LayerIndex == layer)
            range = &entry.second;
    }
    if (range == nullptr)
        return false;
    bool called = false;
    const ScriptingObject animatorObject = GetOrCreateScriptingWrapper(&animator);
    // Created when the first method that takes it comes up, then shared by the remaining
    // behaviours of this call; when only short forms are called, no handle is made.
    ScriptingObject playableObject = nullptr;
    for (uint32_t i = 0; i < range->m_Count; ++i)
    {
        // There are two steps of indexing: a range with start 4 and count 3 covers positions 4, 5
        // and 6 of the index list, and each value found there selects an entry of the playable's
        // behaviours. A position past the end stops the loop, as the following ones lie further
        // out; a bad behaviour index skips just that entry.
        const uint32_t position = range->m_StartIndex + i;
        if (position >= description.m_StateMachineBehaviourIndices.size())
            break;
        const uint32_t behaviourIndex = description.m_StateMachineBehaviourIndices[position];
        if (behaviourIndex >= behaviours.size())
            continue;
        // The list holds instance IDs, so each is resolved at the moment of its call and an object
        // that no longer exists is passed over. The class test has to come before the cast to
        // MonoBehaviour.
        Object* const object = Object::IDToPointer(behaviours[behaviourIndex]);
        if (object == nullptr || !object->IsDerivedFromClass(MonoBehaviour::kClassID))
            continue;
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(object);
        const MonoScriptCache* const cache = behaviour.GetScriptCache();
        const ScriptingObject instance = behaviour.GetInstance();
        if (cache == nullptr || instance == nullptr || !behaviour.GetEnabled())
            continue;
        // A null method means that this script does not handle the message; the others of the
        // range still get their turn.
        const ScriptingMethod method = cache->GetMethod(slot);
        if (method.IsNull())
            continue;
        ScriptingInvocation invocation(method);
        invocation.target = instance;
        invocation.contextInstanceID = behaviour.GetInstanceID();
        invocation.AddObject(animatorObject);
        // Arguments are added in the order of the accepted signatures: animator, state info (state
        // messages only), layer, then the optional playable. Leaving out the state info for a
        // state-machine message keeps the layer in second place.
        const bool stateMachine = message >= 32;
        if (!stateMachine)
            invocation.AddStruct(const_cast<AnimatorStateInfo*>(&info));
        invocation.AddInt(layer);
        // The full length is 3 for state-machine messages and 4 for state messages, so a state
        // method with 3 parameters is the short form and gets no handle, while a state-machine
        // method with 3 does.
        if (ScriptingMethodGetParameterCount(method) == (stateMachine ? 3 : 4))
        {
            if (playableObject == nullptr)
                playableObject = NewManagedControllerPlayable(playable);
            invocation.AddObject(playableObject);
        }
        // The exception is received but not examined, so a behaviour counts as called whether or
        // not it threw.
        ScriptingException exception = nullptr;
        invocation.Invoke(&exception);
        called = true;
        // A behaviour may unbind or destroy the animator.
        if (!animator.IsBound())
            break;
    }
    return called;
}

// --- Animation events

ScriptingClass ManagedAnimationEventClass()
{
    return GetAnimationScriptingClass(kAnimationEventClass);
}

// Copies the raw bytes of the value to the field's offset in the managed object, so T must have
// exactly the managed field's size and layout; callers cast where the C++ type would differ. A
// field that the class lacks is skipped without a message.
template <class T>
void SetManagedField(const ScriptingObject object, const char* const name, const T& value)
{
    ScriptingField const field = ScriptingFieldFromName(ScriptingObjectGetClass(object), name);
    if (field != nullptr)
        std::memcpy(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(field), &value, sizeof(T));
}

ScriptingObject NewManagedAnimationEvent(const AnimationEvent& event, const AnimatorStateInfo* const state,
                                         const AnimatorClipInfoRecord* const clip)
{
    ScriptingClass const klass = ManagedAnimationEventClass();
    if (klass == nullptr)
        return nullptr;
    const ScriptingObject object = ScriptingObjectNew(klass);
    SetManagedField(object, "m_Time", event.time);
    // The cast makes the value an object reference, so that the string's reference is stored and
    // not its characters.
    SetManagedField(object, "m_FunctionName",
                    reinterpret_cast<ScriptingObject>(ScriptingStringNew(event.functionName.c_str())));
    SetManagedField(object, "m_StringParameter",
                    reinterpret_cast<ScriptingObject>(ScriptingStringNew(event.data.c_str())));
    // An event without a reference stores a null reference; no wrapper is asked for.
    Object* const reference = event.objectReferenceParameter;
    SetManagedField(object, "m_ObjectReferenceParameter",
                    reference != nullptr ? GetOrCreateScriptingWrapper(reference) : ScriptingObject{nullptr});
    SetManagedField(object, "m_FloatParameter", event.floatParameter);
    SetManagedField(object, "m_IntParameter", event.intParameter);
    SetManagedField(object, "m_MessageOptions", event.messageOptions);
    // The source value depends on the state alone: 2 with a state, 0 without one. The state and
    // clip fields are written only when their pointers are given.
    SetManagedField(object, "m_Source", static_cast<int32_t>(state != nullptr ? 2 : 0));
    if (state != nullptr)
        SetManagedField(object, "m_AnimatorStateInfo", *state);
    if (clip != nullptr)
        SetManagedField(object, "m_AnimatorClipInfo", *clip);
    return object;
}

void LogWrongEventSignature(const char* const method, const MonoBehaviour& behaviour)
{
    ErrorStringObject(FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 "
                                   "or 1 parameters and the parameter can only be: string, float, int, enum, Object "
                                   "and AnimationEvent.",
                                   method, ScriptingClassGetName(behaviour.GetClass())),
                      behaviour.GetInstanceID());
}

// The argument of a one-parameter event method; false (after the error) when none fits.
bool AddEventArgument(ScriptingInvocation& invocation, const AnimationEvent& event, const MonoBehaviour& behaviour,
                      const AnimatorStateInfo* const state, const AnimatorClipInfoRecord* const clip)
{
    // The parameter's type selects which field of the event is passed. Exact types are tried
    // first, then classes under the engine's object class, then enums. A type without a class
    // fails every test and ends in the error.
    ScriptingType const type = ScriptingMethodGetParameterType(invocation.method, 0);
    ScriptingClass const klass = type != nullptr ? ScriptingTypeGetClass(type) : nullptr;
    if (ClassIs(klass, "System", "Single"))
        invocation.AddFloat(event.floatParameter);
    else if (ClassIs(klass, "System", "Int32"))
        invocation.AddInt(event.intParameter);
    else if (ClassIs(klass, "System", "String"))
        invocation.AddString(event.data.c_str());
    else if (klass != nullptr && klass == ManagedAnimationEventClass())
        invocation.AddObject(NewManagedAnimationEvent(event, state, clip));
    else if (klass != nullptr && GetCoreScriptingClasses().object != nullptr &&
             ScriptingClassIsSubclassOf(klass, GetCoreScriptingClasses().object))
    {
        // A null reference is passed as a null argument whatever object class the method asks for.
        // Otherwise the wrapper's class must fit the parameter: a method that takes an AudioClip
        // is not called with a Material, but gets the signature error.
        Object* const reference = event.objectReferenceParameter;
        ScriptingObject argument = nullptr;
        if (reference != nullptr)
        {
            argument = GetOrCreateScriptingWrapper(reference);
            if (argument == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(argument), klass))
            {
                LogWrongEventSignature(event.functionName.c_str(), behaviour);
                return false;
            }
        }
        invocation.AddObject(argument);
    }
    else if (klass != nullptr && ScriptingClassIsEnum(klass))
        invocation.AddEnum(event.intParameter);
    else
    {
        // Parameters such as double or bool end here. The error is logged here, so the caller must
        // not log it again.
        LogWrongEventSignature(event.functionName.c_str(), behaviour);
        return false;
    }
    return true;
}

// Travels through AnimationClip::FireEvents as the untyped context pointer. The state and clip
// pointers are borrowed from locals of Animator::FireEvents, which makes a new delivery for each
// record.
struct EventDelivery
{
    Animator* animator;
    const AnimatorStateInfo* state;
    const AnimatorClipInfoRecord* clip;
    // Set once an event is dispatched.
    bool dispatched;
};

void DispatchAnimationEvent(const AnimationEvent& event, void* const context)
{
    EventDelivery& delivery = *static_cast<EventDelivery*>(context);
    // Set before the game object is looked at and whatever FireAnimationEvent returns, so it says
    // that an event came due, not that a script received it.
    delivery.dispatched = true;
    if (Deroz::GameObject* const gameObject = delivery.animator->GetGameObjectPtr())
        FireAnimationEvent(event, *gameObject, delivery.state, delivery.clip);
}
} // namespace

// Connects each message name to the slot that InvokeStateMachineBehaviours reads from a script's
// cache, together with the signature check for its form.
void RegisterStateMachineBehaviourMessages()
{
    for (int i = 0; i < 7; ++i)
    {
        const BehaviourMessage& message = kBehaviourMessages[i];
        MonoScriptCache::RegisterScriptMessageSlot(
            kScriptMessageFirstFreeSlot + i,
            message.stateMachine ? &CheckBehaviourMessage<true> : &CheckBehaviourMessage<false>, message.name);
    }
}

// False means only that the game object is inactive. The result is true even when no script has
// the function or when each one that has it is refused for its signature.
bool FireAnimationEvent(const AnimationEvent& event, Deroz::GameObject& gameObject,
                        const AnimatorStateInfo* const state, const AnimatorClipInfoRecord* const clip)
{
    if (!gameObject.IsActiveInHierarchy())
        return false;
    // The component count is read again on every turn, since a called script may add or remove
    // components.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Deroz::Component* const component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || component->GetClassID() != MonoBehaviour::kClassID)
            continue;
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
        // A script needs a managed instance to receive the event; unlike for state-machine
        // behaviours, its enabled flag is not consulted here.
        const ScriptingObject instance = behaviour.GetInstance();
        if (instance == nullptr)
            continue;
        // The function is looked up by name on each script, and a script without it is passed over
        // silently.
        ScriptingInvocation invocation(instance, event.functionName.c_str());
        if (invocation.method.IsNull())
            continue;
        invocation.contextInstanceID = behaviour.GetInstanceID();
        const int count = ScriptingMethodGetParameterCount(invocation.method);
        // With no parameters the event is not passed at all, and with one AddEventArgument
        // supplies it. That function logs its own failures, so only the case of too many
        // parameters is logged here. A refused script does not keep the next ones from being
        // called.
        if (count > 1 || (count == 1 && !AddEventArgument(invocation, event, behaviour, state, clip)))
        {
            if (count > 1)
                LogWrongEventSignature(event.functionName.c_str(), behaviour);
            continue;
        }
        // The loop goes on using the behaviour and the game object after the call, so immediate
        // destruction is forbidden while the script runs. The former value is put back instead of
        // false, because this call may itself run inside a section that forbids it.
        const bool wasForbidden = IsImmediateDestroyForbidden();
        SetImmediateDestroyForbidden(true);
        ScriptingException exception = nullptr;
        const ScriptingObject result = invocation.Invoke(&exception);
        SetImmediateDestroyForbidden(wasForbidden);
        // A method that returns an enumerator is continued as a coroutine; one that threw or
        // returned nothing is not.
        if (exception == nullptr && result != nullptr)
            behaviour.StartCoroutineIfEnumerator(invocation.method, result);
    }
    return true;
}

bool Animator::FireEvents()
{
    // The busy flag turns away a nested call from a script that an event has just run, so the
    // queue is not walked twice. On this early return the queued events stay in the list.
    if (m_Events.empty() || !m_FireEvents || m_ControllerPlayable == nullptr || (m_BusyFlags & kBusyFiringEvents) != 0)
        return false;
    bool dispatched = false;
    m_BusyFlags |= kBusyFiringEvents;
    // Size and binding are tested on every turn, because a script called for one record may change
    // the queue or unbind the animator.
    for (size_t i = 0; i < m_Events.size() && m_Bound; ++i)
    {
        // A copy, since a reference into the queue could dangle once a script changes it.
        const ClipEventRecord record = m_Events[i];
        if (record.clip == nullptr)
            continue;
        AnimatorStateInfo state = record.state;
        const AnimatorClipInfoRecord clip{record.clipInstanceID, record.weight};
        EventDelivery delivery{this, &state, &clip, false};
        AnimationClip::FireEvents(record.clip->m_Events, record.previousTime, record.time, record.playbackFactor < 0.0f,
                                  &DispatchAnimationEvent, &delivery);
        dispatched = dispatched || delivery.dispatched;
    }
    // Only this one flag is cleared, so other busy flags are kept. The queue is emptied even when
    // the loop stopped early, so records left after an unbind are dropped and not fired later.
    m_BusyFlags &= ~kBusyFiringEvents;
    m_Events.resize_uninitialized(0);
    return dispatched;
}

bool Animator::HasNoBehaviours()
{
    if (m_ControllerPlayable == nullptr)
        return true;
    // Found without behaviours and neither the list nor any playable's behaviours changed
    // since: the list is not read again.
    const uint64_t epoch = AnimatorControllerPlayable::BehaviourEpoch();
    // Only the answer "none" is remembered. An animator with behaviours walks the list on each
    // call, but stops at the first playable that has some.
    if (m_BehaviourFreeEpoch == epoch)
        return true;
    for (const AnimatorControllerPlayable* const playable : m_ControllerPlayables)
    {
        if (playable->HasBehaviours())
            return false;
    }
    // Stores the epoch read before the walk, so a change that advances it in the meantime makes
    // the next call look again.
    m_BehaviourFreeEpoch = epoch;
    return true;
}

bool Animator::SendStateMachineMessages(const int32_t messages)
{
    // The argument is a mask of message ids; the result tells whether some behaviour was called.
    return !HasNoBehaviours() && SendBehaviourMessages(messages);
}

// Apart from the check above, which every Animator makes several times a frame, so that the
// check stays a short call.
[[gnu::noinline]] bool Animator::SendBehaviourMessages(const int32_t messages)
{
    bool called = false;
    // A behaviour may rebind the animator, which refills the list.
    dynamic_array<AnimatorControllerPlayable*> playables(m_ControllerPlayables);
    for (AnimatorControllerPlayable* const playable : playables)
    {
        const zivizad::ControllerConstant* const constant = playable->GetControllerConstant();
        const StateMachineBehaviourVectorDescription* const description = playable->GetBehaviourDescription();
        if (!m_Bound || constant == nullptr || !playable->IsValid() || playable->GetStartedState() == 0 ||
            description == nullptr || !playable->HasBehaviours())
            continue;
        // Messages go out machine by machine and, within a machine, by ascending layer. With
        // layers 0, 1 and 2 on machines 0, 1 and 0 the order is layer 0, layer 2, layer 1.
        for (uint32_t machine = 0; machine < constant->m_StateMachineArray.size() && m_Bound; ++machine)
        {
            for (uint32_t layer = 0; layer < constant->m_LayerArray.size() && m_Bound; ++layer)
            {
                if (constant->m_LayerArray[layer]->m_StateMachineIndex != machine)
                    continue;
                const zivizad::StateMachineOutput* const output =
                    playable->GetStateMachineOutput(static_cast<int32_t>(layer));
                if (output == nullptr)
                    continue;
                // The state a transition left, the playing state, then the state it leads to.
                const int32_t pending[3] = {output->m_ExitStateMessages, output->m_CurrentStateMessages,
                                            output->m_NextStateMessages};
                // Runs parallel to the pending messages: entry k names the state whose info
                // accompanies them, so the two arrays must keep the same order.
                const int32_t which[3] = {kExitState, kCurrentState, kNextState};
                for (int k = 0; k < 3 && m_Bound; ++k)
                {
                    const int32_t message = pending[k] & messages;
                    AnimatorStateInfo info{};
                    // The sentinel is compared with the unmasked value, because masking could turn
                    // it into what looks like ordinary message bits. The state info is fetched
                    // only when something is left to send, and a state that cannot supply it is
                    // skipped.
                    if (message == 0 || pending[k] == zivizad::kNoStateMessage ||
                        !playable->GetAnimatorStateInfo(static_cast<int32_t>(layer), which[k], info))
                        continue;
                    // Walks the five state messages from the lowest bit up, so a value of 5 calls
                    // OnStateEnter before OnStateUpdate. Each bit is sent to all behaviours of the
                    // state before the next one starts. The state's full path hash is the key into
                    // the behaviour ranges.
                    for (int32_t bit = 1; bit <= 16 && m_Bound; bit <<= 1)
                    {
                        if ((message & bit) != 0)
                            called |= InvokeStateMachineBehaviours(*this, *playable, *description,
                                                                   static_cast<uint32_t>(info.fullPathHash),
                                                                   static_cast<int32_t>(layer), info, bit);
                    }
                }
            }
        }
    }
    return called;
}
