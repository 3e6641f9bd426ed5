#pragma once

#include <cstdint>

#include "Runtime/Files/FileSystem/FileSystemTypes.h"

class FileEntry;

// The input/output half of a file system: every operation takes the entry
// that names the file and carries its open handle.
class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() = default;

    // Sets the entry's handle, handler and accessHandler, and its errorCode.
    virtual bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) = 0;
    virtual bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* count) = 0;
    virtual bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* count) = 0;
    virtual bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* count) = 0;
    virtual bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* count) = 0;
    virtual bool Close(FileEntry& entry) = 0;
    virtual bool Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin) = 0;
    virtual uint64_t Position(FileEntry& entry) = 0;
    virtual bool SetLength(FileEntry& entry, uint64_t length) = 0;
    // Works on an entry that is not open.
    virtual uint64_t Size(FileEntry& entry) = 0;
};
