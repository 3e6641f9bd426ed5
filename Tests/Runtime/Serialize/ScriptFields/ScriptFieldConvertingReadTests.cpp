/*
 * Writes a script of one layout and reads the bytes into a script of another, guided by a type
 * tree of the stored layout. Most tests leave the tree and both transfers to ReadAsOtherLayout;
 * the layer mask test does these steps itself because it must alter the tree in between. Targets
 * are often filled with marker values first, so that a kept value, a converted one and a default
 * can be told apart. The fixture also installs an IMGUI test object, after the base set-up.
 */
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldTestSupport.h"

#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
using namespace ScriptFieldTests;

// Data of an older layout of a script read into the script as it is now.
class ScriptFieldConvertingReadTests : public ScriptFieldTest
{
protected:
    void SetUp() override
    {
        ScriptFieldTest::SetUp();
        SetIIMGUI(&m_IMGUI);
    }

    static ManagedGUIStyle* NewStyle()
    {
        auto* const style = static_cast<ManagedGUIStyle*>(ScriptingObjectNew(ManagedGUIStyle::s_Class));
        style->Construct();
        return style;
    }

    // A member of the fixture, because SetIIMGUI receives its address and the object has to last
    // as long as the test body runs.
    TestIMGUI m_IMGUI;
};

TEST_F(ScriptFieldConvertingReadTests, FieldsAreFoundByNameAndNumbersConvertWhereAConverterExists)
{
    StoredLayoutScript* const stored = New<StoredLayoutScript>();
    stored->m_A = 1;
    stored->m_B = 2;
    stored->m_C = 3;
    stored->m_IntToFloat = 7;
    stored->m_FloatToInt = 2.5f;
    // The low 32 bits of this value are all zero, so a read that merely cut it down would leave 0
    // in the target instead of its marker -2.
    stored->m_LongToInt = int64_t(1) << 40;
    stored->m_DoubleToFloat = 1.5;
    // 256 is 0x100, whose low byte is 0. The target starts as true, so false shows that the byte
    // was really stored and not just skipped.
    stored->m_IntToBool = 256;
    stored->m_IntToString = 5;
    stored->m_StringToInt = Text("12");
    stored->m_Point = DerozEngine::Vector2{1, 2};

    ConvertedLayoutScript* const target = New<ConvertedLayoutScript>();
    target->m_D = 44;
    target->m_FloatToInt = -1;
    target->m_LongToInt = -2;
    target->m_IntToBool = true;
    // A mismatch treats strings and numbers differently: this text is replaced by an empty string,
    // while m_StringToInt below keeps its -3.
    target->m_IntToString = Text("before");
    target->m_StringToInt = -3;
    target->m_Point = DerozEngine::Vector3{9, 9, 9};
    ReadAsOtherLayout(stored, StoredLayoutScript::s_Class, target, ConvertedLayoutScript::s_Class);

    EXPECT_EQ(target->m_A, 1);
    EXPECT_EQ(target->m_C, 3);
    EXPECT_EQ(target->m_D, 44) << "added fields keep their value";
    EXPECT_EQ(target->m_IntToFloat, 7.0f);
    EXPECT_EQ(target->m_FloatToInt, -1) << "no converter from float to int";
    EXPECT_EQ(target->m_LongToInt, -2) << "no converter from SInt64";
    EXPECT_EQ(target->m_DoubleToFloat, 1.5f);
    EXPECT_FALSE(target->m_IntToBool) << "only the low byte of 256 reaches the byte";
    ASSERT_NE(target->m_IntToString, nullptr);
    EXPECT_EQ(Utf8(target->m_IntToString), "") << "a string found under another type";
    EXPECT_EQ(target->m_StringToInt, -3);
    EXPECT_EQ(target->m_Point.x, 1.0f);
    EXPECT_EQ(target->m_Point.y, 2.0f);
    EXPECT_EQ(target->m_Point.z, 9.0f) << "a member the stored node lacks";
}

// An existing array is reused only if its length equals the stored count. With three stored
// elements, the array of three stays and is filled in place, while the array of five gives way to
// a new one of length 3.
TEST_F(ScriptFieldConvertingReadTests, ArraysAreKeptByCountAndAbsentFieldsFollowTheirKind)
{
    StoredLayoutScript* const stored = New<StoredLayoutScript>();
    stored->m_Same = NewArray<int32_t>({1, 2, 3}, ManagedClassOf<int32_t>());
    stored->m_Grown = NewArray<int32_t>({4, 5, 6}, ManagedClassOf<int32_t>());
    stored->m_Shorts = NewArray<int16_t>({-7, 300}, ManagedClassOf<int16_t>());
    stored->m_Leaves = New<SizelessArray>();

    ConvertedLayoutScript* const target = New<ConvertedLayoutScript>();
    ArrayOf<int32_t>* const same = NewArray<int32_t>({0, 0, 0}, ManagedClassOf<int32_t>());
    ArrayOf<int32_t>* const longer = NewArray<int32_t>({0, 0, 0, 0, 0}, ManagedClassOf<int32_t>());
    target->m_Same = same;
    target->m_Grown = longer;
    ReadAsOtherLayout(stored, StoredLayoutScript::s_Class, target, ConvertedLayoutScript::s_Class);

    EXPECT_EQ(target->m_Same, same);
    EXPECT_EQ(target->m_Same->Data()[2], 3);
    ASSERT_NE(target->m_Grown, longer);
    ASSERT_EQ(target->m_Grown->Length(), 3);
    EXPECT_EQ(target->m_Grown->Data()[0], 4);
    ASSERT_EQ(target->m_Shorts->Length(), 2);
    EXPECT_EQ(target->m_Shorts->Data()[0], -7) << "SInt16 elements converted one by one";
    // 300 does not fit in one byte and -7 needs its sign, so wrong element widths or a lost sign
    // would show in these two values.
    EXPECT_EQ(target->m_Shorts->Data()[1], 300);

    ASSERT_NE(target->m_Leaves, nullptr) << "an \"Array\" without \"size\" reads as empty";
    EXPECT_EQ(target->m_Leaves->get_Count(), 0);
    ASSERT_NE(target->m_AbsentList, nullptr) << "a null list absent from the data";
    EXPECT_EQ(target->m_AbsentList->get_Count(), 0);
    EXPECT_EQ(target->m_AbsentArray, nullptr) << "a null array absent from the data";
    EXPECT_NE(target->m_AbsentNested, nullptr) << "a null nested class absent from the data";
}

// Members missing from the data do not keep what the target had; they go back to the style's
// defaults. This differs from plain script fields, where a missing member such as m_D keeps its
// value.
TEST_F(ScriptFieldConvertingReadTests, AStyleTakesItsDefaultsForMembersTheDataLacks)
{
    StoredLayoutScript* const stored = New<StoredLayoutScript>();
    stored->m_Style = New<PartialStyle>();
    stored->m_Style->m_Name = Text("stored");
    stored->m_Style->m_FontSize = 12;

    ConvertedLayoutScript* const target = New<ConvertedLayoutScript>();
    ManagedGUIStyle* const style = NewStyle();
    ::GUIStyle& native = NativeOf<::GUIStyle>(style);
    // These three values differ from the defaults checked below, so the test can tell a reset from
    // an untouched style.
    native.m_RichText = false;
    native.m_WordWrap = true;
    native.m_Padding = ::RectOffset{1, 2, 3, 4};
    target->m_Style = style;
    // The counter is static and would otherwise still hold the calls of earlier tests.
    ManagedGUIStyle::s_AfterDeserializeCalls = 0;
    ReadAsOtherLayout(stored, StoredLayoutScript::s_Class, target, ConvertedLayoutScript::s_Class);

    ASSERT_EQ(target->m_Style, style) << "the managed style is kept";
    const ::GUIStyle& read = NativeOf<::GUIStyle>(style);
    EXPECT_STREQ(read.m_Name.c_str(), "stored");
    EXPECT_EQ(read.m_FontSize, 12);
    EXPECT_TRUE(read.m_RichText);
    EXPECT_FALSE(read.m_WordWrap);
    EXPECT_EQ(read.m_Padding.m_Left, 0);
    EXPECT_EQ(read.m_Normal.m_TextColor.a, 1.0f);
    EXPECT_EQ(ManagedGUIStyle::s_AfterDeserializeCalls, 1);
}

// Only the version in the tree differs from a current write; the stored bytes stay the same. Under
// version 1 the mask 0x20 (bit 5) reads as 0xFFFF0020: the low 16 bits are kept and the upper 16
// are all set.
TEST_F(ScriptFieldConvertingReadTests, ALayerMaskOfVersionOneWidensBitFive)
{
    StoredLayoutScript* const stored = New<StoredLayoutScript>();
    stored->m_Layers = DerozEngine::LayerMask{0x20};
    TypeTree tree;
    BuildTree(StoredLayoutScript::s_Class, stored, tree);
    for (uint32_t index = 0; index < tree.GetNodes().size(); ++index)
    {
        // The tree describes the whole script, so the node is found by its type name. The change
        // has to come before ReadConverted, which takes the version from this tree.
        if (std::string(TypeTreeIterator(&tree, index).Type()) == "BitField")
            tree.GetNodes()[index].m_Version = 1;
    }
    ConvertedLayoutScript* const target = New<ConvertedLayoutScript>();
    ReadConverted(tree, Write(stored, StoredLayoutScript::s_Class), target, ConvertedLayoutScript::s_Class);
    EXPECT_EQ(static_cast<uint32_t>(target->m_Layers.m_Mask), 0xFFFF0020u);
}

// The swap option makes the reader reverse numbers that were written in the other order, so
// 0x01020304 comes out as 0x04030201. The colour's four channels must stay in place: swapped as
// one 32-bit number, r would be 4 and a would be 1.
TEST_F(ScriptFieldConvertingReadTests, TheOtherByteOrderReversesNumbersButNotPackedColourChannels)
{
    SwapScript* const stored = New<SwapScript>();
    stored->m_Int = 0x01020304;
    stored->m_Color = DerozEngine::Color32{1, 2, 3, 4};
    SwapScript* const target = New<SwapScript>();
    ReadAsOtherLayout(stored, SwapScript::s_Class, target, SwapScript::s_Class, kTransferOptionSwapBytes);
    EXPECT_EQ(target->m_Int, 0x04030201);
    EXPECT_EQ(target->m_Color.r, 1);
    EXPECT_EQ(target->m_Color.a, 4);
}

// The journal is compared as a whole, so a missing, repeated or misplaced call fails the test. The
// inner object finishes first, which lets the outer callback work with a nested object that is
// already filled.
TEST_F(ScriptFieldConvertingReadTests, OnAfterDeserializeRunsAfterTheNestedObjects)
{
    CallbackOuter* const stored = New<CallbackOuter>();
    stored->m_Value = 5;
    stored->m_Inner = New<CallbackInner>();
    CallbackOuter* const target = New<CallbackOuter>();
    ReadAsOtherLayout(stored, CallbackOuter::s_Class, target, CallbackOuter::s_Class);
    EXPECT_EQ(target->m_Value, 5);
    // The write called both "before" callbacks; the read only the "after" ones.
    EXPECT_EQ(CallbackJournal(),
              (std::vector<std::string>{"outer before", "inner before", "inner after", "outer after"}));
}
} // namespace
