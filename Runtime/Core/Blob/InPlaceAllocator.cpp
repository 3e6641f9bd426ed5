#include "Runtime/Core/Blob/InPlaceAllocator.h"

namespace zivizad::memory
{
InPlaceAllocator::InPlaceAllocator(void* const buffer, const uint64_t size)
    : m_Cursor(static_cast<uint8_t*>(buffer)), m_Start(static_cast<uint8_t*>(buffer)), m_Size(size)
{
}

void* InPlaceAllocator::Allocate(const uint64_t size, const uint64_t alignment)
{
    const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
    const uintptr_t aligned = (cursor + (alignment - 1)) & ~static_cast<uintptr_t>(alignment - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Start) + m_Size;
    // Unsigned compares: a huge request or a wrapped sum is refused, not folded back into the buffer.
    if (aligned < cursor || aligned > end || size > end - aligned)
    {
        return nullptr;
    }
    m_Cursor = reinterpret_cast<uint8_t*>(aligned + size);
    return reinterpret_cast<void*>(aligned);
}
} // namespace zivizad::memory
