#pragma once

#include <cstddef>
#include <cstdint>

// Marks the inline allocation paths that code outside the engine library
// compiles too (the temporary path of MallocWithLabel): they skip the
// sanitizer's dynamic-type check, which would need the allocator's type
// information at link time. Their receivers come from the thread's own binding.
#define DEROZ_INLINE_ALLOCATOR_PATH __attribute__((no_sanitize("vptr")))

// Abstract allocator behind one or more memory labels, with its counters.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, int alignment) = 0;
    virtual void* Reallocate(void* pointer, size_t size, int alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;
    // Frees the block when this allocator owns it; answers whether it did.
    virtual bool TryDeallocate(void* pointer);
    virtual bool Contains(const void* pointer) const = 0;
    virtual size_t GetPtrSize(const void* pointer) const = 0;
    virtual bool IsUsableOnThisThread() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes; }
    virtual size_t GetReservedMemorySize() const { return m_TotalReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes; }
    virtual size_t GetBookKeepingMemorySize() const { return m_BookKeepingMemoryUsage; }
    virtual int32_t GetNumberOfAllocations() const { return m_NumAllocations; }

    // Binds the calling thread's own allocator (temporary stacks).
    virtual void ThreadInitialize(BaseAllocator* allocator) { (void)allocator; }
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool cleanup) { (void)cleanup; }

    const char* GetName() const { return m_Name; }
    int32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    DEROZ_INLINE_ALLOCATOR_PATH void RegisterAllocation(const size_t requestedBytes, const size_t bookKeepingBytes)
    {
        m_TotalRequestedBytes += requestedBytes;
        m_BookKeepingMemoryUsage += bookKeepingBytes;
        if (m_TotalRequestedBytes > m_PeakRequestedBytes)
            m_PeakRequestedBytes = m_TotalRequestedBytes;
        ++m_NumAllocations;
    }
    DEROZ_INLINE_ALLOCATOR_PATH void RegisterDeallocation(const size_t requestedBytes, const size_t bookKeepingBytes)
    {
        m_TotalRequestedBytes -= requestedBytes;
        m_BookKeepingMemoryUsage -= bookKeepingBytes;
        --m_NumAllocations;
    }

    const char* m_Name;
    int32_t m_AllocatorIdentifier;
    int32_t m_NumAllocations;
    size_t m_TotalRequestedBytes;
    size_t m_TotalReservedBytes;
    size_t m_PeakRequestedBytes;
    size_t m_BookKeepingMemoryUsage;
};
