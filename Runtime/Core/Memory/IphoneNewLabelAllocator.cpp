/*
 * Takes blocks from the C heap and enters each one in a pointer registry, which then decides
 * whether a pointer may be freed or measured here. New blocks are requested, and released blocks
 * freed, outside the mutex, which covers the registry access. Reallocate is built from Allocate, a
 * copy and Deallocate.
 */
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name)
{
}

void* IphoneNewLabelAllocator::Allocate(const size_t size, const int alignment)
{
    void* block = nullptr;
    if (alignment > 8)
    {
        if (posix_memalign(&block, static_cast<size_t>(alignment), size) != 0)
            return nullptr;
    }
    else
    {
        block = std::malloc(size);
    }
    if (block == nullptr)
        return nullptr;

    AutoLock lock(m_Mutex);
    // A block missing from the registry could not be freed through this class, so a failed Add
    // gives it back and returns null.
    if (!m_Registry.Add(block))
    {
        std::free(block);
        return nullptr;
    }
    return block;
}

// A new block is always taken first, so a refusal leaves the old one valid.
void* IphoneNewLabelAllocator::Reallocate(void* pointer, const size_t size, const int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(pointer);
        return nullptr;
    }
    void* const moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, std::min(size, GetPtrSize(pointer)));
    Deallocate(pointer);
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* pointer)
{
    TryDeallocate(pointer);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* pointer)
{
    if (pointer == nullptr)
        return true;
    {
        AutoLock lock(m_Mutex);
        // Unregistering comes before the free: once freed, the address may be handed to another
        // thread, whose Add would meet the stale entry.
        if (!m_Registry.Remove(pointer))
            return false;
    }
    std::free(pointer);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* pointer) const
{
    AutoLock lock(m_Mutex);
    return m_Registry.Contains(pointer);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* pointer) const
{
    if (!Contains(pointer))
        return 0;
    return malloc_usable_size(const_cast<void*>(pointer));
}
