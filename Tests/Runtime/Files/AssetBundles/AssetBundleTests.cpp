/*
 * Checks AssetBundle objects and the bundle manager directly, without running a load operation.
 * MakeBundle creates bundles in code and remembers them, and TearDown takes them out of the
 * manager again. Warnings reach the tests through a log callback that fills a shared static list,
 * which SetUp empties. The last test adds a real archive on disk and replaces the global scene
 * hooks to follow a level name to its path inside a bundle.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Runtime/Files/AssetBundles/AssetBundleManager.h"
#include "Runtime/Files/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/SceneLoadHooks.h"

namespace
{
// The log callback is a plain function without access to the fixture, so the captured lines live
// in a static list.
std::vector<std::string>& BundleTestWarnings()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureBundleTestWarnings(const std::string_view message, std::string_view, const int logType, bool)
{
    // Messages of other log types are dropped, so tests can compare the number of warnings
    // exactly.
    if (logType == kLogTypeWarning)
        BundleTestWarnings().emplace_back(message);
}

class AssetBundleTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        InitializeFileSystem();
        // The list outlives a single test, so lines left by an earlier one have to go before
        // capturing starts.
        BundleTestWarnings().clear();
        RegisterLogCallback(&CaptureBundleTestWarnings);
    }

    void TearDown() override
    {
        // Capturing stops first, so messages logged during the cleanup below are not recorded.
        UnregisterLogCallback(&CaptureBundleTestWarnings);
        // Covers all bundles from MakeBundle, including ones that a test did not register or has
        // already unregistered, so the manager has to accept both.
        for (AssetBundle* bundle : m_Bundles)
            GetAssetBundleManager().UnregisterAssetBundle(*bundle);
        CleanupFileSystem();
        ObjectModelTest::TearDown();
    }

    void RegisterClasses() override
    {
        RegisterClassCallbacks(AssetBundle::kClassID, &AssetBundle::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    AssetBundle& MakeBundle(const char* name, const bool scenes, const std::vector<std::string>& paths)
    {
        AssetBundle* bundle = NewWithLabel<AssetBundle>(MemoryLabel::BaseObject, MemoryLabel::BaseObject);
        Object::AssignNewInstanceID(bundle);
        bundle->m_AssetBundleName = name;
        bundle->m_IsStreamedSceneAssetBundle = scenes;
        int32_t asset = 1000;
        for (const std::string& path : paths)
        {
            AssetInfo info;
            // The counter advances before use, so the first path gets ID 1002 and the second 1004.
            // It restarts for each bundle, and the IDs are mere numbers with no asset created
            // behind them.
            info.asset.SetInstanceID(asset += 2);
            bundle->AddContainerEntry(path.c_str(), info);
        }
        m_Bundles.push_back(bundle);
        return *bundle;
    }

    std::vector<AssetBundle*> m_Bundles;
};

TEST_F(AssetBundleTests, MountFoldersFollowTheFirstFileName)
{
    struct Case
    {
        const char* name;
        const char* folder;
    };
    // The prefix decides and its case matters: "CAB-" gives a folder and "cab-" does not. An
    // extension is cut off, so "BuildPlayer-Level2.sharedAssets" lands in the folder
    // "BuildPlayer-Level2/". A name without a known prefix mounts directly at "archive:/".
    const Case cases[] = {
        {"CAB-0123abcd", "CAB-0123abcd/"},
        {"CustomAssetBundle-77", "CustomAssetBundle-77/"},
        {"BuildPlayer-Level2.sharedAssets", "BuildPlayer-Level2/"},
        {"level0", ""},
        {"cab-0123abcd", ""},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(std::string(GetArchiveMountFolderName(test.name)), test.folder) << test.name;
        EXPECT_EQ(std::string(GetArchiveMountPath(test.name)), std::string("archive:/") + test.folder) << test.name;
    }
}

TEST_F(AssetBundleTests, ZeroStampFailsTheRuntimeCheck)
{
    AssetBundle& bundle = MakeBundle("", false, {});
    // The message starts with text in it, so the check after a successful call proves that success
    // clears it.
    EngineString message("stale");
    // MakeBundle does not set the stamp, so 1 is the value a newly created bundle starts with.
    EXPECT_EQ(bundle.m_RuntimeCompatibility, 1u);
    EXPECT_TRUE(CheckAssetBundleRuntimeCompatibility(bundle, "http://host/b", message));
    EXPECT_TRUE(message.empty());

    bundle.m_RuntimeCompatibility = 0;
    EXPECT_FALSE(CheckAssetBundleRuntimeCompatibility(bundle, "http://host/b", message));
    EXPECT_EQ(
        std::string(message),
        "The AssetBundle 'http://host/b' could not be loaded because it is not compatible with this newer version "
        "of the Deroz runtime. Rebuild the AssetBundle to fix this error.");
}

TEST_F(AssetBundleTests, ContainerKeepsDuplicatesAndSlicesStayInsideThePreloadTable)
{
    AssetBundle& bundle = MakeBundle("", false, {});
    // The loop runs five times and adds empty pointers; the next loop gives them the IDs 100, 102,
    // 104, 106 and 108.
    for (int32_t id = 100; id < 110; id += 2)
        bundle.m_PreloadTable.push_back(PPtr<Object>());
    for (size_t index = 0; index < bundle.m_PreloadTable.size(); ++index)
        bundle.m_PreloadTable[index].SetInstanceID(100 + 2 * int32_t(index));

    AssetInfo first;
    first.preloadIndex = 1;
    first.preloadSize = 2;
    first.asset.SetInstanceID(500);
    // Copies the asset ID 500 too, so one path and one asset end up with two entries that differ
    // only in their slices.
    AssetInfo second = first;
    second.preloadIndex = 0;
    second.preloadSize = 1;
    AssetInfo outside;
    // The table has five entries, so a slice of two starting at index 4 would end at 6, one past
    // the end.
    outside.preloadIndex = 4;
    outside.preloadSize = 2;
    outside.asset.SetInstanceID(502);
    bundle.AddContainerEntry("b/same", first);
    bundle.AddContainerEntry("a/other", outside);
    bundle.AddContainerEntry("b/same", second);

    ASSERT_EQ(bundle.m_Container.size(), 3u);
    // Entries are ordered by path, not by insertion, so "a/other" moves to the front. The two
    // "b/same" entries keep the order in which they were added.
    EXPECT_EQ(std::string(bundle.m_Container[0].first), "a/other");
    EXPECT_EQ(bundle.m_Container[1].second.preloadIndex, 1);
    EXPECT_EQ(bundle.m_Container[2].second.preloadIndex, 0);

    dynamic_array<int32_t> ids(MemoryLabel::TempAlloc);
    // Asset 500 has two entries and the first one in the container supplies the slice: index 1
    // with size 2 gives the IDs 102 and 104.
    EXPECT_TRUE(bundle.AppendPreloadTableSlice(500, ids));
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{102, 104}));
    // A slice that runs past the table is refused, not read.
    EXPECT_FALSE(bundle.AppendPreloadTableSlice(502, ids));
    // No container entry names asset 504. Like the refused slice, this leaves the list as it was,
    // which the size check confirms.
    EXPECT_FALSE(bundle.AppendPreloadTableSlice(504, ids));
    EXPECT_EQ(ids.size(), 2u);
}

TEST_F(AssetBundleTests, ManagerRegistersNamesAndLevels)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    // A level is named by its file name without folder and extension, so both paths mean "Level1"
    // and the second one causes the single warning expected below.
    AssetBundle& scenes = MakeBundle("scenes", true, {"Assets/A/Level1.unity", "Assets/B/Level1.unity"});
    AssetBundle& assets = MakeBundle("assets", false, {"Assets/C/Level9.unity"});
    manager.RegisterAssetBundle(scenes);
    manager.RegisterAssetBundle(assets);

    EXPECT_EQ(manager.FindBundleByName("scenes"), &scenes);
    EXPECT_EQ(manager.FindBundleByName("assets"), &assets);
    EXPECT_EQ(manager.FindBundleByName("missing"), nullptr);
    ASSERT_EQ(BundleTestWarnings().size(), 1u);
    EXPECT_EQ(BundleTestWarnings()[0], "Level 'Level1' is already registered with another AssetBundle");
    // A bundle without its archive has no level path; a non-scene bundle no levels.
    EXPECT_TRUE(manager.GetLevelPathInBundle("Level1").empty());
    EXPECT_TRUE(manager.GetLevelPathInBundle("Level9").empty());

    // The same name again replaces the earlier bundle silently.
    AssetBundle& replacement = MakeBundle("assets", false, {});
    manager.RegisterAssetBundle(replacement);
    EXPECT_EQ(manager.FindBundleByName("assets"), &replacement);
    // Registration goes by name: unregistering the replaced bundle also removes the entry that now
    // points to its replacement.
    manager.UnregisterAssetBundle(assets);
    EXPECT_EQ(manager.FindBundleByName("assets"), nullptr);
}

TEST_F(AssetBundleTests, LevelPathLiesUnderTheArchiveMountFolder)
{
    // Must be a writable array, because mkdtemp replaces the X characters in place; afterwards it
    // holds the real folder name.
    char pattern[] = "/tmp/deroz-bundle-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/__data";
    {
        // The inner scope destroys the creator before the reader opens the same file.
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Create(path.c_str(), false, false));
        ASSERT_TRUE(creator.BeginBlock(false, 0, 1, 131072));
        const std::string data(64, 'd');
        ASSERT_TRUE(creator.AddData(data.data(), data.size()));
        // The two entries split the 64 bytes into 0 to 31 and 32 to 63. The first entry's name
        // determines the mount folder, while the second is the level file looked up below.
        ASSERT_TRUE(creator.AddNode("CAB-feed", 4, 0, 32));
        ASSERT_TRUE(creator.AddNode("BuildPlayer-Level1", 4, 32, 32));
        uint32_t crc = 0;
        ASSERT_TRUE(creator.Complete(&crc));
    }
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    ASSERT_EQ(reader->Initialize(path.c_str(), 0), 0);
    // The archive file can be closed already, since the level path is built from the entry names
    // that Initialize has read.
    reader->CloseFile();

    AssetBundle& scenes = MakeBundle("", true, {"Assets/Level1.unity"});
    // The bundle only borrows the reader here; the test keeps its reference and releases it at the
    // end.
    scenes.m_Archive = reader;
    GetAssetBundleManager().RegisterAssetBundle(scenes);
    EXPECT_EQ(std::string(GetAssetBundleManager().GetLevelPathInBundle("Level1")),
              "archive:/CAB-feed/BuildPlayer-Level1");

    // The scene manager finds the bundle's scene by name, before the build list's scene of that name.
    const SceneLoadHooks saved = GetSceneLoadHooks();
    SceneLoadHooks hooks{};
    hooks.isPathRegistered = [](const char* path)
    { return std::string(path) == "archive:/CAB-feed/BuildPlayer-Level1"; };
    // The build list offers a scene called "Level1" as well, at index 0 with the file "level0", so
    // the lookup has two candidates for the name.
    hooks.getBuildSceneCount = [] { return int32_t{1}; };
    hooks.getBuildScenePath = [](int32_t) { return "Assets/Level1.unity"; };
    hooks.getBuildLevelFileName = [](int32_t) { return "level0"; };
    hooks.getBuildSceneIndex = [](const char*) { return int32_t{0}; };
    SetSceneLoadHooks(hooks);
    InstallAssetBundleSceneLookup();
    SceneLoadInfo info;
    EXPECT_TRUE(IsSceneInLoadedAssetBundle("Level1"));
    EXPECT_FALSE(IsSceneInLoadedAssetBundle("Level2"));
    ASSERT_TRUE(ResolveSceneToLoad("Level1", -1, info));
    // A result of "level0" would mean that the build list had won over the bundle.
    EXPECT_EQ(std::string(info.path), "archive:/CAB-feed/BuildPlayer-Level1");
    EXPECT_EQ(std::string(info.levelFile), "archive:/CAB-feed/BuildPlayer-Level1");
    // The shared assets path is the level path with ".sharedAssets" appended, so both lie in the
    // same mount folder.
    EXPECT_EQ(std::string(info.sharedAssetsPath), "archive:/CAB-feed/BuildPlayer-Level1.sharedAssets");
    SetSceneLoadHooks(saved);
    // Cleared before the reader is released, because TearDown still passes this bundle to the
    // manager and it must not hold a pointer to a freed reader.
    scenes.m_Archive = nullptr;
    reader->Release();
    std::filesystem::remove_all(pattern);
}
} // namespace
