/*
 * Lends out pointers straight into the caller's blocks, so locking copies nothing and both the
 * pointer array and the blocks must outlive the reader.
 */
#pragma once

#include "Runtime/Files/Streams/CacheReaderBase.h"

// Presents an array of equal-sized memory blocks (not owned) as a stream.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t* const* blocks, uint64_t length, size_t blockSize);

    bool DirectRead(void* destination, uint64_t position, size_t size) override;
    void LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end) override;
    // Nothing to undo: a lock pins no buffer and changes no state of the reader.
    void UnlockCacheBlock(int32_t) override {}
    size_t GetCacheSize() const override { return m_BlockSize; }
    EngineString GetPathName() const override { return "none"; }
    uint64_t GetFileLength() const override { return m_Length; }
    const void* GetAddressOfMemory() override { return m_Blocks[0]; }

private:
    uint8_t* const* m_Blocks;
    uint64_t m_Length;
    size_t m_BlockSize;
};
