/*
 * Streams bytes from a writer to a reader through a queue of blocks, where m_Base is the file
 * position of the first queued block and m_Available counts the bytes from there to the end of the
 * written data. Write obtains space from GetWritePointer, copies into it and then raises
 * m_Available, which is what makes the bytes readable. Read leaves the data in place;
 * DiscardBefore moves old blocks to a free list for reuse. The mutex guards the queue and
 * counters, while the semaphore holds back a writer in blocking mode.
 */
#include "Runtime/Files/Memory/RingBufferMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

// Starts in non-blocking mode, so a writer does not wait until SetBlocking(true) is called.
RingBufferMemoryFileData::RingBufferMemoryFileData(const MemoryLabel label, const uint64_t blockSize)
    : MemoryFileData(label), m_Base(0), m_Blocks(label), m_FreeBlocks(label), m_Available(0),
      m_BlockSize(blockSize > 0 ? blockSize : 65536), m_Closing(false), m_NonBlocking(true), m_WriterWaiting(false)
{
    m_Blocks.reserve(8);
    m_FreeBlocks.reserve(8);
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    m_Closing.store(true);
    m_NonBlocking.store(true);
    m_Semaphore.Signal();
    for (uint8_t* block : m_Blocks)
        DEROZ_FREE(GetLabel(), block);
    for (uint8_t* block : m_FreeBlocks)
        DEROZ_FREE(GetLabel(), block);
}

RingBufferMemoryFileData* RingBufferMemoryFileData::Create(const MemoryLabel label, const uint64_t blockSize)
{
    return NewWithLabel<RingBufferMemoryFileData>(label, label, blockSize);
}

// The bytes are spread over blocks that get recycled, so no single buffer is offered. No lock is
// taken here, which is why UnlockBuffer has nothing to release.
bool RingBufferMemoryFileData::LockBuffer(void** buffer)
{
    *buffer = nullptr;
    return false;
}

void RingBufferMemoryFileData::UnlockBuffer(void*)
{
}

void RingBufferMemoryFileData::SetLength(uint64_t)
{
}

uint64_t RingBufferMemoryFileData::Size()
{
    AutoLock lock(m_Mutex);
    // This is the end position of the stream, discarded bytes included: a discard moves one block
    // size from m_Available to m_Base and leaves the sum unchanged.
    return m_Base + m_Available;
}

uint8_t* RingBufferMemoryFileData::GetWritePointer(const uint64_t position, uint64_t& length)
{
    m_Mutex.Lock();
    // With 65536-byte blocks the writer waits once more than 458752 bytes are unread.
    if (!m_NonBlocking.load() && m_Available > kMaxUnreadBlocks * m_BlockSize)
    {
        // The mutex must be free during the wait, because DiscardBefore needs it before it can
        // signal.
        m_Mutex.Unlock();
        if (!m_NonBlocking.load())
        {
            m_WriterWaiting.store(true, std::memory_order_release);
            m_Semaphore.WaitForSignal();
            m_WriterWaiting.store(false, std::memory_order_release);
        }
        m_Mutex.Lock();
    }

    uint8_t* pointer = nullptr;
    if (position >= m_Base)
    {
        // With m_Base 65536 and 65536-byte blocks, position 140000 is 74464 bytes in: index 1,
        // offset 8928, and at most 56608 bytes fit before the block ends.
        const uint64_t index = (position - m_Base) / m_BlockSize;
        // Writing is sequential: a block past the next one is never handed out.
        if (index < m_Blocks.size())
        {
            pointer = m_Blocks[index];
        }
        else if (index == m_Blocks.size())
        {
            if (!m_FreeBlocks.empty())
            {
                pointer = m_FreeBlocks.back();
                m_FreeBlocks.pop_back();
            }
            else
            {
                // The block is not cleared, since Read stops at m_Available and does not reach
                // unwritten bytes.
                pointer = static_cast<uint8_t*>(DEROZ_MALLOC_ALIGNED(GetLabel(), m_BlockSize, 16));
            }
            m_Blocks.push_back(pointer);
        }
    }
    if (pointer != nullptr)
    {
        const uint64_t offset = (position - m_Base) % m_BlockSize;
        length = std::min(length, m_BlockSize - offset);
        pointer += offset;
    }
    m_Mutex.Unlock();
    return pointer;
}

uint64_t RingBufferMemoryFileData::Write(const uint64_t position, const uint64_t size, const void* source)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t written = 0;
    while (written < size)
    {
        uint64_t length = size - written;
        uint8_t* pointer = GetWritePointer(position + written, length);
        // A null pointer means the position was already discarded or skips a block; the caller
        // then gets a short count.
        if (pointer == nullptr || length == 0)
            break;
        std::memcpy(pointer, in + written, length);
        written += length;

        AutoLock lock(m_Mutex);
        // Raised only after the copy, so the reader cannot see bytes that are still being written.
        m_Available += length;
    }
    return written;
}

uint64_t RingBufferMemoryFileData::Read(const uint64_t position, const uint64_t size, void* destination)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < size)
    {
        // Locked anew for each block, so the writer can add data during a long read.
        AutoLock lock(m_Mutex);
        const uint64_t at = position + done;
        const uint64_t end = m_Base + m_Available;
        if (at < m_Base || at >= end)
            break;
        const uint64_t index = (at - m_Base) / m_BlockSize;
        const uint64_t offset = (at - m_Base) % m_BlockSize;
        if (index >= m_Blocks.size())
            break;
        const uint64_t count = std::min({m_BlockSize - offset, end - at, size - done});
        std::memcpy(out + done, m_Blocks[index] + offset, count);
        done += count;
    }
    return done;
}

void RingBufferMemoryFileData::DiscardBefore(const uint64_t position)
{
    AutoLock lock(m_Mutex);
    // A block ending exactly at the position stays queued. The m_Available test keeps the
    // subtraction from wrapping and the partly filled last block in place.
    while (m_Base + m_BlockSize < position && !m_Blocks.empty() && m_Available >= m_BlockSize)
    {
        m_FreeBlocks.push_back(m_Blocks.front());
        m_Blocks.erase(m_Blocks.begin());
        m_Base += m_BlockSize;
        m_Available -= m_BlockSize;
    }
    if (!m_NonBlocking.load())
        m_Semaphore.Signal();
}

void RingBufferMemoryFileData::SetBlocking(const bool blocking)
{
    if (!blocking)
    {
        // The flag is set before the signal so that a woken writer finds waiting switched off on
        // its next block.
        m_NonBlocking.store(true);
        m_Semaphore.Signal();
        return;
    }
    // Drops signals left from earlier, which would otherwise let the first wait return at once.
    m_Semaphore.Reset();
    m_NonBlocking.store(m_Closing.load());
}
