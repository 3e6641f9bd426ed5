/*
 * Checks small gameplay helpers that need no scene: curve sampling, array slices, pairs and the
 * palette index read from a sprite name. Inputs are built as managed arrays by two local
 * functions, and the results are compared by value, or by reference for slices. Bad slice ranges
 * and indices do not raise but write to the fake engine log, so the slice test clears that log
 * before each count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Gameplay/ArraySlice.h"
#include "Game/Gameplay/BezierCurve.h"
#include "Game/Shared/Pair.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace
{
using DerozEngine::Vector3;
using game::gameplay::ArraySlice;
using game::gameplay::BezierCurve;

// Vector3 is a value type, so the array holds the points themselves and each assignment copies
// one. An empty vector gives an array of length 0, not null.
System::ArrayOf<Vector3>* Points(const std::vector<Vector3>& points)
{
    System::ArrayOf<Vector3>* const array =
        System::ArrayOf<Vector3>::From(System::Array::New(ManagedTypeDetail::ValueClassOf<Vector3>(), points.size()));
    for (size_t index = 0; index < points.size(); ++index)
        array->Data()[index] = points[index];
    return array;
}

// The items are slices only because some managed object is needed; each is a separate one, so
// comparing pointers shows exactly which source element a slice returned.
ArraySlice::Items* Objects(const int32_t count)
{
    ArraySlice::Items* const array =
        ArraySlice::Items::From(System::Array::New(System::Object::s_Class, static_cast<uintptr_t>(count)));
    for (int32_t index = 0; index < count; ++index)
        array->Data()[index] = ManagedNew<game::gameplay::ArraySlice>();
    return array;
}

class GameplayUtilityTest : public NodeGraphTest
{
};

TEST_F(GameplayUtilityTest, BezierSamplesSpreadEvenlyFromFirstToLastPoint)
{
    // Two points at smoothness 2: four samples at t = 0, 1/3, 2/3, 1 on the segment.
    System::ArrayOf<Vector3>* const line = BezierCurve::Sample(Points({{0, 0, 0}, {3, 6, 0}}), 2.0f);
    ASSERT_EQ(line->Length(), 4);
    for (int32_t index = 0; index < 4; ++index)
    {
        EXPECT_FLOAT_EQ(line->Data()[index].x, static_cast<float>(index)) << index;
        EXPECT_FLOAT_EQ(line->Data()[index].y, 2.0f * static_cast<float>(index)) << index;
    }

    // Three points: the middle sample of a quadratic curve is a quarter of
    // each end plus half the middle point; the ends are the end points.
    System::ArrayOf<Vector3>* const curve = BezierCurve::Sample(Points({{0, 0, 0}, {2, 4, 0}, {4, 0, 0}}), 1.0f);
    ASSERT_EQ(curve->Length(), 3);
    EXPECT_EQ(curve->Data()[0].y, 0.0f);
    // Half way along, x is 0/4 + 2/2 + 4/4 = 2 and y is 0/4 + 4/2 + 0/4 = 2, so the curve passes
    // below the middle point's height of 4.
    EXPECT_FLOAT_EQ(curve->Data()[1].x, 2.0f);
    EXPECT_FLOAT_EQ(curve->Data()[1].y, 2.0f);
    EXPECT_EQ(curve->Data()[2].x, 4.0f);

    // Smoothness below 1 samples once per control point; 2.5 rounds to 2.
    struct Case
    {
        float smoothness;
        int32_t samples;
    };
    // Three points times the rounded smoothness. The two halves tell the rounding apart: 2.5 gives
    // 2 and 3.5 gives 4, so ties go to the even number; rounding up would give 9 samples for 2.5,
    // and cutting off 9 for 3.5.
    for (const Case& row : {Case{0.0f, 3}, Case{-4.0f, 3}, Case{2.5f, 6}, Case{3.5f, 12}})
        EXPECT_EQ(BezierCurve::Sample(Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), row.smoothness)->Length(), row.samples)
            << row.smoothness;

    EXPECT_EQ(BezierCurve::Sample(Points({}), 4.0f)->Length(), 0);
    // Samples spread over count - 1 gaps, and a single sample has no gap to divide by, so it needs
    // a case of its own.
    const System::ArrayOf<Vector3>* const single = BezierCurve::Sample(Points({{5, 1, 0}}), 1.0f);
    ASSERT_EQ(single->Length(), 1);
    EXPECT_EQ(single->Data()[0].x, 5.0f) << "one sample takes t = 0";
}

TEST_F(GameplayUtilityTest, ArraySliceCopiesItsRangeAndLogsBadRangesAndIndices)
{
    ArraySlice::Items* const source = Objects(4);
    struct Case
    {
        int32_t first;
        int32_t end;
        int32_t length;
        bool logs;
    };
    // The end is exclusive, so 1..3 holds two items. 4..4 is a valid empty range at the end of
    // four items, while 5..5 is just as empty but starts past the end and is logged.
    const Case cases[] = {
        {1, 3, 2, false}, {2, 2, 0, false}, {0, 4, 4, false}, {4, 4, 0, false},
        {3, 2, 0, true},  {-1, 2, 0, true}, {2, 5, 0, true},  {5, 5, 0, true},
    };
    for (const Case& row : cases)
    {
        GetFakeEngineLog().logs.clear();
        ArraySlice* const slice = ManagedNew<ArraySlice>();
        slice->Construct(source, row.first, row.end);
        // A refused range still leaves an empty array, so callers can read the length without a
        // null check.
        ASSERT_NE(slice->get_Items(), nullptr);
        EXPECT_EQ(slice->get_Items()->Length(), row.length) << row.first << ".." << row.end;
        EXPECT_EQ(GetFakeEngineLog().logs.size(), row.logs ? 1u : 0u) << row.first << ".." << row.end;
        for (int32_t index = 0; index < row.length; ++index)
            EXPECT_EQ(slice->Get(index), source->Data()[row.first + index]);
    }

    ArraySlice* const slice = ManagedNew<ArraySlice>();
    slice->Construct(source, 1, 3);
    GetFakeEngineLog().logs.clear();
    EXPECT_EQ(slice->Get(-1), nullptr);
    // The slice covers source items 1 and 2, so its index 2 is out of range although the source
    // has an item at 1 + 2 = 3. The check has to use the slice's length, not the source's.
    EXPECT_EQ(slice->Get(2), nullptr);
    ASSERT_EQ(GetFakeEngineLog().logs.size(), 2u);
    EXPECT_NE(GetFakeEngineLog().logs[0].find("-1"), std::string::npos) << GetFakeEngineLog().logs[0];
    EXPECT_NE(GetFakeEngineLog().logs[1].find("2"), std::string::npos);
}

TEST_F(GameplayUtilityTest, PairSettersTouchOnlyTheirOwnField)
{
    auto* const threshold = ManagedNew<game::gameplay::Pair<int32_t, bool>>();
    threshold->Construct(50, false);
    EXPECT_EQ(threshold->get_First(), 50);
    EXPECT_FALSE(threshold->get_Second());
    threshold->set_Second(true);
    EXPECT_EQ(threshold->get_First(), 50);
    EXPECT_TRUE(threshold->get_Second());

    auto* const objects = ManagedNew<game::gameplay::Pair<System::Object*, System::Object*>>();
    // Constructed without arguments, both reference fields start as null.
    objects->Construct();
    EXPECT_EQ(objects->get_First(), nullptr);
    EXPECT_EQ(objects->get_Second(), nullptr);
}
TEST_F(GameplayUtilityTest, ColourizedSpriteNamesGiveTheirIndexFromTheirLastThreeCharacters)
{
    using game::gameplay::PaletteColourizer;
    // Digits are picked from the last three characters only: "paletteA7b" ends in "A7b" and gives
    // 7, and "palette1234" ends in "234" and loses its 1. The marker word counts in any case, and
    // no marker or no digit gives 0.
    const std::pair<const char*, int32_t> names[] = {
        {"Body_Palette3", 3}, {"palette0", 0},   {"wingPalette12", 12}, {"Wing3", 0} /* no marker */,
        {"palette_x", 0},     {"paletteA7b", 7}, {"PALETTE123", 123},   {"palette1234", 234},
    };
    for (const auto& [name, index] : names)
        EXPECT_EQ(PaletteColourizer::IndexOfName(System::String::NewUtf8(name)), index) << name;
    EXPECT_EQ(PaletteColourizer::IndexOfName(nullptr), 0);

    // Without colours nothing is looked at.
    auto* const colourizer = static_cast<PaletteColourizer*>(MakeSceneObject(PaletteColourizer::s_Class));
    colourizer->set_Palette(nullptr);
    colourizer->set_Palette(Make<game::gameplay::DecorationPalette>());
    // The sprite list is still null after a null palette and after an empty one, so neither call
    // went as far as collecting sprites.
    EXPECT_EQ(colourizer->sprites, nullptr);
}
} // namespace
