#pragma once

#include <cstdint>

// Pooled small-block allocator of one solver world: 14 size classes up to 640
// bytes, carved from 16 KB chunks that are returned only when the allocator
// is destroyed. Larger requests go to SolverAlloc. Every block is 16-byte
// aligned. Not thread-safe.
struct SolverBlock;

class SolverBlockAllocator
{
public:
    static constexpr int32_t kChunkSize = 16 * 1024;
    static constexpr int32_t kMaxBlockSize = 640;
    static constexpr int32_t kSizeClassCount = 14;
    static constexpr int32_t kChunkArrayIncrement = 128;

    SolverBlockAllocator();
    ~SolverBlockAllocator();
    SolverBlockAllocator(const SolverBlockAllocator&) = delete;
    SolverBlockAllocator& operator=(const SolverBlockAllocator&) = delete;

    // Null for size 0.
    void* Allocate(int32_t size);
    // The caller passes the size it allocated with.
    void Free(void* pointer, int32_t size);

    int32_t GetChunkCount() const { return m_ChunkCount; }
    int32_t GetChunkCapacity() const { return m_ChunkSpace; }
    // The block size of the class that serves a request of 1..640 bytes.
    static int32_t GetSizeClassBlockSize(int32_t size);

private:
    struct Chunk
    {
        int32_t blockSize;
        SolverBlock* blocks;
    };

    Chunk* m_Chunks;
    int32_t m_ChunkCount;
    int32_t m_ChunkSpace;
    SolverBlock* m_FreeLists[kSizeClassCount];
};
