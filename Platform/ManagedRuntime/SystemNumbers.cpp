#include "Platform/ManagedRuntime/SystemNumbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "Platform/ManagedRuntime/ManagedString.h"

namespace
{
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
    return index == units.size() ? text : std::string();
}
} // namespace

namespace System
{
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
    if (!std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<float>::max())
        return false;
    result = static_cast<float>(parsed);
    return true;
}
} // namespace System
