/*
 * Tests how Gradient stores its keys and how OptimizedGradient::Build turns them into one lookup
 * table. Colour and alpha keys are set separately but share the m_Keys array, colour in the r, g
 * and b bytes and alpha in the a byte, each with its own 16-bit times. Build merges both sets of
 * times into ascending table entries. The last test writes the counts directly to cover values
 * that the setters would not leave behind.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Gradient.h"

namespace
{
// The colour's own alpha of 1 is not stored by SetColorKeys; alpha bytes come from the alpha keys.
Gradient::ColorKey MakeColorKey(const float r, const float g, const float b, const float time)
{
    return Gradient::ColorKey{ColorRGBAf(r, g, b, 1.0f), time};
}
} // namespace

TEST(GradientTests, DefaultIsOpaqueWhiteFromZeroToOne)
{
    const Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Keys[0].GetUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(g.m_Keys[1].GetUInt32(), 0xFFFFFFFFu);
    // Slots beyond the two default keys are zero, alpha included. Times are fixed point, with
    // 65535 standing for 1.0.
    EXPECT_EQ(g.m_Keys[2].GetUInt32(), 0u);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
}

TEST(GradientTests, OneColorKeyBecomesTwoKeysOfThatColour)
{
    Gradient g;
    const Gradient::ColorKey key = MakeColorKey(1.0f, 0.5f, 0.0f, 0.3f);
    g.SetColorKeys(&key, 1);
    EXPECT_EQ(g.m_NumColorKeys, 2);
    // A single key is copied to both ends and its time of 0.3 is dropped. Channels round to
    // nearest: 0.5 · 255 + 0.5 gives 128.
    EXPECT_EQ(g.m_Keys[0], ColorRGBA32(255, 128, 0, 255));
    EXPECT_EQ(g.m_Keys[1], ColorRGBA32(255, 128, 0, 255));
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);

    OptimizedGradient table;
    OptimizedGradient::Build(g, table);
    // The colour times coincide with the default alpha times, so four keys merge into two entries.
    ASSERT_EQ(table.count, 2u);
    EXPECT_EQ(table.colors[0], ColorRGBA32(255, 128, 0, 255).GetUInt32());
    EXPECT_EQ(table.colors[1], ColorRGBA32(255, 128, 0, 255).GetUInt32());
}

TEST(GradientTests, NineKeysKeepTheFirstEightSortedStably)
{
    Gradient::ColorKey keys[9];
    for (int i = 0; i < 9; ++i)
        keys[i] = MakeColorKey(float(i) / 8.0f, 0.0f, 0.0f, 1.0f - float(i) / 8.0f);
    // Times fall as i rises, so sorting reverses the keys, except that 3 and 4 now tie at 0.5. The
    // ninth key, at time 0, is cut before sorting; otherwise it would come first.
    keys[3].time = keys[4].time; // equal times keep their order
    Gradient g;
    g.SetColorKeys(keys, 9);
    ASSERT_EQ(g.m_NumColorKeys, 8);
    for (int i = 1; i < 8; ++i)
        EXPECT_LE(g.m_ColorTimes[i - 1], g.m_ColorTimes[i]);
    EXPECT_EQ(g.m_Keys[0].r, uint8_t(7.0f / 8.0f * 255.0f + 0.5f));
    EXPECT_EQ(g.m_Keys[7].r, 0);
    EXPECT_EQ(g.m_Keys[3].r, uint8_t(3.0f / 8.0f * 255.0f + 0.5f));
    EXPECT_EQ(g.m_Keys[4].r, uint8_t(4.0f / 8.0f * 255.0f + 0.5f));
    // Sorting colour keys leaves the alpha bytes where they were.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g.m_Keys[i].a, i < 2 ? 255 : 0);

    OptimizedGradient table;
    OptimizedGradient::Build(g, table);
    // Eight colour times (one shared with alpha time 0... none here) plus the two alpha times.
    EXPECT_LE(table.count, 10u);
    for (uint32_t i = 1; i < table.count; ++i)
    {
        EXPECT_LT(table.times[i - 1], table.times[i]);
        // A fixed-point reciprocal of the gap before entry i, so entry 0 has none to check. A gap
        // of 32768 gives 512 + 1 = 513. Strictly rising times keep the divisor above zero.
        EXPECT_EQ(table.reciprocalSteps[i], 0x1000000u / (table.times[i] - table.times[i - 1]) + 1u);
    }
}

TEST(GradientTests, EightKeysBuildTheTableAtEveryKeyTime)
{
    Gradient::ColorKey colors[8];
    for (int i = 0; i < 8; ++i)
        colors[i] = MakeColorKey(i % 2 ? 1.0f : 0.0f, float(i) / 7.0f, 0.25f, float(i) / 7.0f);
    const Gradient::AlphaKey alphas[2] = {{0.0f, 0.0f}, {1.0f, 0.5f}};
    Gradient g;
    g.SetColorKeys(colors, 8);
    g.SetAlphaKeys(alphas, 2);

    OptimizedGradient table;
    OptimizedGradient::Build(g, table);
    // Time 0 is shared by a colour and an alpha key; 0.5 is new.
    ASSERT_EQ(table.count, 9u);
    for (uint32_t i = 0; i < table.count; ++i)
    {
        const ColorRGBA32 c = ColorRGBA32::FromUInt32(table.colors[i]);
        for (int k = 0; k < 8; ++k)
        {
            // The entry at 0.5 matches no colour key, so here it gets just its alpha checked.
            if (g.m_ColorTimes[k] == table.times[i])
            {
                EXPECT_EQ(c.r, g.m_Keys[k].r) << i;
                EXPECT_EQ(c.g, g.m_Keys[k].g) << i;
                EXPECT_EQ(c.b, g.m_Keys[k].b) << i;
            }
        }
        // Repeats the table's integer arithmetic. Time 1/7 is stored as 9362; 9362 · 65536 / 32768
        // is 18724, shifted down to 73, and 255 · 73 >> 8 gives 72. From the last alpha key
        // onwards the value stays 255.
        const uint8_t expectedAlpha =
            table.times[i] >= 32768 ? 255 : uint8_t((255 * ((table.times[i] << 16) / 32768 >> 8)) >> 8);
        EXPECT_EQ(c.a, expectedAlpha) << i;
    }

    // At the alpha key's time 0.5 the colour lies between keys 3 and 4 (times 3/7 and 4/7).
    const ColorRGBA32 middle = ColorRGBA32::FromUInt32(table.colors[4]);
    EXPECT_EQ(table.times[4], 32768u);
    // Green rises with every key, so a blend of keys 3 and 4 must lie strictly between them.
    EXPECT_GT(middle.g, g.m_Keys[3].g);
    EXPECT_LT(middle.g, g.m_Keys[4].g);
}

TEST(GradientTests, CraftedKeyCountsAreClampedAfterRead)
{
    Gradient g;
    // The fields are set directly because SetColorKeys would limit the count itself.
    g.m_NumColorKeys = 200;
    g.m_NumAlphaKeys = 1;
    g.m_Keys[0].a = 10;
    g.RepairKeyCounts();
    EXPECT_EQ(g.m_NumColorKeys, 8);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    // Raising the alpha count from 1 to 2 copies the single key to the end of the range.
    EXPECT_EQ(g.m_Keys[1].a, 10);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);

    // Build reads no more than eight keys even before a repair.
    Gradient raw;
    raw.m_NumColorKeys = 255;
    raw.m_NumAlphaKeys = 255;
    OptimizedGradient table;
    OptimizedGradient::Build(raw, table);
    // At most eight colour and eight alpha times can be merged, hence 16.
    EXPECT_LE(table.count, 16u);
}
