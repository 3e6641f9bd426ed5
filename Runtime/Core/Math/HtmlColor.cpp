/*
 * Turns a colour string into four bytes: text starting with # is read as hex digits, other text is
 * looked up in a table of names. All checks come before the write to out.
 */
#include "Runtime/Core/Math/HtmlColor.h"

#include <cstring>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};

// Lime is the full green and green the half-bright one; cyan and aqua share a value, as do fuchsia
// and magenta.
constexpr NamedColor kNamedColors[] = {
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

bool IsHexDigit(const char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
} // namespace

bool ParseHtmlColor(const char* text, ColorRGBA32& out)
{
    // The text is read without a null test, so callers must pass a terminated string. An empty one
    // goes to the name lookup.
    if (text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (StrICmp(text, named.name) == 0)
            {
                out = named.color;
                return true;
            }
        }
        return false;
    }

    const size_t length = std::strlen(text);
    // Nine characters are the # and eight digits, which is all that the digits buffer holds.
    if (length > 9)
        return false;
    // Ensures that HexToBytes gets hex digits only. A lone # skips this loop and is refused by the
    // length tests below.
    for (size_t i = 1; i < length; ++i)
    {
        if (!IsHexDigit(text[i]))
            return false;
    }

    // Short forms double every digit: #f80 reads as #ff8800.
    char digits[8];
    size_t digitCount = length - 1;
    if (length == 4 || length == 5)
    {
        for (size_t i = 0; i < digitCount; ++i)
            digits[i * 2] = digits[i * 2 + 1] = text[1 + i];
        digitCount *= 2;
    }
    else if (length == 7 || length == 9)
    {
        std::memcpy(digits, text + 1, digitCount);
    }
    else
    {
        return false;
    }

    // Six digits fill only three bytes, so the preset 0xff leaves the colour opaque.
    uint8_t channels[4] = {0xff, 0xff, 0xff, 0xff};
    HexToBytes(digits, digitCount / 2, channels);

    out = ColorRGBA32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}
