/*
 * Forwards to the C heap behind an adjustable size threshold, which Malloc, Realloc and Calloc
 * test before the real call, so a refusal looks like an exhausted heap. The threshold and the
 * pause function are process-wide atomics and may be changed while other threads allocate.
 */
#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
std::atomic<size_t> s_RefusalThreshold{SIZE_MAX};
std::atomic<LowLevelAllocator::PauseFunction> s_Pause{nullptr};

bool Refuses(const size_t size)
{
    return size >= s_RefusalThreshold.load(std::memory_order_relaxed);
}
} // namespace

void* LowLevelAllocator::Malloc(const size_t size)
{
    if (Refuses(size))
        return nullptr;
    return std::malloc(size);
}

void* LowLevelAllocator::Realloc(void* pointer, const size_t size)
{
    // A refusal leaves the old block valid and still owned by the caller, as a failed realloc
    // does.
    if (Refuses(size))
        return nullptr;
    return std::realloc(pointer, size);
}

void LowLevelAllocator::Free(void* pointer)
{
    std::free(pointer);
}

void* LowLevelAllocator::Calloc(const size_t count, const size_t size)
{
    // The product is checked first because the threshold compares bytes: 2^33 items of 2^33 bytes
    // would wrap to 0 and pass.
    size_t total = 0;
    ErrorAndReturnValueIf(__builtin_mul_overflow(count, size, &total), "Overflow in memory allocator.", nullptr);
    if (Refuses(total))
        return nullptr;
    return std::calloc(count, size);
}

void LowLevelAllocator::ConfigureSystemHeap()
{
#if defined(__GLIBC__)
    constexpr int kMappedBlockThreshold = 64 * 1024 * 1024;
    constexpr int kTrimThreshold = 128 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMappedBlockThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void LowLevelAllocator::SetRefusalThreshold(const size_t size)
{
    s_RefusalThreshold.store(size, std::memory_order_relaxed);
}

void LowLevelAllocator::PauseBeforeRetry(const double seconds)
{
    // One load serves both the test and the call, so a concurrent reset to null cannot slip
    // between them.
    if (const PauseFunction pause = s_Pause.load(std::memory_order_acquire))
        pause(seconds);
    else
        Thread::Sleep(seconds);
}

void LowLevelAllocator::SetPauseFunction(const PauseFunction pause)
{
    s_Pause.store(pause, std::memory_order_release);
}
