#include "Platform/ManagedRuntime/ManagedHeap.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedGC.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace
{
// Hidden class word in front of runtime-typed objects; 16 bytes keep the
// object 16-byte aligned.
constexpr size_t kClassWordSize = 16;

void RunFinalizer(void* object, void*)
{
    System::Object* const managed = static_cast<System::Object*>(object);
    try
    {
        managed->Finalize();
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        ManagedReportUnhandledException(wrapper.GetException());
    }
}

// Strong handles. Slots live in uncollectable memory so the collector sees
// them as roots; free slots are chained through a plain index list.
class HandleTable
{
public:
    uint32_t New(System::Object* object)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_FreeSlots.empty() && !Grow())
            return 0;
        const uint32_t slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
        m_Slots[slot] = object;
        m_Used[slot] = true;
        return slot + 1;
    }

    System::Object* GetTarget(const uint32_t handle)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const uint32_t slot = handle - 1;
        if (handle == 0 || slot >= m_Capacity || !m_Used[slot])
            return nullptr;
        return m_Slots[slot];
    }

    void Free(const uint32_t handle)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const uint32_t slot = handle - 1;
        if (handle == 0 || slot >= m_Capacity || !m_Used[slot])
            return;
        m_Slots[slot] = nullptr;
        m_Used[slot] = false;
        m_FreeSlots.push_back(slot);
    }

private:
    // False when the table is at its limit or the collector has no memory.
    bool Grow()
    {
        if (m_Capacity >= kMaxCapacity)
            return false;
        const uint32_t newCapacity = m_Capacity == 0 ? 1024 : m_Capacity * 2;
        System::Object** const slots =
            static_cast<System::Object**>(GC_MALLOC_UNCOLLECTABLE(newCapacity * sizeof(System::Object*)));
        if (slots == nullptr)
            return false;
        std::memset(slots, 0, newCapacity * sizeof(System::Object*));
        if (m_Slots != nullptr)
        {
            std::memcpy(slots, m_Slots, m_Capacity * sizeof(System::Object*));
            GC_FREE(m_Slots);
        }
        m_Slots = slots;
        m_Used.resize(newCapacity, false);
        for (uint32_t slot = newCapacity; slot > m_Capacity; --slot)
            m_FreeSlots.push_back(slot - 1);
        m_Capacity = newCapacity;
        return true;
    }

    static constexpr uint32_t kMaxCapacity = 1u << 30; // handles are slot + 1 in 32 bits

    std::mutex m_Mutex;
    System::Object** m_Slots = nullptr;
    uint32_t m_Capacity = 0;
    std::vector<bool> m_Used;
    std::vector<uint32_t> m_FreeSlots;
};

HandleTable& GetHandleTable()
{
    static HandleTable* const table = new HandleTable(); // never destroyed: handles outlive static destructors
    return *table;
}
} // namespace

namespace
{
// Each thread counts the bytes it requests in a counter of its own, written by
// it alone (no locked add per allocation); readers sum the threads' counters.
// Constant-initialised and trivially destroyed, so reaching it costs no guard;
// a second thread-local object, set up once it is listed, unlists it at exit.
struct ThreadAllocationCounter
{
    std::atomic<uint64_t> bytes{0};
    ThreadAllocationCounter* previous = nullptr;
    ThreadAllocationCounter* next = nullptr;
    bool listed = false;
};

// The threads' counters, and what threads that ended had requested.
std::mutex s_CountersMutex;
ThreadAllocationCounter* s_Counters = nullptr;
uint64_t s_EndedThreadsBytes = 0;

thread_local ThreadAllocationCounter t_AllocationCounter;

struct ThreadAllocationCounterExit
{
    ~ThreadAllocationCounterExit()
    {
        ThreadAllocationCounter& counter = t_AllocationCounter;
        std::lock_guard<std::mutex> lock(s_CountersMutex);
        s_EndedThreadsBytes += counter.bytes.load(std::memory_order_relaxed);
        (counter.previous != nullptr ? counter.previous->next : s_Counters) = counter.next;
        if (counter.next != nullptr)
            counter.next->previous = counter.previous;
        // Still marked listed: what a later exit handler requests is not counted, nor listed again.
    }
};

[[gnu::noinline]] void ListAllocationCounter(ThreadAllocationCounter& counter)
{
    static thread_local ThreadAllocationCounterExit exit;
    (void)exit;
    std::lock_guard<std::mutex> lock(s_CountersMutex);
    counter.next = s_Counters;
    if (s_Counters != nullptr)
        s_Counters->previous = &counter;
    s_Counters = &counter;
    counter.listed = true;
}

void CountAllocation(const size_t size)
{
    ThreadAllocationCounter& counter = t_AllocationCounter;
    if (!counter.listed)
        ListAllocationCounter(counter);
    counter.bytes.store(counter.bytes.load(std::memory_order_relaxed) + size, std::memory_order_relaxed);
}
} // namespace

void* ManagedAllocate(const size_t size)
{
    CountAllocation(size);
    return GC_MALLOC(size); // the collector hands out cleared memory
}

void* ManagedAllocateAtomicUncleared(const size_t size)
{
    CountAllocation(size);
    return GC_MALLOC_ATOMIC(size);
}

void* ManagedAllocateAtomic(const size_t size)
{
    void* const memory = ManagedAllocateAtomicUncleared(size);
    if (memory != nullptr)
        std::memset(memory, 0, size);
    return memory;
}

void* ManagedAllocateWithClassWord(const size_t size, ManagedClass* klass, const bool scanned)
{
    const size_t total = size + kClassWordSize;
    uint8_t* const memory = static_cast<uint8_t*>(scanned ? ManagedAllocate(total) : ManagedAllocateAtomic(total));
    if (memory == nullptr)
        return nullptr;
    *reinterpret_cast<ManagedClass**>(memory) = klass;
    return memory + kClassWordSize;
}

ManagedClass* ManagedGetClassWord(const void* object)
{
    return *reinterpret_cast<ManagedClass* const*>(static_cast<const uint8_t*>(object) - kClassWordSize);
}

void ManagedRegisterFinalizer(System::Object* object)
{
    GC_register_finalizer_no_order(object, &RunFinalizer, nullptr, nullptr, nullptr);
}

void ManagedReserveFinalizerEntries(const size_t count)
{
    // Placeholders registered at once and kept reachable (from an
    // uncollectable block), so each growth's collection frees none of them
    // and the table grows; unregistered and freed afterwards, they leave the
    // table at its new size, which it keeps.
    void** const placeholders = static_cast<void**>(GC_MALLOC_UNCOLLECTABLE(count * sizeof(void*)));
    if (placeholders == nullptr)
        return;
    size_t made = 0;
    for (; made < count; ++made)
    {
        placeholders[made] = GC_MALLOC_ATOMIC(sizeof(void*));
        if (placeholders[made] == nullptr)
            break;
        GC_register_finalizer_no_order(placeholders[made], &RunFinalizer, nullptr, nullptr, nullptr);
    }
    for (size_t index = 0; index < made; ++index)
    {
        GC_register_finalizer_no_order(placeholders[index], nullptr, nullptr, nullptr, nullptr);
        GC_FREE(placeholders[index]);
    }
    GC_FREE(placeholders);
}

void ManagedSuppressFinalize(System::Object* object)
{
    if (object != nullptr)
        GC_register_finalizer_no_order(object, nullptr, nullptr, nullptr, nullptr);
}

void ManagedCollect()
{
    GC_gcollect();
}

int ManagedRunPendingFinalizers()
{
    return GC_invoke_finalizers();
}

void ManagedRunAllFinalizers()
{
    GC_finalize_all();
}

bool ManagedHasPendingFinalizers()
{
    return GC_should_invoke_finalizers() != 0;
}

uint64_t ManagedHeapAllocatedBytes()
{
    std::lock_guard<std::mutex> lock(s_CountersMutex);
    uint64_t bytes = s_EndedThreadsBytes;
    for (const ThreadAllocationCounter* counter = s_Counters; counter != nullptr; counter = counter->next)
        bytes += counter->bytes.load(std::memory_order_relaxed);
    return bytes;
}

size_t ManagedHeapSize()
{
    return GC_get_heap_size();
}

uint32_t ManagedHandleNew(System::Object* object)
{
    return GetHandleTable().New(object);
}

System::Object* ManagedHandleGetTarget(const uint32_t handle)
{
    return GetHandleTable().GetTarget(handle);
}

void ManagedHandleFree(const uint32_t handle)
{
    GetHandleTable().Free(handle);
}
