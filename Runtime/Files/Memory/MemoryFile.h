#pragma once

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/IFile.h"

class MemoryFileData;

// An open file over memory-file data, with its own position and mode.
class MemoryFile : public IFile
{
public:
    // Takes a reference to the data; without data it makes its own
    // multi-block data.
    MemoryFile(MemoryLabel label, MemoryFileData* data, FileOpenMode mode);
    ~MemoryFile() override;

    static MemoryFile* Create(MemoryLabel label, MemoryFileData* data, FileOpenMode mode);
    static void Destroy(MemoryFile* file);

    bool IsOpen() override;
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* count) override;
    bool Read(uint64_t size, void* buffer, uint64_t* count) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* count) override;
    bool Write(uint64_t size, const void* data, uint64_t* count) override;
    bool Seek(int64_t offset, FileSeekOrigin origin) override;
    uint64_t Position() override;
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;
    bool IsAvailable() override;

    MemoryLabel GetLabel() const { return m_Label; }

private:
    MemoryFileData* m_Data;
    FileOpenMode m_Mode;
    MemoryLabel m_Label;
    uint64_t m_Position;
};

// Wraps a caller's buffer as an entry without mounting anything; the entry is
// good for one open and one close.
FileEntry CreateMemoryFileEntry(MemoryLabel label, FileOpenMode mode, void* buffer, uint64_t length, bool adopt);
