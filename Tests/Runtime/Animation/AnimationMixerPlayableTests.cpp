#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

namespace
{
using zivizad::math::float4;

// Writes fixed values: floats and the int where given (NaN / -1 leave them unwritten).
class FixedPlayable : public AnimationPlayable
{
public:
    FixedPlayable(std::vector<float> writtenFloats, const int32_t writtenInt, const bool writesPosition,
                  const float4 writtenPosition)
        : floats(std::move(writtenFloats)), integer(writtenInt), position(writesPosition), at(writtenPosition)
    {
    }

    void Evaluate(const AnimationEvaluationConstant&, const AnimationEvaluationInput& input,
                  const AnimationOutput& output) override
    {
        ++evaluated;
        sawAdditive = input.additive;
        zivizad::ClearValueArrayMask(*output.mask);
        for (size_t i = 0; i < floats.size(); ++i)
        {
            if (floats[i] == floats[i])
            {
                output.values->m_FloatValues.Get()[i] = floats[i];
                output.mask->m_FloatValues.Get()[i] = 1;
            }
        }
        if (integer != -1)
        {
            output.values->m_IntValues.Get()[0] = integer;
            output.mask->m_IntValues.Get()[0] = 1;
        }
        if (position)
        {
            output.values->m_PositionValues.Get()[0] = at;
            output.mask->m_PositionValues.Get()[0] = 1;
        }
    }

    std::vector<float> floats;
    int32_t integer;
    bool position;
    float4 at;
    int evaluated = 0;
    bool sawAdditive = false;
};

constexpr float kUnwritten = __builtin_nanf("");

class AnimationMixerPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two floats, an int, a position; defaults 10 each.
        layout = zivizad::CreateValueArrayConstant(zivizad::kFloatValue, 4, heap);
        zivizad::ValueConstant* const entries = layout->m_Values.Get();
        entries[2] = {2, 0, zivizad::kIntValue, 0};
        entries[3] = {3, 0, zivizad::kPositionValue, 0};
        defaults = zivizad::CreateValueArray(*layout, heap);
        defaults->m_FloatValues.Get()[0] = defaults->m_FloatValues.Get()[1] = 10.0f;
        defaults->m_PositionValues.Get()[0] = float4{10, 10, 10, 0};
        constant.values = layout;
        constant.defaultValues = defaults;
        output = CreateAnimationOutput(*layout, heap);
    }

    void TearDown() override
    {
        for (AnimationPlayable* const root : roots)
            root->DestroyTree(heap);
        DestroyAnimationOutput(output, heap);
        zivizad::DestroyValueArray(defaults, heap);
        zivizad::DestroyValueArrayConstant(layout, heap);
    }

    template <class T>
    T& Root()
    {
        T* const root = NewAnimationPlayable<T>(heap);
        roots.push_back(root);
        return *root;
    }

    FixedPlayable* Input(AnimationPlayable& parent, const float weight, std::vector<float> floats,
                         const int32_t integer = -1, const bool position = false, const float4 at = {})
    {
        FixedPlayable* const input =
            NewAnimationPlayable<FixedPlayable>(heap, std::move(floats), integer, position, at);
        ConnectQuiet(input, &parent, -1, -1);
        parent.SetInputWeight(parent.GetInputCount() - 1, weight);
        return input;
    }

    void Run(AnimationPlayable& root)
    {
        VisitAllocateMemory(root, constant);
        ClearAnimationOutput(constant, input, *output);
        root.Evaluate(constant, input, *output);
        FinishAnimationOutput(constant, input, *output);
    }

    float Float(const int index) const { return output->values->m_FloatValues.Get()[index]; }

    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    zivizad::ValueArrayConstant* layout = nullptr;
    zivizad::ValueArray* defaults = nullptr;
    AnimationEvaluationConstant constant;
    AnimationEvaluationInput input;
    AnimationOutput* output = nullptr;
    std::vector<AnimationPlayable*> roots;
};
} // namespace

TEST_F(AnimationMixerPlayableTest, MixersFillLowTotalsWithDefaultsAndLetTheHeaviestIntegerWin)
{
    AnimationMixerPlayable& partial = Root<AnimationMixerPlayable>();
    Input(partial, 0.5f, {2.0f, kUnwritten}, 5);
    Input(partial, 0.25f, {4.0f, 8.0f}, 7);
    Run(partial);
    EXPECT_FLOAT_EQ(Float(0), 0.5f * 2 + 0.25f * 4 + 0.25f * 10);
    EXPECT_FLOAT_EQ(Float(1), 0.25f * 8 + 0.75f * 10) << "written by the second input only";
    EXPECT_EQ(output->values->m_IntValues.Get()[0], 5);

    AnimationMixerPlayable& full = Root<AnimationMixerPlayable>();
    Input(full, 1.0f, {kUnwritten, kUnwritten}, 5, true, float4{1, 2, 3, 0});
    Input(full, 1.0f, {kUnwritten, kUnwritten}, 7, true, float4{1, 1, 1, 0});
    Run(full);
    const float4 sum = output->values->m_PositionValues.Get()[0];
    EXPECT_EQ(sum.x + sum.y + sum.z, 2.0f + 3.0f + 4.0f) << "1 + 1 sums";
    EXPECT_EQ(output->values->m_IntValues.Get()[0], 5) << "a tie keeps the earlier input";

    AnimationMixerPlayable& silent = Root<AnimationMixerPlayable>();
    FixedPlayable* const muted = Input(silent, 0.0f, {1.0f, 1.0f});
    Run(silent);
    EXPECT_EQ(muted->evaluated, 0);
    EXPECT_EQ(Float(0), 10.0f) << "all weights 0: the defaults";
}

TEST_F(AnimationMixerPlayableTest, LayersOverrideOrAddAndASingleLayerAlwaysEvaluates)
{
    AnimationLayerMixerPlayable& single = Root<AnimationLayerMixerPlayable>();
    FixedPlayable* const only = Input(single, 0.0f, {2.0f, kUnwritten});
    Run(single);
    EXPECT_EQ(only->evaluated, 1) << "one layer, weight 0";
    EXPECT_EQ(Float(0), 2.0f);
    EXPECT_EQ(single.GetLayerOutput(0)->values->m_FloatValues.Get()[0], 2.0f) << "kept for the next pass";

    struct Case
    {
        bool additive;
        float weight;
        float expected0;
    };
    for (const Case c : {Case{true, 0.5f, 2.0f + 0.5f * 6.0f}, Case{false, 1.0f, 6.0f}, Case{false, 0.5f, 4.0f}})
    {
        AnimationLayerMixerPlayable& layers = Root<AnimationLayerMixerPlayable>();
        Input(layers, 1.0f, {2.0f, 4.0f});
        FixedPlayable* const upper = Input(layers, c.weight, {6.0f, kUnwritten});
        layers.GetLayer(1).additive = c.additive;
        Run(layers);
        EXPECT_FLOAT_EQ(Float(0), c.expected0) << c.additive << " " << c.weight;
        EXPECT_EQ(Float(1), 4.0f) << "the upper layer did not write it";
        EXPECT_EQ(upper->sawAdditive, c.additive);
    }
}

TEST_F(AnimationMixerPlayableTest, APosePlayableReplaysItsCaptureUntilTheNextOne)
{
    AnimationPosePlayable& pose = Root<AnimationPosePlayable>();
    pose.AllocateMemory(constant);
    AnimationOutput* const previous = CreateAnimationOutput(*layout, heap);
    const auto capture = [&](const float value)
    {
        previous->values->m_FloatValues.Get()[0] = value;
        zivizad::SetValueArrayMask(*previous->mask, 1);
        pose.PreEvaluate(constant, *previous);
    };
    pose.RequestCapture();
    capture(3.0f);
    EXPECT_FALSE(pose.IsCaptureRequested());
    for (const float later : {4.0f, 5.0f})
    {
        capture(later);
        pose.Evaluate(constant, input, *output);
        EXPECT_EQ(Float(0), 3.0f);
    }
    pose.RequestCapture();
    capture(6.0f);
    pose.Evaluate(constant, input, *output);
    EXPECT_EQ(Float(0), 6.0f);
    DestroyAnimationOutput(previous, heap);
}
