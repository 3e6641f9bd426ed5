#pragma once

#include <atomic>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// Lock-free bump allocator over up to max-blocks blocks, shared by all
// threads; a block is reused once all its allocations are freed. Each
// allocation has a 16-byte header: the requested size, then a tag (block
// index, overflow bit, distance from the raw start, live/freed marker, frame
// slot). What no block can serve goes to TempOverflow.
class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    // Rotates the frame slots; with cleanup, reports blocks still in use.
    void FrameMaintenance(bool cleanup) override;

    int GetBlockCount() const { return m_BlockCount.load(); }
    int GetCurrentBlockIndex() const { return m_CurrentBlockIndex.load(); }
    int GetOverflowCount() const { return m_OverflowCount.load(); }
    int GetFrameSlot() const { return m_FrameSlot.load(); }
    int GetFrameLiveCount(int slot) const { return m_FrameLiveCounts[slot].load(); }

private:
    struct Block
    {
        std::atomic<uint8_t*> memory;
        std::atomic<int32_t> usedOffset;
        std::atomic<int32_t> liveCount;
    };

    bool SelectNewBlock(int fullIndex);
    void* AllocateOverflow(size_t need, size_t size, int alignment);
    void* FinishAllocation(uint8_t* raw, size_t size, int alignment, uint64_t location);

    Block* m_Blocks;
    std::atomic<int32_t> m_CurrentBlockIndex;
    std::atomic<int32_t> m_BlockCount;
    std::atomic<int32_t> m_OverflowCount;
    int32_t m_BlockSize;
    int32_t m_MaxBlocks;
    // Taken only to switch blocks; innermost: nothing is locked under it.
    Mutex m_Mutex;
    std::atomic<int32_t> m_FrameSlot;
    std::atomic<int32_t> m_FrameLiveCounts[4];
};
