/*
 * Keeps a memory file in one contiguous buffer, which is either owned or borrowed from the caller.
 * Read and Write copy under the mutex, and Reserve is the single place where the buffer is
 * replaced, always by an owned one. Write stays within a borrowed buffer, while SetLength may move
 * its content to owned memory. LockBuffer exposes the bytes directly and holds the mutex until
 * UnlockBuffer, so other threads cannot replace the buffer meanwhile.
 */
#include "Runtime/Files/Memory/SingleBlockMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

SingleBlockMemoryFileData::SingleBlockMemoryFileData(const MemoryLabel label, void* buffer, const uint64_t length,
                                                     const bool adopt)
    : MemoryFileData(label), m_Bytes(nullptr), m_Length(0), m_Capacity(0), m_Owned(true)
{
    if (buffer != nullptr && length > 0)
    {
        m_Bytes = static_cast<uint8_t*>(buffer);
        m_Length = length;
        m_Capacity = length;
        // An adopted buffer is later freed under this object's label, so it must have been
        // allocated to match. A borrowed one has to outlive its use here.
        m_Owned = adopt;
    }
    else if (length > 0)
    {
        // Without a buffer, length is only a capacity hint: the file still starts with size 0.
        Reserve(length);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned)
        DEROZ_FREE(GetLabel(), m_Bytes);
}

SingleBlockMemoryFileData* SingleBlockMemoryFileData::Create(const MemoryLabel label, void* buffer,
                                                             const uint64_t length, const bool adopt)
{
    return NewWithLabel<SingleBlockMemoryFileData>(label, label, buffer, length, adopt);
}

// Moves the bytes into owned memory of at least the capacity.
bool SingleBlockMemoryFileData::Reserve(const uint64_t capacity)
{
    // A borrowed buffer fails this test even when it is large enough, so the call also serves to
    // take ownership.
    if (capacity <= m_Capacity && m_Owned)
        return true;
    const uint64_t newCapacity = std::max(capacity, m_Capacity);
    uint8_t* bytes = static_cast<uint8_t*>(MallocWithLabel(newCapacity, kDefaultMemoryAlignment, GetLabel(),
                                                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    // Nothing has been changed yet, so on failure the old buffer and its content stay valid.
    if (bytes == nullptr)
        return false;
    if (m_Length > 0)
        std::memcpy(bytes, m_Bytes, m_Length);
    if (m_Owned)
        DEROZ_FREE(GetLabel(), m_Bytes);
    m_Bytes = bytes;
    m_Capacity = newCapacity;
    m_Owned = true;
    return true;
}

bool SingleBlockMemoryFileData::LockBuffer(void** buffer)
{
    m_Mutex.Lock();
    *buffer = m_Length > 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockBuffer(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::Read(const uint64_t position, const uint64_t size, void* destination)
{
    AutoLock lock(m_Mutex);
    if (position >= m_Length)
        return 0;
    const uint64_t count = std::min(size, m_Length - position);
    std::memcpy(destination, m_Bytes + position, count);
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(const uint64_t position, uint64_t size, const void* source)
{
    AutoLock lock(m_Mutex);
    // A borrowed buffer is not grown by writing: with capacity 100, 20 bytes at position 90 are
    // cut to 10, and the count returned shows it.
    if (!m_Owned && position + size > m_Capacity)
        size = position >= m_Capacity ? 0 : m_Capacity - position;
    if (size == 0)
        return 0;

    const uint64_t end = position + size;
    // Doubling keeps repeated appends cheap: from capacity 100, an end of 120 reserves 200, and an
    // end of 500 reserves 500.
    if (end > m_Capacity && !Reserve(std::max(2 * m_Capacity, end)))
        return 0;
    // Bytes between the old end and the write position read as zeros.
    if (position > m_Length)
        std::memset(m_Bytes + m_Length, 0, position - m_Length);
    std::memcpy(m_Bytes + position, source, size);
    m_Length = std::max(m_Length, end);
    return size;
}

void SingleBlockMemoryFileData::SetLength(const uint64_t length)
{
    AutoLock lock(m_Mutex);
    // If memory runs out the length stays as it was, and the caller can tell only by asking for
    // Size.
    if (length > m_Capacity && !Reserve(length))
        return;
    // Shrinking keeps the capacity and the old bytes, so they are cleared here when the file grows
    // over them again.
    if (length > m_Length)
        std::memset(m_Bytes + m_Length, 0, length - m_Length);
    m_Length = length;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    AutoLock lock(m_Mutex);
    return m_Length;
}
