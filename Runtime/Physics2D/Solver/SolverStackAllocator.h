#pragma once

#include <cstdint>

// Last-in-first-out scratch arena of one solver world for per-step arrays.
// Blocks are rounded up to 16 bytes so that every block is 16-byte aligned;
// a block that does not fit the 100 KB arena comes from SolverAlloc. At most
// 32 blocks live at once, freed in reverse order of allocation.
class SolverStackAllocator
{
public:
    static constexpr int32_t kStackSize = 100 * 1024;
    static constexpr int32_t kMaxStackEntries = 32;

    SolverStackAllocator();
    ~SolverStackAllocator();
    SolverStackAllocator(const SolverStackAllocator&) = delete;
    SolverStackAllocator& operator=(const SolverStackAllocator&) = delete;

    void* Allocate(int32_t size);
    // Frees the most recent live block.
    void Free(void* pointer);

    int32_t GetArenaOffset() const { return m_Index; }
    int32_t GetAllocatedBytes() const { return m_Allocation; }
    int32_t GetEntryCount() const { return m_EntryCount; }

private:
    struct Entry
    {
        char* data;
        int32_t size;
        bool usedHeap;
    };

    alignas(16) char m_Data[kStackSize];
    int32_t m_Index;
    int32_t m_Allocation;
    Entry m_Entries[kMaxStackEntries];
    int32_t m_EntryCount;
};
