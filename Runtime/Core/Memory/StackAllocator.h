#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

// Per-thread LIFO allocator over one system block. Each allocation has a
// 16-byte header ending at its user pointer: the previous top (8 bytes), then
// a 32-bit word of size * 2 with bit 0 set once freed. What the block cannot
// serve goes to the overflow label's allocator. Used by its own thread only.
class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, MemoryLabel overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;
    // Grows the block to fit the peak overflow once the stack is empty.
    void FrameMaintenance(bool cleanup) override;

    // Resizes the block in place or moves it; the stack must be empty.
    bool SetBlockSize(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetOverflowBytes() const { return m_OverflowBytes; }
    size_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }
    bool IsEmpty() const { return m_Top == nullptr; }
    bool InBlock(const void* pointer) const;

private:
    BaseAllocator* GetOverflowAllocator() const;
    uint8_t* StackEnd() const;
    static uint32_t GetSizeWord(const void* pointer);
    static void SetSizeWord(void* pointer, uint32_t word);
    static uint8_t* GetPreviousTop(const void* pointer);

    uint8_t* m_Block;
    size_t m_BlockSize;
    MemoryLabel m_OverflowLabel;
    uint8_t* m_Top;
    size_t m_OverflowBytes;
    size_t m_PeakOverflowBytes;
};
