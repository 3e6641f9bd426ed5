#pragma once

#include <cstdint>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

// What a controller's state machines carry from frame to frame (the memory) and write
// each update (the workspace), beside the read-only controller constant.
namespace zivizad
{
struct ControllerConstant;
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
    bool m_Flag;
};

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
// Bool and trigger values of the controller's parameters.
uint32_t CountConsumableValues(const ControllerConstant& constant);
} // namespace zivizad
