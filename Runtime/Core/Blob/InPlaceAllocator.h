#pragma once

#include <cstdint>

#include "Runtime/Core/Blob/Allocator.h"

namespace zivizad::memory
{
// Hands out a caller-owned buffer front to back; Free does nothing. A full buffer answers
// null and leaves the cursor where it was, so the caller can fall back to another allocator.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* buffer, uint64_t size);

    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Free(void*) override {}

    uint8_t* GetCursor() const { return m_Cursor; }

private:
    uint8_t* m_Cursor;
    uint8_t* m_Start;
    uint64_t m_Size;
};
} // namespace zivizad::memory
