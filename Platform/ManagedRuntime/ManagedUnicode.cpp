#include "Platform/ManagedRuntime/ManagedUnicode.h"

#include <cstdint>

namespace
{
constexpr char16_t kReplacementCharacter = 0xFFFD;

// Decodes one code point at bytes[index]; returns the bytes consumed and sets
// codePoint, or the length of the invalid subsequence with codePoint -1.
size_t DecodeUTF8(const unsigned char* bytes, const size_t count, const size_t index, int32_t& codePoint)
{
    const unsigned char lead = bytes[index];
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }

    size_t length = 0;
    uint32_t value = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F; // no encoded surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
    {
        codePoint = -1;
        return 1;
    }

    for (size_t offset = 1; offset < length; ++offset)
    {
        if (index + offset >= count)
        {
            codePoint = -1;
            return offset;
        }
        const unsigned char next = bytes[index + offset];
        const unsigned char lowBound = offset == 1 ? low : 0x80;
        const unsigned char highBound = offset == 1 ? high : 0xBF;
        if (next < lowBound || next > highBound)
        {
            codePoint = -1;
            return offset;
        }
        value = (value << 6) | (next & 0x3F);
    }
    codePoint = static_cast<int32_t>(value);
    return length;
}

void AppendUTF8(std::string& output, const uint32_t codePoint)
{
    if (codePoint < 0x80)
        output += static_cast<char>(codePoint);
    else if (codePoint < 0x800)
    {
        output += static_cast<char>(0xC0 | (codePoint >> 6));
        output += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        output += static_cast<char>(0xE0 | (codePoint >> 12));
        output += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        output += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        output += static_cast<char>(0xF0 | (codePoint >> 18));
        output += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        output += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        output += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}
} // namespace

size_t ConvertUTF8ToUTF16(const char* bytes, const size_t byteCount, char16_t* output)
{
    const unsigned char* const data = reinterpret_cast<const unsigned char*>(bytes);
    size_t written = 0;
    size_t index = 0;
    while (index < byteCount)
    {
        int32_t codePoint = 0;
        index += DecodeUTF8(data, byteCount, index, codePoint);
        if (codePoint < 0)
        {
            if (output != nullptr)
                output[written] = kReplacementCharacter;
            ++written;
        }
        else if (codePoint >= 0x10000)
        {
            if (output != nullptr)
            {
                const uint32_t offset = static_cast<uint32_t>(codePoint) - 0x10000;
                output[written] = static_cast<char16_t>(0xD800 + (offset >> 10));
                output[written + 1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
            }
            written += 2;
        }
        else
        {
            if (output != nullptr)
                output[written] = static_cast<char16_t>(codePoint);
            ++written;
        }
    }
    return written;
}

bool ConvertUTF16ToUTF8Lenient(const char16_t* units, const size_t unitCount, std::string& output)
{
    for (size_t index = 0; index < unitCount; ++index)
    {
        const uint32_t unit = units[index];
        const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
        if (isHigh && index + 1 < unitCount && units[index + 1] >= 0xDC00 && units[index + 1] <= 0xDFFF)
        {
            const uint32_t low = units[index + 1];
            AppendUTF8(output, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            ++index;
        }
        else
            AppendUTF8(output, unit); // unpaired surrogates keep their own three bytes
    }
    return true;
}
