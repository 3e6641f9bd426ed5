/*
 * Creates, prints, parses and compares 16-byte identifiers. Generation and comparison treat the
 * struct as raw bytes, which works because its fields fill all 16 bytes without padding. Printing
 * and parsing go field by field instead, so the text does not depend on the machine's byte order.
 */
#include "Platform/ManagedRuntime/SystemGuid.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>

#include "Platform/ManagedRuntime/ManagedString.h"

namespace System
{
Guid Guid::NewGuid()
{
    uint8_t bytes[16];
    std::random_device source;
    // Each draw supplies 32 bits, so four draws fill the array.
    for (size_t index = 0; index < sizeof(bytes); index += 4)
    {
        const uint32_t word = source();
        std::memcpy(bytes + index, &word, 4);
    }
    Guid guid{};
    std::memcpy(&guid, bytes, sizeof(guid));
    // Version 4 in the top bits of c, the standard variant in d.
    guid.c = static_cast<int16_t>((static_cast<uint16_t>(guid.c) & 0x0FFFu) | 0x4000u);
    // Keeping six random bits and setting the top two to 10 makes the fourth group start with 8,
    // 9, a or b.
    guid.d = static_cast<uint8_t>((guid.d & 0x3Fu) | 0x80u);
    return guid;
}

String* Guid::ToString() const
{
    // 32 digits, 4 hyphens and the terminator make 37. The unsigned casts below stop a negative b
    // or c from being sign-extended to eight digits.
    char text[37];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", static_cast<uint32_t>(a),
                  static_cast<uint16_t>(b), static_cast<uint16_t>(c), d, e, f, g, h, i, j, k);
    return String::NewUtf8(text);
}

namespace
{
int HexValue(const char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}
} // namespace

// The result is cleared before the text is checked, so it must be a valid pointer even when
// parsing fails.
bool Guid::TryParse(const String* const text, Guid* const result)
{
    *result = Guid{};
    if (text == nullptr || text->GetLength() != 36)
        return false;
    const char16_t* const units = text->GetChars();
    uint8_t nibbles[32];
    int count = 0;
    for (int index = 0; index < 36; ++index)
    {
        const bool hyphen = index == 8 || index == 13 || index == 18 || index == 23;
        if (hyphen)
        {
            if (units[index] != u'-')
                return false;
            continue;
        }
        const int value = HexValue(units[index]);
        if (value < 0)
            return false;
        nibbles[count++] = static_cast<uint8_t>(value);
    }
    // Offsets count digits with the hyphens already removed: b is read(8, 4) although its text
    // starts at unit 9.
    auto read = [&nibbles](const int from, const int length)
    {
        uint32_t value = 0;
        for (int index = from; index < from + length; ++index)
            value = (value << 4) | nibbles[index];
        return value;
    };
    Guid guid{};
    guid.a = static_cast<int32_t>(read(0, 8));
    guid.b = static_cast<int16_t>(read(8, 4));
    guid.c = static_cast<int16_t>(read(12, 4));
    uint8_t tail[8];
    for (int index = 0; index < 8; ++index)
        tail[index] = static_cast<uint8_t>(read(16 + index * 2, 2));
    // d to k are consecutive single bytes, so one copy from d's offset fills them all.
    std::memcpy(reinterpret_cast<uint8_t*>(&guid) + offsetof(Guid, d), tail, sizeof(tail));
    *result = guid;
    return true;
}

bool Guid::Equals(const Guid& other) const
{
    return std::memcmp(this, &other, sizeof(Guid)) == 0;
}
} // namespace System
