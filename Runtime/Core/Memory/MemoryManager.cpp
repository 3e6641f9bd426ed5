#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

// Interim routing: every label is served by the C heap until the label
// allocators are in place. The entry points keep their final signatures.

void* MallocWithLabel(const size_t size, const size_t alignment, MemoryLabel, int, const char*, int)
{
    const size_t effectiveAlignment = alignment < sizeof(void*) ? sizeof(void*) : alignment;
    void* block = nullptr;
    if (posix_memalign(&block, effectiveAlignment, size == 0 ? 1 : size) != 0)
        return nullptr;
    return block;
}

void* NewWithLabel(const size_t size, const MemoryLabel label, const size_t alignment, const char* file,
                   const int line)
{
    return MallocWithLabel(size, alignment, label, 0, file, line);
}

void FreeWithLabel(void* pointer, MemoryLabel)
{
    std::free(pointer);
}

void DeleteWithLabel(void* pointer, const MemoryLabel label) noexcept
{
    FreeWithLabel(pointer, label);
}

void* ReallocWithLabel(void* pointer, const size_t size, const size_t alignment, const MemoryLabel label,
                       const int options, const char* file, const int line)
{
    if (pointer == nullptr)
        return MallocWithLabel(size, alignment, label, options, file, line);
    if (size == 0)
    {
        FreeWithLabel(pointer, label);
        return nullptr;
    }
    void* block = MallocWithLabel(size, alignment, label, options, file, line);
    if (block == nullptr)
        return nullptr;
    const size_t oldSize = malloc_usable_size(pointer);
    std::memcpy(block, pointer, oldSize < size ? oldSize : size);
    std::free(pointer);
    return block;
}

void InitializeMemoryForCurrentThread()
{
}

void CleanupMemoryForCurrentThread()
{
}
