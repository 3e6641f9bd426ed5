/*
 * Reads a hand-written big-endian stream into a SwapScript through SwappedBinaryReadTransfer and
 * compares each field with its known value.
 */
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldTestSupport.h"

namespace
{
using namespace ScriptFieldTests;

class ScriptFieldSwappedReadTests : public ScriptFieldTest
{
};

TEST_F(ScriptFieldSwappedReadTests, BigEndianFixturesReadAsTheirValues)
{
    // Entries follow the order in which SwapScript's fields are registered; the arrays and the
    // string start with a big-endian length.
    const std::vector<uint8_t> bytes =
        StreamBytes()
            .Raw({0x00, 0x00, 0x01, 0x02})                         // m_Int
            .Raw({0x00, 0x00, 0x01, 0x02})                         // m_Color
            .Raw({0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}) // m_Double
            .Raw({0x00, 0x41})                                     // m_Char
            .Align()
            .Raw({0x00, 0x00, 0x00, 0x05})
            .Text("hello")
            .Align()
            .Raw({0x00, 0x00, 0x00, 0x05, 1, 2, 3, 4, 5})
            .Align()
            .Raw({0x00, 0x00, 0x00, 0x03})
            .Raw({0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x00, 0x00, 0x00})
            .Bytes();
    SwapScript* const script = New<SwapScript>();
    ErrorLogCapture log; // m_Short is an enum over Int16
    // Consuming exactly the whole stream shows that lengths and padding were followed and that
    // m_Short, which gets no command, took no bytes.
    EXPECT_EQ(Read<SwappedBinaryReadTransfer>(bytes, script, SwapScript::s_Class), bytes.size());

    EXPECT_EQ(script->m_Int, 258);
    // The same four bytes that make m_Int 1 * 256 + 2 = 258 stay in stream order here, because a
    // colour is four single bytes.
    EXPECT_EQ(script->m_Color.r, 0x00);
    EXPECT_EQ(script->m_Color.g, 0x00);
    EXPECT_EQ(script->m_Color.b, 0x01);
    EXPECT_EQ(script->m_Color.a, 0x02);
    EXPECT_EQ(script->m_Double, 1.0);
    EXPECT_EQ(script->m_Char, u'A');
    EXPECT_EQ(Utf8(script->m_Text), "hello");
    ASSERT_EQ(script->m_Bytes->Length(), 5);
    EXPECT_EQ(script->m_Bytes->Data()[4], 5);
    ASSERT_EQ(script->m_Ints->Length(), 3);
    EXPECT_EQ(script->m_Ints->Data()[0], 1);
    EXPECT_EQ(script->m_Ints->Data()[1], -2);
    // Without the swap these bytes would read as 1 on a little-endian machine.
    EXPECT_EQ(script->m_Ints->Data()[2], 0x01000000);
}
} // namespace
