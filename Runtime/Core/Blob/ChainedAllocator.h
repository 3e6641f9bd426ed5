#pragma once

#include <cstdint>

#include "Runtime/Core/Blob/Allocator.h"

namespace zivizad::memory
{
// Blob storage owned by an asset: memory comes from a chain of blocks under the animation
// label and returns only all at once (Reset, or destruction). Free of one allocation does
// nothing.
class ChainedAllocator final : public Allocator
{
public:
    explicit ChainedAllocator(uint64_t blockSize);
    ~ChainedAllocator();
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // Null only when the heap cannot supply a new block; the allocator is then unchanged.
    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Free(void*) override {}

    // The next allocations of up to size bytes come from one new block.
    void Reserve(uint64_t size);
    // Frees every block; every pointer into them becomes invalid.
    void Reset();

    uint64_t GetBlockSize() const { return m_BlockSize; }
    // Blocks in the chain and their recorded data capacities (for diagnostics and tests).
    int GetBlockCount() const;
    uint64_t GetLastBlockCapacity() const;
    bool Contains(const void* pointer) const;
    // Calls visit(begin, end) with the data extent of every block, first block first.
    template <class Visit>
    void ForEachBlock(Visit&& visit) const
    {
        for (const Block* block = m_First; block != nullptr; block = block->next)
        {
            visit(static_cast<const void*>(block->dataStart),
                  static_cast<const void*>(block->dataStart + block->capacity));
        }
    }

private:
    struct Block
    {
        Block* next;
        uint8_t* dataStart;
        uint64_t capacity;
    };

    bool AddBlock(uint64_t capacity);

    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    uint8_t* m_Cursor = nullptr;
    uint64_t m_BlockSize;
};
} // namespace zivizad::memory
