/*
 * Passes fixed-size records from one thread to another without a lock. Push copies a record into
 * the tail chunk and then raises the byte counters; Peek shows the oldest record in place and Pop
 * moves past it. The release stores in Push pair with the acquire loads in Peek and IsEmpty, so a
 * record's bytes are visible before the record is.
 */
#include "Runtime/Serialize/Preload/IntegrationQueue.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

IntegrationQueue::IntegrationQueue(const size_t recordSize, const size_t chunkSize, const MemoryLabel label)
    : m_RecordSize(recordSize), m_ChunkSize(chunkSize), m_Label(label), m_Head(nullptr), m_Tail(nullptr),
      m_PushedBytes(0), m_PoppedBytes(0)
{
}

IntegrationQueue::~IntegrationQueue()
{
    Release();
}

IntegrationQueue::Chunk* IntegrationQueue::NewChunk()
{
    // One block holds the header and the record bytes, which Data() finds directly behind the
    // header.
    void* const memory = DEROZ_MALLOC(m_Label, sizeof(Chunk) + m_ChunkSize);
    Chunk* const chunk = new (memory) Chunk();
    chunk->next.store(nullptr, std::memory_order_relaxed);
    chunk->written.store(0, std::memory_order_relaxed);
    chunk->read = 0;
    return chunk;
}

void IntegrationQueue::Push(const void* record)
{
    if (m_Tail == nullptr)
    {
        // The first chunk is made before the consumer may look: the consumer
        // reads only after the producer's first publish below.
        m_Tail = NewChunk();
        m_Head = m_Tail;
    }
    const size_t written = m_Tail->written.load(std::memory_order_relaxed);
    // With 24-byte records and a chunk of 32768 bytes, 1365 records fill 32760; the next would
    // need 32784, so it opens a new chunk. That chunk takes the record without another check, so a
    // record must not be larger than a chunk.
    if (written + m_RecordSize > m_ChunkSize)
    {
        Chunk* const chunk = NewChunk();
        std::memcpy(chunk->Data(), record, m_RecordSize);
        // Relaxed is enough because the consumer cannot reach this chunk until the release store
        // of next below.
        chunk->written.store(m_RecordSize, std::memory_order_relaxed);
        m_Tail->next.store(chunk, std::memory_order_release);
        m_Tail = chunk;
    }
    else
    {
        std::memcpy(m_Tail->Data() + written, record, m_RecordSize);
        m_Tail->written.store(written + m_RecordSize, std::memory_order_release);
    }
    m_PushedBytes.fetch_add(m_RecordSize, std::memory_order_release);
}

const void* IntegrationQueue::Peek()
{
    // More than a shortcut: a published record is known to exist past this point. If the head
    // shows nothing unread, that record lies in a later chunk, so the producer is done with the
    // head and it can be freed.
    if (IsEmpty())
        return nullptr;
    for (;;)
    {
        Chunk* const head = m_Head;
        if (head->read < head->written.load(std::memory_order_acquire))
            return head->Data() + head->read;
        // Drained: the producer has moved on when a next chunk exists, and
        // then never writes here again.
        Chunk* const next = head->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return nullptr;
        m_Head = next;
        head->~Chunk();
        DEROZ_FREE(m_Label, head);
    }
}

void IntegrationQueue::Pop()
{
    // Peek must have answered a record first, since it is Peek that moves the head to the chunk
    // holding it. Nothing is freed here, so the peeked pointer stays readable until the next Peek
    // or Release.
    m_Head->read += m_RecordSize;
    m_PoppedBytes.fetch_add(m_RecordSize, std::memory_order_release);
}

bool IntegrationQueue::IsEmpty() const
{
    return m_PoppedBytes.load(std::memory_order_acquire) == m_PushedBytes.load(std::memory_order_acquire);
}

void IntegrationQueue::Release()
{
    Chunk* chunk = m_Head;
    while (chunk != nullptr)
    {
        Chunk* const next = chunk->next.load(std::memory_order_relaxed);
        chunk->~Chunk();
        DEROZ_FREE(m_Label, chunk);
        chunk = next;
    }
    // With both ends null, the next Push starts a new chain.
    m_Head = nullptr;
    m_Tail = nullptr;
    m_PushedBytes.store(0, std::memory_order_relaxed);
    m_PoppedBytes.store(0, std::memory_order_relaxed);
}
