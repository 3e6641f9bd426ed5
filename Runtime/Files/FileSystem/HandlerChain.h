/*
 * Declares a file system made of other file systems, so that code holding a FileSystemHandler can
 * use a group of them like a single one. Members are added first; after that, path operations pick
 * a member or try them in turn, and opening a file hands the entry over to the member that
 * succeeded. The chain takes no lock of its own and relies on its list staying unchanged while it
 * is in use.
 */
#pragma once

#include <vector>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"

// Serves one path through several handlers, asking the last added first.
// Filled once when the player data archive is mounted, unchanged afterwards.
// Members are not owned.
class HandlerChain : public FileSystemHandler
{
public:
    // The order of calls sets the priority: after Add(a) and Add(b), b is asked before a. The
    // pointer must not be null, since lookups dereference it unchecked, and the member must
    // outlive its use through the chain.
    void Add(FileSystemHandler* handler);

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    // From here to SetLength the chain has no file of its own to work on: apart from Close, which
    // answers true, these give false or 0.
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* count) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* count) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* count) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* count) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;

    bool CanHandle(const char* path) override;
    EngineString ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void Attach(FileEntry& entry) override;
    void Release(FileEntry& entry) override;
    const char* GetName() override;
    bool GetParentDirectory(const char* path, EngineString& parent) override;
    const char* GetFileName(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool ReservedQuery(FileEntry& entry) override;
    bool IsSymLink(FileEntry& entry) override;
    FileTimestamp GetLastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool ReservedOption(FileEntry& entry, int32_t value) override;
    bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t value) override;
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteTree(FileEntry& entry) override;
    bool ResolveSymLink(FileEntry& entry, FileEntry& resolved) override;
    bool Lock(FileEntry& entry, int32_t operation) override;
    bool Copy(FileEntry& source, FileEntry& target) override;
    bool Move(FileEntry& source, FileEntry& target) override;
    FileExtendedAttributes GetExtendedAttributes(FileEntry& entry) override;
    bool CheckAccess(FileEntry& entry, int32_t mode) override;
    // The same context pointer is passed to each member in turn.
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& out, bool recursive, uint32_t* context,
                   uint32_t flags) override;
    bool ReservedEntryOperation(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

private:
    // The member that has the entry's path, last added first; null when none.
    FileSystemHandler* FindMemberWithPath(FileEntry& entry);
    // True as soon as one member answers true, last added first.
    template <typename Operation>
    bool AnyMember(Operation operation);

    // Kept in the order of adding and walked backwards. Adding may reallocate the list, which
    // would invalidate the iterators of a lookup running at that moment.
    std::vector<FileSystemHandler*, STLLabelAllocator<FileSystemHandler*, MemoryLabel::File>> m_Members;
};
