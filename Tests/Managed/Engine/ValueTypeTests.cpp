/*
 * Pins down the numeric behaviour of the managed value types: how colours and bounds compare,
 * hash, convert, interpolate and print. The fixture brings up the scripting runtime before each
 * test, because Equals and the boxed ToString work on managed objects made by Box. Expected
 * colours are compared by bit pattern, so a changed order of float operations can fail a test
 * although the result prints the same. Bounds vectors are checked with plain float equality
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Mono/ScriptingAPI.h"

using DerozEngine::Bounds;
using DerozEngine::Color;
using DerozEngine::Color32;
using DerozEngine::Vector3;

namespace
{
class ManagedValueTypeTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs before every test of the fixture, so in one process both calls are repeated
        // and have to tolerate that.
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
    }

    // T is deduced from the argument, so the class handed to the box and the bytes behind the
    // pointer describe the same type.
    template <class T>
    static System::Object* Box(const T& value)
    {
        return ManagedValueBox(ManagedClassOf<T>(), &value);
    }
};

// Copies the bytes because reading a float through a uint32_t pointer breaks the aliasing rules.
// The bits tell 0.0f from -0.0f and let a NaN match an identical NaN, which == on floats does not.
uint32_t BitsOf(const float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Bit-for-bit channel comparison: 0.5f == 0.50000006f must fail here.
void ExpectSameColor(const Color& actual, const Color& expected)
{
    EXPECT_EQ(BitsOf(actual.r), BitsOf(expected.r)) << actual.r << " vs " << expected.r;
    EXPECT_EQ(BitsOf(actual.g), BitsOf(expected.g)) << actual.g << " vs " << expected.g;
    EXPECT_EQ(BitsOf(actual.b), BitsOf(expected.b)) << actual.b << " vs " << expected.b;
    EXPECT_EQ(BitsOf(actual.a), BitsOf(expected.a)) << actual.a << " vs " << expected.a;
}

// The returned std::string is built up to the first zero byte, so a text has to fit in 256 bytes
// with its terminator.
std::string Utf8(const System::String* text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(ManagedValueTypeTests, ColorEqualityIsApproximateAndEqualsIsExact)
{
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    // Alpha is off by about 5e-6, whose square 2.5e-11 stays below the limit.
    EXPECT_TRUE((grey == Color{0.5f, 0.5f, 0.5f, 0.999995f}));
    // The squared difference is just above 9.99999944e-11.
    EXPECT_FALSE((grey == Color{0.5f, 0.5f, 0.5f, 0.99999f}));
    EXPECT_TRUE((grey != Color{0.5f, 0.5f, 0.5f, 0.99999f}));

    // 1e-6 squared is about 1e-12, so == accepts the pair, while Equals sees two different floats
    // and refuses.
    const Color near{0.5f + 1e-6f, 0.5f, 0.5f, 1.0f};
    EXPECT_TRUE(grey == near);
    EXPECT_FALSE(grey.Equals(Box(near)));
    EXPECT_TRUE(grey.Equals(Box(grey)));
    // The same four floats in another class: Equals needs the type to match as well as the
    // numbers.
    EXPECT_FALSE(grey.Equals(Box(DerozEngine::Vector4{0.5f, 0.5f, 0.5f, 1.0f})));
    EXPECT_FALSE(grey.Equals(nullptr));

    // A difference with NaN is NaN and never passes the limit check, so == is false even against
    // itself. Equals counts NaN as equal to NaN.
    const Color withNaN{kNaN, 0.0f, 0.0f, 1.0f};
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);
    EXPECT_TRUE(withNaN.Equals(Box(withNaN)));

    // Red read as a Vector4: 0x3f800000 ^ (0x3f800000 >> 1).
    EXPECT_EQ(static_cast<uint32_t>(Color::get_red().GetHashCode()), 0x20400000u);
    EXPECT_EQ(BitsOf(Color::get_yellow().g), BitsOf(235.0f / 255.0f));
    EXPECT_EQ(BitsOf(Color::get_yellow().b), BitsOf(4.0f / 255.0f));
    EXPECT_EQ(Utf8(grey.ToString()), "RGBA(0.500, 0.500, 0.500, 1.000)");
    // Seven significant digits, then half away from zero; a channel that
    // rounds to zero loses its sign. A boxed colour answers the same text.
    const Color rounded{-0.0001f, 0.0625f, 1.0f, 0.1235f};
    // 0.1235f is stored slightly below 0.1235, so rounding it straight to three decimals would
    // give 0.123. Seven digits first make it 0.1235000, which then rounds up to 0.124.
    EXPECT_EQ(Utf8(rounded.ToString()), "RGBA(0.000, 0.063, 1.000, 0.124)");
    EXPECT_EQ(Utf8(Box(rounded)->ToString()), "RGBA(0.000, 0.063, 1.000, 0.124)");
}

TEST_F(ManagedValueTypeTests, Color32ConversionsClampTruncateAndDivide)
{
    // 1.2 clamps to 1 and gives 255, -0.5 clamps to 0, and 0.5 * 255 = 127.5 is cut to 127 rather
    // than rounded to 128.
    const Color32 bytes = Color32::FromColor(Color{1.2f, -0.5f, 0.5f, 1.0f});
    EXPECT_EQ(bytes.r, 255);
    EXPECT_EQ(bytes.g, 0);
    EXPECT_EQ(bytes.b, 127);
    EXPECT_EQ(bytes.a, 255);
    // The way back divides by 255, so 0.5 returns as 127 / 255 = 0.498: a round trip can lose
    // precision.
    ExpectSameColor(bytes.ToColor(), Color{1.0f, 0.0f, 0.498039216f, 1.0f});
    // A NaN channel converts to the integer indefinite value, whose low byte is 0.
    EXPECT_EQ(Color32::FromColor(Color{kNaN, 0.0f, 0.0f, 0.0f}).r, 0);
    EXPECT_EQ(Utf8(bytes.ToString()), "RGBA(255, 0, 127, 255)");
    EXPECT_EQ(Utf8(Box(bytes)->ToString()), "RGBA(255, 0, 127, 255)");
}

TEST_F(ManagedValueTypeTests, ColorLerpClampsTButPassesNaN)
{
    const Color from{0.0f, 0.0f, 0.0f, 0.0f};
    const Color to{10.0f, 20.0f, -4.0f, 1.0f};
    ExpectSameColor(Color::Lerp(from, to, 1.5f), to);
    ExpectSameColor(Color::Lerp(from, to, -1.0f), from);
    // A quarter of 10, 20, -4 and 1 is exact in binary, so the bits can be compared without a
    // tolerance.
    ExpectSameColor(Color::Lerp(from, to, 0.25f), Color{2.5f, 5.0f, -1.0f, 0.25f});
    EXPECT_TRUE(std::isnan(Color::Lerp(from, to, kNaN).r));
}

TEST_F(ManagedValueTypeTests, RGBToHSVPicksTheDominantChannel)
{
    struct Row
    {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn, so blue sits at 4 / 6. Grey and black have no dominant
    // channel and must report hue and saturation 0, not the NaN of a 0 / 0.
    const Row rows[] = {
        {{1.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 1.0f, 1.0f},
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0.666666687f, 1.0f, 1.0f},
        {{0.5f, 0.5f, 0.5f, 1.0f}, 0.0f, 0.0f, 0.5f},
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 0.0f, 0.0f},
        // Red dominant with blue above green: the hue wraps below 0.
        {{1.0f, 0.0f, 0.5f, 1.0f}, 1.0f - 0.5f / 6.0f, 1.0f, 1.0f},
    };
    for (const Row& row : rows)
    {
        // Starting at -1, which no row expects, shows that all three outputs are written even for
        // grey and black.
        float h = -1.0f, s = -1.0f, v = -1.0f;
        Color::RGBToHSV(row.rgb, h, s, v);
        EXPECT_EQ(BitsOf(h), BitsOf(row.h)) << row.rgb.r << "," << row.rgb.g << "," << row.rgb.b;
        EXPECT_EQ(BitsOf(s), BitsOf(row.s));
        EXPECT_EQ(BitsOf(v), BitsOf(row.v));
    }
}

TEST_F(ManagedValueTypeTests, HSVToRGBRowsIncludingTheWrapRows)
{
    // Saturation 0 is never clamped, even without hdr.
    ExpectSameColor(Color::HSVToRGB(0.0f, 0.0f, 2.0f, false), Color{2.0f, 2.0f, 2.0f, 1.0f});
    ExpectSameColor(Color::HSVToRGB(0.5f, 1.0f, 0.0f), Color{0.0f, 0.0f, 0.0f, 1.0f});
    // Hue 1 gives i = 6, the same row as 0.
    ExpectSameColor(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color{1.0f, 0.0f, 0.0f, 1.0f});
    // Hue -0.1 gives i = -1: (V, p, q) with f = x + 1.
    const float f = -0.1f * 6.0f + 1.0f;
    // Here x = -0.6 and f = 0.4, so q = 1 - 0.4 = 0.6 goes to blue and p = 0 to green. The
    // expected f repeats the multiply and add in that order to get the same bits.
    ExpectSameColor(Color::HSVToRGB(-0.1f, 1.0f, 1.0f), Color{1.0f, 0.0f, 1.0f - f, 1.0f});
    // Past the table: black with alpha 1.
    ExpectSameColor(Color::HSVToRGB(2.0f, 1.0f, 1.0f), Color{0.0f, 0.0f, 0.0f, 1.0f});
    ExpectSameColor(Color::HSVToRGB(kNaN, 1.0f, 1.0f), Color{0.0f, 0.0f, 0.0f, 1.0f});
    // hdr keeps values above 1; without it they are clamped.
    ExpectSameColor(Color::HSVToRGB(0.0f, 0.5f, 4.0f), Color{4.0f, 2.0f, 2.0f, 1.0f});
    // Each channel is clamped by itself, so (4, 2, 2) turns white instead of keeping its tint.
    ExpectSameColor(Color::HSVToRGB(0.0f, 0.5f, 4.0f, false), Color{1.0f, 1.0f, 1.0f, 1.0f});
}

TEST_F(ManagedValueTypeTests, BoundsCentreSizeAndIncludePoint)
{
    // The size is halved into extents (1, 2, 3); min and max are the centre minus and plus these.
    Bounds bounds = Bounds::FromCenterSize(Vector3{1.0f, 2.0f, 3.0f}, Vector3{2.0f, 4.0f, 6.0f});
    const auto expectVector = [](const Vector3& actual, const Vector3& expected)
    {
        EXPECT_EQ(actual.x, expected.x);
        EXPECT_EQ(actual.y, expected.y);
        EXPECT_EQ(actual.z, expected.z);
    };
    expectVector(bounds.get_extents(), {1.0f, 2.0f, 3.0f});
    expectVector(bounds.get_min(), {0.0f, 0.0f, 0.0f});
    expectVector(bounds.get_max(), {2.0f, 4.0f, 6.0f});
    expectVector(bounds.get_size(), {2.0f, 4.0f, 6.0f});

    const Bounds before = bounds;
    // The point already lies inside, so the bounds must stay exactly as they were, which Equals
    // checks against the earlier copy.
    bounds.IncludePoint(Vector3{1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(bounds.Equals(ManagedValueBox(ManagedClassOf<Bounds>(), &before)));
    // Only x grows, to 0..10, and the centre moves to 5. The y and z of 0 lie on the lower faces
    // and change nothing.
    bounds.IncludePoint(Vector3{10.0f, 0.0f, 0.0f});
    expectVector(bounds.get_min(), {0.0f, 0.0f, 0.0f});
    expectVector(bounds.get_max(), {10.0f, 4.0f, 6.0f});
    expectVector(bounds.get_center(), {5.0f, 2.0f, 3.0f});
}

TEST_F(ManagedValueTypeTests, BoundsEqualityForms)
{
    // The braces take centre and extents, not centre and full size as FromCenterSize does.
    const Bounds bounds{{1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}};
    const Bounds shifted{{1.0f + 1e-6f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}};
    EXPECT_TRUE(Bounds::op_Equality(bounds, shifted));
    EXPECT_FALSE(Bounds::op_Inequality(bounds, shifted));
    EXPECT_FALSE(bounds.Equals(Box(shifted)));
    EXPECT_TRUE(bounds.Equals(Box(bounds)));
    EXPECT_FALSE(bounds.Equals(Box(Color{1.0f, 2.0f, 3.0f, 1.0f})));
    EXPECT_FALSE(Bounds::op_Equality(bounds, Bounds{{1.0f, 2.0f, 3.0f}, {1.0f, 1.1f, 1.0f}}));

    const Bounds withNaN{{kNaN, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    EXPECT_TRUE(withNaN.Equals(Box(withNaN)));
    EXPECT_FALSE(Bounds::op_Equality(withNaN, withNaN));
    EXPECT_EQ(bounds.GetHashCode(), Bounds(bounds).GetHashCode());
    // Bounds that are == may still hash differently, so the hash agrees with Equals and not with
    // the approximate operator.
    EXPECT_NE(bounds.GetHashCode(), shifted.GetHashCode());
    EXPECT_EQ(Utf8(bounds.ToString()), "Center: (1.0, 2.0, 3.0), Extents: (1.0, 1.0, 1.0)");
    // One decimal, half away from zero: 0.25 gives 0.3 and 0.05 gives 0.1, -0.04 drops its sign,
    // and 1e10 is written out without an exponent.
    EXPECT_EQ(Utf8(Box(Bounds{{-0.04f, 0.25f, 1e10f}, {0.05f, 0.0f, 0.0f}})->ToString()),
              "Center: (0.0, 0.3, 10000000000.0), Extents: (0.1, 0.0, 0.0)");
}
} // namespace
