#include "Platform/ManagedRuntime/ManagedUnicode.h"

#include "Runtime/Core/Unicode/UnicodeConversion.h"

namespace
{
// The managed runtime never fails a conversion: every malformed subpart becomes
// U+FFFD (encoded surrogates included) and code points above U+FFFF become
// surrogate pairs.
constexpr UTF8DecodeRules kManagedStringRules{UTF8DecodeRules::Illegal::Replace, UTF8DecodeRules::CutOff::Replace,
                                              UTF8DecodeRules::Supplementary::SurrogatePair,
                                              UTF8DecodeRules::Surrogate::Illegal};
} // namespace

size_t ConvertUTF8ToUTF16(const char* bytes, const size_t byteCount, char16_t* output)
{
    return DecodeUTF8ToUTF16(bytes, byteCount, output, kManagedStringRules).written;
}

bool ConvertUTF16ToUTF8Lenient(const char16_t* units, const size_t unitCount, std::string& output)
{
    const size_t start = output.size();
    // Three bytes per unit covers every code point (a pair takes four for two).
    output.resize(start + unitCount * 3);
    const UnicodeConversionResult result =
        EncodeUTF16ToUTF8(units, unitCount, output.data() + start, unitCount * 3, false);
    output.resize(start + result.written);
    return result.succeeded;
}
