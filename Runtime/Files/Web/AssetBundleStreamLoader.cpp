#include "Runtime/Files/Web/AssetBundleStreamLoader.h"

#include "Runtime/Core/Memory/MemoryManager.h"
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
    : m_Operation(nullptr), m_Failed(false), m_Finished(false), m_Queued(false), m_RefCount(1), m_Next(nullptr),
      m_Previous(nullptr)
{
    m_Operation = AsyncOperation::Create<AssetBundleLoadFromStreamAsyncOperation>(MemoryLabel::File, url);
    if (cached)
        m_Operation->SetCacheFolderName(CachingManager::GetCacheFolderName(url, hashFirst, hashSecond).c_str());
    m_Operation->SetExpectedCrc(crc);
    m_Operation->SetConverterOnOwnThread(true);

    AutoLock lock(GetStreamLoaderListMutex());
    m_Next = s_FirstStreamLoader;
    if (m_Next != nullptr)
        m_Next->m_Previous = this;
    s_FirstStreamLoader = this;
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

void AssetBundleStreamLoader::Release()
{
    {
        AutoLock lock(GetStreamLoaderListMutex());
        if (--m_RefCount > 0)
            return;
        if (m_Previous != nullptr)
            m_Previous->m_Next = m_Next;
        else
            s_FirstStreamLoader = m_Next;
        if (m_Next != nullptr)
            m_Next->m_Previous = m_Previous;
    }
    DeleteWithLabel(this, MemoryLabel::File);
}

void AssetBundleStreamLoader::Feed(const void* bytes, const uint64_t length, const bool finished)
{
    if (HasFailed() || m_Finished.load(std::memory_order_acquire))
        return;
    bool succeeded = length == 0 || m_Operation->FeedData(bytes, length);
    if (succeeded && finished)
        succeeded = m_Operation->FinishStream();
    if (!succeeded)
    {
        {
            AutoLock lock(m_ErrorMutex);
            m_Error = m_Operation->GetErrorMessage();
        }
        m_Failed.store(true, std::memory_order_release);
        return;
    }
    if (finished)
        m_Finished.store(true, std::memory_order_release);
}

bool AssetBundleStreamLoader::IsDone() const
{
    return HasFailed() || (m_Finished.load(std::memory_order_acquire) && m_Operation->IsDone());
}

EngineString AssetBundleStreamLoader::GetError()
{
    AutoLock lock(m_ErrorMutex);
    return m_Error;
}

uint64_t AssetBundleStreamLoader::GetExpectedSize() const
{
    return m_Operation->GetArchiveSize();
}

void AssetBundleStreamLoader::SetThreadPriority(const int32_t priority)
{
    m_Operation->SetPriority(priority);
}

bool AssetBundleStreamLoader::IsCached() const
{
    return !m_Operation->GetCacheFolderName().empty() && IsDone() && !HasFailed();
}

void AssetBundleStreamLoader::Update()
{
    if (m_Queued || HasFailed() || !m_Finished.load(std::memory_order_acquire))
        return;
    m_Queued = true;
    GetPreloadManager().AddToQueue(m_Operation);
}

void AssetBundleStreamLoader::UpdateAll()
{
    AutoLock lock(GetStreamLoaderListMutex());
    for (AssetBundleStreamLoader* loader = s_FirstStreamLoader; loader != nullptr; loader = loader->m_Next)
        loader->Update();
}

void InstallAssetBundleStreamLoaderHook()
{
    GetPlayerLoopHooks().updateAssetBundleStreamLoaders = &AssetBundleStreamLoader::UpdateAll;
}
