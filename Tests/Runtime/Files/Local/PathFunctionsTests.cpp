/*
 * Checks the free functions that take a path and do one whole job, such as making a folder,
 * reading a file into a string or listing a folder. Results are seen as return values, output
 * strings and the last console line. Real files in the temporary folder cover the ordinary cases,
 * and a file system mounted under "spy:/" makes a file report the wrong size.
 */
#include "Runtime/Files/FilesTestSupport.h"

#include <unistd.h>

using PathFunctionsTests = FileSystemTest;

TEST_F(PathFunctionsTests, CreateDirectoryOfAnExistingFileFailsAndCreatesNothing)
{
    WriteText(TempPath("file"), "x");
    EXPECT_FALSE(CreateDirectory(TempPath("file")));
    EXPECT_TRUE(FileExists(TempPath("file")));

    EXPECT_TRUE(CreateDirectory(TempPath("dir")));
    // Making a folder that already exists counts as success, while a file of that name does not.
    EXPECT_TRUE(CreateDirectory(TempPath("dir")));
    EXPECT_TRUE(DirectoryExists(TempPath("dir")));
    EXPECT_FALSE(FileExists(TempPath("dir")));

    // One level is made per call, so a missing parent makes it fail.
    EXPECT_FALSE(CreateDirectory(TempPath("missing/child")));
    EXPECT_EQ(CapturedOutput::Console().back(), "CreateDirectory '" + TempPath("missing/child") + "' failed: \n");
}

TEST_F(PathFunctionsTests, ReadStringFromFileOfAnEmptyFileAndOfAShrunkenFile)
{
    WriteText(TempPath("empty"), "");
    // The old text makes it visible that reading an empty file clears the string.
    EngineString text = "previous";
    EXPECT_TRUE(ReadStringFromFile(text, TempPath("empty")));
    EXPECT_EQ(text, "");

    // A size of 10 is read, then the file is cut to 4 bytes before the read.
    SpyFileSystem spy;
    // The spy must be mounted before a "spy:/" path is used. It lives on the stack, so it is
    // unmounted before the test returns.
    GetFileSystem()->Mount(&spy);
    ASSERT_TRUE(WriteBytesToFile("abcd", 4, "spy:/shrunk"));
    // Set after the write, so the stored four bytes are reported as 4 + 6 = 10.
    spy.extraSize = 6;
    text = "previous";
    EXPECT_FALSE(ReadStringFromFile(text, "spy:/shrunk"));
    // A short read clears the output, so a caller does not get "abcd" as if it were the whole
    // file.
    EXPECT_EQ(text, "");
    GetFileSystem()->Unmount(&spy);

    EXPECT_FALSE(ReadStringFromFile(text, TempPath("missing")));
}

TEST_F(PathFunctionsTests, ReadFromFileAndLengthsAndFolderContents)
{
    WriteText(TempPath("data"), "0123456789");
    char buffer[4] = {};
    // Offset 6 comes before length 3, which gives bytes 6 to 8. The fourth, zeroed byte ends the
    // string.
    EXPECT_TRUE(ReadFromFile(TempPath("data"), buffer, 6, 3));
    EXPECT_STREQ(buffer, "678");
    EXPECT_EQ(GetFileLength(TempPath("data")), 10u);
    EXPECT_TRUE(IsFileCreated(TempPath("data")));
    EXPECT_TRUE(SetFileFlags(TempPath("data"), 11, 3));

    FolderContents contents;
    EXPECT_TRUE(GetFolderContents(m_TempFolder, 0, contents));
    // One entry means that the fixture's folder started empty. Entries are full paths, not bare
    // names.
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(*contents.begin(), TempPath("data"));
    EXPECT_TRUE(IsAbsoluteFilePath(m_TempFolder));
    EXPECT_FALSE(IsAbsoluteFilePath("relative"));
}
