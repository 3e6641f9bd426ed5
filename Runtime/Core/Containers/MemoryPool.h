#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

// Hands out fixed-size blocks from bubbles (large blocks taken whole) through
// a free list whose links live in the free blocks' first 8 bytes. Blocks are
// never returned to the system one by one. Not locked: one thread at a time.
class MemoryPool
{
public:
    // The flag and the name are accepted for the callers' sake and not kept.
    MemoryPool(bool threadCheck, const char* name, int blockSize, int bubbleSize, MemoryLabel label,
               int alignment = 16);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A free block of at least the given bytes, or null.
    void* Allocate(size_t bytes)
    {
        void* const block = m_HeadOfFreeList;
        if (bytes > static_cast<size_t>(m_BlockSize) || block == nullptr)
            return AllocateSlow(bytes);
        m_HeadOfFreeList = *static_cast<void**>(block);
        return block;
    }
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    void Deallocate(void* pointer)
    {
        if (pointer == nullptr)
            return;
        *static_cast<void**>(pointer) = m_HeadOfFreeList;
        m_HeadOfFreeList = pointer;
    }

    void SetBubblesAllowed(bool allowed) { m_AllowBubbles = allowed; }
    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

    // The process-wide list of static pools (label PoolAlloc), destroyed by
    // the cleanup pass. The pool must have been allocated with PoolAlloc.
    static void RegisterStaticMemoryPool(MemoryPool* pool);
    static size_t GetStaticMemoryPoolCount();
    // Registers the list's creation (init pass, order 0) and destruction.
    static void RegisterStaticMemoryPoolInitCleanup();

private:
    void* AllocateSlow(size_t bytes);
    void AllocNewBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_HeadOfFreeList;
    bool m_AllowBubbles;
    int m_Alignment;
    MemoryLabel m_Label;
};
