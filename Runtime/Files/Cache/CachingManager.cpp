/*
 * Keeps one lazily created manager, which owns the current cache, and derives the folder names of
 * downloaded items. The first GetCachingManager call constructs and initialises the manager under
 * a mutex, so concurrent callers wait until the cache is set and old temporary folders are
 * cleaned. Code run by Initialize must not call GetCachingManager, because that mutex is not
 * recursive.
 */
#include "Runtime/Files/Cache/CachingManager.h"

#include <mutex>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Hash/SHA1.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Files/Cache/Cache.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"

namespace
{
std::mutex s_CachingManagerMutex;
CachingManager* s_CachingManager = nullptr;
} // namespace

CachingManager::CachingManager() : m_Cache(nullptr), m_CompressionEnabled(false)
{
}

CachingManager::~CachingManager()
{
    if (m_Cache != nullptr)
        DeleteWithLabel(m_Cache, MemoryLabel::File);
}

void CachingManager::Initialize()
{
    SetCurrentCache("Shared", Cache::kUnlimitedBytes);
    CleanCachingTempFolder();
    m_CompressionEnabled = true;
}

// The old cache is destroyed first, so references taken from GetCurrentCache do not survive this
// call.
void CachingManager::SetCurrentCache(const std::string_view folder, const uint64_t maximumBytes)
{
    if (m_Cache != nullptr)
        DeleteWithLabel(m_Cache, MemoryLabel::File);
    m_Cache = NewWithLabel<Cache>(MemoryLabel::File);

    const EngineString root = GetCacheRootPath();
    if (!root.empty() && DirectoryExists(AppendPathName(root, folder)))
    {
        // Opened without an index read to rewrite "__info" in a folder that already exists; the
        // second Init below requests the read, after the quota is in place.
        m_Cache->Init(folder, false);
        m_Cache->WriteCacheInfo(true);
    }
    m_Cache->SetMaximumBytes(maximumBytes);
    m_Cache->Init(folder, true);
}

EngineString CachingManager::GetCacheFolderName(const std::string_view url, const uint64_t hashFirst,
                                                const uint64_t hashSecond)
{
    // Only the last component counts: "x/b.pak?v=1" and "y/b.pak" both reduce to "b.pak" and share
    // a folder name when their hashes are equal.
    const size_t slash = url.rfind('/');
    std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    const size_t query = name.find('?');
    if (query != std::string_view::npos)
        name = name.substr(0, query);

    EngineString text(name);
    const Hash128 hash(hashFirst, hashSecond);
    if (hash != Hash128())
        text += Hash128ToString(hash);
    return ComputeSHA1Hex(text.data(), text.size());
}

void CachingManager::MarkFolderUnused(const std::string_view path)
{
    // Needs a current cache: m_Cache is null until SetCurrentCache has run.
    m_Cache->MarkFolderUnused(path);
}

CachingManager& GetCachingManager()
{
    std::lock_guard<std::mutex> lock(s_CachingManagerMutex);
    if (s_CachingManager == nullptr)
    {
        s_CachingManager = NewWithLabel<CachingManager>(MemoryLabel::File);
        s_CachingManager->Initialize();
    }
    return *s_CachingManager;
}

void ReleaseCachingManager()
{
    std::lock_guard<std::mutex> lock(s_CachingManagerMutex);
    if (s_CachingManager != nullptr)
        DeleteWithLabel(s_CachingManager, MemoryLabel::File);
    s_CachingManager = nullptr;
}
