#pragma once

#include <cstdint>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

// What a controller's state machines carry from frame to frame (the memory) and write
// each update (the workspace), beside the read-only controller constant.
namespace zivizad
{
struct ClipMemory;
struct ClipOutput;
struct ControllerClipSet;
struct ControllerConstant;
struct StateMachineGotoRequest;
struct StateMachineMemory;
struct StateMachineOutput;
struct StateMachineWorkspace;
struct ValueArray;

struct ControllerMemory
{
    uint32_t m_StateMachineCount;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values; // the parameters, from their defaults
    int32_t m_FirstEval;
    bool m_InPlayback;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspace;
    StateMachineOutput** m_StateMachineOutput;
    uint8_t* m_ConsumedTriggers; // one per bool or trigger value; null without any
    uint32_t m_StateMachineCount;
    int32_t* m_MotionSetValues; // sized for the largest motion-set count
    // The parameters' bool, int and float bytes the machines' quiet states were found with
    // (null without parameters of these types), and whether they were.
    uint8_t* m_QuietValues;
    uint32_t m_QuietValueBytes;
    bool m_QuietValuesKnown;
    bool m_Flag;
};

// One clip memory per entry of a clip set (null where the entry has no clip) and one clip
// output that every clip of the set can be sampled into.
struct ClipMemorySet
{
    uint32_t m_Count;
    ClipMemory** m_Memories;
    ClipOutput* m_Output;
};

// Per-controller and per-layer inputs of the state machines: a speed and each layer's
// request to play a state directly.
struct ControllerLayerInputs
{
    float m_Weight;
    uint64_t m_Words[2];
    StateMachineGotoRequest* m_Layers; // one per controller layer
};

// With storedCounts each memory covers its entry's stored curve count, else the clip's own.
// The output holds the largest whole clip, since sampling writes every curve of a clip.
ClipMemorySet* CreateClipMemorySet(const ControllerClipSet& set, bool storedCounts, memory::Allocator& allocator);
void DestroyClipMemorySet(ClipMemorySet* set, memory::Allocator& allocator);
ControllerLayerInputs* CreateControllerLayerInputs(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerLayerInputs(ControllerLayerInputs* inputs, memory::Allocator& allocator);
// A controller constant put together at run time: its layer and state-machine arrays, then
// the record. The layers and state machines themselves are freed before.
void DestroyControllerConstantRecord(ControllerConstant* constant, memory::Allocator& allocator);

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
// Bool and trigger values of the controller's parameters.
uint32_t CountConsumableValues(const ControllerConstant& constant);
} // namespace zivizad
