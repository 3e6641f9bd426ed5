/*
 * Serves allocations from the thread's block first and passes what does not fit to the overflow
 * label's allocator, telling the two apart later by address range. Overflow traffic is tallied
 * with its peak, and frame maintenance uses that peak to enlarge the block once nothing is live.
 * Replacing the block is only possible while the stack is empty, because user pointers and the
 * headers' links are absolute addresses into it.
 */
#include "Runtime/Core/Memory/StackAllocator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/Alignment.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kGrowthStep = 1024 * 1024;

// Gives the overflow allocator at least 16: 8 becomes 16, 32 stays 32.
int OverflowAlignment(const int alignment)
{
    return static_cast<int>(AlignUp(static_cast<uintptr_t>(alignment), 16));
}

// Doubles up to 2 MB, then adds 1 MB at a time: 300000 bytes give 524288, 2.5 MB gives 3 MB.
size_t NextBlockSize(const size_t required)
{
    size_t size = 1;
    while (size < required)
        size = size <= kGrowthStep ? size * 2 : size + kGrowthStep;
    return size;
}
} // namespace

// If the block cannot be had, its size becomes 0 and every request goes to the overflow allocator.
// The initialisers read m_Block, so it must stay declared before m_BlockSize and m_StackEnd.
StackAllocator::StackAllocator(const size_t blockSize, const MemoryLabel overflowLabel, const char* name)
    : BaseAllocator(name), m_Block(static_cast<uint8_t*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block != nullptr ? blockSize : 0), m_OverflowLabel(overflowLabel), m_Top(nullptr),
      m_StackEnd(m_Block), m_OverflowBytes(0), m_PeakOverflowBytes(0)
{
    m_TotalReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

BaseAllocator* StackAllocator::GetOverflowAllocator() const
{
    return GetMemoryManager().GetAllocator(m_OverflowLabel);
}

void* StackAllocator::Allocate(const size_t size, const int alignment)
{
    if (void* const pointer = AllocateInBlock(size, alignment))
        return pointer;

    BaseAllocator* const overflow = GetOverflowAllocator();
    if (overflow == nullptr)
        return nullptr;
    void* const pointer = overflow->Allocate(size, OverflowAlignment(alignment));
    if (pointer != nullptr)
    {
        // Counts the size the overflow allocator reports, not the one requested, so that the free
        // can subtract the same measure.
        m_OverflowBytes += overflow->GetPtrSize(pointer);
        m_PeakOverflowBytes = std::max(m_PeakOverflowBytes, m_OverflowBytes);
    }
    return pointer;
}

void StackAllocator::Deallocate(void* pointer)
{
    TryDeallocate(pointer);
}

bool StackAllocator::TryDeallocate(void* pointer)
{
    if (pointer == nullptr)
        return true;

    if (DeallocateInBlock(pointer))
        return true;

    BaseAllocator* const overflow = GetOverflowAllocator();
    if (overflow == nullptr)
        return true;
    // The size must be read before the block is freed; the clamp keeps the unsigned tally from
    // wrapping below zero.
    m_OverflowBytes -= std::min(m_OverflowBytes, overflow->GetPtrSize(pointer));
    overflow->Deallocate(pointer);
    return true;
}

void* StackAllocator::Reallocate(void* pointer, const size_t size, const int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);

    // A block that overflowed stays with the overflow allocator, even if the stack has room again.
    if (!InBlock(pointer))
    {
        BaseAllocator* const overflow = GetOverflowAllocator();
        if (overflow == nullptr)
            return nullptr;
        const size_t oldSize = overflow->GetPtrSize(pointer);
        void* const resized = overflow->Reallocate(pointer, size, OverflowAlignment(alignment));
        if (resized != nullptr)
        {
            m_OverflowBytes = m_OverflowBytes - std::min(m_OverflowBytes, oldSize) + overflow->GetPtrSize(resized);
            m_PeakOverflowBytes = std::max(m_PeakOverflowBytes, m_OverflowBytes);
        }
        return resized;
    }

    const uint32_t word = GetSizeWord(pointer);
    const size_t oldSize = word >> 1;
    const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
    const uintptr_t alignedEnd = AlignUp(reinterpret_cast<uintptr_t>(m_StackEnd), static_cast<size_t>(alignment));
    const size_t freeBytes = alignedEnd < blockEnd ? blockEnd - alignedEnd : 0;
    const bool isAligned = (reinterpret_cast<uintptr_t>(pointer) & static_cast<uintptr_t>(alignment - 1)) == 0;
    // Resizing in place needs a shrink or the top allocation, since growing a buried one would
    // overwrite its neighbour. With an old size of 100 and 50 free bytes, the top can grow to 149;
    // 150 moves. The first test keeps size * 2 within the 32-bit header word.
    if (size < kMaxStackAllocation && isAligned && (size <= oldSize || pointer == m_Top) && size < oldSize + freeBytes)
    {
        SetSizeWord(pointer, static_cast<uint32_t>(size * 2) | (word & 1));
        // Only a resized top shifts the end; bytes cut from a buried allocation come back once the
        // stack unwinds past it.
        m_StackEnd = ComputeStackEnd();
        m_TotalRequestedBytes = m_TotalRequestedBytes - oldSize + size;
        m_PeakRequestedBytes = std::max(m_PeakRequestedBytes, m_TotalRequestedBytes);
        return pointer;
    }

    // On failure the old allocation stays valid. If the new one lands in the block, the old lies
    // beneath it and is merely marked freed until the new one is popped.
    void* const moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, std::min(oldSize, size));
    Deallocate(pointer);
    return moved;
}

bool StackAllocator::Contains(const void* pointer) const
{
    if (pointer != nullptr && pointer == m_Top)
        return true;
    // This is a range test, so while anything is live, freed or interior addresses count as
    // contained too.
    if (m_Top != nullptr && InBlock(pointer))
        return true;
    const BaseAllocator* const overflow = GetOverflowAllocator();
    return overflow != nullptr && overflow->Contains(pointer);
}

size_t StackAllocator::GetPtrSize(const void* pointer) const
{
    if (InBlock(pointer))
        return GetSizeWord(pointer) >> 1;
    const BaseAllocator* const overflow = GetOverflowAllocator();
    return overflow != nullptr ? overflow->GetPtrSize(pointer) : 0;
}

void StackAllocator::FrameMaintenance(bool)
{
    // Waits until no overflow is outstanding either, and does nothing if none occurred since the
    // last growth.
    if (m_Top != nullptr || m_OverflowBytes != 0 || m_PeakOverflowBytes == 0)
        return;

    // A 1 MB block with a 300 KB peak becomes 2 MB.
    const size_t newSize = NextBlockSize(m_BlockSize + m_PeakOverflowBytes);
    // Allocated before the old block is released, so a failure keeps the old one, and the
    // remembered peak lets a later call retry.
    uint8_t* const newBlock = static_cast<uint8_t*>(LowLevelAllocator::Malloc(newSize));
    if (newBlock == nullptr)
        return;
    LowLevelAllocator::Free(m_Block);
    m_Block = newBlock;
    m_StackEnd = newBlock;
    m_BlockSize = newSize;
    m_TotalReservedBytes = newSize;
    m_OverflowBytes = 0;
    m_PeakOverflowBytes = 0;
}

bool StackAllocator::SetBlockSize(const size_t size)
{
    if (m_Top != nullptr)
        return false;
    uint8_t* const block = static_cast<uint8_t*>(LowLevelAllocator::Realloc(m_Block, size));
    if (block == nullptr)
        return false;
    m_Block = block;
    m_StackEnd = block;
    m_BlockSize = size;
    m_TotalReservedBytes = size;
    return true;
}
