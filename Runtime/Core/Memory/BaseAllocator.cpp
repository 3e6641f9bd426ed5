/*
 * Gives each allocator its identifier and zeroed counters, and builds a default TryDeallocate from
 * the subclass's Contains and Deallocate.
 */
#include "Runtime/Core/Memory/BaseAllocator.h"

#include <atomic>

namespace
{
// Identifiers start after 16; the first allocator built gets 17.
std::atomic<int32_t> s_NextAllocatorIdentifier{16};
} // namespace

// Keeps the name's pointer, not a copy, so the string must outlive the allocator.
BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1) + 1), m_NumAllocations(0),
      m_TotalRequestedBytes(0), m_TotalReservedBytes(0), m_PeakRequestedBytes(0), m_BookKeepingMemoryUsage(0)
{
}

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::TryDeallocate(void* pointer)
{
    if (!Contains(pointer))
        return false;
    Deallocate(pointer);
    return true;
}
