/*
 * Converts between UTF-8 and UTF-16 in a single forward pass, with the caller choosing how
 * malformed input is treated. The public decoders go through DecodeTo, which picks the counting or
 * the writing form of Decode by whether the output is null; the public encoders call Encode for
 * their unit type. Results pair the amount produced so far with a success flag, and the two
 * Convert wrappers at the end turn a failure into a count of 0.
 */
#include "Runtime/Core/Unicode/UnicodeConversion.h"

#include <cstring>

namespace
{
constexpr uint16_t kReplacementCharacter = 0xFFFD;
// The top bit of each of eight bytes; a word sharing no bit with it is pure ASCII.
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// kWrite is fixed at compile time and both forms follow the same path, so a counting call returns
// exactly the number of units a writing call with the same rules produces.
template <class Unit, bool kWrite>
UnicodeConversionResult Decode(const uint8_t* const bytes, const size_t length, Unit* const output,
                               const UTF8DecodeRules rules)
{
    size_t position = 0;
    size_t written = 0;
    // Writes one unit, or only counts it.
    const auto emit = [&](const uint32_t unit)
    {
        if constexpr (kWrite)
            output[written] = static_cast<Unit>(unit);
        ++written;
    };

    while (position < length)
    {
        const uint8_t lead = bytes[position];
        if (lead < 0x80)
        {
            // ASCII runs, eight bytes at a time while no high bit is set.
            while (position + 8 <= length)
            {
                uint64_t word;
                // memcpy allows the load from an address that is not aligned to eight bytes.
                std::memcpy(&word, bytes + position, sizeof(word));
                if ((word & kHighBits) != 0)
                    break;
                if constexpr (kWrite)
                {
                    for (size_t index = 0; index < 8; ++index)
                        output[written + index] = static_cast<Unit>(bytes[position + index]);
                }
                position += 8;
                written += 8;
            }
            // Takes the ASCII bytes left over when fewer than eight remain or a word held a high
            // bit. As lead itself is ASCII, the two loops together consume at least one byte and
            // the outer loop advances.
            while (position < length && bytes[position] < 0x80)
                emit(bytes[position++]);
            continue;
        }

        // The sequence's length and the range of its second byte, which rules
        // out overlong forms, values past U+10FFFF and (when asked) surrogates.
        size_t sequenceLength = 0;
        uint32_t codePoint = 0;
        uint8_t secondLow = 0x80;
        uint8_t secondHigh = 0xBF;
        // Stray continuation bytes (80 to BF), C0, C1 and F5 to FF match no branch. They leave
        // sequenceLength at 0 and count as one bad byte.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            sequenceLength = 2;
            codePoint = lead & 0x1Fu;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            sequenceLength = 3;
            codePoint = lead & 0x0Fu;
            // E0 followed by less than A0 would spell a value below U+0800, which fits in two
            // bytes. ED followed by A0 or more spells a surrogate.
            if (lead == 0xE0)
                secondLow = 0xA0;
            else if (lead == 0xED && rules.surrogate == UTF8DecodeRules::Surrogate::Illegal)
                secondHigh = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            sequenceLength = 4;
            codePoint = lead & 0x07u;
            // F0 90 starts at U+10000, the first value that needs four bytes, and F4 8F ends at
            // U+10FFFF.
            if (lead == 0xF0)
                secondLow = 0x90;
            else if (lead == 0xF4)
                secondHigh = 0x8F;
        }

        // Bytes of a bad sequence, and whether it was cut off rather than illegal.
        size_t badLength = sequenceLength == 0 ? 1 : 0;
        bool cutOff = false;
        for (size_t offset = 1; offset < sequenceLength; ++offset)
        {
            if (position + offset >= length)
            {
                badLength = offset;
                cutOff = true;
                break;
            }
            const uint8_t next = bytes[position + offset];
            const uint8_t low = offset == 1 ? secondLow : 0x80;
            const uint8_t high = offset == 1 ? secondHigh : 0xBF;
            if (next < low || next > high)
            {
                // Only the bytes accepted so far are bad; the offending one is decoded afresh. In
                // E2 82 41, byte 41 fails at offset 2, so E2 82 becomes one replacement and 41
                // still yields its letter.
                badLength = offset;
                break;
            }
            // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC, six bits per byte.
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }

        if (badLength != 0)
        {
            if (cutOff)
            {
                // CutOff::Replace passes both checks and reaches the replacement below, where
                // badLength covers the rest of the input and ends the loop.
                if (rules.cutOff == UTF8DecodeRules::CutOff::Fail)
                    return {written, false};
                if (rules.cutOff == UTF8DecodeRules::CutOff::Stop)
                    return {written, true};
            }
            else if (rules.illegal == UTF8DecodeRules::Illegal::Fail)
            {
                return {written, false};
            }
            emit(kReplacementCharacter);
            position += badLength;
            continue;
        }

        position += sequenceLength;
        // Surrogate::Illegal does not get here, as the second byte was already refused. ED A0 80
        // thus gives one replacement under Surrogate::Replace, but three under Surrogate::Illegal
        // with Illegal::Replace, one per byte.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        {
            if (rules.surrogate == UTF8DecodeRules::Surrogate::Fail)
                return {written, false};
            emit(kReplacementCharacter);
        }
        else if (codePoint > 0xFFFF)
        {
            if (rules.supplementary == UTF8DecodeRules::Supplementary::Replace)
            {
                emit(kReplacementCharacter);
            }
            else
            {
                // U+1F600 leaves the offset 0xF600: the upper ten bits are 0x3D and the lower ten
                // 0x200, giving D83D DE00.
                const uint32_t offset = codePoint - 0x10000;
                emit(0xD800 + (offset >> 10));
                emit(0xDC00 + (offset & 0x3FF));
            }
        }
        else
        {
            emit(codePoint);
        }
    }
    return {written, true};
}

template <class Unit>
UnicodeConversionResult DecodeTo(const char* const bytes, const size_t length, Unit* const output,
                                 const UTF8DecodeRules& rules)
{
    const uint8_t* const data = reinterpret_cast<const uint8_t*>(bytes);
    if (output == nullptr)
        return Decode<Unit, false>(data, length, output, rules);
    return Decode<Unit, true>(data, length, output, rules);
}

template <class Unit>
UnicodeConversionResult Encode(const Unit* const units, const size_t count, char* const output, const size_t capacity,
                               const bool strict)
{
    size_t index = 0;
    size_t written = 0;
    while (index < count)
    {
        uint32_t codePoint = units[index];
        size_t used = 1;
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        {
            const bool isHigh = codePoint <= 0xDBFF;
            // The bounds test comes first, so a high surrogate in the last unit is treated as lone
            // without reading past the end.
            if (isHigh && index + 1 < count && units[index + 1] >= 0xDC00 && units[index + 1] <= 0xDFFF)
            {
                // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[index + 1] - 0xDC00u);
                used = 2;
            }
            else if (strict)
            {
                return {written, false};
            }
        }

        const size_t byteCount = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
        // Room is checked for the whole code point before its first byte is stored, so the output
        // does not end inside a sequence. The result still says succeeded, so the flag alone does
        // not tell a caller that units were left over.
        if (written + byteCount > capacity)
            break;
        char* const out = output + written;
        switch (byteCount)
        {
        case 1:
            out[0] = static_cast<char>(codePoint);
            break;
        case 2:
            // U+00E9 splits into 3 and 0x29 and becomes C3 A9.
            out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
            out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
            break;
        case 3:
            out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
            out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
            break;
        default:
            out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
            out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
            break;
        }
        written += byteCount;
        index += used;
    }
    return {written, true};
}
} // namespace

UnicodeConversionResult DecodeUTF8ToUTF16(const char* const bytes, const size_t length, uint16_t* const output,
                                          const UTF8DecodeRules& rules)
{
    return DecodeTo(bytes, length, output, rules);
}

UnicodeConversionResult DecodeUTF8ToUTF16(const char* const bytes, const size_t length, char16_t* const output,
                                          const UTF8DecodeRules& rules)
{
    return DecodeTo(bytes, length, output, rules);
}

UnicodeConversionResult EncodeUTF16ToUTF8(const uint16_t* const units, const size_t count, char* const output,
                                          const size_t capacity, const bool strict)
{
    return Encode(units, count, output, capacity, strict);
}

UnicodeConversionResult EncodeUTF16ToUTF8(const char16_t* const units, const size_t count, char* const output,
                                          const size_t capacity, const bool strict)
{
    return Encode(units, count, output, capacity, strict);
}

bool ConvertUTF8toUTF16(const char* const bytes, const uint32_t length, uint16_t* const output, uint32_t& count)
{
    // A null output passes through to the counting form, so count is then the number of units
    // needed.
    const UnicodeConversionResult result = DecodeUTF8ToUTF16(bytes, length, output, kUTF8LenientRules);
    count = result.succeeded ? static_cast<uint32_t>(result.written) : 0;
    return result.succeeded;
}

bool ConvertUTF16toUTF8(const uint16_t* const units, const uint32_t count, char* const output, uint32_t& byteCount)
{
    // The count is widened before the multiplication so that, with a 64-bit size_t, the capacity
    // does not wrap for large inputs. With strict off, Encode has no failing path, and lone
    // surrogates are written out.
    const UnicodeConversionResult result =
        EncodeUTF16ToUTF8(units, count, output, static_cast<size_t>(count) * 3, false);
    byteCount = result.succeeded ? static_cast<uint32_t>(result.written) : 0;
    return result.succeeded;
}
