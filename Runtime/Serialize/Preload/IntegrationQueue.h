#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

// A single-producer (loading thread), single-consumer (main thread) queue of
// fixed-size records in a chain of chunks. The producer appends a chunk when
// the tail one cannot take the next record, so a record never straddles a
// chunk end (both sides skip the leftover bytes); the consumer frees a
// drained chunk once the producer has moved past it. Counters are atomic:
// the producer publishes a record after writing it, the consumer reads only
// published records.
class IntegrationQueue
{
public:
    IntegrationQueue(size_t recordSize, size_t chunkSize, MemoryLabel label);
    IntegrationQueue(const IntegrationQueue&) = delete;
    IntegrationQueue& operator=(const IntegrationQueue&) = delete;
    ~IntegrationQueue();

    // Producer.
    void Push(const void* record);

    // Consumer: the oldest published record, or null.
    const void* Peek();
    // Consumes the record Peek answered.
    void Pop();
    bool IsEmpty() const;
    // Frees every chunk; neither side may use the queue meanwhile.
    void Release();

private:
    struct Chunk
    {
        std::atomic<Chunk*> next;
        std::atomic<size_t> written;
        size_t read;
        uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
    };

    Chunk* NewChunk();

    size_t m_RecordSize;
    size_t m_ChunkSize;
    MemoryLabel m_Label;
    Chunk* m_Head; // consumer side
    Chunk* m_Tail; // producer side
    std::atomic<uint64_t> m_PushedBytes;
    std::atomic<uint64_t> m_PoppedBytes;
};
