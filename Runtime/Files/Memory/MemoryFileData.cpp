/*
 * Gives up one reference; only the call that finds the count at 1 passes the early return.
 */
#include "Runtime/Files/Memory/MemoryFileData.h"

#include "Runtime/Core/Memory/MemoryManager.h"

void MemoryFileData::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemoryLabel label = m_Label;
    this->~MemoryFileData();
    DeleteWithLabel(this, label);
}
