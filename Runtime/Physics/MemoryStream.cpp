/*
 * Holds cooked mesh bytes in memory, either in an owned buffer that grows as it is written or in a
 * fixed block of the caller's that is just read. A null data pointer at construction picks the
 * first, which also decides who frees the memory. Writes append at the length while reads advance
 * their own position.
 */
#include "Runtime/Physics/MemoryStream.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kStreamAlignment = 16;
constexpr uint32_t kStreamGrowth = 4096;
} // namespace

MemoryStream::MemoryStream(uint8_t* data, const uint32_t size)
    : m_OwnsBuffer(data == nullptr), m_ReadPosition(0), m_Length(0), m_Capacity(size), m_Buffer(data)
{
    if (m_OwnsBuffer && size > 0)
        m_Buffer =
            static_cast<uint8_t*>(MallocWithLabel(size, kStreamAlignment, MemoryLabel::File, 0, __FILE__, __LINE__));
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        FreeWithLabel(m_Buffer, MemoryLabel::File);
}

uint32_t MemoryStream::Write(const void* source, const uint32_t count)
{
    if (!m_OwnsBuffer || count == 0)
        return 0;
    // The 64-bit sum cannot wrap. A write that would exactly fill the buffer grows it too. An
    // empty stream gets 4096 bytes for a write of 100 and 10000 for one of 5000.
    if (static_cast<uint64_t>(m_Length) + count >= m_Capacity)
    {
        const uint32_t growth = count <= kStreamGrowth ? kStreamGrowth : 2 * count;
        const uint32_t capacity = m_Capacity + growth;
        uint8_t* const grown = static_cast<uint8_t*>(
            MallocWithLabel(capacity, kStreamAlignment, MemoryLabel::File, 0, __FILE__, __LINE__));
        if (grown == nullptr)
            return 0;
        if (m_Length > 0)
            std::memcpy(grown, m_Buffer, m_Length);
        FreeWithLabel(m_Buffer, MemoryLabel::File);
        m_Buffer = grown;
        m_Capacity = capacity;
    }
    std::memcpy(m_Buffer + m_Length, source, count);
    m_Length += count;
    return count;
}

uint32_t MemoryStream::Read(void* destination, const uint32_t count)
{
    // The caller's bytes are bounded by capacity, as m_Length stays 0 for them. With 10 bytes and
    // position 8, asking for 5 returns 2.
    const uint32_t end = m_OwnsBuffer ? m_Length : m_Capacity;
    const uint32_t available = end > m_ReadPosition ? end - m_ReadPosition : 0;
    const uint32_t taken = count < available ? count : available;
    if (taken > 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, taken);
    m_ReadPosition += taken;
    return taken;
}
