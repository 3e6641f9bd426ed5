/*
 * Packs and unpacks values bit by bit in one byte buffer. Writes append at m_BitsUsed and reads
 * advance m_ReadOffset, so a stream can be filled and then read without one position disturbing
 * the other. The bulk paths copy whole bytes when their position lies on a byte boundary and
 * otherwise go through the single-bit calls. Reads are checked against the written bits before
 * they move, which keeps m_ReadOffset at or below m_BitsUsed.
 */
#include "Platform/NetKit/BitStream.h"

namespace NetKit
{
BitStream::BitStream() : m_Data(MemoryLabel::Network), m_BitsUsed(0), m_ReadOffset(0)
{
}

BitStream::BitStream(const uint8_t* const data, const size_t byteCount) : BitStream()
{
    SetData(data, byteCount);
}

void BitStream::Reset()
{
    m_Data.clear();
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

void BitStream::SetData(const uint8_t* const data, const size_t byteCount)
{
    m_Data.resize_uninitialized(byteCount);
    if (byteCount != 0)
        std::memcpy(m_Data.data(), data, byteCount);
    m_BitsUsed = uint32_t(byteCount * 8);
    m_ReadOffset = 0;
}

void BitStream::Reserve(const uint32_t extraBits)
{
    // Rounds up to whole bytes: 13 bits used and 4 more give (13 + 4 + 7) / 8 = 3 bytes.
    const size_t needed = (size_t(m_BitsUsed) + extraBits + 7) / 8;
    if (m_Data.size() >= needed)
        return;
    // Doubling keeps a run of single-bit writes from reallocating each time a byte is added.
    if (needed > m_Data.capacity())
        m_Data.reserve(needed < 32 ? 32 : needed * 2);
    m_Data.resize_initialized(needed, 0);
}

void BitStream::WriteBit(const bool bit)
{
    Reserve(1);
    uint8_t& byte = m_Data[m_BitsUsed / 8];
    // Position 10 falls in byte 1 with mask 0x80 >> 2 = 0x20.
    const uint8_t mask = uint8_t(0x80u >> (m_BitsUsed % 8));
    byte = bit ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
    ++m_BitsUsed;
}

void BitStream::WriteBits(const uint8_t* const input, const uint32_t bitCount)
{
    Reserve(bitCount);
    const uint32_t wholeBytes = bitCount / 8;
    if (m_BitsUsed % 8 == 0 && wholeBytes != 0)
    {
        std::memcpy(m_Data.data() + m_BitsUsed / 8, input, wholeBytes);
        m_BitsUsed += wholeBytes * 8;
    }
    else
    {
        for (uint32_t i = 0; i < wholeBytes; ++i)
            for (int bit = 7; bit >= 0; --bit)
                WriteBit(((input[i] >> bit) & 1) != 0);
    }
    // The leftover bits are sent highest first: a bitCount of 11 takes input[0] whole, then bits
    // 2, 1 and 0 of input[1].
    for (int bit = int(bitCount % 8) - 1; bit >= 0; --bit)
        WriteBit(((input[wholeBytes] >> bit) & 1) != 0);
}

void BitStream::WriteStream(const BitStream& other)
{
    // A stream keeps its last partial byte at the top of the byte while WriteBits takes low bits,
    // so the tail is copied singly.
    const uint32_t wholeBytes = other.m_BitsUsed / 8;
    WriteBits(other.m_Data.data(), wholeBytes * 8);
    for (uint32_t i = wholeBytes * 8; i < other.m_BitsUsed; ++i)
        WriteBit(((other.m_Data[i / 8] >> (7 - i % 8)) & 1) != 0);
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadOffset >= m_BitsUsed)
        return false;
    bit = ((m_Data[m_ReadOffset / 8] >> (7 - m_ReadOffset % 8)) & 1) != 0;
    ++m_ReadOffset;
    return true;
}

bool BitStream::ReadBits(uint8_t* const output, const uint32_t bitCount)
{
    // Checked up front, so the ReadBit calls below cannot fail halfway and output stays untouched
    // on false.
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    const uint32_t wholeBytes = bitCount / 8;
    if (m_ReadOffset % 8 == 0 && wholeBytes != 0)
    {
        std::memcpy(output, m_Data.data() + m_ReadOffset / 8, wholeBytes);
        m_ReadOffset += wholeBytes * 8;
    }
    else
    {
        for (uint32_t i = 0; i < wholeBytes; ++i)
        {
            uint8_t value = 0;
            for (int bit = 0; bit < 8; ++bit)
            {
                bool b = false;
                ReadBit(b);
                value = uint8_t((value << 1) | (b ? 1 : 0));
            }
            output[i] = value;
        }
    }
    const uint32_t rest = bitCount % 8;
    if (rest != 0)
    {
        // The rest comes back right-aligned, matching WriteBits: the bits 101 are stored as 0x05.
        uint8_t value = 0;
        for (uint32_t bit = 0; bit < rest; ++bit)
        {
            bool b = false;
            ReadBit(b);
            value = uint8_t((value << 1) | (b ? 1 : 0));
        }
        output[wholeBytes] = value;
    }
    return true;
}

bool BitStream::IgnoreBits(const uint32_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += bitCount;
    return true;
}
} // namespace NetKit
