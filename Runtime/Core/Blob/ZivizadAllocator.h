#pragma once

#include <cstdint>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

namespace zivizad::memory
{
// Blob storage from the engine's labelled heap, under the label given at construction.
class ZivizadAllocator final : public Allocator
{
public:
    explicit ZivizadAllocator(const MemoryLabel label) : m_Label(label) {}

    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Free(void* pointer) override;

    MemoryLabel GetLabel() const { return m_Label; }

private:
    const MemoryLabel m_Label;
};
} // namespace zivizad::memory
