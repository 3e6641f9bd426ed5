/*
 * Maps stream positions onto an array of equal-sized memory blocks, either by lending a pointer
 * window into one block or by copying a range that may cross several. Both paths check against the
 * total length first, since the last block may be only partly filled.
 */
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, const uint64_t length, const size_t blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
{
}

// With length 10 and block size 4, block 2 yields a two-byte window and block 3 a null one.
void MemoryCacherReadBlocks::LockCacheBlock(const int32_t block, const uint8_t** start, const uint8_t** end)
{
    const uint64_t blockPosition = static_cast<uint64_t>(block) * m_BlockSize;
    if (block < 0 || blockPosition >= m_Length)
    {
        *start = *end = nullptr;
        return;
    }
    *start = m_Blocks[block];
    *end = *start + std::min<uint64_t>(m_BlockSize, m_Length - blockPosition);
}

bool MemoryCacherReadBlocks::DirectRead(void* destination, const uint64_t position, const size_t size)
{
    if (size == 0)
    {
        return true;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Subtracting from the length instead of adding position and size keeps a huge size from
    // wrapping past the check.
    const bool inside = position <= m_Length && m_Length - position >= size;
    if (!inside)
    {
        std::memset(out, 0, size);
        ErrorString(FormatString("Reading %zu bytes at %llu from memory of %llu bytes failed", size,
                                 static_cast<unsigned long long>(position), static_cast<unsigned long long>(m_Length)));
        return false;
    }
    const uint64_t end = position + size;
    // With block size 4, position 3 and size 6 copy 1, 4 and 1 bytes from blocks 0, 1 and 2.
    for (uint64_t block = position / m_BlockSize; block * m_BlockSize < end; ++block)
    {
        const uint64_t blockStart = block * m_BlockSize;
        const uint64_t from = std::max(position, blockStart);
        const uint64_t to = std::min(end, blockStart + m_BlockSize);
        std::memcpy(out + (from - position), m_Blocks[block] + (from - blockStart), static_cast<size_t>(to - from));
    }
    return true;
}
