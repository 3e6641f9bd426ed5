/*
 * Writes avatar and controller memories field by field through a BlobWriteTransfer. A whole copy
 * pushes a block of the size its size function computes, transfers the fields into it and pops it.
 * A pointer field is opened with TransferPtr, its target is written to a block of its own, and
 * CompletePtr closes it. The transfer functions and the size walks describe the same layouts
 * separately, so a field that is added, moved or resized must change in both. The two registration
 * functions at the end only record field names and take no part in copying.
 */
#include "Runtime/Animation/Zivizad/Memory/FlatCopy.h"

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Serialize/Transfer/BlobWriteTransfer.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace zivizad
{
namespace
{
constexpr int64_t kPointerAlignment = 8;
constexpr int64_t kFloat4Alignment = 16;

// The memory being written is const, so Transfer is handed a local copy and cannot change the
// source through it.
template <class T>
void Field(BlobWriteTransfer& writer, const T& value)
{
    T copy = value;
    writer.Transfer(copy);
}

// An offset pointer to count elements: null (nothing appended) without storage or
// elements, else their block at their alignment.
template <class T>
void ArrayPointer(BlobWriteTransfer& writer, const OffsetPtr<T>& data, const uint32_t count)
{
    // Align is given the alignment minus one, 7 for an 8-byte boundary. TransferPtr and
    // CompletePtr run for an absent array too, because the pointer field keeps its place in the
    // structure either way.
    writer.Align(kPointerAlignment - 1);
    T* const elements = data.Get();
    const bool present = elements != nullptr && count != 0;
    BlobPtrRecord record;
    writer.TransferPtr(present, record, alignof(T));
    if (present)
        writer.TransferArrayData(elements, count);
    writer.CompletePtr(record, alignof(T));
}

// Does the work of ArrayPointer for vectors: it pushes the element block itself, at 16-byte
// alignment, and writes each element as four floats through TransferFloat4. Three elements take a
// block of 48 bytes.
void Float4ArrayPointer(BlobWriteTransfer& writer, const OffsetPtr<math::float4>& data, const uint32_t count)
{
    writer.Align(kPointerAlignment - 1);
    const math::float4* const elements = data.Get();
    const bool present = elements != nullptr && count != 0;
    BlobPtrRecord record;
    writer.TransferPtr(present, record, kFloat4Alignment);
    if (present)
    {
        writer.Push(static_cast<int64_t>(count) * 16, elements, kFloat4Alignment);
        for (uint32_t i = 0; i < count; ++i)
            TransferFloat4(writer, elements[i]);
        writer.Pop();
    }
    writer.CompletePtr(record, kFloat4Alignment);
}

// An offset pointer to one record written by transfer into its own block.
template <class T, class Transfer>
void RecordPointer(BlobWriteTransfer& writer, const T* const target, const int64_t size, const int64_t alignment,
                   Transfer transfer)
{
    writer.Align(kPointerAlignment - 1);
    BlobPtrRecord record;
    writer.TransferPtr(target != nullptr, record, alignment);
    if (target != nullptr)
    {
        // The size comes from the caller and has to match the fields transfer writes, tail padding
        // included. The block must be popped before CompletePtr, as in the array writers.
        writer.Push(size, target, alignment);
        transfer(writer, *target);
        writer.Pop();
    }
    writer.CompletePtr(record, alignment);
}

// The size walk: each field at its alignment, the end at the structure's.
struct SizeWalk
{
    uint64_t size = 0;

    void Add(const uint64_t width, const uint64_t alignment)
    {
        // Rounds the running size up to the alignment, then adds the width. With 4 bytes used, an
        // 8-byte pointer starts at 8 and leaves a size of 16.
        size = (size + alignment - 1) / alignment * alignment + width;
    }
    uint64_t End(const uint64_t alignment) const { return (size + alignment - 1) / alignment * alignment; }
};

// The count ends at 4, the pointer at 16, the six integers and twelve floats at 88 and the five
// flags at 93, which rounds up to 96. The steps follow the field order of
// TransferStateMachineMemory.
uint64_t StateMachineMemoryFlatSize()
{
    SizeWalk walk;
    walk.Add(4, 4);
    walk.Add(8, 8);
    for (int i = 0; i < 6 + 12; ++i)
        walk.Add(4, 4);
    for (int i = 0; i < 5; ++i)
        walk.Add(1, 1);
    return walk.End(8);
}

// A section is a 4-byte count, 4 bytes of padding and an 8-byte pointer, so the six sections take
// 96 bytes.
uint64_t ValueArrayFlatSize()
{
    SizeWalk walk;
    for (int i = 0; i < 6; ++i)
    {
        walk.Add(4, 4);
        walk.Add(8, 8);
    }
    return walk.End(8);
}
} // namespace

void TransferFloat4(BlobWriteTransfer& writer, const math::float4& v)
{
    writer.Align(kFloat4Alignment - 1);
    Field(writer, v.x);
    Field(writer, v.y);
    Field(writer, v.z);
    Field(writer, v.w);
}

void TransferXform(BlobWriteTransfer& writer, const math::xform& x)
{
    TransferFloat4(writer, x.t);
    TransferFloat4(writer, x.q);
    TransferFloat4(writer, x.s);
}

void TransferAvatarMemory(BlobWriteTransfer& writer, const AvatarMemory& memory)
{
    TransferXform(writer, memory.m_AvatarX);
    TransferXform(writer, memory.m_LeftFootX);
    TransferXform(writer, memory.m_RightFootX);
    TransferFloat4(writer, memory.m_Pivot);
    Field(writer, memory.m_PivotWeight);
    Field(writer, memory.m_FirstEval);
    Field(writer, memory.m_SkeletonPoseOutputReady);
}

// A section's count is written just before its pointer, and the same count sizes the block behind
// that pointer. The section order here is the layout order of the copy.
void TransferValueArray(BlobWriteTransfer& writer, const ValueArray& values)
{
    Field(writer, values.m_BoolCount);
    ArrayPointer(writer, values.m_BoolValues, values.m_BoolCount);
    Field(writer, values.m_IntCount);
    ArrayPointer(writer, values.m_IntValues, values.m_IntCount);
    Field(writer, values.m_FloatCount);
    ArrayPointer(writer, values.m_FloatValues, values.m_FloatCount);
    Field(writer, values.m_PositionCount);
    Float4ArrayPointer(writer, values.m_PositionValues, values.m_PositionCount);
    Field(writer, values.m_QuaternionCount);
    Float4ArrayPointer(writer, values.m_QuaternionValues, values.m_QuaternionCount);
    Field(writer, values.m_ScaleCount);
    Float4ArrayPointer(writer, values.m_ScaleValues, values.m_ScaleCount);
}

void TransferStateMachineMemory(BlobWriteTransfer& writer, const StateMachineMemory& memory)
{
    Field(writer, memory.m_MotionSetCount);
    ArrayPointer(writer, memory.m_MotionSetAutoWeightArray, memory.m_MotionSetCount);
    // The braced lists fix the order in which fields are written. The values in one list share a
    // type, so swapping two of them still compiles but puts each value in the other's field of the
    // copy.
    for (const int32_t value : {memory.m_CurrentStateIndex, memory.m_NextStateIndex, memory.m_ExitStateIndex,
                                memory.m_TransitionIndex, memory.m_TransitionSourceStateIndex, memory.m_TransitionType})
        Field(writer, value);
    for (const float value :
         {memory.m_CurrentStatePreviousTime, memory.m_NextStatePreviousTime, memory.m_CurrentStateDuration,
          memory.m_NextStateDuration, memory.m_ExitStateDuration, memory.m_CurrentStateSpeedModifier,
          memory.m_NextStateSpeedModifier, memory.m_ExitStateSpeedModifier, memory.m_TransitionStartTime,
          memory.m_TransitionTime, memory.m_TransitionDuration, memory.m_TransitionOffset})
        Field(writer, value);
    for (const bool value : {memory.m_InInterruptedTransition, memory.m_InTransition, memory.m_InDynamicTransition,
                             memory.m_ActiveGotoState, memory.m_FixedTransition})
        Field(writer, value);
}

void TransferControllerMemory(BlobWriteTransfer& writer, const ControllerMemory& memory)
{
    Field(writer, memory.m_StateMachineCount);
    // The pointer array, each element's memory appended right after the element.
    writer.Align(kPointerAlignment - 1);
    const OffsetPtr<StateMachineMemory>* const machines = memory.m_StateMachineMemory.Get();
    const bool present = machines != nullptr && memory.m_StateMachineCount != 0;
    BlobPtrRecord record;
    writer.TransferPtr(present, record, kPointerAlignment);
    if (present)
    {
        // One 8-byte offset pointer per machine: two machines push 16 bytes. The block stays open
        // during the loop because RecordPointer writes each element's pointer into it before
        // pushing that machine's own 96-byte block. A null element becomes a null pointer.
        writer.Push(static_cast<int64_t>(memory.m_StateMachineCount) * 8, machines, kPointerAlignment);
        for (uint32_t i = 0; i < memory.m_StateMachineCount; ++i)
            RecordPointer(writer, machines[i].Get(), static_cast<int64_t>(StateMachineMemoryFlatSize()),
                          kPointerAlignment, &TransferStateMachineMemory);
        writer.Pop();
    }
    writer.CompletePtr(record, kPointerAlignment);
    Field(writer, memory.m_LayerCount);
    ArrayPointer(writer, memory.m_LayerWeights, memory.m_LayerCount);
    RecordPointer(writer, memory.m_Values.Get(), static_cast<int64_t>(ValueArrayFlatSize()), kPointerAlignment,
                  &TransferValueArray);
    Field(writer, memory.m_FirstEval);
    Field(writer, memory.m_InPlayback);
}

// The argument is not read, since the size is the same for every instance. Three transforms of 48
// bytes and the pivot end at 160, the weight at 164 and the two flags at 166; rounding to 16 gives
// 176.
uint64_t AvatarMemoryFlatSize(const AvatarMemory&)
{
    SizeWalk walk;
    for (int i = 0; i < 3; ++i)
        walk.Add(48, 16);
    walk.Add(16, 16);
    walk.Add(4, 4);
    walk.Add(1, 1);
    walk.Add(1, 1);
    return walk.End(16);
}

// The machine count and its pointer end at 16, the layer count at 20, the next two pointers at 40
// after 4 bytes of padding, and the last two fields at 45, which rounds up to 48.
uint64_t ControllerMemoryFlatSize(const ControllerMemory&)
{
    SizeWalk walk;
    walk.Add(4, 4);
    walk.Add(8, 8);
    walk.Add(4, 4);
    walk.Add(8, 8);
    walk.Add(8, 8);
    walk.Add(4, 4);
    walk.Add(1, 1);
    return walk.End(8);
}

void WriteAvatarMemoryCopy(BlobWriteTransfer& writer, const AvatarMemory& memory)
{
    writer.Push(static_cast<int64_t>(AvatarMemoryFlatSize(memory)), &memory, alignof(AvatarMemory));
    TransferAvatarMemory(writer, memory);
    writer.Pop();
}

void WriteControllerMemoryCopy(BlobWriteTransfer& writer, const ControllerMemory& memory)
{
    // The root block stays open until all fields are transferred, so the blocks of the machines,
    // layer weights and values are pushed while it is still on the writer's stack.
    writer.Push(static_cast<int64_t>(ControllerMemoryFlatSize(memory)), &memory, alignof(ControllerMemory));
    TransferControllerMemory(writer, memory);
    writer.Pop();
}

void RegisterAvatarConstantRenames()
{
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

void RegisterControllerConstantRenames()
{
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}
} // namespace zivizad
