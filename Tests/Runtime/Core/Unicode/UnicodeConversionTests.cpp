/*
 * Feeds byte strings to the UTF-8 decoder and 16-bit units to the UTF-16 encoder, and pins what
 * each does with broken input. Some tests call ConvertUTF8toUTF16 and ConvertUTF16toUTF8, which
 * take no rules; the others pass a rule set or a strict flag, so one input can be compared under
 * several policies. Decode wraps the rule-driven call and turns its result into a string that can
 * be compared directly. No state is shared between the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Unicode/UnicodeConversion.h"

namespace
{
// One unit per input byte is always enough room: a four-byte sequence gives at most two units, and
// a replaced byte gives one. A failed decode comes back as an empty string, just like empty input,
// so pass succeeded when the two must be told apart.
std::u16string Decode(const std::string& bytes, const UTF8DecodeRules& rules, bool* succeeded = nullptr)
{
    std::u16string units(bytes.size(), u'\0');
    const UnicodeConversionResult result = DecodeUTF8ToUTF16(bytes.data(), bytes.size(), units.data(), rules);
    if (succeeded != nullptr)
        *succeeded = result.succeeded;
    units.resize(result.succeeded ? result.written : 0);
    return units;
}

// The rules of the engine's three callers.
constexpr UTF8DecodeRules kCoreStringRules{UTF8DecodeRules::Illegal::Fail, UTF8DecodeRules::CutOff::Fail,
                                           UTF8DecodeRules::Supplementary::SurrogatePair,
                                           UTF8DecodeRules::Surrogate::Replace};
// Here an encoded surrogate counts as illegal bytes, so ED A0 80 turns into three U+FFFD, one for
// each byte. The core string rules treat it as one unit and give a single U+FFFD.
constexpr UTF8DecodeRules kManagedRules{UTF8DecodeRules::Illegal::Replace, UTF8DecodeRules::CutOff::Replace,
                                        UTF8DecodeRules::Supplementary::SurrogatePair,
                                        UTF8DecodeRules::Surrogate::Illegal};
} // namespace

TEST(UnicodeConversionTests, AWordWithATwoByteLetterRoundTrips)
{
    const char word[] = "Cr\xC3\xA8me"; // five letters, six bytes
    uint16_t units[6];
    // Starts at a value the call cannot produce here, so a count that was never written would
    // show.
    uint32_t count = 99;
    ASSERT_TRUE(ConvertUTF8toUTF16(word, 6, units, count));
    ASSERT_EQ(count, 5u);
    EXPECT_EQ(units[2], 0x00E8);

    // Three bytes for each of the five units is the worst case; a surrogate pair needs only four
    // bytes for its two units.
    char bytes[15];
    uint32_t byteCount = 0;
    ASSERT_TRUE(ConvertUTF16toUTF8(units, count, bytes, byteCount));
    EXPECT_EQ(std::string(bytes, byteCount), std::string(word, 6));
}

TEST(UnicodeConversionTests, EngineRulesForBadInput)
{
    uint16_t units[8];
    uint32_t count = 99;

    // A code point above U+FFFF becomes one U+FFFD, never a pair.
    ASSERT_TRUE(ConvertUTF8toUTF16("\xF0\x9F\x98\x80", 4, units, count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(units[0], 0xFFFD);

    // A lone continuation byte fails the call and reports no units.
    EXPECT_FALSE(ConvertUTF8toUTF16("ab\x80", 3, units, count));
    EXPECT_EQ(count, 0u);

    // A sequence cut off by the end keeps what came before it.
    ASSERT_TRUE(ConvertUTF8toUTF16("ab\xE2\x82", 4, units, count));
    EXPECT_EQ(count, 2u);

    // An encoded surrogate is replaced, or refused in strict mode.
    bool succeeded = false;
    EXPECT_EQ(Decode("\xED\xA0\x80", kUTF8LenientRules, &succeeded), u"\uFFFD");
    EXPECT_TRUE(succeeded);
    Decode("\xED\xA0\x80", kUTF8StrictRules, &succeeded);
    EXPECT_FALSE(succeeded);
}

TEST(UnicodeConversionTests, EachCallerGetsItsOwnRuleFromTheOneDecoder)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        // Empty can stand for failure because each input starts with 'a', so a successful decode
        // yields at least one unit.
        std::u16string core;    // empty: the call fails
        std::u16string lenient; // empty: the call fails
        std::u16string managed;
    };
    // C0 AF is a two-byte spelling of '/', and F4 90 80 80 would be U+110000, one past the last
    // code point. In the last case only E2 is replaced under the managed rules: the '(' that broke
    // the sequence is read again as a character of its own.
    const Case cases[] = {
        {"four bytes", "a\xF0\x9F\x98\x80", u"a\U0001F600", u"a\uFFFD", u"a\U0001F600"},
        {"lone continuation", "a\x80", u"", u"", u"a\uFFFD"},
        {"cut off", "a\xE2\x82", u"", u"a", u"a\uFFFD"},
        {"encoded surrogate", "a\xED\xA0\x80", u"a\uFFFD", u"a\uFFFD", u"a\uFFFD\uFFFD\uFFFD"},
        {"overlong", "a\xC0\xAF", u"", u"", u"a\uFFFD\uFFFD"},
        {"past U+10FFFF", "a\xF4\x90\x80\x80", u"", u"", u"a\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bad second byte", "a\xE2(b", u"", u"", u"a\uFFFD(b"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Decode(c.bytes, kCoreStringRules), c.core) << c.name;
        EXPECT_EQ(Decode(c.bytes, kUTF8LenientRules), c.lenient) << c.name;
        EXPECT_EQ(Decode(c.bytes, kManagedRules), c.managed) << c.name;
    }
}

TEST(UnicodeConversionTests, ASCIIRunsAroundMultiByteCharactersDecodeAtEveryOffset)
{
    // Moves a two-, three- and four-byte character through the eight-byte
    // ASCII steps.
    for (size_t prefix = 0; prefix < 20; ++prefix)
    {
        const std::string ascii(prefix, 'x');
        const std::string bytes = ascii + "\xC3\xA9" + ascii + "\xE2\x82\xAC" + ascii + "\xF0\x9F\x98\x80" + ascii;
        const std::u16string units(ascii.begin(), ascii.end());
        const std::u16string expected = units + u"\u00E9" + units + u"\u20AC" + units + u"\U0001F600" + units;
        EXPECT_EQ(Decode(bytes, kManagedRules), expected) << prefix;

        // A null output only counts.
        const UnicodeConversionResult counted =
            DecodeUTF8ToUTF16(bytes.data(), bytes.size(), static_cast<uint16_t*>(nullptr), kManagedRules);
        // The count is in units, not characters: with an empty prefix the nine bytes give 1 + 1 +
        // 2 = 4.
        EXPECT_EQ(counted.written, expected.size());
    }
}

TEST(UnicodeConversionTests, EncodingCombinesPairsAndHandlesLoneSurrogatesByMode)
{
    // D83D DE00 is a valid pair for U+1F600. DC01 is a low half without a high one, and D800 is a
    // high half with nothing after it.
    const uint16_t text[] = {'a', 0xD83D, 0xDE00, 0xDC01, 0x20AC, 0xD800};
    char bytes[18];
    UnicodeConversionResult result = EncodeUTF16ToUTF8(text, 6, bytes, sizeof(bytes), false);
    ASSERT_TRUE(result.succeeded);
    EXPECT_EQ(std::string(bytes, result.written), "a\xF0\x9F\x98\x80\xED\xB0\x81\xE2\x82\xAC\xED\xA0\x80");

    // Strict mode stops at DC01. The five bytes reported are 'a' and the four of the pair, so
    // output before the failure is still counted.
    result = EncodeUTF16ToUTF8(text, 6, bytes, sizeof(bytes), true);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.written, 5u);

    // Running out of room stops at the last whole character.
    result = EncodeUTF16ToUTF8(text, 6, bytes, 4, false);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.written, 1u);
}
