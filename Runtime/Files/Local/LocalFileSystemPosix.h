#pragma once

#include <cstdio>
#include <mutex>
#include <set>
#include <sys/types.h>
#include <utility>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"

// The local disk over stdio and POSIX calls. An open entry's handle is its
// stdio stream; a stream opened for reading only is read through its
// descriptor with positioned reads. No lock of its own: streams and the kernel
// serialise calls.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    LocalFileSystemPosix();
    ~LocalFileSystemPosix() override;

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* count) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* count) override;
    // Reads firstSize bytes at position into first and the secondSize bytes
    // after them into second: one positioned read of a read-only stream,
    // which leaves its position as it was, else ReadAt of each part (the
    // second only when the first is whole). Out count: the bytes read from
    // position.
    bool ReadAtInTwo(FileEntry& entry, uint64_t position, void* first, uint64_t firstSize, void* second,
                     uint64_t secondSize, uint64_t* count);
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
    bool CheckAccess(FileEntry& entry, int32_t mode) override;
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& out, bool recursive, uint32_t* context,
                   uint32_t flags) override;
    bool ReservedEntryOperation(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

    EngineString GetApplicationPath() override;
    EngineString GetApplicationContentsPath() override;
    EngineString GetManagedFolder() override;
    EngineString GetDataFolder() override;
    EngineString GetCachesFolder() override;
    EngineString GetUserDataFolder() override;
    EngineString GetUserConfigFolder() override;
    EngineString GetLastErrorText() override;
    bool ReservedLocalQuery() override;
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) override;

    // "HOME", else the password database; cached after the first answer.
    EngineString GetHomeFolder();

    // A directory on disk: device and inode.
    using DirectoryIdentity = std::pair<dev_t, ino_t>;
    // The directories above a walk's position; they live for one walk.
    using DirectoryIdentitySet = std::set<DirectoryIdentity, std::less<DirectoryIdentity>,
                                          STLLabelAllocator<DirectoryIdentity, MemoryLabel::File>>;

private:
    bool IsLockedBelow(FileEntry& entry, DirectoryIdentitySet& ancestors);

    std::mutex m_HomeFolderLock;
    EngineString m_HomeFolder;
};

// The errno to FileErrorCode table of the local file system.
FileErrorCode FileErrorCodeFromErrno(int error);
