/*
 * Builds real archives in a temporary folder and checks how their nodes appear as files, from
 * direct calls on a handler up to the global file system. WriteArchive creates the input, an
 * ArchiveFileSystem maps node names below its prefix, and List and ReadAll look at the result
 * through the mounted handlers. Later tests cover several archives in one handler, the bundle file
 * system that mounts itself on demand, and a data archive laid over a folder on disk. Handlers are
 * local objects, so the tests that mount one unmount it before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveTestWriter.h"
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FilesTestSupport.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"

using namespace ArchiveTestWriter;

namespace
{
struct NodeData
{
    const char* path;
    uint32_t flags;
    Bytes data;
};

class ArchiveFileSystemTests : public FileSystemTest
{
protected:
    // A chunked LZ4 archive written by the engine's writer, nodes end to end.
    std::string WriteArchive(const std::string& name, const std::vector<NodeData>& nodes)
    {
        const std::string path = TempPath(name);
        ArchiveStorageCreator creator;
        EXPECT_TRUE(creator.Create(path.c_str(), false, false));
        EXPECT_TRUE(creator.BeginBlock(false, kCompressionLZ4, 1, 4096));
        // Nodes hold offsets into the uncompressed data, so each one starts where the previous
        // ended: two nodes of 100 bytes lie at 0 and 100. A directory node with no data leaves the
        // offset unchanged.
        uint64_t offset = 0;
        for (const NodeData& node : nodes)
        {
            EXPECT_TRUE(creator.AddData(node.data.data(), node.data.size()));
            EXPECT_TRUE(creator.AddNode(node.path, node.flags, offset, node.data.size()));
            offset += node.data.size();
        }
        uint32_t crc = 0;
        EXPECT_TRUE(creator.Complete(&crc));
        return path;
    }

    static std::vector<std::string> List(const char* path, const bool recursive)
    {
        FileEntryInfoArray entries(MemoryLabel::TempAlloc);
        std::vector<std::string> names;
        // A refused listing gets a marker of its own, so it cannot be mistaken for a folder that
        // exists and is empty.
        if (!GetFileSystem()->Enumerate(path, entries, recursive, 0))
            return {"<refused>"};
        for (const FileEntryInfo& entry : entries)
            names.push_back(entry.path);
        return names;
    }

    static Bytes ReadAll(const std::string& path)
    {
        FileAccessor file;
        // A file that cannot be opened reads as empty, so compare the result with content that is
        // not empty.
        if (!file.Open(path.c_str(), kFileOpenRead))
            return {};
        Bytes bytes(file.Size());
        uint64_t count = 0;
        file.Read(bytes.size(), bytes.data(), &count);
        // Cut to the bytes delivered, so a short read shows up as a size difference.
        bytes.resize(count);
        return bytes;
    }
};
} // namespace

// A folder lists its direct children; siblings whose keys merely begin with
// its name ("dir-x", "dir2") are never among them.
TEST_F(ArchiveFileSystemTests, EnumeratesFoldersByKeyOrder)
{
    // In byte order '-' comes before '/' and '2' after it, so "dir-x" sorts between "dir" and
    // "dir/a", and "dir2" follows all of the folder's children. A scan that stopped at the first
    // key not starting with "dir/" would miss them. "dir/sub" has no node of its own, which is why
    // only the recursive listing reaches "dir/sub/c".
    const std::string archive = WriteArchive("tree", {{"dir", kNodeIsDirectory, {}},
                                                      {"dir/a", 0, MakeText(10, 1)},
                                                      {"dir/b", 0, MakeText(10, 2)},
                                                      {"dir/sub/c", 0, MakeText(10, 3)},
                                                      {"dir-x", 0, MakeText(10, 4)},
                                                      {"dir2", 0, MakeText(10, 5)},
                                                      {"top", 0, MakeText(10, 6)}});
    ArchiveFileSystem handler("archive:/");
    ASSERT_TRUE(handler.MountArchive(archive.c_str()));
    // The same archive cannot be mounted a second time.
    EXPECT_FALSE(handler.MountArchive(archive.c_str()));
    GetFileSystem()->Mount(&handler);

    EXPECT_EQ(List("archive:/dir", false), (std::vector<std::string>{"archive:/dir/a", "archive:/dir/b"}));
    EXPECT_EQ(List("archive:/dir/", true),
              (std::vector<std::string>{"archive:/dir/a", "archive:/dir/b", "archive:/dir/sub/c"}));
    EXPECT_EQ(List("archive:", false),
              (std::vector<std::string>{"archive:/dir", "archive:/dir-x", "archive:/dir2", "archive:/top"}));
    // A folder without its own node cannot be listed.
    EXPECT_EQ(List("archive:/dir/sub", false), (std::vector<std::string>{"<refused>"}));

    EXPECT_TRUE(FileEntry("archive:/dir").IsDirectory());
    EngineString parent;
    EXPECT_TRUE(handler.GetParentDirectory("archive:/dir/a", parent));
    EXPECT_EQ(parent, "archive:/dir");
    GetFileSystem()->Unmount(&handler);
}

TEST_F(ArchiveFileSystemTests, ClaimsOnlyPathsBelowItsPrefix)
{
    ArchiveFileSystem handler("archive:/");
    // The prefix is kept without its closing slash, which lets the bare "archive:" name the root.
    EXPECT_EQ(handler.GetPrefix(), "archive:");
    struct Case
    {
        const char* path;
        bool claimed;
    };
    // The prefix must stand at the very start and be followed by a slash or the end of the path:
    // "archive:x" fails the second condition and "/tmp/archive:/x" the first.
    const Case cases[] = {{"archive:/CAB-1/x", true},
                          {"archive:", true},
                          {"/tmp/archive:/x", false},
                          {"archive:x", false},
                          {"mem:/archive:/", false}};
    for (const Case& c : cases)
        EXPECT_EQ(handler.CanHandle(c.path), c.claimed) << c.path;
    EXPECT_TRUE(handler.IsAbsolutePath("archive:/CAB-1/x"));
    EXPECT_EQ(handler.ToAbsolutePath("y"), "archive:/y");
    EXPECT_STREQ(handler.GetName(), "Archive");

    // A node key is never found through a path outside the prefix.
    const std::string archive = WriteArchive("one", {{"CAB-1", 0, MakeText(100, 1)}});
    ASSERT_TRUE(handler.MountArchive(archive.c_str()));
    FileEntry inside;
    // This handler is never mounted in the test, so the entries carry only a path and are handed
    // to it directly.
    inside.SetPathWithoutBinding("archive:/CAB-1");
    FileEntry outside;
    outside.SetPathWithoutBinding("/elsewhere/archive:/CAB-1");
    FileEntry bare;
    bare.SetPathWithoutBinding("/CAB-1");
    EXPECT_TRUE(handler.Exists(inside));
    EXPECT_EQ(handler.Size(inside), 100u);
    EXPECT_FALSE(handler.Exists(outside));
    EXPECT_FALSE(handler.Exists(bare));
}

TEST_F(ArchiveFileSystemTests, NodeFileSeeksAndReadsWithinItsNode)
{
    const Bytes hundred = MakeText(100, 1);
    const Bytes last = MakeText(100, 2);
    const std::string archive = WriteArchive("nodes", {{"hundred", 0, hundred}, {"last", 0, last}});
    // With the temporary folder as prefix, the nodes appear as files in that folder although no
    // such files are on the disk.
    ArchiveFileSystem handler(m_TempFolder.c_str());
    ASSERT_TRUE(handler.MountArchive(archive.c_str()));
    GetFileSystem()->Mount(&handler);
    // Unmounting waits for the entries bound to the handler: the accessors go first.
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(TempPath("hundred").c_str(), kFileOpenRead));
        EXPECT_EQ(file.GetEntry().GetHandler(), &handler);
        EXPECT_EQ(file.Size(), 100u);
        // An offset from the end counts backwards: 100 - 10 gives 90.
        ASSERT_TRUE(file.Seek(10, kFileSeekEnd));
        EXPECT_EQ(file.Position(), 90u);
        ASSERT_TRUE(file.Seek(5, kFileSeekCurrent));
        EXPECT_EQ(file.Position(), 95u);
        // Zero from the end would be position 100, which a seek refuses even though a read may
        // leave the position there. Going back 200 from 95 would fall below zero. Neither refused
        // seek moves the position.
        EXPECT_FALSE(file.Seek(0, kFileSeekEnd));
        EXPECT_FALSE(file.Seek(-200, kFileSeekCurrent));
        EXPECT_EQ(file.Position(), 95u);

        Bytes bytes(20);
        // Starts at 7 to show that a failed read also sets the count, to 0.
        uint64_t count = 7;
        EXPECT_FALSE(file.ReadAt(101, 1, bytes.data(), &count));
        EXPECT_EQ(count, 0u);
        // Offset 100 is exactly the end of the node, so this succeeds with no bytes, while 101
        // above is an error.
        EXPECT_TRUE(file.ReadAt(100, 10, bytes.data(), &count));
        EXPECT_EQ(count, 0u);
        // Twenty bytes are asked for at 90 and the node has ten left. The read stops at the node's
        // end and does not run on into the data of "last", which follows directly in the stream.
        ASSERT_TRUE(file.ReadAt(90, 20, bytes.data(), &count));
        EXPECT_EQ(count, 10u);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 10, hundred.begin() + 90));
        // ReadAt moves the file position as well: 90 + 10 = 100.
        EXPECT_EQ(file.Position(), 100u);
        file.Close();

        // The node that ends the stream: its end lies past the stream.
        FileAccessor end;
        ASSERT_TRUE(end.Open(TempPath("last").c_str(), kFileOpenRead));
        // Offset 100 in this node is 200 in a stream of 200 bytes, so the read fails. The same
        // offset in "hundred" maps to 100, still inside the stream, and gives an empty success.
        EXPECT_FALSE(end.ReadAt(100, 10, bytes.data(), &count));
        end.Close();

        FileAccessor writer;
        // Nodes can only be read, so opening one for writing is refused.
        EXPECT_FALSE(writer.Open(TempPath("hundred").c_str(), kFileOpenWrite));
        FileAccessor missing;
        EXPECT_FALSE(missing.Open(TempPath("missing-node").c_str(), kFileOpenRead));
    }
    GetFileSystem()->Unmount(&handler);
}

TEST_F(ArchiveFileSystemTests, LaterArchiveHidesEqualKeysUntilWithdrawn)
{
    const std::string first = WriteArchive("first", {{"shared", 0, MakeText(10, 1)}, {"own", 0, MakeText(20, 2)}});
    const std::string second = WriteArchive("second", {{"shared", 0, MakeText(30, 3)}});
    ArchiveStorageReader* readers[2] = {ArchiveStorageReader::Create(), ArchiveStorageReader::Create()};
    ASSERT_EQ(readers[0]->Initialize(first.c_str(), 0), 0);
    ASSERT_EQ(readers[1]->Initialize(second.c_str(), 0), 0);
    // The prefix goes in front of each node name, so "shared" is found as "CAB/shared". It is set
    // before the archive is added.
    readers[0]->SetNodePrefix("CAB/");
    readers[1]->SetNodePrefix("CAB/");

    ArchiveFileSystem handler("archive:/");
    EXPECT_FALSE(handler.HasArchives());
    ASSERT_TRUE(handler.AddArchive(readers[0]));
    ASSERT_TRUE(handler.AddArchive(readers[1]));
    FileEntry shared;
    shared.SetPathWithoutBinding("archive:/CAB/shared");
    // Both archives have this key, and the size of 30 shows that the one added last answers.
    EXPECT_EQ(handler.Size(shared), 30u);

    // Withdrawing the first archive takes the key "CAB/shared" out of the lookup, so it is no
    // longer found even though the second archive is still added.
    ASSERT_TRUE(handler.RemoveArchive(readers[0]));
    EXPECT_FALSE(handler.Exists(shared));
    EXPECT_TRUE(handler.HasArchives());
    ASSERT_TRUE(handler.RemoveArchive(readers[1]));
    EXPECT_FALSE(handler.HasArchives());
    for (ArchiveStorageReader* reader : readers)
    {
        // The test created the readers and gives them up itself, and does so only after the
        // handler has let go of both.
        reader->CloseFile();
        reader->Release();
    }
}

// "archive:/" joins the registry with the first published bundle and leaves
// it with the last; the archive file system underneath is kept.
TEST_F(ArchiveFileSystemTests, AssetBundleFileSystemMountsWhilePublishing)
{
    const Bytes content = MakeText(500, 7);
    const std::string bundles[2] = {WriteArchive("bundle1", {{"CAB-1", kNodeIsSerializedFile, content}}),
                                    WriteArchive("bundle2", {{"CAB-2", kNodeIsSerializedFile, content}})};
    AssetBundleFileSystem bundleFileSystem("archive:/");
    EXPECT_STREQ(bundleFileSystem.GetName(), "ArchiveRedirect");
    EXPECT_FALSE(bundleFileSystem.IsMounted());
    EXPECT_NE(GetFileSystem()->FindHandler("archive:/CAB-1").Get(), &bundleFileSystem);

    ArchiveFileSystem* archives = nullptr;
    // The second round repeats the mount after a full unmount, to show that the same archive file
    // system object is used again.
    for (int round = 0; round < 2; ++round)
    {
        ArchiveStorageReader* reader = ArchiveStorageReader::Create();
        ASSERT_EQ(reader->Initialize(bundles[round].c_str(), 0), 0);
        // The file is closed before publishing, and the content can still be read below, so
        // publishing does not need an open file.
        reader->CloseFile();
        ASSERT_TRUE(bundleFileSystem.AddArchive(reader));
        EXPECT_TRUE(bundleFileSystem.IsMounted());
        EXPECT_EQ(GetFileSystem()->FindHandler("archive:/CAB-1").Get(), &bundleFileSystem);
        if (round == 0)
            archives = bundleFileSystem.GetArchiveFileSystem();
        // A pointer to the inner file system taken in the first round stays valid in the second,
        // even though the outer one left the registry in between.
        EXPECT_EQ(bundleFileSystem.GetArchiveFileSystem(), archives);

        // Entries made now are bound to the archive file system itself.
        const std::string path = round == 0 ? "archive:/CAB-1" : "archive:/CAB-2";
        FileEntry entry(path.c_str());
        EXPECT_EQ(entry.GetHandler(), archives);
        EXPECT_TRUE(entry.Exists());
        EXPECT_EQ(entry.GetFileSize(), content.size());
        EXPECT_EQ(ReadAll(path), content);

        // Withdrawn before the release below, so the file system never holds a reader that the
        // test has given up.
        bundleFileSystem.RemoveArchive(reader);
        EXPECT_FALSE(bundleFileSystem.IsMounted());
        EXPECT_NE(GetFileSystem()->FindHandler("archive:/CAB-1").Get(), &bundleFileSystem);
        reader->Release();
    }
}

// With the hooks installed, the data archive is asked first and the disk
// second for paths in the data folder.
TEST_F(ArchiveFileSystemTests, DataArchiveIsMountedOverTheDataFolder)
{
    const Bytes settings = MakeText(300, 1);
    // The same name exists on disk with other content, so the bytes read show which source
    // answered.
    WriteText(TempPath("globalgamemanagers"), "disk copy");
    WriteText(TempPath("disk-only"), "disk");
    const std::string archive = WriteArchive("data.deroz3d", {{"globalgamemanagers", kNodeIsSerializedFile, settings}});

    FileSystem& fileSystem = *GetFileSystem();
    InstallDataArchiveHooks(fileSystem);
    fileSystem.MountDataArchive(m_TempFolder.c_str(), archive.c_str());
    // A successful mount replaces the root handler, which is the plain local file system
    // otherwise.
    ASSERT_NE(fileSystem.GetRootHandler(), fileSystem.GetLocalFileSystem());

    EXPECT_EQ(ReadAll(TempPath("globalgamemanagers")), settings);
    EXPECT_EQ(ReadText(TempPath("disk-only")), "disk");
    // Falling back to the disk for a name the archive lacks is a normal path and logs no error.
    EXPECT_TRUE(CapturedOutput::Errors().empty());
}

TEST_F(ArchiveFileSystemTests, DataArchiveThatCannotBeReadIsNotMounted)
{
    WriteText(TempPath("data.deroz3d"), "not an archive at all");
    FileSystem& fileSystem = *GetFileSystem();
    InstallDataArchiveHooks(fileSystem);
    fileSystem.MountDataArchive(m_TempFolder.c_str(), TempPath("data.deroz3d").c_str());
    // After the failed mount the root is still the local file system, so disk access goes on as
    // before.
    EXPECT_EQ(fileSystem.GetRootHandler(), fileSystem.GetLocalFileSystem());
    ASSERT_FALSE(CapturedOutput::Errors().empty());
    // The first error gives the full path of the archive that could not be read.
    EXPECT_EQ(CapturedOutput::Errors()[0], "Unable to read header from archive file: " + TempPath("data.deroz3d"));
}
