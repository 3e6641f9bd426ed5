#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct Quaternionf;

// Bit-packed vectors of compressed meshes and rotation curves. Items lie back
// to back, each in exactly m_BitSize bits, least significant bit first: stream
// bit k is bit k mod 8 of m_Data[k / 8]; unused high bits of the last byte are
// 0. All three forms serialize under the type name "PackedBitVector".

// Floats quantised over [m_Start, m_Start + m_Range].
struct PackedFloatVector
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data{MemoryLabel::VertexData};

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Unsigned integers of m_BitSize bits.
struct PackedIntVector
{
    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data{MemoryLabel::VertexData};

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Unit quaternions in 32 bits each: a 3-bit header naming the dropped
// component and its sign, then the other three in 9 or 10 bits.
struct PackedQuatVector
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data{MemoryLabel::VertexData};

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};

// Decoders answer false, writing nothing, when the vector's items, bit size
// or data bytes cannot hold what is asked for (data from a file).
namespace PackedBitVector
{
// chunkCount chunks of itemsPerChunk floats, chunkStride bytes apart. The bit
// size grows by ceil(log2(range)) when growBitSize is set.
void EncodeFloats(PackedFloatVector& vector, const float* source, int itemsPerChunk, int chunkStride, int chunkCount,
                  int bitSize, bool growBitSize);
// From item firstItem on; chunkCount -1 decodes every item from there.
bool DecodeFloats(const PackedFloatVector& vector, float* destination, int itemsPerChunk, int chunkStride,
                  int firstItem, int chunkCount);

void EncodeIntegers16(PackedIntVector& vector, const uint16_t* values, int count);
void EncodeIntegers32(PackedIntVector& vector, const uint32_t* values, int count);
// All items into a destination of m_NumItems values.
bool DecodeIntegers16(const PackedIntVector& vector, uint16_t* destination);
bool DecodeIntegers32(const PackedIntVector& vector, uint32_t* destination);

void EncodeQuaternions(PackedQuatVector& vector, const Quaternionf* quaternions, int count);
bool DecodeQuaternions(const PackedQuatVector& vector, Quaternionf* destination);

// True when items x bitSize bits fit in the vector's data (bit size at most 32).
bool HoldsItems(uint32_t items, uint32_t bitSize, uint32_t dataBytes);
} // namespace PackedBitVector
