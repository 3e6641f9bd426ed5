/*
 * Tracks the size and last use of each folder in one cache and deletes folders when space is
 * needed. Init starts a reader thread that measures the existing folders and adds them to the
 * index, while other threads may already add, mark or evict entries. The index, the set of indexed
 * paths and the byte total describe the same folders and change together under m_Mutex. The
 * "__info" file in the cache folder carries the expiration time from one run to the next.
 */
#include "Runtime/Files/Cache/Cache.h"

#include <cstdlib>

#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Runtime/Files/FileSystem/File.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"

namespace
{
// Serialises the creation of cache subfolders across every cache.
Mutex& GetCacheFolderCreationMutex()
{
    // The local static is constructed on the first call, and the language makes that construction
    // thread-safe.
    static Mutex mutex;
    return mutex;
}

// The decimal after the last '@' of the folder's last component (0 without).
int32_t ParseCacheEntryVersion(const std::string_view path)
{
    // Only the last component counts, so an '@' in a parent folder is ignored. "bundles/level@12"
    // gives 12, and "level@x" gives 0 because no digits follow.
    const EngineString name = GetLastPathNameComponent(path);
    const size_t at = name.rfind('@');
    if (at == EngineString::npos)
        return 0;
    return static_cast<int32_t>(std::strtol(name.c_str() + at + 1, nullptr, 10));
}
} // namespace

Cache::Cache()
    : m_ExpirationTime(0x7FFFFFFF), m_UsedBytes(0), m_MaximumBytes(kUnlimitedBytes),
      m_ExpirationDelay(kDefaultExpirationDelay), m_IndexComplete(false)
{
    m_IndexReader.SetName("ReadCacheIndex");
}

Cache::~Cache()
{
    // The reader stops after the folder it is indexing.
    m_IndexComplete.store(true, std::memory_order_release);
    m_IndexReader.WaitForExit(true);
}

// The default expiration is set before the info file is read, so a stored value replaces it and a
// missing file leaves it in place.
void Cache::Init(const std::string_view folder, const bool readIndex)
{
    m_Folder = folder;
    m_ExpirationTime = GetCacheTimeNow() + static_cast<uint64_t>(m_ExpirationDelay);
    ReadCacheInfo();

    if (!readIndex || !IsCachingEnabled())
    {
        // With no index to read, the cache counts as complete at once, so nobody waits for a
        // reader that was not started.
        m_IndexComplete.store(true, std::memory_order_release);
        return;
    }
    m_IndexComplete.store(false, std::memory_order_release);
    {
        AutoLock lock(m_Mutex);
        m_UsedBytes.store(0);
        m_Index.clear();
        m_IndexedPaths.clear();
    }
    // If the thread cannot start, the flag is set here, since no reader will do it.
    if (!m_IndexReader.Run(&Cache::ReadIndexEntry, this))
        m_IndexComplete.store(true, std::memory_order_release);
}

// Returns an empty string when there is no cache root or when the folder cannot be created.
EngineString Cache::GetPath(const std::string_view subPath, const bool create) const
{
    const EngineString root = GetCacheRootPath();
    if (root.empty())
        return EngineString();
    const EngineString path = AppendPathName(AppendPathName(root, m_Folder), subPath);
    if (create)
    {
        // The check and the creation stay under one lock, so two threads asking for the same
        // folder do not race.
        AutoLock lock(GetCacheFolderCreationMutex());
        if (!DirectoryExists(path) && !CreateDirectoryRecursive(path))
            return EngineString();
    }
    return path;
}

// The result is the smaller of the remaining quota and the free disk space: with a maximum of 100,
// 70 used and 20 free on disk it is 20. Usage above the maximum gives 0 instead of wrapping round,
// and when the disk cannot be queried the quota alone decides.
uint64_t Cache::GetSpaceFree() const
{
    const uint64_t maximum = m_MaximumBytes.load();
    const uint64_t used = m_UsedBytes.load();
    const uint64_t quota = maximum > used ? maximum - used : 0;

    const EngineString root = GetCacheRootPath();
    FileSystem* const fileSystem = GetFileSystem();
    if (root.empty() || fileSystem == nullptr)
        return quota;
    CreateDirectoryRecursive(root);
    uint64_t disk = 0;
    if (!fileSystem->GetAvailableDiskSpace(root.c_str(), disk))
        return quota;
    return disk < quota ? disk : quota;
}

// The caller holds m_Mutex. The condition is tested before each entry, so eviction stops as soon
// as enough is gone. A folder that is missing, in use, locked or cannot be deleted keeps its entry
// and adds nothing to the freed bytes.
void Cache::EvictWhile(const std::function<bool()>& keepGoing, uint64_t* freed)
{
    for (Index::iterator entry = m_Index.begin(); entry != m_Index.end() && keepGoing();)
    {
        const EngineString& path = entry->path;
        if (!DirectoryExists(path) || m_InUse.count(path) != 0 || IsPathLocked(path) || !DeleteFileOrDirectory(path))
        {
            ++entry;
            continue;
        }
        m_UsedBytes.fetch_sub(entry->size);
        if (freed != nullptr)
            *freed += entry->size;
        // The path lives inside the index entry, so it must be used before the entry is erased.
        m_IndexedPaths.erase(entry->path);
        entry = m_Index.erase(entry);
    }
}

// Needing 50 with 20 free, evicting entries of 10 and 25 raises the figure to 30 and then 55,
// where it stops. The sum is carried forward from entry sizes and the disk is not asked again.
bool Cache::FreeSpace(const uint64_t needed)
{
    AutoLock lock(m_Mutex);
    uint64_t free = GetSpaceFree();
    if (free >= needed)
        return true;
    EvictWhile([&] { return free < needed; }, &free);
    return free >= needed;
}

// Considers the quota alone, not the disk. The test is evaluated again for each entry because
// evictions lower m_UsedBytes.
bool Cache::EnsureSpaceWithinQuota(const uint64_t needed)
{
    AutoLock lock(m_Mutex);
    const auto withinQuota = [&]
    {
        // The difference is read as signed so that overuse shows up as negative: 100 allowed and
        // 130 used gives -30, which fails even when nothing more is needed.
        const int64_t left = static_cast<int64_t>(m_MaximumBytes.load() - m_UsedBytes.load());
        return left >= 0 && static_cast<uint64_t>(left) >= needed;
    };
    EvictWhile([&] { return !withinQuota(); }, nullptr);
    return withinQuota();
}

void Cache::AddEntry(const std::string_view path, const uint64_t size)
{
    uint64_t lastUsed = 0;
    ReadCacheFolderInfo(path, &lastUsed, nullptr);
    const uint64_t now = GetCacheTimeNow();
    const uint64_t delay = static_cast<uint64_t>(m_ExpirationDelay);
    // With a delay of 100 and the time at 1000, a folder last used at 899 is deleted and one used
    // at 900 is kept. The test of now against delay prevents an unsigned wrap, and a folder
    // without a recorded time does not expire here.
    if (lastUsed > 0 && now > delay && lastUsed < now - delay)
    {
        DeleteFileOrDirectory(path);
        return;
    }

    AutoLock lock(m_Mutex);
    // A path already indexed is being measured again, so its old entry and size are taken out
    // first. Going from 40 to 60 bytes then raises the total by 20, not 60.
    if (!m_IndexedPaths.emplace(path).second)
    {
        for (Index::iterator entry = m_Index.begin(); entry != m_Index.end(); ++entry)
        {
            if (std::string_view(entry->path) == path)
            {
                m_UsedBytes.fetch_sub(entry->size);
                m_Index.erase(entry);
                break;
            }
        }
    }
    m_UsedBytes.fetch_add(size);
    m_Index.insert(CacheEntry{EngineString(path), size, ParseCacheEntryVersion(path), lastUsed});
}

void Cache::UpdateEntryTime(const std::string_view path, const uint64_t time)
{
    AutoLock lock(m_Mutex);
    for (Index::iterator entry = m_Index.begin(); entry != m_Index.end(); ++entry)
    {
        if (std::string_view(entry->path) != path)
            continue;
        // Elements of an ordered set cannot be changed in place, so a copy with the new time is
        // inserted after the old entry is removed. An unknown path changes nothing, and the byte
        // total is unaffected.
        CacheEntry updated = *entry;
        updated.lastUsed = time;
        m_Index.erase(entry);
        m_Index.insert(std::move(updated));
        return;
    }
}

// Eviction passes over marked folders. The mark lives in memory only and does not require the
// folder to be indexed.
void Cache::MarkFolderInUse(const std::string_view path)
{
    AutoLock lock(m_Mutex);
    m_InUse.emplace(path);
}

void Cache::MarkFolderUnused(const std::string_view path)
{
    AutoLock lock(m_Mutex);
    const PathSet::iterator found = m_InUse.find(path);
    if (found != m_InUse.end())
        m_InUse.erase(found);
}

bool Cache::IsFolderInUse(const std::string_view path)
{
    AutoLock lock(m_Mutex);
    return m_InUse.find(path) != m_InUse.end();
}

// Writes three lines: the expiration time, the constant 1 and the last use of the first index
// entry, or 0 for an empty index. Does nothing when the cache folder does not exist. Only a
// refresh moves the expiration forward.
void Cache::WriteCacheInfo(const bool refresh)
{
    const EngineString folder = GetPath("", false);
    if (folder.empty() || !DirectoryExists(folder))
        return;
    AutoLock lock(m_Mutex);
    if (refresh)
        m_ExpirationTime.store(GetCacheTimeNow() + static_cast<uint64_t>(m_ExpirationDelay));

    const uint64_t oldest = m_Index.empty() ? 0 : m_Index.begin()->lastUsed;
    const EngineString text(FormatString("%llu\n%d\n%llu\n", static_cast<unsigned long long>(m_ExpirationTime.load()),
                                         1, static_cast<unsigned long long>(oldest)));
    const EngineString path = AppendPathName(folder, "__info");
    File file;
    if (!file.Open(path.c_str(), kFileOpenWrite, kCacheInfoOpenFlags))
        return;
    SetFileFlags(path, kCacheInfoFileFlags, kCacheInfoFileFlags);
    file.Write(text.data(), text.size());
    file.Close();
}

// Reads up to three numbers, skipping empty lines. "5000\n1\n4200\n" sets the expiration to 5000
// and returns true. A single number is also accepted; with two, or with a second that is not
// positive, the result is false although the expiration has already been taken over.
bool Cache::ReadCacheInfo()
{
    const EngineString folder = GetPath("", false);
    if (folder.empty())
        return false;
    EngineString text;
    if (!ReadStringFromFile(text, AppendPathName(folder, "__info")))
        return false;

    uint64_t values[3] = {};
    size_t count = 0;
    size_t start = 0;
    while (start < text.size() && count < 3)
    {
        size_t end = text.find('\n', start);
        if (end == EngineString::npos)
            end = text.size();
        if (end > start)
            values[count++] = std::strtoull(text.c_str() + start, nullptr, 10);
        start = end + 1;
    }
    if (count == 0)
        return false;
    m_ExpirationTime = values[0];
    return count == 1 || (static_cast<int64_t>(values[1]) > 0 && count == 3);
}

void* Cache::ReadIndexEntry(void* userData)
{
    static_cast<Cache*>(userData)->ReadIndexThread();
    return nullptr;
}

void Cache::ReadIndexThread()
{
    const EngineString folder = GetPath("", false);
    FolderContents contents;
    if (!folder.empty())
        GetFolderContents(folder, 0, contents);
    for (const EngineString& path : contents)
    {
        // The destructor sets the complete flag to stop the loop early, so both signals are
        // checked before each folder, as measuring one can take long.
        if (IsIndexComplete() || m_IndexReader.IsQuitSignaled())
            break;
        // Plain files such as "__info" are not cache entries.
        if (DirectoryExists(path))
            AddEntry(path, GetDirectorySize(path));
    }

    // WriteCacheInfo locks the same mutex again, so m_Mutex has to be recursive. The flag is set
    // last, after the entries and the file are in place.
    AutoLock lock(m_Mutex);
    WriteCacheInfo(false);
    m_IndexComplete.store(true, std::memory_order_release);
}

// Must not be called while holding m_Mutex: the reader takes it for its entries and once more at
// its end, so both threads would wait for each other.
void Cache::WaitForIndex()
{
    m_IndexReader.WaitForExit(false);
}

// The caller gets a snapshot it can walk without the lock; later changes to the index do not reach
// it.
void Cache::CopyIndex(std::vector<CacheEntry>& entries)
{
    AutoLock lock(m_Mutex);
    entries.assign(m_Index.begin(), m_Index.end());
}
