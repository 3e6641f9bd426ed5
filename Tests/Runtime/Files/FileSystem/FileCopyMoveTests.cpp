/*
 * Checks copying and moving of files and folders within one file system and between several. Paths
 * starting with "spy:" go to a mounted spy that records read sizes and can be told to misreport a
 * size or fail, "mem:" paths live in memory, and the rest are on disk. Pairing different handlers
 * forces the chunked copy, while a pair on the same handler can be renamed. The backup tests also
 * check that a failed move leaves the old target in place.
 */
#include "Runtime/Files/FilesTestSupport.h"

#include <algorithm>

#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileCopyMove.h"

namespace
{
// Values wrap at 256: index 0 gives 3, index 36 gives 255 and index 37 gives 6.
std::vector<uint8_t> Pattern(const size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// A failed assertion here returns from this helper alone; the calling test is marked as failed but
// carries on.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(path.c_str(), kFileOpenWrite));
    uint64_t count = 0;
    // An empty file is still opened and closed, which is what creates it.
    if (!bytes.empty())
    {
        ASSERT_TRUE(writer.Write(bytes.size(), bytes.data(), &count));
    }
    ASSERT_TRUE(writer.Close());
}

// Returns an empty vector on failure too, so a comparison with expected bytes is meaningful only
// when those are not empty.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    FileEntry entry(path.c_str());
    std::vector<uint8_t> bytes(entry.GetFileSize());
    FileAccessor reader;
    uint64_t count = 0;
    if (!reader.Open(entry, kFileOpenRead) || (!bytes.empty() && !reader.Read(bytes.size(), bytes.data(), &count)))
        return {};
    bytes.resize(count);
    return bytes;
}

class FileCopyMoveTests : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        GetFileSystem()->RetainMemoryFileSystem();
        GetFileSystem()->Mount(&m_Spy);
    }

    void TearDown() override
    {
        // The file system holds a pointer to this member, so it has to be unmounted before the
        // fixture is destroyed.
        GetFileSystem()->Unmount(&m_Spy);
        FileSystemTest::TearDown();
    }

    SpyFileSystem m_Spy;
};
} // namespace

TEST_F(FileCopyMoveTests, CopyAcrossHandlersStreamsIn64KiBChunks)
{
    const std::vector<uint8_t> bytes = Pattern(100000);
    WriteBytes("spy:/source", bytes);
    m_Spy.readSizes.clear();

    FileEntry source("spy:/source");
    FileEntry target("mem:/target");
    ASSERT_TRUE(CopyFileOrDirectory(source, target, 0));

    // The second read asks for the remainder, 100000 - 65536 = 34464, not for another full chunk.
    EXPECT_EQ(m_Spy.readSizes, (std::vector<uint64_t>{65536, 34464}));
    EXPECT_EQ(ReadBytes("mem:/target"), bytes);
}

TEST_F(FileCopyMoveTests, CopyOfAShrunkenFileFailsInsteadOfLooping)
{
    WriteBytes("spy:/shrunk", Pattern(1000));
    // The source now claims 500 bytes more than the 1000 it holds. The copy may read once for the
    // real bytes and once to find no more, and must then give up.
    m_Spy.extraSize = 500;

    FileEntry source("spy:/shrunk");
    FileEntry target("mem:/copy");
    EXPECT_FALSE(CopyFileOrDirectory(source, target, 0));
    EXPECT_EQ(m_Spy.readSizes.size(), 2u);
}

TEST_F(FileCopyMoveTests, CopyOfEmptyFileAndEmptyDirectorySucceeds)
{
    WriteBytes("spy:/empty", {});
    FileEntry emptySource("spy:/empty");
    FileEntry emptyTarget("mem:/empty");
    EXPECT_TRUE(CopyFileOrDirectory(emptySource, emptyTarget, 0));
    // With no bytes to compare, the existence of the target is the proof that the copy created it.
    EXPECT_TRUE(emptyTarget.Exists());
    EXPECT_FALSE(emptyTarget.IsDirectory());

    FileEntry folder("spy:/folder");
    ASSERT_TRUE(folder.CreateDirectory());
    FileEntry folderTarget("mem:/folder");
    EXPECT_TRUE(CopyFileOrDirectory(folder, folderTarget, 0));
    EXPECT_TRUE(folderTarget.IsExistingDirectory());
}

TEST_F(FileCopyMoveTests, CopyOfADirectoryTreeReachesEveryFile)
{
    const std::string root = TempPath("tree");
    ASSERT_TRUE(CreateDirectory(root));
    ASSERT_TRUE(CreateDirectory(root + "/sub"));
    WriteText(root + "/a.txt", "alpha");
    WriteText(root + "/sub/b.txt", "beta");

    FileEntry source(root.c_str());
    FileEntry target("mem:/tree");
    ASSERT_TRUE(CopyFileOrDirectory(source, target, 0));
    EXPECT_EQ(ReadText("mem:/tree/a.txt"), "alpha");
    EXPECT_EQ(ReadText("mem:/tree/sub/b.txt"), "beta");
}

TEST_F(FileCopyMoveTests, MoveOnOneLocalHandlerRenamesOverTheTarget)
{
    WriteText(TempPath("from"), "new");
    WriteText(TempPath("to"), "old");
    FileEntry source(TempPath("from").c_str());
    FileEntry target(TempPath("to").c_str());
    ASSERT_TRUE(MoveFileOrDirectory(source, target, 0));
    EXPECT_EQ(ReadText(TempPath("to")), "new");
    EXPECT_FALSE(FileExists(TempPath("from")));
}

TEST_F(FileCopyMoveTests, MoveAcrossHandlersCopiesDeletesAndLeavesCrossDeviceCode)
{
    WriteText(TempPath("disk"), "payload");
    FileEntry source(TempPath("disk").c_str());
    FileEntry target("mem:/moved");
    ASSERT_TRUE(MoveFileOrDirectory(source, target, 0));
    // The rename that was tried first leaves its code on the source although the move succeeded.
    // Callers must go by the return value, not by this code.
    EXPECT_EQ(source.GetErrorCode(), kFileErrorCrossDevice);
    EXPECT_EQ(ReadText("mem:/moved"), "payload");
    EXPECT_FALSE(FileExists(TempPath("disk")));
}

TEST_F(FileCopyMoveTests, BackupMoveThatSucceedsLeavesNoBackup)
{
    WriteBytes("spy:/incoming", Pattern(10));
    WriteText("mem:/current", "previous");
    FileEntry source("spy:/incoming");
    FileEntry target("mem:/current");
    ASSERT_TRUE(MoveFileOrDirectory(source, target, kMoveWithBackup));
    EXPECT_EQ(ReadBytes("mem:/current"), Pattern(10));
    // While the move runs, the old target is kept under its name plus ".bak"; success has to
    // remove it.
    EXPECT_FALSE(IsFileCreated("mem:/current.bak"));
    EXPECT_FALSE(IsFileCreated("spy:/incoming"));
}

TEST_F(FileCopyMoveTests, FailedBackupMoveRestoresTheTargetAndLeavesNoBackup)
{
    WriteBytes("spy:/incoming", Pattern(10));
    WriteText("mem:/current", "previous");
    // Set after the source is written, so that the move gets as far as copying and fails there,
    // with the old target already set aside.
    m_Spy.failReads = true;

    FileEntry source("spy:/incoming");
    FileEntry target("mem:/current");
    EXPECT_FALSE(MoveFileOrDirectory(source, target, kMoveWithBackup));
    EXPECT_EQ(ReadText("mem:/current"), "previous");
    EXPECT_FALSE(IsFileCreated("mem:/current.bak"));
    EXPECT_TRUE(IsFileCreated("spy:/incoming"));
    // The failure is reported through the return value alone, without a logged error.
    EXPECT_TRUE(CapturedOutput::Errors().empty());
}

TEST_F(FileCopyMoveTests, BackupOnAnotherHandlerRefusesTheMoveWithCrossDeviceCode)
{
    // A target whose ".bak" sibling is claimed by another file system.
    MemoryFileSystem other("mem:/current.bak");
    GetFileSystem()->Mount(&other);
    WriteText("mem:/current", "previous");
    WriteBytes("spy:/incoming", Pattern(10));

    FileEntry source("spy:/incoming");
    FileEntry target("mem:/current");
    EXPECT_FALSE(MoveFileOrDirectory(source, target, kMoveWithBackup));
    // Here the code is on the target, since the step that failed was renaming the target to its
    // backup.
    EXPECT_EQ(target.GetErrorCode(), kFileErrorCrossDevice);
    EXPECT_EQ(ReadText("mem:/current"), "previous");
    // The mounted object is local to this test, so it must be unmounted before it goes out of
    // scope.
    GetFileSystem()->Unmount(&other);
}
