/*
 * Checks that script fields written to a binary stream read back correctly from whole, split, cut
 * and corrupt data. A typical test fills a script, turns it into bytes with Write, may edit or
 * shorten those bytes, reads them into an instance and compares. One script with a field of each
 * kind serves the round trips and cuts, while a smaller one serves the tests that need known byte
 * positions. Block sizes are varied so that values fall across the edges of the blocks the reader
 * works from. Damaged data is read under a log capture, so its messages can be compared or
 * counted.
 */
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldTestSupport.h"

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
using namespace ScriptFieldTests;

// Stricter than comparing floats by value: 0.0f and -0.0f differ, while a NaN with the same bits
// is equal.
template <class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Allocation and construction are two steps here. The callers use it for the classes whose native
// data they then reach through NativeOf.
template <class T>
T* Constructed(ManagedClass* klass)
{
    T* const object = static_cast<T*>(ScriptingObjectNew(klass));
    object->Construct();
    return object;
}

class ScriptFieldBinaryReadTests : public ScriptFieldTest
{
protected:
    void SetUp() override
    {
        ScriptFieldTest::SetUp();
        // Registers the fixture's own member by address, once the base set-up is done.
        SetIIMGUI(&m_IMGUI);
    }

    // Every field of EveryTypeScript set to a value that is not its default.
    static EveryTypeScript* MakeFullScript()
    {
        using namespace DerozEngine;
        EveryTypeScript* const s = New<EveryTypeScript>();
        s->m_Bool = true;
        s->m_Char = u'\u00e9';
        s->m_SByte = -5;
        s->m_Byte = 250;
        s->m_Short = -30000;
        s->m_UShort = 60000;
        s->m_Int = -123456789;
        // Above the largest signed 32-bit value, 2147483647, so a read that mixes up signedness
        // shows. The 64-bit values that follow need their upper halves, so a read of 32 bits shows
        // as well.
        s->m_UInt = 4000000000u;
        s->m_Long = -(int64_t(1) << 40);
        s->m_ULong = ~uint64_t(0) - 7;
        s->m_Float = 1.5f;
        s->m_Double = -2.25;
        // The accented letter takes two bytes in UTF-8, so the text has 9 characters but 10 bytes,
        // which is not a multiple of 4.
        s->m_String = Text("caf\xc3\xa9 text");
        s->m_Vector2 = Vector2{1, 2};
        s->m_Vector3 = DerozEngine::Vector3{3, 4, 5};
        s->m_Vector4 = Vector4{6, 7, 8, 9};
        s->m_Rect = Rect{10, 11, 12, 13};
        s->m_Quaternion = Quaternion{0.5f, 0.5f, 0.5f, 0.5f};
        // Walks the sixteen floats from m00 as one row, giving 0 to the first and 7.5 to the last,
        // so swapped elements show.
        for (int index = 0; index < 16; ++index)
            (&s->m_Matrix.m00)[index] = static_cast<float>(index) * 0.5f;
        s->m_Bounds = Bounds{DerozEngine::Vector3{1, 2, 3}, DerozEngine::Vector3{4, 5, 6}};
        s->m_Color = Color{0.1f, 0.2f, 0.3f, 0.4f};
        s->m_Color32 = Color32{1, 2, 3, 4};
        s->m_Layers = LayerMask{0x0F0F};
        s->m_IntEnum = IntEnum::Big;
        s->m_ByteEnum = ByteEnum::Seven;
        s->m_Curve = Constructed<DerozEngine::AnimationCurve>(DerozEngine::AnimationCurve::s_Class);
        NativeOf<::AnimationCurve>(s->m_Curve).AddKey(::Keyframe(0.0f, 1.0f));
        NativeOf<::AnimationCurve>(s->m_Curve).AddKey(::Keyframe(2.0f, 3.0f));
        NativeOf<::AnimationCurve>(s->m_Curve).m_PostInfinity = 1;
        s->m_Gradient = Constructed<ManagedGradient>(ManagedGradient::s_Class);
        const ::Gradient::ColorKey keys[3] = {
            {ColorRGBAf(1, 0, 0), 0.0f}, {ColorRGBAf(0, 1, 0), 0.5f}, {ColorRGBAf(0, 0, 1), 1.0f}};
        NativeOf<::Gradient>(s->m_Gradient).SetColorKeys(keys, 3);
        s->m_Offset = Constructed<ManagedRectOffset>(ManagedRectOffset::s_Class);
        NativeOf<::RectOffset>(s->m_Offset) = ::RectOffset{1, -2, 3, -4};
        s->m_Style = Constructed<ManagedGUIStyle>(ManagedGUIStyle::s_Class);
        ::GUIStyle& style = NativeOf<::GUIStyle>(s->m_Style);
        style.m_Name = "button";
        style.m_Hover.m_TextColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
        style.m_Padding = ::RectOffset{4, 4, 2, 2};
        style.m_FontSize = 14;
        style.m_WordWrap = true;
        style.m_ContentOffset = Vector2f(1.0f, -1.0f);
        style.m_StretchHeight = true;
        s->m_Struct = NestedStruct{42, DerozEngine::Vector3{7, 8, 9}};
        s->m_Nested = New<NestedClass>();
        s->m_Nested->m_Label = Text("nested");
        s->m_Nested->m_Score = 99;
        s->m_Ints = NewArray<int32_t>({1, -2, 3}, ManagedClassOf<int32_t>());
        // The null in the middle checks that an element without a string does not shift the ones
        // after it.
        s->m_Strings = NewArray<System::String*>({Text("a"), nullptr, Text("ccc")}, System::String::s_Class);
        s->m_Points = NewArray<DerozEngine::Vector3>({{1, 2, 3}, {4, 5, 6}}, ManagedClassOf<DerozEngine::Vector3>());
        // Three one-byte elements end off a multiple of 4, so the field behind them depends on the
        // padding being handled.
        s->m_Bools = NewArray<bool>({true, false, true}, ManagedClassOf<bool>());
        s->m_Chars = NewArray<char16_t>({u'x', u'\u4e2d'}, ManagedClassOf<char16_t>());
        s->m_Colors = NewArray<Color32>({{9, 8, 7, 6}, {5, 4, 3, 2}}, ManagedClassOf<Color32>());
        s->m_Matrices = NewArray<Matrix4x4>({s->m_Matrix}, ManagedClassOf<Matrix4x4>());
        // Holds the same curve object as m_Curve, which is why the comparison expects the same key
        // count in both places.
        s->m_Curves = NewArray<DerozEngine::AnimationCurve*>({s->m_Curve}, DerozEngine::AnimationCurve::s_Class);
        s->m_Gradients = NewArray<ManagedGradient*>({s->m_Gradient}, ManagedGradient::s_Class);
        s->m_Structs = NewArray<NestedStruct>({{1, {2, 3, 4}}, {5, {6, 7, 8}}}, ManagedClassOf<NestedStruct>());
        // Its label is left unset, and the score of -1 tells it apart from the first element,
        // whose score is 99.
        NestedClass* const second = New<NestedClass>();
        second->m_Score = -1;
        s->m_NestedList = NewList<NestedClass*>({s->m_Nested, second});
        // 1e300 does not fit a float, so a detour through single precision would show.
        s->m_Doubles = NewList<double>({0.5, 1e300});
        return s;
    }

    // The ASSERT checks end this helper only, not the calling test; they stand where a wrong count
    // or a null would make the next lines index out of range.
    static void ExpectEqualScripts(const EveryTypeScript* a, const EveryTypeScript* b)
    {
        EXPECT_EQ(a->m_Bool, b->m_Bool);
        EXPECT_EQ(a->m_Char, b->m_Char);
        EXPECT_EQ(a->m_SByte, b->m_SByte);
        EXPECT_EQ(a->m_Byte, b->m_Byte);
        EXPECT_EQ(a->m_Short, b->m_Short);
        EXPECT_EQ(a->m_UShort, b->m_UShort);
        EXPECT_EQ(a->m_Int, b->m_Int);
        EXPECT_EQ(a->m_UInt, b->m_UInt);
        EXPECT_EQ(a->m_Long, b->m_Long);
        EXPECT_EQ(a->m_ULong, b->m_ULong);
        EXPECT_EQ(a->m_Float, b->m_Float);
        EXPECT_EQ(a->m_Double, b->m_Double);
        EXPECT_EQ(Utf8(a->m_String), Utf8(b->m_String));
        EXPECT_TRUE(SameBytes(a->m_Vector2, b->m_Vector2));
        EXPECT_TRUE(SameBytes(a->m_Vector3, b->m_Vector3));
        EXPECT_TRUE(SameBytes(a->m_Vector4, b->m_Vector4));
        EXPECT_TRUE(SameBytes(a->m_Rect, b->m_Rect));
        EXPECT_TRUE(SameBytes(a->m_Quaternion, b->m_Quaternion));
        EXPECT_TRUE(SameBytes(a->m_Matrix, b->m_Matrix));
        EXPECT_TRUE(SameBytes(a->m_Bounds, b->m_Bounds));
        EXPECT_TRUE(SameBytes(a->m_Color, b->m_Color));
        EXPECT_TRUE(SameBytes(a->m_Color32, b->m_Color32));
        EXPECT_TRUE(SameBytes(a->m_Layers, b->m_Layers));
        EXPECT_EQ(a->m_IntEnum, b->m_IntEnum);
        EXPECT_EQ(a->m_ByteEnum, b->m_ByteEnum);

        const ::AnimationCurve& curveA = NativeOf<::AnimationCurve>(a->m_Curve);
        const ::AnimationCurve& curveB = NativeOf<::AnimationCurve>(b->m_Curve);
        ASSERT_EQ(curveA.GetKeyCount(), curveB.GetKeyCount());
        for (int key = 0; key < curveA.GetKeyCount(); ++key)
            EXPECT_TRUE(SameBytes(curveA.GetKey(key), curveB.GetKey(key)));
        EXPECT_EQ(curveA.m_PostInfinity, curveB.m_PostInfinity);
        EXPECT_EQ(std::memcmp(&NativeOf<::Gradient>(a->m_Gradient), &NativeOf<::Gradient>(b->m_Gradient), 66), 0);
        EXPECT_EQ(NativeOf<::RectOffset>(a->m_Offset), NativeOf<::RectOffset>(b->m_Offset));
        const ::GUIStyle& styleA = NativeOf<::GUIStyle>(a->m_Style);
        const ::GUIStyle& styleB = NativeOf<::GUIStyle>(b->m_Style);
        EXPECT_EQ(styleA.m_Name, styleB.m_Name);
        EXPECT_EQ(styleA.m_Hover.m_TextColor, styleB.m_Hover.m_TextColor);
        EXPECT_EQ(styleA.m_Padding, styleB.m_Padding);
        EXPECT_EQ(styleA.m_FontSize, styleB.m_FontSize);
        EXPECT_EQ(styleA.m_WordWrap, styleB.m_WordWrap);
        EXPECT_EQ(styleA.m_ContentOffset, styleB.m_ContentOffset);
        EXPECT_EQ(styleA.m_StretchHeight, styleB.m_StretchHeight);

        // A byte comparison is enough for the struct because it holds plain values. The nested
        // class is a separate object in each script, so its fields are compared one by one.
        EXPECT_TRUE(SameBytes(a->m_Struct, b->m_Struct));
        EXPECT_EQ(Utf8(a->m_Nested->m_Label), Utf8(b->m_Nested->m_Label));
        EXPECT_EQ(a->m_Nested->m_Score, b->m_Nested->m_Score);
        ExpectEqualArrays(a->m_Ints, b->m_Ints);
        ExpectEqualArrays(a->m_Points, b->m_Points);
        ExpectEqualArrays(a->m_Bools, b->m_Bools);
        ExpectEqualArrays(a->m_Chars, b->m_Chars);
        ExpectEqualArrays(a->m_Colors, b->m_Colors);
        ExpectEqualArrays(a->m_Matrices, b->m_Matrices);
        ExpectEqualArrays(a->m_Structs, b->m_Structs);
        ASSERT_EQ(a->m_Strings->Length(), b->m_Strings->Length());
        // Compared as text, because the original has a null element and a stored empty string
        // reads back as an empty string, not as null.
        for (int index = 0; index < a->m_Strings->Length(); ++index)
            EXPECT_EQ(Utf8(a->m_Strings->Data()[index]), Utf8(b->m_Strings->Data()[index]));
        ASSERT_EQ(b->m_Curves->Length(), 1);
        EXPECT_EQ(NativeOf<::AnimationCurve>(b->m_Curves->Data()[0]).GetKeyCount(), curveA.GetKeyCount());
        ASSERT_EQ(b->m_Gradients->Length(), 1);
        EXPECT_EQ(NativeOf<::Gradient>(b->m_Gradients->Data()[0]).m_NumColorKeys, 3);
        ASSERT_EQ(a->m_NestedList->get_Count(), b->m_NestedList->get_Count());
        // The second element carries the -1, so this also shows that the order within the list is
        // kept.
        EXPECT_EQ(b->m_NestedList->get_Item(1)->m_Score, -1);
        ASSERT_EQ(b->m_Doubles->get_Count(), 2);
        EXPECT_EQ(b->m_Doubles->get_Item(1), 1e300);
    }

    // For arrays of plain values. Arrays of references would compare addresses, so strings, curves
    // and gradients are checked separately above. The length is asserted first because it bounds
    // the byte comparison.
    template <class T>
    static void ExpectEqualArrays(ArrayOf<T>* a, ArrayOf<T>* b)
    {
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(a->Length(), b->Length());
        EXPECT_EQ(std::memcmp(a->Data(), b->Data(), sizeof(T) * static_cast<size_t>(a->Length())), 0);
    }

    TestIMGUI m_IMGUI;
};

// Native order, and the other byte order written with the writer's swap option.
struct RoundTripCase
{
    const char* name;
    uint32_t writeOptions;
    // Picks the reader for a direct read and has to agree with the swap option in writeOptions. A
    // converting case ignores this and blockSize, and passes writeOptions on to the read.
    bool swapped;
    size_t blockSize;
    bool converting = false; // through the stored type tree
};

TEST_F(ScriptFieldBinaryReadTests, EveryFieldTypeReadsBackEqual)
{
    const RoundTripCase cases[] = {
        {"native order", 0, false, 256},
        {"native order, 7-byte blocks", 0, false, 8},
        {"other byte order", kTransferOptionSwapBytes, true, 256},
        {"converting read", 0, false, 256, true},
        {"converting read, other byte order", kTransferOptionSwapBytes, true, 256, true},
    };
    for (const RoundTripCase& roundTrip : cases)
    {
        SCOPED_TRACE(roundTrip.name);
        EveryTypeScript* const original = MakeFullScript();
        const std::vector<uint8_t> bytes = Write(original, EveryTypeScript::s_Class, roundTrip.writeOptions);
        EveryTypeScript* const copy = New<EveryTypeScript>();
        // Reset for each case, so the count of 1 checked at the end belongs to this read alone:
        // the script holds one style.
        ManagedGUIStyle::s_AfterDeserializeCalls = 0;
        if (roundTrip.converting)
        {
            // The tree is built from the original and describes the stream as it was stored; the
            // converting read gets it along with the bytes.
            TypeTree tree;
            BuildTree(EveryTypeScript::s_Class, original, tree);
            ReadConverted(tree, bytes, copy, EveryTypeScript::s_Class, roundTrip.writeOptions);
        }
        else
        {
            const uint64_t end =
                roundTrip.swapped
                    ? Read<SwappedBinaryReadTransfer>(bytes, copy, EveryTypeScript::s_Class, 0, roundTrip.blockSize)
                    : Read<BinaryReadTransfer>(bytes, copy, EveryTypeScript::s_Class, 0, roundTrip.blockSize);
            // Ending exactly at the last byte shows that nothing was skipped, left over or read
            // twice, even where the values happen to match.
            EXPECT_EQ(end, bytes.size());
        }
        ExpectEqualScripts(original, copy);
        EXPECT_EQ(ManagedGUIStyle::s_AfterDeserializeCalls, 1);
    }
}

// Plain fields in a row are read in one piece where their bytes lie in one
// block: inside a block, across its edge and cut short by the data's end
// they read as the same fields read one by one (a list built on the spot).
TEST_F(ScriptFieldBinaryReadTests, RunsOfPlainFieldsReadAsFieldByFieldAtEveryBlockEdgeAndCut)
{
    const ScriptFieldCommandArray& list = ListFor(EveryTypeScript::s_Class, kReadKey);
    // Makes sure the list really holds runs and spans. Without them both reads below would go
    // field by field and the comparison would prove nothing.
    size_t runs = 0;
    size_t spans = 0;
    for (const ScriptFieldCommand& command : list)
    {
        runs += command.payload.plainRunCount >= 2 ? 1 : 0;
        spans += command.payload.plainSpanCount >= 1 ? 1 : 0;
    }
    ASSERT_GE(runs, 3u) << "the numbers, the vectors, the bounds and color, the nested struct";
    ASSERT_GT(spans, runs) << "a run with a gap between its fields in the instance";

    const auto readOneByOne = [](const std::vector<uint8_t>& bytes, ScriptingObject object, const size_t blockSize)
    {
        TestBlocks blocks(bytes, blockSize);
        MemoryCacherReadBlocks cacher = blocks.MakeCacher();
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        // The null cache is what makes the list be built on the spot, so this path reads field by
        // field.
        TransferScriptFields(transfer, object, EveryTypeScript::s_Class, nullptr);
        return transfer.GetCachedReader().End();
    };
    // Other values than the written ones, so a field left unread shows.
    const auto prefilled = []
    {
        EveryTypeScript* const s = New<EveryTypeScript>();
        s->m_Int = 1;
        s->m_Long = 2;
        s->m_Double = 3;
        s->m_Vector3 = DerozEngine::Vector3{4, 4, 4};
        s->m_Quaternion = DerozEngine::Quaternion{5, 5, 5, 5};
        s->m_Color = DerozEngine::Color{6, 6, 6, 6};
        s->m_Struct.m_Offset = DerozEngine::Vector3{7, 7, 7};
        return s;
    };
    const std::vector<uint8_t> full = Write(MakeFullScript(), EveryTypeScript::s_Class);
    // The sizes put block edges in different places. The Vector4 lies at bytes 96 to 112: blocks
    // of 16 start exactly on it, blocks of 20 split it at 100 after its first float, and blocks of
    // 28 end exactly behind it at 112.
    for (const size_t blockSize : {16u, 20u, 28u, 256u})
    {
        // The upper bound is included: the last pass reads the uncut stream, the one case that can
        // also be compared with the original values.
        for (size_t cut = 0; cut <= full.size(); ++cut)
        {
            SCOPED_TRACE("blocks of " + std::to_string(blockSize) + ", cut at " + std::to_string(cut));
            const std::vector<uint8_t> bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
            EveryTypeScript* const inRuns = prefilled();
            EveryTypeScript* const oneByOne = prefilled();
            uint64_t ends[2] = {};
            std::vector<std::string> messages[2];
            {
                // Each read has its own capture in its own scope, so the messages of the two ways
                // can be compared as separate lists.
                ErrorLogCapture log;
                ends[0] = Read<BinaryReadTransfer>(bytes, inRuns, EveryTypeScript::s_Class, 0, blockSize);
                messages[0] = log.Messages();
            }
            {
                ErrorLogCapture log;
                ends[1] = readOneByOne(bytes, oneByOne, blockSize);
                messages[1] = log.Messages();
            }
            EXPECT_EQ(ends[0], ends[1]);
            EXPECT_EQ(messages[0], messages[1]);
            // Writing both instances out again compares strings, arrays and nested objects by
            // content; in memory the two hold references to different objects.
            EXPECT_EQ(Write(inRuns, EveryTypeScript::s_Class), Write(oneByOne, EveryTypeScript::s_Class));
            if (cut == full.size())
                ExpectEqualScripts(MakeFullScript(), inRuns);
        }
    }
}

// A run of padded values (the script's first fields) that starts off a
// multiple of 4, where they take other sizes in the stream, reads as the
// same fields read one by one.
TEST_F(ScriptFieldBinaryReadTests, RunsStartingOffAMultipleOfFourReadAsFieldByField)
{
    const std::vector<uint8_t> full = Write(MakeFullScript(), EveryTypeScript::s_Class);
    for (const size_t start : {1u, 2u, 3u})
    {
        SCOPED_TRACE("from byte " + std::to_string(start));
        // Filler in front of the written data; the range given to the reader starts right behind
        // it.
        std::vector<uint8_t> bytes(start, 1);
        bytes.insert(bytes.end(), full.begin(), full.end());
        const auto read =
            [&](EveryTypeScript* const script, MonoScriptCache* const cache, std::vector<std::string>& messages)
        {
            ErrorLogCapture log;
            TestBlocks blocks(bytes, 256);
            MemoryCacherReadBlocks cacher = blocks.MakeCacher();
            BinaryReadTransfer transfer(0);
            transfer.GetCachedReader().Init(&cacher, start, bytes.size() - start);
            TransferScriptFields(transfer, script, EveryTypeScript::s_Class, cache);
            const uint64_t end = transfer.GetCachedReader().End();
            messages = log.Messages();
            return end;
        };
        EveryTypeScript* const inRuns = New<EveryTypeScript>();
        EveryTypeScript* const oneByOne = New<EveryTypeScript>();
        std::vector<std::string> messages[2];
        // The cache or the null is the one difference between the two reads. The data was written
        // for a start at 0, so from byte 1 the padding falls elsewhere and the values need not
        // match the original; the test asks only that both ways agree on end, messages and
        // contents.
        EXPECT_EQ(read(inRuns, CacheFor(EveryTypeScript::s_Class), messages[0]), read(oneByOne, nullptr, messages[1]));
        EXPECT_EQ(messages[0], messages[1]);
        EXPECT_EQ(Write(inRuns, EveryTypeScript::s_Class), Write(oneByOne, EveryTypeScript::s_Class));
    }
}

TEST_F(ScriptFieldBinaryReadTests, StoredBooleanBytesOtherThanZeroReadAsTrue)
{
    GoldenScript* const script = New<GoldenScript>();
    std::vector<uint8_t> bytes = Write(script, GoldenScript::s_Class);
    // The flag is the first byte of the stream. A value of 2 is neither of the two that a written
    // boolean has.
    bytes[0] = 2;
    Read<BinaryReadTransfer>(bytes, script, GoldenScript::s_Class);
    uint8_t stored = 0;
    // Copies the raw byte out of the instance, because loading a bool whose byte is neither 0 nor
    // 1 is undefined and could hide a stored 2. The read has to store exactly 1.
    std::memcpy(&stored, reinterpret_cast<uint8_t*>(script) + offsetof(GoldenScript, m_Flag), 1);
    EXPECT_EQ(stored, 1);
}

TEST_F(ScriptFieldBinaryReadTests, ArraysListsAndNestedObjectsAreReusedOrReplacedByCount)
{
    EveryTypeScript* const source = MakeFullScript();
    // The element that stays is m_Nested with its score of 99, so the stored count of 1 equals the
    // count of the target's list below.
    source->m_NestedList->RemoveAt(1); // one element, in a backing array of 4
    const std::vector<uint8_t> bytes = Write(source, EveryTypeScript::s_Class);

    EveryTypeScript* const target = New<EveryTypeScript>();
    // Three zeros match the length of the stored {1, -2, 3}, while the single point below does not
    // match the two stored ones, so one array can be kept and the other must be replaced.
    ArrayOf<int32_t>* const sameLength = NewArray<int32_t>({0, 0, 0}, ManagedClassOf<int32_t>());
    ArrayOf<DerozEngine::Vector3>* const otherLength =
        NewArray<DerozEngine::Vector3>({{0, 0, 0}}, ManagedClassOf<DerozEngine::Vector3>());
    target->m_Ints = sameLength;
    target->m_Points = otherLength;
    target->m_NestedList = NewList<NestedClass*>({nullptr});
    // Remembered before the read, so the check afterwards compares identity and not just contents.
    auto* const backing = target->m_NestedList->GetItems();
    DerozEngine::AnimationCurve* const kept =
        Constructed<DerozEngine::AnimationCurve>(DerozEngine::AnimationCurve::s_Class);
    target->m_Curves = NewArray<DerozEngine::AnimationCurve*>({kept}, DerozEngine::AnimationCurve::s_Class);
    NestedClass* const nested = New<NestedClass>();
    target->m_Nested = nested;
    target->m_Doubles = nullptr;

    Read<BinaryReadTransfer>(bytes, target, EveryTypeScript::s_Class);
    EXPECT_EQ(target->m_Ints, sameLength) << "an array of the stored length is kept";
    EXPECT_NE(target->m_Points, otherLength);
    EXPECT_EQ(target->m_Points->Length(), 2);
    EXPECT_EQ(target->m_NestedList->GetItems(), backing) << "a list keeps its backing array for an equal count";
    EXPECT_EQ(target->m_NestedList->get_Count(), 1);
    EXPECT_EQ(target->m_NestedList->get_Item(0)->m_Score, 99) << "a null element receives a new object";
    EXPECT_EQ(target->m_Curves->Data()[0], kept) << "an existing curve object keeps its identity";
    // The kept object must also have been filled: it started without the two stored keys.
    EXPECT_EQ(NativeOf<::AnimationCurve>(kept).GetKeyCount(), 2);
    EXPECT_EQ(target->m_Nested, nested);
    ASSERT_NE(target->m_Doubles, nullptr) << "a null list receives a new list";
    EXPECT_EQ(target->m_Doubles->get_Count(), 2);
}

TEST_F(ScriptFieldBinaryReadTests, ListCountsBelowTheStoredOneGetABackingArrayOfExactlyTheCount)
{
    GoldenScript* const source = New<GoldenScript>();
    source->m_List = NewList<int32_t>({4, 5});
    GoldenScript* const target = New<GoldenScript>();
    // Three old elements against two stored ones. A capacity of 2 afterwards shows that the old
    // backing array, with room for at least three, was not kept.
    target->m_List = NewList<int32_t>({1, 2, 3});
    target->m_NoInts = nullptr;
    Read<BinaryReadTransfer>(Write(source, GoldenScript::s_Class), target, GoldenScript::s_Class);

    EXPECT_EQ(target->m_List->get_Count(), 2);
    EXPECT_EQ(target->m_List->get_Capacity(), 2);
    EXPECT_EQ(target->m_List->get_Item(1), 5);
    ASSERT_NE(target->m_NoInts, nullptr) << "a null array read from count 0 is an empty array";
    EXPECT_EQ(target->m_NoInts->Length(), 0);
    ASSERT_NE(target->m_Null, nullptr) << "a stored empty string is an empty string, not null";
    EXPECT_EQ(target->m_Null->GetLength(), 0);
}

TEST_F(ScriptFieldBinaryReadTests, StringsStopAtTheirFirstZeroByte)
{
    GoldenScript* const script = New<GoldenScript>();
    std::vector<uint8_t> bytes = Write(script, GoldenScript::s_Class);
    // m_Text's length is at 12; give it "ab\0cd".
    const std::vector<uint8_t> text = StreamBytes().Value<int32_t>(5).Raw({'a', 'b', 0, 'c', 'd'}).Align().Bytes();
    // The erased four bytes are the length of an empty text. In their place go twelve: the length
    // 5, five bytes of text and three of padding, so what follows stays on a multiple of 4.
    bytes.erase(bytes.begin() + 12, bytes.begin() + 16);
    bytes.insert(bytes.begin() + 12, text.begin(), text.end());
    Read<BinaryReadTransfer>(bytes, script, GoldenScript::s_Class);
    EXPECT_EQ(Utf8(script->m_Text), "ab");
    EXPECT_EQ(script->m_D, 0) << "the fields after it read from their own positions";
}

// A string's bytes read where they lie only inside the object's range: in a
// block the reader holds (12-byte blocks put the length at 12 and the text in
// the second one, which the range may end inside) but past the range, the
// string reads as empty with the corrupted-file message.
TEST_F(ScriptFieldBinaryReadTests, AStringReadsWhereItLiesOnlyInsideItsRange)
{
    struct Case
    {
        const char* name;
        // With the length at 12 and the text at 16 to 24, an end of 20 keeps the length and "abcd"
        // in range and leaves "efgh" outside.
        size_t rangeEnd; // 0 for the whole stream
        const char* expected;
        bool corrupted;
    };
    const Case cases[] = {
        {"inside", 0, "abcdefgh", false},
        {"past the range end", 20, "", true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        GoldenScript* const script = New<GoldenScript>();
        std::vector<uint8_t> bytes = Write(script, GoldenScript::s_Class);
        // Eight bytes of text already end on a multiple of 4, so no padding is needed.
        const std::vector<uint8_t> text =
            StreamBytes().Value<int32_t>(8).Raw({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}).Bytes();
        bytes.erase(bytes.begin() + 12, bytes.begin() + 16);
        bytes.insert(bytes.begin() + 12, text.begin(), text.end());

        // The second block covers bytes 12 to 24 and so holds the length and the whole text. In
        // the short case the bytes are therefore at hand, and only the range check can refuse
        // them.
        TestBlocks blocks(bytes, 12);
        MemoryCacherReadBlocks cacher = blocks.MakeCacher();
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().Init(&cacher, 0, test.rangeEnd != 0 ? test.rangeEnd : bytes.size());
        ErrorLogCapture log;
        TransferScriptFields(transfer, script, GoldenScript::s_Class, CacheFor(GoldenScript::s_Class));
        transfer.GetCachedReader().End();
        // A refused string is still an object of length 0, not null.
        ASSERT_NE(script->m_Text, nullptr);
        EXPECT_EQ(Utf8(script->m_Text), test.expected);
        // The message has to appear in the refused case and must be absent from the good one.
        EXPECT_EQ(log.Count(CorruptedFileMessage("none")) != 0, test.corrupted);
    }
}

// Fields read where they lie must still get zeros for the bytes the stream lacks.
TEST_F(ScriptFieldBinaryReadTests, AStreamEndingInsideAVectorFillsTheRestWithZerosOverOldValues)
{
    const std::vector<uint8_t> full = Write(MakeFullScript(), EveryTypeScript::s_Class);
    // Where the Vector4 starts in this stream. The assertion below checks it against the first
    // component, 6, so a change of layout fails there and not in the zero checks.
    constexpr size_t kVector4At = 96;
    float firstComponent = 0;
    std::memcpy(&firstComponent, full.data() + kVector4At, sizeof(float));
    ASSERT_EQ(firstComponent, 6.0f) << "the layout the cut below assumes";
    // Keeps 96 + 8 = 104 bytes, so x and y are present and z and w are missing.
    const std::vector<uint8_t> cut(full.begin(), full.begin() + kVector4At + 2 * sizeof(float));

    // A filled target and not a fresh one: a component the read left alone would keep 80 or 90 and
    // not pass for a zero.
    EveryTypeScript* const target = MakeFullScript();
    target->m_Vector4 = DerozEngine::Vector4{60, 70, 80, 90};
    {
        ErrorLogCapture log;
        Read<BinaryReadTransfer>(cut, target, EveryTypeScript::s_Class);
    }
    EXPECT_EQ(target->m_Vector3.z, 5.0f);
    EXPECT_EQ(target->m_Vector4.x, 6.0f);
    EXPECT_EQ(target->m_Vector4.y, 7.0f);
    EXPECT_EQ(target->m_Vector4.z, 0.0f);
    EXPECT_EQ(target->m_Vector4.w, 0.0f);
    // Fields wholly behind the cut are zeroed too, although the target held other values in them.
    EXPECT_TRUE(SameBytes(target->m_Rect, DerozEngine::Rect{}));
    EXPECT_TRUE(SameBytes(target->m_Quaternion, DerozEngine::Quaternion{}));
    EXPECT_TRUE(SameBytes(target->m_Bounds, DerozEngine::Bounds{}));
    EXPECT_TRUE(SameBytes(target->m_Color, DerozEngine::Color{}));
    EXPECT_EQ(target->m_IntEnum, IntEnum{});
}

TEST_F(ScriptFieldBinaryReadTests, ATruncatedStreamReadsZerosAndACorruptCountReadsEmpty)
{
    const std::vector<uint8_t> full = Write(MakeFullScript(), EveryTypeScript::s_Class);
    const std::vector<uint8_t> half(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2));
    EveryTypeScript* const truncated = New<EveryTypeScript>();
    {
        ErrorLogCapture log;
        Read<BinaryReadTransfer>(half, truncated, EveryTypeScript::s_Class);
    }
    EXPECT_EQ(truncated->m_Int, -123456789) << "the fields before the end are read";
    // The arrays lie behind the cut, so their counts read as 0 and give empty objects, not null
    // ones.
    ASSERT_NE(truncated->m_Ints, nullptr);
    EXPECT_EQ(truncated->m_Ints->Length(), 0);
    EXPECT_EQ(truncated->m_Doubles->get_Count(), 0);

    // Counts and lengths of 0x7FFFFFFF allocate nothing for them.
    GoldenScript* const corrupt = New<GoldenScript>();
    // Each small value is padded to 4 bytes, so the huge length lands at byte 12, where m_Text
    // begins. The stream ends right behind it, and the later fields find no data.
    const std::vector<uint8_t> bytes = StreamBytes()
                                           .Value<uint8_t>(1)
                                           .Align()
                                           .Value<int16_t>(1)
                                           .Align()
                                           .Value<int16_t>(2)
                                           .Align()
                                           .Value<int32_t>(0x7FFFFFFF)
                                           .Bytes();
    // Stays open to the end of the test, so it collects the messages of both corrupt reads.
    ErrorLogCapture log;
    Read<BinaryReadTransfer>(bytes, corrupt, GoldenScript::s_Class);
    EXPECT_EQ(corrupt->m_B, 2);
    EXPECT_EQ(corrupt->m_Text->GetLength(), 0);
    EXPECT_EQ(corrupt->m_List->get_Count(), 0);
    // Remembered so that the last check can tell whether the second read added messages of its
    // own.
    const size_t corruptions = log.Count(CorruptedFileMessage("none"));
    EXPECT_GE(corruptions, 1u);

    // A list of nested classes whose count is all bits set.
    TreeScript* const tree = New<TreeScript>();
    // The stream is just the four bytes of the count; -1 must not be taken as a size, and the list
    // has to come out empty.
    Read<BinaryReadTransfer>(StreamBytes().Value<int32_t>(-1).Bytes(), tree, TreeScript::s_Class);
    ASSERT_NE(tree->m_Roots, nullptr);
    EXPECT_EQ(tree->m_Roots->get_Count(), 0);
    EXPECT_GT(log.Count(CorruptedFileMessage("none")), corruptions);
}
} // namespace
