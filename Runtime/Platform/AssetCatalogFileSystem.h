#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"

class NSDataAsset;

// Read-only files under a prefix ("res:"), each the data of the asset of that
// name in the application's asset catalog: "res:name" and "res:/name" name
// the same asset. Each open entry carries its own state, so entries may be
// read on different threads.
class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* prefix);
    ~AssetCatalogFileSystemHandler() override;

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* count) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* count) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* count) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* count) override;
    bool Close(FileEntry& entry) override;
    // Origin 1 the offset itself, 2 the position plus the offset, 3 the
    // length minus the offset; any other origin rewinds. A target past the
    // end is refused.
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
    bool Lock(FileEntry& entry, int32_t operation) override;
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& out, bool recursive, uint32_t* context,
                   uint32_t flags) override;
    bool Exists(FileEntry& entry) override;

    // The asset a path names: the path past its common start with the prefix
    // and any slashes after it.
    std::string_view AssetNameOfPath(const char* path) const;

private:
    struct OpenAsset;

    NSDataAsset* FindAsset(const char* path) const;
    static bool ReadFrom(OpenAsset* file, uint64_t position, uint64_t size, void* buffer, uint64_t* count);

    EngineString m_Prefix;
};

// The "res:" file system of the start-up, mounted in the file-system registry
// and unmounted (then freed) at shutdown.
void MountAssetCatalogFileSystem();
void UnmountAssetCatalogFileSystem();
