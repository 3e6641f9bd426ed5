#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Threads/Mutex.h"

class BaseAllocator;
class StackAllocator;
template <class UnderlyingAllocator>
class TLSAllocator;
template <MemoryLabel kLabel>
class LabelledString;

// Bit 0: the caller accepts failure; a failed allocation then returns null
// without any report.
enum AllocateOptions : int
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

constexpr size_t kDefaultMemoryAlignment = 16;

// Maps every label to its allocator and routes allocations, reallocations and
// frees to it. Before the main thread's initialisation and after its teardown
// every label is served by the fallback heap. The manager and its allocators
// live in a static arena, so memory can be had before anything else exists.
class MemoryManager
{
public:
    static constexpr int kMaxAllocators = 16;

    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void Deallocate(void* pointer, MemoryLabel label);
    void* Reallocate(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                     int line);

    // The label's allocator; null for an empty custom slot.
    BaseAllocator* GetAllocator(MemoryLabel label) const;
    BaseAllocator* GetAllocatorContainingPtr(const void* pointer) const;
    // Frees a block whose label is unknown.
    void DeallocateFromOwner(void* pointer);

    // Per-thread set-up and release; the main thread's first call builds the
    // allocators and its cleanup tears them down again.
    void ThreadInitialize(size_t stackSize);
    void ThreadCleanup();
    void FrameMaintenance(bool cleanup);
    void ThreadFrameMaintenance();
    // Resizes the calling thread's (empty) temporary stack.
    void SetTempAllocatorSize(size_t size);

    void OutOfMemoryError(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);
    void AppendMemoryOverview(LabelledString<MemoryLabel::TempAlloc>& text) const;

    bool IsInitialized() const { return m_IsInitialized.load(std::memory_order_acquire); }
    bool IsActive() const { return m_IsActive.load(std::memory_order_acquire); }
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetRegisteredAllocator(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackAllocator; }

private:
    void InitializeMainThread();
    void RegisterAllocator(BaseAllocator* allocator);
    // False (after logging) when size + alignment + 64 KB would overflow.
    static bool CheckAllocationSize(size_t size, size_t alignment, int options);

    int32_t m_NumAllocators;
    BaseAllocator* m_Allocators[kMaxAllocators];
    std::atomic<bool> m_IsInitialized;
    std::atomic<bool> m_IsActive;
    TLSAllocator<StackAllocator>* m_TempAllocRouter;
    BaseAllocator* m_FallbackAllocator;
    // Held while the custom slots are scanned; the slots' own locks are taken
    // under it.
    mutable Mutex m_CustomAllocatorMutex;
    // A slot holding a value no greater than kMaxCustomAllocators is empty.
    uintptr_t m_CustomAllocators[kMaxCustomAllocators];
    BaseAllocator* m_AllocatorMap[kMemoryLabelCount];
};

// The process-wide manager, built on first use.
MemoryManager& GetMemoryManager();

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
