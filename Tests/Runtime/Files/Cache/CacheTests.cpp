/*
 * Runs the cache code against real folders under a temporary library folder and checks both its
 * answers and what is left on disk. The fixture points the caching manager at that folder, and
 * items are put there before a test first asks for the current cache, whose index is then read in
 * the background. Tests wait for that index before they compare order, sizes or evictions. The
 * manager is released after each test, so the next one starts from its own folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Files/Cache/Cache.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Runtime/Files/Cache/CachingManager.h"
#include "Runtime/Files/FileSystem/File.h"
#include "Runtime/Files/FilesTestSupport.h"

namespace
{
// The path source is a plain function without arguments, so the fixture passes the folder to it
// through this static string.
std::string& CacheTestLibraryFolder()
{
    static std::string folder;
    return folder;
}

// The pointer stays valid until the folder string is next assigned, which SetUp does before it
// installs this source.
const char* CacheTestLibraryPath()
{
    return CacheTestLibraryFolder().c_str();
}

class CacheTests : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        CacheTestLibraryFolder() = m_TempFolder;
        SetCachingLibraryPathSource(&CacheTestLibraryPath);
        m_Shared = m_TempFolder + "/DerozCache/Shared";
    }

    // The manager goes first, while the path source and the folder its cache works in are still in
    // place.
    void TearDown() override
    {
        ReleaseCachingManager();
        SetCachingLibraryPathSource(nullptr);
        FileSystemTest::TearDown();
    }

    // An item folder with a payload and, when time is not negative, its "__info".
    std::string MakeItem(const std::string& name, const size_t bytes, const int64_t time)
    {
        const std::string folder = m_Shared + "/" + name;
        std::filesystem::create_directories(folder);
        WriteText(folder + "/__data", std::string(bytes, 'x'));
        if (time >= 0)
        {
            // The function returns the number of bytes written, so 0 would mean that no
            // information was stored.
            EXPECT_GT(WriteCacheFolderInfo(folder, CacheFileNames{EngineString("__data")}, uint64_t(time)), 0u);
        }
        return folder;
    }

    // Waits before copying, as a copy taken while the reader is still running could hold just part
    // of the items.
    std::vector<CacheEntry> IndexOf(Cache& cache)
    {
        cache.WaitForIndex();
        std::vector<CacheEntry> entries;
        cache.CopyIndex(entries);
        return entries;
    }

    std::string m_Shared;
};

// The name depends on the last path component without its query, so the same bundle on two hosts
// shares a folder. A URL ending in a slash has an empty last component and gets the hash of the
// empty string.
TEST_F(CacheTests, FolderNamesAreSha1OfTheLastComponent)
{
    // SHA-1 of "" and of "abc".
    const std::string empty = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
    const std::string abc = "a9993e364706816aba3e25717850c26c9cd0d89d";
    struct Case
    {
        const char* url;
        std::string expected;
    };
    const Case cases[] = {
        {"http://host/bundles/", empty},
        {"http://host/bundles/abc", abc},
        {"http://host/other/abc?version=2&x=y", abc},
        {"abc", abc},
    };
    for (const Case& test : cases)
        EXPECT_EQ(std::string(CachingManager::GetCacheFolderName(test.url, 0, 0)), test.expected) << test.url;

    // With nonzero second and third arguments the name is no longer the plain hash: 1, 2 and 1, 3
    // must give different folders. Host and query still play no part.
    const EngineString first = CachingManager::GetCacheFolderName("http://host/abc", 1, 2);
    const EngineString second = CachingManager::GetCacheFolderName("http://host/abc", 1, 3);
    EXPECT_NE(first, second);
    EXPECT_NE(std::string(first), abc);
    EXPECT_EQ(first, CachingManager::GetCacheFolderName("http://elsewhere/abc?q", 1, 2));
}

TEST_F(CacheTests, ItemInfoIsWrittenExactlyAndKeeps64BitTimes)
{
    const std::string folder = TempPath("item");
    std::filesystem::create_directories(folder);
    // The value is above 2147483647, so a time kept in a signed 32-bit integer would come back
    // wrong.
    const uint64_t after2038 = 4102444800ull; // 2100-01-01
    // The 23 bytes are 3 for "-1", 11 for the time, 2 for the name count and 7 for "__data", each
    // with its line break.
    EXPECT_EQ(WriteCacheFolderInfo(folder, CacheFileNames{EngineString("__data")}, after2038), 23u);
    EXPECT_EQ(ReadText(folder + "/__info"), "-1\n4102444800\n1\n__data\n");

    uint64_t time = 0;
    CacheFileNames names;
    ASSERT_TRUE(ReadCacheFolderInfo(folder, &time, &names));
    EXPECT_EQ(time, after2038);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "__data");

    struct Case
    {
        const char* text;
        bool withNames;
        bool expected;
    };
    const Case cases[] = {
        {"-1\n5\n2\na\n", true, false}, // fewer names than counted
        {"-1\n5\n0\n", true, false},    // a count of 0 still needs a line
        {"1\n5\n1\na\n", true, false},  // not the item layout
        {"-1\n", false, false},         // no time
        {"-1\n5\n", false, false},      // no third line
        {"-1\n5\n1\n", false, true},
    };
    for (const Case& test : cases)
    {
        WriteText(folder + "/__info", test.text);
        // Passing null asks for the time alone. The last case is accepted for that reason: it
        // counts one name but has none, and the names are not looked at.
        EXPECT_EQ(ReadCacheFolderInfo(folder, &time, test.withNames ? &names : nullptr), test.expected) << test.text;
    }
}

TEST_F(CacheTests, IndexingDeletesExpiredItemsAndOrdersByLastUse)
{
    const uint64_t now = GetCacheTimeNow();
    // 12960000 seconds are 150 days. The extra 100 put the item clearly past the expiration time,
    // however long the test takes.
    const std::string expired = MakeItem("expired", 10, int64_t(now - 12960000 - 100));
    // The digits after '@' in a folder name become the entry's version: "recent@7" gives 7, while
    // "older@" has none and gives 0.
    const std::string recent = MakeItem("recent@7", 20, int64_t(now - 10));
    const std::string older = MakeItem("older@", 30, int64_t(now - 1000));
    const std::string bare = MakeItem("bare", 40, -1);

    Cache& cache = GetCachingManager().GetCurrentCache();
    const std::vector<CacheEntry> index = IndexOf(cache);
    EXPECT_TRUE(cache.IsIndexComplete());
    EXPECT_FALSE(DirectoryExists(expired));
    ASSERT_EQ(index.size(), 3u);
    // The index runs from least to most recently used. An item without "__info" has a last use of
    // 0 and so comes first.
    EXPECT_EQ(std::string(index[0].path), bare);
    EXPECT_EQ(index[0].lastUsed, 0u);
    EXPECT_EQ(std::string(index[1].path), older);
    EXPECT_EQ(index[1].version, 0);
    EXPECT_EQ(std::string(index[2].path), recent);
    EXPECT_EQ(index[2].version, 7);
    EXPECT_EQ(cache.GetUsedBytes(), index[0].size + index[1].size + index[2].size);
    // An entry's size covers the whole folder, the information file as well as the 30 bytes of
    // payload.
    EXPECT_EQ(index[1].size, 30u + ReadText(older + "/__info").size());

    // The cache's own information file: expiration, 1, the oldest last use.
    const std::string info = ReadText(m_Shared + "/__info");
    // The oldest last use is 0 here because the item without "__info" is part of the index.
    EXPECT_NE(info.find("\n1\n0\n"), std::string::npos) << info;
}

// Entries are evicted in index order, but a folder marked in use or holding a locked "__lock" is
// passed over and stays on disk.
TEST_F(CacheTests, EvictionTakesTheLeastRecentlyUsedAndSparesFoldersInUseOrLocked)
{
    const uint64_t now = GetCacheTimeNow();
    const std::string bare = MakeItem("bare", 1000, -1);
    const std::string inUse = MakeItem("inuse", 1000, int64_t(now - 500));
    const std::string locked = MakeItem("locked", 1000, int64_t(now - 400));
    const std::string newest = MakeItem("newest", 1000, int64_t(now - 10));

    Cache& cache = GetCachingManager().GetCurrentCache();
    ASSERT_EQ(IndexOf(cache).size(), 4u);
    cache.MarkFolderInUse(inUse);
    // Marked twice but unmarked once further down, after which the folder can be evicted: the mark
    // is a flag and not a count.
    cache.MarkFolderInUse(inUse);
    File lockFile;
    ASSERT_TRUE(lockFile.Open((locked + "/__lock").c_str(), kFileOpenWrite));
    ASSERT_TRUE(lockFile.Lock(kFileLockExclusive));

    // Leaves 100 bytes free. Asking for 600 is met by dropping the 1000 bytes of the oldest item,
    // so the search must stop there and keep the newest.
    cache.SetMaximumBytes(cache.GetUsedBytes() + 100);
    EXPECT_TRUE(cache.FreeSpace(600));
    EXPECT_FALSE(DirectoryExists(bare));
    EXPECT_TRUE(DirectoryExists(inUse));
    EXPECT_TRUE(DirectoryExists(locked));
    EXPECT_TRUE(DirectoryExists(newest));

    // Nothing else can go but the newest; then the limit is out of reach.
    EXPECT_FALSE(cache.FreeSpace(100000));
    EXPECT_FALSE(DirectoryExists(newest));
    EXPECT_TRUE(DirectoryExists(inUse));
    EXPECT_TRUE(DirectoryExists(locked));

    lockFile.Lock(kFileLockUnlock);
    lockFile.Close();
    cache.MarkFolderUnused(inUse);
    // Asking for the whole limit as free space means that the cache has to become empty.
    EXPECT_TRUE(cache.EnsureSpaceWithinQuota(cache.GetMaximumBytes()));
    EXPECT_FALSE(DirectoryExists(inUse));
    EXPECT_FALSE(DirectoryExists(locked));
    EXPECT_EQ(cache.GetUsedBytes(), 0u);
}

TEST_F(CacheTests, UpdatedTimeMovesTheEntry)
{
    const uint64_t now = GetCacheTimeNow();
    const std::string first = MakeItem("first", 1, int64_t(now - 30));
    const std::string second = MakeItem("second", 1, int64_t(now - 20));
    Cache& cache = GetCachingManager().GetCurrentCache();
    ASSERT_EQ(std::string(IndexOf(cache)[0].path), first);
    // The times start 30 and 20 seconds back. Setting the first to now must move it behind the
    // second, as eviction relies on the order.
    cache.UpdateEntryTime(first, now);
    const std::vector<CacheEntry> index = IndexOf(cache);
    EXPECT_EQ(std::string(index[0].path), second);
    EXPECT_EQ(index[1].lastUsed, now);
}

// A bundle cached while the reader lists the folder is added by both.
TEST_F(CacheTests, AFolderAddedAgainReplacesItsEntry)
{
    const std::string item = MakeItem("item", 10, int64_t(GetCacheTimeNow() - 30));
    Cache& cache = GetCachingManager().GetCurrentCache();
    ASSERT_EQ(IndexOf(cache).size(), 1u);
    // The new size takes the place of the old one in the total, which must be 500 and not 500 plus
    // the size first indexed.
    cache.AddEntry(item, 500);
    const std::vector<CacheEntry> index = IndexOf(cache);
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].size, 500u);
    EXPECT_EQ(cache.GetUsedBytes(), 500u);

    // Evicted, it can be indexed anew.
    cache.SetMaximumBytes(0);
    EXPECT_TRUE(cache.EnsureSpaceWithinQuota(0));
    EXPECT_EQ(cache.GetUsedBytes(), 0u);
    std::filesystem::create_directories(item);
    // Adding an entry does not evict by itself: the 20 bytes stay although the limit is still 0.
    cache.AddEntry(item, 20);
    EXPECT_EQ(IndexOf(cache).size(), 1u);
    EXPECT_EQ(cache.GetUsedBytes(), 20u);
}

TEST_F(CacheTests, TemporaryFoldersAreUniqueAndOnlyUnlockedOnesAreCleaned)
{
    const EngineString abandoned = GetCachingTempFolder();
    const EngineString writing = GetCachingTempFolder();
    ASSERT_FALSE(abandoned.empty());
    ASSERT_NE(abandoned, writing);
    // A result of 0 from rfind with position 0 means that the path starts with this prefix.
    EXPECT_EQ(std::string(abandoned).rfind(m_TempFolder + "/DerozCache/Temp/", 0), 0u);
    EXPECT_EQ(GetLastPathNameComponent(abandoned).size(), 32u);

    // This folder has a lock file that nobody holds. The lock itself, not the presence of the
    // file, is what protects a folder from cleaning.
    WriteText(std::string(abandoned) + "/__lock", "");
    File lockFile;
    ASSERT_TRUE(lockFile.Open((std::string(writing) + "/__lock").c_str(), kFileOpenWrite));
    ASSERT_TRUE(lockFile.Lock(kFileLockExclusive));

    CleanCachingTempFolder();
    EXPECT_FALSE(DirectoryExists(abandoned));
    EXPECT_TRUE(DirectoryExists(writing));
    lockFile.Close();
}

TEST_F(CacheTests, MoveRefusesAnExistingDestination)
{
    const EngineString source = GetCachingTempFolder();
    const std::string destination = MakeItem("taken", 1, 1);
    // The refusal must leave the source alone, since the same folder is moved successfully below.
    EXPECT_FALSE(MoveCacheFolder(source, destination));
    ASSERT_FALSE(CapturedOutput::Errors().empty());
    EXPECT_EQ(CapturedOutput::Errors().back(),
              "Unable to move cache folder '" + std::string(source) + "' to '" + destination + "': destination exists");

    const std::string free = m_Shared + "/free";
    EXPECT_TRUE(MoveCacheFolder(source, free));
    EXPECT_TRUE(DirectoryExists(free));
    EXPECT_FALSE(DirectoryExists(source));
}

TEST_F(CacheTests, WithoutLibraryFolderNothingIsFormedOrDeleted)
{
    SetCachingLibraryPathSource(nullptr);
    const std::string previous = GetCurrentDirectory().c_str();
    // With an empty root, a carelessly joined path would be relative. Working inside the temporary
    // folder makes such a path hit the "Temp" decoy or create "Shared" here, where the checks see
    // it.
    SetCurrentDirectory(m_TempFolder);
    std::filesystem::create_directories(m_TempFolder + "/Temp/0123");

    EXPECT_TRUE(GetCacheRootPath().empty());
    EXPECT_TRUE(GetCachingTempFolder().empty());
    Cache& cache = GetCachingManager().GetCurrentCache();
    EXPECT_TRUE(cache.IsIndexComplete());
    EXPECT_TRUE(cache.GetPath("item", true).empty());
    EXPECT_TRUE(DirectoryExists(m_TempFolder + "/Temp/0123"));
    EXPECT_FALSE(DirectoryExists(m_TempFolder + "/Shared"));
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    SetCurrentDirectory(previous);
}
} // namespace
