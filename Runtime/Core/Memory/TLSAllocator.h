#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// The calling thread's allocator behind the router (the process-wide
// thread-local key). A variable template rather than a static member, so that
// code reading it inline needs no explicit instantiation.
template <class UnderlyingAllocator>
inline thread_local constinit UnderlyingAllocator* t_ThreadAllocator = nullptr;

// Routes every call to the calling thread's own allocator (bound by
// ThreadInitialize). Only one instance may exist: the binding is process-wide.
template <class UnderlyingAllocator>
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    // False when the calling thread has no allocator.
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;
    bool IsUsableOnThisThread() const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;

    void ThreadInitialize(BaseAllocator* allocator) override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    // The calling thread's allocator, or null.
    static UnderlyingAllocator* GetCurrentAllocator() { return t_ThreadAllocator<UnderlyingAllocator>; }

private:
    template <class Function>
    size_t SumOverThreads(Function function) const;

    UnderlyingAllocator* m_ThreadTable[kMaxThreads];
    // Guards the thread table; taken only at thread start and end (and by
    // the summed counters).
    mutable Mutex m_TableMutex;
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
