/*
 * Serves requests from TLSF pools, one list of them for small sizes and one for larger, and turns
 * to the system heap for what the pools refuse. Allocate rounds the size, then tries the cache of
 * freed blocks, the pools and AllocateLarge in turn; TryDeallocate finds the owner and caches the
 * block or gives it back. A cached block still counts in its pool's allocationCount, with
 * cachedCount telling how many are idle. List links change under the mutex even when m_UseLocking
 * is off, because other threads may walk them in Contains and GetPtrSize.
 */
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/AddressPoisoning.h"
#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/TlsfPool.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
constexpr int kLargeAllocationAttempts = 5;

// Locks the mutex only when asked to; recursive, so nested calls are fine.
class ConditionalLock
{
public:
    ConditionalLock(AllocatorMutex& mutex, const bool enabled) : m_Mutex(mutex), m_Enabled(enabled)
    {
        if (m_Enabled)
            m_Mutex.Lock();
    }
    ~ConditionalLock()
    {
        if (m_Enabled)
            m_Mutex.Unlock();
    }
    ConditionalLock(const ConditionalLock&) = delete;
    ConditionalLock& operator=(const ConditionalLock&) = delete;

private:
    AllocatorMutex& m_Mutex;
    // Fixed at construction, so the destructor unlocks exactly when the constructor locked.
    const bool m_Enabled;
};

// Rounds up to the alignment, then to the TLSF class granularity so that the
// first block found always fits. False on overflow.
bool RoundToSizeClass(const size_t size, const size_t alignment, size_t& rounded)
{
    if (__builtin_add_overflow(size, alignment - 1, &rounded))
        return false;
    rounded &= ~(alignment - 1);
    // Also keeps zero from __builtin_clzll, which is undefined for it, and the shift count below
    // from going negative.
    if (rounded <= 32)
        return true;
    // Cuts each power-of-two range into 32 steps: 5000 bytes aligned to 16 become 5008, the range
    // starts at 4096, the step is 128 and the result 5120. It remains a multiple of the alignment,
    // as both are powers of two.
    const size_t granularity = size_t(1) << (63 - __builtin_clzll(rounded) - 5);
    if (__builtin_add_overflow(rounded, granularity - 1, &rounded))
        return false;
    rounded &= ~(granularity - 1);
    return true;
}

// A pool block handed out: its size word first (a block split from a freed
// one may start among poisoned bytes), then its bytes.
void UnpoisonPoolBlock(void* pointer)
{
    UnpoisonBlock(static_cast<uint8_t*>(pointer) - sizeof(size_t), sizeof(size_t));
    UnpoisonBlock(pointer, Tlsf::BlockSize(pointer));
}

// The cache class of a free block: the largest class whose smallest size it
// reaches; -1 when it is outside the cached range.
int CacheClassOfBlock(const size_t blockSize)
{
    if (blockSize < 16)
        return -1;
    // Rounds down: a block of 104 bytes lands in class 5, which starts at 96, and one of 1100 in
    // class 64, which starts at 1088.
    if (blockSize < 1024)
        return static_cast<int>(blockSize / 16) - 1;
    // The bound is 4160 because the last class, 111, takes blocks of 4096 to 4159 bytes.
    if (blockSize < 4160)
        return 63 + static_cast<int>((blockSize - 1024) / 64);
    return -1;
}

// The cache class of a request: the smallest class whose every block fits it.
int CacheClassOfRequest(const size_t size)
{
    // Rounds up where CacheClassOfBlock rounds down, so the head of the class can be taken without
    // a size test: 100 bytes ask for class 6, whose blocks have at least 112, and pass over class
    // 5, which may hold one of 96.
    if (size <= 1024)
        return size <= 16 ? 0 : static_cast<int>((size + 15) / 16) - 1;
    if (size <= 4096)
        return 63 + static_cast<int>((size - 1024 + 63) / 64);
    return -1;
}
} // namespace

template <class LLAllocator>
DynamicHeapAllocator<LLAllocator>::DynamicHeapAllocator(const size_t poolSize, const size_t splitLimit,
                                                        const bool useLocking, const char* name)
    : BaseAllocator(name), m_SplitLimit(splitLimit), m_SmallBlocks(), m_LargeBlocks(), m_UseLocking(useLocking),
      m_PoolSize(poolSize), m_LargeAllocations(nullptr), m_Caches(), m_CachedBytes(0)
{
    for (PoolList* list : {&m_SmallBlocks, &m_LargeBlocks})
    {
        // The head is a sentinel in a circular list: linked to itself it means empty, and Unlink
        // and Append need no null tests.
        list->head.next = &list->head;
        list->head.previous = &list->head;
    }
}

template <class LLAllocator>
DynamicHeapAllocator<LLAllocator>::~DynamicHeapAllocator()
{
    // Blocks still in use go too, since whole pools and every large allocation are returned.
    // Cached blocks need no flush here, as they lie inside the pools.
    ConditionalLock lock(m_Mutex, true);
    for (PoolList* list : {&m_SmallBlocks, &m_LargeBlocks})
    {
        while (list->head.next != &list->head)
        {
            PoolElement* const pool = list->head.next;
            Unlink(pool);
            Tlsf::Destroy(pool->tlsfPool);
            LLAllocator::Free(pool->memory);
            LLAllocator::Free(pool);
        }
    }
    while (m_LargeAllocations != nullptr)
    {
        LargeAllocation* const large = m_LargeAllocations;
        // Moved on before the node that holds the link is freed.
        m_LargeAllocations = large->next;
        LLAllocator::Free(large->systemBlock);
        LLAllocator::Free(large);
    }
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Unlink(PoolElement* element)
{
    element->previous->next = element->next;
    element->next->previous = element->previous;
    // Linked to itself, the element no longer points into the list it left; Append sets both links
    // again.
    element->next = element;
    element->previous = element;
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Append(PoolList& list, PoolElement* element)
{
    element->previous = list.head.previous;
    element->next = &list.head;
    // Must run before head.previous is overwritten, as it reaches the old tail through it. In an
    // empty list the old tail is the head itself, so this sets head.next.
    list.head.previous->next = element;
    list.head.previous = element;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Allocate(const size_t size, const int alignment)
{
    ConditionalLock lock(m_Mutex, m_UseLocking);

    size_t roundedSize = 0;
    if (!RoundToSizeClass(size, static_cast<size_t>(alignment), roundedSize))
    {
        AssertString("Size overflow in allocator.");
        return nullptr;
    }
    // Decided on the rounded size. The same choice picks the cache and the pool list, so a cached
    // block is reused only for requests of the list its pool belongs to.
    const bool small = roundedSize < m_SplitLimit;
    if (void* const cached = TakeCachedBlock(roundedSize, small ? 0 : 1, alignment))
        return cached;
    PoolList& list = small ? m_SmallBlocks : m_LargeBlocks;

    // Both sizes are passed on: the raw one is measured against the pool size, the rounded one is
    // what TLSF is asked for.
    void* pointer = AllocateFromPools(list, size, roundedSize, alignment);
    if (pointer == nullptr)
        pointer = AllocateLarge(size, alignment);
    return pointer;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::TakeCachedBlock(const size_t roundedSize, const int listIndex,
                                                         const int alignment)
{
    // Cached blocks are only known to lie on 16-byte boundaries, which ReleasePoolBlock tests, so
    // stricter requests go to the pools.
    if (alignment > 16)
        return nullptr;
    const int sizeClass = CacheClassOfRequest(roundedSize);
    if (sizeClass < 0)
        return nullptr;
    BlockCache& cache = m_Caches[listIndex];
    CachedBlock* const block = cache.heads[sizeClass];
    if (block == nullptr)
        return nullptr;
    // Must come before block->next is read, since the link lies in the poisoned bytes.
    UnpoisonPoolBlock(block);
    cache.heads[sizeClass] = block->next;
    --cache.counts[sizeClass];
    // allocationCount stays as it is: the block was never taken out of it while cached.
    --block->pool->cachedCount;
    const size_t blockSize = Tlsf::BlockSize(block);
    m_CachedBytes -= blockSize;
    RegisterAllocation(blockSize, 0);
    return block;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateFromPools(PoolList& list, const size_t size, const size_t roundedSize,
                                                           const int alignment)
{
    if (size >= m_PoolSize)
        return nullptr;

    // The tail is the pool that was added or moved there last, and is tried first for any size
    // below m_PoolSize.
    PoolElement* const last = list.head.previous;
    void* pointer = nullptr;
    PoolElement* owner = nullptr;
    if (last != &list.head)
    {
        pointer = AllocateFromPool(last, roundedSize, static_cast<size_t>(alignment));
        owner = last;
    }
    // Only requests under a quarter of the pool size search the other pools or open a new one.
    // With 1 MiB pools, 200 KiB may do so, while 300 KiB that the last pool refuses goes on to
    // AllocateLarge.
    if (pointer == nullptr && size < m_PoolSize / 4)
    {
        for (PoolElement* pool = list.head.next; pool != &list.head; pool = pool->next)
        {
            pointer = AllocateFromPool(pool, roundedSize, static_cast<size_t>(alignment));
            if (pointer == nullptr)
                continue;
            owner = pool;
            ConditionalLock listLock(m_Mutex, true);
            // Moves the pool to the tail, where the next request and FindPool look first.
            // Relinking inside the walk works because the loop ends right after it.
            Unlink(pool);
            Append(list, pool);
            break;
        }
        if (pointer == nullptr)
            return AllocateFromNewPool(list, size, roundedSize, alignment);
    }
    if (pointer == nullptr)
        return nullptr;

    UnpoisonPoolBlock(pointer);
    ++owner->allocationCount;
    // Counts the block's real size, not the requested one, because that is what ReleasePoolBlock
    // can read back and subtract.
    RegisterAllocation(Tlsf::BlockSize(pointer), 0);
    return pointer;
}

// Allocations only split free blocks, so a refused request stays refused
// until a block of the pool is freed or resized.
template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateFromPool(PoolElement* pool, const size_t roundedSize,
                                                          const size_t alignment)
{
    // Both values must reach the refused pair. After a refusal of 4096 bytes at alignment 16, a
    // request for 8192 at 16 is skipped, but 2048 at 16 or 8192 at 8 is still tried.
    if (roundedSize >= pool->refusedSize && alignment >= pool->refusedAlignment)
        return nullptr;
    void* const pointer = Tlsf::AllocateAligned(pool->tlsfPool, alignment, roundedSize);
    if (pointer == nullptr)
    {
        pool->refusedSize = roundedSize;
        pool->refusedAlignment = alignment;
    }
    return pointer;
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::ForgetRefusal(PoolElement* pool)
{
    // With both limits at the maximum, no ordinary request is skipped. Needed after each free or
    // resize in the pool, or space that has opened up would go unused.
    pool->refusedSize = SIZE_MAX;
    pool->refusedAlignment = SIZE_MAX;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateFromNewPool(PoolList& list, const size_t size,
                                                             const size_t roundedSize, const int alignment)
{
    // Halve the pool after each refusal while it stays above twice the request.
    size_t poolSize = m_PoolSize;
    void* memory = LLAllocator::Malloc(poolSize);
    // For 1 MiB pools and a 100 KiB request this tries 512 KiB and 256 KiB, then stops, as 128 KiB
    // is not above 200 KiB.
    while (memory == nullptr && poolSize / 2 > 2 * size)
    {
        poolSize /= 2;
        memory = LLAllocator::Malloc(poolSize);
    }
    if (memory == nullptr)
        return nullptr;

    PoolElement* const pool = static_cast<PoolElement*>(LLAllocator::Malloc(sizeof(PoolElement)));
    void* const tlsfPool = pool != nullptr ? Tlsf::Create(memory, poolSize) : nullptr;
    if (tlsfPool == nullptr)
    {
        LLAllocator::Free(pool);
        LLAllocator::Free(memory);
        return nullptr;
    }
    pool->tlsfPool = tlsfPool;
    pool->memory = memory;
    // FindPool takes the pool's end from this 32-bit value, so a pool must stay below 4 GiB.
    pool->size = static_cast<uint32_t>(poolSize);
    pool->allocationCount = 0;
    pool->cachedCount = 0;
    // Remembered so that a freed block goes to the cache of the list its pool is in.
    pool->listIndex = &list == &m_SmallBlocks ? 0 : 1;
    ForgetRefusal(pool);
    m_TotalReservedBytes += poolSize;
    {
        ConditionalLock listLock(m_Mutex, true);
        Append(list, pool);
    }

    // The pool is already in the list, so if it refuses, it stays there for later requests and
    // this one goes on to AllocateLarge.
    void* const pointer = AllocateFromPool(pool, roundedSize, static_cast<size_t>(alignment));
    if (pointer == nullptr)
        return nullptr;
    UnpoisonPoolBlock(pointer);
    ++pool->allocationCount;
    RegisterAllocation(Tlsf::BlockSize(pointer), 0);
    return pointer;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateLarge(const size_t size, const int alignment)
{
    const size_t systemSize = AllocationHeader::CalculateSystemSize(size, static_cast<size_t>(alignment));
    if (systemSize == 0)
        return nullptr;

    void* systemBlock = nullptr;
    for (int attempt = 1; attempt <= kLargeAllocationAttempts; ++attempt)
    {
        systemBlock = LLAllocator::Malloc(systemSize);
        if (systemBlock != nullptr)
            break;
        if (attempt == kLargeAllocationAttempts)
        {
            ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                          static_cast<unsigned long long>(size));
            return nullptr;
        }
        ConsolePrintf(
            "DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n",
            attempt, static_cast<unsigned long long>(size));
        // The pause grows with each failure, 0.05, 0.10, 0.15, then 0.20; the fifth failure
        // returns above without one. With locking on, the mutex stays held through the pauses.
        LLAllocator::PauseBeforeRetry(attempt * 0.05);
    }

    LargeAllocation* const large = static_cast<LargeAllocation*>(LLAllocator::Malloc(sizeof(LargeAllocation)));
    if (large == nullptr)
    {
        LLAllocator::Free(systemBlock);
        return nullptr;
    }
    large->systemBlock = systemBlock;
    // The header holds the requested size, which Reallocate and GetPtrSize read without looking up
    // this record.
    large->user = AllocationHeader::Set(systemBlock, size, static_cast<size_t>(alignment));
    large->systemSize = systemSize;
    large->size = size;
    {
        ConditionalLock listLock(m_Mutex, true);
        large->next = m_LargeAllocations;
        m_LargeAllocations = large;
    }
    // The bookkeeping share is alignment - 1 + 8 bytes, so 23 for an alignment of 16. ReleaseLarge
    // must subtract the same two amounts.
    RegisterAllocation(size, systemSize - size);
    m_TotalReservedBytes += size;
    return large->user;
}

// Goes by address range alone: any address inside a pool's memory matches, whether or not a live
// block starts there. The cost grows with the number of pools.
template <class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolElement*
DynamicHeapAllocator<LLAllocator>::FindPool(const void* pointer) const
{
    const uint8_t* const address = static_cast<const uint8_t*>(pointer);
    for (const PoolList* list : {&m_SmallBlocks, &m_LargeBlocks})
    {
        // From the most recently used pool back: a freed block is most often a recent one.
        for (PoolElement* pool = list->head.previous; pool != &list->head; pool = pool->previous)
        {
            const uint8_t* const memory = static_cast<const uint8_t*>(pool->memory);
            if (address >= memory && address < memory + pool->size)
                return pool;
        }
    }
    return nullptr;
}

// Matches only the exact user pointer; an address inside a large block is not found.
template <class LLAllocator>
const typename DynamicHeapAllocator<LLAllocator>::LargeAllocation*
DynamicHeapAllocator<LLAllocator>::FindLarge(const void* pointer) const
{
    for (const LargeAllocation* large = m_LargeAllocations; large != nullptr; large = large->next)
    {
        if (large->user == pointer)
            return large;
    }
    return nullptr;
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::ReleasePoolBlock(PoolElement* pool, void* pointer)
{
    // Read first, while the block is still live, because the cache test, the counters and the
    // poisoning all need it.
    const size_t blockSize = Tlsf::BlockSize(pointer);
    RegisterDeallocation(blockSize, 0);

    // Kept for the next request of its class while its pool has other live blocks.
    const int sizeClass = CacheClassOfBlock(blockSize);
    // Cached blocks are counted in allocationCount, so the difference is the number in use. With 5
    // counted and 4 cached, this is the last live block: it skips the cache, the 4 are flushed and
    // the pool can go.
    const bool lastLive = pool->allocationCount - pool->cachedCount == 1;
    // The address test backs TakeCachedBlock, which hands blocks out for alignments up to 16
    // without looking at them.
    if (sizeClass >= 0 && !lastLive && (reinterpret_cast<uintptr_t>(pointer) & 15) == 0 &&
        m_CachedBytes + blockSize <= kCacheByteLimit)
    {
        BlockCache& cache = m_Caches[pool->listIndex];
        if (cache.counts[sizeClass] < kCacheBlocksPerClass)
        {
            CachedBlock* const block = static_cast<CachedBlock*>(pointer);
            block->next = cache.heads[sizeClass];
            block->pool = pool;
            cache.heads[sizeClass] = block;
            ++cache.counts[sizeClass];
            ++pool->cachedCount;
            m_CachedBytes += blockSize;
            // Comes after the links are written into the block, since they would otherwise be
            // written to poisoned bytes.
            PoisonFreedBlock(pointer, blockSize);
            return;
        }
    }

    Tlsf::Free(pool->tlsfPool, pointer);
    ForgetRefusal(pool);
    PoisonFreedBlock(pointer, blockSize);
    --pool->allocationCount;
    // Without the flush the cache heads would go on pointing into memory that is about to be
    // freed.
    if (lastLive && pool->cachedCount != 0)
        FlushCachedBlocks(pool);
    if (pool->allocationCount != 0)
        return;

    // An empty pool goes back to the system at once.
    {
        ConditionalLock listLock(m_Mutex, true);
        Unlink(pool);
    }
    Tlsf::Destroy(pool->tlsfPool);
    LLAllocator::Free(pool->memory);
    m_TotalReservedBytes -= pool->size;
    LLAllocator::Free(pool);
}

// The cached blocks' links lie in their poisoned bytes: each is opened for
// its read or write only.
template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::FlushCachedBlocks(PoolElement* pool)
{
    BlockCache& cache = m_Caches[pool->listIndex];
    // Other pools of the same list share these chains, so each chain is searched for this pool's
    // blocks; the walk over classes stops once cachedCount reaches zero.
    for (int sizeClass = 0; sizeClass < kCacheClassCount && pool->cachedCount != 0; ++sizeClass)
    {
        CachedBlock* previous = nullptr;
        CachedBlock* block = cache.heads[sizeClass];
        while (block != nullptr)
        {
            UnpoisonBlock(block, sizeof(CachedBlock));
            CachedBlock* const next = block->next;
            if (block->pool != pool)
            {
                PoisonFreedBlock(block, sizeof(CachedBlock));
                previous = block;
                block = next;
                continue;
            }
            if (previous == nullptr)
            {
                cache.heads[sizeClass] = next;
            }
            else
            {
                // The previous block stays cached, so it is opened only to bypass the removed one
                // and then closed again.
                UnpoisonBlock(previous, sizeof(CachedBlock));
                previous->next = next;
                PoisonFreedBlock(previous, sizeof(CachedBlock));
            }
            --cache.counts[sizeClass];
            --pool->cachedCount;
            const size_t blockSize = Tlsf::BlockSize(block);
            m_CachedBytes -= blockSize;
            Tlsf::Free(pool->tlsfPool, block);
            ForgetRefusal(pool);
            PoisonFreedBlock(block, blockSize);
            // No RegisterDeallocation here: the block left those counters when it was cached.
            --pool->allocationCount;
            block = next;
        }
    }
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::ReleaseLarge(LargeAllocation* large, LargeAllocation* previous)
{
    RegisterDeallocation(large->size, large->systemSize - large->size);
    m_TotalReservedBytes -= large->size;
    {
        // The list is singly linked, so the caller passes the node before this one, or null when
        // it is the first.
        ConditionalLock listLock(m_Mutex, true);
        if (previous == nullptr)
            m_LargeAllocations = large->next;
        else
            previous->next = large->next;
    }
    LLAllocator::Free(large->systemBlock);
    LLAllocator::Free(large);
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::TryDeallocate(void* pointer)
{
    // Null counts as released, so a caller that asks several allocators in turn can stop here.
    if (pointer == nullptr)
        return true;
    ConditionalLock lock(m_Mutex, m_UseLocking);

    if (PoolElement* const pool = FindPool(pointer))
    {
        ReleasePoolBlock(pool, pointer);
        return true;
    }
    LargeAllocation* previous = nullptr;
    for (LargeAllocation* large = m_LargeAllocations; large != nullptr; previous = large, large = large->next)
    {
        if (large->user != pointer)
            continue;
        ReleaseLarge(large, previous);
        return true;
    }
    return false;
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Deallocate(void* pointer)
{
    TryDeallocate(pointer);
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Reallocate(void* pointer, const size_t size, const int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    // A size of zero frees the block, so the null returned here is not a failure. After a failed
    // resize below, null means the old block is still valid.
    if (size == 0)
    {
        Deallocate(pointer);
        return nullptr;
    }
    ConditionalLock lock(m_Mutex, m_UseLocking);

    size_t oldSize = 0;
    if (PoolElement* const pool = FindPool(pointer))
    {
        oldSize = Tlsf::BlockSize(pointer);
        size_t alignedSize = 0;
        if (!__builtin_add_overflow(size, static_cast<size_t>(alignment) - 1, &alignedSize))
        {
            alignedSize &= ~(static_cast<size_t>(alignment) - 1);
            // The result belongs to the same pool even if it moved, so allocationCount stays as it
            // is.
            void* const resized =
                Tlsf::ReallocateAligned(pool->tlsfPool, pointer, static_cast<size_t>(alignment), alignedSize);
            if (resized != nullptr)
            {
                // A resize can leave free space behind in the pool, so an earlier refusal may no
                // longer hold.
                ForgetRefusal(pool);
                UnpoisonPoolBlock(resized);
                if (resized != pointer)
                    PoisonFreedBlock(pointer, oldSize);
                // Adjusted by hand because the number of allocations does not change: a block
                // going from 112 to 240 bytes adds 128 to the total. The peak then needs its own
                // update.
                m_TotalRequestedBytes = m_TotalRequestedBytes - oldSize + Tlsf::BlockSize(resized);
                m_PeakRequestedBytes = std::max(m_PeakRequestedBytes, m_TotalRequestedBytes);
                return resized;
            }
        }
    }
    else
    {
        // Not in a pool, so it must be a large block of this allocator: the size is read from the
        // header word just below it.
        oldSize = AllocationHeader::GetRequestedSize(pointer);
    }

    // Allocate and Deallocate may lock again under this lock because the mutex is recursive.
    void* const moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, std::min(size, oldSize));
    Deallocate(pointer);
    return moved;
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::LockForQuery() const
{
    // With locking off, the main thread reads without the mutex, which relies on no other thread
    // changing the lists. Other threads lock, and so wait out the main thread's list changes.
    return m_UseLocking || !Thread::CurrentThreadIsMainThread();
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::Contains(const void* pointer) const
{
    ConditionalLock lock(m_Mutex, LockForQuery());
    return FindPool(pointer) != nullptr || FindLarge(pointer) != nullptr;
}

template <class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetPtrSize(const void* pointer) const
{
    ConditionalLock lock(m_Mutex, LockForQuery());
    // A pool block answers its whole size, which may exceed the request; a large block answers
    // exactly what was requested.
    if (FindPool(pointer) != nullptr)
        return Tlsf::BlockSize(pointer);
    return AllocationHeader::GetRequestedSize(pointer);
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::CheckIntegrity()
{
    ConditionalLock lock(m_Mutex, true);
    int errors = 0;
    for (const PoolList* list : {&m_SmallBlocks, &m_LargeBlocks})
    {
        for (PoolElement* pool = list->head.next; pool != &list->head; pool = pool->next)
        {
            size_t usedBlocks = 0;
            errors += Tlsf::Check(pool->tlsfPool);
            errors += Tlsf::WalkPool(pool->tlsfPool, &usedBlocks, nullptr);
            // Compared with the full allocationCount, cached blocks included, because TLSF was
            // never told they were freed and still sees them as used.
            if (usedBlocks != static_cast<size_t>(pool->allocationCount))
                ++errors;
        }
    }
    return errors == 0;
}

// Counts the pools of both lists; large allocations are not included.
template <class LLAllocator>
int DynamicHeapAllocator<LLAllocator>::GetPoolCount() const
{
    ConditionalLock lock(m_Mutex, true);
    int count = 0;
    for (const PoolList* list : {&m_SmallBlocks, &m_LargeBlocks})
    {
        for (const PoolElement* pool = list->head.next; pool != &list->head; pool = pool->next)
            ++count;
    }
    return count;
}

// The member definitions are in this source, so an allocator over another low-level type needs its
// own instantiation here.
template class DynamicHeapAllocator<LowLevelAllocator>;
