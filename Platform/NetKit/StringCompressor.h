#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

namespace NetKit
{
class BitStream;

// Huffman coding of text over one fixed table of byte frequencies, so both
// ends build the same code without sending it. The coded form is a 32-bit
// bit count (most significant byte first) followed by the codes.
class StringCompressor
{
public:
    static constexpr uint32_t kMaxCharacters = 4096;

    // Writes at most maxCharacters - 1 bytes of the text.
    static void EncodeString(const char* text, size_t length, uint32_t maxCharacters, BitStream& output);
    // Reads one coded string and keeps at most maxCharacters - 1 bytes of it,
    // skipping the rest of its bits. False when the bit count is missing or
    // claims more bits than remain (nothing past the count is consumed then).
    static bool DecodeString(EngineString& output, uint32_t maxCharacters, BitStream& input);
};
} // namespace NetKit
