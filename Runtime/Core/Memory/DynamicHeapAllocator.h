#pragma once

#include "Runtime/Core/Memory/AllocatorMutex.h"
#include "Runtime/Core/Memory/BaseAllocator.h"

// Carves small and middle-sized blocks out of TLSF pools taken from the
// system; blocks of at least a quarter of the pool size are taken from the
// system one by one ("big blocks"). Freed pool blocks of up to 4 KB wait in
// per-size-class lists in front of the pools and serve the next request of
// their class without a TLSF search; they stay counted as used in their
// pool, and a pool's last live block takes them back to TLSF with it.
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
        // Blocks TLSF counts as used, and how many of them wait in the cache.
        int32_t allocationCount;
        int32_t cachedCount;
        // 0 for the small-block list, 1 for the other.
        int32_t listIndex;
        // A request TLSF refused since the pool's last free: a request at
        // least as large and as aligned is refused too, and is not tried.
        size_t refusedSize;
        size_t refusedAlignment;
    };

    // Written over the first bytes of a cached block.
    struct CachedBlock
    {
        CachedBlock* next;
        PoolElement* pool;
    };

    // Classes of 16 bytes up to 1 KB, then of 64 bytes up to 4 KB.
    static constexpr int kCacheClassCount = 112;
    static constexpr int kCacheBlocksPerClass = 64;
    static constexpr size_t kCacheByteLimit = 1024 * 1024;

    struct BlockCache
    {
        CachedBlock* heads[kCacheClassCount];
        uint16_t counts[kCacheClassCount];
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
    static void* AllocateFromPool(PoolElement* pool, size_t roundedSize, size_t alignment);
    static void ForgetRefusal(PoolElement* pool);
    void* AllocateFromNewPool(PoolList& list, size_t size, size_t roundedSize, int alignment);
    void* AllocateLarge(size_t size, int alignment);
    PoolElement* FindPool(const void* pointer) const;
    const LargeAllocation* FindLarge(const void* pointer) const;
    void* TakeCachedBlock(size_t roundedSize, int listIndex, int alignment);
    void ReleasePoolBlock(PoolElement* pool, void* pointer);
    void FlushCachedBlocks(PoolElement* pool);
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
    BlockCache m_Caches[2];
    size_t m_CachedBytes;
};

class LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
