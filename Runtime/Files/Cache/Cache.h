#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

// One indexed item folder of the cache.
struct CacheEntry
{
    EngineString path; // absolute folder
    uint64_t size;
    int32_t version;   // from "@<number>" at the end of the folder name
    uint64_t lastUsed; // seconds since 1970; 0 when unknown
};

// A cache folder with one subfolder per item, an index of the items ordered
// by last use, a byte quota and an expiration delay. The index is read on the
// "ReadCacheIndex" thread when the cache is opened; until it completes users
// see a partial index.
//
// The mutex guards usedBytes, the index, its paths and the in-use set, and
// serialises writes of "__info"; GetSpaceFree reads usedBytes without it. A
// folder is indexed once: adding it again (a bundle cached while the reader
// lists the folder) replaces its entry.
class Cache
{
public:
    static constexpr int32_t kDefaultExpirationDelay = 12960000; // 150 days
    static constexpr uint64_t kUnlimitedBytes = 0x7FFFFFFFFFFFFFFFull;

    Cache();
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    void Init(std::string_view folder, bool readIndex);
    // Root, cache folder and sub path joined; with create the folders are
    // made when missing ("" when that fails). "" when caching is disabled.
    EngineString GetPath(std::string_view subPath, bool create) const;

    uint64_t GetSpaceFree() const;
    // Evicts least recently used items until needed bytes are free.
    bool FreeSpace(uint64_t needed);
    bool EnsureSpaceWithinQuota(uint64_t needed);

    // Indexes an item folder, or deletes it when it expired.
    void AddEntry(std::string_view path, uint64_t size);
    void UpdateEntryTime(std::string_view path, uint64_t time);
    void MarkFolderInUse(std::string_view path);
    void MarkFolderUnused(std::string_view path);
    bool IsFolderInUse(std::string_view path);

    // Writes the cache's "__info" when its folder exists.
    void WriteCacheInfo(bool refresh);

    void SetMaximumBytes(const uint64_t bytes) { m_MaximumBytes.store(bytes); }
    uint64_t GetMaximumBytes() const { return m_MaximumBytes.load(); }
    uint64_t GetUsedBytes() const { return m_UsedBytes.load(); }
    uint64_t GetExpirationTime() const { return m_ExpirationTime.load(); }
    int32_t GetExpirationDelay() const { return m_ExpirationDelay; }
    const EngineString& GetFolder() const { return m_Folder; }
    bool IsIndexComplete() const { return m_IndexComplete.load(std::memory_order_acquire); }
    // Joins the index reader (tests and replacement of the cache).
    void WaitForIndex();
    // The indexed entries, least recently used first.
    void CopyIndex(std::vector<CacheEntry>& entries);

private:
    struct ByLastUse
    {
        bool operator()(const CacheEntry& a, const CacheEntry& b) const { return a.lastUsed < b.lastUsed; }
    };
    using Index = std::multiset<CacheEntry, ByLastUse, STLLabelAllocator<CacheEntry, MemoryLabel::File>>;
    using PathSet = std::set<EngineString, std::less<>, STLLabelAllocator<EngineString, MemoryLabel::File>>;

    static void* ReadIndexEntry(void* userData);
    void ReadIndexThread();
    bool ReadCacheInfo();
    // Under the mutex: deletes evictable entries while keepGoing holds.
    void EvictWhile(const std::function<bool()>& keepGoing, uint64_t* freed);

    EngineString m_Folder;
    std::atomic<uint64_t> m_ExpirationTime;
    std::atomic<uint64_t> m_UsedBytes;
    std::atomic<uint64_t> m_MaximumBytes;
    int32_t m_ExpirationDelay;
    Thread m_IndexReader;
    mutable Mutex m_Mutex;
    std::atomic<bool> m_IndexComplete;
    Index m_Index;
    PathSet m_IndexedPaths;
    PathSet m_InUse;
};
