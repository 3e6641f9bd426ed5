#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"

class ArchiveFileSystem;
class ArchiveStorageReader;

// The handler of "archive:/", where loaded asset bundles publish their nodes.
// Mounted in the registry while bundles are published; every entry bound to
// it is handed on to the archive file system that holds the bundles' readers.
// Publication and withdrawal come from the main thread only.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    explicit AssetBundleFileSystem(const char* prefix);
    ~AssetBundleFileSystem() override;

    // The reader's node prefix is set by the caller. Mounts the handler on
    // the first publication.
    bool AddArchive(ArchiveStorageReader* reader);
    // Unmounts the handler once the last archive is withdrawn.
    void RemoveArchive(ArchiveStorageReader* reader);

    bool IsMounted() const { return m_Mounted; }
    ArchiveFileSystem* GetArchiveFileSystem() const { return m_Archives; }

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

    bool CanHandle(const char* path) override;
    EngineString ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void Attach(FileEntry& entry) override;
    const char* GetName() override;
    bool IsDirectory(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool CheckAccess(FileEntry& entry, int32_t mode) override;
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& out, bool recursive, uint32_t* context,
                   uint32_t flags) override;
    bool Exists(FileEntry& entry) override;

private:
    void UnmountWhenUnused();

    EngineString m_Prefix;
    ArchiveFileSystem* m_Archives;
    bool m_Mounted;
};

// The process-wide "archive:/" handler, created on first use (label File).
AssetBundleFileSystem* GetAssetBundleFileSystem();
// Registers the clean-up step that destroys the process-wide handler; called
// once by engine start-up, before the init pass.
void RegisterAssetBundleFileSystemCleanup();
