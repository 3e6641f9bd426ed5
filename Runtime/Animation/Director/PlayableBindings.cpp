/*
 * Carries calls from managed playables to the native nodes behind them. The link runs both ways: a
 * pointer field in the managed object names the node, and the node names its object. Instantiate
 * fills that field, nearly every other call reads it to find the node, and the two release paths
 * clear it together with the node's own link. Nodes handed back to managed code are turned into
 * their managed objects, with null standing for an absent node. The calls are reachable once
 * RegisterPlayableBindings has run.
 */
#include "Runtime/Animation/Director/PlayableBindings.h"

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingLists.h"

namespace
{
// The managed playable's first field holds its node.
Playable** PlayableSlot(ScriptingObject managed)
{
    // The field is looked up on the object's own class and its offset is added to the object's
    // address, so the result points into the managed object itself. A class without such a field
    // gives null, which callers test before reading through it.
    ScriptingField const field = ScriptingClassGetNativePointerField(ScriptingObjectGetClass(managed));
    return field != nullptr
               ? reinterpret_cast<Playable**>(reinterpret_cast<uint8_t*>(managed) + ScriptingFieldGetOffset(field))
               : nullptr;
}

// Null for a null object or node, without raising.
Playable* PlayableOrNull(ScriptingObject managed)
{
    // Null comes out in three cases: no object, a class without the pointer field, or a field that
    // is empty because the node was released.
    if (managed == nullptr)
        return nullptr;
    Playable** const slot = PlayableSlot(managed);
    return slot != nullptr ? *slot : nullptr;
}

Playable& PlayableOf(ScriptingPtrArg self)
{
    return *self.GetRef<Playable>();
}

ScriptingObject ManagedOf(const Playable* playable)
{
    return GetPlayableScriptingObject(playable);
}

void Playable_InstantiateEnginePlayable(ScriptingObject managed)
{
    ScriptingArgumentCheckNotNull(managed);
    // The slot is found before Create runs, so a class without the field raises while there is
    // still no node that nothing would point to.
    Playable** const slot = PlayableSlot(managed);
    if (slot == nullptr)
        RaiseNullException("%s", "GetRef");
    *slot = Playable::Create(managed);
}

void Playable_ReleaseEnginePlayable(ScriptingObject managed)
{
    // Repeating the call is harmless: the first one empties the field, so the second returns at
    // the next test.
    if (managed == nullptr)
        return;
    Playable** const slot = PlayableSlot(managed);
    if (slot == nullptr || *slot == nullptr)
        return;
    // The field is cleared before the node goes, so nothing reads a freed node.
    Playable* const playable = *slot;
    *slot = nullptr;
    // A queued node can outlive this call, so its link to the managed object is cut before it
    // enters the queue. Without a director there is no queue, and the node is destroyed on the
    // spot.
    playable->DetachManaged();
    if (DirectorManager* const manager = GetDirectorManagerPtr())
        manager->QueueDestroyPlayable(playable);
    else
        Playable::Destroy(playable);
}

int32_t Playable_GenerateUniqueId()
{
    return GenerateDirectorUniqueId();
}

intptr_t Playable_GetUniqueIDInternal(ScriptingPtrArg self)
{
    // The id is the node's address, unrelated to the numbers of GenerateUniqueId. It tells live
    // nodes apart; after a node is destroyed, a later one may get the same address.
    return reinterpret_cast<intptr_t>(&PlayableOf(self));
}

bool Playable_SetInputWeightInternal(ScriptingPtrArg self, const int32_t index, const float weight)
{
    PlayableOf(self).SetInputWeight(index, weight);
    // True does not mean the weight was stored: with two inputs, index 2 or a weight of -0.5 is
    // ignored by SetInputWeight and still gives true.
    return true;
}

float Playable_GetInputWeightInternal(ScriptingPtrArg self, const int32_t index)
{
    return PlayableOf(self).GetInputWeight(index);
}

double Playable_get_time(ScriptingPtrArg self)
{
    return PlayableOf(self).GetTime();
}

void Playable_set_time(ScriptingPtrArg self, const double time)
{
    PlayableOf(self).SetTime(time);
}

int32_t Playable_get_state(ScriptingPtrArg self)
{
    return PlayableOf(self).GetPlayState();
}

void Playable_set_state(ScriptingPtrArg self, const int32_t state)
{
    PlayableOf(self).SetPlayState(state);
}

bool Playable_ConnectInternal(ScriptingObject source, ScriptingObject target, const int32_t sourceOutputPort,
                              const int32_t targetInputPort)
{
    // Either end may arrive here as null, unlike in the calls that go through PlayableOf, so the
    // outcome for a missing end is Connect's to decide.
    return Playable::Connect(PlayableOrNull(source), PlayableOrNull(target), sourceOutputPort, targetInputPort);
}

void Playable_DisconnectInternal(ScriptingObject target, const int32_t inputPort)
{
    Playable* const playable = PlayableOrNull(target);
    // A target that is null or already released makes this a silent no-op.
    if (playable != nullptr)
    {
        playable->DisconnectInput(inputPort);
    }
}

int32_t Playable_get_inputCount(ScriptingPtrArg self)
{
    return PlayableOf(self).GetInputCount();
}

int32_t Playable_get_outputCount(ScriptingPtrArg self)
{
    // Counts ports, not connections: the output port of a root bound to a player is included,
    // though GetOutput gives null for it.
    return PlayableOf(self).GetOutputCount();
}

ScriptingObject Playable_GetInput(ScriptingPtrArg self, const int32_t index)
{
    return ManagedOf(PlayableOf(self).GetInput(index));
}

ScriptingObject Playable_GetOutput(ScriptingPtrArg self, const int32_t index)
{
    return ManagedOf(PlayableOf(self).GetOutput(index));
}

ScriptingClass PlayableElementClass()
{
    return GetCoreScriptingClasses().playable;
}

// The managed objects of the ports, in order (null for empty ports).
template <class PortAt>
ScriptingArray NewPortArray(const Playable& playable, const int32_t count, PortAt portAt)
{
    // One element per port, empty ones included, so an array index is also a port number: three
    // inputs with port 1 empty give first, null, third.
    ScriptingArray const array =
        ScriptingArrayNew(PlayableElementClass(), sizeof(ScriptingObject), static_cast<uintptr_t>(count));
    for (int32_t index = 0; index < count; ++index)
        ScriptingArraySetRef(array, index, ManagedOf((playable.*portAt)(index)));
    return array;
}

ScriptingArray Playable_GetInputs(ScriptingPtrArg self)
{
    const Playable& playable = PlayableOf(self);
    return NewPortArray(playable, playable.GetInputCount(), &Playable::GetInput);
}

ScriptingArray Playable_GetOutputs(ScriptingPtrArg self)
{
    const Playable& playable = PlayableOf(self);
    return NewPortArray(playable, playable.GetOutputCount(), &Playable::GetOutput);
}

// The ports' objects into a generic list (ScriptingListFill): a null list is
// refused before the playable is looked at.
template <class PortAt>
void FillPortList(ScriptingObject list, ScriptingPtrArg self, PortAt portAt, int32_t (Playable::*countOf)() const)
{
    if (list == nullptr)
        RaiseArgumentException("%s", "The results list cannot be null");
    const Playable& playable = PlayableOf(self);
    // The count and the accessor come in as member pointers and must belong to the same side,
    // inputs with inputs or outputs with outputs, or the indexes would not match the ports.
    const int32_t count = (playable.*countOf)();
    // The first callable makes an array of the length it is asked for, the second supplies the
    // object for one port. The second borrows this function's locals, so it must not be kept after
    // the call.
    ScriptingListFill(
        list, static_cast<size_t>(count),
        [](const size_t length) { return ScriptingArrayNew(PlayableElementClass(), sizeof(ScriptingObject), length); },
        [&](const size_t index) { return ManagedOf((playable.*portAt)(static_cast<int32_t>(index))); });
}

void Playable_GetInputsInternal(ScriptingPtrArg self, ScriptingObject list)
{
    FillPortList(list, self, &Playable::GetInput, &Playable::GetInputCount);
}

void Playable_GetOutputsInternal(ScriptingPtrArg self, ScriptingObject list)
{
    FillPortList(list, self, &Playable::GetOutput, &Playable::GetOutputCount);
}

void Playable_ClearInputs(ScriptingPtrArg self)
{
    PlayableOf(self).ClearInputs();
}
} // namespace

// Unlinks a node from its managed object, starting from the node, and leaves the node itself
// alive. A node already released by managed code has no object left and returns early.
void ReleasePlayableFromManaged(Playable* const playable)
{
    const ScriptingObject managed = playable != nullptr ? playable->GetManaged() : nullptr;
    if (managed == nullptr)
        return;
    // The field is cleared only while it still names this node; if it holds another one, that link
    // stays and just this node's side is cut.
    if (Playable** const slot = PlayableSlot(managed); slot != nullptr && *slot == playable)
        *slot = nullptr;
    playable->DetachManaged();
}

void RegisterPlayableBindings()
{
// Joins adjacent string literals at compile time, so the argument must be a literal: "get_time"
// becomes one name ending in "Playable::get_time". The names have to match the managed
// declarations exactly.
#define DEROZ_PLAYABLE_CALL(name) "DerozEngine.Experimental.Director.Playable::" name
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("InstantiateEnginePlayable"), &Playable_InstantiateEnginePlayable);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("ReleaseEnginePlayable"), &Playable_ReleaseEnginePlayable);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("GenerateUniqueId"), &Playable_GenerateUniqueId);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("GetUniqueIDInternal"), &Playable_GetUniqueIDInternal);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("SetInputWeightInternal"), &Playable_SetInputWeightInternal);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("GetInputWeightInternal"), &Playable_GetInputWeightInternal);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("get_time"), &Playable_get_time);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("set_time"), &Playable_set_time);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("get_state"), &Playable_get_state);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("set_state"), &Playable_set_state);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("ConnectInternal"), &Playable_ConnectInternal);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("DisconnectInternal"), &Playable_DisconnectInternal);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("get_inputCount"), &Playable_get_inputCount);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("get_outputCount"), &Playable_get_outputCount);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("GetInput"), &Playable_GetInput);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("GetOutput"), &Playable_GetOutput);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("GetInputs"), &Playable_GetInputs);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("GetOutputs"), &Playable_GetOutputs);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("GetInputsInternal"), &Playable_GetInputsInternal);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("GetOutputsInternal"), &Playable_GetOutputsInternal);
    RegisterInternalCall(DEROZ_PLAYABLE_CALL("ClearInputs"), &Playable_ClearInputs);
#undef DEROZ_PLAYABLE_CALL
}
