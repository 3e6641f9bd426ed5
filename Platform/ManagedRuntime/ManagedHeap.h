#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"

namespace System
{
class Object;
}
struct ManagedClass;

// Boehm-collected heap: non-moving, conservative, no write barrier. Managed
// objects may hold only managed references, values and collector memory.
// The allocation functions give null when the heap is exhausted (after the
// out-of-memory report); ManagedNew raises OutOfMemoryException instead.

void* ManagedAllocate(size_t size);                // zeroed, scanned for references
void* ManagedAllocateAtomic(size_t size);          // zeroed, never scanned (strings, plain arrays)
void* ManagedAllocateAtomicUncleared(size_t size); // as ManagedAllocateAtomic, the bytes left as they are
// Runtime-typed objects (arrays, boxed values) keep their class in a hidden
// word in front of the header; returns the object address.
void* ManagedAllocateWithClassWord(size_t size, ManagedClass* klass, bool scanned);
ManagedClass* ManagedGetClassWord(const void* object);

// Queues the object's Finalize for the drain point once it becomes unreachable.
void ManagedRegisterFinalizer(System::Object* object);
// GC.SuppressFinalize: the object's Finalize will not run.
void ManagedSuppressFinalize(System::Object* object);
// Start-up: sizes the collector's table of finalizable objects for count
// entries. Each time that table must grow past 4,096 entries the collector
// first runs a full collection and grows only when too few entries went; a
// game that keeps making short-lived finalizable objects (coroutines) paid
// such a collection every few thousand of them.
void ManagedReserveFinalizerEntries(size_t count);
// Full collection. Finalizers of dead objects are queued, not run.
void ManagedCollect();
// The fixed drain point: runs queued finalizers on the calling (main) thread.
// Returns how many ran.
int ManagedRunPendingFinalizers();
// The domain's end: runs the finalizers of every object that still has one,
// reachable or not, on the calling (main) thread.
void ManagedRunAllFinalizers();
bool ManagedHasPendingFinalizers();
size_t ManagedHeapSize();
// Bytes requested from the managed heap since start-up, by every thread: the
// counter that shows a code path allocates nothing.
uint64_t ManagedHeapAllocatedBytes();

// Strong handles: an uncollectable table of references. 0 is no handle, also
// what New gives when the table cannot grow.
uint32_t ManagedHandleNew(System::Object* object);
System::Object* ManagedHandleGetTarget(uint32_t handle);
void ManagedHandleFree(uint32_t handle);

// Allocates a T and runs its C++ constructor (which only sets the object up).
template <class T, class... Arguments>
T* ManagedNew(Arguments&&... arguments)
{
    static_assert(std::is_base_of_v<System::Object, T>, "managed objects derive from System::Object");
    void* const memory = ManagedAllocate(sizeof(T));
    if (memory == nullptr)
        ThrowOutOfMemoryException();
    T* const object = new (memory) T(std::forward<Arguments>(arguments)...);
    if (T::s_Class != nullptr && T::s_Class->hasFinalizer)
        ManagedRegisterFinalizer(object);
    return object;
}
