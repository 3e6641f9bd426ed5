#pragma once

#include <cstddef>

// The system heap as the allocators see it.
class LowLevelAllocator
{
public:
    static void* Malloc(size_t size);
    static void* Realloc(void* pointer, size_t size);
    static void Free(void* pointer);
    // Zeroed memory; refuses a count * size product that overflows 64 bits.
    static void* Calloc(size_t count, size_t size);

    // Keeps blocks of up to 64 MiB on the system heap and up to 128 MiB free
    // at its top mapped, so a large block freed and asked for again (a
    // texture's pixels, the driver's storage for them) reuses its pages
    // instead of faulting in fresh zeroed ones. Called once as the memory
    // manager is made.
    static void ConfigureSystemHeap();

    // Makes the system heap refuse every request of at least the given size
    // (SIZE_MAX restores normal service). Used to exercise out-of-memory paths.
    static void SetRefusalThreshold(size_t size);

    // Waits before a refused request is tried again (Thread::Sleep unless
    // replaced; null restores it). Tests record the pauses instead of
    // sleeping through them.
    using PauseFunction = void (*)(double seconds);
    static void PauseBeforeRetry(double seconds);
    static void SetPauseFunction(PauseFunction pause);
};
