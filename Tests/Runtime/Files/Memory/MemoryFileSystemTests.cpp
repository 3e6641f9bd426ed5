/*
 * Checks the file system that keeps its files in memory under "mem:/", both through the global
 * file system and directly through a retained pointer. A path is first turned into a lower-case
 * key, and lookup, listing, deletion and moves are judged by which keys they touch. The tests also
 * fix how readers and writers exclude each other, and where behaviour differs from local files, as
 * in seeking from the end.
 */
#include "Runtime/Files/FilesTestSupport.h"

#include <algorithm>

#include "Runtime/Files/FileSystem/FileAccessor.h"

namespace
{
class MemoryFileSystemTests : public FileSystemTest
{
protected:
    // The base set-up runs first because the memory file system is fetched from the global one.
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Memory = GetFileSystem()->RetainMemoryFileSystem();
    }

    // Lists a path with its "mem:/" prefix kept. The names are not sorted here, so the expected
    // lists also fix the order in which entries are returned.
    std::vector<std::string> List(const char* path, const bool recursive)
    {
        FileEntryInfoArray entries(MemoryLabel::TempAlloc);
        EXPECT_TRUE(GetFileSystem()->Enumerate(path, entries, recursive, 0));
        std::vector<std::string> paths;
        for (const FileEntryInfo& info : entries)
            paths.push_back(info.path);
        return paths;
    }

    MemoryFileSystem* m_Memory = nullptr;
};
} // namespace

TEST_F(MemoryFileSystemTests, KeysIgnoreAsciiCaseTheTrailingSlashAndOnlyStripALeadingPrefix)
{
    // The prefix goes and ASCII letters become lower case.
    EXPECT_EQ(m_Memory->MakeKey("mem:/Dir/File.TXT"), "dir/file.txt");
    EXPECT_EQ(m_Memory->MakeKey("mem://dir/"), "dir");
    // A prefix in the middle of a path is part of the name and stays.
    EXPECT_EQ(m_Memory->MakeKey("other/mem:/x"), "other/mem:/x");

    WriteText("mem:/Data/Blob", "bytes");
    // Other case and a trailing slash lead to the same key, so the same file is found.
    EXPECT_EQ(ReadText("mem:/data/blob/"), "bytes");
    // Writing "Data/Blob" did not create a directory entry for "Data".
    EXPECT_TRUE(FileEntry("mem:/DATA").IsExistingDirectory() == false);
}

TEST_F(MemoryFileSystemTests, ListingADirectoryLeavesOutSiblingsThatShareItsName)
{
    FileEntry directory("mem:/d");
    ASSERT_TRUE(directory.CreateDirectory());
    // A second creation is refused, since the entry exists.
    EXPECT_FALSE(directory.CreateDirectory());
    WriteText("mem:/d/f", "child");
    // A test for names that merely start with "d" would take this file in. It also falls between
    // "d" and "d/f" in byte order, because '-' comes before '/'.
    WriteText("mem:/d-x", "sibling");
    WriteText("mem:/d/sub/deep", "grandchild");

    EXPECT_EQ(List("mem:/d", false), (std::vector<std::string>{"mem:/d/f"}));
    // "mem:/d/sub" was not created as a directory, so it is absent even from the recursive list,
    // while the file below it is found.
    EXPECT_EQ(List("mem:/d", true), (std::vector<std::string>{"mem:/d/f", "mem:/d/sub/deep"}));

    FileEntry relative;
    // Without the "mem:/" prefix in the request, the results carry none either: "d/f".
    relative.SetPathWithoutBinding("d");
    FileEntryInfoArray entries(MemoryLabel::TempAlloc);
    uint32_t context = 0;
    ASSERT_TRUE(m_Memory->Enumerate(relative, entries, false, &context, 0));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries[0].path, "d/f");

    // With a child present the plain delete is refused and removes nothing.
    EXPECT_FALSE(directory.Delete(false));
    EXPECT_TRUE(IsFileCreated("mem:/d/f"));
    // The recursive delete takes the directory and both levels below it, but must spare "d-x".
    EXPECT_TRUE(directory.Delete(true));
    EXPECT_FALSE(IsFileCreated("mem:/d"));
    EXPECT_FALSE(IsFileCreated("mem:/d/f"));
    EXPECT_FALSE(IsFileCreated("mem:/d/sub/deep"));
    EXPECT_EQ(ReadText("mem:/d-x"), "sibling");
}

TEST_F(MemoryFileSystemTests, ReadersShareAFileAndOneWriterExcludesOtherWriters)
{
    WriteText("mem:/shared", "text");
    FileAccessor reader1;
    FileAccessor reader2;
    ASSERT_TRUE(reader1.Open("mem:/shared", kFileOpenRead));
    ASSERT_TRUE(reader2.Open("mem:/shared", kFileOpenRead));
    // Open readers do not count as a lock.
    EXPECT_FALSE(IsPathLocked("mem:/shared"));

    FileAccessor writer1;
    FileAccessor writer2;
    // A writer may join while readers are open. Once it is in, both a second writer and a new
    // reader are turned away.
    ASSERT_TRUE(writer1.Open("mem:/shared", kFileOpenReadWrite));
    EXPECT_TRUE(IsPathLocked("mem:/shared"));
    EXPECT_FALSE(writer2.Open("mem:/shared", kFileOpenWrite));
    FileAccessor reader3;
    EXPECT_FALSE(reader3.Open("mem:/shared", kFileOpenRead));

    EXPECT_TRUE(writer1.Close());
    EXPECT_TRUE(reader1.Close());
    EXPECT_TRUE(reader2.Close());
    EXPECT_FALSE(IsPathLocked("mem:/shared"));
    // The accessor whose first open failed can be used again. Append mode keeps the text, giving
    // "text!".
    EXPECT_TRUE(writer2.Open("mem:/shared", kFileOpenAppend));
    uint64_t count = 0;
    EXPECT_TRUE(writer2.Write(1, "!", &count));
    EXPECT_TRUE(writer2.Close());
    EXPECT_EQ(ReadText("mem:/shared"), "text!");

    FileAccessor missing;
    EXPECT_FALSE(missing.Open("mem:/missing", kFileOpenRead));
    // Unlike a missing local file, this leaves no error code, so callers must go by the return
    // value.
    EXPECT_EQ(missing.GetEntry().GetErrorCode(), kFileErrorNone);
}

TEST_F(MemoryFileSystemTests, SeekFromTheEndAndPastIt)
{
    WriteText("mem:/seek", "0123456789abcdefghij");
    FileAccessor file;
    ASSERT_TRUE(file.Open("mem:/seek", kFileOpenRead));
    EXPECT_TRUE(file.Seek(0, kFileSeekEnd));
    EXPECT_EQ(file.Position(), 20u);
    // The offset counts back from the end here, 20 - 10 = 10, where the local files take a
    // negative number for the same move.
    EXPECT_TRUE(file.Seek(10, kFileSeekEnd));
    EXPECT_EQ(file.Position(), 10u);
    // One past the end is refused, though the end itself is allowed. Going back 30 from 20 would
    // fall before the start, and both failures leave the position at 10.
    EXPECT_FALSE(file.Seek(21, kFileSeekBegin));
    EXPECT_FALSE(file.Seek(30, kFileSeekEnd));
    EXPECT_EQ(file.Position(), 10u);

    // A read with the position past the end reads nothing.
    char buffer[4] = {};
    // The start value of 99 shows that the count is set to 0 even though the call succeeds.
    uint64_t count = 99;
    EXPECT_TRUE(file.ReadAt(1000, 4, buffer, &count));
    EXPECT_EQ(count, 0u);
}

TEST_F(MemoryFileSystemTests, MoveHandsTheDataOverAndRefusesDirectories)
{
    WriteText("mem:/a", "first");
    WriteText("mem:/b", "second");
    FileEntry a("mem:/a");
    FileEntry b("mem:/b");
    // Moving a file onto itself is refused, which keeps its data from being lost.
    EXPECT_FALSE(m_Memory->Move(a, a));
    // An existing target is replaced: "second" is gone and the source entry no longer exists.
    ASSERT_TRUE(m_Memory->Move(a, b));
    EXPECT_EQ(ReadText("mem:/b"), "first");
    EXPECT_FALSE(a.Exists());

    FileEntry directory("mem:/dir");
    ASSERT_TRUE(directory.CreateDirectory());
    // "a" no longer exists after the first move, so the refusal comes from the source being a
    // directory. The next line tests a directory as the target.
    EXPECT_FALSE(m_Memory->Move(directory, a));
    EXPECT_FALSE(m_Memory->Move(b, directory));

    FileEntry fresh("mem:/fresh");
    // The target need not exist beforehand; it is created as a file.
    ASSERT_TRUE(m_Memory->Move(b, fresh));
    EXPECT_EQ(ReadText("mem:/fresh"), "first");
    EXPECT_FALSE(fresh.IsDirectory());
}
