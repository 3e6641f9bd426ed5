/*
 * Checks how the registry picks a handler for a path and how that choice changes as handlers are
 * mounted, unmounted or combined with a data archive. Mounted handlers are asked from the latest
 * to the earliest, and the local file system takes what none of them claims. Bound entries count
 * as uses of their handler, and Unmount blocks until that count falls to zero. The archive tests
 * install plain function hooks which hand back a test double through static variables, so each
 * test sets those variables before mounting.
 */
#include "Runtime/Files/FilesTestSupport.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"
#include "Support/Eventually.h"
#include "Support/ScopeExit.h"

namespace
{
// A memory file system that claims every path beginning with "claim".
class ClaimingFileSystem : public MemoryFileSystem
{
public:
    ClaimingFileSystem() : MemoryFileSystem("claim") {}
};

// Matches a whole captured line, not a part of one, so the expected text has to be complete,
// including its punctuation.
bool ConsoleContains(const std::string& text)
{
    const auto& lines = CapturedOutput::Console();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Stands in for the archive file system: it only reads.
class ReadOnlyArchive : public MemoryFileSystem
{
public:
    ReadOnlyArchive() : MemoryFileSystem("archive-prefix-never-used") {}

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override
    {
        // Refusing any mode but reading is what sends a write on to the disk when this handler is
        // placed in front of it.
        return mode == kFileOpenRead && MemoryFileSystem::Open(entry, mode, flags);
    }

    // Fills the archive before it is mounted. The qualified base calls bypass the override above,
    // which would refuse to open for writing.
    void Put(const std::string& path, const std::string& text)
    {
        FileEntry entry;
        entry.SetPathWithoutBinding(path.c_str());
        ASSERT_TRUE(MemoryFileSystem::Open(entry, kFileOpenWrite, 0));
        uint64_t count = 0;
        ASSERT_TRUE(MemoryFileSystem::Write(entry, text.size(), text.data(), &count));
        ASSERT_TRUE(MemoryFileSystem::Close(entry));
    }
};

// The hooks are plain function pointers without user data, so the handler to return reaches
// CreateArchive through this variable. Null makes the hook report a failed mount.
FileSystemHandler* s_ArchiveHandler = nullptr;
int s_ArchiveCreates = 0;

FileSystemHandler* CreateArchive(const char*, const char*)
{
    ++s_ArchiveCreates;
    return s_ArchiveHandler;
}

// Does nothing because the archive is a local variable of the test, which owns it; deleting it
// here would be an error.
void DestroyArchive(FileSystemHandler*)
{
}
} // namespace

using FileSystemRegistryTests = FileSystemTest;

TEST_F(FileSystemRegistryTests, LocalHandlerServesEveryPathWhenNothingIsMounted)
{
    FileSystem& fileSystem = *GetFileSystem();
    EXPECT_EQ(fileSystem.FindHandler("/abs/file").Get(), fileSystem.GetLocalFileSystem());
    EXPECT_EQ(fileSystem.FindHandler("mem:/file").Get(), fileSystem.GetLocalFileSystem());
    EXPECT_TRUE(fileSystem.IsAbsolutePath("/abs/file"));
    EXPECT_FALSE(fileSystem.IsAbsolutePath("file.txt"));
}

TEST_F(FileSystemRegistryTests, RetainedMemoryFileSystemServesOnlyPathsThatBeginWithItsPrefix)
{
    FileSystem& fileSystem = *GetFileSystem();
    MemoryFileSystem* memory = fileSystem.RetainMemoryFileSystem();
    EXPECT_EQ(fileSystem.RetainMemoryFileSystem(), memory);

    EXPECT_EQ(fileSystem.FindHandler("mem:/a/b").Get(), memory);
    // The prefix counts only at the start of the path; the same text further inside leaves the
    // path to the local file system.
    EXPECT_EQ(fileSystem.FindHandler("/data/mem:/a").Get(), fileSystem.GetLocalFileSystem());

    // Retained twice, mounted once: one unmount takes it away.
    fileSystem.Unmount(memory);
    EXPECT_EQ(fileSystem.FindHandler("mem:/a/b").Get(), fileSystem.GetLocalFileSystem());
}

TEST_F(FileSystemRegistryTests, LaterMountTakesPrecedenceAndUnmountRemovesEveryOccurrence)
{
    FileSystem& fileSystem = *GetFileSystem();
    ClaimingFileSystem first;
    ClaimingFileSystem second;

    fileSystem.Mount(&first);
    fileSystem.Mount(&second);
    fileSystem.Mount(&first);
    // Mounting null changes nothing, so the lookup below still finds the handler mounted before
    // it.
    fileSystem.Mount(nullptr);
    EXPECT_EQ(fileSystem.FindHandler("claim/x").Get(), &first);

    fileSystem.Unmount(&first);
    EXPECT_EQ(fileSystem.FindHandler("claim/x").Get(), &second);

    fileSystem.Unmount(&second);
    fileSystem.Unmount(&second);
    // This is the check that shows both mounts of the first handler went away with one Unmount.
    // Had the older one stayed, it would answer here now that the second is gone. The repeated
    // Unmount of the second also shows that removing an absent handler does no harm.
    EXPECT_EQ(fileSystem.FindHandler("claim/x").Get(), fileSystem.GetLocalFileSystem());
}

TEST_F(FileSystemRegistryTests, UnmountWaitsUntilTheLastEntryBoundToTheHandlerIsGone)
{
    FileSystem& fileSystem = *GetFileSystem();
    ClaimingFileSystem claiming;
    fileSystem.Mount(&claiming);
    // The optionals let the test end each entry at a chosen moment. A copy counts as a use of its
    // own, hence the count of 2.
    std::optional<FileEntry> entry(std::in_place, "claim/x");
    std::optional<FileEntry> copy(*entry);
    EXPECT_EQ(claiming.GetUseCount(), 2);

    std::atomic<bool> unmounted{false};
    // Unmount runs on its own thread because it blocks while the entries exist, and the main
    // thread is the one that releases them.
    std::thread unmounter(
        [&]
        {
            fileSystem.Unmount(&claiming);
            unmounted.store(true);
        });
    // The entries must be released before the join: if an assertion fails while they are alive,
    // Unmount would wait for them and the join would not return. On the normal path the thread is
    // already joined, hence the joinable check.
    const ScopeExit join(
        [&]
        {
            entry.reset();
            copy.reset();
            if (unmounter.joinable())
                unmounter.join();
        });

    // Once the handler is no longer found, Unmount waits for the two entries,
    // which keep the handler they were bound to.
    ASSERT_TRUE(Eventually([&] { return fileSystem.FindHandler("claim/x").Get() != &claiming; }));
    // A new entry already goes to the local file system, while the old ones keep the handler they
    // were bound to. Lookup and release are separate steps of Unmount.
    EXPECT_EQ(FileEntry("claim/x").GetHandler(), fileSystem.GetLocalFileSystem());
    EXPECT_EQ(entry->GetHandler(), &claiming);
    entry.reset();
    EXPECT_EQ(copy->GetHandler(), &claiming);
    // One of the two uses is left, so Unmount must not have returned yet.
    EXPECT_FALSE(unmounted.load());

    copy.reset();
    unmounter.join();
    EXPECT_TRUE(unmounted.load());
    EXPECT_EQ(claiming.GetUseCount(), 0);
}

TEST_F(FileSystemRegistryTests, SetCurrentDirectoryAnswersThePreviousValueAndCutsLongPaths)
{
    FileSystem& fileSystem = *GetFileSystem();
    fileSystem.SetCurrentDirectory("/first");
    EXPECT_EQ(fileSystem.SetCurrentDirectory("/second"), "/first");
    EXPECT_EQ(GetCurrentDirectory(), "/second");
    EXPECT_EQ(fileSystem.ToAbsolutePath("name"), "/second/name");

    const std::string longPath(1500, 'a');
    fileSystem.SetCurrentDirectory(longPath.c_str());
    EXPECT_EQ(GetCurrentDirectory(), longPath.substr(0, kMaxFilePathLength));
    ClearCurrentDirectory();
    EXPECT_EQ(GetCurrentDirectory(), "");
}

TEST_F(FileSystemRegistryTests, MissingDataArchiveMountsNothingAndPrintsNothing)
{
    FileSystem& fileSystem = *GetFileSystem();
    // The counter is static and keeps its value between tests, so each test that checks it starts
    // from zero.
    s_ArchiveCreates = 0;
    fileSystem.SetDataArchiveHooks(DataArchiveHooks{&CreateArchive, &DestroyArchive});
    fileSystem.MountDataArchive(m_TempFolder.c_str(), TempPath("data.deroz3d").c_str());

    // No file exists at the archive path, and the mount gives up before it calls the create hook.
    EXPECT_EQ(s_ArchiveCreates, 0);
    EXPECT_EQ(fileSystem.GetRootHandler(), fileSystem.GetLocalFileSystem());
    EXPECT_TRUE(CapturedOutput::Console().empty());
}

TEST_F(FileSystemRegistryTests, DataArchiveIsAskedBeforeTheDiskAndMountsOnce)
{
    FileSystem& fileSystem = *GetFileSystem();
    // The file has to exist for the mount to go on, but its contents do not matter because
    // CreateArchive ignores its arguments.
    WriteText(TempPath("data.deroz3d"), "archive");
    WriteText(TempPath("disk-only"), "disk");

    ReadOnlyArchive archive;
    archive.Put(TempPath("both"), "archive version");
    s_ArchiveHandler = &archive;
    s_ArchiveCreates = 0;
    fileSystem.SetDataArchiveHooks(DataArchiveHooks{&CreateArchive, &DestroyArchive});
    fileSystem.MountDataArchive(m_TempFolder.c_str(), TempPath("data.deroz3d").c_str());
    ASSERT_EQ(s_ArchiveCreates, 1);
    ASSERT_NE(fileSystem.GetRootHandler(), fileSystem.GetLocalFileSystem());

    // Writing: the archive refuses, the disk takes it. Reading: the archive
    // serves it; a file only on disk still comes from disk.
    WriteText(TempPath("both"), "disk version");
    EXPECT_EQ(ReadText(TempPath("both")), "archive version");
    EXPECT_EQ(ReadText(TempPath("disk-only")), "disk");
    {
        FileAccessor reader;
        ASSERT_TRUE(reader.Open(TempPath("both").c_str(), kFileOpenRead));
        EXPECT_EQ(reader.GetEntry().GetHandler(), &archive);
    }

    // The second mount is turned away with a message before the hook is called, so the create
    // count stays at 1.
    fileSystem.MountDataArchive(m_TempFolder.c_str(), TempPath("data.deroz3d").c_str());
    EXPECT_TRUE(ConsoleContains("Player data archive is already mounted!"));
    EXPECT_EQ(s_ArchiveCreates, 1);
    // The archive ends with this test, and the static pointer must not outlive it.
    s_ArchiveHandler = nullptr;
}

TEST_F(FileSystemRegistryTests, FailedDataArchiveMountPrintsAndKeepsTheLocalRoot)
{
    FileSystem& fileSystem = *GetFileSystem();
    WriteText(TempPath("data.deroz3d"), "not an archive");
    // The archive file exists this time, but the hook returns null, which is the failure that gets
    // reported.
    s_ArchiveHandler = nullptr;
    fileSystem.SetDataArchiveHooks(DataArchiveHooks{&CreateArchive, &DestroyArchive});
    fileSystem.MountDataArchive(m_TempFolder.c_str(), TempPath("data.deroz3d").c_str());

    EXPECT_TRUE(ConsoleContains("Failed to install Player data archive: " + TempPath("data.deroz3d") + "!"));
    EXPECT_EQ(fileSystem.GetRootHandler(), fileSystem.GetLocalFileSystem());
}
