/*
 * Streams generated bundles through the load operation and checks what each load leaves behind:
 * the result code, the exact message, the cache or memory folder, the registered bundle and the
 * objects readable under "archive:/". The bundles share one inner file name, so a test that loads
 * several in turn has to unload one before the next can succeed. Later tests pass preload lists
 * through the manager and hand-write a version-1 bundle to check how old data is converted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <zlib.h>

#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/AssetBundles/AssetBundleLoadTestSupport.h"
#include "Runtime/Files/Cache/Cache.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

using namespace ArchiveTestWriter;

namespace
{
class AssetBundleLoadTests : public AssetBundleLoadTest
{
protected:
    std::string BundlePath() const { return std::string("archive:/") + kBundleFile + "/" + kBundleFile; }
};

TEST_F(AssetBundleLoadTests, CachedWebBundleConvertsAlikeWhateverThePieceSizeAndLoads)
{
    const char* const url = "http://127.0.0.1/bundles/generated.bundle?v=3";
    const Bytes archive = WebArchive(MakeBundleFile(42));
    const std::string folder = CacheFolder(url);

    Bytes first;
    // One-byte pieces put a boundary between all neighbouring bytes of the header and the data, so
    // the converter has to carry its state across calls. Both rounds use the same URL and so the
    // same cache folder.
    for (const size_t piece : {size_t(1), size_t(65536)})
    {
        SCOPED_TRACE(piece);
        const LoadResult load = StreamLoad(archive, piece, url, true);
        ASSERT_EQ(load.result, 0) << load.message;
        ASSERT_NE(load.bundleID, 0);

        const Bytes data = ReadFile(folder + "/__data");
        // The first round only stores the converted bytes; the comparison below gains its meaning
        // in the second round, when the other piece size must give identical output.
        if (first.empty())
            first = data;
        EXPECT_EQ(data, first);
        EXPECT_FALSE(std::filesystem::exists(folder + "/__lock"));
        const Bytes infoBytes = ReadFile(folder + "/__info");
        const std::string info(infoBytes.begin(), infoBytes.end());
        // The whole file has to match, so a missing or additional line fails: "-1", a decimal
        // number, "1" and "__data", each ended by a newline.
        EXPECT_TRUE(std::regex_match(info, std::regex("-1\n[0-9]+\n1\n__data\n"))) << info;
        EXPECT_TRUE(GetCachingManager().GetCurrentCache().IsFolderInUse(folder));

        ArchiveStorageReader* reader = ArchiveStorageReader::Create();
        ASSERT_EQ(reader->Initialize((folder + "/__data").c_str(), 0), 0);
        // The archive in the cache is the converted one: LZ4 blocks that hold at most 131072 bytes
        // (128 KiB) before compression.
        for (const StorageBlock& block : reader->GetBlocksInfo().blocks)
        {
            EXPECT_EQ(block.GetCompressionType(), kCompressionLZ4);
            EXPECT_LE(block.uncompressedSize, 131072u);
        }
        reader->CloseFile();
        reader->Release();

        // The bundle is registered and its objects load from "archive:/".
        AssetBundle* bundle = dynamic_cast<AssetBundle*>(Object::IDToPointer(load.bundleID));
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(GetAssetBundleManager().FindBundleByName("generated"), bundle);
        EXPECT_EQ(ValueOf(BundlePath(), 2), 42);

        // Unloading has to undo the registration and the use of the cache folder. The second round
        // loads the same inner file name and would be refused if this bundle were still loaded.
        UnloadAssetBundle(*bundle, true);
        m_Loaded.clear();
        EXPECT_EQ(GetAssetBundleManager().FindBundleByName("generated"), nullptr);
        EXPECT_FALSE(GetCachingManager().GetCurrentCache().IsFolderInUse(folder));
    }
}

TEST_F(AssetBundleLoadTests, UncachedBundleLivesInMemoryUntilUnloaded)
{
    const LoadResult load = StreamLoad(WebArchive(MakeBundleFile(7)), 4096, "http://127.0.0.1/memory", false);
    ASSERT_EQ(load.result, 0) << load.message;
    AssetBundle* bundle = dynamic_cast<AssetBundle*>(Object::IDToPointer(load.bundleID));
    ASSERT_NE(bundle, nullptr);
    // Copied into a string of its own, because the folder is checked again after the bundle has
    // been unloaded.
    const std::string location(bundle->m_DataLocation);
    // A web archive's directory arrives after its header: the folder takes the generic name.
    EXPECT_EQ(location.rfind("mem:/DerozAssetBundle", 0), 0u) << location;
    EXPECT_TRUE(FileExists(location + "/__data"));
    EXPECT_EQ(ValueOf(BundlePath(), 2), 7);

    UnloadAssetBundle(*bundle, true);
    m_Loaded.clear();
    EXPECT_FALSE(DirectoryExists(location));
}

TEST_F(AssetBundleLoadTests, ResourceOnlyArchiveIsNotABundle)
{
    // The single entry is a ".resS" resource file, so the archive holds no serialized file from
    // which a bundle could be loaded.
    const Bytes archive = BuildOldArchive(true, 3, {{std::string(kBundleFile) + ".resS", MakeText(5000, 1)}});
    const LoadResult load = StreamLoad(archive, 1024, "http://host/resources", true);
    EXPECT_EQ(load.result, 4);
    EXPECT_EQ(load.message, "The 'http://host/resources' file is not a valid AssetBundle.");
    EXPECT_FALSE(load.finished);
    EXPECT_EQ(load.bundleID, 0);
    // Caching was requested for this load, so the absent folder shows that a refused archive
    // leaves nothing in the cache.
    EXPECT_FALSE(std::filesystem::exists(CacheFolder("http://host/resources")));
}

TEST_F(AssetBundleLoadTests, SameFilesTwiceFailWithoutTouchingTheFirstBundle)
{
    const Bytes archive = WebArchive(MakeBundleFile(11));
    const LoadResult first = StreamLoad(archive, 65536, "http://host/first", false);
    ASSERT_EQ(first.result, 0) << first.message;

    // The URL and the asset value differ from the first load. What clashes is the file name inside
    // the archive, which is kBundleFile in both.
    const LoadResult second = StreamLoad(WebArchive(MakeBundleFile(12)), 65536, "http://host/second", false);
    EXPECT_EQ(second.result, 7);
    EXPECT_EQ(second.message, "The AssetBundle 'http://host/second' can't be loaded because another AssetBundle with "
                              "the same files is already loaded.");
    EXPECT_EQ(second.bundleID, 0);
    // The refused bundle's memory folder went with its operation.
    EXPECT_EQ(second.location.rfind("mem:/", 0), 0u) << second.location;
    EXPECT_FALSE(DirectoryExists(second.location));
    EXPECT_NE(Object::IDToPointer(first.bundleID), nullptr);
    // Reading 11 and not 12 shows that the path still leads to the first bundle's file.
    EXPECT_EQ(ValueOf(BundlePath(), 2), 11);
    EXPECT_EQ(ErrorCount(second.message), 1u);
}

TEST_F(AssetBundleLoadTests, TypeHashMismatchIsRefused)
{
    // The file stores no type trees and records a made-up type hash for the asset class, so the
    // class layout cannot be matched. It also contains no AssetBundle object, yet the message
    // expected below is the one about incompatible classes.
    SerializedFileWriterSettings settings;
    settings.typeTrees = false;
    SerializedFileWriter probe(settings);
    TestSerializedObject& asset = MakeSource(kTestAssetClassID, 1);
    probe.AddObject(asset, 2);
    probe.SetTypeHashes(kTestAssetClassID, Hash128(), Hash128(1, 2));
    dynamic_array<uint8_t> file(MemoryLabel::TempAlloc);
    probe.Write(file);

    const LoadResult load = StreamLoad(WebArchive(file), 65536, "http://host/old", false);
    // Result 6 is shared with the runtime stamp check, so the message is what tells the two
    // refusals apart.
    EXPECT_EQ(load.result, 6);
    EXPECT_EQ(load.message,
              "The AssetBundle 'http://host/old' could not be loaded because it contains run-time classes "
              "of incompatible version. Rebuild the AssetBundle to fix this error.");
    // The files were closed and the archive withdrawn.
    EXPECT_FALSE(GetPersistentManager().IsFileOpen(BundlePath().c_str()));
}

TEST_F(AssetBundleLoadTests, CrcIsCheckedWhenExpected)
{
    const dynamic_array<uint8_t> file = MakeBundleFile(5);
    const Bytes archive = WebArchive(file);
    // The CRC covers the unpacked content as BuildOldContent lays it out, not the archive bytes
    // that are fed to the operation.
    const Bytes content = BuildOldContent({{kBundleFile, Bytes(file.begin(), file.end())}});
    const uint32_t actual = static_cast<uint32_t>(crc32(0L, content.data(), static_cast<uInt>(content.size())));

    const LoadResult bad = StreamLoad(archive, 65536, "http://host/crc", true, 0x1234);
    EXPECT_EQ(bad.result, 2);
    char expected[256];
    // The %x format prints lower-case digits without a prefix or padding, so 0x1234 appears as
    // 1234.
    std::snprintf(expected, sizeof(expected),
                  "CRC Mismatch. Provided 1234, calculated %x from data. Will not load AssetBundle 'http://host/crc'",
                  actual);
    EXPECT_EQ(bad.message, expected);

    // Loads from the same URL into the same cache folder, so this also shows that the mismatch
    // before it does not block a later load.
    const LoadResult good = StreamLoad(archive, 65536, "http://host/crc", true, actual);
    EXPECT_EQ(good.result, 0) << good.message;
}

// Counts what opening the converted archive reads: the blocks decoded before
// the main thread mounts anything.
class CrcProbeOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    using AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation;
    // Gives 0 as well when no archive is open, so the count means something only after a
    // successful FinishStream.
    uint32_t BlocksReadAtOpen() const { return m_Archive != nullptr ? m_Archive->GetWholeBlockLoadCount() : 0; }
};

// The CRC is computed once at most: by the converter while it recompresses,
// or, for a source copied unchanged (the converter yields 0), when the
// archive is opened; with no expected CRC nothing is read for it.
TEST_F(AssetBundleLoadTests, CrcIsComputedOnceAndOnlyWhenExpected)
{
    const dynamic_array<uint8_t> file = MakeBundleFile(6);
    const Bytes fileBytes(file.begin(), file.end());
    const Bytes web = WebArchive(file);
    const Bytes webContent = BuildOldContent({{kBundleFile, fileBytes}});
    const uint32_t webCrc = static_cast<uint32_t>(crc32(0L, webContent.data(), static_cast<uInt>(webContent.size())));
    CurrentLayout layout;
    // One LZ4 block holds the entire serialized file, which lets the converter copy this archive
    // unchanged instead of recompressing it.
    layout.blocks = {{fileBytes, kCompressionLZ4, false}};
    layout.nodes = {{kBundleFile, 0, fileBytes.size(), kNodeIsSerializedFile}};
    const Bytes copied = BuildCurrentArchive(layout);
    // The block contains nothing but the file, so the CRC of the file's bytes is the CRC of the
    // archive's content. The web archive needs the BuildOldContent bytes instead.
    const uint32_t copiedCrc = static_cast<uint32_t>(crc32(0L, fileBytes.data(), static_cast<uInt>(fileBytes.size())));

    struct Case
    {
        const char* what;
        // A reference, so the web and copied archives above must outlive the table.
        const Bytes& archive;
        uint32_t expected;
        int32_t result;
        // Compared only for loads that succeed; the mismatch branch checks the message instead.
        bool readAtOpen;
    };
    // An expected value of 0 stands for no CRC check. The mismatch row flips the lowest bit of the
    // real CRC, which gives a different number whatever the CRC is.
    const Case cases[] = {
        {"recompressed, no CRC", web, 0, 0, false},
        {"recompressed, CRC matched while converting", web, webCrc, 0, false},
        {"copied, no CRC", copied, 0, 0, false},
        {"copied, CRC checked at opening", copied, copiedCrc, 0, true},
        {"copied, CRC mismatch at opening", copied, copiedCrc ^ 1, 2, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        auto* const operation = AsyncOperation::Create<CrcProbeOperation>(MemoryLabel::File, "http://host/probe");
        operation->SetExpectedCrc(test.expected);
        operation->SetConverterOnOwnThread(true);
        ASSERT_TRUE(operation->FeedData(test.archive.data(), test.archive.size()));
        EXPECT_EQ(operation->FinishStream(), test.result == 0);
        EXPECT_EQ(operation->GetResult(), test.result);
        if (test.result == 2)
        {
            // The mismatch is already reported by FinishStream, so this branch reads the message
            // without integrating on the main thread.
            char message[256];
            std::snprintf(message, sizeof(message),
                          "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle "
                          "'http://host/probe'",
                          test.expected, copiedCrc);
            EXPECT_EQ(std::string(operation->GetErrorMessage().c_str()), message);
        }
        else
        {
            // The count has to be read between FinishStream and IntegrateMainThread, because
            // mounting and loading the bundle can decode blocks for other reasons.
            EXPECT_EQ(operation->BlocksReadAtOpen() > 0, test.readAtOpen);
            operation->IntegrateMainThread();
            EXPECT_EQ(operation->GetResult(), 0) << operation->GetErrorMessage().c_str();
            // These operations bypass StreamLoad, so TearDown does not know their bundles. Without
            // unloading here, the next case would be refused for having the same files.
            if (AssetBundle* bundle = dynamic_cast<AssetBundle*>(Object::IDToPointer(operation->GetBundleInstanceID())))
                UnloadAssetBundle(*bundle, true);
        }
        operation->Release();
        operation->Release();
    }
}

TEST_F(AssetBundleLoadTests, BundleWithoutStampFailsTheRuntimeCheck)
{
    // The empty braces keep the default writer settings, and the last argument sets the stamp to
    // 0. The stamp is a field of the AssetBundle object, so that object has to be read before the
    // load can be refused.
    const LoadResult load = StreamLoad(WebArchive(MakeBundleFile(3, {}, 0)), 65536, "http://host/stale", false);
    EXPECT_EQ(load.result, 6);
    EXPECT_EQ(load.message, "The AssetBundle 'http://host/stale' could not be loaded because it is not compatible with "
                            "this newer version of the Deroz runtime. Rebuild the AssetBundle to fix this error.");
    EXPECT_EQ(load.bundleID, 0);
    // Unloaded with its objects; the files are closed again.
    EXPECT_FALSE(GetPersistentManager().IsFileOpen(BundlePath().c_str()));
}
TEST_F(AssetBundleLoadTests, PreloadListsExpandThroughNamedBundles)
{
    const LoadResult load = StreamLoad(WebArchive(MakeBundleFile(8)), 65536, "http://host/preload", false);
    ASSERT_EQ(load.result, 0) << load.message;
    // Local identifier 2 is the test asset and 1 is the bundle object, as MakeBundleFile wrote
    // them.
    const int32_t assetID = GetPersistentManager().GetInstanceIDFromPathAndLocalID(BundlePath().c_str(), 2);
    AssetBundleManager& manager = GetAssetBundleManager();

    // Without dependency names the list is only sorted: by file, then local
    // identifier; duplicates stay.
    dynamic_array<int32_t> ids(MemoryLabel::TempAlloc);
    ids.push_back(assetID);
    ids.push_back(load.bundleID);
    ids.push_back(assetID);
    manager.CollectPreloadDependencies(nullptr, AssetBundleNameList(), false, ids);
    // The input was asset, bundle, asset. Both objects come from one file, so local identifier 1
    // (the bundle) sorts before the two copies of 2 (the asset).
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{load.bundleID, assetID, assetID}));

    // Through the named bundle the asset brings its preload slice (itself);
    // duplicates go.
    AssetBundleNameList names;
    // The name has to equal the m_AssetBundleName set by MakeBundleFile, since bundles are looked
    // up by that name.
    names.emplace_back("generated");
    ids.clear();
    ids.push_back(assetID);
    ids.push_back(assetID);
    manager.CollectPreloadDependencies(nullptr, names, false, ids);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{assetID}));

    // Scripts only: no test object is a script.
    manager.CollectPreloadDependencies(nullptr, names, true, ids);
    EXPECT_TRUE(ids.empty());

    // A scene's preload data reaches the manager through the installed
    // collector, with its dependency names.
    PreloadData preload(MemoryLabel::Serialization);
    preload.m_Dependencies.emplace_back("generated");
    ids.clear();
    ids.push_back(assetID);
    ids.push_back(assetID);
    ExpandPreloadDependencies(preload, ids);
    EXPECT_EQ(ids.size(), 2u) << "without a collector the list stays as read";
    InstallAssetBundlePreloadDependencyCollector();
    ExpandPreloadDependencies(preload, ids);
    // The collector is global state; resetting it keeps this test from changing how later ones
    // expand their lists.
    SetPreloadDependencyCollector(nullptr);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{assetID}));
}

// The stored layout of a version-1 bundle: a container of plain pointers.
struct VersionOneBundleLayout
{
    EngineString m_Name;
    SerializedMap<SerializedPair<EngineString, PPtr<Object>>, MemoryLabel::File> m_Container;
    PPtr<Object> m_MainAsset;

    // The order of these calls fixes the field order in the type tree, and the hand-written bytes
    // in the test below must follow it. The Align call after the name corresponds to the padding
    // that AppendAlignedString adds.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
    }
};

// Writes the lowest byte first: the value 2 with a width of 4 becomes 02 00 00 00. The width must
// not exceed 8, since larger shifts are undefined for a 64-bit value.
void AppendLittleEndian(dynamic_array<uint8_t>& bytes, const uint64_t value, const int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void AppendAlignedString(dynamic_array<uint8_t>& bytes, const std::string& text)
{
    AppendLittleEndian(bytes, text.size(), 4);
    for (const char character : text)
        bytes.push_back(static_cast<uint8_t>(character));
    // Padding is counted from the start of the buffer, not of the string. "old" takes 4 + 3 = 7
    // bytes and gets one zero byte; "assets/a" then ends at byte 24 and needs none.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

TEST_F(AssetBundleLoadTests, VersionOneBundleLoadsThenFailsTheRuntimeCheck)
{
    VersionOneBundleLayout layout;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.BeginTransfer(CommonString::kBase, "AssetBundle", &layout, kNoTransferMetaFlags);
    // The version is recorded in the type tree, which is stored with the object and so lets the
    // load tell the old layout from the current one.
    build.SetVersion(1);
    layout.Transfer(build);
    build.EndTransfer();

    // "old", one entry "assets/a" -> {0, 2}, main asset {0, 2}.
    dynamic_array<uint8_t> bytes(MemoryLabel::TempAlloc);
    AppendAlignedString(bytes, "old");
    // The number of container entries comes first, followed by the key and pointer of the single
    // entry.
    AppendLittleEndian(bytes, 1, 4);
    AppendAlignedString(bytes, "assets/a");
    // A pointer takes 12 bytes: a 4-byte file index, where 0 means the file itself, and an 8-byte
    // local identifier, here the asset that makeFile adds as 2.
    AppendLittleEndian(bytes, 0, 4);
    AppendLittleEndian(bytes, 2, 8);
    AppendLittleEndian(bytes, 0, 4);
    AppendLittleEndian(bytes, 2, 8);

    const auto makeFile = [&]
    {
        SerializedFileWriter writer{SerializedFileWriterSettings()};
        // The raw bytes go in together with their own type tree, which bypasses the current
        // AssetBundle serialization and its newer fields.
        writer.AddRawObject(1, AssetBundle::kClassID, AssetBundle::kClassID, bytes.data(), bytes.size(), &tree);
        writer.AddObject(MakeSource(kTestAssetClassID, 9), 2);
        dynamic_array<uint8_t> file(MemoryLabel::TempAlloc);
        writer.Write(file);
        return WebArchive(file);
    };

    // With the checks on, the missing stamp would end the load, so they are turned off here to
    // inspect the converted bundle.
    const LoadResult unchecked = StreamLoad(makeFile(), 65536, "http://host/v1", false, 0, false);
    ASSERT_EQ(unchecked.result, 0) << unchecked.message;
    AssetBundle* bundle = dynamic_cast<AssetBundle*>(Object::IDToPointer(unchecked.bundleID));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(std::string(bundle->GetName()), "old");
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
    EXPECT_TRUE(bundle->m_PreloadTable.empty());
    ASSERT_EQ(bundle->m_Container.size(), 1u);
    EXPECT_EQ(std::string(bundle->m_Container[0].first), "assets/a");
    // An old entry is a bare pointer, so conversion fills in the asset and leaves the preload
    // slice empty.
    EXPECT_EQ(bundle->m_Container[0].second.preloadIndex, 0);
    EXPECT_EQ(bundle->m_Container[0].second.preloadSize, 0);
    const int32_t assetID = GetPersistentManager().GetInstanceIDFromPathAndLocalID(BundlePath().c_str(), 2);
    EXPECT_EQ(bundle->m_Container[0].second.asset.GetInstanceID(), assetID);
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), assetID);
    // Has to happen before the second load, which contains the same file name and would otherwise
    // fail with a different result.
    UnloadAssetBundle(*bundle, true);
    m_Loaded.clear();

    // The same content with the checks left on: the stamp of 0 is now refused.
    const LoadResult checked = StreamLoad(makeFile(), 65536, "http://host/v1", false);
    EXPECT_EQ(checked.result, 6);
    EXPECT_NE(checked.message.find("is not compatible with this newer version of the Deroz runtime"),
              std::string::npos);
}
} // namespace
