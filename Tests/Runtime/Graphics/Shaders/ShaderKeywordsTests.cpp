/*
 * Checks how keyword names map to indices and how keyword sets convert to and from strings.
 * Indices are handed out in order of first request, after the built-in ones, so the expected
 * numbers depend on the fixture giving each test a fresh registry.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

class ShaderKeywordsTests : public ::testing::Test
{
protected:
    void SetUp() override { ShaderKeywordRegistry::Initialize(); }
    void TearDown() override { ShaderKeywordRegistry::Cleanup(); }
};

TEST_F(ShaderKeywordsTests, BuiltinsHoldFixedIndicesAndNewNamesFollow)
{
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreate("SPOT"), 0);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreate("SHADOWS_DEPTH"), kShaderKeywordShadowsDepth);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreate("SHADOWS_CUBE"), kShaderKeywordShadowsCube);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreate("ETC1_EXTERNAL_ALPHA"), 31);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreate("MY_KEYWORD"), 32);
    // Names are case-sensitive: the small-letter spelling is a new keyword at 33, while the
    // built-in one stays at 22.
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreate("fog_exp2"), 33);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreate("FOG_EXP2"), 22);
    EXPECT_STREQ(ShaderKeywordRegistry::GetName(33), "fog_exp2");
    // Index 34 has not been handed out yet and gives an empty string, not null.
    EXPECT_STREQ(ShaderKeywordRegistry::GetName(34), "");
}

TEST_F(ShaderKeywordsTests, GetNameRecreatesTheRegistry)
{
    ShaderKeywordRegistry::Cleanup();
    EXPECT_STREQ(ShaderKeywordRegistry::GetName(3), "POINT");
    EXPECT_TRUE(ShaderKeywordRegistry::IsInitialized());
}

TEST_F(ShaderKeywordsTests, FromStringSplitsOnSpacesOnly)
{
    const int pointIndex = ShaderKeywordRegistry::GetOrCreate("POINT");
    const int fogIndex = ShaderKeywordRegistry::GetOrCreate("FOG_LINEAR");
    ShaderKeywordSet expected;
    expected.Enable(pointIndex);
    expected.Enable(fogIndex);

    struct Case
    {
        const char* text;
        int count;
    };
    for (const Case& test : {Case{"POINT FOG_LINEAR", 2}, Case{"POINT  FOG_LINEAR", 2}, Case{" POINT FOG_LINEAR ", 2},
                             Case{"", 0}, Case{"   ", 0}})
    {
        SCOPED_TRACE(test.text);
        ShaderKeywordSet set;
        // A leftover bit that FromString must clear. If it only added keywords, the count would be
        // 3 instead of 2.
        set.Enable(100);
        set.FromString(test.text);
        EXPECT_EQ(set.Count(), test.count);
        if (test.count == 2)
        {
            EXPECT_EQ(set, expected);
        }
    }

    // A tab is part of a name.
    ShaderKeywordSet tabbed;
    // The whole text becomes one keyword, so POINT itself stays off.
    tabbed.FromString("POINT\tFOG_LINEAR");
    EXPECT_EQ(tabbed.Count(), 1);
    EXPECT_FALSE(tabbed.IsEnabled(pointIndex));

    // Long strings go through the heap scratch buffer.
    std::string longText(3000, ' ');
    longText += "SPOT";
    ShaderKeywordSet longSet;
    longSet.FromString(longText.c_str());
    EXPECT_EQ(longSet.Count(), 1);
    EXPECT_TRUE(longSet.IsEnabled(0));
}

TEST_F(ShaderKeywordsTests, ToStringSortsNamesBytewise)
{
    ShaderKeywordSet set;
    set.FromString("POINT FOG_LINEAR SHADOWS_DEPTH");
    EXPECT_STREQ(set.ToString().c_str(), "FOG_LINEAR POINT SHADOWS_DEPTH");
    EXPECT_STREQ(ShaderKeywordSet().ToString().c_str(), "");

    ShaderKeywordSet high;
    high.Enable(ShaderKeywordRegistry::GetOrCreate("ZZ_AFTER_64"));
    // The 32 built-in names, ZZ_AFTER_64 and these 40 make at least 73, so the next name gets
    // index 73 or higher and its bit falls in words[1]. At 73 that is bit 73 - 64 = 9.
    for (int i = 0; i < 40; ++i)
        ShaderKeywordRegistry::GetOrCreate(("FILL_" + std::to_string(i)).c_str());
    const int word1 = ShaderKeywordRegistry::GetOrCreate("A_IN_WORD_ONE");
    ASSERT_GE(word1, 64);
    high.Enable(word1);
    EXPECT_EQ(high.words[1], uint64_t(1) << (word1 - 64));
    // ZZ_AFTER_64 has the lower index, so this order shows that names are sorted and not listed by
    // bit.
    EXPECT_STREQ(high.ToString().c_str(), "A_IN_WORD_ONE ZZ_AFTER_64");
}
