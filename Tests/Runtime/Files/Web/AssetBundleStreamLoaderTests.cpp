#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "Runtime/Files/AssetBundles/AssetBundleLoadOperations.h"
#include "Runtime/Files/AssetBundles/AssetBundleLoadTestSupport.h"
#include "Runtime/Files/Web/AssetBundleStreamLoader.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

namespace
{
class AssetBundleStreamLoaderTests : public AssetBundleLoadTest
{
protected:
    static void FeedInPieces(AssetBundleStreamLoader& loader, const ArchiveTestWriter::Bytes& bytes, const size_t piece,
                             const bool finish)
    {
        for (size_t offset = 0; offset < bytes.size(); offset += piece)
            loader.Feed(bytes.data() + offset, std::min(piece, bytes.size() - offset), false);
        if (finish)
            loader.Feed(nullptr, 0, true);
    }
};

TEST_F(AssetBundleStreamLoaderTests, FullyFedIsDoneOnlyAfterTheNextFrameMarksIt)
{
    const ArchiveTestWriter::Bytes archive = WebArchive(MakeBundleFile(5));
    AssetBundleStreamLoader* fed = AssetBundleStreamLoader::Create("http://host/a.bundle", 0, 0, 0, false);
    AssetBundleStreamLoader* feeding = AssetBundleStreamLoader::Create("http://host/b.bundle", 0, 0, 0, false);
    FeedInPieces(*fed, archive, 100, true);
    FeedInPieces(*feeding, archive, 100, false);
    EXPECT_EQ(fed->GetTotalFed(), archive.size());
    EXPECT_EQ(fed->GetExpectedSize(), archive.size());
    EXPECT_TRUE(fed->IsAllDataFed());
    EXPECT_FALSE(fed->IsDone());
    EXPECT_TRUE(fed->IsListed());

    UpdateStreamLoaders();
    EXPECT_TRUE(fed->IsComplete());
    EXPECT_TRUE(fed->IsDone());
    EXPECT_FALSE(fed->IsListed());
    EXPECT_FALSE(fed->IsCached());
    // Still waiting for its last piece: listed and not done.
    EXPECT_FALSE(feeding->IsDone());
    EXPECT_TRUE(feeding->IsListed());

    // The frame queued the finished stream for integration.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    const int32_t bundleID = fed->GetOperation()->GetBundleInstanceID();
    ASSERT_NE(bundleID, 0) << fed->GetOperation()->GetErrorMessage().c_str();
    m_Loaded.push_back(bundleID);

    // A blocking wait on another thread's last piece marks it too.
    std::thread last([feeding] { feeding->Feed(nullptr, 0, true); });
    WaitForStreamLoader(feeding);
    last.join();
    EXPECT_TRUE(feeding->IsComplete());
    EXPECT_FALSE(feeding->IsListed());
    fed->Release();
    feeding->Release();
}

TEST_F(AssetBundleStreamLoaderTests, FailedStreamsAreDoneAndNeverComplete)
{
    const ArchiveTestWriter::Bytes archive = WebArchive(MakeBundleFile(6));
    // A stream cut short fails at its finish; one with a damaged header at a
    // feed. Both count as fed, so a blocking wait returns.
    const ArchiveTestWriter::Bytes cut(archive.begin(), archive.begin() + static_cast<long>(archive.size() / 2));
    ArchiveTestWriter::Bytes damaged = archive;
    std::fill(damaged.begin() + 9, damaged.begin() + 40, uint8_t(0xff));
    for (const ArchiveTestWriter::Bytes* bytes : {&cut, static_cast<const ArchiveTestWriter::Bytes*>(&damaged)})
    {
        AssetBundleStreamLoader* loader = AssetBundleStreamLoader::Create("http://host/c.bundle", 0, 0, 0, true);
        FeedInPieces(*loader, *bytes, 64, true);
        EXPECT_TRUE(loader->HasFailed());
        EXPECT_TRUE(loader->IsAllDataFed());
        EXPECT_TRUE(loader->IsDone());
        EXPECT_FALSE(loader->GetError().empty());
        WaitForStreamLoader(loader);
        UpdateStreamLoaders();
        EXPECT_FALSE(loader->IsComplete());
        EXPECT_FALSE(loader->IsCached());
        // A failed loader stays listed until its last release.
        EXPECT_TRUE(loader->IsListed());
        loader->Release();
    }
}

TEST_F(AssetBundleStreamLoaderTests, ReleasingTheLastReferenceUnlinksBeforeDestroying)
{
    AssetBundleStreamLoader* first = AssetBundleStreamLoader::Create("http://host/1.bundle", 0, 0, 0, false);
    AssetBundleStreamLoader* middle = AssetBundleStreamLoader::Create("http://host/2.bundle", 0, 0, 0, false);
    AssetBundleStreamLoader* last = AssetBundleStreamLoader::Create("http://host/3.bundle", 0, 0, 0, false);
    middle->Retain();
    middle->Release();
    EXPECT_TRUE(middle->IsListed());
    middle->Release();
    // The neighbours stay linked to each other: a frame walks the list.
    UpdateStreamLoaders();
    EXPECT_TRUE(first->IsListed());
    EXPECT_TRUE(last->IsListed());

    AssetBundleStreamLoader::CleanupAll();
    EXPECT_FALSE(first->IsListed());
    EXPECT_FALSE(last->IsListed());
    // The downloads' references outlive the list.
    first->Release();
    last->Release();
}
} // namespace
