#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

// Hands out 32-bit handles made of a 24-bit slot index and an 8-bit version,
// so that a stale handle can be told from a live one. Slot 0 is reserved: a
// handle is never 0. Used by one thread at a time (its owner); no lock.
class HandleAllocator
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFF;
    static constexpr uint32_t kVersionShift = 24;
    // Indices run from 1 to kMaxSlots - 1.
    static constexpr uint32_t kMaxSlots = 0x00FFFFFF;

    explicit HandleAllocator(MemoryLabel label);
    ~HandleAllocator();
    HandleAllocator(const HandleAllocator&) = delete;
    HandleAllocator& operator=(const HandleAllocator&) = delete;

    // 0 when every index is in use (logged).
    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }
    void Free(uint32_t handle);
    void FreeIndex(uint32_t index);
    // False also for a handle whose index this allocator never handed out.
    bool IsValid(uint32_t handle) const;
    void FreeAll();

    static uint32_t GetIndex(const uint32_t handle) { return handle & kIndexMask; }
    static uint32_t GetVersion(const uint32_t handle) { return handle >> kVersionShift; }

    uint32_t GetSlotCount() const { return m_Count; }
    uint32_t GetFreeHead() const { return m_FreeHead; }
    // The value stored in a slot (the handle when in use, the next free index
    // and the version when free).
    uint32_t GetSlot(const uint32_t index) const { return m_Slots[index]; }

private:
    void AppendSlot(uint32_t value);

    // The slot array grows like the engine's growable arrays: capacity doubles
    // from 1, 4-byte alignment, the allocator's label.
    uint32_t* m_Slots;
    uint32_t m_Count;
    uint32_t m_Capacity;
    MemoryLabel m_Label;
    uint32_t m_FreeHead;
};
