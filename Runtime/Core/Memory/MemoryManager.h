#pragma once

#include <cstddef>

#include "Runtime/Core/Memory/MemoryLabel.h"

// Bit 0: the caller accepts failure; a failed allocation then returns null
// without any report.
enum AllocateOptions : int
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

constexpr size_t kDefaultMemoryAlignment = 16;

// Labelled allocation entry points. Thread-safe.
void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line);
void FreeWithLabel(void* pointer, MemoryLabel label);
void DeleteWithLabel(void* pointer, MemoryLabel label) noexcept;
void* ReallocWithLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                       const char* file, int line);

// Per-thread memory set-up and release; Thread calls them around every body.
void InitializeMemoryForCurrentThread();
void CleanupMemoryForCurrentThread();

#define DEROZ_MALLOC(label, size) MallocWithLabel((size), kDefaultMemoryAlignment, (label), 0, __FILE__, __LINE__)
#define DEROZ_MALLOC_ALIGNED(label, size, alignment) \
    MallocWithLabel((size), (alignment), (label), 0, __FILE__, __LINE__)
#define DEROZ_FREE(label, pointer) FreeWithLabel((pointer), (label))
