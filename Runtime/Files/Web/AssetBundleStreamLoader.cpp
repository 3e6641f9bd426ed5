/*
 * Carries downloaded bytes into a load operation on the feeding thread and hands the finished
 * operation to the preload manager from the per-frame update. The two sides meet through atomic
 * flags, which Feed sets and MarkCompleteLocked tests. One process-wide mutex covers the reference
 * counts and the linked list of loaders; Feed does not take it, so feeding never waits for the
 * list. A loader is listed from construction until it is marked complete, finally released or
 * dropped by the cleanup.
 */
#include "Runtime/Files/Web/AssetBundleStreamLoader.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Files/AssetBundles/AssetBundleLoadOperations.h"
#include "Runtime/Files/Cache/CachingManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

namespace
{
// Guards every loader's count and the list of live loaders.
Mutex& GetStreamLoaderListMutex()
{
    static Mutex mutex;
    return mutex;
}

AssetBundleStreamLoader* s_FirstStreamLoader = nullptr;
} // namespace

AssetBundleStreamLoader* AssetBundleStreamLoader::Create(const char* url, const uint64_t hashFirst,
                                                         const uint64_t hashSecond, const uint32_t crc,
                                                         const bool cached)
{
    return NewWithLabel<AssetBundleStreamLoader>(MemoryLabel::File, url, hashFirst, hashSecond, crc, cached);
}

AssetBundleStreamLoader::AssetBundleStreamLoader(const char* url, const uint64_t hashFirst, const uint64_t hashSecond,
                                                 const uint32_t crc, const bool cached)
    : m_Operation(nullptr), m_TotalFed(0), m_Failed(false), m_AllDataFed(false), m_Complete(false), m_Cached(false),
      m_Listed(false), m_RefCount(1), m_Next(nullptr), m_Previous(nullptr)
{
    m_Operation = AsyncOperation::Create<AssetBundleLoadFromStreamAsyncOperation>(MemoryLabel::File, url);
    // The folder name doubles as the record that caching was asked for: Feed later tests whether
    // it is empty to set the cached flag.
    if (cached)
        m_Operation->SetCacheFolderName(CachingManager::GetCacheFolderName(url, hashFirst, hashSecond).c_str());
    m_Operation->SetExpectedCrc(crc);
    m_Operation->SetConverterOnOwnThread(true);

    // Linking comes last, because the update may visit the loader as soon as the lock is released.
    AutoLock lock(GetStreamLoaderListMutex());
    m_Next = s_FirstStreamLoader;
    if (m_Next != nullptr)
        m_Next->m_Previous = this;
    s_FirstStreamLoader = this;
    m_Listed = true;
}

AssetBundleStreamLoader::~AssetBundleStreamLoader()
{
    // The operation's constructor took a second reference for its creator.
    m_Operation->Release();
    m_Operation->Release();
}

void AssetBundleStreamLoader::Retain()
{
    AutoLock lock(GetStreamLoaderListMutex());
    ++m_RefCount;
}

// The count drops and the loader leaves the list under one lock, so the update cannot find a
// loader whose count has reached zero. Deletion waits until the lock is free, which keeps the
// release of the operation outside it.
void AssetBundleStreamLoader::Release()
{
    {
        AutoLock lock(GetStreamLoaderListMutex());
        if (--m_RefCount > 0)
            return;
        UnlinkLocked();
    }
    DeleteWithLabel(this, MemoryLabel::File);
}

// The caller holds the list mutex. The listed flag makes a second call harmless, as when a loader
// already marked complete is released for the last time.
void AssetBundleStreamLoader::UnlinkLocked()
{
    if (!m_Listed)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        s_FirstStreamLoader = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Next = nullptr;
    m_Previous = nullptr;
    m_Listed = false;
}

bool AssetBundleStreamLoader::IsListed() const
{
    AutoLock lock(GetStreamLoaderListMutex());
    return m_Listed;
}

// The text is stored before the flag is raised, so a thread that sees HasFailed return true also
// finds the message.
void AssetBundleStreamLoader::SetFailed()
{
    {
        AutoLock lock(m_ErrorMutex);
        m_Error = m_Operation->GetErrorMessage();
    }
    m_Failed.store(true, std::memory_order_release);
}

void AssetBundleStreamLoader::Feed(const void* bytes, const uint64_t length, const bool finished)
{
    if (m_Operation == nullptr || IsAllDataFed())
        return;
    // Counts the bytes offered, including those that arrive after a failure and are not passed on.
    m_TotalFed.fetch_add(length, std::memory_order_relaxed);
    if (!HasFailed() && length != 0 && !m_Operation->FeedData(bytes, length))
        SetFailed();
    if (!HasFailed() && finished)
    {
        // The cached flag is settled before the all-data-fed flag below, so whoever sees the
        // stream as fully fed reads a final value.
        if (m_Operation->FinishStream())
            m_Cached.store(!m_Operation->GetCacheFolderName().empty(), std::memory_order_release);
        else
            SetFailed();
    }
    // Also after an error: a blocking wait ends on it.
    if (finished)
        m_AllDataFed.store(true, std::memory_order_release);
}

bool AssetBundleStreamLoader::IsDone() const
{
    return HasFailed() || (IsAllDataFed() && IsComplete());
}

EngineString AssetBundleStreamLoader::GetError()
{
    AutoLock lock(m_ErrorMutex);
    return m_Error;
}

uint64_t AssetBundleStreamLoader::GetExpectedSize() const
{
    return m_Operation != nullptr ? m_Operation->GetArchiveSize() : 0;
}

void AssetBundleStreamLoader::SetThreadPriority(const int32_t priority)
{
    if (m_Operation != nullptr)
        m_Operation->SetPriority(priority);
}

// Returns true at most once per loader, which keeps its operation from being queued twice. A
// failed loader is refused and stays listed until its last release or the cleanup.
bool AssetBundleStreamLoader::MarkCompleteLocked()
{
    if (HasFailed() || m_Operation == nullptr || !IsAllDataFed() || IsComplete())
        return false;
    m_Complete.store(true, std::memory_order_release);
    UnlinkLocked();
    return true;
}

void MarkComplete(AssetBundleStreamLoader* const loader)
{
    if (loader == nullptr)
        return;
    AutoLock lock(GetStreamLoaderListMutex());
    loader->MarkCompleteLocked();
}

// The list mutex is not held while sleeping, so updates and releases elsewhere can go on. A loader
// completed here leaves the list without being queued, so the per-frame update will not queue its
// operation either.
void WaitForStreamLoader(AssetBundleStreamLoader* const loader)
{
    if (loader == nullptr)
        return;
    while (!loader->IsAllDataFed() && !loader->HasFailed())
        Thread::Sleep(0.001);
    MarkComplete(loader);
}

void UpdateStreamLoaders()
{
    AutoLock lock(GetStreamLoaderListMutex());
    AssetBundleStreamLoader* loader = s_FirstStreamLoader;
    while (loader != nullptr)
    {
        // Marking takes the loader off the list.
        AssetBundleStreamLoader* const next = loader->m_Next;
        if (loader->MarkCompleteLocked())
            GetPreloadManager().AddToQueue(loader->m_Operation);
        loader = next;
    }
}

void AssetBundleStreamLoader::CleanupAll()
{
    // The references belong to the downloads, which release them when they
    // go: the list only lets go of its loaders.
    AutoLock lock(GetStreamLoaderListMutex());
    // Unlinking the head moves the head to its successor, so the loop ends with an empty list.
    while (s_FirstStreamLoader != nullptr)
        s_FirstStreamLoader->UnlinkLocked();
}

void InstallAssetBundleStreamLoaderHook()
{
    GetPlayerLoopHooks().updateAssetBundleStreamLoaders = &UpdateStreamLoaders;
}

namespace
{
void CleanupStreamLoaders(void*)
{
    AssetBundleStreamLoader::CleanupAll();
}
} // namespace

void RegisterAssetBundleStreamLoaderInitCleanup()
{
    RegisterInitCleanupCallbacks(nullptr, &CleanupStreamLoaders, 0, nullptr);
}
