#pragma once

#include "Runtime/Core/AsyncRead/AsyncReadCommand.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/Streams/CacheReaderBase.h"

// Reads blocks of a file through the asynchronous read manager, with two block
// buffers and read-ahead of the next block. A block whose read failed or came short
// is answered as an empty window, never with what its buffer held before.
class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(const char* path, size_t blockSize);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    bool DirectRead(void* destination, uint64_t position, size_t size) override;
    void LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    EngineString GetPathName() const override { return m_Path; }
    uint64_t GetFileLength() const override { return m_FileSize; }

private:
    static constexpr int kEntryCount = 2;

    struct CacheEntry
    {
        uint8_t* buffer = nullptr;
        int32_t block = -1;
        int32_t locked = 0;
    };

    int FindOrChooseEntry(int32_t block);
    bool IssueBlockRead(int32_t block, int entry);
    bool IsPending(int entry) const;
    void Wait(int entry);

    size_t m_BlockSize;
    uint64_t m_FileSize;
    EngineString m_Path;
    CacheEntry m_Entries[kEntryCount];
    AsyncReadCommand m_Commands[kEntryCount];
    AsyncReadCommand m_DirectCommand;
};
