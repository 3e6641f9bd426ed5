/*
 * Checks the arithmetic that blends animated values, with one value of each type. Weighted inputs
 * are accumulated into a result while a weight array and a mask of touched values keep track of
 * what arrived; completion then fills up missing weight from the defaults and normalises the
 * quaternions. Layer blending and differences from a reference are tested as separate operations
 * on the same kind of arrays. The last test covers the quaternion and rounding helpers at zero,
 * negative zero and large numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Zivizad/Math/QuaternionMath.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tests/Runtime/Animation/Zivizad/ZivizadExpect.h"

using namespace zivizad;
using zivizad::math::float4;

namespace
{
// One value of each blended type: position, quaternion, scale, float, int.
class ZivizadBlendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const uint32_t types[] = {kPositionValue, kQuaternionValue, kScaleValue, kFloatValue, kIntValue};
        // Created as five floats and then rewritten entry by entry, one type each. This has to
        // happen before any array is made, since the arrays are laid out from this constant. Each
        // type occurs once, so its value is in slot 0 of its own array.
        m_Constant = CreateValueArrayConstant(kFloatValue, 5, m_Heap);
        for (uint32_t i = 0; i < 5; ++i)
        {
            m_Constant->m_Values[i] = {i, 0, types[i], 0};
        }
    }

    void TearDown() override
    {
        for (ValueArray* values : m_Arrays)
            DestroyValueArray(values, m_Heap);
        for (ValueArrayMask* mask : m_Masks)
            DestroyValueArrayMask(mask, m_Heap);
        DestroyValueArrayWeight(m_Weights, m_Heap);
        DestroyValueArrayConstant(m_Constant, m_Heap);
    }

    // The fixture owns the array and frees it in TearDown. The vector stores pointers, so
    // references returned earlier stay valid when it grows.
    ValueArray& Values()
    {
        m_Arrays.push_back(CreateValueArray(*m_Constant, m_Heap));
        return *m_Arrays.back();
    }

    // Gives all values the same byte. As an input mask, 1 lets a value take part; as a touched
    // mask, 0 means that nothing has been written yet.
    ValueArrayMask& Mask(const uint8_t value)
    {
        m_Masks.push_back(CreateValueArrayMask(*m_Constant, m_Heap));
        SetValueArrayMask(*m_Masks.back(), value);
        return *m_Masks.back();
    }

    // Just one weight array is tracked. A test that needs a new one has to destroy the old one and
    // reset m_Weights first, or the old one is never freed.
    ValueArrayWeight& Weights()
    {
        m_Weights = CreateValueArrayWeight(*m_Constant, m_Heap);
        return *m_Weights;
    }

    memory::ZivizadAllocator m_Heap{MemoryLabel::Animation};
    ValueArrayConstant* m_Constant = nullptr;
    ValueArrayWeight* m_Weights = nullptr;
    std::vector<ValueArray*> m_Arrays;
    std::vector<ValueArrayMask*> m_Masks;
};

float Length(const float4 q)
{
    return std::sqrt(math::Dot(q, q));
}
} // namespace

TEST_F(ZivizadBlendTest, AccumulationAlignsQuaternionsAndKeepsTheHeaviestInt)
{
    ValueArray& result = Values();
    ValueArrayWeight& weights = Weights();
    ValueArrayMask& touched = Mask(0);
    const ValueArrayMask& all = Mask(1);
    ValueArray& first = Values();
    ValueArray& second = Values();
    first.m_QuaternionValues[0] = {0.6f, 0, 0, 0.8f};
    // The dot product is -0.96, so the second quaternion is negated before it is added. Unaligned,
    // x would be 0.18 - 0.48 = -0.30 instead of 0.66, and the two nearly equal rotations would
    // largely cancel out.
    second.m_QuaternionValues[0] = {-0.8f, 0, 0, -0.6f}; // dot with the first < 0
    first.m_PositionValues[0] = {1, 0, 0, 0};
    second.m_PositionValues[0] = {0, 1, 0, 0};
    first.m_IntValues[0] = 3;
    second.m_IntValues[0] = 4;

    ValueArrayAccumulate(result, weights, touched, first, all, 0.3f);
    ValueArrayAccumulate(result, weights, touched, second, all, 0.6f);
    // 0.3 q1 - 0.6 q2 before completion.
    ExpectFloat4Near(result.m_QuaternionValues[0], {0.3f * 0.6f + 0.6f * 0.8f, 0, 0, 0.3f * 0.8f + 0.6f * 0.6f});
    ExpectFloat4Near(result.m_PositionValues[0], {0.3f, 0.6f, 0, 0});
    EXPECT_NEAR(weights.m_PositionValues[0], 0.9f, 1e-6f);
    EXPECT_EQ(result.m_IntValues[0], 4); // 0.6 beats 0.3
    EXPECT_EQ(touched.m_IntValues[0], 1);

    // Equal weights keep the earlier input.
    ValueArray& tie = Values();
    // The weights still hold the totals of the blend above. The cleared mask makes the first input
    // count as a fresh start; otherwise its integer would have to beat the old weight and 3 would
    // never be stored.
    ValueArrayMask& tieTouched = Mask(0);
    ValueArrayAccumulate(tie, weights, tieTouched, first, all, 0.6f);
    ValueArrayAccumulate(tie, weights, tieTouched, second, all, 0.6f);
    EXPECT_EQ(tie.m_IntValues[0], 3);

    // A value outside the input mask stays untouched.
    ValueArray& untouched = Values();
    ValueArrayMask& none = Mask(0);
    ValueArrayMask& noneTouched = Mask(0);
    ValueArrayAccumulate(untouched, weights, noneTouched, first, none, 1.0f);
    EXPECT_EQ(noneTouched.m_PositionValues[0], 0);
    ExpectFloat4Near(untouched.m_QuaternionValues[0], math::kQuaternionIdentity);
}

TEST_F(ZivizadBlendTest, CompletionAddsTheMissingWeightOfTheDefaultAndNormalises)
{
    ValueArray& defaults = Values();
    defaults.m_PositionValues[0] = {2, 0, 0, 0};
    defaults.m_FloatValues[0] = 10;
    const ValueArrayMask& all = Mask(1);
    ValueArray& input = Values();
    input.m_PositionValues[0] = {0, 4, 0, 0};
    input.m_QuaternionValues[0] = {0, 0, 0.6f, 0.8f};

    // Weight 0.5 leaves half to the defaults: position 0.5 × 4 = 2 in y plus 0.5 × 2 = 1 in x, and
    // float 0.5 × 10 = 5. Weight 1.5 is above 1, so nothing is missing, and the sum is not scaled
    // back: 1.5 × 4 = 6.
    for (const float weight : {0.5f, 1.5f})
    {
        ValueArray& result = Values();
        ValueArrayWeight& weights = Weights();
        ValueArrayMask& touched = Mask(0);
        ValueArrayAccumulate(result, weights, touched, input, all, weight);
        ValueArrayCompleteWithDefaults(result, touched, weights, &defaults);
        if (weight < 1)
        {
            ExpectFloat4Near(result.m_PositionValues[0], {1, 2, 0, 0}); // half of the default added
            EXPECT_NEAR(result.m_FloatValues[0], 5, 1e-6f);
        }
        else
        {
            ExpectFloat4Near(result.m_PositionValues[0], {0, 6, 0, 0}); // nothing added
            EXPECT_NEAR(result.m_FloatValues[0], 0, 1e-6f);
        }
        EXPECT_NEAR(Length(result.m_QuaternionValues[0]), 1.0f, 1e-6f);
        // Released by hand because the next call of Weights() overwrites the pointer that TearDown
        // frees.
        DestroyValueArrayWeight(m_Weights, m_Heap);
        m_Weights = nullptr;
    }

    // Without defaults the touched quaternions are still normalised.
    ValueArray& result = Values();
    ValueArrayWeight& weights = Weights();
    ValueArrayMask& touched = Mask(0);
    // Accumulating with weight 3 gives a quaternion three times too long, so getting the input
    // back proves the normalisation.
    ValueArrayAccumulate(result, weights, touched, input, all, 3.0f);
    ValueArrayCompleteWithDefaults(result, touched, weights, nullptr);
    ExpectFloat4Near(result.m_QuaternionValues[0], {0, 0, 0.6f, 0.8f});
}

TEST_F(ZivizadBlendTest, LayersBlendFromTheDefaultUntilALowerLayerWrote)
{
    ValueArray& defaults = Values();
    defaults.m_PositionValues[0] = {10, 0, 0, 0};
    defaults.m_FloatValues[0] = 10;
    defaults.m_IntValues[0] = 1;
    ValueArray& layer = Values();
    layer.m_PositionValues[0] = {0, 10, 0, 0};
    layer.m_FloatValues[0] = 20;
    layer.m_IntValues[0] = 2;
    layer.m_QuaternionValues[0] = {0, 0, 1.2f, 1.6f}; // not unit: shows normalisation
    const ValueArrayMask& all = Mask(1);

    ValueArray& output = Values();
    output.m_PositionValues[0] = {100, 100, 100, 100}; // stale content, never read
    // A byte of 1 says that the output still stands for the default. The blend then starts from
    // defaults and clears the byte, which makes the next layer start from the output.
    ValueArrayMask& outputDefault = Mask(1);
    ValueArrayLayerBlend(defaults, layer, all, false, output, outputDefault, 0.3f);
    // 0.7 × 10 = 7 from the default and 0.3 × 10 = 3 from the layer; the float is 0.7 × 10 + 0.3 ×
    // 20 = 13.
    ExpectFloat4Near(output.m_PositionValues[0], {7, 3, 0, 0}, 1e-5f);
    EXPECT_NEAR(output.m_FloatValues[0], 13, 1e-5f);
    EXPECT_EQ(output.m_IntValues[0], 1); // 0.3 keeps the base
    EXPECT_NEAR(Length(output.m_QuaternionValues[0]), 1.0f, 1e-6f);
    EXPECT_EQ(outputDefault.m_PositionValues[0], 0);

    // A second layer now blends from the output.
    ValueArrayLayerBlend(defaults, layer, all, false, output, outputDefault, 0.5f);
    // Half of the previous output {7, 3} plus half of the layer's {0, 10}. Starting from the
    // default again would give {5, 5}.
    ExpectFloat4Near(output.m_PositionValues[0], {3.5f, 6.5f, 0, 0}, 1e-5f);
    EXPECT_EQ(output.m_IntValues[0], 1); // exactly 0.5 keeps the base

    // Full override copies, the quaternion unnormalised; additive of weight 1 still adds.
    ValueArrayLayerBlend(defaults, layer, all, false, output, outputDefault, 1.0f);
    ExpectFloat4Near(output.m_QuaternionValues[0], {0, 0, 1.2f, 1.6f});
    EXPECT_EQ(output.m_IntValues[0], 2);
    // The output equals the layer after the full override, so adding the layer once more doubles
    // it: 10 + 10 and 20 + 20.
    ValueArrayLayerBlend(defaults, layer, all, true, output, outputDefault, 1.0f);
    ExpectFloat4Near(output.m_PositionValues[0], {0, 20, 0, 0}, 1e-5f);
    EXPECT_NEAR(output.m_FloatValues[0], 40, 1e-5f);

    // Values outside the layer mask keep their output and their default byte.
    ValueArray& other = Values();
    ValueArrayMask& otherDefault = Mask(1);
    const ValueArrayMask& none = Mask(0);
    ValueArrayLayerBlend(defaults, layer, none, false, other, otherDefault, 1.0f);
    ExpectFloat4Near(other.m_PositionValues[0], {0, 0, 0, 0});
    // The byte has to stay 1, so that a later layer still blends this value from the default.
    EXPECT_EQ(otherDefault.m_PositionValues[0], 1);
}

TEST_F(ZivizadBlendTest, DifferencesFromAReference)
{
    const ValueArrayMask& all = Mask(1);
    ValueArray& reference = Values();
    ValueArray& values = Values();
    const float half = std::sqrt(0.5f);
    reference.m_QuaternionValues[0] = {0, 0, half, half}; // 90 degrees about z
    values.m_QuaternionValues[0] = {0, 0, 1, 0};          // 180 degrees about z
    reference.m_PositionValues[0] = {1, 1, 1, 0};
    values.m_PositionValues[0] = {3, 1, 0, 0};
    reference.m_FloatValues[0] = 2;
    values.m_FloatValues[0] = 5;
    values.m_IntValues[0] = 9;

    ValueArraySubtractReference(reference, values, all);
    ExpectFloat4Near(values.m_QuaternionValues[0], {0, 0, half, half}); // the remaining 90 degrees
    ExpectFloat4Near(values.m_PositionValues[0], {2, 0, -1, 0});
    EXPECT_EQ(values.m_FloatValues[0], 3);
    // Integers have no meaningful difference and keep their value.
    EXPECT_EQ(values.m_IntValues[0], 9);

    // Adding half of (A - R) on top of an identity output.
    ValueArray& a = Values();
    a.m_QuaternionValues[0] = {0, 0, 1, 0};
    a.m_FloatValues[0] = 6;
    ValueArray& output = Values();
    output.m_FloatValues[0] = 1;
    ValueArrayAddWeightedDifference(a, reference, output, all, 0.5f);
    // 1 + 0.5 × (6 - 2) = 3.
    EXPECT_NEAR(output.m_FloatValues[0], 3, 1e-6f);
    const float4 q = output.m_QuaternionValues[0];
    EXPECT_NEAR(Length(q), 1, 1e-6f);
    // The difference is 90 degrees, with z equal to w. Halving z gives about 53 degrees, not 45,
    // so this weighting is not an interpolation by angle.
    EXPECT_NEAR(q.z / q.w, 0.5f, 1e-5f); // weighted(difference, 0.5): z halved before normalising
}

TEST(ZivizadQuaternionTests, ZeroQuaternionNormalisesToIdentity)
{
    // Dividing by a length of zero would give NaN; the identity is returned instead.
    const float4 q = math::QuatNormalize({0, 0, 0, 0});
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    // Sign alignment negates on a set sign bit, negative zero included.
    EXPECT_TRUE(std::signbit(math::SignAligned({0, 0, 0, 0}, {-1, -1, -1, -1}).x)); // dot -0
    EXPECT_FALSE(std::signbit(math::SignAligned({0, 1, 0, 0}, {-1, 0, 0, 0}).y));   // dot +0
    // The result is the first argument, negated when its dot product with the second is negative,
    // here -1.
    EXPECT_EQ(math::SignAligned({1, 1, 1, 1}, {-1, 0, 0, 0}).x, -1.0f);
    EXPECT_NEAR(math::RsqrtRefined(4.0f), 0.5f, 1e-7f);
    EXPECT_EQ(math::RoundNearest(2.5f), 2.0f); // to nearest even, as the adding trick does
    EXPECT_EQ(math::RoundNearest(-2.6f), -3.0f);
    // Floats this large have no fractional bits, so the number must come back unchanged, without
    // losing low bits to the added constant.
    EXPECT_EQ(math::RoundNearest(1e9f), 1e9f);
}
