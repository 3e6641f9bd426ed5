/*
 * Checks the read-only file handler that serves "res:" paths from the asset catalog of the main
 * bundle. The fixture builds a bundle folder in the temporary directory with two assets and one
 * file outside the Assets folder, and points NSBundle at it. Tests call the handler directly on
 * their own file entries. The bundle path and the device profile are process-wide, so they are put
 * back after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/DataAsset.h"
#include "Platform/UIKit/Device.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Platform/AssetCatalogFileSystem.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class AssetCatalogTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_Folder = std::filesystem::temp_directory_path() / ("deroz-asset-catalog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder / "Assets" / "levels");
        m_Data.resize(300);
        // Neighbouring bytes differ by 7 modulo 256, so a read from a slightly wrong offset gives
        // different data. The pattern also contains zero bytes, which text handling would stop at.
        for (size_t i = 0; i < m_Data.size(); ++i)
            m_Data[i] = static_cast<char>(i * 7);
        std::ofstream(m_Folder / "Assets" / "blob", std::ios::binary) << m_Data;
        std::ofstream(m_Folder / "Assets" / "levels" / "one", std::ios::binary) << "L1";
        // Lies beside Assets, where "res:../secret" would lead if parent steps were followed.
        std::ofstream(m_Folder / "secret", std::ios::binary) << "outside";
        NSBundle::SetMainBundlePath(m_Folder.c_str());
        m_Saved = GetDeviceProfile();
    }
    void TearDown() override
    {
        SetDeviceProfile(m_Saved);
        NSBundle::SetMainBundlePath("");
        NSBundle::ResetMainBundle();
        std::error_code error;
        // The error_code overload does not throw, so a failed clean-up cannot end the test run.
        std::filesystem::remove_all(m_Folder, error);
    }
    bool OpenEntry(FileEntry& entry, const char* path, FileOpenMode mode = kFileOpenRead)
    {
        entry.SetPathWithoutBinding(path);
        return m_Handler.Open(entry, mode, 0);
    }

    AssetCatalogFileSystemHandler m_Handler{"res:"};
    std::filesystem::path m_Folder;
    std::string m_Data;
    DeviceProfile m_Saved;
};

TEST_F(AssetCatalogTests, ReadsSeeksAndSizesAnAsset)
{
    FileEntry entry;
    ASSERT_TRUE(OpenEntry(entry, "res:blob"));
    EXPECT_EQ(m_Handler.Size(entry), 300u);
    char buffer[128];
    uint64_t count = 0;
    ASSERT_TRUE(m_Handler.Read(entry, 4, buffer, &count));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(buffer, 4), m_Data.substr(0, 4));
    EXPECT_EQ(m_Handler.Position(entry), 4u);

    // 100 bytes asked at length - 10: the last 10.
    ASSERT_TRUE(m_Handler.ReadAt(entry, 290, 100, buffer, &count));
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(std::string(buffer, 10), m_Data.substr(290));
    // ReadAt moves the position as well: 290 plus the 10 bytes copied is 300.
    EXPECT_EQ(m_Handler.Position(entry), 300u);
    ASSERT_TRUE(m_Handler.ReadAt(entry, 500, 10, buffer, &count));
    EXPECT_EQ(count, 0u);

    // Origin 3 counts back from the end: offset 0 is the end, where a read
    // copies nothing and succeeds.
    const struct
    {
        int64_t offset;
        int origin;
        bool accepted;
        uint64_t position;
    } seeks[] = {
        {0, kFileSeekEnd, true, 300},       {10, kFileSeekEnd, true, 290},      {301, kFileSeekEnd, false, 290},
        {-20, kFileSeekCurrent, true, 270}, {31, kFileSeekCurrent, false, 270}, {-300, kFileSeekCurrent, false, 270},
        {300, kFileSeekBegin, true, 300},   {301, kFileSeekBegin, false, 300},  {5, 0, true, 0},
        {-1, kFileSeekBegin, false, 0},     {0, kFileSeekEnd, true, 300},
    };
    // The rows share one entry, so each starts where the last one ended. From 290, -20 leads to
    // 270; then 31 would reach 301 and -300 would reach -30, so both are refused and the position
    // stays at 270. Origin 0 is accepted but ignores its offset of 5 and goes to 0. The last row
    // returns to the end for the read below.
    for (const auto& seek : seeks)
    {
        EXPECT_EQ(m_Handler.Seek(entry, seek.offset, static_cast<FileSeekOrigin>(seek.origin)), seek.accepted)
            << seek.offset << " from " << seek.origin;
        EXPECT_EQ(m_Handler.Position(entry), seek.position) << seek.offset << " from " << seek.origin;
    }
    // Starts at a value the read cannot give, so the 0 below must have been written by it.
    count = 99;
    EXPECT_TRUE(m_Handler.Read(entry, 10, buffer, &count));
    EXPECT_EQ(count, 0u);

    EXPECT_FALSE(m_Handler.Write(entry, 1, "x", &count));
    EXPECT_FALSE(m_Handler.WriteAt(entry, 0, 1, "x", &count));
    EXPECT_FALSE(m_Handler.SetLength(entry, 0));
    EXPECT_TRUE(m_Handler.Lock(entry, kFileLockShared));
    EXPECT_TRUE(m_Handler.Close(entry));
    // After the first Close the entry is no longer open: closing again, reading and seeking fail,
    // and the position reads as 0.
    EXPECT_FALSE(m_Handler.Close(entry));
    EXPECT_FALSE(m_Handler.Read(entry, 1, buffer, &count));
    EXPECT_FALSE(m_Handler.Seek(entry, 0, kFileSeekBegin));
    EXPECT_EQ(m_Handler.Position(entry), 0u);
}

TEST_F(AssetCatalogTests, NamesPathsAndRefusals)
{
    for (const char* path : {"res:blob", "res:/blob", "res://blob", "res:levels/one"})
    {
        FileEntry entry;
        entry.SetPathWithoutBinding(path);
        EXPECT_TRUE(m_Handler.Exists(entry)) << path;
        EXPECT_GT(m_Handler.Size(entry), 0u) << path;
    }
    EXPECT_EQ(m_Handler.AssetNameOfPath("res:/levels/one"), "levels/one");
    // Shorter than the prefix "res:", so there is no name to return.
    EXPECT_EQ(m_Handler.AssetNameOfPath("re"), "");

    // Nothing outside the catalog, nothing missing, no writing.
    for (const char* path : {"res:../secret", "res:levels/../blob", "res:levels//one", "res:.hidden",
                             "res:", "res:levels/", "res:missing", "res:levels"})
    {
        // Parent steps are refused even when they end inside the catalog, as "levels/../blob"
        // does. Empty parts, a leading dot, a trailing slash and a folder name are refused too.
        FileEntry entry;
        EXPECT_FALSE(OpenEntry(entry, path)) << path;
        EXPECT_FALSE(m_Handler.Exists(entry)) << path;
        EXPECT_EQ(m_Handler.Size(entry), 0u) << path;
    }
    FileEntry entry;
    for (const FileOpenMode mode : {kFileOpenWrite, kFileOpenReadWrite, kFileOpenAppend})
        EXPECT_FALSE(OpenEntry(entry, "res:blob", mode)) << mode;
    EXPECT_EQ(entry.GetHandle(), nullptr);

    EXPECT_TRUE(m_Handler.CanHandle("res:x"));
    EXPECT_FALSE(m_Handler.CanHandle("/res:x"));
    EXPECT_EQ(m_Handler.ToAbsolutePath("blob"), "res:/blob");
    EXPECT_STREQ(m_Handler.GetName(), "AssetCatalog");
    EXPECT_FALSE(m_Handler.IsDirectory(entry));
    EXPECT_FALSE(m_Handler.CreateDirectory(entry));
    EXPECT_FALSE(m_Handler.Delete(entry, true));
}

TEST_F(AssetCatalogTests, ASystemBeforeDataAssetsOpensNothingAndSaysSoEachTime)
{
    DeviceProfile profile = m_Saved;
    std::snprintf(profile.systemVersion, sizeof(profile.systemVersion), "%s", "8.4");
    SetDeviceProfile(profile);
    LogCapture log;
    FileEntry entry;
    EXPECT_FALSE(OpenEntry(entry, "res:blob"));
    EXPECT_FALSE(OpenEntry(entry, "res:/blob"));
    // Two failed opens give two entries, so the message is not limited to the first failure.
    EXPECT_EQ(log.Entries().size(), 2u);
    EXPECT_NE(log.Text().find("Asset catalog file system is since iOS9 (path: \"blob\")"), std::string::npos)
        << log.Text();
}
} // namespace
