/*
 * Allocates a block the first time a lock reaches it and frees the surplus on completion or
 * destruction. Blocks are allocated one by one, so a block's address stays valid while the pointer
 * array grows.
 */
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"

#include "Runtime/Core/Memory/MemoryManager.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(const MemoryLabel label) : m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

void BlockMemoryCacheWriter::ResizeBlocks(const size_t count)
{
    while (m_Blocks.size() > count)
    {
        DEROZ_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
    {
        m_Blocks.push_back(static_cast<uint8_t*>(DEROZ_MALLOC_ALIGNED(m_Label, kBlockSize, 16)));
    }
}

void BlockMemoryCacheWriter::LockCacheBlock(const int32_t block, uint8_t** start, uint8_t** end)
{
    if (m_Blocks.size() < static_cast<size_t>(block) + 1)
    {
        ResizeBlocks(static_cast<size_t>(block) + 1);
    }
    *start = m_Blocks[block];
    *end = *start + kBlockSize;
    ++m_LockCount;
}

void BlockMemoryCacheWriter::UnlockCacheBlock(int32_t)
{
    --m_LockCount;
}

bool BlockMemoryCacheWriter::CompleteWriting(const uint64_t length)
{
    m_Length = length;
    // One block more than the whole ones: length 600 keeps 3 blocks, length 512 also keeps 3, and
    // length 0 keeps 1.
    ResizeBlocks(static_cast<size_t>(length / kBlockSize) + 1);
    return true;
}
