/*
 * Abstract interface for an open file that keeps its own position, letting IFileAdapter drive
 * different kinds of file in the same way.
 */
#pragma once

#include <cstdint>

#include "Runtime/Files/FileSystem/FileSystemTypes.h"

// An open file object (memory files, archive files).
class IFile
{
public:
    // Has to be spelled out, because declaring the copy constructor below suppresses the implicit
    // one.
    IFile() = default;
    // Virtual so that an owner can delete the file through an IFile pointer.
    virtual ~IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;

    virtual bool IsOpen() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* count) = 0;
    virtual bool Read(uint64_t size, void* buffer, uint64_t* count) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* count) = 0;
    virtual bool Write(uint64_t size, const void* data, uint64_t* count) = 0;
    virtual bool Seek(int64_t offset, FileSeekOrigin origin) = 0;
    virtual uint64_t Position() = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
    virtual bool IsAvailable() = 0;
};
