/*
 * Checks how property names turn into integer indices: built-in names carry a tag in the top two
 * bits, other names are numbered from 0 as they first appear. The fixture builds the name table
 * before each of its tests and drops it after, so numbering starts over each time. The last test
 * does without the fixture because it needs to intern names while no table exists.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Device/FastPropertyName.h"

namespace
{
// Names interned before the table exists must live as long as the table.
FastPropertyName gQueuedUserName;
FastPropertyName gQueuedBuiltinName;
} // namespace

class FastPropertyNameTests : public ::testing::Test
{
protected:
    void SetUp() override { FastPropertyName::InitializeNameTable(); }
    void TearDown() override { FastPropertyName::CleanupNameTable(); }
};

TEST_F(FastPropertyNameTests, BuiltinNamesCarryTheirTagAndTableIndex)
{
    struct Case
    {
        const char* name;
        uint32_t index;
    };
    for (const Case& test : {Case{"_Time", 0x40000000u | 70}, Case{"glstate_light2_position", 0x40000000u | 10},
                             Case{"deroz_MatrixV", 0x80000000u}, Case{"deroz_World2Shadow", 0x80000000u | 5},
                             Case{"white", 0xC0000000u}, Case{"_PlanarReflectionTex2", 0xC0000000u | 23}})
    {
        SCOPED_TRACE(test.name);
        const FastPropertyName name(test.name);
        EXPECT_EQ(uint32_t(name.index), test.index);
        EXPECT_TRUE(name.IsBuiltin());
    }
    EXPECT_EQ(FastPropertyName::GetUserNameCount(), 0);
    // GetName gives the table's spelling, without the prefix the name was interned with.
    EXPECT_STREQ(FastPropertyName("deroz_World2Shadow").GetName(), "_World2Shadow");
    EXPECT_TRUE(FastPropertyName("white").IsBuiltinTexture());
}

TEST_F(FastPropertyNameTests, UserNamesAreNumberedInFirstUseOrder)
{
    const FastPropertyName mainTex("_MainTex");
    const FastPropertyName color("_Color");
    const FastPropertyName again("_MainTex");
    EXPECT_EQ(mainTex.index, 0);
    EXPECT_EQ(color.index, 1);
    EXPECT_EQ(again.index, 0);
    EXPECT_FALSE(mainTex.IsBuiltin());
    EXPECT_STREQ(color.GetName(), "_Color");
    EXPECT_EQ(FastPropertyName::InternName("_Color"), 1);
    EXPECT_EQ(FastPropertyName::GetUserNameCount(), 2);
}

TEST_F(FastPropertyNameTests, UnsetAndUnknownIndicesHaveNoName)
{
    const FastPropertyName known("_Known");
    // With one user name at index 0, these are the unset value, the first index past the end and
    // the largest index with no tag bits.
    for (const int32_t index : {-1, 1, 0x3FFFFFFF})
    {
        SCOPED_TRACE(index);
        FastPropertyName name;
        name.index = index;
        EXPECT_STREQ(name.GetName(), "<noninit>");
    }
    EXPECT_STREQ(known.GetName(), "_Known");
}

TEST(FastPropertyNameQueueTests, NamesInternedBeforeTheTableResolveWhenItIsBuilt)
{
    gQueuedUserName.Init("_GrabTexture");
    gQueuedBuiltinName.Init("_Time");
    // Without a table the index stays -1, until InitializeNameTable writes the resolved one into
    // these same objects.
    EXPECT_EQ(gQueuedUserName.index, -1);
    EXPECT_EQ(FastPropertyName::InternName("_GrabTexture"), -1);

    FastPropertyName::InitializeNameTable();
    EXPECT_EQ(gQueuedUserName.index, 0);
    EXPECT_EQ(uint32_t(gQueuedBuiltinName.index), 0x40000000u | 70);
    EXPECT_EQ(FastPropertyName("_GrabTexture").index, 0);
    FastPropertyName::CleanupNameTable();
}
