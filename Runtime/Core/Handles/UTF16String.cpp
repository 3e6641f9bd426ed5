/*
 * Holds UTF-16 text in a buffer that is either owned or borrowed, with the owns flag deciding
 * whether it is freed. Converting from UTF-8 and copying both allocate, so a copy of a borrowed
 * string no longer depends on the source's memory.
 */
#include "Runtime/Core/Handles/UTF16String.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Unicode/UnicodeConversion.h"

namespace
{
uint16_t* AllocateUnits(const uint32_t count)
{
    return static_cast<uint16_t*>(
        MallocWithLabel(count * sizeof(uint16_t), 16, MemoryLabel::UTF16String, 0, __FILE__, __LINE__));
}

// The core string's rules: illegal or cut-off input fails, code points above
// U+FFFF become surrogate pairs, encoded surrogates become U+FFFD.
constexpr UTF8DecodeRules kUTF16StringRules{UTF8DecodeRules::Illegal::Fail, UTF8DecodeRules::CutOff::Fail,
                                            UTF8DecodeRules::Supplementary::SurrogatePair,
                                            UTF8DecodeRules::Surrogate::Replace};
} // namespace

bool ConvertUTF8ToUTF16Lenient(const char* utf8, const uint32_t byteLength, uint16_t* output, uint32_t& count)
{
    const UnicodeConversionResult result = DecodeUTF8ToUTF16(utf8, byteLength, output, kUTF16StringRules);
    // On failure the count is 0, so callers ignore whatever the decoder left in output.
    count = result.succeeded ? static_cast<uint32_t>(result.written) : 0;
    return result.succeeded;
}

UTF16String::UTF16String(const char* utf8)
{
    const uint32_t byteLength = utf8 != nullptr ? static_cast<uint32_t>(std::strlen(utf8)) : 0;
    if (byteLength == 0)
        return;
    // One code unit per byte is enough for any UTF-8 text.
    data = AllocateUnits(byteLength);
    // Set before decoding, so the buffer is freed even when the text is illegal and length stays
    // 0.
    owns = true;
    uint32_t count = 0;
    ConvertUTF8ToUTF16Lenient(utf8, byteLength, data, count);
    length = static_cast<int32_t>(count);
}

UTF16String::UTF16String(const UTF16String& other)
{
    // An empty source allocates nothing and leaves this string at its defaults.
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
    // data keeps its old value here; SetFromManagedString resets it right afterwards, and the
    // destructor has no more use for it.
    if (owns)
        FreeWithLabel(data, MemoryLabel::UTF16String);
    owns = false;
}
