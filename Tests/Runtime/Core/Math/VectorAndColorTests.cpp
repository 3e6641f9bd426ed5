/*
 * Checks the math helpers against hand-computed results: robust normalization, float-to-byte
 * colours, HTML colour parsing, spherical harmonics and the float-to-half tables. Most tests build
 * their inputs locally and compare return values or out-parameters. Two work on process-wide state
 * instead: the colour space test installs a query callback and removes it at its end, and the
 * half-float test must fill the shared tables before reading them. EXPECT_EQ on floats demands
 * bit-equal results, while EXPECT_NEAR leaves room for rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Math/HtmlColor.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Math/Vector3f.h"

TEST(NormalizeRobustTests, TinyComponentsCountAsZero)
{
    // Starts at -1 so that the 0 expected below must have been written by the call. The z
    // component is small enough to count as zero, which leaves a zero vector, and that yields the
    // up axis with an inverse length of 0.
    float inverseLength = -1.0f;
    EXPECT_EQ(NormalizeRobust(Vector3f(0.0f, 0.0f, 0.000001f), inverseLength), Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(inverseLength, 0.0f);

    // The tiny z is dropped, leaving a 3-4-5 triangle: 3/5 = 0.6, -4/5 = -0.8 and an inverse
    // length of 1/5 = 0.2.
    const Vector3f n = NormalizeRobust(Vector3f(3.0f, -4.0f, 0.000001f), inverseLength);
    EXPECT_NEAR(n.x, 0.6f, 1e-6f);
    EXPECT_NEAR(n.y, -0.8f, 1e-6f);
    EXPECT_EQ(n.z, 0.0f);
    EXPECT_NEAR(inverseLength, 0.2f, 1e-7f);

    // Huge components would overflow a plain length.
    const Vector3f big = NormalizeRobust(Vector3f(0.0f, 3e30f, -4e30f), inverseLength);
    EXPECT_NEAR(big.y, 0.6f, 1e-6f);
    EXPECT_NEAR(big.z, -0.8f, 1e-6f);
}

TEST(ColorRGBA32Tests, FloatChannelsClampRoundAndMapNaNToZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One input per edge case: below range gives 0, above range gives 255, NaN gives 0, and 0.5 *
    // 255 = 127.5 rounds up to 128.
    const ColorRGBA32 c(ColorRGBAf(-1.0f, 2.0f, 0.5f, nan));
    EXPECT_EQ(c, ColorRGBA32(0, 255, 128, 0));
    // 0.498 * 255 = 126.99, which rounds to 127 where truncation would give 126.
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(1.0f, 0.0f, 0.498f, 1.0f)), ColorRGBA32(255, 0, 127, 255));
}

TEST(HtmlColorTests, HexFormsAndNames)
{
    struct Case
    {
        const char* text;
        bool ok;
        ColorRGBA32 expected;
    };
    // Hex text needs 3, 4, 6 or 8 digits. Short forms double each digit, so "#1234" is 11 22 33
    // 44, and a missing alpha means ff. Names ignore case.
    const Case cases[] = {
        {"#f00", true, {0xff, 0x00, 0x00, 0xff}},
        {"#FF000080", true, {0xff, 0x00, 0x00, 0x80}},
        {"#12345", false, {}},
        {"Red", true, {0xff, 0x00, 0x00, 0xff}},
        {"#1234", true, {0x11, 0x22, 0x33, 0x44}},
        {"#a0B1c2", true, {0xa0, 0xb1, 0xc2, 0xff}},
        {"#", false, {}},
        {"#12345678A", false, {}},
        {"#12g", false, {}},
        {"LightBlue", true, {0xad, 0xd8, 0xe6, 0xff}},
        {"darkblue", true, {0x00, 0x00, 0xa0, 0xff}},
        {"BROWN", true, {0xa5, 0x2a, 0x2a, 0xff}},
        {"gray", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases)
    {
        // The odd starting value shows that a failed parse leaves the output untouched.
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_EQ(ParseHtmlColor(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.expected : ColorRGBA32(1, 2, 3, 4)) << c.text;
    }
}

TEST(HtmlColorTests, AllNamedColours)
{
    struct Named
    {
        const char* name;
        ColorRGBA32 color;
    };
    const Named table[] = {
        {"red", {0xff, 0x00, 0x00, 0xff}},       {"cyan", {0x00, 0xff, 0xff, 0xff}},
        {"blue", {0x00, 0x00, 0xff, 0xff}},      {"darkblue", {0x00, 0x00, 0xa0, 0xff}},
        {"lightblue", {0xad, 0xd8, 0xe6, 0xff}}, {"purple", {0x80, 0x00, 0x80, 0xff}},
        {"yellow", {0xff, 0xff, 0x00, 0xff}},    {"lime", {0x00, 0xff, 0x00, 0xff}},
        {"fuchsia", {0xff, 0x00, 0xff, 0xff}},   {"white", {0xff, 0xff, 0xff, 0xff}},
        {"silver", {0xc0, 0xc0, 0xc0, 0xff}},    {"grey", {0x80, 0x80, 0x80, 0xff}},
        {"black", {0x00, 0x00, 0x00, 0xff}},     {"orange", {0xff, 0xa5, 0x00, 0xff}},
        {"brown", {0xa5, 0x2a, 0x2a, 0xff}},     {"maroon", {0x80, 0x00, 0x00, 0xff}},
        {"green", {0x00, 0x80, 0x00, 0xff}},     {"olive", {0x80, 0x80, 0x00, 0xff}},
        {"navy", {0x00, 0x00, 0x80, 0xff}},      {"teal", {0x00, 0x80, 0x80, 0xff}},
        {"aqua", {0x00, 0xff, 0xff, 0xff}},      {"magenta", {0xff, 0x00, 0xff, 0xff}},
    };
    for (const Named& named : table)
    {
        ColorRGBA32 out;
        // ASSERT stops at the first unknown name, since comparing an unparsed colour would say
        // nothing.
        ASSERT_TRUE(ParseHtmlColor(named.name, out)) << named.name;
        EXPECT_EQ(out, named.color) << named.name;
    }
}

TEST(ColorSpaceTests, QueryAnswerIsCachedOnlyOnceSettingsExist)
{
    // Expects that nothing earlier in the process has recorded an answer, because the cached value
    // outlives a single query.
    EXPECT_EQ(GetActiveColorSpace(), -1);
    EXPECT_EQ(GetCachedActiveColorSpace(), -1);
    SetActiveColorSpaceQuery([] { return 1; });
    EXPECT_EQ(GetActiveColorSpace(), 1);
    // An answer of -1 is passed on to the caller but does not replace the cached 1.
    SetActiveColorSpaceQuery([] { return -1; });
    EXPECT_EQ(GetActiveColorSpace(), -1);
    EXPECT_EQ(GetCachedActiveColorSpace(), 1);
    SetActiveColorSpaceQuery(nullptr);
}

TEST(SphericalHarmonicsTests, DirectionalLightAndAmbient)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    sh.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(1.0f, 0.5f, 0.0f));
    // The expected values repeat the factors step by step because the comparison is exact;
    // grouping them differently could change the last bit.
    const float v = 1.0f * 2.956793f;
    EXPECT_EQ(sh.GetCoefficient(0, 0), v * 0.28209478f * 0.2820948f);
    EXPECT_EQ(sh.GetCoefficient(0, 1), v * (-0.488603f * 1.0f) * -0.325735f);
    // With direction (0, 1, 0) the z term is 0 - 1/3 here, and the x and y term of coefficient 8
    // is 0 - 1.
    EXPECT_EQ(sh.GetCoefficient(0, 6), v * (0.946176f * (0.0f - 0.33333334f)) * 0.078848f);
    EXPECT_EQ(sh.GetCoefficient(0, 8), v * (0.546274f * (0.0f - 1.0f)) * 0.136569f);
    EXPECT_EQ(sh.GetCoefficient(0, 3), 0.0f);
    EXPECT_EQ(sh.GetCoefficient(2, 0), 0.0f);
    EXPECT_EQ(sh.GetCoefficient(1, 1), 0.5f * 2.956793f * (-0.488603f * 1.0f) * -0.325735f);

    SphericalHarmonicsL2 total;
    total.SetZero();
    total.AddAmbient(ColorRGBAf(1.0f, 2.0f, 3.0f));
    // Coefficients lie channel after channel, nine each, so 0, 9 and 18 are the constant terms of
    // red, green and blue.
    EXPECT_EQ(total.sh[0], 1.0f);
    EXPECT_EQ(total.sh[9], 2.0f);
    EXPECT_EQ(total.sh[18], 3.0f);
    total.AddWeighted(sh, 2.0f);
    EXPECT_EQ(total.sh[1], 2.0f * sh.sh[1]);
    total.Add(sh);
    EXPECT_EQ(total.sh[1], 2.0f * sh.sh[1] + sh.sh[1]);
}

TEST(FloatToHalfTests, TableEntriesPerExponentRange)
{
    InitFloatToHalfTables();
    const FloatToHalfTables& t = GetFloatToHalfTables();
    EXPECT_TRUE(t.initialized);
    struct Case
    {
        int index;
        uint16_t base;
        uint8_t shift;
    };
    // The index is a float's 8-bit exponent with bias 127. Entry 127 gives 0x3C00, the half 1.0;
    // 103 gives the smallest subnormal; 143 is 2^16, too large for a half, so it becomes infinity.
    // Shift 24 clears the whole 23-bit mantissa, while 255 keeps 13 so that NaN bits survive.
    const Case cases[] = {{0, 0, 24},        {102, 0, 24},      {103, 0x0001, 23}, {112, 0x0200, 14},
                          {113, 0x0400, 13}, {127, 0x3C00, 13}, {142, 0x7800, 13}, {143, 0x7C00, 24},
                          {254, 0x7C00, 24}, {255, 0x7C00, 13}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(t.base[c.index], c.base) << c.index;
        EXPECT_EQ(t.shift[c.index], c.shift) << c.index;
    }
}
