#pragma once

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Files/FileSystem/FileAccessorHandler.h"
#include "Runtime/Files/FileSystem/FileEntry.h"

class IFile;

// Lets an IFile be used through a FileEntry. Good for one open and one close:
// the close destroys the adapter (and the file when owned).
class IFileAdapter : public FileAccessorHandler
{
public:
    IFileAdapter(IFile* file, MemoryLabel label, bool ownsFile);

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* count) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* count) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* count) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* count) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;

private:
    IFile* m_File;
    MemoryLabel m_Label;
    bool m_OwnsFile;
};

// An entry without path or handler whose input and output reach the file.
FileEntry MakeFileEntryForIFile(MemoryLabel label, IFile* file, bool ownsFile);
