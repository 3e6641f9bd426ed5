/*
 * Cuts output into blocks of GetCacheSize() bytes, which a writer locks, fills and unlocks before
 * CompleteWriting ends the stream.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

// A block sink for CachedWriter.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // Fixes the final written length.
    virtual bool CompleteWriting(uint64_t length) = 0;
    virtual int GetPendingWriteCount() const { return 0; }
    virtual void LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int32_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual EngineString GetPathName() const = 0;
    virtual uint64_t GetFileLength() const = 0;
    // The base version logs an error and answers null, so contiguous sinks must override it.
    virtual void* GetAddressOfMemory();
};
