#pragma once

#include <cstdint>

// One field of a serialized layout. Serialized files store nodes with exactly these
// fields, widths and order as 24-byte records.
struct TypeTreeNode
{
    // String references with this bit point into the common-string buffer.
    static constexpr uint32_t kCommonStringBit = 0x80000000u;

    int16_t m_Version = 1;
    uint8_t m_Level = 0;
    uint8_t m_IsArray = 0;
    uint32_t m_Type = 0;
    uint32_t m_Name = 0;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    uint32_t m_MetaFlag = 0;
};
static_assert(sizeof(TypeTreeNode) == 24);
