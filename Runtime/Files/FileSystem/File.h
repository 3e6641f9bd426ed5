#pragma once

#include <cstdint>

#include "Runtime/Files/FileSystem/FileSystemTypes.h"

class FileAccessor;
class FileEntry;

// Flag of File::Open: retry a failed open up to five times.
constexpr uint32_t kFileOpenRetry = 2;

// The engine's file object: an owned entry and accessor and the position
// after the last read or write.
class File
{
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const char* path, FileOpenMode mode, uint32_t flags = 0);
    bool Open(const FileEntry& entry, FileOpenMode mode, uint32_t flags = 0);
    bool Close();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }

    uint64_t ReadAt(uint64_t position, void* buffer, uint64_t size);
    uint64_t Read(void* buffer, uint64_t size);
    // Reads firstSize bytes at position into first and the secondSize bytes
    // after them into second, in one read on the local disk; answers the bytes
    // read, counted from position.
    uint64_t ReadAtInTwo(uint64_t position, void* first, uint64_t firstSize, void* second, uint64_t secondSize);
    // True only when every byte was written.
    bool Write(const void* data, uint64_t size);
    uint64_t GetFileLength();
    bool Lock(int32_t operation);
    uint64_t GetPosition() const { return m_Position; }

    static constexpr int kRetryAttempts = 5;
    static constexpr double kRetryPauseSeconds = 0.2;

private:
    bool OpenWithRetry(FileOpenMode mode, uint32_t flags);

    FileEntry* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
};
