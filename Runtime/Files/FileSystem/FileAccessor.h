#pragma once

#include <cstdint>

#include "Runtime/Files/FileSystem/FileEntry.h"

// An open file on an entry; all input and output goes to the entry's access
// handler.
class FileAccessor
{
public:
    FileAccessor();
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    bool Open(const FileEntry& entry, FileOpenMode mode, uint32_t flags = 0);
    bool Open(const char* path, FileOpenMode mode, uint32_t flags = 0);
    bool Close();

    bool Read(uint64_t size, void* buffer, uint64_t* count);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* count);
    bool Write(uint64_t size, const void* data, uint64_t* count);
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* count);
    bool Seek(int64_t offset, FileSeekOrigin origin);
    uint64_t Position();
    uint64_t Size();
    bool Truncate(uint64_t length);

    FileEntry& GetEntry() { return m_Entry; }
    bool IsOpen() const { return m_IsOpen; }

    // Used by FileEntry::Lock: the entry's open handle (which holds the lock)
    // moves to this accessor.
    void TakeOverLockedEntry(FileEntry& locked);

private:
    FileEntry m_Entry;
    // Set before the handler is asked and never cleared by Close.
    bool m_IsOpen;
};
