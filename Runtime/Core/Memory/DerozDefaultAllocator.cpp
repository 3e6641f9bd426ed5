/*
 * Puts a size header in front of each system block and records the user pointer in a registry,
 * which is what answers ownership questions. Allocate writes the header first, then registers and
 * counts the block under m_Mutex; a release runs the other way, out of the registry and counters
 * first, then back to the system. Sizes are read from the header, so the registry holds no size.
 */
#include "Runtime/Core/Memory/DerozDefaultAllocator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

namespace
{
// Header word, pad length and the registry's share of one block.
constexpr size_t kBlockBookKeeping = 23;
} // namespace

template <class LLAllocator>
DerozDefaultAllocator<LLAllocator>::DerozDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LLAllocator>
void* DerozDefaultAllocator<LLAllocator>::Allocate(const size_t size, const int alignment)
{
    const size_t systemSize = AllocationHeader::CalculateSystemSize(size, static_cast<size_t>(alignment));
    if (systemSize == 0)
        return nullptr;
    void* const systemBlock = LLAllocator::Malloc(systemSize);
    if (systemBlock == nullptr)
        return nullptr;
    void* const user = AllocationHeader::Set(systemBlock, size, static_cast<size_t>(alignment));

    AutoLock lock(m_Mutex);
    const size_t tablesBefore = m_Registry.GetBookKeepingBytes();
    if (!m_Registry.Add(user))
    {
        LLAllocator::Free(systemBlock);
        return nullptr;
    }
    // Add may grow the registry's tables, and that growth is charged here: if they go from 4096 to
    // 8192 bytes, this call books 23 + 4096 = 4119. ReleaseLocked books any shrinkage the same
    // way.
    RegisterAllocation(size, kBlockBookKeeping + m_Registry.GetBookKeepingBytes() - tablesBefore);
    m_TotalReservedBytes += size + kBlockBookKeeping;
    return user;
}

// The new block is taken before the old one is released, so a refusal (of the
// system or of a registry table) leaves the old block valid and registered.
template <class LLAllocator>
void* DerozDefaultAllocator<LLAllocator>::Reallocate(void* pointer, const size_t size, const int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    void* const newPointer = Allocate(size, alignment);
    if (newPointer == nullptr)
        return nullptr;
    std::memcpy(newPointer, pointer, std::min(size, AllocationHeader::GetRequestedSize(pointer)));
    Deallocate(pointer);
    return newPointer;
}

template <class LLAllocator>
bool DerozDefaultAllocator<LLAllocator>::ReleaseLocked(void* pointer)
{
    const size_t tablesBefore = m_Registry.GetBookKeepingBytes();
    if (!m_Registry.Remove(pointer))
        return false;
    // The header is still readable, since callers free the system block only after this returns.
    const size_t size = AllocationHeader::GetRequestedSize(pointer);
    RegisterDeallocation(size, kBlockBookKeeping + tablesBefore - m_Registry.GetBookKeepingBytes());
    m_TotalReservedBytes -= size + kBlockBookKeeping;
    return true;
}

template <class LLAllocator>
void DerozDefaultAllocator<LLAllocator>::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    {
        AutoLock lock(m_Mutex);
        ReleaseLocked(pointer);
    }
    LLAllocator::Free(AllocationHeader::GetSystemBlock(pointer));
}

// One locked look-up for the owner test and the release.
template <class LLAllocator>
bool DerozDefaultAllocator<LLAllocator>::TryDeallocate(void* pointer)
{
    if (pointer == nullptr)
        return true;
    {
        AutoLock lock(m_Mutex);
        if (!ReleaseLocked(pointer))
            return false;
    }
    // Freed only once the registry has dropped the pointer; otherwise the system could hand the
    // same address to another thread, whose Add would meet the old entry.
    LLAllocator::Free(AllocationHeader::GetSystemBlock(pointer));
    return true;
}

template <class LLAllocator>
bool DerozDefaultAllocator<LLAllocator>::Contains(const void* pointer) const
{
    AutoLock lock(m_Mutex);
    return m_Registry.Contains(pointer);
}

// Takes no lock: it reads only the block's own header, so the pointer must be a live one from this
// allocator.
template <class LLAllocator>
size_t DerozDefaultAllocator<LLAllocator>::GetPtrSize(const void* pointer) const
{
    return AllocationHeader::GetRequestedSize(pointer);
}

template class DerozDefaultAllocator<LowLevelAllocator>;
