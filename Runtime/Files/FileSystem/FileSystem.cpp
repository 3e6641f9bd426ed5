#include "Runtime/Files/FileSystem/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"
#include "Runtime/Files/FileSystem/HandlerChain.h"
#include "Runtime/Files/Local/LocalFileSystemiPhone.h"
#include "Runtime/Files/Memory/MemoryFileSystem.h"

namespace
{
std::atomic<FileSystem*> s_FileSystem{nullptr};

std::mutex s_CurrentDirectoryLock;
char s_CurrentDirectory[kFilePathBufferSize] = {};

} // namespace

FileSystem::FileSystem()
    : m_RootHandler(nullptr), m_LocalHandler(nullptr), m_DataArchiveHandler(nullptr), m_DataArchiveChain(nullptr),
      m_MemoryFileSystem(nullptr), m_MemoryFileSystemUsers(0), m_DataArchiveHooks{nullptr, nullptr}
{
    m_LocalHandler = NewWithLabel<LocalFileSystemiPhone>(MemoryLabel::File);
    m_RootHandler = m_LocalHandler;
    m_MemoryFileSystem = NewWithLabel<MemoryFileSystem>(MemoryLabel::File, "mem:/");
}

FileSystem::~FileSystem()
{
    DeleteWithLabel(m_MemoryFileSystem, MemoryLabel::File);
    if (m_DataArchiveHandler != nullptr && m_DataArchiveHooks.destroy != nullptr)
        m_DataArchiveHooks.destroy(m_DataArchiveHandler);
    DeleteWithLabel(m_DataArchiveChain, MemoryLabel::File);
    DeleteWithLabel(m_LocalHandler, MemoryLabel::File);
}

FileSystemHandlerReference FileSystem::FindHandler(const char* path)
{
    // The use is taken under the lock, so that Unmount cannot miss it.
    std::shared_lock<std::shared_mutex> lock(m_MountedLock);
    for (auto handler = m_Mounted.rbegin(); handler != m_Mounted.rend(); ++handler)
    {
        if ((*handler)->CanHandle(path))
            return FileSystemHandlerReference(*handler);
    }
    return FileSystemHandlerReference(m_RootHandler);
}

FileSystemHandler* FileSystem::GetRootHandler()
{
    std::shared_lock<std::shared_mutex> lock(m_MountedLock);
    return m_RootHandler;
}

void FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    std::unique_lock<std::shared_mutex> lock(m_MountedLock);
    m_Mounted.push_back(handler);
}

void FileSystem::Unmount(FileSystemHandler* handler)
{
    {
        std::unique_lock<std::shared_mutex> lock(m_MountedLock);
        m_Mounted.erase(std::remove(m_Mounted.begin(), m_Mounted.end(), handler), m_Mounted.end());
    }
    // No new use can start now; the callers that found it finish first.
    if (handler != nullptr)
        handler->WaitUntilUnused();
}

MemoryFileSystem* FileSystem::RetainMemoryFileSystem()
{
    AutoLock lock(m_MemoryUsersLock);
    if (m_MemoryFileSystemUsers++ == 0)
        Mount(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::SetDataArchiveHooks(const DataArchiveHooks& hooks)
{
    m_DataArchiveHooks = hooks;
}

void FileSystem::MountDataArchive(const char* mountPrefix, const char* archivePath)
{
    // A build without a data archive mounts nothing and reports nothing.
    FileEntry archive(archivePath);
    if (archive.GetHandler() == nullptr || !archive.GetHandler()->Exists(archive))
        return;

    if (m_DataArchiveHandler != nullptr)
    {
        ConsolePrintf("Player data archive is already mounted!");
        return;
    }

    // Created without the mounted-list lock: mounting binds entries itself.
    FileSystemHandler* archiveHandler = nullptr;
    if (m_DataArchiveHooks.create != nullptr)
        archiveHandler = m_DataArchiveHooks.create(mountPrefix, archivePath);
    if (archiveHandler == nullptr)
    {
        ConsolePrintf("Failed to install Player data archive: %s!", archivePath);
        return;
    }

    // The chain asks the archive first and the disk second.
    HandlerChain* chain = NewWithLabel<HandlerChain>(MemoryLabel::File);
    chain->Add(m_LocalHandler);
    chain->Add(archiveHandler);

    std::unique_lock<std::shared_mutex> lock(m_MountedLock);
    m_DataArchiveChain = chain;
    m_DataArchiveHandler = archiveHandler;
    m_RootHandler = chain;
}

bool FileSystem::Delete(const char* path, const bool recursive)
{
    FileEntry entry(path);
    return entry.GetHandler() != nullptr && entry.GetHandler()->Delete(entry, recursive);
}

bool FileSystem::Enumerate(const char* path, FileEntryInfoArray& out, const bool recursive, const uint32_t flags)
{
    const FileSystemHandlerReference handler = FindHandler(path);
    if (!handler)
        return false;

    // The path is taken unchanged, without separator normalisation.
    FileEntry entry;
    entry.SetPathWithoutBinding(path, false);
    handler->Attach(entry);
    if (entry.GetHandler() == nullptr)
        return false;
    uint32_t context = 0;
    return entry.GetHandler()->Enumerate(entry, out, recursive, &context, flags);
}

EngineString FileSystem::ToAbsolutePath(const char* path)
{
    {
        std::shared_lock<std::shared_mutex> lock(m_MountedLock);
        for (auto handler = m_Mounted.rbegin(); handler != m_Mounted.rend(); ++handler)
        {
            if ((*handler)->IsAbsolutePath(path))
                return EngineString(path);
        }
    }
    return m_LocalHandler->ToAbsolutePath(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    {
        std::shared_lock<std::shared_mutex> lock(m_MountedLock);
        for (auto handler = m_Mounted.rbegin(); handler != m_Mounted.rend(); ++handler)
        {
            if ((*handler)->IsAbsolutePath(path))
                return true;
        }
    }
    return m_LocalHandler->IsAbsolutePath(path);
}

EngineString FileSystem::SetCurrentDirectory(const char* path)
{
    std::lock_guard<std::mutex> lock(s_CurrentDirectoryLock);
    EngineString previous(s_CurrentDirectory);
    CopyFilePath(s_CurrentDirectory, path);
    return previous;
}

EngineString FileSystem::GetApplicationContentsPath()
{
    return m_LocalHandler->GetApplicationContentsPath();
}

EngineString FileSystem::GetLastErrorText()
{
    return m_LocalHandler->GetLastErrorText();
}

bool FileSystem::GetAvailableDiskSpace(const char* path, uint64_t& bytes)
{
    return m_LocalHandler->GetAvailableDiskSpace(path, bytes);
}

EngineString GetCurrentDirectory()
{
    std::lock_guard<std::mutex> lock(s_CurrentDirectoryLock);
    return EngineString(s_CurrentDirectory);
}

void InitializeFileSystem()
{
    if (s_FileSystem.load() != nullptr)
        return;
    s_FileSystem.store(NewWithLabel<FileSystem>(MemoryLabel::File));
}

void CleanupFileSystem()
{
    FileSystem* fileSystem = s_FileSystem.exchange(nullptr);
    DeleteWithLabel(fileSystem, MemoryLabel::File);
}

FileSystem* GetFileSystem()
{
    return s_FileSystem.load(std::memory_order_acquire);
}
