#pragma once

#include <atomic>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Files/Memory/MemoryFileData.h"

// Memory-file bytes streamed from exactly one writer thread to one reader
// thread through recycled blocks. In blocking mode the writer waits while more
// than seven blocks are unread, until the reader discards data.
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    RingBufferMemoryFileData(MemoryLabel label, uint64_t blockSize);
    ~RingBufferMemoryFileData() override;

    static RingBufferMemoryFileData* Create(MemoryLabel label, uint64_t blockSize);

    bool LockBuffer(void** buffer) override;
    void UnlockBuffer(void* buffer) override;
    // Never waits: copies what has been written so far.
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    // Sequential only; may wait in blocking mode.
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

    void SetBlocking(bool blocking);
    // True while the writer waits for the reader to discard.
    bool IsWriterWaiting() const { return m_WriterWaiting.load(std::memory_order_acquire); }
    // Recycles every whole block that ends before the position.
    void DiscardBefore(uint64_t position);

    static constexpr uint64_t kMaxUnreadBlocks = 7;

private:
    uint8_t* GetWritePointer(uint64_t position, uint64_t& length);

    uint64_t m_Base;
    // Both under the data's label.
    dynamic_array<uint8_t*> m_Blocks;
    dynamic_array<uint8_t*> m_FreeBlocks;
    uint64_t m_Available;
    uint64_t m_BlockSize;
    Mutex m_Mutex;
    std::atomic<bool> m_Closing;
    std::atomic<bool> m_NonBlocking;
    std::atomic<bool> m_WriterWaiting;
    Semaphore m_Semaphore;
};
