#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Core/Logging/LogMessage.h"

namespace
{
std::atomic<size_t> s_RefusalThreshold{SIZE_MAX};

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
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total))
    {
        ErrorString("Overflow in memory allocator.");
        return nullptr;
    }
    if (Refuses(total))
        return nullptr;
    return std::calloc(count, size);
}

void LowLevelAllocator::SetRefusalThreshold(const size_t size)
{
    s_RefusalThreshold.store(size, std::memory_order_relaxed);
}
