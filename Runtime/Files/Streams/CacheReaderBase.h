#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

// A block source for CachedReader: the stream is cut into blocks of GetCacheSize()
// bytes and one block at a time is made addressable.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes at the absolute position straight into caller memory.
    // False (after logging) when they could not all be read; the bytes not
    // read are zero.
    virtual bool DirectRead(void* destination, uint64_t position, size_t size) = 0;
    // A direct read that ends inside a block and brings the rest of that block
    // into the cache with the same read, where the source can: kNotTaken (and
    // nothing read) when it cannot; kFailed as DirectRead's false.
    enum class DirectReadResult
    {
        kNotTaken,
        kDone,
        kFailed,
    };
    virtual DirectReadResult DirectReadIntoEndBlock(void* destination, uint64_t position, size_t size);
    // Makes the block resident and returns its memory window. A block that cannot
    // be supplied (past the end, failed read) answers an empty window.
    virtual void LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int32_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual EngineString GetPathName() const = 0;
    virtual uint64_t GetFileLength() const = 0;
    // Address of the whole stream when it is one contiguous memory block.
    virtual const void* GetAddressOfMemory();
};
