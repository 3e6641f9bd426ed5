/*
 * Keeps a free list inside the slot array itself. A used slot stores its own handle, while a free
 * slot stores the next free index and its last version. When m_FreeHead equals m_Count the list is
 * empty, and the next allocation appends a slot.
 */
#include "Runtime/Core/Handles/HandleAllocator.h"

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

HandleAllocator::HandleAllocator(const MemoryLabel label)
    : m_Slots(nullptr), m_Count(0), m_Capacity(0), m_Label(label), m_FreeHead(0)
{
    // Slot 0 gets a value that differs from handle 0, so IsValid(0) is false.
    AppendSlot(kIndexMask);
    m_FreeHead = 1;
}

HandleAllocator::~HandleAllocator()
{
    FreeWithLabel(m_Slots, m_Label);
    m_Slots = nullptr;
    m_Count = 0;
    m_Capacity = 0;
    m_FreeHead = 0xFFFFFFFF;
}

void HandleAllocator::AppendSlot(const uint32_t value)
{
    if (m_Count == m_Capacity)
    {
        const uint32_t capacity = m_Capacity == 0 ? 1 : m_Capacity * 2;
        m_Slots = static_cast<uint32_t*>(
            ReallocWithLabel(m_Slots, capacity * sizeof(uint32_t), 4, m_Label, 0, __FILE__, __LINE__));
        m_Capacity = capacity;
    }
    m_Slots[m_Count++] = value;
}

uint32_t HandleAllocator::Allocate()
{
    if (m_FreeHead == m_Count)
    {
        // Index kMaxSlots would make the free list's end marker wrap to slot 0.
        ErrorAndReturnValueIf(m_Count >= kMaxSlots, "HandleAllocator: every handle index is in use", 0);
        // The new slot links to the index after it. With m_Count 1, slot 1 stores 2, handle
        // 0x01000001 is returned, and m_FreeHead becomes 2, equal to m_Count again.
        AppendSlot((m_Count + 1) & kIndexMask);
    }

    const uint32_t index = m_FreeHead;
    const uint32_t value = m_Slots[index];
    m_FreeHead = value & kIndexMask;
    // The version wraps from 255 to 0, so a slot repeats its handles after 256 allocations.
    const uint32_t version = ((value >> kVersionShift) + 1) & 0xFF;
    const uint32_t handle = index | (version << kVersionShift);
    m_Slots[index] = handle;
    return handle;
}

void HandleAllocator::Free(const uint32_t handle)
{
    FreeIndex(handle & kIndexMask);
}

void HandleAllocator::FreeIndex(const uint32_t index)
{
    if (index == 0 || index >= m_Count)
        return;
    // The version is raised only when the slot is handed out again.
    m_Slots[index] = m_FreeHead | (m_Slots[index] & ~kIndexMask);
    m_FreeHead = index;
}

bool HandleAllocator::IsValid(const uint32_t handle) const
{
    const uint32_t index = handle & kIndexMask;
    return index < m_Count && m_Slots[index] == handle;
}

void HandleAllocator::FreeAll()
{
    for (uint32_t i = 1; i < m_Count; ++i)
    {
        // A used slot holds its own index; a free one links elsewhere and is skipped.
        if ((m_Slots[i] & kIndexMask) == i)
            FreeIndex(i);
    }
}
