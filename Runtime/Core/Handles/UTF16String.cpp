#include "Runtime/Core/Handles/UTF16String.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kManagedStringLengthOffset = 16;
constexpr size_t kManagedStringCharsOffset = 20;

uint16_t* AllocateUnits(const uint32_t count)
{
    return static_cast<uint16_t*>(
        MallocWithLabel(count * sizeof(uint16_t), 16, MemoryLabel::UTF16String, 0, __FILE__, __LINE__));
}

// Bytes in the sequence a lead byte starts; 0 for a byte that cannot lead.
int SequenceLength(const uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0; // continuation byte, or an overlong two-byte lead
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 0;
}

// The second byte's range depends on the lead (rules out overlong forms and
// code points above U+10FFFF); later bytes are plain continuation bytes.
bool IsLegalSequence(const uint8_t* bytes, const int length)
{
    for (int i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
            return false;
    }
    if (length < 3)
        return true;
    const uint8_t second = bytes[1];
    switch (bytes[0])
    {
    case 0xE0:
        return second >= 0xA0;
    case 0xF0:
        return second >= 0x90;
    case 0xF4:
        return second <= 0x8F;
    default:
        return true;
    }
}
} // namespace

bool ConvertUTF8ToUTF16Lenient(const char* utf8, const uint32_t byteLength, uint16_t* output, uint32_t& count)
{
    const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(utf8);
    uint32_t written = 0;
    uint32_t position = 0;
    while (position < byteLength)
    {
        const int length = SequenceLength(bytes[position]);
        if (length == 0 || position + static_cast<uint32_t>(length) > byteLength ||
            !IsLegalSequence(bytes + position, length))
        {
            count = 0;
            return false;
        }

        uint32_t codePoint = length == 1 ? bytes[position] : bytes[position] & (0x7F >> length);
        for (int i = 1; i < length; ++i)
            codePoint = (codePoint << 6) | (bytes[position + i] & 0x3F);
        position += static_cast<uint32_t>(length);

        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        {
            output[written++] = 0xFFFD;
        }
        else if (codePoint > 0xFFFF)
        {
            codePoint -= 0x10000;
            output[written++] = static_cast<uint16_t>(0xD800 + (codePoint >> 10));
            output[written++] = static_cast<uint16_t>(0xDC00 + (codePoint & 0x3FF));
        }
        else
        {
            output[written++] = static_cast<uint16_t>(codePoint);
        }
    }
    count = written;
    return true;
}

UTF16String::UTF16String(const char* utf8)
{
    const uint32_t byteLength = utf8 != nullptr ? static_cast<uint32_t>(std::strlen(utf8)) : 0;
    if (byteLength == 0)
        return;
    // One code unit per byte is enough for any UTF-8 text.
    data = AllocateUnits(byteLength);
    owns = true;
    uint32_t count = 0;
    ConvertUTF8ToUTF16Lenient(utf8, byteLength, data, count);
    length = static_cast<int32_t>(count);
}

UTF16String::UTF16String(const UTF16String& other)
{
    if (other.length <= 0 || other.data == nullptr)
        return;
    data = AllocateUnits(static_cast<uint32_t>(other.length));
    std::memcpy(data, other.data, static_cast<size_t>(other.length) * sizeof(uint16_t));
    length = other.length;
    owns = true;
}

UTF16String::~UTF16String()
{
    FreeOwned();
}

void UTF16String::FreeOwned()
{
    if (owns)
        FreeWithLabel(data, MemoryLabel::UTF16String);
    owns = false;
}

void UTF16String::SetFromManagedString(const void* managedString)
{
    FreeOwned();
    data = nullptr;
    length = 0;
    if (managedString == nullptr)
        return;

    const uint8_t* const object = static_cast<const uint8_t*>(managedString);
    int32_t managedLength = 0;
    std::memcpy(&managedLength, object + kManagedStringLengthOffset, sizeof(managedLength));
    if (managedLength <= 0)
        return;
    data = reinterpret_cast<uint16_t*>(const_cast<uint8_t*>(object + kManagedStringCharsOffset));
    length = managedLength;
}
