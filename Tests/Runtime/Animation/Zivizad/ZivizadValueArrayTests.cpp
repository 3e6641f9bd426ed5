/*
 * Checks the typed value arrays that hold animated values, from creation and copying to masks,
 * validation and filling from clips. A constant describes the layout, giving each entry an
 * identifier, a type and a slot within that type's section; arrays, masks and weights are then
 * created with matching sections. The fixture makes constants, arrays and masks on one heap and
 * frees them in TearDown, so a test can ask for as many as it needs. Tests mostly write
 * recognisable numbers into slots, run one operation, and check both the slots it should change
 * and those it must leave alone. The last test stands outside the fixture, because it needs a heap
 * whose blocks the leak checker can see.
 */
#include <gtest/gtest.h>

#if defined(DEROZ_ADDRESS_POISONING)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/ClipValueBinding.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Core/Memory/AddressPoisoning.h"
#include "Tests/Runtime/Animation/Zivizad/ZivizadExpect.h"
#include "Tests/Support/CountingAllocator.h"

using namespace zivizad;
using zivizad::math::float4;

namespace
{
// The vectors hold pointers to heap blocks, so references handed out by Values and Mask stay valid
// while more objects are added. What a test creates directly must be put in m_Constants or
// destroyed by the test itself.
class ZivizadValueArrayTest : public ::testing::Test
{
protected:
    // One constant entry per type, slots counted per section.
    ValueArrayConstant* Constant(const std::vector<uint32_t>& types)
    {
        ValueArrayConstant* const constant =
            CreateValueArrayConstant(kFloatValue, static_cast<uint32_t>(types.size()), m_Heap);
        // One counter per type number, so the types passed in must be below 16. Triggers share the
        // bool counter because they live in the bool section: {trigger, bool, int} gets slots 0, 1
        // and 0.
        uint32_t perSection[16] = {};
        for (size_t i = 0; i < types.size(); ++i)
        {
            const uint32_t section = types[i] == kTriggerValue ? kBoolValue : types[i];
            // Identifiers run from 100 in entry order, so entry 1 is found as 101.
            constant->m_Values[i].m_ID = static_cast<uint32_t>(100 + i);
            constant->m_Values[i].m_Type = types[i];
            constant->m_Values[i].m_Index = perSection[section]++;
        }
        m_Constants.push_back(constant);
        return constant;
    }

    ValueArray& Values(const ValueArrayConstant& constant)
    {
        m_Arrays.push_back(CreateValueArray(constant, m_Heap));
        return *m_Arrays.back();
    }

    ValueArrayMask& Mask(const ValueArrayConstant& constant)
    {
        m_Masks.push_back(CreateValueArrayMask(constant, m_Heap));
        return *m_Masks.back();
    }

    // Arrays and masks go before the constants they were made from, and all go back to the heap
    // they came from.
    void TearDown() override
    {
        for (ValueArray* values : m_Arrays)
            DestroyValueArray(values, m_Heap);
        for (ValueArrayMask* mask : m_Masks)
            DestroyValueArrayMask(mask, m_Heap);
        for (ValueArrayConstant* constant : m_Constants)
            DestroyValueArrayConstant(constant, m_Heap);
    }

    memory::ZivizadAllocator m_Heap{MemoryLabel::Animation};
    std::vector<ValueArrayConstant*> m_Constants;
    std::vector<ValueArray*> m_Arrays;
    std::vector<ValueArrayMask*> m_Masks;
};
} // namespace

TEST_F(ZivizadValueArrayTest, CreationCountsSectionsAndWritesDefaults)
{
    // Types 0, 2 and 5 belong to no section: of the eleven entries, eight are counted below and
    // these three add nothing.
    const ValueArrayConstant& constant = *Constant({kTriggerValue, kBoolValue, kIntValue, kFloatValue, kPositionValue,
                                                    kQuaternionValue, kScaleValue, 0, 2, 5, kQuaternionValue});
    const ValueArray& values = Values(constant);
    EXPECT_EQ(values.m_BoolCount, 2u); // the trigger counts into the bool section
    EXPECT_EQ(values.m_IntCount, 1u);
    EXPECT_EQ(values.m_FloatCount, 1u);
    EXPECT_EQ(values.m_PositionCount, 1u);
    EXPECT_EQ(values.m_QuaternionCount, 2u);
    EXPECT_EQ(values.m_ScaleCount, 1u);
    EXPECT_FALSE(values.m_BoolValues[1]);
    // The defaults are neutral values: a zero position, the identity rotation and a scale of one.
    // They differ in w too, which is 0 for positions and 1 for the other two.
    ExpectFloat4Near(values.m_PositionValues[0], {0, 0, 0, 0}, 0);
    ExpectFloat4Near(values.m_QuaternionValues[1], {0, 0, 0, 1}, 0);
    ExpectFloat4Near(values.m_ScaleValues[0], {1, 1, 1, 1}, 0);

    // Masks and weights have no slot for bools or triggers.
    const ValueArrayMask& mask = Mask(constant);
    EXPECT_EQ(mask.m_BoolCount, 0u);
    EXPECT_TRUE(mask.m_BoolValues.IsNull());
    EXPECT_EQ(mask.m_QuaternionCount, 2u);
    // The fixture keeps no list of weights, so this one is destroyed at the end of the test.
    ValueArrayWeight* const weights = CreateValueArrayWeight(constant, m_Heap);
    EXPECT_EQ(weights->m_BoolCount, 0u);
    SetValueArrayWeight(*weights, 0.25f);
    EXPECT_EQ(weights->m_ScaleValues[0], 0.25f);
    DestroyValueArrayWeight(weights, m_Heap);
}

TEST_F(ZivizadValueArrayTest, ConstantsAndLookup)
{
    ValueArrayConstant* const constant = Constant({kFloatValue, kFloatValue, kIntValue});
    constant->m_Values[2].m_ID = 101; // the same identifier as entry 1
    // With two entries under identifier 101, the lookup returns the first, entry 1, and not entry
    // 2.
    EXPECT_EQ(FindValueIndex(constant, 101), 1);
    EXPECT_EQ(FindValueIndex(constant, 7), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 101), -1);

    // A constant made this way has every entry of the one type, slots numbered from 0 and
    // identifiers left at 0 for the caller to fill in.
    ValueArrayConstant* const made = CreateValueArrayConstant(kPositionValue, 3, m_Heap);
    m_Constants.push_back(made);
    EXPECT_EQ(made->m_Values[2].m_Type, kPositionValue);
    EXPECT_EQ(made->m_Values[2].m_Index, 2u);
    EXPECT_EQ(made->m_Values[2].m_ID, 0u);
    // The count of 2 cuts the clone short of the source's three entries; the entries kept hold
    // their identifiers.
    ValueArrayConstant* const clone = CloneValueArrayConstant(*constant, 2, m_Heap);
    m_Constants.push_back(clone);
    EXPECT_EQ(clone->m_Count, 2u);
    EXPECT_EQ(clone->m_Values[1].m_ID, 101u);
    // With no entries there is no block to point at, so the pointer is null and must not be read.
    ValueArrayConstant* const empty = CreateValueArrayConstant(kFloatValue, 0, m_Heap);
    m_Constants.push_back(empty);
    EXPECT_TRUE(empty->m_Values.IsNull());
}

TEST_F(ZivizadValueArrayTest, CopiesPrefixesMapsAndMasks)
{
    const ValueArrayConstant& big = *Constant({kFloatValue, kFloatValue, kFloatValue, kBoolValue});
    const ValueArrayConstant& small = *Constant({kFloatValue, kBoolValue});
    ValueArray& from = Values(big);
    ValueArray& to = Values(small);
    from.m_FloatValues[0] = 1;
    from.m_FloatValues[1] = 2;
    from.m_BoolValues[0] = true;
    // Sections are copied one by one, each up to the smaller count. The one float slot of the
    // smaller array takes the 1, the 2 has nowhere to go, and the bool still lands in bool slot 0
    // although it is entry 3 on one side and entry 1 on the other.
    ValueArrayCopy(from, to);
    EXPECT_EQ(to.m_FloatValues[0], 1);
    EXPECT_TRUE(to.m_BoolValues[0]);

    ValueArray& back = Values(big);
    back.m_FloatValues[1] = 9;
    ValueArrayCopy(to, back); // only the common prefix changes
    EXPECT_EQ(back.m_FloatValues[0], 1);
    EXPECT_EQ(back.m_FloatValues[1], 9);

    // Mapped copies: -1, a type mismatch and an entry outside the other constant copy nothing.
    ValueArray& target = Values(big);
    target.m_FloatValues[0] = target.m_FloatValues[1] = target.m_FloatValues[2] = -5;
    // Indexed by destination entry, giving the source entry. Entry 0 takes source entry 1 and
    // becomes 2; entry 1 has no source; entry 2 is a float pointed at a bool; entry 3 points at
    // 40, past the four entries.
    const int32_t destinationMap[4] = {1, -1, 3, 40};
    ValueArrayCopyByDestinationMap(big, from, big, target, destinationMap);
    EXPECT_EQ(target.m_FloatValues[0], 2);
    EXPECT_EQ(target.m_FloatValues[1], -5);
    EXPECT_EQ(target.m_FloatValues[2], -5);
    // The other direction: indexed by source entry, giving the destination. Source entry 0 (value
    // 1) goes to entry 2, source entry 1 (value 2) goes to entry 0, and entry 2 goes nowhere.
    const int32_t sourceMap[4] = {2, 0, -1, 0};
    ValueArrayCopyBySourceMap(big, from, big, target, sourceMap);
    EXPECT_EQ(target.m_FloatValues[2], 1);
    EXPECT_EQ(target.m_FloatValues[0], 2);
    EXPECT_FALSE(target.m_BoolValues[0]); // entry 3 (bool) maps to a float entry: skipped

    // The masked copy never touches bools.
    ValueArrayMask& mask = Mask(big);
    SetValueArrayMask(mask, 1);
    // Float slot 2 is the one slot deselected, so the 3 in the source must not replace the 7
    // already in the destination.
    mask.m_FloatValues[2] = 0;
    ValueArray& masked = Values(big);
    masked.m_FloatValues[2] = 7;
    from.m_FloatValues[2] = 3;
    ValueArrayMaskedCopy(from, masked, mask);
    EXPECT_EQ(masked.m_FloatValues[1], 2);
    EXPECT_EQ(masked.m_FloatValues[2], 7);
    EXPECT_FALSE(masked.m_BoolValues[0]);
}

TEST_F(ZivizadValueArrayTest, InvertingTheMaskWithTheDefaultsCopiedMatchesTheTwoSteps)
{
    const ValueArrayConstant& constant = *Constant({kFloatValue, kFloatValue, kIntValue, kPositionValue, kPositionValue,
                                                    kQuaternionValue, kScaleValue, kBoolValue});
    // The same mask over fewer values: each step keeps to its own count.
    const ValueArrayConstant& fewer = *Constant({kFloatValue, kPositionValue});
    // Both masks are built from the full constant in either round. In the second round they
    // therefore have more slots than the values, and the whole mask must still be inverted.
    for (const ValueArrayConstant* const valuesConstant : {&constant, &fewer})
    {
        ValueArray& defaults = Values(constant);
        defaults.m_FloatValues[0] = 1;
        defaults.m_FloatValues[1] = 2;
        defaults.m_IntValues[0] = 3;
        defaults.m_PositionValues[0] = float4{4, 4, 4, 0};
        defaults.m_PositionValues[1] = float4{5, 5, 5, 0};
        defaults.m_QuaternionValues[0] = float4{0, 0, 1, 0};
        defaults.m_ScaleValues[0] = float4{2, 2, 2, 1};
        defaults.m_BoolValues[0] = true;
        ValueArray& fused = Values(*valuesConstant);
        ValueArray& stepped = Values(*valuesConstant);
        ValueArrayMask& fusedMask = Mask(constant);
        ValueArrayMask& steppedMask = Mask(constant);
        for (ValueArrayMask* const mask : {&fusedMask, &steppedMask})
        {
            // A slot set to 1 already has a value, so after the inversion it is 0 and gets no
            // default. Float slot 0 goes from 0 to 1 and takes the default 1, while float slot 1
            // goes from 1 to 0 and keeps its own value.
            mask->m_FloatValues[1] = 1;
            mask->m_PositionValues[0] = 1;
            mask->m_ScaleValues[0] = 1;
        }
        ValueArrayInvertMaskAndCopyDefaults(defaults, fused, fusedMask);
        // Inverting has to come before the copy. The other way round, the defaults would go into
        // the slots that already had values.
        InvertValueArrayMask(steppedMask);
        ValueArrayMaskedCopy(defaults, stepped, steppedMask);

        for (uint32_t i = 0; i < fused.m_FloatCount; ++i)
            EXPECT_EQ(fused.m_FloatValues[i], stepped.m_FloatValues[i]);
        for (uint32_t i = 0; i < fused.m_IntCount; ++i)
            EXPECT_EQ(fused.m_IntValues[i], stepped.m_IntValues[i]);
        for (uint32_t i = 0; i < fused.m_PositionCount; ++i)
            ExpectFloat4Near(fused.m_PositionValues[i], stepped.m_PositionValues[i], 0.0f);
        for (uint32_t i = 0; i < fused.m_QuaternionCount; ++i)
            ExpectFloat4Near(fused.m_QuaternionValues[i], stepped.m_QuaternionValues[i], 0.0f);
        for (uint32_t i = 0; i < fused.m_ScaleCount; ++i)
            ExpectFloat4Near(fused.m_ScaleValues[i], stepped.m_ScaleValues[i], 0.0f);
        for (uint32_t i = 0; i < fusedMask.m_FloatCount; ++i)
            EXPECT_EQ(fusedMask.m_FloatValues[i], steppedMask.m_FloatValues[i]);
        for (uint32_t i = 0; i < fusedMask.m_PositionCount; ++i)
            EXPECT_EQ(fusedMask.m_PositionValues[i], steppedMask.m_PositionValues[i]);
        // Holds in the second round too, where the values have no int slot at all.
        EXPECT_EQ(fusedMask.m_IntValues[0], 1);
        EXPECT_EQ(fusedMask.m_ScaleValues[0], 0);
        // The smaller constant has no bools, so there is no slot to read in that round. Where
        // there is one, it stays false although the default is true.
        if (fused.m_BoolCount != 0)
            EXPECT_FALSE(fused.m_BoolValues[0]);
    }
}

TEST_F(ZivizadValueArrayTest, MaskOperations)
{
    const ValueArrayConstant& constant = *Constant({kFloatValue, kFloatValue, kIntValue});
    ValueArrayMask& a = Mask(constant);
    ValueArrayMask& b = Mask(constant);
    a.m_FloatValues[0] = 1;
    a.m_FloatValues[1] = 1;
    b.m_FloatValues[1] = 1;
    // The result goes into the first mask: {1, 1} and {0, 1} give {0, 1}, and b is unchanged.
    AndValueArrayMask(a, b);
    EXPECT_EQ(a.m_FloatValues[0], 0);
    EXPECT_EQ(a.m_FloatValues[1], 1);
    InvertValueArrayMask(a);
    EXPECT_EQ(a.m_FloatValues[0], 1);
    EXPECT_EQ(a.m_FloatValues[1], 0);
    EXPECT_EQ(a.m_IntValues[0], 1);
    // The destination comes first here, unlike in ValueArrayCopy, where the source does.
    CopyValueArrayMask(b, a);
    EXPECT_EQ(b.m_FloatValues[0], 1);
    ClearValueArrayMask(b);
    EXPECT_EQ(b.m_IntValues[0], 0);
    // Selecting all: one unselected value in any section says no; an empty mask selects all.
    EXPECT_FALSE(ValueArrayMaskSelectsAll(a));
    SetValueArrayMask(a, 1);
    EXPECT_TRUE(ValueArrayMaskSelectsAll(a));
    a.m_IntValues[0] = 0;
    EXPECT_FALSE(ValueArrayMaskSelectsAll(a));
    // A constant of one bool makes a mask without any slots, as masks have none for bools.
    EXPECT_TRUE(ValueArrayMaskSelectsAll(Mask(*Constant({kBoolValue}))));
}

TEST_F(ZivizadValueArrayTest, ValidationRefusesSlotsPastTheirSection)
{
    // One float, one int and one entry of a type without a section, so slot 0 is the last valid
    // slot for both the float and the int.
    ValueArrayConstant* const constant = Constant({kFloatValue, kIntValue, 5});
    const uint8_t* const begin = reinterpret_cast<const uint8_t*>(constant->m_Values.Get());
    // The range covers exactly the three entries of 16 bytes, 48 in all, so taking away one byte
    // is enough to make the last entry stick out.
    const uint8_t* const end = begin + 3 * sizeof(ValueConstant);
    EXPECT_TRUE(ValidateValueArrayConstant(*constant, begin, end));
    constant->m_Values[2].m_Index = 99; // no section: not checked
    EXPECT_TRUE(ValidateValueArrayConstant(*constant, begin, end));
    // The int section has one value, so slot 1 is the first one past it.
    constant->m_Values[1].m_Index = 1;
    EXPECT_FALSE(ValidateValueArrayConstant(*constant, begin, end));
    // Put back to a valid slot, so that the shortened range is the one reason left for refusal.
    constant->m_Values[1].m_Index = 0;
    EXPECT_FALSE(ValidateValueArrayConstant(*constant, begin, end - 1));
    // 0x10000001 x 16 is 0x100000010, and its low 32 bits are 0x10, or 16 bytes. A size computed
    // in 32 bits would therefore seem to fit the 48-byte range.
    constant->m_Count = 0x10000001; // count x 16 wraps 32 bits
    EXPECT_FALSE(ValidateValueArrayConstant(*constant, begin, end));
}

TEST_F(ZivizadValueArrayTest, FillsFromClipSamples)
{
    const ValueArrayConstant& constant =
        *Constant({kPositionValue, kPositionValue, kQuaternionValue, kQuaternionValue, kQuaternionValue, kScaleValue,
                   kFloatValue, kIntValue, kIntValue, kIntValue, kIntValue, kBoolValue});
    ValueArray& defaults = Values(constant);
    defaults.m_PositionValues[1] = float4{7, 8, 9, 1};
    // -3 appears in no table record, so an int that kept its default cannot be mistaken for one
    // that was looked up.
    defaults.m_IntValues[1] = defaults.m_IntValues[2] = defaults.m_IntValues[3] = -3;
    ValueArray& output = Values(constant);
    // The default for this bool is false, so a fill that wrote bools would be noticed.
    output.m_BoolValues[0] = true;
    ValueArrayMask& mask = Mask(constant);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0-2 position, 3-6 quaternion, 7-9 Euler, 10-12 scale, 13 float, 14-17 ints.
    const float samples[] = {1, 2, 3, 0.1f, 0.2f, 0.3f, 0.9f, 90, 0, 0, 4, 5, 6, 0.5f, 2.9f, nan, -0.5f, 3.0f};
    // Each map has one number per slot of its section: the index of the slot's first sample, or -1
    // when the clip does not drive it. Position slot 0 reads samples 0 to 2 and slot 1 keeps its
    // default.
    const int16_t positions[] = {0, -1};
    const int16_t quaternions[] = {3, -1, -1};
    // A rotation may come from a quaternion or from Euler angles. Slot 0 is bound as a quaternion
    // at sample 3, slot 1 as Euler angles at sample 7, and slot 2 by neither, so it keeps its
    // default.
    const int16_t eulers[] = {-1, 7, -1};
    const int16_t orders[] = {0, 0, 0};
    const int16_t scales[] = {10};
    const int16_t floats[] = {13};
    const int16_t ints[] = {14, 15, 16, 17};
    // The padding makes a record larger than its value, so the lookup finds the right one just by
    // stepping with the record size it is given.
    struct Record
    {
        int32_t value;
        float padding;
    };
    const Record table[3] = {{10, 0}, {11, 0}, {12, 0}};
    const ClipValueBinding binding = {
        positions, quaternions, eulers, orders, scales, floats, ints, reinterpret_cast<const uint8_t*>(table), 3};

    // The final 7 is the mask value for slots that keep their default. It differs from the 1
    // written for sampled slots, so the checks can tell the two apart.
    ValueArrayFromClipSamples(defaults, samples, binding, sizeof(Record), output, mask, 7);

    ExpectFloat4Near(output.m_PositionValues[0], {1, 2, 3, 0}, 0); // w 0 for positions
    EXPECT_EQ(mask.m_PositionValues[0], 1);
    ExpectFloat4Near(output.m_PositionValues[1], {7, 8, 9, 1}, 0); // the default, with the caller's mask value
    EXPECT_EQ(mask.m_PositionValues[1], 7);
    ExpectFloat4Near(output.m_QuaternionValues[0], {0.1f, 0.2f, 0.3f, 0.9f}, 0);
    // 90 degrees about x gives sin 45 and cos 45 degrees, both 0.7071068, in x and w. The
    // tolerance leaves room for an approximate sine and cosine.
    ExpectFloat4Near(output.m_QuaternionValues[1], {0.7071068f, 0, 0, 0.7071068f}, 2e-4f);
    EXPECT_EQ(mask.m_QuaternionValues[1], 1);
    EXPECT_EQ(mask.m_QuaternionValues[2], 7);
    ExpectFloat4Near(output.m_ScaleValues[0], {4, 5, 6, 1}, 0); // w 1 for scales
    EXPECT_EQ(output.m_FloatValues[0], 0.5f);
    EXPECT_EQ(output.m_IntValues[0], 12); // 2.9 selects record 2
    // NaN, negative and past-the-table samples keep the default.
    EXPECT_EQ(output.m_IntValues[1], -3);
    // -0.5 cut to an integer would be 0 and select the first record, so the sign has to be looked
    // at before the conversion.
    EXPECT_EQ(output.m_IntValues[2], -3);
    // 3.0 would be the fourth record of a table of three.
    EXPECT_EQ(output.m_IntValues[3], -3);
    EXPECT_EQ(mask.m_IntValues[3], 7);
    EXPECT_TRUE(output.m_BoolValues[0]); // bools are left alone
}

TEST_F(ZivizadValueArrayTest, EulerRowsFollowTheirSignVectors)
{
    // A single-axis rotation is the same whatever the order; all three axes show the rows apart.
    float quaternion[4];
    for (int order = 0; order < 6; ++order)
    {
        // With x and y at zero, the terms in which the orders differ vanish, so all six must give
        // z and w of 0.7071068.
        EulerToQuaternion({0, 0, 90}, order, quaternion);
        EXPECT_NEAR(quaternion[2], 0.7071068f, 2e-4f);
        EXPECT_NEAR(quaternion[3], 0.7071068f, 2e-4f);
    }
    float row0[4], row1[4];
    EulerToQuaternion({30, 40, 50}, 0, row0);
    EulerToQuaternion({30, 40, 50}, 1, row1);
    // In w, the product of the half-angle cosines is joined by plus or minus the product of the
    // sines. With three non-zero angles that sign shows, so w alone is enough to tell the rows
    // apart.
    EXPECT_NE(row0[3], row1[3]);
}

TEST_F(ZivizadValueArrayTest, DeltasFromTheClip)
{
    const ValueArrayConstant& constant = *Constant({kPositionValue, kQuaternionValue, kFloatValue, kFloatValue});
    ValueArray& start = Values(constant);
    ValueArray& stop = Values(constant);
    ValueArray& reference = Values(constant);
    ValueArrayMask& mask = Mask(constant);
    SetValueArrayMask(mask, 1);
    // Float slot 1 is deselected but still bound to curve 0 below, whose start is 1; finding 0
    // there afterwards shows that the mask was respected.
    mask.m_FloatValues[1] = 0;

    // One start and stop pair per curve. The position is bound at curve 0 and reads curves 0 to 2:
    // the starts give (1, 3, 5) and the stops (2, 4, 6).
    const ValueDelta deltas[] = {{1, 2}, {3, 4}, {5, 6}, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {9, 8}};
    const int16_t positions[] = {0};
    const int16_t quaternions[] = {-1};
    // Curves 3 to 5 are all zero, and zero angles convert to the identity rotation checked below.
    const int16_t eulers[] = {3}; // raw values, as stored
    const int16_t orders[] = {0};
    const int16_t floats[] = {7, 0};
    // Scales and ints have no map because the constant has no such values, and without ints no
    // table is needed.
    const ClipValueBinding binding = {positions, quaternions, eulers, orders, nullptr, floats, nullptr, nullptr, 0};
    ValueArrayDeltasFromClip(deltas, 8, nullptr, binding, mask, start, stop, reference);
    ExpectFloat4Near(start.m_PositionValues[0], {1, 3, 5, 0}, 0);
    ExpectFloat4Near(stop.m_PositionValues[0], {2, 4, 6, 0}, 0);
    ExpectFloat4Near(reference.m_PositionValues[0], {1, 3, 5, 0}, 0); // no reference pose: the start
    ExpectFloat4Near(stop.m_QuaternionValues[0], {0, 0, 0, 1}, 0);
    EXPECT_EQ(start.m_FloatValues[0], 9);
    EXPECT_EQ(stop.m_FloatValues[0], 8);
    EXPECT_EQ(start.m_FloatValues[1], 0); // masked out

    // Laid out by curve like the deltas: the position reads entries 0 to 2 and the float reads
    // entry 7, which is 40.
    const float referencePose[8] = {10, 20, 30, 0, 0, 0, 0, 40};
    ValueArrayDeltasFromClip(deltas, 8, referencePose, binding, mask, start, stop, reference);
    ExpectFloat4Near(reference.m_PositionValues[0], {10, 20, 30, 0}, 0);
    EXPECT_EQ(reference.m_FloatValues[0], 40);

    // Curves past the deltas leave the value as it was.
    ValueArrayDeltasFromClip(deltas, 2, nullptr, binding, mask, start, stop, reference);
    EXPECT_EQ(reference.m_FloatValues[0], 40);
}

// The arrays of a constant, a mask and a value array are held through offset
// pointers only: in use, the leak checker does not take them for leaks (each
// block its own heap allocation, as the engine's labelled heap gives them).
TEST(ZivizadValueArrayLeakCheck, ArraysInUseAreNotReportedByTheLeakCheck)
{
#if !defined(DEROZ_ADDRESS_POISONING)
    GTEST_SKIP() << "built without the address checker";
#else
    SystemHeapAllocator heap;
    // Run first as a baseline, so that a leak left by something earlier is not blamed on the
    // arrays. This form of the check reports and returns, and the process goes on.
    ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a leak before the arrays were made";
    ValueArrayConstant* const constant = CreateValueArrayConstant(kFloatValue, 3, heap);
    // The last entry becomes the first position, so that the mask and the values have arrays in
    // two sections, two floats and one position, instead of one.
    constant->m_Values[2].m_Type = kPositionValue;
    constant->m_Values[2].m_Index = 0;
    ValueArrayMask* const mask = CreateValueArrayMask(*constant, heap);
    ValueArray* const values = CreateValueArray(*constant, heap);
    // The check must run while everything is still in use. The leak checker searches memory for
    // plain addresses, and an offset pointer holds a distance instead, so these blocks need to be
    // made known to it in another way.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    DestroyValueArray(values, heap);
    DestroyValueArrayMask(mask, heap);
    DestroyValueArrayConstant(constant, heap);
#endif
}
