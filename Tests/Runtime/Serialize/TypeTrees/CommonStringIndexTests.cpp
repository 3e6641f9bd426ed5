/*
 * Checks the hashed index over the common string buffer, which turns a text into the buffer's own
 * pointer or null. The index is one global object, so the fixture creates it before each test and
 * destroys it afterwards. The tests cover pointers into the buffer, equal texts elsewhere,
 * colliding hashes and the layout of the buckets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Serialize/TypeTrees/CommonString.h"
#include "Runtime/Serialize/TypeTrees/CommonStringIndex.h"

namespace
{

class CommonStringIndexTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // An index left over from an earlier test would fail here.
        ASSERT_EQ(GetCommonStringIndex(), nullptr);
        CommonStringIndex::Create(nullptr);
        ASSERT_NE(GetCommonStringIndex(), nullptr);
    }
    void TearDown() override
    {
        CommonStringIndex::Destroy(nullptr);
        EXPECT_EQ(GetCommonStringIndex(), nullptr);
    }

    // Dereferences without a check. This holds because a failed ASSERT in SetUp keeps the test
    // body from running.
    static const CommonStringIndex& Index() { return *GetCommonStringIndex(); }
};

TEST_F(CommonStringIndexTests, EveryByteInsideTheBufferComesBackUnchanged)
{
    // Steps by bytes, not by strings, so it also passes pointers into the middle of a name, such
    // as "nt" within "int", and these must come back as they are.
    for (size_t offset = 0; offset < kCommonStringBufferSize; ++offset)
        EXPECT_EQ(Index().Find(kCommonStringBuffer + offset), kCommonStringBuffer + offset) << offset;
}

TEST_F(CommonStringIndexTests, EqualStringElsewhereGivesTheBuffersCopy)
{
    struct Case
    {
        // std::string owns its characters, so the pointer given to Find lies outside the buffer
        // and the text must be compared.
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"int", CommonString::kInt},
        {"m_ScriptingClassIdentifier", kCommonStringBuffer + kCommonStringBufferSize - 28},
        {"AABB", CommonString::kAABB},
        {"", CommonString::kEmpty},
        {"Int", nullptr},
        {"INT", nullptr},
        {"in", nullptr},
        {"\xc3\xa9", nullptr},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(Index().Find(entry.text.c_str()), entry.expected) << entry.text;
    EXPECT_EQ(Index().Find(nullptr), nullptr);
    // Before the index exists and after it is gone, the lookup answers alike.
    EXPECT_EQ(CommonStringLookup(std::string("int").c_str()), CommonString::kInt);
}

TEST_F(CommonStringIndexTests, EqualHashesAreToldApartByTheText)
{
    // 'h' * 256 + '~' * 16 == 'i' * 256 + 'n' * 16: one hash, two texts.
    ASSERT_EQ(CommonStringIndex::Hash("h~t"), CommonStringIndex::Hash("int"));
    // Both texts hash to 28756, so they share a bucket and an equal hash alone must not count as a
    // match.
    EXPECT_EQ(Index().Find(std::string("h~t").c_str()), nullptr);
    EXPECT_EQ(Index().Find(std::string("int").c_str()), CommonString::kInt);
}

TEST_F(CommonStringIndexTests, HashTakesBytesAsSignedAndIndexesEveryNameOnce)
{
    EXPECT_EQ(CommonStringIndex::Hash(""), 0u);
    EXPECT_EQ(CommonStringIndex::Hash("A"), 0x41u);
    // 0xFF is -1: 0xFFFFFFFF, then the high nibble folds down and is cleared.
    EXPECT_EQ(CommonStringIndex::Hash("\xff"), 0x0FFFFF0Fu);

    size_t entries = 0;
    for (uint32_t bucket = 0; bucket < CommonStringIndex::kBucketCount; ++bucket)
    {
        const dynamic_array<CommonStringIndex::Entry>& list = Index().GetBucket(bucket);
        EXPECT_LE(list.size(), 10u) << bucket;
        // The lists carry no spare capacity once the index is built.
        EXPECT_EQ(list.capacity(), list.size()) << bucket;
        for (const CommonStringIndex::Entry& entry : list)
            EXPECT_EQ(entry.hash % CommonStringIndex::kBucketCount, bucket) << entry.string;
        // The sum over the buckets shows that no name is lost or entered twice.
        entries += list.size();
    }
    EXPECT_EQ(entries, 100u);
    // The empty string sits in bucket 0 as the table's final entry.
    EXPECT_EQ(Index().GetBucket(0).back().string, CommonString::kEmpty);
}

} // namespace
