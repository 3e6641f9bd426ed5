/*
 * Pins the exact results of the engine's string helpers, mostly with small tables of inputs and
 * expected values. Formatting, comparison, number and version parsing, hex, splitting and trimming
 * are pure calls with no shared state. The last test is the exception: preferences and the copy
 * buffer keep their values between calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/StringUtilities.h"

TEST(StringUtilitiesTests, FormatStringCutsAt10239Characters)
{
    // Longer than the limit, so the result is cut to 10239 characters and the call does not fail.
    const std::string big(20000, 'q');
    const EngineString formatted = FormatString("%s", big.c_str());
    EXPECT_EQ(formatted.size(), 10239u);
    EXPECT_EQ(FormatString("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(ConcatStrings("ab", "cd"), "abcd");
    // The view covers two of the three characters. Code that looked for the terminating zero would
    // give "abc".
    EXPECT_EQ(ConcatStrings(std::string_view("abc", 2), ""), "ab");
}

TEST(StringUtilitiesTests, JoinWithSeparatorOnlyBetweenNonEmptyParts)
{
    EXPECT_EQ(JoinWithSeparator("a", "/", "c"), "a/c");
    EXPECT_EQ(JoinWithSeparator("", "/", "c"), "c");
    EXPECT_EQ(JoinWithSeparator("a", "/", ""), "a");
    EXPECT_EQ(JoinWithSeparator("", "/", ""), "");
}

TEST(StringUtilitiesTests, Comparisons)
{
    EXPECT_TRUE(BeginsWith("Assets/x", "Assets"));
    EXPECT_FALSE(BeginsWith("Ass", "Assets"));
    EXPECT_TRUE(BeginsWith("x", ""));
    EXPECT_TRUE(EndsWith("file.png", 8, ".png", 4));
    // The text is shorter than the ending, so the answer has to come from the lengths before any
    // character is compared.
    EXPECT_FALSE(EndsWith("png", 3, ".png", 4));
    EXPECT_TRUE(EndsWithCaseInsensitive("FILE.PNG", 8, ".png", 4));
    EXPECT_FALSE(EndsWithCaseInsensitive("file.pnx", 8, ".png", 4));

    EXPECT_EQ(StrCmp("abc", "abc"), 0);
    EXPECT_LT(StrCmp("abc", "abd"), 0);
    EXPECT_GT(StrCmp("abc", "ab"), 0);
    EXPECT_EQ(StrICmp("BatchMode", "batchmode"), 0);
    // '[' and '{' are 32 apart, just like 'A' and 'a', so folding case by flipping that bit for
    // every character would call them equal. The result is 91 - 123 = -32.
    EXPECT_EQ(StrICmp("[", "{"), '[' - '{'); // only A-Z are mapped
    // Bytes above 127 compare unsigned and are not case-mapped.
    EXPECT_EQ(StrICmp("\xC4", "\xE4"), 0xC4 - 0xE4);
    // As a signed char 0xE4 would be negative and sort before 'a'.
    EXPECT_GT(StrICmp("\xE4", "a"), 0);
}

TEST(StringUtilitiesTests, StringToFloatReadsSignDigitsAndFraction)
{
    struct FloatCase
    {
        const char* text;
        float value;
        int consumed;
    };
    // The count covers the sign, the digits and the dot: "-12.5x" uses five characters and "7."
    // uses two. There is no exponent, so "1e5" stops after the 1, and a lone "-" counts as nothing
    // read.
    const FloatCase cases[] = {
        {"-12.5x", -12.5f, 5}, {"7.", 7.0f, 2},   {"+3", 3.0f, 2},  {"", 0.0f, 0},
        {"abc", 0.0f, 0},      {".25", 0.25f, 3}, {"1e5", 1.0f, 1}, {"-", 0.0f, 0},
    };
    for (const FloatCase& testCase : cases)
    {
        // Set to -1 so that a count of zero must really have been written.
        int consumed = -1;
        EXPECT_FLOAT_EQ(StringToFloat(testCase.text, &consumed), testCase.value) << testCase.text;
        EXPECT_EQ(consumed, testCase.consumed) << testCase.text;
    }
    EXPECT_FLOAT_EQ(StringToFloat("2.5", nullptr), 2.5f);
    EXPECT_EQ(StringToLong("-123abc"), -123);
}

TEST(StringUtilitiesTests, ParseVersionNumberPacksDigitsAndType)
{
    struct VersionCase
    {
        const char* text;
        uint32_t packed;
    };
    // Decimal digits are stored as hex digits: two for the major number, one each for minor and
    // patch, one for the type and three for the number after it. "5.3.5p7" is 05 3 5 A 007. The
    // types d, a, b, f and p become 2, 4, 6, 8 and A, so packed values compare in release order. A
    // version without a letter gets 8, the same as f, with number 0.
    const VersionCase cases[] = {
        {"5.3.5p7", 0x0535A007u}, {"5.3.5f1", 0x05358001u},  {"5", 0x05008000u},         {"", 0u},
        {"19.1", 0x19108000u},    {"5.3.5b12", 0x05356012u}, {"5.3.5a123", 0x05354123u}, {"4.6.9d4", 0x04692004u},
        {"5.", 0x05008000u},      {"5x2", 0x05000002u},      {"5.3.5R", 0x05358000u},    {"5.3.5z1", 0x05350001u},
    };
    for (const VersionCase& testCase : cases)
        EXPECT_EQ(ParseVersionNumber(testCase.text), testCase.packed) << testCase.text;
}

TEST(StringUtilitiesTests, HexRoundTrip)
{
    const unsigned char bytes[] = {0x00, 0x7F, 0xA5, 0xFF};
    EXPECT_EQ(BytesToHexString(bytes, 4), "007fa5ff");
    unsigned char decoded[4] = {};
    // The length is in decoded bytes, so 4 stands for eight digits. Both cases are read, while
    // BytesToHexString writes lower case.
    HexToBytes("007FA5ff", 4, decoded);
    EXPECT_EQ(std::memcmp(decoded, bytes, 4), 0);
}

TEST(StringUtilitiesTests, SplitStringLimited)
{
    struct SplitCase
    {
        const char* text;
        int maximum;
        std::vector<std::string_view> pieces;
    };
    // Empty pieces are dropped, and 0 or -1 means no limit. With a limit of 2 the last piece is
    // the untouched rest of the text: after "a" and its comma that is ",b,c".
    const SplitCase cases[] = {
        {"a,,b,c", 2, {"a", ",b,c"}},
        {"a,,b,c", 0, {"a", "b", "c"}},
        {"a,,b,c", -1, {"a", "b", "c"}},
        {"a,b", 1, {"a,b"}},
        {",a,", 0, {"a"}},
        {"", 0, {}},
        {"a,b,c", 3, {"a", "b", "c"}},
    };
    for (const SplitCase& testCase : cases)
    {
        // Results are appended, so an entry already in the list has to survive.
        EngineStringList pieces = {EngineString("kept")};
        SplitStringLimited(testCase.text, ',', pieces, testCase.maximum);
        std::vector<std::string_view> got(pieces.begin(), pieces.end());
        std::vector<std::string_view> expected = {"kept"};
        expected.insert(expected.end(), testCase.pieces.begin(), testCase.pieces.end());
        EXPECT_EQ(got, expected) << testCase.text << " max " << testCase.maximum;
    }
}

TEST(StringUtilitiesTests, TrimCharacters)
{
    // Trimming works from both ends only; the space between x and y stays.
    EXPECT_EQ(TrimCharacters("  \tx y\t ", " \t"), "x y");
    EXPECT_EQ(TrimCharacters("   ", " "), "");
    EXPECT_EQ(TrimCharacters(" x ", ""), " x ");
}

TEST(StringUtilitiesTests, PreferenceBoolsAndCopyBuffer)
{
    // An unknown key answers with the caller's default. The checks on "test.flag" pass the
    // opposite of the stored value, so a right answer can only come from the store.
    EXPECT_TRUE(GetPreferenceBool("test.missing", true));
    SetPreferenceBool("test.flag", false);
    EXPECT_FALSE(GetPreferenceBool("test.flag", true));
    SetPreferenceBool("test.flag", true);
    EXPECT_TRUE(GetPreferenceBool("test.flag", false));

    // The buffer is shared by the whole process, so this holds only as long as nothing has set it
    // before.
    EXPECT_EQ(GetSystemCopyBuffer(), "");
    SetSystemCopyBuffer("copied");
    EXPECT_EQ(GetSystemCopyBuffer(), "copied");
}
