/*
 * Moves a cursor through the sink's blocks in order, holding one block locked from Init to End.
 * Large writes are cut into chunks of at most a block, so that each chunk crosses at most one
 * block edge.
 */
#include "Runtime/Files/Streams/CachedWriter.h"

#include <algorithm>

#include "Runtime/Files/Streams/CacheWriterBase.h"

void CachedWriter::Init(CacheWriterBase* cacher)
{
    m_Cacher = cacher;
    m_BlockSize = cacher->GetCacheSize();
    m_BlockIndex = 0;
    m_Cacher->LockCacheBlock(0, &m_BlockStart, &m_BlockEnd);
    m_Cursor = m_BlockStart;
}

bool CachedWriter::End()
{
    // Must come before the index and cursor are reset, since the position is computed from them.
    const uint64_t position = GetPosition();
    m_Cacher->UnlockCacheBlock(m_BlockIndex);
    m_BlockIndex = -1;
    m_Cursor = m_BlockStart = m_BlockEnd = nullptr;
    return m_Cacher->CompleteWriting(position);
}

void CachedWriter::WriteSlow(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (size > 0)
    {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(size, m_BlockSize));
        UpdateWriteCache(in, chunk);
        in += chunk;
        size -= chunk;
    }
}

void CachedWriter::UpdateWriteCache(const void* source, const size_t size)
{
    if (size > m_BlockSize)
    {
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint64_t position = GetPosition();
    const size_t fits = std::min(size, static_cast<size_t>(m_BlockEnd - m_Cursor));
    std::memcpy(m_Cursor, in, fits);
    m_Cursor += fits;

    // Swaps the locked block when the write reaches the block end, even exactly, so that the
    // cursor is left with room. With 256-byte blocks, 10 bytes at 250 put 6 into block 0 and 4
    // into block 1, and the cursor lands at 260.
    NextBlock(position + size);
    const size_t rest = size - fits;
    if (rest > 0 && static_cast<uint64_t>(m_BlockIndex) == (position + size) / m_BlockSize)
    {
        std::memcpy(m_BlockStart, in + fits, rest);
    }
}

void CachedWriter::NextBlock(const uint64_t position)
{
    const int32_t block = static_cast<int32_t>(position / m_BlockSize);
    if (block != m_BlockIndex)
    {
        // The writer moves forward one block at a time.
        if (block != m_BlockIndex + 1)
        {
            return;
        }
        m_Cacher->UnlockCacheBlock(m_BlockIndex);
        m_BlockIndex = block;
        m_Cacher->LockCacheBlock(m_BlockIndex, &m_BlockStart, &m_BlockEnd);
    }
    m_Cursor = m_BlockStart + (position - static_cast<uint64_t>(m_BlockIndex) * m_BlockSize);
}
