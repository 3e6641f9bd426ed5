/*
 * Creates, copies and frees animation outputs, and combines the outputs of input playables by
 * weight, by layer or by replaying a captured pose. An output is a set of values with a mask of
 * those written, plus optional root motion and human poses, and each Evaluate fills one that its
 * caller owns. The weighted mixer sums its inputs through a temporary output, whereas the layer
 * mixer and the pose playable keep outputs between passes. Those two need AllocateMemory before
 * Evaluate and otherwise report that nothing was written.
 */
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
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

namespace
{
// Human output needs root motion even when root motion itself is not asked for. Creation, copying,
// blending and the reuse test in AllocateMemory all go by this one condition, so a change here
// reaches all of them.
bool WantsMotion(const AnimationEvaluationConstant& constant)
{
    return constant.rootMotion || constant.human;
}

const zivizad::HumanPoseMask& FullMask()
{
    // Built on first use and kept for the rest of the program, so references to it can be handed
    // out freely.
    static const zivizad::HumanPoseMask full = zivizad::FullHumanPoseMask();
    return full;
}

const zivizad::HumanPoseMask& MaskOf(const zivizad::HumanPoseMask* const mask)
{
    // A null mask stands for the whole body. The result refers either to the caller's own mask or
    // to the shared full one, so it must not outlive the caller's.
    return mask != nullptr ? *mask : FullMask();
}

zivizad::HumanPose* NewHumanPose(zivizad::memory::Allocator& allocator)
{
    zivizad::HumanPose* const pose = zivizad::memory::NewRecord<zivizad::HumanPose>(allocator, 16);
    zivizad::HumanPoseReset(*pose);
    return pose;
}

void FreeHumanPose(zivizad::HumanPose* const pose, zivizad::memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The pose was placed in memory from the allocator, so its destructor has to be run by hand
    // before that memory goes back.
    pose->~HumanPose();
    allocator.Free(pose);
}
} // namespace

AnimationOutput* CreateAnimationOutput(const AnimationEvaluationConstant& constant,
                                       zivizad::memory::Allocator& allocator)
{
    AnimationOutput* const output = CreateAnimationOutput(*constant.values, allocator);
    if (WantsMotion(constant))
    {
        output->rootMotion = zivizad::memory::NewRecord<zivizad::RootMotionOutput>(allocator, 16);
        zivizad::RootMotionOutputInit(*output->rootMotion);
    }
    // Human output implies root motion through WantsMotion, so an output with a human pose made
    // here also has root motion.
    if (constant.human)
    {
        output->humanPose = NewHumanPose(allocator);
        if (!constant.singleHumanPose)
            output->secondHumanPose = NewHumanPose(allocator);
    }
    return output;
}

void DestroyAnimationOutput(AnimationOutput* const output, zivizad::memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // The allocator must be the one the output was created with. The parts go before the record,
    // which holds the only pointers to them, and FreeHumanPose accepts the poses that were not
    // made.
    FreeHumanPose(output->secondHumanPose, allocator);
    FreeHumanPose(output->humanPose, allocator);
    if (output->rootMotion != nullptr)
        allocator.Free(output->rootMotion);
    zivizad::DestroyValueArrayMask(output->mask, allocator);
    zivizad::DestroyValueArray(output->values, allocator);
    allocator.Free(output);
}

void CopyAnimationOutput(const AnimationOutput& source, const AnimationOutput& destination,
                         const AnimationEvaluationConstant& constant, const zivizad::HumanPoseMask& mask)
{
    // The two calls take their arguments in opposite order: source first for the values,
    // destination first for the mask. Both are copied whole, as the human mask restricts only the
    // motion and the poses below.
    zivizad::ValueArrayCopy(*source.values, *destination.values);
    zivizad::CopyValueArrayMask(*destination.mask, *source.mask);
    // The flags tell what the evaluation wants and the pointers what each output has. Both are
    // tested because the two outputs may have been made for different flags.
    if (WantsMotion(constant) && source.rootMotion != nullptr && destination.rootMotion != nullptr)
        zivizad::RootMotionOutputCopy(*destination.rootMotion, *source.rootMotion, constant.rootMotion, constant.human,
                                      mask);
    if (!constant.human)
        return;
    if (source.humanPose != nullptr && destination.humanPose != nullptr)
        zivizad::HumanPoseMaskedCopy(*destination.humanPose, *source.humanPose, mask);
    if (source.secondHumanPose != nullptr && destination.secondHumanPose != nullptr)
        zivizad::HumanPoseMaskedCopy(*destination.secondHumanPose, *source.secondHumanPose, mask);
}

void AnimationMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                      const AnimationEvaluationInput& input, const AnimationOutput& output)
{
    // Counts the inputs that contribute and notes the lowest such port, which decides between the
    // empty, the pass-through and the blending case.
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
        // A cleared mask tells the caller that no value was written, so the values themselves can
        // stay as they are.
        zivizad::ClearValueArrayMask(*output.mask);
        ResetAnimationOutputMotion(constant, output);
        return;
    }
    // A lone input at exactly 1 writes straight into the caller's output and needs no temporary
    // buffers. A lone input at 0.5 takes the blending path instead, because the rest of its weight
    // has to come from the defaults.
    if (weightedCount == 1 && GetInputWeight(first) == 1.0f)
    {
        GetAnimationInput(first)->Evaluate(constant, input, output);
        return;
    }

    zivizad::memory::ZivizadAllocator temporary{MemoryLabel::TempAlloc};
    zivizad::ClearValueArrayMask(*output.mask);
    const bool motion = WantsMotion(constant) && output.rootMotion != nullptr;
    const bool human = constant.human && output.humanPose != nullptr;
    const zivizad::HumanPoseMask& humanMask = MaskOf(input.humanMask);
    // The inputs are added onto these buffers, so whatever the caller's output held must be gone
    // before the first one.
    if (motion)
        zivizad::RootMotionOutputClearForSum(*output.rootMotion);
    if (human)
        zivizad::HumanPoseClear(*output.humanPose);
    if (human && output.secondHumanPose != nullptr)
        zivizad::HumanPoseClear(*output.secondHumanPose);
    // Values need a weight each, since an input's mask can leave some of them out. Motion and
    // poses make do with the single sum in total.
    zivizad::ValueArrayWeight* const weights = zivizad::CreateValueArrayWeight(*constant.values, temporary);
    // One scratch output serves all inputs in turn, so each result must be added up before the
    // next input is evaluated. It is made from the same constant, which guarantees its root motion
    // when motion is set and its human pose when human is set.
    AnimationOutput* const scratch = CreateAnimationOutput(constant, temporary);
    float total = 0.0f;
    // Ports below first failed this same test in the counting loop. Written as a negated
    // comparison, the test also skips a weight that is not a number.
    for (int32_t port = first; port < GetInputCount(); ++port)
    {
        AnimationPlayable* const node = GetAnimationInput(port);
        const float weight = GetInputWeight(port);
        if (node == nullptr || !(weight > 0.0f))
            continue;
        node->Evaluate(constant, input, *scratch);
        zivizad::ValueArrayAccumulate(*output.values, *weights, *output.mask, *scratch->values, *scratch->mask, weight);
        if (motion)
            zivizad::RootMotionOutputAdd(*output.rootMotion, *scratch->rootMotion, constant.rootMotion, human,
                                         humanMask, weight);
        if (human)
            zivizad::HumanPoseAccumulate(*output.humanPose, *scratch->humanPose, weight);
        if (human && output.secondHumanPose != nullptr && scratch->secondHumanPose != nullptr)
            zivizad::HumanPoseAccumulate(*output.secondHumanPose, *scratch->secondHumanPose, weight);
        total += weight;
    }
    // Runs once all inputs are in, as only then are the weights final. Inputs at 0.25 and 0.5 that
    // both write a value leave 0.25 of it to the defaults.
    zivizad::ValueArrayCompleteWithDefaults(*output.values, *output.mask, *weights, constant.defaultValues);
    if (motion)
        zivizad::RootMotionOutputFinish(*output.rootMotion, constant.rootMotion, human, humanMask, total);
    if (human)
        zivizad::HumanPoseCompleteWeight(*output.humanPose, total);
    if (human && output.secondHumanPose != nullptr)
        zivizad::HumanPoseCompleteWeight(*output.secondHumanPose, total);
    // Both were taken from the temporary allocator, so they are returned while it still exists.
    DestroyAnimationOutput(scratch, temporary);
    zivizad::DestroyValueArrayWeight(weights, temporary);
}

AnimationLayerMixerPlayable::AnimationLayerMixerPlayable()
{
    // The layer array now points into this object, so the mixer must stay at its address while the
    // array uses that room.
    m_Layers.assign_external_room(&m_FirstLayer, 1);
}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    FreeLayerOutputs();
}

void AnimationLayerMixerPlayable::FreeLayerOutputs()
{
    for (AnimationOutput* const output : m_LayerOutputs)
        DestroyAnimationOutput(output, GetAllocator());
    // Leaves an empty list behind, so the destructor finds nothing to free again after
    // ReleaseResources.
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
    // The base connects first because the input count read below may change with it. Records are
    // only ever added, so a layer keeps its settings when its input is replaced. With one record
    // and three inputs, two are appended, each an override layer without masks.
    const bool connected = AnimationPlayable::SetInputConnection(node, port);
    if (connected)
    {
        while (m_Layers.size() < static_cast<size_t>(GetInputCount()))
            m_Layers.push_back(LayerMixerLayer{});
    }
    return connected;
}

void AnimationLayerMixerPlayable::GatherEvaluationLines(dynamic_array<const void*>& lines) const
{
    // Takes the array's current data pointer, which may lie inside this object or on the heap.
    // Each kept output then adds both its record and the buffers it points to.
    GatherMemoryLines(m_Layers.data(), m_Layers.size() * sizeof(LayerMixerLayer), lines);
    for (const AnimationOutput* const output : m_LayerOutputs)
    {
        GatherMemoryLines(output, sizeof(AnimationOutput), lines);
        GatherOutputLines(*output, lines);
    }
}

void AnimationLayerMixerPlayable::AllocateMemory(const AnimationEvaluationConstant& constant)
{
    if (IsAllocated())
        return;
    // Outputs made for other evaluation flags are made again.
    const bool differentFlags =
        !m_LayerOutputs.empty() &&
        ((m_LayerOutputs[0]->rootMotion != nullptr) != WantsMotion(constant) ||
         (m_LayerOutputs[0]->humanPose != nullptr) != constant.human ||
         (m_LayerOutputs[0]->secondHumanPose != nullptr) != (constant.human && !constant.singleHumanPose));
    // Looking at the first output is enough for the flags, as all of them are made together from
    // one constant. Two outputs for three inputs means that both are freed and three are made.
    if (m_LayerOutputs.size() != static_cast<size_t>(GetInputCount()) || differentFlags)
    {
        FreeLayerOutputs();
        for (int32_t layer = 0; layer < GetInputCount(); ++layer)
            m_LayerOutputs.push_back(CreateAnimationOutput(constant, GetAllocator()));
    }
    // Applies to reused outputs as well, so layers start from the defaults and not from an earlier
    // run. The first layer's values matter most, because LayerInput shows them to nodes as the
    // current values.
    for (AnimationOutput* const output : m_LayerOutputs)
    {
        if (constant.defaultValues != nullptr)
            zivizad::ValueArrayCopy(*constant.defaultValues, *output->values);
    }
    SetAllocated(true);
}

AnimationEvaluationInput AnimationLayerMixerPlayable::LayerInput(const AnimationEvaluationInput& input,
                                                                 const int32_t layer) const
{
    // Everything not set below passes through from the caller. The layer's body mask replaces the
    // caller's and is not combined with it. Every layer sees the first layer's kept values as
    // current, so m_LayerOutputs must not be empty.
    AnimationEvaluationInput copy = input;
    const LayerMixerLayer& record = m_Layers[static_cast<size_t>(layer)];
    copy.additive = record.additive;
    copy.humanMask = record.bodyMask != nullptr ? record.bodyMask : input.humanMask;
    copy.currentValues = m_LayerOutputs[0]->values;
    return copy;
}

void AnimationLayerMixerPlayable::EvaluateOneLayer(const AnimationEvaluationConstant& constant,
                                                   const AnimationEvaluationInput& input, const AnimationOutput& output,
                                                   AnimationPlayable* const node)
{
    // One layer is evaluated whatever its weight.
    const AnimationEvaluationInput layerInput = LayerInput(input, 0);
    // The node writes into the caller's output, not into the kept one, so the current values it is
    // shown are still those from before this evaluation.
    if (node != nullptr)
        node->Evaluate(constant, layerInput, output);
    else
    {
        zivizad::ClearValueArrayMask(*output.mask);
        ResetAnimationOutputMotion(constant, output);
    }
    // Masking only unmarks values as written; their contents stay in the array.
    if (const zivizad::ValueArrayMask* const valueMask = m_Layers[0].valueMask)
        zivizad::AndValueArrayMask(*output.mask, *valueMask);
    if (constant.human && output.humanPose != nullptr)
    {
        const zivizad::HumanPoseMask& body = MaskOf(layerInput.humanMask);
        zivizad::HumanPoseApplyMask(*output.humanPose, body);
        if (output.secondHumanPose != nullptr)
            zivizad::HumanPoseApplyMask(*output.secondHumanPose, body);
    }
    // Comes after the masking, so the kept output carries the same restrictions and the full mask
    // suffices. The next pass reads these values as its current ones.
    CopyAnimationOutput(output, *m_LayerOutputs[0], constant, FullMask());
}

bool AnimationLayerMixerPlayable::EvaluateOneLayerThrough(const AnimationEvaluationConstant& constant,
                                                          const AnimationEvaluationInput& input,
                                                          const AnimationOutput& output, AnimationPlayable& node)
{
    // The same condition as in GetOneLayerThroughOutput; the two must agree, or a caller would be
    // given an output that is not the one filled.
    if (GetInputCount() != 1 || m_LayerOutputs.size() != 1)
        return false;
    EvaluateOneLayer(constant, input, output, &node);
    return true;
}

void AnimationLayerMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                           const AnimationEvaluationInput& input, const AnimationOutput& output)
{
    // The loop below indexes the kept outputs by port, so their number must equal the input count.
    // It does not before AllocateMemory has run, or after an input was added since.
    if (m_LayerOutputs.size() != static_cast<size_t>(GetInputCount()) || m_LayerOutputs.empty())
    {
        zivizad::ClearValueArrayMask(*output.mask);
        ResetAnimationOutputMotion(constant, output);
        return;
    }
    if (GetInputCount() == 1)
    {
        EvaluateOneLayer(constant, input, output, GetAnimationInput(0));
        return;
    }
    const bool motion = WantsMotion(constant) && output.rootMotion != nullptr;
    const bool human = constant.human && output.humanPose != nullptr;
    const auto layerInput = [&](const int32_t layer) { return LayerInput(input, layer); };

    // The mask marks the values no layer wrote yet, inverted at the end.
    zivizad::SetValueArrayMask(*output.mask, 1);
    ResetAnimationOutputMotion(constant, output);
    // Stays null without an avatar or without human data in it, and both hands are then masked out
    // below.
    const zivizad::Human* const humanConstant =
        constant.avatar != nullptr && !constant.avatar->m_Human.IsNull() ? constant.avatar->m_Human.Get() : nullptr;
    // Goes in port order, so a higher port is laid over the result of the lower ones. A skipped
    // layer is not evaluated and its kept output stays as the last pass left it.
    for (int32_t layer = 0; layer < GetInputCount(); ++layer)
    {
        AnimationPlayable* const node = GetAnimationInput(layer);
        const float weight = GetInputWeight(layer);
        if (node == nullptr || !(weight > 0.0f))
            continue;
        AnimationOutput& target = *m_LayerOutputs[static_cast<size_t>(layer)];
        // The layer is evaluated in full into its own output, and its weight counts only when that
        // is blended into the caller's.
        node->Evaluate(constant, layerInput(layer), target);
        const LayerMixerLayer& record = m_Layers[static_cast<size_t>(layer)];
        if (record.valueMask != nullptr)
            zivizad::AndValueArrayMask(*target.mask, *record.valueMask);
        // Without default values no layer's values are blended, the mask stays at 1 throughout,
        // and the inversion at the end reports nothing as written.
        if (constant.defaultValues != nullptr)
            zivizad::ValueArrayLayerBlend(*constant.defaultValues, *target.values, *target.mask, record.additive,
                                          *output.values, *output.mask, weight);
        if (!motion && !human)
            continue;
        // A copy and not a reference, because the hand bits may be switched off below while the
        // original mask is shared with other evaluations.
        zivizad::HumanPoseMask body = MaskOf(layerInput(layer).humanMask);
        // Additive layers leave root motion alone. At a weight of 1 or more the layer's motion
        // replaces what is there. At 0.5 it is blended in, provided that the layer and the
        // evaluation both have root motion on, or that human output is wanted and the body mask
        // includes the root.
        if (motion && !record.additive && target.rootMotion != nullptr)
        {
            if (weight >= 1.0f)
                zivizad::RootMotionOutputCopy(*output.rootMotion, *target.rootMotion, constant.rootMotion, human, body);
            else if ((record.rootMotion && constant.rootMotion) ||
                     (human && zivizad::HumanPoseMaskBit(body, zivizad::kMaskRootBit)))
                zivizad::RootMotionOutputBlend(*output.rootMotion, *target.rootMotion, constant.rootMotion, human, body,
                                               weight);
        }
        if (!human || target.humanPose == nullptr)
            continue;
        // Finger muscles only of the hands the avatar has.
        if (humanConstant == nullptr || !humanConstant->m_HasLeftHand)
            zivizad::SetHumanPoseMaskBit(body, zivizad::kMaskLeftHandBit, false);
        if (humanConstant == nullptr || !humanConstant->m_HasRightHand)
            zivizad::SetHumanPoseMaskBit(body, zivizad::kMaskRightHandBit, false);
        // Chosen once so that both poses of a layer are combined the same way. The second pose
        // takes part only if the body mask includes the root.
        const auto blend = record.additive ? &zivizad::HumanPoseAddBlend : &zivizad::HumanPoseBlend;
        blend(*output.humanPose, *target.humanPose, body, weight);
        if (output.secondHumanPose != nullptr && target.secondHumanPose != nullptr &&
            zivizad::HumanPoseMaskBit(body, zivizad::kMaskRootBit))
            blend(*output.secondHumanPose, *target.secondHumanPose, body, weight);
    }
    // From here on 1 means written, as callers expect. If layers wrote only the first of two
    // values, the mask goes from 0, 1 to 1, 0.
    zivizad::InvertValueArrayMask(*output.mask);
}

AnimationPosePlayable::~AnimationPosePlayable()
{
    FreePose();
}

void AnimationPosePlayable::FreePose()
{
    DestroyAnimationOutput(m_Pose, GetAllocator());
    // The null pointer makes a second call harmless and sends Evaluate down its empty path.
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
    // The new pose has no capture in it yet. One is taken at the first PreEvaluate that finds a
    // request.
    m_Pose = CreateAnimationOutput(constant, GetAllocator());
    SetAllocated(true);
}

void AnimationPosePlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                     const AnimationOutput& output)
{
    if (m_Pose == nullptr)
    {
        zivizad::ClearValueArrayMask(*output.mask);
        ResetAnimationOutputMotion(constant, output);
        return;
    }
    // The capture is stored with the full mask, so each replay can be restricted by whatever mask
    // its own input brings.
    CopyAnimationOutput(*m_Pose, output, constant, MaskOf(input.humanMask));
}

void AnimationPosePlayable::PreEvaluate(const AnimationEvaluationConstant& constant, const AnimationOutput& output)
{
    // A request made before the pose exists stays pending until there is memory to hold it. Once
    // served it is cleared, so one request captures one frame and later frames do not overwrite
    // it.
    if (m_CaptureRequested && m_Pose != nullptr)
    {
        CopyAnimationOutput(output, *m_Pose, constant, FullMask());
        m_CaptureRequested = false;
    }
    AnimationPlayable::PreEvaluate(constant, output);
}
