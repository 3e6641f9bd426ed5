/*
 * Checks that the core path helpers work through the file system registry once the adapter is
 * installed as their path layer. The helpers then reach memory paths as well as the disk, and
 * relative paths follow the current directory. The adapter remembers the layer it replaced and
 * falls back to it when the registry is gone or no platform hook supplies an answer. The fixture
 * installs the adapter after the registry exists and removes it before the registry is torn down.
 */
#include "Runtime/Files/FilesTestSupport.h"

#include <algorithm>
#include <filesystem>

#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Paths/PathFileSystem.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Paths/TemporaryCacheDirectory.h"
#include "Runtime/Files/FileSystem/PathFileSystemAdapter.h"
#include "Runtime/Files/Local/LocalFileSystemiPhone.h"

namespace
{
// The core path helpers with the adapter installed over the registry.
class PathFileSystemAdapterTests : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        // The layer has to be noted before registration, because afterwards GetPathFileSystem
        // answers with the adapter.
        m_Replaced = &GetPathFileSystem();
        RegisterPathFileSystemAdapter();
    }

    void TearDown() override
    {
        UnregisterPathFileSystemAdapter();
        // The current directory outlives a test, and one test points it at its temporary folder,
        // which the base TearDown deletes.
        SetCurrentDirectory(std::string());
        FileSystemTest::TearDown();
    }

    PathFileSystem* m_Replaced = nullptr;
};

const char* BundlePath()
{
    return "/bundle/App.app";
}
} // namespace

TEST_F(PathFileSystemAdapterTests, RegistrationReplacesTheLayerOnceAndRestoresIt)
{
    EXPECT_EQ(&GetPathFileSystem(), &GetPathFileSystemAdapter());
    RegisterPathFileSystemAdapter();
    // A second registration must not take the installed layer as the replaced one: that would be
    // the adapter itself, and its fallback would lead back to itself.
    EXPECT_EQ(GetPathFileSystemAdapter().GetReplaced(), m_Replaced);

    UnregisterPathFileSystemAdapter();
    EXPECT_EQ(&GetPathFileSystem(), m_Replaced);
    // Installs the adapter again so that the removal in TearDown finds the state it expects.
    RegisterPathFileSystemAdapter();
}

TEST_F(PathFileSystemAdapterTests, CoreHelpersReachTheMemoryFileSystem)
{
    GetFileSystem()->RetainMemoryFileSystem();

    EXPECT_TRUE(EnsureDirectory("mem:/cache/a", true));
    EXPECT_TRUE(FileEntry("mem:/cache/a").IsExistingDirectory());
    // Asks the disk directly: had the prefix been taken for an ordinary folder name, a folder
    // called "mem:" would now exist there.
    EXPECT_FALSE(std::filesystem::exists("mem:"));
    EXPECT_TRUE(EnsureFileExists("mem:/cache/a/f"));
    // The path exists but is a directory, which does not count as an existing file.
    EXPECT_FALSE(EnsureFileExists("mem:/cache/a"));

    EXPECT_TRUE(MovePathReplacing("mem:/cache/a/f", "mem:/cache/g"));
    EXPECT_FALSE(IsFileCreated("mem:/cache/a/f"));
    EXPECT_TRUE(IsFileCreated("mem:/cache/g"));

    const EngineString temporary = CreateUniqueTemporaryDirectory("mem:/tmp-", 1);
    ASSERT_FALSE(temporary.empty());
    EXPECT_TRUE(FileEntry(temporary.c_str()).IsExistingDirectory());

    EXPECT_TRUE(DeletePathIfExists("mem:/cache", true));
    // The first call removed the whole tree, so the second finds nothing and answers false.
    EXPECT_FALSE(DeletePathIfExists("mem:/cache", true));
}

TEST_F(PathFileSystemAdapterTests, ReplacingMoveAcrossHandlersLeavesNoBackup)
{
    GetFileSystem()->RetainMemoryFileSystem();
    WriteText("mem:/target", "old");
    WriteText(TempPath("new"), "new");

    // Source and target belong to different handlers, disk and memory, so the contents have to
    // travel between them. The checks below make sure that neither the source nor a backup of the
    // old target is left.
    EXPECT_TRUE(MovePathReplacing(TempPath("new"), "mem:/target"));
    EXPECT_EQ(ReadText("mem:/target"), "new");
    EXPECT_FALSE(IsFileCreated("mem:/target.bak"));
    EXPECT_FALSE(IsFileCreated(TempPath("new")));

    // Without the replacing mode an existing target is kept.
    WriteText(TempPath("other"), "other");
    EXPECT_FALSE(GetPathFileSystem().MoveEntry("mem:/target", TempPath("other").c_str(), 0));
    EXPECT_EQ(ReadText("mem:/target"), "new");
}

TEST_F(PathFileSystemAdapterTests, RelativePathsResolveAgainstTheCurrentDirectory)
{
    SetCurrentDirectory(m_TempFolder);
    EXPECT_TRUE(EnsureDirectory("rel", false));
    EXPECT_TRUE(EnsureFileExists("rel/file"));
    // Checks the absolute path on disk without the adapter, so a wrong base directory would show.
    EXPECT_TRUE(std::filesystem::is_regular_file(TempPath("rel/file")));

    // The empty path names nothing: the current directory is not deleted.
    EXPECT_FALSE(DeletePathIfExists("", true));
    EXPECT_TRUE(DeletePathIfExists("rel", true));
    EXPECT_TRUE(std::filesystem::is_directory(m_TempFolder));
    EXPECT_FALSE(std::filesystem::exists(TempPath("rel")));
}

TEST_F(PathFileSystemAdapterTests, CreatingAnExistingFileKeepsItsContents)
{
    WriteText(TempPath("kept"), "contents");
    // False means that nothing was created; the contents are read back to show that the existing
    // file was not emptied.
    EXPECT_FALSE(GetPathFileSystem().CreateAsFile(TempPath("kept").c_str()));
    EXPECT_EQ(ReadText(TempPath("kept")), "contents");
    EXPECT_TRUE(GetPathFileSystem().CreateAsFile(TempPath("fresh").c_str()));
    EXPECT_EQ(GetFileLength(TempPath("fresh")), 0u);
}

TEST_F(PathFileSystemAdapterTests, PathsTooLongForAnEntryAreRefusedNotCut)
{
    // A folder whose path is exactly as long as an entry holds; a path below it
    // would be cut to the folder itself.
    std::string folder = m_TempFolder;
    // Each pass adds a slash and up to 200 letters, which keeps single names within common file
    // system limits. Starting from 23 characters with a limit of 1039, five passes of 201 give
    // 1028, and the last adds a slash and 10 letters to land exactly on the limit.
    while (folder.size() < kMaxFilePathLength)
        folder += "/" + std::string(std::min<size_t>(200, kMaxFilePathLength - folder.size() - 1), 'd');
    ASSERT_EQ(folder.size(), kMaxFilePathLength);
    ASSERT_TRUE(std::filesystem::create_directories(folder));

    const std::string below = folder + "/x";
    EXPECT_FALSE(GetPathFileSystem().Exists(below.c_str()));
    // The path is two characters over the limit. Cut to fit, it would name the folder, and this
    // recursive delete would remove it.
    EXPECT_FALSE(GetPathFileSystem().Delete(below.c_str(), true));
    EXPECT_FALSE(DeletePathIfExists(below, true));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(PathFileSystemAdapterTests, DataFolderComesFromThePlatformOrElseTheReplacedLayer)
{
    EXPECT_EQ(GetDataFolderPath(), AppendPathName(m_Replaced->GetApplicationContentsPath(), "Data"));

    SetLocalFileSystemPlatformHooks(LocalFileSystemPlatformHooks{&BundlePath, nullptr, nullptr});
    EXPECT_EQ(GetDataFolderPath(), "/bundle/App.app/Data");
    // The hooks stay set after the test, so they are cleared to keep the bundle path out of later
    // tests.
    SetLocalFileSystemPlatformHooks(LocalFileSystemPlatformHooks{nullptr, nullptr, nullptr});
}

TEST_F(PathFileSystemAdapterTests, WithoutARegistryTheReplacedLayerAnswers)
{
    // The adapter stays installed without a registry behind it, so the answers below must come
    // from the replaced layer. The registry is created again at the end for TearDown.
    CleanupFileSystem();
    EXPECT_TRUE(GetPathFileSystem().IsExistingDirectory(m_TempFolder.c_str()));
    EXPECT_TRUE(EnsureDirectory(TempPath("later"), false));
    EXPECT_TRUE(std::filesystem::is_directory(TempPath("later")));
    InitializeFileSystem();
}
