/*
 * Runs the local file system against real files, links and folders that the tests make under a
 * temporary folder. Helpers write and read whole files, while FileEntry, FileAccessor and the
 * global file system drive the code under test, and results are checked as return values, error
 * codes, positions and captured console lines. Some state is process-wide: the HOME variable, the
 * current directory and the platform hooks, so order matters where a test changes them. The lock
 * test also needs a second process, which it steers through two pipes.
 */
#include "Runtime/Files/FilesTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/Local/LocalFileSystemiPhone.h"

using LocalFileSystemTests = FileSystemTest;

namespace
{
// Enumerates a folder and returns paths relative to it, so tables can hold short names. The folder
// must be given without a trailing slash: the cut drops its length plus one separator, which turns
// "/t/loop/sub/file" under "/t/loop" into "sub/file".
std::vector<std::string> ListNames(const std::string& folder, const bool recursive, const uint32_t flags)
{
    FileEntryInfoArray entries(MemoryLabel::TempAlloc);
    GetFileSystem()->Enumerate(folder.c_str(), entries, recursive, flags);
    std::vector<std::string> names;
    for (const FileEntryInfo& info : entries)
        names.push_back(std::string(info.path).substr(folder.size() + 1));
    // Directory order depends on the disk, so the names are sorted before comparison. The order is
    // by byte, which puts names starting with a dot before "CVS", and "CVS" before lower-case
    // names.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST_F(LocalFileSystemTests, ErrnoMapsToFileErrorCodes)
{
    // One errno value and the code it must turn into. Two errno values share
    // kFileErrorAccessDenied, and EIO stands for errors that have no code of their own.
    struct Case
    {
        int error;
        FileErrorCode code;
    };
    const Case cases[] = {
        {0, kFileErrorNone},          {EPERM, kFileErrorAccessDenied}, {EACCES, kFileErrorAccessDenied},
        {ENOENT, kFileErrorNotFound}, {EXDEV, kFileErrorCrossDevice},  {EIO, kFileErrorOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileErrorCodeFromErrno(c.error), c.code) << c.error;
}

// Each failed open must leave its reason in the entry inside the accessor, since Open itself
// answers just false.
TEST_F(LocalFileSystemTests, OpenFailuresLeaveTheirErrorCode)
{
    ASSERT_TRUE(CreateDirectory(TempPath("folder")));
    WriteText(TempPath("readonly"), "x");
    // Mode 0400 leaves the owner read access alone, so opening for writing is refused for an
    // ordinary user.
    ASSERT_EQ(chmod(TempPath("readonly").c_str(), 0400), 0);
    // Root may write any file: a read-only kernel attribute refuses it anyway.
    const std::string deniedPath = geteuid() == 0 ? "/sys/kernel/notes" : TempPath("readonly");

    struct Case
    {
        std::string path;
        FileOpenMode mode;
        FileErrorCode code;
    };
    // The second row shows that opening for writing creates no missing parent folder. The third
    // opens an existing folder for writing, which POSIX refuses, and this ends up as
    // kFileErrorOther.
    const Case cases[] = {
        {TempPath("missing"), kFileOpenRead, kFileErrorNotFound},
        {TempPath("missing/child"), kFileOpenWrite, kFileErrorNotFound},
        {TempPath("folder"), kFileOpenWrite, kFileErrorOther},
        {deniedPath, kFileOpenWrite, kFileErrorAccessDenied},
    };
    for (const Case& c : cases)
    {
        // The denied path may be absent on some machines when the test runs as root. That row is
        // then skipped, because the open would fail as not found. The rows that expect a missing
        // path still run, since their code differs.
        if (access(c.path.c_str(), F_OK) != 0 && c.code == kFileErrorAccessDenied)
            continue;
        // A fresh accessor per row keeps an error code from one open out of the next check.
        FileAccessor accessor;
        EXPECT_FALSE(accessor.Open(c.path.c_str(), c.mode)) << c.path;
        EXPECT_EQ(accessor.GetEntry().GetErrorCode(), c.code) << c.path;
    }

    // No file is made at this path. The operation is refused as unsupported, and the code is read
    // from the same entry that was passed in.
    FileEntry entry(TempPath("x").c_str());
    EXPECT_FALSE(entry.GetHandler()->ReservedEntryOperation(entry));
    EXPECT_EQ(entry.GetErrorCode(), kFileErrorNotSupported);
}

TEST_F(LocalFileSystemTests, ReadWriteOpenCreatesAndAppendWritesAtTheEnd)
{
    const std::string path = TempPath("modes");
    {
        FileAccessor readWrite;
        // The file does not exist yet, so success here means that this mode creates it.
        ASSERT_TRUE(readWrite.Open(path.c_str(), kFileOpenReadWrite));
        uint64_t count = 0;
        ASSERT_TRUE(readWrite.Write(3, "abc", &count));
        ASSERT_TRUE(readWrite.Close());
    }
    {
        // This accessor is not closed by hand. It goes out of scope before ReadText, which must
        // then find all six bytes.
        FileAccessor append;
        ASSERT_TRUE(append.Open(path.c_str(), kFileOpenAppend));
        uint64_t count = 0;
        ASSERT_TRUE(append.Write(3, "def", &count));
    }
    EXPECT_EQ(ReadText(path), "abcdef");

    FileAccessor reader;
    ASSERT_TRUE(reader.Open(path.c_str(), kFileOpenRead));
    // The cast passes an origin value of 7. Landing on 4 in a six-byte file rules out counting
    // from the end; the start and the current position give the same answer here, because the
    // reader is still at 0.
    ASSERT_TRUE(reader.Seek(4, static_cast<FileSeekOrigin>(7)));
    EXPECT_EQ(reader.Position(), 4u);
    char buffer[8] = {};
    uint64_t count = 0;
    // Eight bytes are asked for and two remain, yet the read succeeds. The zeroed buffer supplies
    // the terminator after "ef".
    EXPECT_TRUE(reader.Read(8, buffer, &count));
    EXPECT_STREQ(buffer, "ef");
    // The end of the file: false with no error.
    EXPECT_FALSE(reader.Read(8, buffer, &count));
    EXPECT_EQ(reader.GetEntry().GetErrorCode(), kFileErrorNone);
}

// A read-only stream is read with positioned reads; it answers as a stream
// opened for reading and writing does, and its position follows each ReadAt.
TEST_F(LocalFileSystemTests, PositionedReadsAnswerAlikeInEveryReadingMode)
{
    const std::string path = TempPath("letters");
    WriteText(path, "abcdefghij");
    // ReadAtInTwo is called on the concrete class, so the handler is cast down, and the assert
    // stops the test if another handler serves the path. The temporary FileEntry is gone after
    // this line, so the pointer relies on the handler outliving it.
    auto* const local = dynamic_cast<LocalFileSystemPosix*>(FileEntry(path.c_str()).GetAccessHandler());
    ASSERT_NE(local, nullptr);

    // The same expectations run for both modes, so a difference between the two ways of reading
    // shows up as a failure traced to its mode.
    for (const FileOpenMode mode : {kFileOpenRead, kFileOpenReadWrite})
    {
        SCOPED_TRACE(mode);
        FileAccessor reader;
        ASSERT_TRUE(reader.Open(path.c_str(), mode));
        char buffer[8] = {};
        uint64_t count = 0;
        // Offset 2 plus 3 bytes moves the position to 5, and the plain Read that follows therefore
        // starts at "f".
        ASSERT_TRUE(reader.ReadAt(2, 3, buffer, &count));
        EXPECT_EQ(std::string(buffer, count), "cde");
        EXPECT_EQ(reader.Position(), 5u);
        ASSERT_TRUE(reader.Read(2, buffer, &count));
        EXPECT_EQ(std::string(buffer, count), "fg");

        char first[4] = {};
        char second[4] = {};
        // One read fills two buffers in turn: from offset 1, two bytes "bc" go to the first and
        // three bytes "def" to the second, with count holding the sum.
        ASSERT_TRUE(local->ReadAtInTwo(reader.GetEntry(), 1, first, 2, second, 3, &count));
        EXPECT_EQ(count, 5u);
        EXPECT_EQ(std::string(first, 2) + std::string(second, 3), "bcdef");
        // Past the end: the bytes there, no error.
        ASSERT_TRUE(local->ReadAtInTwo(reader.GetEntry(), 8, first, 1, second, 4, &count));
        // Five bytes were asked for at offset 8 of a ten-byte file. Byte 8 fills the first buffer,
        // byte 9 starts the second, and count tells how much of both is valid.
        EXPECT_EQ(count, 2u);
        EXPECT_EQ(std::string(first, 1) + std::string(second, 1), "ij");
        EXPECT_EQ(reader.GetEntry().GetErrorCode(), kFileErrorNone);

        // Here a negative offset goes back from the end: 10 - 3 = 7, so "hij" remains.
        ASSERT_TRUE(reader.Seek(-3, kFileSeekEnd));
        ASSERT_TRUE(reader.Read(8, buffer, &count));
        EXPECT_EQ(std::string(buffer, count), "hij");
        // With nothing left the read answers false while the error code stays none. Callers need
        // both to tell the end of the file from a failure.
        EXPECT_FALSE(reader.Read(8, buffer, &count));
        EXPECT_EQ(reader.GetEntry().GetErrorCode(), kFileErrorNone);
    }

    // A directory opens for reading; its reads fail with the error set.
    FileAccessor folder;
    ASSERT_TRUE(folder.Open(m_TempFolder.c_str(), kFileOpenRead));
    char buffer[4];
    // Starting at 1 makes the later zero proof that the failed read wrote the count.
    uint64_t count = 1;
    EXPECT_FALSE(folder.ReadAt(0, 4, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(folder.GetEntry().GetErrorCode(), kFileErrorOther);
}

TEST_F(LocalFileSystemTests, ToAbsolutePathExpandsHomeAndJoinsTheCurrentDirectory)
{
    // The expected text is built from the real HOME, so the test needs the variable to be set.
    const char* home = getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(ToAbsolutePath("~/name"), std::string(home) + "/name");
    // This folder is not created by the test; the joined paths are compared as text. A path that
    // is already absolute must ignore it.
    GetFileSystem()->SetCurrentDirectory("/work/data");
    EXPECT_EQ(ToAbsolutePath("level0"), "/work/data/level0");
    EXPECT_EQ(ToAbsolutePath("/abs"), "/abs");
}

// Checks which names each combination of flags removes from one folder holding two directories and
// five files.
TEST_F(LocalFileSystemTests, EnumerationFlagsTable)
{
    const std::string folder = TempPath("listing");
    ASSERT_TRUE(CreateDirectory(folder));
    ASSERT_TRUE(CreateDirectory(folder + "/dir"));
    ASSERT_TRUE(CreateDirectory(folder + "/.hiddendir"));
    WriteText(folder + "/file", "");
    WriteText(folder + "/.hidden", "");
    WriteText(folder + "/CVS", "");
    WriteText(folder + "/backup~", "");
    WriteText(folder + "/scratch.TMP", "");

    struct Case
    {
        uint32_t flags;
        std::vector<std::string> names;
    };
    // Hidden files and hidden directories have separate flags, so skipping hidden files keeps
    // ".hiddendir". Skipping both sorts of file leaves just the directories, and skipping both
    // sorts of directory leaves just the files. The version control flag drops "CVS" and "backup~"
    // as well as the dotted names. The temporary flag matches "scratch.TMP" despite its upper
    // case, but leaves "backup~" alone.
    const Case cases[] = {
        {0, {".hidden", ".hiddendir", "CVS", "backup~", "dir", "file", "scratch.TMP"}},
        {kEnumerateSkipHiddenFiles, {".hiddendir", "CVS", "backup~", "dir", "file", "scratch.TMP"}},
        {kEnumerateSkipVisibleFiles | kEnumerateSkipHiddenFiles, {".hiddendir", "dir"}},
        {kEnumerateSkipVisibleDirectories | kEnumerateSkipHiddenDirectories,
         {".hidden", "CVS", "backup~", "file", "scratch.TMP"}},
        {kEnumerateSkipHiddenAndVersionControl, {"dir", "file", "scratch.TMP"}},
        {kEnumerateSkipTemporaryFiles, {".hidden", ".hiddendir", "CVS", "backup~", "dir", "file"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListNames(folder, false, c.flags), c.names) << "flags " << c.flags;

    FileEntryInfoArray entries(MemoryLabel::TempAlloc);
    // The folder is passed with a trailing slash this time. The search below compares full paths,
    // so a doubled slash in the results would make it find nothing.
    GetFileSystem()->Enumerate((folder + "/").c_str(), entries, false, 0);
    const auto hidden =
        std::find_if(entries.begin(), entries.end(),
                     [&](const FileEntryInfo& info) { return std::string(info.path) == folder + "/.hidden"; });
    ASSERT_NE(hidden, entries.end());
    EXPECT_TRUE(hidden->isHidden);
    EXPECT_FALSE(hidden->isDirectory);
}

TEST_F(LocalFileSystemTests, RecursiveEnumerationListsASymlinkLoopOnce)
{
    const std::string folder = TempPath("loop");
    ASSERT_TRUE(CreateDirectory(folder));
    ASSERT_TRUE(CreateDirectory(folder + "/sub"));
    WriteText(folder + "/sub/file", "x");
    // A relative link is resolved from the folder that holds it, so "sub/up" leads back to "loop"
    // and a walk that followed it would have no end.
    ASSERT_EQ(symlink("..", (folder + "/sub/up").c_str()), 0);

    // The link appears as an entry but is not entered: no name such as "sub/up/sub" may follow.
    EXPECT_EQ(ListNames(folder, true, 0), (std::vector<std::string>{"sub", "sub/file", "sub/up"}));

    FileEntryInfoArray entries(MemoryLabel::TempAlloc);
    GetFileSystem()->Enumerate(folder.c_str(), entries, true, 0);
    const auto link =
        std::find_if(entries.begin(), entries.end(),
                     [&](const FileEntryInfo& info) { return std::string(info.path) == folder + "/sub/up"; });
    ASSERT_NE(link, entries.end());
    // Both flags are set on the link: one describes the entry itself, the other what it points to.
    // Code that walks trees must therefore look at isSymLink before going into a directory.
    EXPECT_TRUE(link->isSymLink);
    EXPECT_TRUE(link->isDirectory);

    // The lock check walks the same tree and stops at the loop too.
    EXPECT_FALSE(IsPathLocked(folder));
}

TEST_F(LocalFileSystemTests, DeleteRemovesTreesOnlyWhenRecursiveAndNeverFollowsLinks)
{
    const std::string outside = TempPath("outside");
    ASSERT_TRUE(CreateDirectory(outside));
    WriteText(outside + "/keep", "keep");

    const std::string folder = TempPath("tree");
    ASSERT_TRUE(CreateDirectory(folder));
    WriteText(folder + "/file", "x");
    // The link uses an absolute path to a folder beside the tree, so a delete that followed it
    // would remove "keep".
    ASSERT_EQ(symlink(outside.c_str(), (folder + "/link").c_str()), 0);

    FileEntry entry(folder.c_str());
    // Without the recursive argument a folder with contents is refused and stays in place.
    EXPECT_FALSE(entry.Delete(false));
    EXPECT_TRUE(DirectoryExists(folder));

    // The recursive delete must remove the link itself and leave its target, which the last check
    // reads back.
    EXPECT_TRUE(DeleteFileOrDirectory(folder));
    EXPECT_FALSE(DirectoryExists(folder));
    EXPECT_EQ(ReadText(outside + "/keep"), "keep");
}

// A forked child holds the lock while the parent tries to take it. The "ready" pipe tells the
// parent that the lock is held, and the "release" pipe tells the child to let go, so no sleeps are
// needed.
TEST_F(LocalFileSystemTests, LockHeldByAnotherProcessFailsAndClosesTheEntry)
{
    const std::string path = TempPath("locked");
    WriteText(path, "data");

    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const int descriptor = open(path.c_str(), O_RDWR);
        // The lock is taken before the answer is sent. The parent waits for this byte, so its own
        // attempt cannot come too early.
        const char status = (descriptor >= 0 && flock(descriptor, LOCK_EX) == 0) ? 'y' : 'n';
        (void)!write(ready[1], &status, 1);
        // The child blocks in this read with its descriptor open, which keeps the lock held until
        // the parent writes.
        char ignored;
        (void)!read(release[0], &ignored, 1);
        // _exit skips the destructors and exit handlers copied from the parent by fork. Ending the
        // process closes the descriptor, and the lock goes with it.
        _exit(0);
    }
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'y');

    FileEntry entry(path.c_str());
    // A refused lock must not leave the entry holding an open handle.
    EXPECT_FALSE(entry.Lock(kFileLockExclusive));
    EXPECT_EQ(entry.GetHandle(), nullptr);
    EXPECT_TRUE(entry.IsLocked());
    // Asked about a folder, the check answers true because a file inside it is locked.
    EXPECT_TRUE(IsPathLocked(m_TempFolder));

    (void)!write(release[1], "x", 1);
    int childStatus = 0;
    // Waiting for the child to end guarantees that its descriptor is closed. Without this the
    // unlocked check below could run while the lock is still held.
    ASSERT_EQ(waitpid(child, &childStatus, 0), child);
    for (const int descriptor : {ready[0], ready[1], release[0], release[1]})
        close(descriptor);

    EXPECT_FALSE(entry.IsLocked());
    FileAccessor holder;
    // With an accessor passed in, the open handle that carries the lock ends up in that accessor,
    // and its entry is the one to unlock later.
    ASSERT_TRUE(entry.Lock(kFileLockExclusive, &holder));
    EXPECT_NE(holder.GetEntry().GetHandle(), nullptr);
    // The check reports a lock held by this same process too, not just one held elsewhere.
    EXPECT_TRUE(IsPathLocked(path));
    // Unlocking also closes the entry, as the null handle shows.
    EXPECT_TRUE(holder.GetEntry().Lock(kFileLockUnlock));
    EXPECT_EQ(holder.GetEntry().GetHandle(), nullptr);
    EXPECT_FALSE(IsPathLocked(path));
}

TEST_F(LocalFileSystemTests, ResolveSymLinkAnswersTheLinkTextOrThePathItself)
{
    WriteText(TempPath("target"), "t");
    ASSERT_EQ(symlink("target", TempPath("link").c_str()), 0);

    FileEntry link(TempPath("link").c_str());
    FileEntry resolved;
    // The answer is the text stored in the link, "target", not joined to the link's folder. A
    // caller that wants to open it must resolve it from there.
    ASSERT_TRUE(link.GetHandler()->ResolveSymLink(link, resolved));
    EXPECT_STREQ(resolved.GetPath(), "target");
    EXPECT_TRUE(link.GetHandler()->IsSymLink(link));

    FileEntry plain(TempPath("target").c_str());
    // A path that is not a link also succeeds and gives itself back. The same output entry is
    // reused, so the earlier "target" must be replaced.
    ASSERT_TRUE(plain.GetHandler()->ResolveSymLink(plain, resolved));
    EXPECT_EQ(std::string(resolved.GetPath()), TempPath("target"));
}

TEST_F(LocalFileSystemTests, ParentDirectoryAndFolders)
{
    LocalFileSystemHandler& local = *GetFileSystem()->GetLocalFileSystem();
    EngineString parent = "unchanged";
    // The trailing slashes are dropped first, then the backslash counts as a separator, so "c" is
    // removed and "/a/b" remains.
    EXPECT_TRUE(local.GetParentDirectory("/a/b\\c//", parent));
    EXPECT_EQ(parent, "/a/b");
    parent = "unchanged";
    // A name without a separator has no parent: the call answers false and leaves the output as it
    // was.
    EXPECT_FALSE(local.GetParentDirectory("name", parent));
    EXPECT_EQ(parent, "unchanged");

    uint64_t bytes = 0;
    EXPECT_TRUE(GetFileSystem()->GetAvailableDiskSpace(m_TempFolder.c_str(), bytes));
    EXPECT_GT(bytes, 0u);
    EXPECT_FALSE(GetFileSystem()->GetAvailableDiskSpace(TempPath("missing").c_str(), bytes));
    EXPECT_FALSE(CapturedOutput::Console().empty());
    // Searching backwards from position 0 can match at the start alone, so this tests for a prefix
    // and leaves the errno number open.
    EXPECT_EQ(CapturedOutput::Console().back().rfind("statvfs failed with errno=", 0), 0u);
}

// Points HOME at the temporary folder so that the config folders are made there and not in the
// real home.
TEST_F(LocalFileSystemTests, UserConfigFolderIsCreatedUnderHome)
{
    const char* previous = getenv("HOME");
    // The value is copied before setenv, because the pointer from getenv may stop being valid once
    // the variable changes.
    const std::string savedHome = previous != nullptr ? previous : "";
    setenv("HOME", m_TempFolder.c_str(), 1);
    ASSERT_TRUE(CreateDirectory(TempPath(".config")));

    LocalFileSystemHandler& local = *GetFileSystem()->GetLocalFileSystem();
    EXPECT_EQ(local.GetUserConfigFolder(), TempPath(".config/deroz3d"));
    EXPECT_TRUE(DirectoryExists(TempPath(".config/deroz3d")));
    // back() is the latest console line, so this check comes before the next call, which might
    // print more.
    EXPECT_EQ(CapturedOutput::Console().back(), "Creating user config folder: " + TempPath(".config/deroz3d") + "\n");
    EXPECT_EQ(local.GetCachesFolder(), TempPath(".config/deroz3d/Caches"));
    EXPECT_TRUE(DirectoryExists(TempPath(".config/deroz3d/Caches")));
    // HOME belongs to the whole process, so it is put back for the tests that run later.
    setenv("HOME", savedHome.c_str(), 1);
}

namespace
{
// The hook is a plain function pointer and cannot carry a capture, so its calls are recorded in
// this shared list. The test clears it before each case.
std::vector<std::pair<std::string, bool>> s_BackupCalls;

bool RecordExcludeFromBackup(const char* path, const bool exclude)
{
    s_BackupCalls.emplace_back(path, exclude);
    return true;
}
} // namespace

// Installs a recording hook and checks when SetFileFlags calls it and with which answer.
TEST_F(LocalFileSystemTests, FileFlagsMapToTheBackupExclusionAttribute)
{
    SetLocalFileSystemPlatformHooks(LocalFileSystemPlatformHooks{nullptr, nullptr, &RecordExcludeFromBackup});
    struct Case
    {
        uint32_t mask;
        uint32_t value;
        int calls;
        bool exclude;
    };
    // A bit counts as set when both mask and value have it. If bit 0 or bit 3 is set, the file is
    // excluded; otherwise a mask with bit 3 includes it again; otherwise the hook is not called.
    // For 11 and 3 the common bits are 3, so bit 0 excludes the file although bit 3 of the value
    // is zero. For 2 and 3 the common bits are 2, and nothing happens.
    const Case cases[] = {
        {11, 3, 1, true},                  // a move's backup
        {8, 0, 1, false},                  // bit 3 in the mask clears
        {8, 8, 1, true},  {1, 1, 1, true}, // only bit 0: set...
        {1, 0, 0, false},                  // ...but never cleared
        {2, 3, 0, false},                  // no backup bits: nothing changes
    };
    for (const Case& c : cases)
    {
        s_BackupCalls.clear();
        EXPECT_TRUE(SetFileFlags("/some/file", c.mask, c.value));
        // This assert stops the test before the first recorded call is read from a list of the
        // wrong size.
        ASSERT_EQ(static_cast<int>(s_BackupCalls.size()), c.calls) << c.mask << " " << c.value;
        if (c.calls == 1)
        {
            EXPECT_EQ(s_BackupCalls[0].first, "/some/file");
            EXPECT_EQ(s_BackupCalls[0].second, c.exclude) << c.mask << " " << c.value;
        }
    }
    // The null hooks keep later tests from reaching the recorder.
    SetLocalFileSystemPlatformHooks(LocalFileSystemPlatformHooks{nullptr, nullptr, nullptr});
}
