/*
 * Exercises the cache from the main thread while its background reader is still listing several
 * hundred items. The fixture writes the items before the cache is first requested, so the reader
 * has work to do when a test begins. Tests loop until the index is complete, wait for the reader
 * and then compare entries, used bytes and folders. The loops make the threads overlap, but the
 * final checks hold for any interleaving.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Files/Cache/Cache.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Runtime/Files/Cache/CachingManager.h"
#include "Runtime/Files/FilesTestSupport.h"

namespace
{
std::string& CacheThreadTestLibraryFolder()
{
    static std::string folder;
    return folder;
}

const char* CacheThreadTestLibraryPath()
{
    return CacheThreadTestLibraryFolder().c_str();
}

// The "ReadCacheIndex" thread indexes a cache of many items while the main
// thread uses the cache as bundle loading does.
class CacheThreadTests : public FileSystemTest
{
protected:
    // Large enough to keep the reader busy while the main thread loops.
    static constexpr int kItems = 300;

    void SetUp() override
    {
        FileSystemTest::SetUp();
        CacheThreadTestLibraryFolder() = m_TempFolder;
        SetCachingLibraryPathSource(&CacheThreadTestLibraryPath);
        m_Shared = m_TempFolder + "/DerozCache/Shared";
        const uint64_t now = GetCacheTimeNow();
        for (int item = 0; item < kItems; ++item)
        {
            const std::string folder = m_Shared + "/item" + std::to_string(item);
            std::filesystem::create_directories(folder);
            WriteText(folder + "/__data", std::string(100, 'x'));
            // Last uses rise with the item number, from 1000 seconds ago for item 0 to 701 for
            // item 299, so item 0 is the oldest and none is near expiration.
            EXPECT_GT(WriteCacheFolderInfo(folder, CacheFileNames{EngineString("__data")}, now - 1000 + item), 0u);
        }
    }

    void TearDown() override
    {
        ReleaseCachingManager();
        SetCachingLibraryPathSource(nullptr);
        FileSystemTest::TearDown();
    }

    std::string Item(const int item) const { return m_Shared + "/item" + std::to_string(item); }

    std::string m_Shared;
};

TEST_F(CacheThreadTests, CacheIsUsedWhileItsIndexIsRead)
{
    Cache& cache = GetCachingManager().GetCurrentCache();
    const std::string added = m_Shared + "/added";
    std::filesystem::create_directories(added);

    std::vector<CacheEntry> entries;
    int round = 0;
    // Runs at least 50 rounds even if the reader finishes at once, so round 5 is reached and the
    // extra folder is added exactly once.
    while (!cache.IsIndexComplete() || round < 50)
    {
        cache.MarkFolderInUse(Item(round % kItems));
        cache.IsFolderInUse(Item(round % kItems));
        // The reader may not have reached this item yet, so the call has to cope with a folder
        // that has no entry.
        cache.UpdateEntryTime(Item(round % kItems), GetCacheTimeNow());
        cache.GetSpaceFree();
        cache.GetUsedBytes();
        cache.FreeSpace(1);
        cache.CopyIndex(entries);
        cache.GetPath("", true);
        cache.MarkFolderUnused(Item(round % kItems));
        if (round == 5)
            cache.AddEntry(added, 7);
        ++round;
    }
    cache.WaitForIndex();

    // Every item indexed once, the used bytes their sum.
    cache.CopyIndex(entries);
    // The added folder may be found by the reader as well, yet must count once: 300 items and 1
    // more.
    ASSERT_EQ(entries.size(), size_t(kItems + 1));
    uint64_t total = 0;
    for (const CacheEntry& entry : entries)
        total += entry.size;
    EXPECT_EQ(cache.GetUsedBytes(), total);
    EXPECT_NE(ReadText(m_Shared + "/__info").find("\n1\n"), std::string::npos);
}

TEST_F(CacheThreadTests, EvictionRacesTheIndexReaderAndKeepsTheCountsRight)
{
    Cache& cache = GetCachingManager().GetCurrentCache();
    // Marked before the limit drops to 0. Item 0 is the oldest and would otherwise be the first to
    // be evicted.
    cache.MarkFolderInUse(Item(0));
    // Evicts everything the reader has indexed so far, again and again.
    cache.SetMaximumBytes(0);
    while (!cache.IsIndexComplete())
        cache.EnsureSpaceWithinQuota(0);
    cache.WaitForIndex();
    // The reader can add entries between the loop's last pass and its end, so one more pass is
    // needed once it is done.
    cache.EnsureSpaceWithinQuota(0);

    std::vector<CacheEntry> entries;
    cache.CopyIndex(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(std::string(entries[0].path), Item(0));
    EXPECT_EQ(cache.GetUsedBytes(), entries[0].size);
    for (int item = 1; item < kItems; ++item)
        EXPECT_FALSE(DirectoryExists(Item(item))) << item;
}

TEST_F(CacheThreadTests, InformationIsRefreshedWhileTheReaderWritesIt)
{
    Cache& cache = GetCachingManager().GetCurrentCache();
    while (!cache.IsIndexComplete())
    {
        cache.WriteCacheInfo(true);
        cache.GetExpirationTime();
    }
    cache.WaitForIndex();
    const std::string info = ReadText(m_Shared + "/__info");
    // A position of 0 requires the file to begin with the expiration time and the 1, so two
    // writers must not mix or append their text.
    EXPECT_EQ(info.find(std::to_string(cache.GetExpirationTime()) + "\n1\n"), 0u) << info;
}

TEST_F(CacheThreadTests, ReplacingTheCacheStopsItsReader)
{
    // Each replacement destroys a cache whose reader may be mid-scan.
    for (int replacement = 0; replacement < 20; ++replacement)
    {
        GetCachingManager().SetCurrentCache("Shared", Cache::kUnlimitedBytes);
        GetCachingManager().GetCurrentCache().GetSpaceFree();
    }
    // The reference is taken after the last replacement, since each replacement destroys the cache
    // that earlier references point to.
    Cache& cache = GetCachingManager().GetCurrentCache();
    cache.WaitForIndex();
    std::vector<CacheEntry> entries;
    cache.CopyIndex(entries);
    // The stopped readers must not have removed items: the last cache still finds all 300.
    EXPECT_EQ(entries.size(), size_t(kItems));
}
} // namespace
