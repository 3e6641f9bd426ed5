#pragma once

#include <cstring>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

// Per-thread LIFO allocator over one system block. Each allocation has a
// 16-byte header ending at its user pointer: the previous top (8 bytes), then
// a 32-bit word of size * 2 with bit 0 set once freed. What the block cannot
// serve goes to the overflow label's allocator. Used by its own thread only.
class StackAllocator final : public BaseAllocator
{
public:
    // The header keeps size * 2 in 32 bits.
    static constexpr size_t kMaxStackAllocation = size_t(1) << 31;

    StackAllocator(size_t blockSize, MemoryLabel overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;
    // One header per live allocation in the block.
    size_t GetBookKeepingMemorySize() const override { return static_cast<size_t>(m_NumAllocations) * kHeaderSize; }
    // Grows the block to fit the peak overflow once the stack is empty.
    void FrameMaintenance(bool cleanup) override;

    // The lock-free fast paths the memory manager takes: serve from the block
    // (null when it does not fit) and free a pointer of the block (false for
    // any other pointer).
    DEROZ_INLINE_ALLOCATOR_PATH void* AllocateInBlock(size_t size, int alignment);
    DEROZ_INLINE_ALLOCATOR_PATH bool DeallocateInBlock(void* pointer);

    // Resizes the block in place or moves it; the stack must be empty.
    bool SetBlockSize(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetOverflowBytes() const { return m_OverflowBytes; }
    size_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }
    bool IsEmpty() const { return m_Top == nullptr; }
    DEROZ_INLINE_ALLOCATOR_PATH bool InBlock(const void* pointer) const;

private:
    static constexpr size_t kHeaderSize = 16;

    BaseAllocator* GetOverflowAllocator() const;
    // The first byte after the top allocation, or the block start.
    DEROZ_INLINE_ALLOCATOR_PATH uint8_t* ComputeStackEnd() const
    {
        return m_Top != nullptr ? m_Top + (GetSizeWord(m_Top) >> 1) : m_Block;
    }
    static uint32_t GetSizeWord(const void* pointer)
    {
        uint32_t word = 0;
        std::memcpy(&word, static_cast<const uint8_t*>(pointer) - 8, sizeof(word));
        return word;
    }
    static void SetSizeWord(void* pointer, const uint32_t word)
    {
        std::memcpy(static_cast<uint8_t*>(pointer) - 8, &word, sizeof(word));
    }
    static uint8_t* GetPreviousTop(const void* pointer)
    {
        uint8_t* previous = nullptr;
        std::memcpy(&previous, static_cast<const uint8_t*>(pointer) - kHeaderSize, sizeof(previous));
        return previous;
    }

    uint8_t* m_Block;
    size_t m_BlockSize;
    MemoryLabel m_OverflowLabel;
    uint8_t* m_Top;
    // Cached ComputeStackEnd(), so an allocation does not wait on the top's header.
    uint8_t* m_StackEnd;
    size_t m_OverflowBytes;
    size_t m_PeakOverflowBytes;
};

inline void* StackAllocator::AllocateInBlock(const size_t size, const int alignment)
{
    const uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
    const uintptr_t stackEnd = reinterpret_cast<uintptr_t>(m_StackEnd);
    const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
    const uintptr_t candidate = (stackEnd + mask) & ~mask;
    const size_t headerRoom = (kHeaderSize + mask) & ~mask;
    const size_t needed = (size + headerRoom + mask) & ~mask;
    // Addresses and the bounded size cannot overflow the sum; an absent block
    // has no room.
    if (size >= kMaxStackAllocation || candidate + needed > blockEnd) [[unlikely]]
        return nullptr;

    uint8_t* const user = reinterpret_cast<uint8_t*>(candidate + headerRoom);
    std::memcpy(user - kHeaderSize, &m_Top, sizeof(m_Top));
    SetSizeWord(user, static_cast<uint32_t>(size * 2));
    m_Top = user;
    m_StackEnd = user + size;
    // Book-keeping bytes follow from the allocation count.
    RegisterAllocation(size, 0);
    return user;
}

inline bool StackAllocator::DeallocateInBlock(void* pointer)
{
    // The top (never null here) lies in the block, so the common LIFO free
    // needs no range check.
    if (pointer == m_Top && pointer != nullptr) [[likely]]
    {
        // The popped header lies past the new stack end and is never read
        // again. Space freed out of order comes back once everything above
        // it is gone.
        RegisterDeallocation(GetSizeWord(pointer) >> 1, 0);
        uint8_t* top = GetPreviousTop(pointer);
        while (top != nullptr && (GetSizeWord(top) & 1) != 0)
            [[unlikely]] top = GetPreviousTop(top);
        m_Top = top;
        m_StackEnd = ComputeStackEnd();
        return true;
    }

    if (!InBlock(pointer))
        return false;
    const uint32_t word = GetSizeWord(pointer);
    RegisterDeallocation(word >> 1, 0);
    SetSizeWord(pointer, word | 1);
    return true;
}

inline bool StackAllocator::InBlock(const void* pointer) const
{
    // An absent block has size 0, so nothing is inside it.
    return reinterpret_cast<uintptr_t>(pointer) - reinterpret_cast<uintptr_t>(m_Block) < m_BlockSize;
}
