/*
 * Takes blocks from the caller's allocator and zeroes them. The array function sizes its block as
 * count times elementSize and gets it through the function that handles a null block, so its
 * memset runs only on storage that was really obtained.
 */
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

namespace zivizad::memory
{
void* AllocateOrDie(Allocator& allocator, const uint64_t size, const uint64_t alignment)
{
    void* const block = allocator.Allocate(size, alignment);
    if (block == nullptr)
    {
        GetMemoryManager().OutOfMemoryError(static_cast<size_t>(size), static_cast<size_t>(alignment),
                                            MemoryLabel::Animation, __LINE__, __FILE__);
        FatalTrap();
    }
    return block;
}

void* AllocateZeroedArray(Allocator& allocator, const uint64_t count, const uint64_t elementSize,
                          const uint64_t alignment)
{
    // The early return keeps an empty array from asking for a zero-byte block.
    if (count == 0)
    {
        return nullptr;
    }
    void* const block = AllocateOrDie(allocator, count * elementSize, alignment);
    std::memset(block, 0, static_cast<size_t>(count * elementSize));
    return block;
}
} // namespace zivizad::memory
