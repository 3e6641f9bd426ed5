#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

// Reference-counted bytes of a memory file. The count starts at 1; the last
// Release destroys the data and frees it with its label.
class MemoryFileData
{
public:
    explicit MemoryFileData(MemoryLabel label) : m_ReferenceCount(1), m_Label(label) {}
    virtual ~MemoryFileData() = default;
    MemoryFileData(const MemoryFileData&) = delete;
    MemoryFileData& operator=(const MemoryFileData&) = delete;

    // A contiguous view of all bytes; the data lock is held until UnlockBuffer.
    virtual bool LockBuffer(void** buffer) = 0;
    virtual void UnlockBuffer(void* buffer) = 0;
    virtual uint64_t Read(uint64_t position, uint64_t size, void* destination) = 0;
    virtual uint64_t Write(uint64_t position, uint64_t size, const void* source) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;

    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    std::atomic<int32_t> m_ReferenceCount;
    MemoryLabel m_Label;
};
