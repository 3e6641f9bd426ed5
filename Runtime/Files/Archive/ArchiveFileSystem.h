#pragma once

#include <functional>
#include <map>
#include <string_view>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"

class ArchiveStorageReader;
struct ArchiveNode;

// The nodes of mounted archives as read-only files below a prefix (the data
// folder for the player data archive, "archive:" for loaded bundles). A
// node's key is its reader's node prefix followed by its path.
//
// Lock order: this handler's mutex, then a reader's file mutex.
class ArchiveFileSystem : public FileSystemHandler
{
public:
    // One trailing '/' of the prefix is dropped.
    explicit ArchiveFileSystem(const char* prefix);
    ~ArchiveFileSystem() override;

    // Opens and publishes an archive file; false when it cannot be read or
    // is mounted already.
    bool MountArchive(const char* archivePath, const char* nodePrefix = nullptr);
    // Publishes an initialised reader; the caller keeps it and withdraws it
    // before releasing it. A later archive hides an earlier one's equal keys.
    bool AddArchive(ArchiveStorageReader* reader);
    bool RemoveArchive(ArchiveStorageReader* reader);
    bool HasArchives();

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
    bool GetParentDirectory(const char* path, EngineString& parent) override;
    const char* GetFileName(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool ReservedQuery(FileEntry& entry) override;
    bool IsSymLink(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool ResolveSymLink(FileEntry& entry, FileEntry& resolved) override;
    bool Lock(FileEntry& entry, int32_t operation) override;
    bool Copy(FileEntry& source, FileEntry& target) override;
    bool CheckAccess(FileEntry& entry, int32_t mode) override;
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& out, bool recursive, uint32_t* context,
                   uint32_t flags) override;
    bool ReservedEntryOperation(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

    const EngineString& GetPrefix() const { return m_Prefix; }

private:
    struct PublishedNode
    {
        ArchiveStorageReader* reader;
        const ArchiveNode* node;
    };

    struct KeyLess
    {
        using is_transparent = void;
        bool operator()(const std::string_view a, const std::string_view b) const { return a < b; }
    };

    struct KeyHash
    {
        size_t operator()(const EngineString& key) const { return std::hash<std::string_view>()(key); }
    };

    using FileMap = std::map<EngineString, PublishedNode, KeyLess,
                             STLLabelAllocator<std::pair<const EngineString, PublishedNode>, MemoryLabel::File>>;
    using MountedArchiveMap = google::dense_hash_map<
        EngineString, ArchiveStorageReader*, KeyHash, std::equal_to<EngineString>,
        STLLabelAllocator<std::pair<const EngineString, ArchiveStorageReader*>, MemoryLabel::STL>>;

    // The key of a path below the prefix; false for a path outside it.
    bool GetRelativePath(std::string_view path, std::string_view& key) const;
    // Callers hold m_Mutex.
    const PublishedNode* FindNode(const char* path) const;
    void PublishLocked(ArchiveStorageReader* reader);

    EngineString m_Prefix;
    dynamic_array<ArchiveStorageReader*> m_Readers;
    MountedArchiveMap m_MountedArchives;
    FileMap m_FileMap;
    mutable Mutex m_Mutex;
};

// Installs the data-archive hooks of the registry: MountDataArchive then
// mounts an archive file system over the data folder.
void InstallDataArchiveHooks(class FileSystem& fileSystem);
