#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace NetKit
{
// A growable stream of bits. Bits fill each byte from its most significant
// bit down; multi-byte values of Write/Read travel most significant byte
// first, while WriteBits/ReadBits move a value's little-endian memory image.
class BitStream
{
public:
    BitStream();
    // A copy of the bytes, ready for reading from the first bit.
    BitStream(const uint8_t* data, size_t byteCount);

    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }
    // Replaces the content with a copy of the bytes and rewinds reading.
    void SetData(const uint8_t* data, size_t byteCount);

    void WriteBit(bool bit);
    // The low bitCount bits of the memory image: whole bytes first, then the
    // remaining bitCount % 8 low bits of the next byte.
    void WriteBits(const uint8_t* input, uint32_t bitCount);
    void WriteBytes(const void* input, size_t byteCount)
    {
        WriteBits(static_cast<const uint8_t*>(input), uint32_t(byteCount * 8));
    }
    // Appends another stream's written bits.
    void WriteStream(const BitStream& other);

    // False, with nothing consumed, when too few bits remain.
    bool ReadBit(bool& bit);
    bool ReadBits(uint8_t* output, uint32_t bitCount);
    bool ReadBytes(void* output, size_t byteCount)
    {
        return ReadBits(static_cast<uint8_t*>(output), uint32_t(byteCount * 8));
    }
    bool IgnoreBits(uint32_t bitCount);

    template <class T>
    void Write(const T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        uint8_t reversed[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            reversed[i] = bytes[sizeof(T) - 1 - i];
        WriteBits(reversed, sizeof(T) * 8);
    }
    template <class T>
    bool Read(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        uint8_t reversed[sizeof(T)];
        if (!ReadBits(reversed, sizeof(T) * 8))
            return false;
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = reversed[sizeof(T) - 1 - i];
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }

    uint32_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    uint32_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    uint32_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    const uint8_t* GetData() const { return m_Data.data(); }

private:
    void Reserve(uint32_t extraBits);

    dynamic_array<uint8_t> m_Data;
    uint32_t m_BitsUsed;
    uint32_t m_ReadOffset;
};
} // namespace NetKit
