#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Base of records shared between threads: an atomic reference count starting
// at 1. The last Release runs the virtual destructor and frees the object
// with the label it was allocated with.
class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    virtual ~ThreadSharedObject() = default;
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain(const int32_t count = 1) { m_RefCount.fetch_add(count, std::memory_order_relaxed); }
    // Drops count references at once.
    void Release(const MemoryLabel label, const int32_t count = 1)
    {
        if (m_RefCount.fetch_sub(count, std::memory_order_acq_rel) != count)
            return;
        DeleteWithLabel(this, label);
    }
    // Acquire: a holder that sees 1 also sees what released holders wrote.
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> m_RefCount;
};
