/*
 * Claims the paths under one prefix and passes each entry bound to them on to the
 * ArchiveFileSystem it owns, so the input and output methods here just report failure. AddArchive
 * mounts the handler and creates that file system when needed; RemoveArchive, or an AddArchive
 * that was refused, unmounts it once no archives are left. The owned file system outlives an
 * unmount and goes only with the destructor. One process-wide instance sits in an atomic pointer,
 * made on first request and destroyed by the registered clean-up step.
 */
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"

#include <atomic>
#include <new>

#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"

namespace
{
std::atomic<AssetBundleFileSystem*> s_AssetBundleFileSystem{nullptr};

void CleanupAssetBundleFileSystem(void*)
{
    // Taking the pointer out in one atomic step means that a second run finds null and does
    // nothing, and that a later GetAssetBundleFileSystem is not given the handler about to be
    // deleted.
    AssetBundleFileSystem* const handler = s_AssetBundleFileSystem.exchange(nullptr);
    if (handler == nullptr)
        return;
    DeleteWithLabel(handler, MemoryLabel::File);
}
} // namespace

AssetBundleFileSystem::AssetBundleFileSystem(const char* prefix)
    : m_Prefix(prefix != nullptr ? prefix : ""), m_Archives(nullptr), m_Mounted(false)
{
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    // The registry must not keep a handler that is gone.
    if (m_Mounted && GetFileSystem() != nullptr)
        GetFileSystem()->Unmount(this);
    // Entries are bound to the archives' handler: loaders finish with it first.
    if (m_Archives != nullptr)
        m_Archives->WaitUntilUnused();
    DeleteWithLabel(m_Archives, MemoryLabel::File);
}

bool AssetBundleFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    if (!m_Mounted)
    {
        GetFileSystem()->Mount(this);
        m_Mounted = true;
    }
    if (m_Archives == nullptr)
    {
        m_Archives = NewWithLabel<ArchiveFileSystem>(MemoryLabel::File, m_Prefix.c_str());
    }
    if (!m_Archives->AddArchive(reader))
    {
        // If the refused archive was the first one, the handler would otherwise stay mounted with
        // nothing to serve. With other archives still published this call changes nothing.
        UnmountWhenUnused();
        return false;
    }
    return true;
}

void AssetBundleFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    // Null means that AddArchive has not run yet, so there is nothing to withdraw.
    if (m_Archives == nullptr)
        return;
    m_Archives->RemoveArchive(reader);
    UnmountWhenUnused();
}

void AssetBundleFileSystem::UnmountWhenUnused()
{
    if (!m_Mounted || m_Archives == nullptr || m_Archives->HasArchives())
        return;
    // m_Archives is kept, so the next AddArchive only has to mount again.
    GetFileSystem()->Unmount(this);
    m_Mounted = false;
}

// Entries never stay bound here for input and output: Attach hands them on.
bool AssetBundleFileSystem::Open(FileEntry&, FileOpenMode, uint32_t)
{
    return false;
}

bool AssetBundleFileSystem::ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Read(FileEntry&, uint64_t, void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Write(FileEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Close(FileEntry&)
{
    return false;
}

bool AssetBundleFileSystem::Seek(FileEntry&, int64_t, FileSeekOrigin)
{
    return false;
}

uint64_t AssetBundleFileSystem::Position(FileEntry&)
{
    return 0;
}

bool AssetBundleFileSystem::SetLength(FileEntry&, uint64_t)
{
    return false;
}

uint64_t AssetBundleFileSystem::Size(FileEntry&)
{
    return 0;
}

bool AssetBundleFileSystem::CanHandle(const char* path)
{
    return path != nullptr && BeginsWith(path, m_Prefix.c_str());
}

EngineString AssetBundleFileSystem::ToAbsolutePath(const char* path)
{
    // A path that already starts with the prefix comes back unchanged, so converting twice does
    // not add the prefix twice.
    if (CanHandle(path))
        return EngineString(path);
    return AppendPathName(m_Prefix, path != nullptr ? path : "");
}

bool AssetBundleFileSystem::IsAbsolutePath(const char* path)
{
    return CanHandle(path);
}

void AssetBundleFileSystem::Attach(FileEntry& entry)
{
    // Before the first AddArchive there is no archive file system. The entry then goes to the
    // local handler rather than staying bound here, where Open always fails.
    FileSystemHandler* handler = m_Archives;
    if (handler == nullptr)
        handler = GetFileSystem()->GetLocalFileSystem();
    handler->Attach(entry);
}

const char* AssetBundleFileSystem::GetName()
{
    return "ArchiveRedirect";
}

bool AssetBundleFileSystem::IsDirectory(FileEntry&)
{
    return false;
}

bool AssetBundleFileSystem::CreateDirectory(FileEntry&)
{
    return false;
}

bool AssetBundleFileSystem::Delete(FileEntry&, bool)
{
    return false;
}

bool AssetBundleFileSystem::CheckAccess(FileEntry& entry, int32_t)
{
    return NotSupported(entry);
}

bool AssetBundleFileSystem::Enumerate(FileEntry&, FileEntryInfoArray&, bool, uint32_t*, uint32_t)
{
    return false;
}

bool AssetBundleFileSystem::Exists(FileEntry&)
{
    return false;
}

AssetBundleFileSystem* GetAssetBundleFileSystem()
{
    AssetBundleFileSystem* handler = s_AssetBundleFileSystem.load(std::memory_order_acquire);
    if (handler != nullptr)
        return handler;
    handler = NewWithLabel<AssetBundleFileSystem>(MemoryLabel::File, "archive:/");
    s_AssetBundleFileSystem.store(handler, std::memory_order_release);
    return handler;
}

void RegisterAssetBundleFileSystemCleanup()
{
    // Only a clean-up function is passed: the handler is created on demand and needs no set-up
    // step.
    RegisterInitCleanupCallbacks(nullptr, &CleanupAssetBundleFileSystem, 0, nullptr);
}
