/*
 * Rounds doubles and converts floats to and from invariant text. Both parsers trim white space,
 * match the special names, and then check the syntax themselves before the C library computes a
 * value, because strtod and strtof also accept forms such as hexadecimal and stop silently at
 * trailing text. TryParse copies the plain decimal form through DecimalText, while
 * TryParseAnyStyle gathers digits and a power of ten and rebuilds a canonical string. Formatting
 * lets snprintf round to seven digits and then lays those digits out again.
 */
#include "Platform/ManagedRuntime/SystemNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "Platform/ManagedRuntime/ManagedString.h"

namespace
{
// The range from tab to carriage return also takes in line feed, vertical tab and form feed; other
// Unicode spaces are not trimmed.
bool IsWhiteSpace(const char16_t unit)
{
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

bool IsDigit(const char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// The number's ASCII text when units hold a decimal number, else empty.
std::string DecimalText(const std::u16string_view units)
{
    size_t index = 0;
    std::string text;
    if (index < units.size() && (units[index] == u'+' || units[index] == u'-'))
        text += static_cast<char>(units[index++]);
    // Counted across both sides of the point, so "5." and ".5" pass while "-" and "." are refused
    // below.
    size_t digits = 0;
    for (; index < units.size() && IsDigit(units[index]); ++index, ++digits)
        text += static_cast<char>(units[index]);
    if (index < units.size() && units[index] == u'.')
    {
        text += '.';
        for (++index; index < units.size() && IsDigit(units[index]); ++index, ++digits)
            text += static_cast<char>(units[index]);
    }
    if (digits == 0)
        return std::string();
    if (index < units.size() && (units[index] == u'e' || units[index] == u'E'))
    {
        text += 'e';
        ++index;
        if (index < units.size() && (units[index] == u'+' || units[index] == u'-'))
            text += static_cast<char>(units[index++]);
        size_t exponentDigits = 0;
        for (; index < units.size() && IsDigit(units[index]); ++index, ++exponentDigits)
            text += static_cast<char>(units[index]);
        if (exponentDigits == 0)
            return std::string();
    }
    // Units left over, as in "1.5x", reject the whole text instead of yielding its valid prefix.
    return index == units.size() ? text : std::string();
}
} // namespace

namespace System
{
// Floor makes the difference non-negative for negative input too: -2.5 gives lower -3 and
// difference 0.5, and since -3 is odd the result is -2. 2.5 stays at the even 2. NaN and
// infinities fail both comparisons and come out of the last line unchanged.
double Math::Round(const double value)
{
    const double lower = std::floor(value);
    const double difference = value - lower;
    if (difference < 0.5)
        return lower;
    if (difference > 0.5)
        return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

bool Single::TryParse(String* text, float& result)
{
    result = 0.0f;
    if (text == nullptr)
        return false;
    std::u16string_view units(text->GetChars(), static_cast<size_t>(text->GetLength()));
    while (!units.empty() && IsWhiteSpace(units.front()))
        units.remove_prefix(1);
    while (!units.empty() && IsWhiteSpace(units.back()))
        units.remove_suffix(1);

    if (units == u"NaN")
    {
        result = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (units == u"Infinity" || units == u"-Infinity")
    {
        result = units[0] == u'-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }
    const std::string decimal = DecimalText(units);
    if (decimal.empty())
        return false;
    const double parsed = std::strtod(decimal.c_str(), nullptr);
    // The range is checked on the double, before narrowing, so 1e39 is refused rather than turned
    // into infinity.
    if (!std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<float>::max())
        return false;
    result = static_cast<float>(parsed);
    return true;
}

bool Single::TryParseAnyStyle(const char16_t* units, const size_t length, float& result)
{
    result = 0.0f;
    if (units == nullptr)
        return false;
    std::u16string_view text(units, length);
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    if (text == u"NaN")
    {
        result = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (text == u"Infinity" || text == u"-Infinity")
    {
        result = text[0] == u'-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }

    constexpr char16_t kCurrency = u'\u00a4';
    size_t index = 0;
    // Tried at four places, two before the digits and two after them, but the shared flag lets
    // only one sign through; a second one is left unread and fails the final length check.
    const auto skipCurrency = [&](bool& seen)
    {
        if (!seen && index < text.size() && text[index] == kCurrency)
        {
            seen = true;
            ++index;
        }
    };
    bool currency = false;
    bool negative = false;
    bool signed_ = false;
    bool parenthesis = false;
    skipCurrency(currency);
    if (index < text.size() && (text[index] == u'+' || text[index] == u'-'))
    {
        negative = text[index++] == u'-';
        signed_ = true;
    }
    else if (index < text.size() && text[index] == u'(')
    {
        parenthesis = true;
        negative = true;
        ++index;
    }
    skipCurrency(currency);

    // Digits in ASCII: at most a few hundred are kept, which is more than a
    // float can tell apart; the exponent keeps the scale of the dropped ones.
    char digits[128];
    size_t digitCount = 0;
    // Together these place the decimal point: droppedScale counts integer digits that did not fit,
    // pointScale goes down for each fraction digit kept or leading fraction zero skipped. "0.05"
    // keeps the digit 5 with pointScale -2, giving 5e-2.
    long droppedScale = 0;
    long pointScale = 0;
    size_t significant = 0;
    bool anyDigit = false;
    // Commas are skipped anywhere after the first digit without checking group sizes, so "1,2,34"
    // reads as 1234.
    for (; index < text.size(); ++index)
    {
        const char16_t unit = text[index];
        if (IsDigit(unit))
        {
            anyDigit = true;
            // Leading zeros would use up the buffer without adding precision, but they still count
            // as having seen a digit.
            if (digitCount == 0 && unit == u'0')
                continue;
            if (digitCount < sizeof(digits) - 1)
                digits[digitCount++] = static_cast<char>(unit);
            else
                ++droppedScale;
            ++significant;
        }
        else if (unit == u',' && anyDigit)
            continue;
        else
            break;
    }
    if (index < text.size() && text[index] == u'.')
    {
        for (++index; index < text.size() && IsDigit(text[index]); ++index)
        {
            anyDigit = true;
            if (digitCount == 0 && text[index] == u'0')
            {
                --pointScale;
                continue;
            }
            // Once 127 digits are held, further fraction digits are dropped with no scale change,
            // since they lie below the last kept place.
            if (digitCount < sizeof(digits) - 1)
            {
                digits[digitCount++] = static_cast<char>(text[index]);
                --pointScale;
            }
        }
    }
    if (!anyDigit)
        return false;
    long exponent = 0;
    if (index < text.size() && (text[index] == u'e' || text[index] == u'E'))
    {
        ++index;
        bool exponentNegative = false;
        if (index < text.size() && (text[index] == u'+' || text[index] == u'-'))
            exponentNegative = text[index++] == u'-';
        size_t exponentDigits = 0;
        for (; index < text.size() && IsDigit(text[index]); ++index, ++exponentDigits)
        {
            // Growth stops at six digits, so a long exponent cannot overflow; its value is already
            // far outside the float range.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[index] - u'0');
        }
        if (exponentDigits == 0)
            return false;
        if (exponentNegative)
            exponent = -exponent;
    }
    skipCurrency(currency);
    // An opening parenthesis must be closed here, and clearing the flag records that. A trailing
    // sign is accepted only if there was neither a leading sign nor a parenthesis, so "-5-" fails.
    if (index < text.size() && parenthesis)
    {
        if (text[index] != u')')
            return false;
        parenthesis = false;
        ++index;
    }
    else if (index < text.size() && !signed_ && !parenthesis && (text[index] == u'+' || text[index] == u'-'))
        negative = text[index++] == u'-';
    skipCurrency(currency);
    if (parenthesis || index != text.size())
        return false;
    (void)significant;

    // Zeros alone leave no digits to print, so zero is returned directly, keeping its sign; the
    // exponent has no effect.
    if (digitCount == 0)
    {
        result = negative ? -0.0f : 0.0f;
        return true;
    }
    char ascii[160];
    const long scale = exponent + droppedScale + pointScale;
    // The digits have no terminator, so the precision argument bounds the read. "(1,234.50)"
    // becomes "-123450e-2".
    std::snprintf(ascii, sizeof(ascii), "%s%.*se%ld", negative ? "-" : "", static_cast<int>(digitCount), digits, scale);
    const float parsed = std::strtof(ascii, nullptr);
    if (!std::isfinite(parsed))
        return false;
    result = parsed;
    return true;
}

size_t Single::FormatGeneral(const float value, char* buffer)
{
    const auto copy = [buffer](const char* text)
    {
        size_t length = 0;
        for (; text[length] != '\0'; ++length)
            buffer[length] = text[length];
        return length;
    };
    if (std::isnan(value))
        return copy("NaN");
    if (std::isinf(value))
        return copy(value < 0.0f ? "-Infinity" : "Infinity");

    // d.dddddde+XX: seven significant digits, rounded to the nearest.
    char scientific[32];
    // One digit before the point and six after it fill the seven-element array below exactly.
    std::snprintf(scientific, sizeof(scientific), "%.6e", static_cast<double>(value));
    const char* cursor = scientific;
    const bool negative = *cursor == '-';
    if (negative)
        ++cursor;
    char digits[7];
    size_t count = 0;
    for (; *cursor != 'e'; ++cursor)
    {
        if (*cursor != '.')
            digits[count++] = *cursor;
    }
    // The exponent is taken from the rounded text, so a carry such as 9.99... becoming 1.0e+01 is
    // already included.
    const int exponent = std::atoi(cursor + 1);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    size_t length = 0;
    if (negative)
        buffer[length++] = '-';
    if (count == 1 && digits[0] == '0')
    {
        buffer[length++] = '0';
        return length;
    }
    // 0.00012 has exponent -4 and digits "12", so three zeros follow the point. 1234.5 has
    // exponent 3, so four digits come before it.
    if (exponent > -5 && exponent < 7)
    {
        if (exponent < 0)
        {
            buffer[length++] = '0';
            buffer[length++] = '.';
            for (int zero = 0; zero < -exponent - 1; ++zero)
                buffer[length++] = '0';
            for (size_t digit = 0; digit < count; ++digit)
                buffer[length++] = digits[digit];
            return length;
        }
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        // Trimmed zeros are put back here: 100 was cut to "1" and needs two more digits.
        for (size_t digit = 0; digit < integerDigits; ++digit)
            buffer[length++] = digit < count ? digits[digit] : '0';
        if (count > integerDigits)
        {
            buffer[length++] = '.';
            for (size_t digit = integerDigits; digit < count; ++digit)
                buffer[length++] = digits[digit];
        }
        return length;
    }
    buffer[length++] = digits[0];
    if (count > 1)
    {
        buffer[length++] = '.';
        for (size_t digit = 1; digit < count; ++digit)
            buffer[length++] = digits[digit];
    }
    buffer[length++] = 'E';
    buffer[length++] = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100)
        buffer[length++] = static_cast<char>('0' + magnitude / 100);
    // At least two exponent digits are written, so 1e7 prints as "1E+07".
    buffer[length++] = static_cast<char>('0' + magnitude / 10 % 10);
    buffer[length++] = static_cast<char>('0' + magnitude % 10);
    return length;
}

String* Single::ToString(const float value)
{
    char buffer[kGeneralTextCapacity];
    const size_t length = FormatGeneral(value, buffer);
    return String::NewUtf8(buffer, length);
}
} // namespace System
