/*
 * Hands out scratch blocks from a fixed buffer and records the size and source of each live block
 * in a table. Free looks only at the newest entry, so blocks must be released in reverse order.
 */
#include "Runtime/Physics2D/Solver/SolverStackAllocator.h"

#include "Runtime/Physics2D/Solver/SolverMemory.h"

SolverStackAllocator::SolverStackAllocator() : m_Index(0), m_Allocation(0), m_EntryCount(0)
{
}

SolverStackAllocator::~SolverStackAllocator() = default;

void* SolverStackAllocator::Allocate(const int32_t size)
{
    // The core's callers stay within the entry limit; a caller that does not
    // gets null rather than a write past the table.
    if (m_EntryCount >= kMaxStackEntries || size < 0)
        return nullptr;

    // Rounds up to a multiple of 16: 20 becomes 32, while 16 stays 16.
    const int32_t rounded = (size + 15) & ~15;
    Entry* const entry = m_Entries + m_EntryCount;
    entry->size = rounded;
    if (m_Index + rounded > kStackSize)
    {
        // m_Index stays put for a heap block, so a later, smaller block can still use the arena.
        entry->data = static_cast<char*>(SolverAlloc(static_cast<size_t>(rounded)));
        entry->usedHeap = true;
    }
    else
    {
        entry->data = m_Data + m_Index;
        entry->usedHeap = false;
        m_Index += rounded;
    }
    m_Allocation += rounded;
    ++m_EntryCount;
    return entry->data;
}

void SolverStackAllocator::Free(void* pointer)
{
    if (m_EntryCount == 0 || pointer == nullptr)
        return;
    Entry* const entry = m_Entries + m_EntryCount - 1;
    // A pointer other than the newest block is ignored and stays allocated.
    if (entry->data != pointer)
        return;
    if (entry->usedHeap)
        SolverFree(pointer);
    else
        m_Index -= entry->size;
    m_Allocation -= entry->size;
    --m_EntryCount;
}
