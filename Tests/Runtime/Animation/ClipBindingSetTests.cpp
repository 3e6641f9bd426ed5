/*
 * Builds binding sets from small hand-made clips and checks the slots, index maps and layer masks
 * that come out. A set merges the bindings of its clips: each distinct property gets one slot, and
 * each clip gets maps from a slot to the position of that property's first curve in the clip, or
 * -1. The tests therefore derive expected numbers by adding up curve widths: 3 for position, scale
 * and Euler, 4 for a quaternion, 1 for a float or reference. The fixture owns the sets and takes
 * their memory from a counting heap, which TearDown balances after each test. Masks are a second
 * step, run on a set that is already built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Tests/Runtime/Animation/Support/TestClipSource.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tools/AnimationData/ClipBuilder.h"

namespace
{
// The float slot of the float binding with the attribute, -1 without one.
int32_t FloatSlotOf(const ClipBindingSet& set, const uint32_t attribute)
{
    for (uint32_t i = 0; i < set.floatBindingCount; ++i)
    {
        if (set.floatBindings[i].attribute == attribute)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The index runs over the whole value array, across types: floats first, then references, then
// transforms. It is not checked against m_Count, so assert the count before calling.
const zivizad::ValueConstant& ValueAt(const ClipBindingSet& set, const uint32_t index)
{
    return set.clipSet->m_Values->m_Values.Get()[index];
}

class ClipBindingSetTest : public ::testing::Test
{
protected:
    // Destroys the sets while the clips and the heap, both fixture members, are still alive. The
    // two address lists are sorted because blocks may be freed in another order than they were
    // allocated, and null frees are dropped because they match no allocation. A leaked block is
    // then missing from freed, and a block freed twice appears there once too often.
    void TearDown() override
    {
        for (ClipBindingSet* const set : sets)
            DestroyClipBindingSet(set, heap);
        std::vector<void*> allocated = heap.allocated;
        std::vector<void*> freed = heap.freed;
        freed.erase(std::remove(freed.begin(), freed.end(), nullptr), freed.end());
        std::sort(allocated.begin(), allocated.end());
        std::sort(freed.begin(), freed.end());
        EXPECT_EQ(allocated, freed) << "every block of the sets freed once";
    }

    // The fixture keeps ownership, so callers must not destroy the result. The vector holds
    // pointers, so a returned reference stays valid when a later call makes the vector grow.
    ClipBindingSet& Build(const std::vector<ClipBindingSource>& sources, const zivizad::ValueArrayConstant* parameters,
                          const uint32_t layers = 1)
    {
        sets.push_back(
            BuildClipBindingSet(sources.data(), static_cast<uint32_t>(sources.size()), layers, parameters, heap));
        return *sets.back();
    }

    zivizad::memory::ChainedAllocator clips{4096};
    CountingAllocator heap;
    std::vector<ClipBindingSet*> sets;
};
} // namespace

TEST_F(ClipBindingSetTest, TheUnionGivesEachPropertyOneSlotAndEachClipItsMaps)
{
    const uint32_t speed = zivizad::NameID("Speed");
    const uint32_t muscle = zivizad::NameID("LeftArm");
    const uint32_t sprite = zivizad::NameID("m_Sprite");
    // First clip: position 10 animated, quaternion 20, a float, the Animator's muscle
    // curve, a sprite reference; then constants: scale 30 (1, 1, 1), position 50 (1, 0, 0),
    // a constant float.
    const TestClip first(clips,
                         {TransformCurve(10, kTransformPositionAttribute),
                          TransformCurve(20, kTransformRotationAttribute), Property(212, speed),
                          Property(95, muscle, 8), Property(212, sprite, 23, true),
                          TransformCurve(30, kTransformScaleAttribute), TransformCurve(50, kTransformPositionAttribute),
                          Property(23, zivizad::NameID("m_Level"))},
                         3 + 4 + 1 + 1 + 1, {1, 1, 1, 1, 0, 0, 7});
    // Second clip: Euler rotation 20 (order 2), then constants: scale 30 equal, position 40
    // (0, 1, 0), position 50 (2, 0, 0), the same float as the first.
    const TestClip second(clips,
                          {TransformCurve(20, kTransformEulerAttribute, 12),
                           TransformCurve(30, kTransformScaleAttribute),
                           TransformCurve(40, kTransformPositionAttribute),
                           TransformCurve(50, kTransformPositionAttribute), Property(212, speed)},
                          3, {1, 1, 1, 0, 1, 0, 2, 0, 0, 5});
    // The empty source in the middle still takes an entry, so the second clip is found at
    // m_Clips[2].
    const ClipBindingSet& set = Build({first.Source(), ClipBindingSource{}, second.Source()}, nullptr);

    // Transforms: animated first (positions by path, then the rotation), then the constants.
    struct Expected
    {
        uint32_t path;
        int32_t attribute;
    };
    // Position 50 is constant in both clips but with different values, (1, 0, 0) and (2, 0, 0), so
    // it has to count as animated. Scale 30 is equal in both and position 40 occurs in one clip,
    // so these two stay constant.
    const std::vector<Expected> transforms = {{10, 1}, {50, 1}, {20, 2}, {40, 1}, {30, 3}};
    ASSERT_EQ(set.transformBindingCount, transforms.size());
    EXPECT_EQ(set.animatedTransformCount, 3u);
    for (size_t i = 0; i < transforms.size(); ++i)
    {
        EXPECT_EQ(set.transformBindings[i].path, transforms[i].path) << i;
        EXPECT_EQ(set.transformBindings[i].attribute, transforms[i].attribute) << i;
    }
    ASSERT_EQ(set.constantValueCount, 6u);
    // The values follow the order of the constant bindings: position 40 gives 0, 1, 0 and scale 30
    // gives 1, 1, 1.
    EXPECT_EQ(std::vector<float>(set.constantValues, set.constantValues + 6), (std::vector<float>{0, 1, 0, 1, 1, 1}));

    // Floats: the shared speed and the constant float (still animated); no muscle slot.
    ASSERT_EQ(set.floatBindingCount, 2u);
    EXPECT_EQ(set.floatBindings[0].classID, 23);
    EXPECT_EQ(set.floatBindings[1].attribute, speed);
    ASSERT_EQ(set.objectBindingCount, 1u);
    EXPECT_EQ(set.objectBindings[0].attribute, sprite);

    // The value array: floats, the reference, then transforms with their typed slots.
    const zivizad::ValueArrayConstant& values = *set.clipSet->m_Values;
    ASSERT_EQ(values.m_Count, 2u + 1u + 5u);
    EXPECT_EQ(ValueAt(set, 1).m_ID, speed);
    EXPECT_EQ(ValueAt(set, 2).m_Type, zivizad::kIntValue);
    EXPECT_EQ(ValueAt(set, 3).m_ID, 10u);
    EXPECT_EQ(ValueAt(set, 3).m_Type, zivizad::kPositionValue);
    EXPECT_EQ(ValueAt(set, 5).m_Type, zivizad::kQuaternionValue);
    // m_Index counts within one type, not over the array: entry 5 is the first quaternion, hence
    // 0, while entry 6 comes after the positions of paths 10 and 50, hence 2.
    EXPECT_EQ(ValueAt(set, 5).m_Index, 0u);
    EXPECT_EQ(ValueAt(set, 6).m_Index, 2u) << "the constant position takes the third position slot";

    // The maps: the quaternion clip through the quaternion map, the Euler clip through the
    // Euler map with its rotation order; the missing clip has none.
    const zivizad::ControllerClipEntry& a = set.clipSet->m_Clips[0];
    const zivizad::ControllerClipEntry& b = set.clipSet->m_Clips[2];
    EXPECT_EQ(set.clipSet->m_Clips[1].m_Maps, nullptr);
    // Both clips rotate path 20 and share rotation slot 0, but each fills just the map of its own
    // kind and leaves -1 in the other. A reader can tell from this which form the curves have.
    EXPECT_EQ(a.m_Binding.m_QuaternionIndex[0], 3);
    EXPECT_EQ(a.m_Binding.m_EulerIndex[0], -1);
    EXPECT_EQ(b.m_Binding.m_QuaternionIndex[0], -1);
    EXPECT_EQ(b.m_Binding.m_EulerIndex[0], 0);
    EXPECT_EQ(b.m_Binding.m_EulerOrder[0], 2);
    EXPECT_EQ(a.m_Binding.m_FloatIndex[1], 7);
    EXPECT_EQ(b.m_Binding.m_FloatIndex[1], 3 + 3 + 3 + 3);
    EXPECT_EQ(a.m_Binding.m_FloatIndex[0], 3 + 4 + 1 + 1 + 1 + 3 + 3);
    EXPECT_EQ(a.m_Binding.m_IntIndex[0], 9);
    EXPECT_EQ(a.m_Binding.m_PositionIndex[1], 13) << "position 50, animated through its constant";
    // Position slot 2 is path 40, which follows the Euler curves and scale 30 in the second clip:
    // 3 + 3 = 6.
    EXPECT_EQ(b.m_Binding.m_PositionIndex[2], 6);
    // Curves to evaluate: up to the last animated binding (the first clip's constant float).
    EXPECT_EQ(a.m_CurveCount, 17u);
    EXPECT_EQ(b.m_CurveCount, 13u);
    EXPECT_FALSE(set.clipSet->m_Humanoid);
}

// A stored binding may hold any byte in its reference flag, the two the union's
// table keeps for itself included: such bindings get their slots as any other.
TEST_F(ClipBindingSetTest, BindingsThatMatchTheTablesReservedKeysGetSlotsOfTheirOwn)
{
    // The two bindings differ in the flag byte alone, so they would share a slot if that byte were
    // reduced to true or false.
    std::vector<GenericBinding> reserved(2);
    reserved[0].isPPtrCurve = 0xFE;
    reserved[1].isPPtrCurve = 0xFF;
    const GenericBinding speed = Property(212, zivizad::NameID("Speed"));
    const TestClip first(clips, {reserved[0], speed, reserved[1]}, 3, {});
    const TestClip second(clips, {reserved[1], reserved[0]}, 2, {});
    const ClipBindingSet& set = Build({first.Source(), second.Source()}, nullptr);

    ASSERT_EQ(set.objectBindingCount, 2u);
    ASSERT_EQ(set.floatBindingCount, 1u);
    const int16_t* const a = set.clipSet->m_Clips[0].m_Binding.m_IntIndex;
    const int16_t* const b = set.clipSet->m_Clips[1].m_Binding.m_IntIndex;
    // The order of the two slots is not part of the expectation, so it is read from the result and
    // the checks below follow it.
    const int slotOfFE = set.objectBindings[0].isPPtrCurve == 0xFE ? 0 : 1;
    EXPECT_EQ(set.objectBindings[1 - slotOfFE].isPPtrCurve, 0xFF);
    EXPECT_EQ(a[slotOfFE], 0);
    EXPECT_EQ(a[1 - slotOfFE], 2);
    EXPECT_EQ(b[slotOfFE], 1) << "the second clip's copy of a binding shares its slot";
    EXPECT_EQ(b[1 - slotOfFE], 0);
    EXPECT_EQ(set.clipSet->m_Clips[0].m_Binding.m_FloatIndex[0], 1);
}

TEST_F(ClipBindingSetTest, ParametersGravityAndCurvesPastTheClipsBuffer)
{
    const uint32_t speed = zivizad::NameID("Speed");
    const uint32_t gravity = zivizad::GetWellKnownNameID(zivizad::kGravityWeightName);
    // The last binding claims curves the clip does not have.
    TestClip clip(clips, {Property(95, gravity), Property(95, speed), Property(212, zivizad::NameID("m_Far"))}, 2, {});
    // Has to be set before Build, which reads it. The index 40 lies far beyond the clip's 2 curves
    // and would inflate the curve count if taken as it is.
    clip.muscle->m_IndexArray[20] = 40;

    // This allocator ends with the test body, before TearDown destroys the set, so destroying a
    // set must not touch the parameters it was built with.
    zivizad::memory::ChainedAllocator blob{1024};
    zivizad::ValueArrayConstant* const parameters = zivizad::CreateValueArrayConstant(zivizad::kFloatValue, 2, blob);
    parameters->m_Values.Get()[0].m_ID = zivizad::NameID("Unbound");
    parameters->m_Values.Get()[1].m_ID = speed;
    const ClipBindingSet& set = Build({clip.Source()}, parameters);

    EXPECT_EQ(set.clipSet->m_ParameterMapCount, 2u);
    // No binding carries the name Unbound, so that parameter maps to -1, while Speed maps to its
    // float slot.
    EXPECT_EQ(set.clipSet->m_ParameterMap[0], -1);
    ASSERT_EQ(set.floatBindingCount, 3u);
    EXPECT_EQ(set.clipSet->m_ParameterMap[1], FloatSlotOf(set, speed));
    EXPECT_EQ(set.clipSet->m_GravityWeightIndex, FloatSlotOf(set, gravity));
    // FloatSlotOf also returns -1 for an absent attribute, so the equality above would hold if
    // both sides had found nothing.
    EXPECT_NE(set.clipSet->m_GravityWeightIndex, -1);
    const zivizad::ControllerClipEntry& entry = set.clipSet->m_Clips[0];
    EXPECT_EQ(entry.m_Binding.m_FloatIndex[FloatSlotOf(set, zivizad::NameID("m_Far"))], -1)
        << "no map entry past the clip's curves";
    EXPECT_EQ(entry.m_CurveCount, 2u) << "the human curve's index is clamped to the clip's curves";
    // The first test has a muscle curve binding but leaves m_IndexArray alone and expects false
    // here.
    EXPECT_TRUE(set.clipSet->m_Humanoid);
}

TEST_F(ClipBindingSetTest, LayerMasksIncludeEverythingWithoutASkeletonMaskAndFloatsAlways)
{
    const TestClip clip(clips,
                        {TransformCurve(0, kTransformPositionAttribute),
                         TransformCurve(10, kTransformPositionAttribute),
                         TransformCurve(20, kTransformRotationAttribute), Property(212, zivizad::NameID("Speed"))},
                        3 + 3 + 4 + 1, {});
    // The 2 matches the size of the controller's layer array below, as each layer gets a mask in
    // the set.
    ClipBindingSet& set = Build({clip.Source()}, nullptr, 2);

    // Layer 0 has no mask elements; layer 1 weighs path 20 and, at weight 0, path 10.
    zivizad::SkeletonMaskElement elements[2] = {{20, 1.0f}, {10, 0.0f}};
    zivizad::SkeletonMask empty;
    zivizad::SkeletonMask weighted;
    weighted.m_Data.m_Size = 2;
    weighted.m_Data.m_Data.Set(elements);
    zivizad::LayerConstant layers[2];
    layers[0].m_SkeletonMask.Set(&empty);
    layers[1].m_SkeletonMask.Set(&weighted);
    OffsetPtr<zivizad::LayerConstant> layerPointers[2];
    layerPointers[0].Set(&layers[0]);
    layerPointers[1].Set(&layers[1]);
    zivizad::ControllerConstant controller;
    controller.m_LayerArray.m_Size = 2;
    controller.m_LayerArray.m_Data.Set(layerPointers);
    // The masks come from the same heap as the set, so TearDown accounts for their blocks too.
    BuildClipBindingSetMasks(controller, set, heap);

    const zivizad::ValueArrayMask& all = *set.clipSet->m_LayerMasks[0];
    const zivizad::ValueArrayMask& masked = *set.clipSet->m_LayerMasks[1];
    ASSERT_EQ(masked.m_PositionCount, 2u);
    // Adds up the two positions, the rotation and the float; 4 means that each of them is
    // included.
    EXPECT_EQ(all.m_PositionValues.Get()[0] + all.m_PositionValues.Get()[1] + all.m_QuaternionValues.Get()[0] +
                  all.m_FloatValues.Get()[0],
              4);
    EXPECT_EQ(masked.m_FloatValues.Get()[0], 1);
    // Path 0 is not listed in the elements; it passes because another element, path 20, has a
    // weight above zero.
    EXPECT_EQ(masked.m_PositionValues.Get()[0], 1) << "the root, with a weighted element";
    EXPECT_EQ(masked.m_PositionValues.Get()[1], 0) << "weight 0";
    EXPECT_EQ(masked.m_QuaternionValues.Get()[0], 1);
    // These pointers lead to locals of this test. Clearing them lets the destructors of the
    // controller, the layers and the mask run with null here.
    layers[0].m_SkeletonMask.Set(nullptr);
    layers[1].m_SkeletonMask.Set(nullptr);
    controller.m_LayerArray.m_Data.Set(nullptr);
    weighted.m_Data.m_Data.Set(nullptr);
}
