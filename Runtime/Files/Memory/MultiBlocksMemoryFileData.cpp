/*
 * Stores a memory file as a table of equally sized blocks, each allocated when a write first
 * touches it, so gaps take no block memory. A position splits into a block index and an offset,
 * and Read and Write walk the file block by block through that split. Bytes past the stored size
 * inside a block are kept zero, which lets the file grow by changing the size alone. One mutex
 * guards the table and the size, and LockBuffer keeps it held until UnlockBuffer.
 */
#include "Runtime/Files/Memory/MultiBlocksMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

// A block size of zero is replaced because the size is used as a divisor throughout.
MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(const MemoryLabel label, const uint64_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize > 0 ? blockSize : kDefaultBlockSize), m_Blocks(label), m_Size(0)
{
    // Room for 64 pointers covers 512 KiB at the default block size. Later growth moves the
    // pointers, not the blocks.
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
        DEROZ_FREE(GetLabel(), block);
}

MultiBlocksMemoryFileData* MultiBlocksMemoryFileData::Create(const MemoryLabel label, const uint64_t blockSize)
{
    return NewWithLabel<MultiBlocksMemoryFileData>(label, label, blockSize);
}

// Returns with m_Mutex held on every path, even for an empty file, so each call needs its
// UnlockBuffer.
bool MultiBlocksMemoryFileData::LockBuffer(void** buffer)
{
    m_Mutex.Lock();
    if (m_Size == 0)
    {
        *buffer = nullptr;
        return true;
    }
    // A file that fits in its first block is handed out in place, so changes made through the
    // pointer reach the file.
    if (m_Size <= m_BlockSize && !m_Blocks.empty() && m_Blocks[0] != nullptr)
    {
        *buffer = m_Blocks[0];
        return true;
    }
    // Larger files, and a small one whose first block was never written, get a contiguous copy.
    // Changes to the copy are not written back.
    void* copy = DEROZ_MALLOC(GetLabel(), m_Size);
    // Read locks m_Mutex again on this thread, so this path depends on the mutex being re-entrant.
    Read(0, m_Size, copy);
    *buffer = copy;
    return true;
}

void MultiBlocksMemoryFileData::UnlockBuffer(void* buffer)
{
    // Whatever is not the first block must be the copy from LockBuffer. The test is reliable
    // because the table cannot change while the lock is held.
    if (buffer != nullptr && (m_Blocks.empty() || buffer != m_Blocks[0]))
        DEROZ_FREE(GetLabel(), buffer);
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::Read(const uint64_t position, uint64_t size, void* destination)
{
    AutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    size = std::min(size, m_Size - position);

    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t at = position + done;
        const uint64_t index = at / m_BlockSize;
        const uint64_t offset = at % m_BlockSize;
        const uint64_t count = std::min(size - done, m_BlockSize - offset);
        // The table may be shorter than the size suggests, since SetLength grows the file without
        // adding entries.
        const uint8_t* block = index < m_Blocks.size() ? m_Blocks[index] : nullptr;
        if (block != nullptr)
            std::memcpy(out + done, block + offset, count);
        else
            std::memset(out + done, 0, count);
        done += count;
    }
    return size;
}

uint64_t MultiBlocksMemoryFileData::Write(const uint64_t position, const uint64_t size, const void* source)
{
    AutoLock lock(m_Mutex);
    if (size == 0)
        return 0;
    // The end must be representable before it sizes the block table.
    ErrorAndReturnValueIf(size > UINT64_MAX - position,
                          FormatString("Writing %llu bytes at position %llu passes the largest memory file size",
                                       static_cast<unsigned long long>(size),
                                       static_cast<unsigned long long>(position)),
                          0);
    // At an exact multiple this gives one spare null entry: 8192 bytes at position 0 with
    // 8192-byte blocks make two entries, and only the first gets memory.
    const uint64_t blockCount = (position + size) / m_BlockSize + 1;
    if (m_Blocks.size() < blockCount)
        m_Blocks.resize_initialized(blockCount, nullptr);

    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t at = position + done;
        const uint64_t index = at / m_BlockSize;
        const uint64_t offset = at % m_BlockSize;
        const uint64_t count = std::min(size - done, m_BlockSize - offset);
        if (m_Blocks[index] == nullptr)
        {
            // Zeroed so that the unwritten part of a new block reads as zeros.
            m_Blocks[index] = static_cast<uint8_t*>(DEROZ_MALLOC_ALIGNED(GetLabel(), m_BlockSize, 16));
            std::memset(m_Blocks[index], 0, m_BlockSize);
        }
        std::memcpy(m_Blocks[index] + offset, in + done, count);
        done += count;
    }
    m_Size = std::max(m_Size, position + size);
    return size;
}

void MultiBlocksMemoryFileData::SetLength(const uint64_t length)
{
    AutoLock lock(m_Mutex);
    // Rounds up without adding to length, which could overflow. With 8192-byte blocks, length
    // 10000 keeps 2 blocks and leaves a tail of 1808, so the last 6384 bytes of the second block
    // are cleared below.
    const uint64_t keep = length / m_BlockSize + (length % m_BlockSize != 0 ? 1 : 0);
    for (uint64_t index = keep; index < m_Blocks.size(); ++index)
        DEROZ_FREE(GetLabel(), m_Blocks[index]);
    if (m_Blocks.size() > keep)
        m_Blocks.resize_uninitialized(keep);

    // Bytes cut off in the last kept block read as zeros when the file grows
    // again.
    const uint64_t tail = length % m_BlockSize;
    if (length < m_Size && tail != 0 && keep > 0 && keep <= m_Blocks.size() && m_Blocks[keep - 1] != nullptr)
        std::memset(m_Blocks[keep - 1] + tail, 0, m_BlockSize - tail);
    m_Size = length;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    AutoLock lock(m_Mutex);
    return m_Size;
}

bool MultiBlocksMemoryFileData::IsBlockAllocated(const uint64_t index)
{
    AutoLock lock(m_Mutex);
    return index < m_Blocks.size() && m_Blocks[index] != nullptr;
}
