/*
 * Routes labelled allocations to the allocator mapped to their label, and frees or resizes blocks
 * through that allocator or, when it does not own them, through a search for the owner. Before
 * InitializeMainThread and after the main thread's ThreadCleanup the fallback heap serves
 * requests; between the two s_IsActive is set and the label map decides. TempAlloc takes a
 * shortcut to the calling thread's stack, installed by ThreadInitialize, and turns into
 * TempOverflow on a thread without one. The manager and the allocators it builds sit in a static
 * arena, so placing these objects needs no heap.
 */
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/DerozDefaultAllocator.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
using DefaultAllocator = DerozDefaultAllocator<LowLevelAllocator>;
using FallbackAllocator = DynamicHeapAllocator<LowLevelAllocator>;
using TempAllocRouter = TLSAllocator<StackAllocator>;

constexpr size_t kFallbackPoolSize = 1024 * 1024;
constexpr size_t kMainThreadStackSize = 1024 * 1024;
constexpr size_t kWorkerThreadStackSize = 64 * 1024;
constexpr int kTempJobBlockSize = 256 * 1024;
constexpr int kTempJobMaxBlocks = 64;
constexpr size_t kOverflowMargin = 65536;
constexpr size_t kOutOfMemoryReportCapacity = 30720;

// The manager and the eight allocators it builds, placed one after another.
constexpr size_t ArenaSlot(const size_t size)
{
    // Rounds up to a multiple of 64, so each slot keeps the arena's alignment: 100 becomes 163 &
    // ~63 = 128, and 128 stays 128.
    return (size + 63) & ~size_t(63);
}
constexpr size_t kArenaSize = ArenaSlot(sizeof(MemoryManager)) + ArenaSlot(sizeof(FallbackAllocator)) +
                              4 * ArenaSlot(sizeof(DefaultAllocator)) + ArenaSlot(sizeof(ThreadsafeLinearAllocator)) +
                              ArenaSlot(sizeof(IphoneNewLabelAllocator)) + ArenaSlot(sizeof(TempAllocRouter));

alignas(64) unsigned char s_Arena[kArenaSize];
size_t s_ArenaUsed = 0;

// Only the manager's construction and the main thread's initialisation (before
// other engine threads exist) take from the arena.
void* ArenaAllocate(const size_t size)
{
    const size_t slot = ArenaSlot(size);
    // kArenaSize has room for exactly the objects summed above; an ArenaNew without its own term
    // in that sum aborts here once the room runs out.
    if (s_ArenaUsed + slot > kArenaSize)
        std::abort();
    void* const memory = s_Arena + s_ArenaUsed;
    s_ArenaUsed += slot;
    return memory;
}

template <class Allocator, class... Arguments>
Allocator* ArenaNew(Arguments&&... arguments)
{
    return new (ArenaAllocate(sizeof(Allocator))) Allocator(static_cast<Arguments&&>(arguments)...);
}

// Returns at least 16, otherwise the next multiple of 16: 24 gives (23 | 15) + 1 = 32, and 32
// stays 32. Applying it twice changes nothing, so Allocate can run it again on each turn of its
// loop.
size_t AlignToSixteen(const size_t alignment)
{
    return alignment <= 16 ? 16 : ((alignment - 1) | 15) + 1;
}

bool IsTemporaryGroupLabel(const MemoryLabel label)
{
    return label == MemoryLabel::TempLabels || label == MemoryLabel::TempJobAlloc || label == MemoryLabel::TempOverflow;
}

// The caller's option picks the severity: a caller prepared for null gets a warning, the others an
// assertion.
[[gnu::cold]] [[gnu::noinline]] void ReportSizeOverflow(const int options)
{
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) != 0)
        WarningString("Overflow in memory allocator.");
    else
        AssertString("Overflow in memory allocator.");
}

// Guards against reporting while a report is being built (the report itself
// allocates temporary memory).
thread_local bool t_ReportingOutOfMemory = false;
} // namespace

// Constant initialisation means no later static constructor can reset the pointer after an early
// Create has set it.
constinit MemoryManager* MemoryManagerInstance::g_Manager = nullptr;

MemoryManager& MemoryManagerInstance::Create()
{
    // The function-local static makes construction happen once even if threads race here. The
    // release store then publishes a fully built manager to readers that load the pointer with
    // acquire.
    static MemoryManager* const manager = new (ArenaAllocate(sizeof(MemoryManager))) MemoryManager();
    __atomic_store_n(&g_Manager, manager, __ATOMIC_RELEASE);
    return *manager;
}

MemoryManager::MemoryManager()
    : m_NumAllocators(0), m_Allocators(), m_IsInitialized(false), m_TempAllocRouter(nullptr),
      m_FallbackAllocator(nullptr), m_CustomAllocators(), m_AllocatorMap()
{
    LowLevelAllocator::ConfigureSystemHeap();
    // The fallback heap is not registered in m_Allocators, so ThreadCleanup does not destroy it
    // and the owner search has to test it separately.
    m_FallbackAllocator = ArenaNew<FallbackAllocator>(kFallbackPoolSize, size_t(0), true, "ALLOC_FALLBACK");
    std::fill(std::begin(m_AllocatorMap), std::end(m_AllocatorMap), m_FallbackAllocator);
    // Values from 1 to kMaxCustomAllocators mark a slot that holds no allocator; GetAllocator and
    // the owner search read anything larger as an allocator's address.
    for (int slot = 0; slot < kMaxCustomAllocators; ++slot)
        m_CustomAllocators[slot] = static_cast<uintptr_t>(slot) + 1;
}

// Table order matters: GetAllocatorContainingPtr searches from the front, and ThreadCleanup
// destroys from the back.
void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators < kMaxAllocators)
        m_Allocators[m_NumAllocators++] = allocator;
}

void MemoryManager::InitializeMainThread()
{
    BaseAllocator* const defaultAllocator = ArenaNew<DefaultAllocator>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    // This fill has to precede the single assignments below, which it would otherwise overwrite.
    // Labels without an assignment of their own, TempOverflow among them, stay with the default
    // allocator.
    std::fill(std::begin(m_AllocatorMap), std::end(m_AllocatorMap), defaultAllocator);

    BaseAllocator* const tempJob =
        ArenaNew<ThreadsafeLinearAllocator>(kTempJobBlockSize, kTempJobMaxBlocks, "ALLOC_TEMP_JOB");
    RegisterAllocator(tempJob);
    m_AllocatorMap[MemoryLabelId(MemoryLabel::TempJobAlloc)] = tempJob;

    BaseAllocator* const newDelete = ArenaNew<IphoneNewLabelAllocator>("IOS new_delete");
    RegisterAllocator(newDelete);
    m_AllocatorMap[MemoryLabelId(MemoryLabel::NewDelete)] = newDelete;

    BaseAllocator* const gameObject = ArenaNew<DefaultAllocator>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject);
    BaseAllocator* const gfx = ArenaNew<DefaultAllocator>("ALLOC_GFX");
    RegisterAllocator(gfx);
    BaseAllocator* const profiler = ArenaNew<DefaultAllocator>("ALLOC_PROFILER");
    RegisterAllocator(profiler);

    for (const MemoryLabel label :
         {MemoryLabel::DynamicGeometry, MemoryLabel::VertexData, MemoryLabel::ImmediateGeometry, MemoryLabel::Geometry,
          MemoryLabel::BatchedGeometry, MemoryLabel::Texture})
        m_AllocatorMap[MemoryLabelId(label)] = gfx;
    m_AllocatorMap[MemoryLabelId(MemoryLabel::BaseObject)] = gameObject;
    for (const MemoryLabel label :
         {MemoryLabel::Profiler, MemoryLabel::MemoryProfiler, MemoryLabel::MemoryProfilerString})
        m_AllocatorMap[MemoryLabelId(label)] = profiler;

    m_TempAllocRouter = ArenaNew<TempAllocRouter>("ALLOC_TEMP_THREAD");
    m_AllocatorMap[MemoryLabelId(MemoryLabel::TempAlloc)] = m_TempAllocRouter;
    RegisterAllocator(m_TempAllocRouter);

    // The flags go up last. Until s_IsActive is set, Allocate keeps using the fallback heap, so a
    // half-filled map is not consulted; the release order makes the finished map visible to a
    // thread that reads the flag with acquire.
    __atomic_store_n(&m_IsInitialized, true, __ATOMIC_RELEASE);
    __atomic_store_n(&s_IsActive, true, __ATOMIC_RELEASE);
}

inline bool MemoryManager::CheckAllocationSize(const size_t size, const size_t alignment, const int options)
{
    // Leaves headroom for what allocators add to a request: size + alignment + 65536 must still
    // fit in size_t, so a size of SIZE_MAX - 100 is rejected. The 1 GiB limit on alignment also
    // keeps the later casts to int in range.
    size_t total = 0;
    if (__builtin_expect(!__builtin_add_overflow(size, alignment, &total) &&
                             !__builtin_add_overflow(total, kOverflowMargin, &total) && alignment <= (size_t(1) << 30),
                         1))
        return true;
    ReportSizeOverflow(options);
    return false;
}

BaseAllocator* MemoryManager::GetAllocator(const MemoryLabel label) const
{
    // Ids below kMemoryLabelCount index the map without a lock. Higher ones name custom slots, so
    // kMemoryLabelCount + 3 is slot 3; an id out of range or a slot without an allocator yields
    // null.
    const int32_t id = MemoryLabelId(label);
    if (id >= 0 && id < kMemoryLabelCount)
        return m_AllocatorMap[id];
    const int32_t slot = id - kMemoryLabelCount;
    if (slot < 0 || slot >= kMaxCustomAllocators)
        return nullptr;
    AutoLock lock(m_CustomAllocatorMutex);
    const uintptr_t entry = m_CustomAllocators[slot];
    return entry <= static_cast<uintptr_t>(kMaxCustomAllocators) ? nullptr : reinterpret_cast<BaseAllocator*>(entry);
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemoryLabel label, const int options, const char* file,
                              const int line)
{
    // Runs at most twice: a TempAlloc request that the thread's stack cannot serve comes round
    // again as TempOverflow, which takes the ordinary path. A size of 0 is raised to 1.
    for (;;)
    {
        size = std::max<size_t>(size, 1);
        alignment = AlignToSixteen(alignment);
        if (!CheckAllocationSize(size, alignment, options))
            return nullptr;

        // While the manager is inactive the label is ignored, and a failure is returned as null
        // without an out-of-memory report.
        if (!IsActive())
            return m_FallbackAllocator->Allocate(size, static_cast<int>(alignment));

        // The router's work done directly: the calling thread's stack, no lock.
        if (label == MemoryLabel::TempAlloc)
        {
            StackAllocator* const stack = TempAllocRouter::GetCurrentAllocator();
            if (stack != nullptr)
            {
                // Allocate tries the block first, then its overflow allocator.
                if (void* const pointer = stack->Allocate(size, static_cast<int>(alignment)))
                    return pointer;
            }
            label = MemoryLabel::TempOverflow;
            continue;
        }

        BaseAllocator* const allocator = GetAllocator(label);
        void* const pointer = allocator != nullptr ? allocator->Allocate(size, static_cast<int>(alignment)) : nullptr;
        // An unknown label counts as a failed allocation too. Unless the caller accepts null, the
        // failure is reported before null is returned.
        if (pointer == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            OutOfMemoryError(size, alignment, label, line, file);
        return pointer;
    }
}

// Null is ignored. A TempAlloc pointer goes to the calling thread's own stack, so it has to be
// freed on the thread that allocated it; without a stack it is treated as TempOverflow, mirroring
// Allocate.
void MemoryManager::Deallocate(void* pointer, MemoryLabel label)
{
    if (pointer == nullptr)
        return;
    // The label says nothing about the owner here: the block may come from the fallback heap
    // whatever label it was requested under.
    if (!IsActive())
    {
        DeallocateFromOwner(pointer);
        return;
    }
    if (label == MemoryLabel::TempAlloc)
    {
        StackAllocator* const stack = TempAllocRouter::GetCurrentAllocator();
        if (stack != nullptr)
        {
            stack->TryDeallocate(pointer);
            return;
        }
        label = MemoryLabel::TempOverflow;
    }
    BaseAllocator* const allocator = GetAllocator(label);
    // Temporary labels go straight to their allocator, with no ownership test and no search, so
    // the label must match the one used to allocate.
    if (IsTemporaryGroupLabel(label) && allocator != nullptr)
    {
        allocator->Deallocate(pointer);
        return;
    }
    // A block freed under a wrong regular label still reaches its owner.
    if (allocator == nullptr || !allocator->TryDeallocate(pointer))
        DeallocateFromOwner(pointer);
}

// While the manager is active, a pointer that no allocator claims is taken for a C heap block and
// passed to free. While inactive it is left alone, because its allocator may already have been
// destroyed.
void MemoryManager::DeallocateFromOwner(void* pointer)
{
    if (BaseAllocator* const owner = GetAllocatorContainingPtr(pointer))
    {
        owner->Deallocate(pointer);
        return;
    }
    if (IsActive())
        std::free(pointer);
}

// Asks the registered allocators first, then the fallback heap, the custom allocators and finally
// the router; null means that none of them claims the pointer. The cost grows with the number of
// allocators, so the normal paths try the label's allocator before coming here.
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* pointer) const
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* const allocator = m_Allocators[i];
        // Allocators that are unusable on this thread are skipped. The router is one of the
        // registered allocators and may be skipped this way, which is why it is asked again at the
        // end.
        if (allocator->IsUsableOnThisThread() && allocator->Contains(pointer))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(pointer))
        return m_FallbackAllocator;
    {
        // The lock is held across the Contains calls, so a custom allocator's Contains must not
        // wait for a thread that needs this mutex.
        AutoLock lock(m_CustomAllocatorMutex);
        for (const uintptr_t entry : m_CustomAllocators)
        {
            if (entry <= static_cast<uintptr_t>(kMaxCustomAllocators))
                continue;
            BaseAllocator* const allocator = reinterpret_cast<BaseAllocator*>(entry);
            if (allocator->Contains(pointer))
                return allocator;
        }
    }
    TempAllocRouter* const router = m_TempAllocRouter;
    if (router != nullptr && router->Contains(pointer))
        return router;
    return nullptr;
}

void* MemoryManager::Reallocate(void* pointer, const size_t size, size_t alignment, MemoryLabel label,
                                const int options, const char* file, const int line)
{
    if (pointer == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    // Unlike Allocate, which turns a size of 0 into 1, a resize to 0 frees the block and returns
    // null. That null is not reported as an error.
    if (size == 0)
    {
        Deallocate(pointer, label);
        return nullptr;
    }
    alignment = AlignToSixteen(alignment);
    if (!CheckAllocationSize(size, alignment, options))
        return nullptr;
    if (!IsActive())
        return m_FallbackAllocator->Reallocate(pointer, size, static_cast<int>(alignment));

    const bool acceptsFailure = (options & kAllocateOptionReturnNullIfOutOfMemory) != 0;
    if (label == MemoryLabel::TempAlloc)
    {
        TempAllocRouter* const router = m_TempAllocRouter;
        // On a thread with its own stack the router resizes the block; elsewhere the block is
        // handled as TempOverflow, the label under which Allocate would have served it.
        if (router != nullptr && router->IsUsableOnThisThread())
        {
            void* const resized = router->Reallocate(pointer, size, static_cast<int>(alignment));
            if (resized == nullptr && !acceptsFailure)
                OutOfMemoryError(size, alignment, label, line, file);
            return resized;
        }
        label = MemoryLabel::TempOverflow;
    }

    BaseAllocator* const allocator = GetAllocator(label);
    // Temporary labels are trusted to name the owner, as in Deallocate. For the others Contains
    // decides whether the allocator may resize the block in its own way or the block has to move.
    if (IsTemporaryGroupLabel(label) || (allocator != nullptr && allocator->Contains(pointer)))
    {
        void* const resized =
            allocator != nullptr ? allocator->Reallocate(pointer, size, static_cast<int>(alignment)) : nullptr;
        if (resized == nullptr && !acceptsFailure)
            OutOfMemoryError(size, alignment, label, line, file);
        return resized;
    }

    // The block belongs to another allocator: move it under this label.
    void* const moved = Allocate(size, alignment, label, options, file, line);
    // The new block is taken before the old one is touched, so on failure the caller still holds a
    // valid old block.
    if (moved == nullptr)
        return nullptr;
    // A block without an owner is measured as a C heap block, matching how DeallocateFromOwner
    // frees it. The copy takes the smaller size: 64 bytes when growing from 64 to 256, 32 when
    // shrinking from 64 to 32.
    const BaseAllocator* const owner = GetAllocatorContainingPtr(pointer);
    const size_t oldSize = owner != nullptr ? owner->GetPtrSize(pointer) : malloc_usable_size(pointer);
    std::memcpy(moved, pointer, std::min(oldSize, size));
    DeallocateFromOwner(pointer);
    return moved;
}

// Gives the calling thread its temporary stack, and on the first main-thread call builds the
// allocators beforehand, since the router and the label map must exist first. A stackSize of 0
// selects the default. A repeated call on the same thread changes nothing.
void MemoryManager::ThreadInitialize(const size_t stackSize)
{
    const bool isMainThread = Thread::CurrentThreadIsMainThread();
    size_t defaultSize = kWorkerThreadStackSize;
    // IsInitialized, unlike IsActive, is not cleared by ThreadCleanup, so the allocators are not
    // built a second time after shutdown; the router is null by then and the call returns below.
    if (isMainThread && !IsInitialized())
    {
        InitializeMainThread();
        defaultSize = kMainThreadStackSize;
    }

    TempAllocRouter* const router = m_TempAllocRouter;
    if (router == nullptr || router->IsUsableOnThisThread())
        return;
    // The last label names the allocator for requests the stack block cannot hold: the main thread
    // overflows into TempJobAlloc, other threads into TempOverflow. If this allocation fails, the
    // thread has no stack and its TempAlloc requests go to TempOverflow.
    StackAllocator* const stack = NewWithLabel<StackAllocator>(
        MemoryLabel::Manager, stackSize != 0 ? stackSize : defaultSize,
        isMainThread ? MemoryLabel::TempJobAlloc : MemoryLabel::TempOverflow, "ALLOC_TEMP_THREAD");
    if (stack == nullptr)
        return;
    router->ThreadInitialize(stack);
}

// Each thread releases its per-thread state in every registered allocator. On the main thread this
// also shuts the allocators down, so other threads must have finished using them by then.
void MemoryManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (!Thread::CurrentThreadIsMainThread() || !IsActive())
        return;

    // Later frees of blocks whose owner is gone are ignored; the fallback
    // heap serves every label again.
    m_TempAllocRouter = nullptr;
    // Cleared before the first destructor runs, so that requests made during the teardown go to
    // the fallback heap and not to an allocator being destroyed.
    __atomic_store_n(&s_IsActive, false, __ATOMIC_RELEASE);
    for (int i = m_NumAllocators - 1; i >= 0; --i)
    {
        // The destructors are called directly because the objects were placed in the arena, whose
        // storage is not returned. Going backwards destroys the router first and the default
        // allocator last.
        m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    std::fill(std::begin(m_AllocatorMap), std::end(m_AllocatorMap), m_FallbackAllocator);
}

void MemoryManager::FrameMaintenance(const bool cleanup)
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadFrameMaintenance()
{
    if (TempAllocRouter* const router = m_TempAllocRouter)
        router->FrameMaintenance(false);
}

void MemoryManager::SetTempAllocatorSize(const size_t size)
{
    TempAllocRouter* const router = m_TempAllocRouter;
    if (router == nullptr)
        return;
    // Reaches only the calling thread's stack; other threads keep their block size.
    if (StackAllocator* const stack = router->GetCurrentAllocator())
        stack->SetBlockSize(size);
}

void MemoryManager::OutOfMemoryError(const size_t size, const size_t alignment, const MemoryLabel label, const int line,
                                     const char* file)
{
    // Building the text allocates, and that may fail as well. The nested failure returns here
    // silently instead of recursing.
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;
    {
        TempString text;
        // Reserving the whole capacity up front spares the string repeated growth while memory is
        // short. The inner braces destroy it before the flag is cleared, so its release is still
        // covered by the guard.
        text.reserve(kOutOfMemoryReportCapacity);
        text += "Could not allocate memory: System out of memory!\n";
        text += FormatTempString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
                                 static_cast<int>(alignment), GetMemoryLabelName(label));
        text += FormatTempString("Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
        AppendMemoryOverview(text);
        ConsolePrintf("%s", text.c_str());
        SevereErrorString(text.c_str());
    }
    t_ReportingOutOfMemory = false;
}

// Covers the registered allocators only; blocks in the fallback heap and in custom allocators do
// not appear in these figures.
void MemoryManager::AppendMemoryOverview(TempString& text) const
{
    text += "Memory overview\n\n";
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        const BaseAllocator* const allocator = m_Allocators[i];
        text += FormatTempString("[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                                 allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(),
                                 allocator->GetReservedMemorySize());
    }
}

void* ManagerMallocWithLabel(const size_t size, const size_t alignment, const MemoryLabel label, const int options,
                             const char* file, const int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void ManagerFreeWithLabel(void* pointer, const MemoryLabel label)
{
    GetMemoryManager().Deallocate(pointer, label);
}

// Passes no options, so a failure is reported through OutOfMemoryError, or as an assertion when
// the size overflows, before null comes back.
void* NewWithLabel(const size_t size, const MemoryLabel label, const size_t alignment, const char* file, const int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, kAllocateOptionNone, file, line);
}

void DeleteWithLabel(void* pointer, const MemoryLabel label) noexcept
{
    GetMemoryManager().Deallocate(pointer, label);
}

void* ReallocWithLabel(void* pointer, const size_t size, const size_t alignment, const MemoryLabel label,
                       const int options, const char* file, const int line)
{
    return GetMemoryManager().Reallocate(pointer, size, alignment, label, options, file, line);
}

void InitializeMemoryForCurrentThread()
{
    GetMemoryManager().ThreadInitialize(0);
}

// On the main thread this shuts down the registered allocators, so it belongs after the cleanup of
// the other threads.
void CleanupMemoryForCurrentThread()
{
    GetMemoryManager().ThreadCleanup();
}
