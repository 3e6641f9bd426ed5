/*
 * Checks the engine's label-aware strings: when text stays inside the object or moves to a label's
 * allocator, and how edits compare with std::string. The allocation tests read an allocator's
 * counters before and after a string is built, so other allocations under the same label in
 * between would upset them. The editing test applies each step to an engine string and a standard
 * one and compares the two. Impossible lengths and positions are exercised in death tests, whose
 * statements run in a child process.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
size_t TempAllocated()
{
    return GetMemoryManager().GetAllocator(MemoryLabel::TempAlloc)->GetAllocatedMemorySize();
}
} // namespace

TEST(LabelledStringTests, TwentyTwoCharactersStayInline)
{
    ASSERT_TRUE(GetMemoryManager().IsActive());
    // Taken as a baseline, so the checks hold whatever temporary memory is already in use.
    const size_t before = TempAllocated();
    {
        const TempString inlineText("abcdefghijklmnopqrstuv");
        EXPECT_EQ(inlineText.size(), 22u);
        EXPECT_EQ(inlineText.capacity(), 22u);
        EXPECT_EQ(TempAllocated(), before);

        // One character more leaves the inline buffer: 23 plus the terminator is 24 bytes, served
        // as a 32-byte block, hence a capacity of 31.
        const TempString heapText("abcdefghijklmnopqrstuvw");
        EXPECT_EQ(TempAllocated(), before + 32);
        EXPECT_EQ(heapText.capacity(), 31u);
        EXPECT_STREQ(heapText.c_str(), "abcdefghijklmnopqrstuvw");
        EXPECT_EQ(GetMemoryManager().GetAllocator(MemoryLabel::TempAlloc)->GetPtrSize(heapText.data()), 32u);
    }
    EXPECT_EQ(TempAllocated(), before);
}

TEST(LabelledStringTests, EngineStringsTakeTheStringLabel)
{
    BaseAllocator* const allocator = GetMemoryManager().GetAllocator(MemoryLabel::String);
    const int32_t before = allocator->GetNumberOfAllocations();
    // 42 characters plus the terminator make 43 bytes, which the size check below expects rounded
    // up to 48.
    EngineString text("a string longer than twenty-two characters");
    EXPECT_EQ(allocator->GetNumberOfAllocations(), before + 1);
    EXPECT_EQ(allocator->GetPtrSize(text.c_str()), 48u);
    EXPECT_TRUE(text == TempString("a string longer than twenty-two characters"));
    EXPECT_FALSE(text == TempString("short"));
}

TEST(LabelledStringTests, EditsBehaveAsTheStandardString)
{
    struct Case
    {
        const char* start;
        const char* appended;
    };
    const std::string longText(100, 'y');
    // The third start is exactly 22 characters, so appending one more forces the move from inline
    // to allocated storage. The last case borrows longText's buffer, so longText must outlive the
    // table.
    const Case cases[] = {{"", ""}, {"short", " text"}, {"twenty-two characters!", "?"}, {"x", longText.c_str()}};
    for (const Case& test : cases)
    {
        EngineString text(test.start);
        std::string expected(test.start);
        text += test.appended;
        expected += test.appended;
        EXPECT_EQ(std::string_view(text), expected);
        text.insert(0, "<");
        expected.insert(0, "<");
        text.append(3, '>');
        expected.append(3, '>');
        EXPECT_EQ(std::string_view(text), expected);
        EXPECT_EQ(text.find('>'), expected.find('>'));
        // For the empty case the text is "<>>>" here and "<>" afterwards, so the substr below asks
        // for three characters where one remains and must clamp as std::string does.
        text.erase(1, 2);
        expected.erase(1, 2);
        EXPECT_EQ(std::string_view(text), expected);
        EXPECT_EQ(text.substr(1, 3), expected.substr(1, 3));
    }

    // Appending a string to itself, across a growth.
    EngineString self("0123456789abcdef0123");
    // The source lies in the buffer being outgrown: 20 characters become 40, past the inline 22.
    // The old characters must stay readable until they are copied.
    self.append(self);
    self.append(std::string_view(self).substr(5, 10));
    EXPECT_EQ(self, "0123456789abcdef01230123456789abcdef012356789abcde");

    EngineString copy(self);
    EngineString moved(std::move(copy));
    EXPECT_EQ(moved, self);
    // Stricter than std::string, whose moved-from value is unspecified: here the source must end
    // up empty.
    EXPECT_TRUE(copy.empty());
    moved.resize(3);
    EXPECT_EQ(moved, "012");
    moved.reserve(500);
    EXPECT_GE(moved.capacity(), 500u);
    EXPECT_EQ(moved, "012");
}

// The engine does not throw: an impossible length or position is reported
// and stops the process.
TEST(LabelledStringDeathTest, ImpossibleLengthsAndPositionsAreReportedAndStop)
{
    EXPECT_EQ(TempString::max_size(), 2147483631u);
    EXPECT_DEATH(TempString().reserve(2147483632u), "String length 2147483632 \\+ 0 is above the limit of 2147483631");
    // The count alone is below the limit; the sum, 2147483633, is not. The check must therefore
    // cover the resulting length without wrapping.
    EXPECT_DEATH(EngineString("abc").append(2147483630u, 'x'), "String length 3 \\+ 2147483630 is above the limit");
    EXPECT_DEATH(EngineString("abc").insert(4, "x"), "String insert at position 4 is past the end \\(length 3\\)");
    EXPECT_DEATH(EngineString("abc").erase(5), "String erase at position 5 is past the end");

    EngineString text("abc");
    // A position equal to the length is valid for insert and adds at the end, giving "abcd" before
    // the erase.
    text.insert(3, "d").erase(0, 1);
    EXPECT_EQ(text, "bcd");
}

TEST(LabelledStringTests, FormatTempStringCutsAtTheBuffer)
{
    EXPECT_EQ(FormatTempString("%d-%s", 7, "seven"), "7-seven");
    const std::string longText(20000, 'z');
    const TempString formatted = FormatTempString("%s", longText.c_str());
    // 10239 characters and a terminator fill 10240 bytes; the rest of the 20000 is dropped without
    // an error.
    EXPECT_EQ(formatted.size(), 10239u);
}
