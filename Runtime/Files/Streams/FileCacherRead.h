#pragma once

#include "Runtime/Core/AsyncRead/AsyncReadCommand.h"
#include "Runtime/Core/AsyncRead/AsyncReadFile.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/Streams/CacheReaderBase.h"

// Reads blocks of a file with two block buffers: read-ahead of the next block
// goes through the asynchronous read manager, while a block needed at once and
// direct reads (straight into their destination) are read on the calling
// thread, through a handle of its own. A block whose read failed or came short
// is answered as an empty window, never with what its buffer held before.
class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(const char* path, size_t blockSize);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    bool DirectRead(void* destination, uint64_t position, size_t size) override;
    DirectReadResult DirectReadIntoEndBlock(void* destination, uint64_t position, size_t size) override;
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
    // The block read on the calling thread into the entry; false past the end.
    bool ReadBlockHere(int32_t block, int entry);
    // The calling thread's own handle, opened on first use; false without one.
    bool OpenDirectFile();
    // Zeros the destination of a direct read that failed and logs it.
    void ReportFailedDirectRead(void* destination, uint64_t position, size_t size) const;
    bool IsPending(int entry) const;
    void Wait(int entry);

    size_t m_BlockSize;
    uint64_t m_FileSize;
    EngineString m_Path;
    CacheEntry m_Entries[kEntryCount];
    AsyncReadCommand m_Commands[kEntryCount];
    AsyncReadCommand m_DirectCommand;
    int32_t m_LastLockedBlock = -1;
    AsyncReadFile m_DirectFile;
    // Set once the direct handle could not be opened (or too many readers hold
    // one): direct reads and blocks then go through the read thread.
    bool m_DirectFileFailed = false;
};
