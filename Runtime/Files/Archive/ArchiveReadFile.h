#pragma once

#include <cstdint>

#include "Runtime/Files/FileSystem/IFile.h"

class ArchiveStorageReader;
struct ArchiveNode;

// A read-only open node of an archive. Holds a reference on the reader and
// one open count of its file for as long as it is open.
class ArchiveReadFile final : public IFile
{
public:
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node);
    ~ArchiveReadFile() override;

    bool IsOpen() override;
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* count) override;
    bool Read(uint64_t size, void* buffer, uint64_t* count) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* count) override;
    bool Write(uint64_t size, const void* data, uint64_t* count) override;
    // From the end, the offset counts backwards; a target at or past the
    // node's size is refused.
    bool Seek(int64_t offset, FileSeekOrigin origin) override;
    uint64_t Position() override;
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;
    bool IsAvailable() override;

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveNode* m_Node;
    uint64_t m_Position;
};
