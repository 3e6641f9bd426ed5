#pragma once

#include <cstdint>

#include "Runtime/Animation/Playables/AnimationPlayable.h"

// An output's buffers for a value layout: values and written-value mask.
AnimationOutput* CreateAnimationOutput(const zivizad::ValueArrayConstant& constant,
                                       zivizad::memory::Allocator& allocator);
// The same with root motion when the evaluation wants root motion or human output, and
// its human poses (the second unless it asks for a single pose) when it wants human output.
AnimationOutput* CreateAnimationOutput(const AnimationEvaluationConstant& constant,
                                       zivizad::memory::Allocator& allocator);
void DestroyAnimationOutput(AnimationOutput* output, zivizad::memory::Allocator& allocator);
// Values and mask of source into destination; root motion and human poses, where both
// have them, restricted by the human mask.
void CopyAnimationOutput(const AnimationOutput& source, const AnimationOutput& destination,
                         const AnimationEvaluationConstant& constant, const zivizad::HumanPoseMask& mask);

// Blends its inputs by their weights, unnormalised: a total below 1 is filled up with the
// defaults, above 1 scales the linear values; integers come from the heaviest input.
class AnimationMixerPlayable final : public AnimationPlayable
{
public:
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  const AnimationOutput& output) override;
};

struct LayerMixerLayer
{
    bool rootMotion;
    bool additive;
    // Which values the layer may write; null: all.
    const zivizad::ValueArrayMask* valueMask;
    const zivizad::HumanPoseMask* bodyMask;
};

// Stacks its inputs as layers, override or additive, each restricted by its value mask;
// every layer's result is kept in an output of its own between passes. Line aligned, the
// first layer's record inside it on the line of the layer array that a frame reads.
class alignas(64) AnimationLayerMixerPlayable final : public AnimationPlayable
{
public:
    AnimationLayerMixerPlayable();
    ~AnimationLayerMixerPlayable() override;

    void ReleaseResources() override;
    // Keeps a layer record per input.
    bool SetInputConnection(Playable* node, int32_t port) override;
    void AllocateMemory(const AnimationEvaluationConstant& constant) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  const AnimationOutput& output) override;
    void GatherEvaluationLines(dynamic_array<const void*>& lines) const override;

    // Evaluate for a mixer of one layer whose node would hand its whole evaluation to node
    // (a mixer weighing that input alone, at 1); false, nothing done, for a mixer Evaluate
    // would not run so.
    bool EvaluateOneLayerThrough(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                 const AnimationOutput& output, AnimationPlayable& node);

    LayerMixerLayer& GetLayer(int32_t index) { return m_Layers[static_cast<size_t>(index)]; }
    const AnimationOutput* GetLayerOutput(int32_t index) const { return m_LayerOutputs[static_cast<size_t>(index)]; }
    // The kept output EvaluateOneLayerThrough evaluates into, or null when it would not.
    const AnimationOutput* GetOneLayerThroughOutput() const
    {
        return GetInputCount() == 1 && m_LayerOutputs.size() == 1 ? m_LayerOutputs[0] : nullptr;
    }

private:
    void FreeLayerOutputs();
    AnimationEvaluationInput LayerInput(const AnimationEvaluationInput& input, int32_t layer) const;
    // The one layer evaluated by node (null: none), masked and kept.
    void EvaluateOneLayer(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                          const AnimationOutput& output, AnimationPlayable* node);

    dynamic_array<AnimationOutput*> m_LayerOutputs{MemoryLabel::DynamicArray};
    dynamic_array<LayerMixerLayer> m_Layers{MemoryLabel::DynamicArray};
    // The room m_Layers starts in; a second layer moves them all to the heap.
    LayerMixerLayer m_FirstLayer{};
};

// Replays the pose it captured at the PreEvaluate after a capture was requested.
class AnimationPosePlayable final : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override;

    void ReleaseResources() override;
    void AllocateMemory(const AnimationEvaluationConstant& constant) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  const AnimationOutput& output) override;
    void PreEvaluate(const AnimationEvaluationConstant& constant, const AnimationOutput& output) override;

    void RequestCapture() { m_CaptureRequested = true; }
    bool IsCaptureRequested() const { return m_CaptureRequested; }

private:
    void FreePose();

    AnimationOutput* m_Pose = nullptr;
    bool m_CaptureRequested = false;
};
