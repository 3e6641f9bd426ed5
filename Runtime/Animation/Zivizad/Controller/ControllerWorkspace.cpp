/*
 * Builds and tears down the blocks a running controller needs beside its constant data: clip
 * memories with a shared output, layer inputs, the memory of machines, weights and parameter
 * values, and the workspace used while evaluating. Sizes are taken from the constant or the clip
 * set at creation, so a block fits only the data it was made from. Every create function has a
 * destroy function that accepts null, frees the contents before the arrays that point to them, and
 * frees the record last. Both must be given the same allocator.
 */
#include "Runtime/Animation/Zivizad/Controller/ControllerWorkspace.h"

#include <algorithm>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"

namespace zivizad
{
namespace
{
constexpr uint64_t kWorkspaceAlignment = 64;

template <class T>
T* ZeroedArray(memory::Allocator& allocator, const uint32_t count, const uint64_t alignment)
{
    return static_cast<T*>(memory::AllocateZeroedArray(allocator, count, sizeof(T), alignment));
}

// Some members are null by design, such as m_ConsumedTriggers in a controller without bool or
// trigger parameters.
void FreeControllerBlock(void* const block, memory::Allocator& allocator)
{
    if (block != nullptr)
        allocator.Free(block);
}

// The largest blend tree of a state machine, a missing motion counting 0.
uint32_t LargestTreeOf(const StateMachineConstant& machine)
{
    uint32_t largest = 0;
    for (const OffsetPtr<StateConstant>& state : machine.m_StateConstantArray)
    {
        // The null test sits in the loop condition, so a null state simply runs no iterations.
        for (uint32_t set = 0; !state.IsNull() && set < machine.m_MotionSetCount; ++set)
        {
            if (const BlendTreeConstant* const tree = GetStateBlendTree(*state, set))
                largest = std::max(largest, tree->m_NodeArray.size());
        }
    }
    return largest;
}
} // namespace

// With storedCounts, each clip memory covers only the entry's m_CurveCount curves, otherwise all
// curves of the clip.
ClipMemorySet* CreateClipMemorySet(const ControllerClipSet& set, const bool storedCounts, memory::Allocator& allocator)
{
    ClipMemorySet* const memories = memory::NewRecord<ClipMemorySet>(allocator, alignof(ClipMemorySet));
    memories->m_Count = set.m_ClipCount;
    memories->m_Memories = ZeroedArray<ClipMemory*>(allocator, set.m_ClipCount, alignof(ClipMemory*));
    uint32_t largest = 0;
    for (uint32_t i = 0; i < set.m_ClipCount; ++i)
    {
        const ControllerClipEntry& entry = set.m_Clips[i];
        // The slot stays null, so that m_Memories keeps the same indices as the set's clips.
        if (entry.m_Clip == nullptr || entry.m_Clip->m_Clip.IsNull())
            continue;
        const Clip& clip = *entry.m_Clip->m_Clip;
        const uint32_t total = GetClipCurveCount(clip);
        memories->m_Memories[i] = CreateClipMemory(clip, storedCounts ? entry.m_CurveCount : total, allocator);
        // Takes the full count even when the memory above was made for fewer curves.
        largest = std::max(largest, total);
    }
    // One output serves all clips, so it is sized for the largest: clips of 10 and 40 curves give
    // 40 values. Each evaluation into it replaces the values of the one before.
    ClipOutput* const output = memory::NewRecord<ClipOutput>(allocator, alignof(ClipOutput));
    output->m_Values = ZeroedArray<float>(allocator, largest, 4);
    memories->m_Output = output;
    return memories;
}

void DestroyClipMemorySet(ClipMemorySet* const set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // Slots of clips that were skipped at creation are still null here.
    for (uint32_t i = 0; set->m_Memories != nullptr && i < set->m_Count; ++i)
        DestroyClipMemory(set->m_Memories[i], allocator);
    FreeControllerBlock(set->m_Memories, allocator);
    DestroyClipOutput(set->m_Output, allocator);
    allocator.Free(set);
}

ControllerLayerInputs* CreateControllerLayerInputs(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerLayerInputs* const inputs =
        memory::NewRecord<ControllerLayerInputs>(allocator, alignof(ControllerLayerInputs));
    // The inputs start at full weight, with one zeroed request per layer.
    inputs->m_Weight = 1.0f;
    inputs->m_Layers = ZeroedArray<StateMachineGotoRequest>(allocator, constant.m_LayerArray.size(), 4);
    return inputs;
}

void DestroyControllerLayerInputs(ControllerLayerInputs* const inputs, memory::Allocator& allocator)
{
    if (inputs == nullptr)
        return;
    FreeControllerBlock(inputs->m_Layers, allocator);
    allocator.Free(inputs);
}

// Frees the record and its two pointer arrays only. The layers, state machines and parameter
// values they point to are left alone and stay with their owner.
void DestroyControllerConstantRecord(ControllerConstant* const constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    FreeControllerBlock(constant->m_LayerArray.begin(), allocator);
    FreeControllerBlock(constant->m_StateMachineArray.begin(), allocator);
    allocator.Free(constant);
}

// Expects a constant that ValidateControllerConstant has accepted: layers and state machines are
// dereferenced without a null test. Parameters are optional, and without them m_Values stays null.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerMemory* const memory = memory::NewRecord<ControllerMemory>(allocator, alignof(ControllerMemory));
    const uint32_t machines = constant.m_StateMachineArray.size();
    const uint32_t layers = constant.m_LayerArray.size();
    memory->m_StateMachineCount = machines;
    memory->m_LayerCount = layers;
    OffsetPtr<StateMachineMemory>* const memories =
        ZeroedArray<OffsetPtr<StateMachineMemory>>(allocator, machines, alignof(OffsetPtr<StateMachineMemory>));
    // What the offset pointers alone hold is left out of the leak check.
    ::ExemptFromLeakCheck(memories);
    memory->m_StateMachineMemory.Set(memories);
    float* const weights = ZeroedArray<float>(allocator, layers, 4);
    ::ExemptFromLeakCheck(weights);
    memory->m_LayerWeights.Set(weights);
    if (!constant.m_Values.IsNull())
    {
        // The array is laid out from the parameter description first, as the defaults are copied
        // into existing storage. Without defaults it keeps the values it was created with.
        ValueArray* const values = CreateValueArray(*constant.m_Values, allocator);
        if (!constant.m_DefaultValues.IsNull())
            ValueArrayCopy(*constant.m_DefaultValues, *values);
        ::ExemptFromLeakCheck(values);
        memory->m_Values.Set(values);
    }
    // The weights start from the constant's defaults but live in this memory, so changing them at
    // run time leaves the shared constant untouched.
    for (uint32_t layer = 0; layer < layers; ++layer)
        weights[layer] = constant.m_LayerArray[layer]->m_DefaultWeight;
    for (uint32_t machine = 0; machine < machines; ++machine)
    {
        StateMachineMemory* const machineMemory =
            CreateStateMachineMemory(*constant.m_StateMachineArray[machine], allocator);
        ::ExemptFromLeakCheck(machineMemory);
        memories[machine].Set(machineMemory);
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* const memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The array is fetched once and freed only after the loop, because the machine memories are
    // reached through it.
    OffsetPtr<StateMachineMemory>* const memories = memory->m_StateMachineMemory.Get();
    for (uint32_t machine = 0; memories != nullptr && machine < memory->m_StateMachineCount; ++machine)
        DestroyStateMachineMemory(memories[machine].Get(), allocator);
    if (!memory->m_Values.IsNull())
        DestroyValueArray(memory->m_Values.Get(), allocator);
    FreeControllerBlock(memory->m_LayerWeights.Get(), allocator);
    FreeControllerBlock(memories, allocator);
    allocator.Free(memory);
}

// Counts the parameters of bool and trigger type. The result is the length of m_ConsumedTriggers,
// which has one byte for each of them.
uint32_t CountConsumableValues(const ControllerConstant& constant)
{
    if (constant.m_Values.IsNull())
        return 0;
    const ValueArrayConstant& values = *constant.m_Values;
    uint32_t count = 0;
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const uint32_t type = values.m_Values.Get()[i].m_Type;
        if (type == kBoolValue || type == kTriggerValue)
            ++count;
    }
    return count;
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator)
{
    // On a cache line of its own, as a frame reads all of it.
    ControllerWorkspace* const workspace = memory::NewRecord<ControllerWorkspace>(allocator, kWorkspaceAlignment);
    const uint32_t machines = constant.m_StateMachineArray.size();
    workspace->m_StateMachineCount = machines;
    workspace->m_StateMachineWorkspace =
        ZeroedArray<StateMachineWorkspace*>(allocator, machines, alignof(StateMachineWorkspace*));
    workspace->m_StateMachineOutput =
        ZeroedArray<StateMachineOutput*>(allocator, machines, alignof(StateMachineOutput*));
    // The workspace has a single array of motion set values for all machines, so the largest count
    // decides: machines with 1 and 3 sets give 3 entries.
    uint32_t motionSets = 0;
    for (const OffsetPtr<StateMachineConstant>& machine : constant.m_StateMachineArray)
        motionSets = std::max(motionSets, machine->m_MotionSetCount);
    workspace->m_MotionSetValues = ZeroedArray<int32_t>(allocator, motionSets, 4);
    for (uint32_t i = 0; i < machines; ++i)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[i];
        // Output and workspace are sized for the machine's largest tree, so switching to another
        // state or motion set needs no new allocation.
        const uint32_t nodes = LargestTreeOf(machine);
        workspace->m_StateMachineOutput[i] = CreateStateMachineOutput(machine, nodes, allocator);
        workspace->m_StateMachineWorkspace[i] = CreateStateMachineWorkspace(machine, nodes, allocator);
    }
    const uint32_t consumable = CountConsumableValues(constant);
    workspace->m_ConsumedTriggers = consumable != 0 ? ZeroedArray<uint8_t>(allocator, consumable, 1) : nullptr;
    // Adds up the packed size of the parameters, 1 byte for a bool or trigger and 4 for an int or
    // float. A bool, a float, a trigger and an int give 1 + 4 + 1 + 4 = 10 bytes; other types add
    // nothing. As the bytes are packed without padding, a 4-byte value can start at an unaligned
    // offset.
    uint32_t quietBytes = 0;
    for (uint32_t i = 0; !constant.m_Values.IsNull() && i < constant.m_Values->m_Count; ++i)
    {
        const uint32_t type = constant.m_Values->m_Values.Get()[i].m_Type;
        if (type == kBoolValue || type == kTriggerValue)
            quietBytes += 1;
        else if (type == kIntValue || type == kFloatValue)
            quietBytes += 4;
    }
    workspace->m_QuietValueBytes = quietBytes;
    workspace->m_QuietValues = quietBytes != 0 ? ZeroedArray<uint8_t>(allocator, quietBytes, 1) : nullptr;
    // The buffer holds only zeros at this point, not parameter values, so the flag must start out
    // false.
    workspace->m_QuietValuesKnown = false;
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* const workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // The per-machine blocks go first, since the two arrays freed further down hold the only
    // pointers to them used here.
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        if (workspace->m_StateMachineOutput != nullptr)
            DestroyStateMachineOutput(workspace->m_StateMachineOutput[i], allocator);
        if (workspace->m_StateMachineWorkspace != nullptr)
            DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i], allocator);
    }
    FreeControllerBlock(workspace->m_MotionSetValues, allocator);
    FreeControllerBlock(workspace->m_ConsumedTriggers, allocator);
    FreeControllerBlock(workspace->m_QuietValues, allocator);
    FreeControllerBlock(workspace->m_StateMachineWorkspace, allocator);
    FreeControllerBlock(workspace->m_StateMachineOutput, allocator);
    allocator.Free(workspace);
}
} // namespace zivizad
