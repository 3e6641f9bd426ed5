/*
 * Implements what the nodes of an animation graph share: recursive walks over a node's inputs,
 * teardown, wiring, and the steps placed around a root evaluation. The walks go port by port
 * through GetAnimationInput, so an empty port or a node of another kind ends that branch. Making,
 * destroying, connecting or deallocating a node advances one global epoch, so a caller can keep an
 * answer about a tree and later compare a single number. Teardown goes from the leaves up and
 * needs the allocator the nodes were made in.
 */
#include "Runtime/Animation/Playables/AnimationPlayable.h"

#include <atomic>

#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

void AdvanceAnimationMemoryEpoch()
{
    // Relaxed order makes the increment atomic but publishes nothing else: a reader that sees the
    // new number must get its view of the nodes themselves through some other synchronisation.
    g_AnimationMemoryEpoch.fetch_add(1, std::memory_order_relaxed);
}

AnimationPlayable::AnimationPlayable() : Playable(nullptr)
{
    MarkAnimationNode();
    AdvanceAnimationMemoryEpoch();
}

AnimationPlayable::~AnimationPlayable()
{
    AdvanceAnimationMemoryEpoch();
}

void AnimationPlayable::ReleaseResources()
{
    // SetAllocated moves the epoch only when the flag really changes, so a second release of the
    // same node leaves kept answers standing.
    SetAllocated(false);
    Playable::ReleaseResources();
}

bool AnimationPlayable::SetInputConnection(Playable* const node, const int32_t port)
{
    const bool connected = Playable::SetInputConnection(node, port);
    // The mark and the epoch move even when the base call returns false; at worst a kept answer is
    // worked out again without need.
    m_Dirty = true;
    AdvanceAnimationMemoryEpoch();
    return connected;
}

void AnimationPlayable::AllocateMemory(const AnimationEvaluationConstant&)
{
    SetAllocated(true);
}

void AnimationPlayable::CollectClips(dynamic_array<const AnimationClip*>& clips)
{
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        if (AnimationPlayable* const input = GetAnimationInput(port))
            input->CollectClips(clips);
    }
}

void AnimationPlayable::PreEvaluate(const AnimationEvaluationConstant& constant, const AnimationOutput& output)
{
    ClearDirty();
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        if (AnimationPlayable* const input = GetAnimationInput(port))
            input->PreEvaluate(constant, output);
    }
}

void AnimationPlayable::CollectAnimationEvents(ClipEventList& events, const float weight)
{
    // Weights multiply along the path: a weight of 0.5 coming in and an input weight of 0.4 hand
    // the input 0.2. An input of weight 0 is still visited, with weight 0.
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        if (AnimationPlayable* const input = GetAnimationInput(port))
            input->CollectAnimationEvents(events, weight * GetInputWeight(port));
    }
}

void AnimationPlayable::InvalidateMemory()
{
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        if (AnimationPlayable* const input = GetAnimationInput(port))
            input->InvalidateMemory();
    }
}

bool AnimationPlayable::IsDirty() const
{
    if (m_Dirty)
        return true;
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        if (const AnimationPlayable* const input = GetAnimationInput(port); input != nullptr && input->IsDirty())
            return true;
    }
    return false;
}

void AnimationPlayable::DestroyTree(zivizad::memory::Allocator& allocator)
{
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        // The child unhooks itself from every port of this node that names it, so a child wired to
        // two ports is not reached a second time.
        if (AnimationPlayable* const input = GetAnimationInput(port))
            input->DestroyTree(allocator);
    }
    DestroySelf(allocator);
}

void AnimationPlayable::DestroySelf(zivizad::memory::Allocator& allocator)
{
    // No neighbour keeps naming the freed node.
    for (int32_t port = 0; port < GetInputCount(); ++port)
        DisconnectInput(port);
    // Only the parent at output 0 is unhooked, and all its ports are searched because the node may
    // sit on more than one.
    if (Playable* const parent = GetOutput(0))
    {
        for (int32_t port = 0; port < parent->GetInputCount(); ++port)
        {
            if (parent->GetInput(port) == this)
                parent->DisconnectInput(port);
        }
    }
    // Virtual, so it has to run while the derived part still exists. The destructor is called by
    // hand because the node was built by placement new; after it, the pointer serves only as the
    // address to free.
    ReleaseResources();
    this->~AnimationPlayable();
    allocator.Free(this);
}

void VisitAllocateMemory(AnimationPlayable& node, const AnimationEvaluationConstant& constant)
{
    node.AllocateMemory(constant);
    for (int32_t port = 0; port < node.GetInputCount(); ++port)
    {
        if (AnimationPlayable* const input = node.GetAnimationInput(port))
            VisitAllocateMemory(*input, constant);
    }
}

void GatherMemoryLines(const void* const start, const size_t bytes, dynamic_array<const void*>& lines)
{
    if (start == nullptr)
        return;
    constexpr uintptr_t kLine = 64;
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(kLine - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(start) + (bytes != 0 ? bytes : 1);
    for (uintptr_t line = first; line < end; line += kLine)
        lines.push_back(reinterpret_cast<const void*>(line));
}

namespace
{
// Adds the lines of the array's own header, then of each section that has values. A valueBytes of
// 0 means the section's own element size, any other value holds for all sections: five quaternions
// take 80 bytes in a value array and 5 in a mask with one byte per value.
template <class Array>
void GatherArrayLines(const Array* const array, const size_t valueBytes, dynamic_array<const void*>& lines)
{
    if (array == nullptr)
        return;
    GatherMemoryLines(array, sizeof(Array), lines);
    const auto section = [&lines](const auto& values, const uint32_t count, const size_t bytes)
    {
        if (count != 0 && !values.IsNull())
            GatherMemoryLines(values.Get(), count * bytes, lines);
    };
    section(array->m_IntValues, array->m_IntCount, valueBytes != 0 ? valueBytes : sizeof(int32_t));
    section(array->m_FloatValues, array->m_FloatCount, valueBytes != 0 ? valueBytes : sizeof(float));
    section(array->m_PositionValues, array->m_PositionCount, valueBytes != 0 ? valueBytes : 16);
    section(array->m_QuaternionValues, array->m_QuaternionCount, valueBytes != 0 ? valueBytes : 16);
    section(array->m_ScaleValues, array->m_ScaleCount, valueBytes != 0 ? valueBytes : 16);
}
} // namespace

void GatherOutputLines(const AnimationOutput& output, dynamic_array<const void*>& lines)
{
    GatherArrayLines(output.values, 0, lines);
    GatherArrayLines(output.mask, 1, lines);
}

void ReleaseTreeResources(AnimationPlayable& node)
{
    for (int32_t port = 0; port < node.GetInputCount(); ++port)
    {
        if (AnimationPlayable* const input = node.GetAnimationInput(port))
            ReleaseTreeResources(*input);
    }
    node.ReleaseResources();
}

// Clears the marks after connecting, including one that stood on either node before the call.
// ClearDirty does not turn the memory epoch back, so kept answers still see the new connection.
bool ConnectQuiet(AnimationPlayable* const source, AnimationPlayable* const target, const int32_t sourcePort,
                  const int32_t targetPort)
{
    const bool connected = Playable::Connect(source, target, sourcePort, targetPort);
    if (source != nullptr)
        source->ClearDirty();
    if (target != nullptr)
        target->ClearDirty();
    return connected;
}

void DisconnectQuiet(AnimationPlayable& node, const int32_t port)
{
    node.DisconnectInput(port);
    node.ClearDirty();
}

void ResetAnimationOutputMotion(const AnimationEvaluationConstant& constant, const AnimationOutput& output)
{
    if ((constant.rootMotion || constant.human) && output.rootMotion != nullptr)
        zivizad::RootMotionOutputReset(*output.rootMotion);
    if (!constant.human)
        return;
    if (output.humanPose != nullptr)
        zivizad::HumanPoseReset(*output.humanPose);
    if (output.secondHumanPose != nullptr)
        zivizad::HumanPoseReset(*output.secondHumanPose);
}

void ClearAnimationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput&,
                          const AnimationOutput& output)
{
    // Only the mask is cleared: the values keep what they held until a node writes them or
    // FinishAnimationOutput fills the rest. The mask must not be null, while the motion and the
    // poses may be.
    zivizad::ClearValueArrayMask(*output.mask);
    ResetAnimationOutputMotion(constant, output);
}

void FinishAnimationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput&,
                           const AnimationOutput& output)
{
    // Both branches invert the mask. Without defaults the values nobody wrote stay as they were.
    if (constant.defaultValues != nullptr)
        zivizad::ValueArrayInvertMaskAndCopyDefaults(*constant.defaultValues, *output.values, *output.mask);
    else
        zivizad::InvertValueArrayMask(*output.mask);
}
