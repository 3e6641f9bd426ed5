// The executable's global operator new and delete, routed through the memory
// manager under label NewDelete. Linked only into the player and the memory
// tests. The throwing forms stop the process once the out-of-memory report has
// been made, since their callers never expect null.

#include <cstdlib>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
void* AllocateOrAbort(const size_t size, const size_t alignment, const char* file)
{
    // A request for zero bytes becomes 4, since operator new must return a non-null pointer even
    // then. The line is 0 because the real call site is unknown here; the file argument carries
    // the operator's name into a report instead.
    void* const pointer = GetMemoryManager().Allocate(size == 0 ? 4 : size, alignment, MemoryLabel::NewDelete,
                                                      kAllocateOptionNone, file, 0);
    // No std::bad_alloc is thrown and no new-handler is run.
    if (pointer == nullptr)
        std::abort();
    return pointer;
}

// Passes a failed allocation on as null, which makes a nothrow new-expression skip the
// constructor. Without the return-null option the manager still reports the failure. Size 0 goes
// through unchanged, as the manager itself raises it to 1.
void* AllocateNoThrow(const size_t size, const size_t alignment, const char* file) noexcept
{
    return GetMemoryManager().Allocate(size, alignment, MemoryLabel::NewDelete, kAllocateOptionNone, file, 0);
}

// Every delete form ends here, because the manager needs just the pointer and the label. The label
// must stay the one both allocation helpers use.
void Release(void* pointer) noexcept
{
    GetMemoryManager().Deallocate(pointer, MemoryLabel::NewDelete);
}
} // namespace

// 16 matches kDefaultMemoryAlignment.
void* operator new(const size_t size)
{
    return AllocateOrAbort(size, 16, "Overloaded New");
}

void* operator new[](const size_t size)
{
    return AllocateOrAbort(size, 16, "Overloaded New[]");
}

void* operator new(const size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, 16, "Overloaded New");
}

void* operator new[](const size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, 16, "Overloaded New[]");
}

// The compiler picks the align_val_t forms for types whose alignment exceeds the default for new,
// so the value is handed on as given.
void* operator new(const size_t size, const std::align_val_t alignment)
{
    return AllocateOrAbort(size, static_cast<size_t>(alignment), "Overloaded New");
}

void* operator new[](const size_t size, const std::align_val_t alignment)
{
    return AllocateOrAbort(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void* operator new(const size_t size, const std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<size_t>(alignment), "Overloaded New");
}

void* operator new[](const size_t size, const std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void operator delete(void* pointer) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer) noexcept
{
    Release(pointer);
}

// The size is only a hint from the compiler and is not needed to find the block.
void operator delete(void* pointer, size_t) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, size_t) noexcept
{
    Release(pointer);
}

// A new-expression calls this placement form itself when a constructor throws after the matching
// nothrow new.
void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    Release(pointer);
}

// Both hints are dropped, so over-aligned blocks take the same route back as ordinary ones.
void operator delete(void* pointer, size_t, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, size_t, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(pointer);
}
