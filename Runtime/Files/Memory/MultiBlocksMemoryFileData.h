#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Memory/MemoryFileData.h"

// Memory-file bytes in fixed-size blocks that never move; a block never
// written is null and reads as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 8192;

    MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize);
    ~MultiBlocksMemoryFileData() override;

    static MultiBlocksMemoryFileData* Create(MemoryLabel label, uint64_t blockSize = kDefaultBlockSize);

    bool LockBuffer(void** buffer) override;
    void UnlockBuffer(void* buffer) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

    // Whether the block at the index was ever written (for tests and stats).
    bool IsBlockAllocated(uint64_t index);

private:
    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks; // under the data's label
    uint64_t m_Size;
    Mutex m_Mutex;
};
