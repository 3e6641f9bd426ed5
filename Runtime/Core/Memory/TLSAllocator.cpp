/*
 * Forwards allocator calls to an object bound to the calling thread, so the forwarding path takes
 * no lock of its own. ThreadInitialize has to bind an allocator on a thread first; before that,
 * and again after ThreadCleanup, requests on the thread yield null, false or 0. The binding is a
 * thread-local variable, while a table guarded by a mutex lists the bound allocators so that any
 * thread can add up the counters of the others. ThreadInitialize fills both and ThreadCleanup
 * clears both.
 */
#include "Runtime/Core/Memory/TLSAllocator.h"

#include <atomic>
#include <new>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"

namespace
{
// Not a template, so instances are counted together whatever their underlying allocator type.
std::atomic<int> s_InstanceCount{0};
} // namespace

template <class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::TLSAllocator(const char* name) : BaseAllocator(name), m_ThreadTable()
{
    // fetch_add returns the value from before the call: 0 for a first instance, 1 for a second.
    // The count rises in both cases, which matches the unconditional decrement in the destructor.
    if (s_InstanceCount.fetch_add(1) != 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template <class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::~TLSAllocator()
{
    s_InstanceCount.fetch_sub(1);
}

template <class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Allocate(const size_t size, const int alignment)
{
    UnderlyingAllocator* const allocator = t_ThreadAllocator<UnderlyingAllocator>;
    return allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
}

template <class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Reallocate(void* pointer, const size_t size, const int alignment)
{
    UnderlyingAllocator* const allocator = t_ThreadAllocator<UnderlyingAllocator>;
    return allocator != nullptr ? allocator->Reallocate(pointer, size, alignment) : nullptr;
}

template <class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::Deallocate(void* pointer)
{
    if (UnderlyingAllocator* const allocator = t_ThreadAllocator<UnderlyingAllocator>)
        allocator->Deallocate(pointer);
}

template <class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::TryDeallocate(void* pointer)
{
    UnderlyingAllocator* const allocator = t_ThreadAllocator<UnderlyingAllocator>;
    if (allocator == nullptr)
        return false;
    allocator->Deallocate(pointer);
    return true;
}

template <class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::Contains(const void* pointer) const
{
    const UnderlyingAllocator* const allocator = t_ThreadAllocator<UnderlyingAllocator>;
    return allocator != nullptr && allocator->Contains(pointer);
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetPtrSize(const void* pointer) const
{
    const UnderlyingAllocator* const allocator = t_ThreadAllocator<UnderlyingAllocator>;
    return allocator != nullptr ? allocator->GetPtrSize(pointer) : 0;
}

template <class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::IsUsableOnThisThread() const
{
    return t_ThreadAllocator<UnderlyingAllocator> != nullptr;
}

template <class UnderlyingAllocator>
template <class Function>
size_t TLSAllocator<UnderlyingAllocator>::SumOverThreads(Function function) const
{
    // Held over the whole walk: ThreadCleanup takes an entry out under the same lock before it
    // deletes the allocator, so an entry seen here is not deleted while its counter is read.
    AutoLock lock(m_TableMutex);
    size_t total = 0;
    for (const UnderlyingAllocator* allocator : m_ThreadTable)
    {
        // Cleanup leaves holes in the table, so a null entry does not mark its end.
        if (allocator != nullptr)
            total += function(*allocator);
    }
    return total;
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatedMemorySize() const
{
    return SumOverThreads([](const UnderlyingAllocator& allocator) { return allocator.GetAllocatedMemorySize(); });
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetReservedMemorySize() const
{
    return SumOverThreads([](const UnderlyingAllocator& allocator) { return allocator.GetReservedMemorySize(); });
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetBookKeepingMemorySize() const
{
    return SumOverThreads([](const UnderlyingAllocator& allocator) { return allocator.GetBookKeepingMemorySize(); });
}

template <class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadInitialize(BaseAllocator* allocator)
{
    // The cast is unchecked: the caller must pass an UnderlyingAllocator, and one made so that
    // ThreadCleanup can delete it.
    UnderlyingAllocator* const threadAllocator = static_cast<UnderlyingAllocator*>(allocator);
    t_ThreadAllocator<UnderlyingAllocator> = threadAllocator;

    // A thread beyond the table keeps its allocator but is not counted.
    AutoLock lock(m_TableMutex);
    for (UnderlyingAllocator*& entry : m_ThreadTable)
    {
        if (entry == nullptr)
        {
            // The first hole is taken and the loop stops, so the allocator is listed once and its
            // counters are not added twice.
            entry = threadAllocator;
            break;
        }
    }
}

template <class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadCleanup()
{
    UnderlyingAllocator* const allocator = t_ThreadAllocator<UnderlyingAllocator>;
    if (allocator == nullptr)
        return;
    // Unbinding comes first, so calls made on this thread from here on, even during the deletion
    // below, find no allocator.
    t_ThreadAllocator<UnderlyingAllocator> = nullptr;
    {
        AutoLock lock(m_TableMutex);
        for (UnderlyingAllocator*& entry : m_ThreadTable)
        {
            if (entry == allocator)
                entry = nullptr;
        }
    }
    // The thread's allocator is owned by its binding and ends here, after the table lock has been
    // released.
    DeleteWithLabel(allocator, MemoryLabel::Manager);
}

template <class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::FrameMaintenance(const bool cleanup)
{
    if (UnderlyingAllocator* const allocator = t_ThreadAllocator<UnderlyingAllocator>)
        allocator->FrameMaintenance(cleanup);
}

// The member definitions are in this source file, so another underlying type needs its own
// instantiation line here.
template class TLSAllocator<StackAllocator>;
