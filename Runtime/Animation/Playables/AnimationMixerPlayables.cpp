#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"

#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

AnimationOutput* CreateAnimationOutput(const zivizad::ValueArrayConstant& constant,
                                       zivizad::memory::Allocator& allocator)
{
    AnimationOutput* const output = zivizad::memory::NewRecord<AnimationOutput>(allocator, 8);
    output->values = zivizad::CreateValueArray(constant, allocator);
    output->mask = zivizad::CreateValueArrayMask(constant, allocator);
    return output;
}

void DestroyAnimationOutput(AnimationOutput* const output, zivizad::memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    zivizad::DestroyValueArrayMask(output->mask, allocator);
    zivizad::DestroyValueArray(output->values, allocator);
    allocator.Free(output);
}

void CopyAnimationOutput(const AnimationOutput& source, const AnimationOutput& destination)
{
    zivizad::ValueArrayCopy(*source.values, *destination.values);
    zivizad::CopyValueArrayMask(*destination.mask, *source.mask);
}

void AnimationMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                      const AnimationEvaluationInput& input, const AnimationOutput& output)
{
    int32_t weightedCount = 0;
    int32_t first = -1;
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        if (GetAnimationInput(port) != nullptr && GetInputWeight(port) > 0.0f)
        {
            first = weightedCount == 0 ? port : first;
            ++weightedCount;
        }
    }
    if (weightedCount == 0)
    {
        zivizad::ClearValueArrayMask(*output.mask);
        return;
    }
    if (weightedCount == 1 && GetInputWeight(first) == 1.0f)
    {
        GetAnimationInput(first)->Evaluate(constant, input, output);
        return;
    }

    zivizad::memory::ZivizadAllocator temporary{MemoryLabel::TempAlloc};
    zivizad::ClearValueArrayMask(*output.mask);
    zivizad::ValueArrayWeight* const weights = zivizad::CreateValueArrayWeight(*constant.values, temporary);
    AnimationOutput* const scratch = CreateAnimationOutput(*constant.values, temporary);
    for (int32_t port = first; port < GetInputCount(); ++port)
    {
        AnimationPlayable* const node = GetAnimationInput(port);
        if (node == nullptr || !(GetInputWeight(port) > 0.0f))
            continue;
        node->Evaluate(constant, input, *scratch);
        zivizad::ValueArrayAccumulate(*output.values, *weights, *output.mask, *scratch->values, *scratch->mask,
                                      GetInputWeight(port));
    }
    zivizad::ValueArrayCompleteWithDefaults(*output.values, *output.mask, *weights, constant.defaultValues);
    DestroyAnimationOutput(scratch, temporary);
    zivizad::DestroyValueArrayWeight(weights, temporary);
}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    FreeLayerOutputs();
}

void AnimationLayerMixerPlayable::FreeLayerOutputs()
{
    for (AnimationOutput* const output : m_LayerOutputs)
        DestroyAnimationOutput(output, GetAllocator());
    m_LayerOutputs.clear();
}

void AnimationLayerMixerPlayable::ReleaseResources()
{
    if (IsAllocated())
        FreeLayerOutputs();
    AnimationPlayable::ReleaseResources();
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* const node, const int32_t port)
{
    const bool connected = AnimationPlayable::SetInputConnection(node, port);
    if (connected)
    {
        while (m_Layers.size() < static_cast<size_t>(GetInputCount()))
            m_Layers.push_back(LayerMixerLayer{});
    }
    return connected;
}

void AnimationLayerMixerPlayable::AllocateMemory(const AnimationEvaluationConstant& constant)
{
    if (IsAllocated())
        return;
    if (m_LayerOutputs.size() != static_cast<size_t>(GetInputCount()))
    {
        FreeLayerOutputs();
        for (int32_t layer = 0; layer < GetInputCount(); ++layer)
            m_LayerOutputs.push_back(CreateAnimationOutput(*constant.values, GetAllocator()));
    }
    for (AnimationOutput* const output : m_LayerOutputs)
    {
        if (constant.defaultValues != nullptr)
            zivizad::ValueArrayCopy(*constant.defaultValues, *output->values);
    }
    SetAllocated(true);
}

void AnimationLayerMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                           const AnimationEvaluationInput& input, const AnimationOutput& output)
{
    if (m_LayerOutputs.size() != static_cast<size_t>(GetInputCount()) || m_LayerOutputs.empty())
    {
        zivizad::ClearValueArrayMask(*output.mask);
        return;
    }
    const auto layerInput = [&](const int32_t layer)
    {
        AnimationEvaluationInput copy = input;
        const LayerMixerLayer& record = m_Layers[static_cast<size_t>(layer)];
        copy.additive = record.additive;
        copy.humanMask = record.bodyMask != nullptr ? record.bodyMask : input.humanMask;
        copy.currentValues = m_LayerOutputs[0]->values;
        return copy;
    };

    // One layer is evaluated whatever its weight.
    if (GetInputCount() == 1)
    {
        if (AnimationPlayable* const node = GetAnimationInput(0))
            node->Evaluate(constant, layerInput(0), output);
        else
            zivizad::ClearValueArrayMask(*output.mask);
        if (const zivizad::ValueArrayMask* const valueMask = m_Layers[0].valueMask)
            zivizad::AndValueArrayMask(*output.mask, *valueMask);
        CopyAnimationOutput(output, *m_LayerOutputs[0]);
        return;
    }

    // The mask marks the values no layer wrote yet, inverted at the end.
    zivizad::SetValueArrayMask(*output.mask, 1);
    for (int32_t layer = 0; layer < GetInputCount(); ++layer)
    {
        AnimationPlayable* const node = GetAnimationInput(layer);
        const float weight = GetInputWeight(layer);
        if (node == nullptr || !(weight > 0.0f))
            continue;
        AnimationOutput& target = *m_LayerOutputs[static_cast<size_t>(layer)];
        node->Evaluate(constant, layerInput(layer), target);
        const LayerMixerLayer& record = m_Layers[static_cast<size_t>(layer)];
        if (record.valueMask != nullptr)
            zivizad::AndValueArrayMask(*target.mask, *record.valueMask);
        if (constant.defaultValues != nullptr)
            zivizad::ValueArrayLayerBlend(*constant.defaultValues, *target.values, *target.mask, record.additive,
                                          *output.values, *output.mask, weight);
    }
    zivizad::InvertValueArrayMask(*output.mask);
}

AnimationPosePlayable::~AnimationPosePlayable()
{
    FreePose();
}

void AnimationPosePlayable::FreePose()
{
    DestroyAnimationOutput(m_Pose, GetAllocator());
    m_Pose = nullptr;
}

void AnimationPosePlayable::ReleaseResources()
{
    if (IsAllocated())
        FreePose();
    AnimationPlayable::ReleaseResources();
}

void AnimationPosePlayable::AllocateMemory(const AnimationEvaluationConstant& constant)
{
    if (IsAllocated())
        return;
    m_Pose = CreateAnimationOutput(*constant.values, GetAllocator());
    SetAllocated(true);
}

void AnimationPosePlayable::Evaluate(const AnimationEvaluationConstant&, const AnimationEvaluationInput&,
                                     const AnimationOutput& output)
{
    if (m_Pose == nullptr)
    {
        zivizad::ClearValueArrayMask(*output.mask);
        return;
    }
    CopyAnimationOutput(*m_Pose, output);
}

void AnimationPosePlayable::PreEvaluate(const AnimationEvaluationConstant& constant, const AnimationOutput& output)
{
    if (m_CaptureRequested && m_Pose != nullptr)
    {
        CopyAnimationOutput(output, *m_Pose);
        m_CaptureRequested = false;
    }
    AnimationPlayable::PreEvaluate(constant, output);
}
