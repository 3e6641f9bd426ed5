/*
 * Loads GI systems and probe sets from files written for each test and follows their keys through
 * the store. A successful core or probe set load makes the key pending, CommitPending moves it to
 * the committed set, and the removal calls drop entries whose keys are not in a wanted set.
 * Damaged or absent files must leave an error line, no pending key and, where checked, no leaked
 * allocation. Leaks are found by comparing the kit's live allocation count before and after a
 * step, so the place where that count is taken matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Files/FilesTestSupport.h"
#include "Runtime/GI/DerozGeoStream.h"
#include "Runtime/GI/RadiosityDataStore.h"
#include "Tests/Support/GiDataWriter.h"

namespace
{
Hash128 StoreKey(const uint64_t first)
{
    // For a small number the first word repeats its byte, so 3 gives 0x0303030303030303, and the
    // second word is the complement. Different numbers give different keys and therefore different
    // file names.
    return Hash128(first * 0x0101010101010101ull, ~first);
}

class RadiosityDataStoreTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        // The base sets up first, before a temporary path is requested from it.
        FileSystemTest::SetUp();
        folder = TempPath("GI");
        writer = std::make_unique<GiDataWriter>(folder);
    }
    // The four loads the run time makes for a system it wants.
    bool LoadSystem(const Hash128& key)
    {
        store.LoadInputWorkspace(folder, key);
        store.LoadVisibilityData(folder, key);
        // Only the core decides the result. A missing file for one of the other three loads does
        // not turn it false, which the test without a caw file relies on.
        const bool core = store.LoadSystemCore(folder, key);
        store.LoadClusterAlbedoWorkspace(folder, key);
        return core;
    }
    bool ErrorsMention(const std::string& text) const
    {
        // Errors pile up during a test, so a check meant for one step has to clear the list first.
        for (const std::string& line : CapturedOutput::Errors())
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::string folder;
    std::unique_ptr<GiDataWriter> writer;
    RadiosityDataStore store;
};
} // namespace

TEST_F(RadiosityDataStoreTest, ASystemLoadsCommitsAndGoesWhenUnwanted)
{
    writer->WriteSystem(StoreKey(1), 8, 4);
    writer->WriteSystem(StoreKey(2));
    ASSERT_TRUE(LoadSystem(StoreKey(1)));
    ASSERT_TRUE(LoadSystem(StoreKey(2)));
    RadiosityData* const data = store.FindSystemData(StoreKey(1));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->inputWorkspace, nullptr);
    EXPECT_NE(data->visibilityData, nullptr);
    EXPECT_NE(data->materialData, nullptr);
    ASSERT_NE(data->rgbxTexture, nullptr);
    EXPECT_EQ(data->rgbxTexture->GetWidth(), 8u);
    ASSERT_NE(data->texelMap, nullptr);
    EXPECT_EQ(data->texelMap->data[5], 5u);
    // Both keys wait in the pending set; nothing counts as committed before CommitPending.
    EXPECT_EQ(store.GetPendingSystems().size(), 2u);
    EXPECT_EQ(store.GetCommittedSystems().size(), 0u);

    // Material buffers: made on first request, albedo textures half size.
    EXPECT_EQ(data->PeekAlbedoTextureData(), nullptr);
    // The 8 x 4 texture gives 8 / 2 = 4 by 4 / 2 = 2 albedo texels.
    int32_t width = 0, height = 0;
    ASSERT_TRUE(data->GetAlbedoTextureSize(width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    uint8_t* const albedo = data->GetAlbedoTextureData();
    ASSERT_NE(albedo, nullptr);
    // The buffer has 4 x 2 x 4 = 32 bytes, and byte 31, the last, must already be zero on the
    // first request.
    EXPECT_EQ(albedo[width * height * 4 - 1], 0);
    EXPECT_NE(data->GetEmissiveBuffer(), nullptr);
    EXPECT_EQ(data->GetAlbedoBuffer()->pointCount, 3u);
    EXPECT_EQ(data->GetDynamicMaterialWorkspace()->clusterCount, 2u);

    // Committing a key twice keeps it once.
    store.GetPendingSystems().Add(StoreKey(1));
    store.CommitPending();
    EXPECT_EQ(store.GetPendingSystems().size(), 0u);
    // Committing gives the pending set's storage back instead of just emptying it.
    EXPECT_EQ(store.GetPendingSystems().capacity(), 0u);
    // Three keys were pending, with key 1 twice, and two remain.
    EXPECT_EQ(store.GetCommittedSystems().size(), 2u);

    // The same keys in another order: nothing removed.
    SortedHashSet wanted;
    wanted.Add(StoreKey(2));
    wanted.Add(StoreKey(1));
    store.RemoveUnwantedSystems(wanted);
    EXPECT_EQ(store.GetSystemEntryCount(), 2u);

    SortedHashSet onlySecond;
    onlySecond.Add(StoreKey(2));
    store.RemoveUnwantedSystems(onlySecond);
    // The entry for key 1 is gone together with its committed key, so the data pointer taken
    // earlier must not be used from here on.
    EXPECT_EQ(store.FindSystemData(StoreKey(1)), nullptr);
    EXPECT_NE(store.FindSystemData(StoreKey(2)), nullptr);
    EXPECT_EQ(store.GetCommittedSystems().size(), 1u);
    EXPECT_TRUE(CapturedOutput::Errors().empty());
}

TEST_F(RadiosityDataStoreTest, AMissingRgbFileRemovesTheWholeSystem)
{
    writer->WriteSystem(StoreKey(3));
    writer->Remove(StoreKey(3), "rgb");
    store.LoadInputWorkspace(folder, StoreKey(3));
    store.LoadVisibilityData(folder, StoreKey(3));
    // A failed open drops the whole entry, including the input workspace and visibility data that
    // were loaded before it.
    EXPECT_FALSE(store.LoadSystemCore(folder, StoreKey(3)));
    EXPECT_EQ(store.FindSystemData(StoreKey(3)), nullptr);
    EXPECT_EQ(store.GetPendingSystems().size(), 0u);
    EXPECT_TRUE(ErrorsMention("Failed opening GI file"));

    // The material data alone makes a new entry, whose buffers cannot be
    // made (no core, no input workspace) and allocate nothing.
    ASSERT_TRUE(store.LoadClusterAlbedoWorkspace(folder, StoreKey(3)));
    RadiosityData* const data = store.FindSystemData(StoreKey(3));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->materialData, nullptr);
    EXPECT_EQ(data->inputWorkspace, nullptr);
    EXPECT_EQ(data->systemCore, nullptr);
    // Taken after the material data is loaded, so that only allocations made by the two requests
    // below could change it.
    const int64_t live = GIKit::GetLiveAllocationCount();
    EXPECT_EQ(data->GetAlbedoTextureData(), nullptr);
    EXPECT_EQ(data->GetDynamicMaterialWorkspace(), nullptr);
    EXPECT_EQ(GIKit::GetLiveAllocationCount(), live);
}

TEST_F(RadiosityDataStoreTest, BuffersOfASystemWithoutCawAllocateNothing)
{
    writer->WriteSystem(StoreKey(4));
    writer->Remove(StoreKey(4), "caw");
    EXPECT_TRUE(LoadSystem(StoreKey(4)));
    RadiosityData* const data = store.FindSystemData(StoreKey(4));
    ASSERT_NE(data, nullptr);
    // The core is present here and only the material data is missing, yet each of the three
    // requests must return null and leave nothing allocated.
    const int64_t live = GIKit::GetLiveAllocationCount();
    EXPECT_EQ(data->GetAlbedoBuffer(), nullptr);
    EXPECT_EQ(data->GetEmissiveTextureData(), nullptr);
    EXPECT_EQ(data->GetDynamicMaterialWorkspace(), nullptr);
    EXPECT_EQ(GIKit::GetLiveAllocationCount(), live);
}

TEST_F(RadiosityDataStoreTest, ProbeSetPositionFiles)
{
    struct Case
    {
        // The number of positions the file claims, the number it really holds, and whether the
        // load should succeed.
        const char* name;
        uint32_t count;
        uint32_t written;
        bool loads;
    };
    // The last case guards the size calculation: 2^31 positions of 12 bytes are 6 x 2^32 bytes,
    // which is 0 in 32 bits, so a wrapped product would seem to fit any file.
    const Case cases[] = {
        {"three", 3, 3, true},
        {"empty", 0, 0, true},
        {"fewer than the count", 4, 3, false},
        {"a count of 2^31 over 12 bytes", 0x80000000u, 0, false},
    };
    // Each case has its own key, so an entry left by an earlier case cannot satisfy the lookup of
    // a later one.
    uint64_t index = 10;
    for (const Case& c : cases)
    {
        const Hash128 key = StoreKey(index++);
        writer->Write(key, "rpc.neo", GiDataWriter::ProbeSetCore());
        GiDataWriter::Bytes positions = GiDataWriter::Positions(c.count, c.written);
        // Gives the file exactly 12 bytes, far too few for the count it states.
        if (c.count == 0x80000000u)
            positions.resize(12, 0);
        writer->Write(key, "pos", positions);
        // Without this, an error from an earlier case would satisfy the message check below.
        CapturedOutput::Errors().clear();
        // The probe set core is valid in each case, so a failure over the positions must also
        // release whatever was read before them.
        const int64_t live = GIKit::GetLiveAllocationCount();
        EXPECT_EQ(store.LoadProbeSet(folder, key), c.loads) << c.name;
        ProbeSetData* const data = store.FindProbeSetData(key);
        if (!c.loads)
        {
            EXPECT_EQ(data, nullptr) << c.name;
            EXPECT_EQ(GIKit::GetLiveAllocationCount(), live) << c.name;
            EXPECT_TRUE(ErrorsMention("Failed reading from: '")) << c.name;
            continue;
        }
        ASSERT_NE(data, nullptr) << c.name;
        ASSERT_NE(data->positions, nullptr) << c.name;
        EXPECT_EQ(data->positions->count, c.count) << c.name;
        // A count of zero is a valid file: the positions object exists, but its array is null.
        if (c.count == 0)
            EXPECT_EQ(data->positions->positions, nullptr);
        else
            EXPECT_EQ(data->positions->positions[2].y, 4.0f);
        EXPECT_TRUE(store.GetPendingProbeSets().Contains(key)) << c.name;
    }

    // A committed probe set goes when the wanted set no longer names it.
    store.CommitPending();
    // Only the two cases that loaded were pending; the two failures never reached the set.
    EXPECT_EQ(store.GetCommittedProbeSets().size(), 2u);
    SortedHashSet none;
    store.RemoveUnwantedProbeSets(none);
    EXPECT_EQ(store.GetProbeSetEntryCount(), 0u);
    EXPECT_EQ(store.GetCommittedProbeSets().size(), 0u);
}

TEST_F(RadiosityDataStoreTest, RecordsWithAnotherVersionFailWithTheFileName)
{
    writer->WriteSystem(StoreKey(5));
    GiDataWriter::Bytes core = GiDataWriter::SystemCore(8, 4);
    // Changing this one byte makes the load fail although the file exists and has its full length.
    core[4] = 35;
    writer->Write(StoreKey(5), "rsc.neo", core);
    EXPECT_FALSE(LoadSystem(StoreKey(5)));
    const std::string name = GiDataWriter::Hex(StoreKey(5));
    // The message names the file relative to the folder, in a directory called after the first two
    // characters of the key's hex name.
    EXPECT_TRUE(ErrorsMention("Failed reading from: '" + name.substr(0, 2) + "/" + name + ".rsc.neo'."));
    // The members read before the core stay; the key never becomes pending.
    RadiosityData* const data = store.FindSystemData(StoreKey(5));
    // Unlike a missing rgb file, a rejected core record leaves the entry in place.
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->inputWorkspace, nullptr);
    EXPECT_EQ(data->systemCore, nullptr);
    EXPECT_EQ(store.GetPendingSystems().size(), 0u);
}

// Entries still present when the store ends are released with it.
TEST_F(RadiosityDataStoreTest, TheStoreReleasesItsEntriesWhenItEnds)
{
    writer->WriteSystem(StoreKey(6));
    writer->WriteProbeSet(StoreKey(7), 2);
    // Taken after the files are written and before the store exists, so the final comparison
    // covers just what the store allocated.
    const int64_t live = GIKit::GetLiveAllocationCount();
    {
        RadiosityDataStore local;
        local.LoadInputWorkspace(folder, StoreKey(6));
        ASSERT_TRUE(local.LoadSystemCore(folder, StoreKey(6)));
        local.LoadClusterAlbedoWorkspace(folder, StoreKey(6));
        // The albedo buffer is made on request, so asking for it gives the store a lazily made
        // allocation to release as well.
        ASSERT_NE(local.FindSystemData(StoreKey(6))->GetAlbedoBuffer(), nullptr);
        ASSERT_TRUE(local.LoadProbeSet(folder, StoreKey(7)));
        local.CommitPending();
        // Shows that the count really rose; otherwise the equality after the scope would prove
        // nothing.
        EXPECT_GT(GIKit::GetLiveAllocationCount(), live);
    }
    EXPECT_EQ(GIKit::GetLiveAllocationCount(), live);
}
