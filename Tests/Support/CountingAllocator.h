#pragma once

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"

// Records every block handed out and freed, in order, over the engine heap.
class CountingAllocator final : public zivizad::memory::Allocator
{
public:
    void* Allocate(const uint64_t size, const uint64_t alignment) override
    {
        void* const block = m_Heap.Allocate(size, alignment);
        allocated.push_back(block);
        return block;
    }

    void Free(void* const pointer) override
    {
        freed.push_back(pointer);
        m_Heap.Free(pointer);
    }

    std::vector<void*> allocated;
    std::vector<void*> freed;

private:
    zivizad::memory::ZivizadAllocator m_Heap{MemoryLabel::Animation};
};

// Each block its own allocation of the system heap, as the leak checker sees
// the engine's labelled heap in sanitized builds.
class SystemHeapAllocator final : public zivizad::memory::Allocator
{
public:
    void* Allocate(const uint64_t size, const uint64_t alignment) override
    {
        return std::aligned_alloc(static_cast<size_t>(alignment),
                                  static_cast<size_t>((size + alignment - 1) / alignment * alignment));
    }

    void Free(void* const pointer) override { std::free(pointer); }
};
