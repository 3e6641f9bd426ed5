/*
 * Supplies small string tools: formatting, joining, comparing, number and version parsing, hex,
 * splitting and trimming, together with yes/no preferences and a copy buffer held in memory. The
 * functions that return formatted strings all end in VFormatIntoBuffer, which settles how a text
 * that is too long gets cut. Case folding covers A-Z only, so it does not depend on the locale.
 * The copy buffer is the one piece of changing state kept here, and it has no lock.
 */
#include "Runtime/Core/Utilities/StringUtilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/System/Preferences.h"

namespace
{

unsigned char ToLowerAscii(const unsigned char character)
{
    return (character >= 'A' && character <= 'Z') ? static_cast<unsigned char>(character + ('a' - 'A')) : character;
}

// Returns 0 to 15 for every character, so a bad digit cannot spill into the other half of a byte
// in HexToBytes.
int HexDigitValue(const char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    // Other characters are not rejected; their value is meaningless.
    return (digit - '0') & 0xF;
}

bool IsDigit(const char character)
{
    return character >= '0' && character <= '9';
}

EngineString g_SystemCopyBuffer;

} // namespace

std::string_view VFormatIntoBuffer(char* buffer, const size_t size, const char* format, va_list arguments)
{
    const int written = vsnprintf(buffer, size, format, arguments);
    // A size of 0 leaves early because size - 1 below would wrap.
    if (written < 0 || size == 0)
        return std::string_view();
    // vsnprintf returns the length the full text needs, so a cut text is measured by the buffer
    // instead: size 8 and 12 characters give a view of 7.
    return std::string_view(buffer, static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1);
}

// Text beyond kFormatBufferSize - 1 characters is cut.
EngineString VFormatString(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    return EngineString(VFormatIntoBuffer(buffer, sizeof(buffer), format, arguments));
}

EngineString FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    EngineString result = VFormatString(format, arguments);
    va_end(arguments);
    return result;
}

// Unlike VFormatIntoBuffer, this returns vsnprintf's own result: negative on an error, and size or
// more when the text was cut.
int VFormatToBuffer(char* buffer, const size_t size, const char* format, va_list arguments)
{
    return vsnprintf(buffer, size, format, arguments);
}

EngineString IntToString(const int value)
{
    return FormatString("%i", value);
}

EngineString ConcatStrings(const char* a, const char* b)
{
    return ConcatStrings(std::string_view(a), b);
}

EngineString ConcatStrings(const std::string_view a, const char* b)
{
    const std::string_view tail(b);
    EngineString result;
    result.reserve(a.size() + tail.size());
    result.append(a).append(tail);
    return result;
}

// The separator appears only between two non-empty parts: "a", "/" and "b" give "a/b", while an
// empty side gives the other part alone.
TempString JoinWithSeparator(const char* a, const char* separator, const char* c)
{
    TempString result(a);
    if (*a != '\0' && *c != '\0')
        result += separator;
    result += c;
    return result;
}

bool BeginsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool EndsWith(const char* text, const size_t textLength, const char* suffix, const size_t suffixLength)
{
    // Without this check the subtraction below would point before the start of text.
    if (textLength < suffixLength)
        return false;
    return std::memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, const size_t textLength, const char* suffix, const size_t suffixLength)
{
    if (textLength < suffixLength)
        return false;
    const char* const tail = text + textLength - suffixLength;
    for (size_t i = 0; i < suffixLength; ++i)
    {
        if (ToLowerAscii(static_cast<unsigned char>(tail[i])) != ToLowerAscii(static_cast<unsigned char>(suffix[i])))
            return false;
    }
    return true;
}

// Bytes compare as unsigned, so those above 127 sort after ASCII whatever the sign of char.
int StrCmp(const char* a, const char* b)
{
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
    while (*left != '\0' && *left == *right)
    {
        ++left;
        ++right;
    }
    return static_cast<int>(*left) - static_cast<int>(*right);
}

// Orders by the lowercased bytes, so '_' (95) sorts before 'A', which counts as 'a' (97).
int StrICmp(const char* a, const char* b)
{
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
    while (*left != '\0' && ToLowerAscii(*left) == ToLowerAscii(*right))
    {
        ++left;
        ++right;
    }
    return static_cast<int>(ToLowerAscii(*left)) - static_cast<int>(ToLowerAscii(*right));
}

long StringToLong(const char* text)
{
    return std::atol(text);
}

// Accepts a sign, digits and a '.' fraction, but no leading spaces and no exponent: "-1.5e3" gives
// -1.5 with 4 characters consumed. Without a digit the result is 0 with 0 consumed, even after a
// sign.
float StringToFloat(const char* text, int* consumed)
{
    const char* cursor = text;
    double sign = 1.0;
    if (*cursor == '+' || *cursor == '-')
    {
        sign = *cursor == '-' ? -1.0 : 1.0;
        ++cursor;
    }

    const char* const digitsStart = cursor;
    double value = 0.0;
    while (IsDigit(*cursor))
    {
        value = value * 10.0 + (*cursor - '0');
        ++cursor;
    }
    bool anyDigit = cursor != digitsStart;

    if (*cursor == '.')
    {
        const char* fraction = cursor + 1;
        double scale = 0.1;
        while (IsDigit(*fraction))
        {
            value += (*fraction - '0') * scale;
            scale *= 0.1;
            ++fraction;
        }
        // A point counts only with a digit on at least one side: "5." and ".5" each consume 2
        // characters, while a lone "." consumes none.
        anyDigit = anyDigit || fraction != cursor + 1;
        if (anyDigit)
            cursor = fraction;
    }

    if (!anyDigit)
    {
        if (consumed != nullptr)
            *consumed = 0;
        return 0.0f;
    }
    if (consumed != nullptr)
        *consumed = static_cast<int>(cursor - text);
    return static_cast<float>(sign * value);
}

// Packs a version into hex digits, from the top: two for major, one each for minor, fix and type,
// three for build. "12.3.4f1" becomes 0x12348001, and "5.3", whose type defaults to 'r', becomes
// 0x05308000. Null or empty text gives 0.
uint32_t ParseVersionNumber(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;

    const char* cursor = text;
    int major = *cursor - '0';
    ++cursor;
    if (IsDigit(*cursor))
    {
        major = major * 10 + (*cursor - '0');
        ++cursor;
    }

    int minor = 0;
    int fix = 0;
    char type = 'r';
    int build = 0;
    bool haveType = false;

    // Minor and fix: one character each after a '.'; any other character
    // starts the type letter.
    int* const components[2] = {&minor, &fix};
    for (int* const component : components)
    {
        if (*cursor == '\0')
            break;
        if (*cursor != '.')
        {
            haveType = true;
            break;
        }
        if (cursor[1] == '\0')
        {
            // A trailing '.' is stepped over so that it is not taken for the type letter.
            cursor += 1;
            break;
        }
        *component = cursor[1] - '0';
        cursor += 2;
    }
    if (!haveType && *cursor != '\0')
        haveType = true;

    if (haveType)
    {
        type = *cursor;
        ++cursor;
        for (int digits = 0; digits < 3 && *cursor != '\0'; ++digits, ++cursor)
            build = build * 10 + (*cursor - '0');
    }

    // The codes rise from d through a, b and f or r to p, so packed versions that differ only in
    // one of these types compare in that order as integers.
    uint32_t typeBits = 0;
    switch (type)
    {
    case 'a':
    case 'A':
        typeBits = 0x4;
        break;
    case 'b':
    case 'B':
        typeBits = 0x6;
        break;
    case 'd':
    case 'D':
        typeBits = 0x2;
        break;
    case 'p':
    case 'P':
        typeBits = 0xA;
        break;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        typeBits = 0x8;
        break;
    default:
        typeBits = 0;
        break;
    }

    const auto nibble = [](const int value) { return static_cast<uint32_t>(value) & 0xFu; };
    // A character below '0' yields a negative value; folding the sign before % 10 keeps each
    // decimal nibble within 0 to 9.
    const auto positive = [](const int value) { return value < 0 ? -value : value; };
    uint32_t result = 0;
    result |= nibble(positive(major) / 10 % 10) << 28;
    result |= nibble(positive(major) % 10) << 24;
    result |= nibble(positive(minor) % 10) << 20;
    result |= nibble(positive(fix) % 10) << 16;
    result |= typeBits << 12;
    result |= nibble(positive(build) / 100 % 10) << 8;
    result |= nibble(positive(build) / 10 % 10) << 4;
    result |= nibble(positive(build) % 10);
    return result;
}

// Writes exactly count * 2 characters and no terminator: byte 0x3F becomes "3f".
void BytesToHexChars(const void* bytes, const size_t count, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    const unsigned char* const data = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        out[i * 2] = kDigits[data[i] >> 4];
        out[i * 2 + 1] = kDigits[data[i] & 0xF];
    }
}

EngineString BytesToHexString(const void* bytes, const size_t count)
{
    EngineString result(count * 2, '\0');
    BytesToHexChars(bytes, count, result.data());
    return result;
}

// Reads count * 2 characters without looking for a terminator, so text must hold that many.
void HexToBytes(const char* text, const size_t count, void* out)
{
    unsigned char* const data = static_cast<unsigned char*>(out);
    for (size_t i = 0; i < count; ++i)
        data[i] = static_cast<unsigned char>((HexDigitValue(text[i * 2]) << 4) | HexDigitValue(text[i * 2 + 1]));
}

// Appends to out without clearing it. Empty pieces between separators are dropped and do not count
// towards maximum, and a maximum of 0 or less sets no limit: "a,b,c" with a maximum of 2 gives "a"
// and "b,c".
void SplitStringLimited(const std::string_view text, const char separator, EngineStringList& out, const int maximum)
{
    if (maximum == 1)
    {
        // This path adds the text as one piece even when it is empty.
        out.emplace_back(text);
        return;
    }

    int pieces = 0;
    size_t start = 0;
    while (start <= text.size())
    {
        if (maximum > 0 && pieces == maximum - 1)
            break;
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            break;
        if (end > start)
        {
            out.emplace_back(text.substr(start, end - start));
            ++pieces;
        }
        start = end + 1;
    }
    if (start < text.size())
        out.emplace_back(text.substr(start));
}

EngineString TrimCharacters(const std::string_view text, const std::string_view set)
{
    if (set.empty())
        return EngineString(text);
    const size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos)
        return EngineString();
    const size_t last = text.find_last_not_of(set);
    return EngineString(text.substr(first, last - first + 1));
}

bool GetPreferenceBool(const std::string_view key, const bool defaultValue)
{
    const EngineString value = GetPreferenceString(key, "");
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    // Any stored text other than yes or no falls back to the caller's default.
    return defaultValue;
}

void SetPreferenceBool(const std::string_view key, const bool value)
{
    SetPreferenceString(key, value ? "yes" : "no");
}

// The reference is to the shared buffer itself, so a later SetSystemCopyBuffer changes what it
// reads.
const EngineString& GetSystemCopyBuffer()
{
    return g_SystemCopyBuffer;
}

void SetSystemCopyBuffer(const std::string_view text)
{
    g_SystemCopyBuffer = text;
}
