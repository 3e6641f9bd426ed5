// The class library's checked conversions, decimal, identifier and seeded
// generator.

#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemChecked.h"
#include "Platform/ManagedRuntime/SystemDecimal.h"
#include "Platform/ManagedRuntime/SystemGuid.h"
#include "Platform/ManagedRuntime/SystemRandom.h"
#include "Platform/ManagedRuntime/SystemValueType.h"
#include "Tests/Platform/ManagedRuntime/ManagedTestClasses.h"

using System::Decimal;
using System::Guid;

namespace
{
// Each test looks up managed classes, allocates managed objects or expects managed exceptions, so
// the runtime is brought up first. SetUp runs once per test in the same process, so the
// initialiser is called repeatedly.
class ManagedArithmeticTests : public ::testing::Test
{
protected:
    void SetUp() override { RuntimeTests::InitializeRuntimeForTests(); }
};

// Narrows each UTF-16 unit to one char, so only ASCII text compares correctly. A null string is
// not handled.
std::string Text(System::String* text)
{
    std::string out;
    for (int32_t i = 0; i < text->GetLength(); ++i)
        out.push_back(static_cast<char>(text->GetChars()[i]));
    return out;
}

// The managed class name of the exception the call raised, "" for none.
template <class F>
std::string Raised(F call)
{
    // The call's result is dropped; only the class name is compared, without its namespace.
    const System::Exception* const exception = RaisedManagedException(call);
    return exception != nullptr ? exception->GetManagedClass()->name : std::string();
}
} // namespace

TEST_F(ManagedArithmeticTests, CheckedConversionsOverflowOutsideTheTargetRange)
{
    EXPECT_EQ(ManagedCheckedConvert<int32_t>(int64_t{2147483647}), 2147483647);
    EXPECT_EQ(Raised([] { ManagedCheckedConvert<int32_t>(int64_t{2147483648}); }), "OverflowException");
    // Minus one overflows here instead of wrapping to 4294967295.
    EXPECT_EQ(Raised([] { ManagedCheckedConvert<uint32_t>(-1); }), "OverflowException");
    // The fraction is dropped before the range counts: -2147483648.9 lies below the int32 minimum
    // as a double, yet truncates to exactly that minimum.
    EXPECT_EQ(ManagedCheckedConvert<int32_t>(-2147483648.9), std::numeric_limits<int32_t>::min()) << "truncates";
    EXPECT_EQ(ManagedCheckedConvert<int32_t>(2147483647.9), 2147483647);
    EXPECT_EQ(Raised([] { ManagedCheckedConvert<int32_t>(2147483648.0); }), "OverflowException");
    // This is 2^63, one past the int64 maximum. That maximum itself rounds to 2^63 as a double, so
    // a plain "greater than maximum" test would let this value through.
    EXPECT_EQ(Raised([] { ManagedCheckedConvert<int64_t>(9223372036854775808.0); }), "OverflowException");
    // NaN compares false against both bounds, so it has to be rejected explicitly or by a check
    // that demands being inside the range.
    EXPECT_EQ(Raised([] { ManagedCheckedConvert<int32_t>(std::nan("")); }), "OverflowException");
    // Truncates to zero, so a negative input can still fit an unsigned target.
    EXPECT_EQ(ManagedCheckedConvert<uint8_t>(-0.5), 0);
    EXPECT_EQ(Raised([] { ManagedCheckedAdd<int32_t>(2147483647, 1); }), "OverflowException");
    EXPECT_EQ(Raised([] { ManagedCheckedMultiply<int64_t>(int64_t{1} << 62, 2); }), "OverflowException");
    // Convert rounds halves to even.
    EXPECT_EQ(ManagedConvertToInt32(2.5), 2);
    EXPECT_EQ(ManagedConvertToInt32(3.5), 4);
    EXPECT_EQ(ManagedConvertToInt32(-2.5), -2);
    // Halfway between 2147483647 and 2147483648, so rounding to even goes up and out of range,
    // while the truncating conversion above accepts 2147483647.9.
    EXPECT_EQ(Raised([] { ManagedConvertToInt32(2147483647.5); }), "OverflowException");
    EXPECT_EQ(Raised([] { ManagedConvertToInt64(INFINITY); }), "OverflowException");
}

TEST_F(ManagedArithmeticTests, DecimalsConvertPrintAndCompareByValue)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // A double keeps 15 significant digits on the way in: 123456789012345678 becomes
    // 123456789012346 followed by three zeros. The scale stops at 28 places, so 1e-28 survives and
    // 1e-29 becomes zero.
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0, "1"},
        {-12.5, "-12.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345678.0, "123456789012346000"},
        {1e-28, "0.0000000000000000000000000001"},
        {1e-29, "0"},
        {0.0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(Decimal::FromDouble(c.value).ToString()), c.text) << c.value;
    // Just above the largest decimal, about 7.92e28.
    EXPECT_EQ(Raised([] { Decimal::FromDouble(8e28); }), "OverflowException");
    EXPECT_EQ(Raised([] { Decimal::FromDouble(INFINITY); }), "OverflowException");

    // The arguments are the low, middle and high 32 bits, the sign and the scale: 150 at scale 2
    // is 1.50. The scale is kept, so the trailing zero prints.
    const Decimal cents = Decimal::New(150, 0, 0, false, 2);
    EXPECT_EQ(Text(cents.ToString()), "1.50");
    // Equality goes by value, so a trailing zero makes no difference.
    EXPECT_TRUE(cents.Equals(Decimal::FromDouble(1.5)));
    EXPECT_EQ(Decimal::Compare(cents, Decimal::FromInt32(2)), -1);
    EXPECT_EQ(Decimal::Compare(Decimal::FromInt32(-3), cents), -1);
    EXPECT_DOUBLE_EQ(cents.ToDouble(), 1.5);
    // The int64 minimum has no positive int64 counterpart, so its magnitude must be formed without
    // a signed negation.
    EXPECT_EQ(Text(Decimal::FromInt64(std::numeric_limits<int64_t>::min()).ToString()), "-9223372036854775808");
    // Truncates toward zero; rounding down would give -8.
    EXPECT_EQ(Decimal::FromDouble(-7.9).ToInt64(), -7);

    // The largest value, and one more overflows.
    const Decimal max = Decimal::New(-1, -1, -1, false, 0);
    // All 96 bits set, which is 2^96 - 1.
    EXPECT_EQ(Text(max.ToString()), "79228162514264337593543950335");
    EXPECT_EQ(Raised([&max] { Decimal::Add(max, Decimal::FromInt32(1)); }), "OverflowException");
    EXPECT_EQ(Raised([&max] { max.ToInt64(); }), "OverflowException");
    // A scale of 28 is the limit, so 29 is refused as a bad argument, not as an overflow.
    EXPECT_EQ(Raised([] { Decimal::New(1, 0, 0, false, 29); }), "ArgumentException");
    EXPECT_EQ(Text(Decimal::Add(cents, Decimal::FromDouble(0.25)).ToString()), "1.75");
    // The result keeps the larger scale of the two operands: 150 - 200 hundredths is -50
    // hundredths.
    EXPECT_EQ(Text(Decimal::Subtract(cents, Decimal::FromInt32(2)).ToString()), "-0.50");
    // A sum past 96 bits at the larger scale gives up scale.
    EXPECT_EQ(Text(Decimal::Add(Decimal::New(-2, -1, -1, false, 0), Decimal::FromDouble(0.6)).ToString()),
              "79228162514264337593543950335");

    // Boxed decimals print their text.
    const Decimal boxedValue = Decimal::FromDouble(2.25);
    // The box is built from the address of the value and a class found by name, so ToString on the
    // plain Object has to reach the decimal's own text.
    System::Object* const boxed = ManagedValueBox(ManagedFindClass("System", "Decimal"), &boxedValue);
    EXPECT_EQ(Text(boxed->ToString()), "2.25");
}

TEST_F(ManagedArithmeticTests, GuidsAreRandomVersionFourAndRoundTripTheirText)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const std::string text = Text(Guid::NewGuid().ToString());
        // 32 hex digits and four hyphens.
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[8], '-');
        // Index 14 opens the third group and holds the version digit.
        EXPECT_EQ(text[14], '4') << text;
        // Index 19 opens the fourth group. Its top two bits are fixed at binary 10, which leaves
        // 8, 9, a or b.
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 64u);

    Guid parsed{};
    // Parsing accepts either letter case; printing gives lower case.
    ASSERT_TRUE(Guid::TryParse(System::String::NewUtf8("0123ABCD-4567-89ab-cdef-0011223344FF"), &parsed));
    EXPECT_EQ(Text(parsed.ToString()), "0123abcd-4567-89ab-cdef-0011223344ff");
    // The first field holds the leading eight digits as one number, and the last field holds the
    // final byte.
    EXPECT_EQ(parsed.a, 0x0123abcd);
    EXPECT_EQ(parsed.k, 0xff);
    // One digit short, a wrong separator, and a character that is not a hex digit.
    for (const char* bad : {"0123abcd-4567-89ab-cdef-0011223344f", "0123abcd+4567-89ab-cdef-0011223344ff",
                            "0123abcd-4567-89ab-cdef-0011223344fg"})
    {
        EXPECT_FALSE(Guid::TryParse(System::String::NewUtf8(bad), &parsed)) << bad;
        // A failed parse clears the output: it still held the identifier parsed above when the
        // first bad text was tried.
        EXPECT_TRUE(parsed.Equals(Guid::get_Empty()));
    }
    // Null text is reported as a failed parse, with no exception expected.
    EXPECT_FALSE(Guid::TryParse(nullptr, &parsed));
}

TEST_F(ManagedArithmeticTests, SeededGeneratorsRepeatTheirSequenceWithinTheirBounds)
{
    System::Random* const first = System::Random::New(0);
    System::Random* const second = System::Random::New(0);
    // The class library's sequence for seed 0.
    EXPECT_EQ(first->Next(), 1559595546);
    EXPECT_EQ(first->Next(), 1755192844);
    EXPECT_EQ(first->Next(), 1649316166);
    // Discards the three draws already taken from the first generator, so both stand at the same
    // point in the sequence.
    for (int i = 0; i < 3; ++i)
        second->Next();
    for (int i = 0; i < 100; ++i)
    {
        // The lower bound is inclusive and the upper one exclusive.
        const int32_t bounded = first->Next(10, 20);
        EXPECT_EQ(second->Next(10, 20), bounded);
        EXPECT_GE(bounded, 10);
        EXPECT_LT(bounded, 20);
        const double unit = first->NextDouble();
        // Compared exactly, since equal state must give the same bits.
        EXPECT_EQ(second->NextDouble(), unit);
        EXPECT_GE(unit, 0.0);
        EXPECT_LT(unit, 1.0);
    }
    // An empty range returns its lower bound instead of raising.
    EXPECT_EQ(first->Next(5, 5), 5);
    EXPECT_EQ(first->Next(0), 0);
    // The width of this range, 2^32 - 1, does not fit in an int32. The value is not checked, only
    // that the call completes.
    const int32_t wide = first->Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    (void)wide;
    EXPECT_EQ(Raised([first] { first->Next(-1); }), "ArgumentException");
    EXPECT_EQ(Raised([first] { first->Next(2, 1); }), "ArgumentException");
    EXPECT_EQ(Raised([first] { first->NextBytes(nullptr); }), "ArgumentNullException");
    System::ArrayOf<uint8_t>* const bytes =
        System::ArrayOf<uint8_t>::From(System::Array::New(ManagedClassOf<uint8_t>(), 8));
    System::ArrayOf<uint8_t>* const again =
        System::ArrayOf<uint8_t>::From(System::Array::New(ManagedClassOf<uint8_t>(), 8));
    // A fresh generator for each array, because one generator would carry on through its sequence
    // and fill the second array differently.
    System::Random::New(7)->NextBytes(bytes);
    System::Random::New(7)->NextBytes(again);
    EXPECT_EQ(std::string(bytes->Data(), bytes->Data() + 8), std::string(again->Data(), again->Data() + 8));
    EXPECT_NE(ManagedFindClass("System", "Random"), nullptr);
    EXPECT_NE(ManagedFindClass("System", "OverflowException"), nullptr);
}
