#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class BaseAllocator;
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

    bool IsInitialized() const { return __atomic_load_n(&m_IsInitialized, __ATOMIC_ACQUIRE); }
    // The process has one manager, so its routing flag is read without
    // reaching the manager first.
    static bool IsActive() { return __atomic_load_n(&s_IsActive, __ATOMIC_ACQUIRE); }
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
    // These flags, like MemoryManagerInstance::g_Manager, are read and written
    // only through the compiler's atomic built-ins: nearly every source
    // includes this header, and <atomic> would double what each one parses.
    bool m_IsInitialized;
    static inline constinit bool s_IsActive = false;
    TLSAllocator<StackAllocator>* m_TempAllocRouter;
    BaseAllocator* m_FallbackAllocator;
    // Held while the custom slots are scanned; the slots' own locks are taken
    // under it.
    mutable Mutex m_CustomAllocatorMutex;
    // A slot holding a value no greater than kMaxCustomAllocators is empty.
    uintptr_t m_CustomAllocators[kMaxCustomAllocators];
    BaseAllocator* m_AllocatorMap[kMemoryLabelCount];
};

namespace MemoryManagerInstance
{
// Set once the manager is built; read without a guard on every call.
extern constinit MemoryManager* g_Manager;
MemoryManager& Create();

// The calling thread's temporary stack while the manager routes labels.
inline StackAllocator* GetActiveTempStack()
{
    StackAllocator* const stack = t_ThreadAllocator<StackAllocator>;
    return stack != nullptr && MemoryManager::IsActive() ? stack : nullptr;
}
} // namespace MemoryManagerInstance

// The process-wide manager, built on first use.
inline MemoryManager& GetMemoryManager()
{
    MemoryManager* const manager = __atomic_load_n(&MemoryManagerInstance::g_Manager, __ATOMIC_ACQUIRE);
    return manager != nullptr ? *manager : MemoryManagerInstance::Create();
}

// The manager's routing of a labelled allocation and free, out of line.
void* ManagerMallocWithLabel(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
void ManagerFreeWithLabel(void* pointer, MemoryLabel label);

// Labelled allocation entry points. Thread-safe. Temporary allocations that
// fit the calling thread's stack are served inline; everything else goes
// through the manager.
DEROZ_INLINE_ALLOCATOR_PATH inline void* MallocWithLabel(const size_t size, const size_t alignment,
                                                         const MemoryLabel label, const int options, const char* file,
                                                         const int line)
{
    // Size 0 wraps around and takes the manager's path (which makes it 1).
    if (label == MemoryLabel::TempAlloc && size - 1 < StackAllocator::kMaxStackAllocation - 1 &&
        alignment <= kDefaultMemoryAlignment)
    {
        if (StackAllocator* const stack = MemoryManagerInstance::GetActiveTempStack())
        {
            if (void* const pointer = stack->AllocateInBlock(size, static_cast<int>(kDefaultMemoryAlignment)))
                return pointer;
        }
    }
    return ManagerMallocWithLabel(size, alignment, label, options, file, line);
}

DEROZ_INLINE_ALLOCATOR_PATH inline void FreeWithLabel(void* pointer, const MemoryLabel label)
{
    if (label == MemoryLabel::TempAlloc)
    {
        StackAllocator* const stack = MemoryManagerInstance::GetActiveTempStack();
        if (stack != nullptr && stack->DeallocateInBlock(pointer))
            return;
    }
    ManagerFreeWithLabel(pointer, label);
}

// Raw labelled storage for an object constructed in place by the caller.
void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line);
void DeleteWithLabel(void* pointer, MemoryLabel label) noexcept;

// A label together with the call site that names it, so that the typed
// NewWithLabel reports out of memory at its caller's file and line.
struct MemoryLabelAtSite
{
    // The builtins rather than std::source_location: clang 14 (the fuzz
    // build) cannot compile libstdc++ 12's <source_location>.
    MemoryLabelAtSite(const MemoryLabel memoryLabel, const char* const siteFile = __builtin_FILE(),
                      const int siteLine = __builtin_LINE())
        : label(memoryLabel), file(siteFile), line(siteLine)
    {
    }

    MemoryLabel label;
    const char* file;
    int line;
};

// Allocates an engine object under the label of its owner and constructs it.
// Null only when the allocation failed (the manager has reported it). Free it
// with DeleteWithLabel and the same label.
template <typename T, typename... Arguments>
T* NewWithLabel(const MemoryLabelAtSite label, Arguments&&... arguments)
{
    constexpr size_t alignment = alignof(T) > kDefaultMemoryAlignment ? alignof(T) : kDefaultMemoryAlignment;
    void* const memory = NewWithLabel(sizeof(T), label.label, alignment, label.file, label.line);
    if (memory == nullptr)
        return nullptr;
    return ::new (memory) T(static_cast<Arguments&&>(arguments)...);
}

// Destroys an object made by NewWithLabel<T> and frees it under its label;
// null does nothing. A polymorphic object is freed from its most-derived
// start, so it may be deleted through a base pointer with a virtual destructor.
template <typename T>
requires(!std::is_void_v<T>) void DeleteWithLabel(T* object, const MemoryLabel label) noexcept
{
    if (object == nullptr)
        return;
    using Object = std::remove_cv_t<T>;
    Object* const mutableObject = const_cast<Object*>(object);
    void* memory = mutableObject;
    if constexpr (std::is_polymorphic_v<Object>)
        memory = dynamic_cast<void*>(mutableObject);
    mutableObject->~Object();
    DeleteWithLabel(memory, label);
}
void* ReallocWithLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                       int line);

// Per-thread memory set-up and release; Thread calls them around every body.
void InitializeMemoryForCurrentThread();
void CleanupMemoryForCurrentThread();

#define DEROZ_MALLOC(label, size) MallocWithLabel((size), kDefaultMemoryAlignment, (label), 0, __FILE__, __LINE__)
#define DEROZ_MALLOC_ALIGNED(label, size, alignment)                                                                   \
    MallocWithLabel((size), (alignment), (label), 0, __FILE__, __LINE__)
#define DEROZ_FREE(label, pointer) FreeWithLabel((pointer), (label))
