/*
 * Exercises path entries and the objects that do I/O through them: cutting and splitting of paths,
 * entries without a handler, entries wrapped around a single in-memory file, and the
 * position-keeping file wrapper with its retry flag. An entry carries the path and its handler,
 * and an accessor or file object opens the entry and sends reads and writes through it. The last
 * test leaves the registry aside and attaches entries to a chain of handlers by hand. The shared
 * fixture supplies a fresh registry and a temporary folder for each test.
 */
#include "Runtime/Files/FilesTestSupport.h"

#include <cstring>

#include "Runtime/Files/FileSystem/File.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/HandlerChain.h"
#include "Runtime/Files/FileSystem/IFileAdapter.h"
#include "Runtime/Files/Memory/MemoryFile.h"

using FileEntryTests = FileSystemTest;

TEST_F(FileEntryTests, LongPathKeepsItsFirst1039Characters)
{
    // The slash plus 1100 letters make 1101 characters, more than an entry holds, so the
    // constructor has to cut the tail and still terminate the string.
    const std::string longPath = "/" + std::string(1100, 'x');
    FileEntry entry(longPath.c_str());
    EXPECT_EQ(std::strlen(entry.GetPath()), kMaxFilePathLength);
    EXPECT_EQ(std::string(entry.GetPath()), longPath.substr(0, kMaxFilePathLength));
}

TEST_F(FileEntryTests, FileNameTable)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"folder\\file.txt", "file.txt"},
        {"a/b/c.bin", "c.bin"},
        {"bare", "bare"},
        {"dir/", ""},
    };
    for (const Case& c : cases)
    {
        FileEntry entry(c.path);
        EXPECT_STREQ(entry.GetFileName(), c.name) << c.path;
    }
}

TEST_F(FileEntryTests, UnboundEntryAnswersFalseAndZero)
{
    // Entries look up their handler when constructed, so the registry has to go before the entry
    // is made. It is created again at the end because TearDown cleans it up once more.
    CleanupFileSystem();
    FileEntry entry("/anything");
    EXPECT_EQ(entry.GetHandler(), nullptr);
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.CreateDirectory());
    EXPECT_EQ(entry.GetFileSize(), 0u);
    FileAccessor accessor;
    EXPECT_FALSE(accessor.Open(entry, kFileOpenRead));
    InitializeFileSystem();
}

TEST_F(FileEntryTests, AdapterEntryOpensReadsWritesAndClosesOnce)
{
    MemoryFile* file = MemoryFile::Create(MemoryLabel::File, nullptr, kFileOpenReadWrite);
    FileEntry entry = MakeFileEntryForIFile(MemoryLabel::File, file, true);
    EXPECT_FALSE(entry.Exists());
    EXPECT_EQ(entry.GetHandler(), nullptr);

    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileOpenReadWrite));
    uint64_t count = 0;
    // Writing 3 bytes at offset 4 of an empty file also creates the gap before them, so the size
    // becomes 4 + 3 = 7.
    ASSERT_TRUE(accessor.WriteAt(4, 3, "xyz", &count));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(file->Size(), 7u);

    char buffer[8] = {};
    ASSERT_TRUE(accessor.ReadAt(4, 3, buffer, &count));
    EXPECT_STREQ(buffer, "xyz");

    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(accessor.GetEntry().GetAccessHandler(), nullptr);
}

TEST_F(FileEntryTests, MemoryBufferEntryReadsTheCallersBytesWithoutCopying)
{
    char bytes[] = "hello world";
    // The length 11 leaves out the terminating zero, so writes through the entry cannot overwrite
    // it and the array can still be compared as a string.
    FileEntry entry = CreateMemoryFileEntry(MemoryLabel::File, kFileOpenReadWrite, bytes, 11, false);
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileOpenReadWrite));
    EXPECT_EQ(accessor.Size(), 11u);

    uint64_t count = 0;
    ASSERT_TRUE(accessor.WriteAt(0, 5, "HELLO", &count));
    EXPECT_STREQ(bytes, "HELLO world");
    // The caller's memory is never grown: a write past it is cut.
    ASSERT_TRUE(accessor.WriteAt(9, 5, "DRAGS", &count));
    // Two of the five bytes fit, at offsets 9 and 10 of 11. The write still succeeds, so a caller
    // has to look at the count to notice the cut.
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(accessor.Size(), 11u);
    EXPECT_TRUE(accessor.Close());
}

TEST_F(FileEntryTests, FileOpenWithRetryMakesFiveAttempts)
{
    SpyFileSystem spy;
    GetFileSystem()->Mount(&spy);
    spy.failOpens = true;

    File file;
    EXPECT_FALSE(file.Open("spy:/missing", kFileOpenRead, kFileOpenRetry));
    EXPECT_EQ(spy.openCalls, File::kRetryAttempts);
    EXPECT_FALSE(file.IsOpen());

    // The counter is cleared so that the second open is measured alone: without the retry flag
    // there is a single attempt. Neither failure may log an error.
    spy.openCalls = 0;
    EXPECT_FALSE(file.Open("spy:/missing", kFileOpenRead));
    EXPECT_EQ(spy.openCalls, 1);
    EXPECT_TRUE(CapturedOutput::Errors().empty());
    GetFileSystem()->Unmount(&spy);
}

TEST_F(FileEntryTests, FileTracksItsPositionAcrossReadsAndWrites)
{
    const std::string path = TempPath("positions");
    {
        File file;
        ASSERT_TRUE(file.Open(path.c_str(), kFileOpenWrite));
        EXPECT_TRUE(file.Write("abcdef", 6));
        EXPECT_EQ(file.GetPosition(), 6u);
        EXPECT_TRUE(file.Close());
    }
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), kFileOpenRead));
    EXPECT_EQ(file.GetFileLength(), 6u);
    char buffer[4] = {};
    EXPECT_EQ(file.ReadAt(2, buffer, 2), 2u);
    EXPECT_STREQ(buffer, "cd");
    // ReadAt(2, ..., 2) left the position at 4, so a request for 3 bytes gets the remaining 2 and
    // stops at the end, position 6.
    EXPECT_EQ(file.Read(buffer, 3), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(file.GetPosition(), 6u);
}

namespace
{
// A handler chain test double: a memory file system with its own prefix.
class ChainMember : public MemoryFileSystem
{
public:
    explicit ChainMember(const char* prefix) : MemoryFileSystem(prefix) {}
};
} // namespace

TEST_F(FileEntryTests, HandlerChainAsksTheLastAddedMemberFirstAndListsBoth)
{
    ChainMember first("c:/");
    ChainMember second("c:/");
    HandlerChain chain;
    chain.Add(&first);
    chain.Add(&second);

    FileEntry shared;
    // The path is set without a registry lookup because neither member is mounted; Attach then
    // ties the entry to the chain.
    shared.SetPathWithoutBinding("c:/shared");
    chain.Attach(shared);
    ASSERT_TRUE(first.CreateAsFile(shared));
    ASSERT_TRUE(second.CreateDirectory(shared));
    // The same path is a file in the first member and a directory in the second, so a true answer
    // shows that the second, added last, was asked first.
    EXPECT_TRUE(chain.IsDirectory(shared));
    EXPECT_STREQ(chain.GetName(), "Chain");

    FileEntry only;
    only.SetPathWithoutBinding("c:/only-first");
    chain.Attach(only);
    ASSERT_TRUE(first.CreateAsFile(only));
    EXPECT_TRUE(chain.Exists(only));
    EXPECT_FALSE(chain.IsDirectory(only));

    // The opening member binds the entry to itself.
    ASSERT_TRUE(chain.Open(only, kFileOpenRead, 0));
    EXPECT_EQ(only.GetHandler(), &first);
    EXPECT_TRUE(only.GetHandler()->Close(only));

    FileEntry root;
    root.SetPathWithoutBinding("c:");
    chain.Attach(root);
    FileEntryInfoArray listed(MemoryLabel::TempAlloc);
    uint32_t context = 0;
    EXPECT_TRUE(chain.Enumerate(root, listed, false, &context, 0));
    // The first member lists two entries and the second lists one. The shared path therefore
    // appears twice: the chain joins the listings without removing duplicates.
    EXPECT_EQ(listed.size(), 3u);
}
