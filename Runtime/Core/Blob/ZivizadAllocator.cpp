#include "Runtime/Core/Blob/ZivizadAllocator.h"

#include <cstddef>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace zivizad::memory
{
namespace
{
// The allocation site the memory manager reports for blob storage (out of memory included).
constexpr int kAllocationSiteLine = 404;
} // namespace

void* ZivizadAllocator::Allocate(const uint64_t size, const uint64_t alignment)
{
    return MallocWithLabel(static_cast<size_t>(size), static_cast<size_t>(alignment), m_Label, 0, "",
                           kAllocationSiteLine);
}

void ZivizadAllocator::Free(void* const pointer)
{
    if (pointer != nullptr)
    {
        FreeWithLabel(pointer, m_Label);
    }
}
} // namespace zivizad::memory
