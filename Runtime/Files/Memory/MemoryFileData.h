#pragma once

#include <cstdint>

#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

// Reference-counted bytes of a memory file. The count starts at 1; the last
// Release destroys the data and frees it with its label.
class MemoryFileData : public ThreadSharedObject
{
public:
    explicit MemoryFileData(MemoryLabel label) : m_Label(label) {}

    // A contiguous view of all bytes; the data lock is held until UnlockBuffer.
    virtual bool LockBuffer(void** buffer) = 0;
    virtual void UnlockBuffer(void* buffer) = 0;
    virtual uint64_t Read(uint64_t position, uint64_t size, void* destination) = 0;
    virtual uint64_t Write(uint64_t position, uint64_t size, const void* source) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;

    void Release() { ThreadSharedObject::Release(m_Label); }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    MemoryLabel m_Label;
};
