/*
 * Backs a block-cached writer with heap memory. Locking creates the blocks up to the one asked
 * for, completion records the length and resizes the array to match, and destruction frees what is
 * left.
 */
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Files/Streams/CacheWriterBase.h"

// Collects written bytes in 256-byte memory blocks; read them back through
// MemoryCacherReadBlocks over GetBlocks().
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool CompleteWriting(uint64_t length) override;
    void LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    size_t GetCacheSize() const override { return kBlockSize; }
    EngineString GetPathName() const override { return "MemoryStream"; }
    // Stays 0 until CompleteWriting, however much the blocks already hold.
    uint64_t GetFileLength() const override { return m_Length; }

    // The writer keeps ownership of the blocks, and the array itself may move when a later lock or
    // completion adds to it.
    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    void ResizeBlocks(size_t count);

    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Length = 0;
    int m_LockCount = 0;
};
