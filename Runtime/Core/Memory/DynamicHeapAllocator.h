#pragma once

#include "Runtime/Core/Memory/AllocatorMutex.h"
#include "Runtime/Core/Memory/BaseAllocator.h"

// Carves small and middle-sized blocks out of TLSF pools taken from the
// system; blocks of at least a quarter of the pool size are taken from the
// system one by one ("big blocks").
template <class LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;
    // Runs the TLSF consistency check and a block walk over every pool.
    bool CheckIntegrity() override;

    int GetPoolCount() const;

private:
    struct PoolElement
    {
        PoolElement* next;
        PoolElement* previous;
        void* tlsfPool;
        void* memory;
        uint32_t size;
        int32_t allocationCount;
    };

    struct LargeAllocation
    {
        LargeAllocation* next;
        void* systemBlock;
        void* user;
        size_t systemSize;
        size_t size;
    };

    // A circular list around a sentinel; the last element is tried first.
    struct PoolList
    {
        PoolElement head;
    };

    void* AllocateFromPools(PoolList& list, size_t size, size_t roundedSize, int alignment);
    void* AllocateFromNewPool(PoolList& list, size_t size, size_t roundedSize, int alignment);
    void* AllocateLarge(size_t size, int alignment);
    PoolElement* FindPool(const void* pointer) const;
    const LargeAllocation* FindLarge(const void* pointer) const;
    void ReleasePoolBlock(PoolElement* pool, void* pointer);
    void ReleaseLarge(LargeAllocation* large, LargeAllocation* previous);
    bool LockForQuery() const;

    static void Unlink(PoolElement* element);
    static void Append(PoolList& list, PoolElement* element);

    size_t m_SplitLimit;
    PoolList m_SmallBlocks;
    PoolList m_LargeBlocks;
    // Recursive. Held for whole operations when locking is on, and for list
    // edits always. Under it only the console and log may lock (the probe
    // and overflow messages).
    mutable AllocatorMutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    LargeAllocation* m_LargeAllocations;
};

class LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
