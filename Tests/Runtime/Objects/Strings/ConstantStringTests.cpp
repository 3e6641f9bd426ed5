/*
 * Checks the two ways a ConstantString holds its text: as an uncounted pointer into a buffer of
 * common strings, or as a heap block that its holders share through a reference count. The fixture
 * installs a small buffer and its lookup function before each test, so pointers can be compared
 * with known addresses. HeaderOf reads the word in front of a heap text to check count and memory
 * label together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Objects/Strings/ConstantString.h"

namespace
{

// A small common-string buffer; the empty string is its final NUL.
const char kCommonBuffer[] = "GameObject\0Transform\0";
// sizeof includes the literal's own closing NUL: 11 + 10 + 1 = 22 bytes, so the end is at offset
// 22 and the empty string at 21.
const char* const kCommonEnd = kCommonBuffer + sizeof(kCommonBuffer);

const char* FindInCommonBuffer(const char* text)
{
    // A pointer already inside the buffer is its own answer and needs no search.
    if (text >= kCommonBuffer && text < kCommonEnd)
        return text;
    // The walk visits offsets 0, 11 and 21. The empty entry has length 0, so the + 1 still moves
    // on and ends the loop at 22.
    for (const char* entry = kCommonBuffer; entry < kCommonEnd; entry += std::strlen(entry) + 1)
    {
        if (std::strcmp(entry, text) == 0)
            return entry;
    }
    return nullptr;
}

uint32_t HeaderOf(const ConstantString& text)
{
    // Meant for heap texts only: the four bytes before them hold the label in the upper 16 bits
    // and the count in the lower 16. A common string has no such header.
    uint32_t header;
    std::memcpy(&header, text.c_str() - 4, sizeof(header));
    return header;
}

class ConstantStringTests : public ::testing::Test
{
protected:
    void SetUp() override { SetConstantStringCommonStrings(kCommonBuffer, kCommonEnd, &FindInCommonBuffer); }
};

TEST_F(ConstantStringTests, CommonNamesPointIntoTheCommonBufferUncounted)
{
    ConstantString name;
    name.assign("GameObject", MemoryLabel::BaseObject);
    EXPECT_TRUE(name.IsCommonString());
    EXPECT_EQ(name.c_str(), kCommonBuffer);
    EXPECT_EQ(name.GetReferenceCount(), 0u);

    ConstantString copy(name);
    EXPECT_EQ(copy.c_str(), kCommonBuffer);
    // There is no count to lower here; the copy just goes back to the empty string.
    copy.Release();
    EXPECT_STREQ(copy.c_str(), "");
}

TEST_F(ConstantStringTests, DefaultStringIsTheCommonEmptyString)
{
    ConstantString empty;
    EXPECT_EQ(empty.c_str(), kCommonEnd - 1);
    EXPECT_TRUE(empty.empty());
    empty.Release();
    EXPECT_STREQ(empty.c_str(), "");

    ConstantString assigned;
    assigned.assign("", MemoryLabel::BaseObject);
    EXPECT_EQ(assigned.c_str(), kCommonEnd - 1);
}

TEST_F(ConstantStringTests, HeapCopyIsSharedCountedAndFreedByTheLastHolder)
{
    auto* first = new ConstantString();
    first->assign("Enemy", MemoryLabel::Animation);
    EXPECT_FALSE(first->IsCommonString());
    EXPECT_EQ(HeaderOf(*first), (static_cast<uint32_t>(MemoryLabel::Animation) << 16) | 1u);

    auto* second = new ConstantString(*first);
    ConstantString third;
    third = *second;
    EXPECT_EQ(second->c_str(), first->c_str());
    EXPECT_EQ(third.c_str(), first->c_str());
    EXPECT_EQ(third.GetReferenceCount(), 3u);

    // Deleting the string that made the block must not free it while third still points to it.
    delete first;
    delete second;
    EXPECT_EQ(third.GetReferenceCount(), 1u);
    EXPECT_STREQ(third.c_str(), "Enemy");
    // The last release frees the block (ASan reports a leak or double free otherwise).
    third.Release();
}

TEST_F(ConstantStringTests, EqualUncommonTextsMakeSeparateBlocks)
{
    ConstantString a;
    ConstantString b;
    a.assign("Enemy", MemoryLabel::BaseObject);
    b.assign("Enemy", MemoryLabel::BaseObject);
    // Equal texts are not matched against existing heap blocks; only copying shares one.
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_EQ(a.GetReferenceCount(), 1u);
}

TEST_F(ConstantStringTests, SelfAssignmentAndReassigningOwnTextKeepTheText)
{
    ConstantString name;
    name.assign("Clone", MemoryLabel::BaseObject);
    const ConstantString& alias = name;
    // The sole holder assigns from itself. Dropping its old reference first would free the text it
    // is about to take.
    name = alias;
    EXPECT_STREQ(name.c_str(), "Clone");
    EXPECT_EQ(name.GetReferenceCount(), 1u);

    // The argument points into the block being replaced, so its text has to be taken before that
    // block is released.
    name.assign(name.c_str(), MemoryLabel::BaseObject);
    EXPECT_STREQ(name.c_str(), "Clone");
    EXPECT_EQ(name.GetReferenceCount(), 1u);
}

TEST_F(ConstantStringTests, SaturatedCountCopiesInsteadOfOverflowingIntoTheLabel)
{
    ConstantString original;
    original.assign("Bullet(Clone)", MemoryLabel::Physics2D);
    // Together with original itself this makes exactly kMaxReferenceCount holders.
    std::vector<ConstantString> holders(ConstantString::kMaxReferenceCount - 1, original);
    EXPECT_EQ(original.GetReferenceCount(), ConstantString::kMaxReferenceCount);

    // The count cannot rise further without reaching the label above it. The copy therefore gets
    // its own block with the same label and count 1, and the full block's header stays as it was.
    ConstantString extra(original);
    EXPECT_NE(extra.c_str(), original.c_str());
    EXPECT_STREQ(extra.c_str(), "Bullet(Clone)");
    EXPECT_EQ(HeaderOf(extra), (static_cast<uint32_t>(MemoryLabel::Physics2D) << 16) | 1u);
    EXPECT_EQ(HeaderOf(original),
              (static_cast<uint32_t>(MemoryLabel::Physics2D) << 16) | ConstantString::kMaxReferenceCount);

    holders.clear();
    EXPECT_EQ(original.GetReferenceCount(), 1u);
}

} // namespace
