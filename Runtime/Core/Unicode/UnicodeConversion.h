#pragma once

#include <cstddef>
#include <cstdint>

// The engine's one UTF-8 decoder and UTF-16 encoder. Callers differ only in
// what they do with input that is not well-formed; each passes its own rules.

struct UTF8DecodeRules
{
    // A byte that cannot start a sequence, or a sequence with a byte outside
    // the range its position allows (overlong forms, values past U+10FFFF).
    enum class Illegal : uint8_t
    {
        Fail,
        Replace, // one U+FFFD per maximal invalid subpart
    };
    // A sequence that is well-formed so far but cut off by the end of input.
    enum class CutOff : uint8_t
    {
        Fail,
        Stop, // success, with the units written before it
        Replace,
    };
    // A code point above U+FFFF.
    enum class Supplementary : uint8_t
    {
        SurrogatePair,
        Replace,
    };
    // An encoded surrogate (U+D800 to U+DFFF).
    enum class Surrogate : uint8_t
    {
        Replace,
        Fail,
        Illegal, // the bytes form an illegal sequence from the second byte on
    };

    Illegal illegal;
    CutOff cutOff;
    Supplementary supplementary;
    Surrogate surrogate;
};

// The engine's conversion rules: illegal input fails, a cut-off tail ends the
// text, code points that one 16-bit unit cannot hold become U+FFFD. The strict
// form also refuses encoded surrogates.
inline constexpr UTF8DecodeRules kUTF8LenientRules{UTF8DecodeRules::Illegal::Fail, UTF8DecodeRules::CutOff::Stop,
                                                   UTF8DecodeRules::Supplementary::Replace,
                                                   UTF8DecodeRules::Surrogate::Replace};
inline constexpr UTF8DecodeRules kUTF8StrictRules{UTF8DecodeRules::Illegal::Fail, UTF8DecodeRules::CutOff::Stop,
                                                  UTF8DecodeRules::Supplementary::Replace,
                                                  UTF8DecodeRules::Surrogate::Fail};

struct UnicodeConversionResult
{
    // Units (or bytes) written; on failure, those written before the failing
    // sequence.
    size_t written;
    bool succeeded;
};

// Decodes length bytes. Output needs room for length units (no rule writes
// more than one unit per byte); a null output only counts.
UnicodeConversionResult DecodeUTF8ToUTF16(const char* bytes, size_t length, uint16_t* output,
                                          const UTF8DecodeRules& rules);
UnicodeConversionResult DecodeUTF8ToUTF16(const char* bytes, size_t length, char16_t* output,
                                          const UTF8DecodeRules& rules);

// A high surrogate followed by a low one is one code point. A lone surrogate is
// encoded as itself (three bytes) when lenient, and fails the call when
// strict. Running out of output room stops the conversion (successfully) at
// the last whole code point; three bytes per unit is always enough.
UnicodeConversionResult EncodeUTF16ToUTF8(const uint16_t* units, size_t count, char* output, size_t capacity,
                                          bool strict);
UnicodeConversionResult EncodeUTF16ToUTF8(const char16_t* units, size_t count, char* output, size_t capacity,
                                          bool strict);

// The engine's lenient wrappers: on failure the count is 0 and the result
// false. Output room: one unit per byte, three bytes per unit.
bool ConvertUTF8toUTF16(const char* bytes, uint32_t length, uint16_t* output, uint32_t& count);
bool ConvertUTF16toUTF8(const uint16_t* units, uint32_t count, char* output, uint32_t& byteCount);
