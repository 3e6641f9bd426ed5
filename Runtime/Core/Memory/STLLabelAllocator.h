/*
 * Lets a container draw its buffers from MallocWithLabel and return them through FreeWithLabel,
 * with the label fixed at compile time. The allocator holds no state, so copies, rebound versions
 * and default-constructed ones are interchangeable.
 */
#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

// A standard-library allocator that charges its blocks to one memory label,
// for containers (and sparsehash maps) whose buffers must carry their owner.
template <class T, MemoryLabel Label>
struct STLLabelAllocator
{
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = size_t;
    using difference_type = ptrdiff_t;

    // Has to be spelled out: std::allocator_traits can only rebind templates whose parameters are
    // all types, and Label is a value.
    template <class U>
    struct rebind
    {
        using other = STLLabelAllocator<U, Label>;
    };

    STLLabelAllocator() = default;
    template <class U>
    STLLabelAllocator(const STLLabelAllocator<U, Label>&)
    {
    }

    T* allocate(const size_t count, const void* = nullptr)
    {
        // Raises small alignments to the default: alignof 4 gives 16, while alignof 32 stays 32.
        const size_t alignment = alignof(T) < kDefaultMemoryAlignment ? kDefaultMemoryAlignment : alignof(T);
        return static_cast<T*>(MallocWithLabel(count * sizeof(T), alignment, Label, 0, __FILE__, __LINE__));
    }
    void deallocate(T* pointer, size_t) { FreeWithLabel(pointer, Label); }
    size_t max_size() const { return static_cast<size_t>(-1) / sizeof(T); }
    T* address(T& value) const { return &value; }
    const T* address(const T& value) const { return &value; }
    template <class U, class... Args>
    void construct(U* pointer, Args&&... args)
    {
        ::new (static_cast<void*>(pointer)) U(static_cast<Args&&>(args)...);
    }
    template <class U>
    void destroy(U* pointer)
    {
        pointer->~U();
    }

    // Always equal for the same label, so containers may hand buffers to each other instead of
    // copying elements.
    template <class U>
    bool operator==(const STLLabelAllocator<U, Label>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const STLLabelAllocator<U, Label>&) const
    {
        return false;
    }
};
