// Decodes arbitrary bytes as UTF-8 under every caller's rules, and encodes
// arbitrary 16-bit units back, checking the bounds and the invariants the
// callers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Unicode/UnicodeConversion.h"

namespace
{
constexpr UTF8DecodeRules kRuleSets[] = {
    kUTF8LenientRules,
    kUTF8StrictRules,
    {UTF8DecodeRules::Illegal::Fail, UTF8DecodeRules::CutOff::Fail, UTF8DecodeRules::Supplementary::SurrogatePair,
     UTF8DecodeRules::Surrogate::Replace},
    {UTF8DecodeRules::Illegal::Replace, UTF8DecodeRules::CutOff::Replace, UTF8DecodeRules::Supplementary::SurrogatePair,
     UTF8DecodeRules::Surrogate::Illegal},
};

void Check(const bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* const bytes = reinterpret_cast<const char*>(data);
    // Exactly the promised room, so any write past it is caught.
    std::vector<uint16_t> units(size);
    for (const UTF8DecodeRules& rules : kRuleSets)
    {
        const UnicodeConversionResult counted = DecodeUTF8ToUTF16(bytes, size, static_cast<uint16_t*>(nullptr), rules);
        const UnicodeConversionResult decoded = DecodeUTF8ToUTF16(bytes, size, units.data(), rules);
        Check(counted.written == decoded.written && counted.succeeded == decoded.succeeded);
        Check(decoded.written <= size);
        if (rules.illegal == UTF8DecodeRules::Illegal::Replace)
            Check(decoded.succeeded);

        // Whatever was decoded encodes back within three bytes per unit, and
        // lenient re-decoding of that gives the same units when no code point
        // needed a pair.
        std::vector<char> encoded(decoded.written * 3);
        const UnicodeConversionResult back =
            EncodeUTF16ToUTF8(units.data(), decoded.written, encoded.data(), encoded.size(), false);
        Check(back.succeeded && back.written <= encoded.size());
        if (decoded.succeeded && rules.supplementary == UTF8DecodeRules::Supplementary::Replace)
        {
            std::vector<uint16_t> again(back.written);
            const UnicodeConversionResult redecoded =
                DecodeUTF8ToUTF16(encoded.data(), back.written, again.data(), kUTF8LenientRules);
            Check(redecoded.succeeded && redecoded.written == decoded.written);
            Check(decoded.written == 0 ||
                  std::memcmp(again.data(), units.data(), decoded.written * sizeof(uint16_t)) == 0);
        }
    }

    // The input as 16-bit units, strict and lenient.
    const size_t unitCount = size / 2;
    std::vector<uint16_t> input(unitCount);
    if (unitCount != 0)
        std::memcpy(input.data(), data, unitCount * 2);
    std::vector<char> output(unitCount * 3);
    for (const bool strict : {false, true})
    {
        const UnicodeConversionResult result =
            EncodeUTF16ToUTF8(input.data(), unitCount, output.data(), output.size(), strict);
        Check(result.written <= output.size());
        if (!strict)
            Check(result.succeeded);
    }
    return 0;
}
