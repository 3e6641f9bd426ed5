#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Memory/MemoryFileData.h"

// Memory-file bytes in one contiguous growable block. Over a caller's buffer
// it does not copy; memory it does not own is never grown by a write.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // buffer and length: refers to the caller's bytes (adopt: takes them over
    // and frees them with the label). Only a length: that capacity, empty.
    SingleBlockMemoryFileData(MemoryLabel label, void* buffer, uint64_t length, bool adopt);
    ~SingleBlockMemoryFileData() override;

    static SingleBlockMemoryFileData* Create(MemoryLabel label, void* buffer, uint64_t length, bool adopt);

    bool LockBuffer(void** buffer) override;
    void UnlockBuffer(void* buffer) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

private:
    bool Reserve(uint64_t capacity);

    uint8_t* m_Bytes;
    uint64_t m_Length;
    uint64_t m_Capacity;
    bool m_Owned;
    Mutex m_Mutex;
};
