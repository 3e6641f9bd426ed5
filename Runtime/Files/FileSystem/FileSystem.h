#pragma once

#include <cstdint>
#include <shared_mutex>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystem/FileSystemTypes.h"

class FileSystemHandler;
class FileSystemHandlerReference;
class HandlerChain;
class LocalFileSystemHandler;
class MemoryFileSystem;

// Mounts the player data archive: answers the mounted archive handler, or
// null (having freed it) when the archive cannot be mounted. Installed by the
// archive file system; destroy frees what create answered.
struct DataArchiveHooks
{
    FileSystemHandler* (*create)(const char* mountPrefix, const char* archivePath);
    void (*destroy)(FileSystemHandler* handler);
};

// The process-wide file-system registry: picks the handler that serves a
// path. Lock order: the memory-user lock, then the mounted-list lock.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Last mounted first; the root handler when no mounted handler claims it.
    // The handler stays alive while the reference (or an entry bound to it)
    // is held.
    FileSystemHandlerReference FindHandler(const char* path);
    // Null is ignored; duplicates are not checked.
    void Mount(FileSystemHandler* handler);
    // Removes every occurrence, keeping the order of the rest, then waits
    // until no caller uses the handler any more: it may be destroyed after.
    // The calling thread must hold no entry bound to it.
    void Unmount(FileSystemHandler* handler);
    // Mounts "mem:/" on the first call; there is no release.
    MemoryFileSystem* RetainMemoryFileSystem();
    void SetDataArchiveHooks(const DataArchiveHooks& hooks);
    void MountDataArchive(const char* mountPrefix, const char* archivePath);

    bool Delete(const char* path, bool recursive);
    bool Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, uint32_t flags);
    EngineString ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);
    // Answers the previous current directory; keeps at most 1039 characters.
    EngineString SetCurrentDirectory(const char* path);

    LocalFileSystemHandler* GetLocalFileSystem() { return m_LocalHandler; }
    MemoryFileSystem* GetMemoryFileSystem() { return m_MemoryFileSystem; }
    FileSystemHandler* GetRootHandler();
    EngineString GetApplicationContentsPath();
    EngineString GetLastErrorText();
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes);

private:
    // Guards the mounted list and the root handler: lookups on loader, read
    // and converter threads share it while the main thread mounts.
    std::shared_mutex m_MountedLock;
    FileSystemHandler* m_RootHandler;
    LocalFileSystemHandler* m_LocalHandler;
    FileSystemHandler* m_DataArchiveHandler;
    HandlerChain* m_DataArchiveChain;
    MemoryFileSystem* m_MemoryFileSystem;
    std::vector<FileSystemHandler*, STLLabelAllocator<FileSystemHandler*, MemoryLabel::File>> m_Mounted;
    int32_t m_MemoryFileSystemUsers;
    Mutex m_MemoryUsersLock;
    DataArchiveHooks m_DataArchiveHooks;
};

void InitializeFileSystem();
void CleanupFileSystem();
// Null before InitializeFileSystem and after CleanupFileSystem.
FileSystem* GetFileSystem();

EngineString GetCurrentDirectory();
