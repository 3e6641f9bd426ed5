/*
 * Checks the byte stream that a script object's fields produce, and what a write does to the
 * script itself. The first test compares the whole stream with bytes put together by hand. The
 * second drops the stream and looks at which null slots hold an object afterwards, and the third
 * sends an array of curves through a write and a read. The tests share no objects: each makes its
 * own scripts, and the fixture adds nothing to its base.
 */
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldTestSupport.h"

#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
using namespace ScriptFieldTests;

class ScriptFieldBinaryWriteTests : public ScriptFieldTest
{
};

TEST_F(ScriptFieldBinaryWriteTests, GoldenBytesShowWidthsAlignmentStringsMatrixAndListCounts)
{
    GoldenScript* const script = New<GoldenScript>();
    // The raw byte goes in by offset, so it is the writer that has to turn 2 into the 1 at the
    // head of the expected stream.
    SetField<uint8_t>(script, offsetof(GoldenScript, m_Flag), 2); // any non-zero byte is true
    script->m_A = 0x1234;
    script->m_B = -2;
    script->m_Text = Text("abcde");
    // Memory holds 0 to 15 in order from m00, while the stream takes every fourth float: 0, 4, 8,
    // 12, then 1, 5, 9, 13. A plain copy of the matrix would fail here.
    float* const matrix = &script->m_Matrix.m00;
    for (int index = 0; index < 16; ++index)
        matrix[index] = static_cast<float>(index);
    script->m_List = NewList<int32_t>({10, 20, 30});
    // Three elements in a capacity of four leave one unused slot. The stream must carry the count
    // 3 and three values; a writer that went by the capacity would add a fourth.
    ASSERT_EQ(script->m_List->get_Capacity(), 4);
    script->m_Empty = Text("");
    script->m_Bytes = NewArray<uint8_t>({1, 2, 3, 4, 5}, ManagedClassOf<uint8_t>());
    script->m_Shorts = NewArray<int16_t>({-1, 2, -3}, ManagedClassOf<int16_t>());
    script->m_NoInts = NewArray<int32_t>({}, ManagedClassOf<int32_t>());
    script->m_C = 9;
    script->m_D = 0x01020304;

    StreamBytes expected;
    expected.Value<uint8_t>(1).Align();
    expected.Value<int16_t>(0x1234).Align().Value<int16_t>(-2).Align();
    expected.Value<int32_t>(5).Text("abcde").Align();
    for (const int index : {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15})
        expected.Value<float>(static_cast<float>(index));
    expected.Value<int32_t>(3).Value<int32_t>(10).Value<int32_t>(20).Value<int32_t>(30);
    expected.Value<int32_t>(0).Value<int32_t>(0); // the empty and the null string
    expected.Value<int32_t>(5).Raw({1, 2, 3, 4, 5}).Align();
    // Array elements are packed without gaps and padded once after the last, whereas the single
    // shorts m_A and m_B are each padded on their own.
    expected.Value<int32_t>(3).Value<int16_t>(-1).Value<int16_t>(2).Value<int16_t>(-3).Align();
    expected.Value<int32_t>(0);
    expected.Value<int16_t>(9).Align().Value<int32_t>(0x01020304);
    expected.Value<int32_t>(0); // the null list

    EXPECT_EQ(Write(script, GoldenScript::s_Class), expected.Bytes());
    EXPECT_EQ(script->m_Null, nullptr);
    EXPECT_EQ(script->m_NullList, nullptr) << "a write never stores back";
}

TEST_F(ScriptFieldBinaryWriteTests, NullObjectsAreCreatedOnlyWhereTheyAreStored)
{
    EveryTypeScript* const script = New<EveryTypeScript>();
    script->m_Curves =
        ArrayOf<DerozEngine::AnimationCurve*>::From(System::Array::New(DerozEngine::AnimationCurve::s_Class, 3));
    // One null element in a list of one: the write has to put the new instance into the list's own
    // storage for get_Item to find it.
    script->m_NestedList = NewList<NestedClass*>({nullptr});
    Write(script, EveryTypeScript::s_Class);

    EXPECT_NE(script->m_Nested, nullptr) << "a null nested class field receives an instance";
    EXPECT_NE(script->m_NestedList->get_Item(0), nullptr) << "so does a null element of nested classes";
    EXPECT_EQ(script->m_Curve, nullptr) << "a null curve field writes a new curve's value but stays null";
    EXPECT_EQ(script->m_Curves->Data()[1], nullptr);
}

TEST_F(ScriptFieldBinaryWriteTests, NullCurveSlotsWriteTheDefaultCurveAndReadIntoANewCurve)
{
    EveryTypeScript* const script = New<EveryTypeScript>();
    script->m_Curves =
        ArrayOf<DerozEngine::AnimationCurve*>::From(System::Array::New(DerozEngine::AnimationCurve::s_Class, 3));
    // Slot 1 stays null between two filled slots, so a writer that skipped it would shift the
    // curve of slot 2.
    for (const int index : {0, 2})
    {
        DerozEngine::AnimationCurve* const curve =
            static_cast<DerozEngine::AnimationCurve*>(ScriptingObjectNew(DerozEngine::AnimationCurve::s_Class));
        curve->Construct();
        NativeOf<::AnimationCurve>(curve).AddKey(::Keyframe(1.0f, 2.0f));
        script->m_Curves->Data()[index] = curve;
    }
    // The reader's array has the stored length: its curves are kept, its
    // null slot receives a new curve.
    EveryTypeScript* const copy = New<EveryTypeScript>();
    copy->m_Curves =
        ArrayOf<DerozEngine::AnimationCurve*>::From(System::Array::New(DerozEngine::AnimationCurve::s_Class, 3));
    DerozEngine::AnimationCurve* kept[3] = {};
    for (const int index : {0, 2})
    {
        kept[index] =
            static_cast<DerozEngine::AnimationCurve*>(ScriptingObjectNew(DerozEngine::AnimationCurve::s_Class));
        kept[index]->Construct();
        copy->m_Curves->Data()[index] = kept[index];
    }
    // Kept to compare identity after the read: equal lengths (3 and 3) mean that the array itself
    // must be reused, not just filled with equal contents.
    ArrayOf<DerozEngine::AnimationCurve*>* const keptArray = copy->m_Curves;
    Read<BinaryReadTransfer>(Write(script, EveryTypeScript::s_Class), copy, EveryTypeScript::s_Class);

    ASSERT_EQ(copy->m_Curves, keptArray);
    EXPECT_EQ(copy->m_Curves->Data()[0], kept[0]);
    EXPECT_EQ(copy->m_Curves->Data()[2], kept[2]);
    ASSERT_NE(copy->m_Curves->Data()[1], nullptr);
    // The kept curves start without keys, so this one key can only have come from the stream.
    EXPECT_EQ(NativeOf<::AnimationCurve>(kept[0]).GetKeyCount(), 1);
    const ::AnimationCurve& empty = NativeOf<::AnimationCurve>(copy->m_Curves->Data()[1]);
    EXPECT_EQ(empty.GetKeyCount(), 0);
    EXPECT_EQ(empty.m_PreInfinity, 2);
    EXPECT_EQ(empty.m_PostInfinity, 2);
    EXPECT_EQ(empty.m_RotationOrder, 4);
    EXPECT_EQ(NativeOf<::AnimationCurve>(copy->m_Curves->Data()[2]).GetKeyCount(), 1);
}
} // namespace
