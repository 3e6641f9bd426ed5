#include <gtest/gtest.h>

#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveTestWriter.h"
#include "Runtime/Files/FilesTestSupport.h"

using namespace ArchiveTestWriter;

namespace
{
class ArchiveStorageReaderTests : public FileSystemTest
{
protected:
    void TearDown() override
    {
        if (m_Reader != nullptr)
            m_Reader->Release();
        FileSystemTest::TearDown();
    }

    int32_t Open(const Bytes& archive, const std::string& name = "archive")
    {
        const std::string path = TempPath(name);
        WriteFile(path, archive);
        if (m_Reader != nullptr)
            m_Reader->Release();
        m_Reader = ArchiveStorageReader::Create();
        return m_Reader->Initialize(path.c_str(), 0);
    }

    Bytes Read(const uint64_t offset, const uint64_t size, bool* succeeded = nullptr)
    {
        Bytes bytes(size);
        uint64_t count = 0;
        const bool result = m_Reader->Read(offset, size, bytes.data(), &count);
        if (succeeded != nullptr)
            *succeeded = result;
        bytes.resize(count);
        return bytes;
    }

    Bytes ReadNode(const ArchiveNode& node) { return Read(node.offset, node.size); }

    bool ErrorsContain(const std::string& text) const
    {
        for (const std::string& error : CapturedOutput::Errors())
        {
            if (error.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    ArchiveStorageReader* m_Reader = nullptr;
};

Bytes Concatenate(const std::vector<Block>& blocks)
{
    Bytes all;
    for (const Block& block : blocks)
        all.insert(all.end(), block.data.begin(), block.data.end());
    return all;
}
} // namespace

// Every kind of block in one archive: a read from the middle of the first
// block to the last returns exactly the blocks' bytes.
TEST_F(ArchiveStorageReaderTests, ReadsAcrossBlocksOfEveryKind)
{
    for (const bool atEnd : {false, true})
    {
        CurrentLayout layout;
        layout.blocks = {
            {MakeText(3000, 1), kCompressionLZ4, false},
            {MakeNoise(2000, 2), kCompressionNone, false},
            {MakeText(4000, 3), kCompressionLZMA, false},
            {MakeText(300000, 4), kCompressionLZMA, true},
            {MakeText(2500, 5), kCompressionLZ4HC, false},
            {MakeText(1000, 6), kCompressionLZ4, false, true}, // LZ4 type, stored bytes
            {MakeText(900, 7), kCompressionNone, true},
        };
        layout.nodes = {{"first", 0, 3000, kNodeIsSerializedFile}, {"rest", 3000, 310400, 0}};
        layout.blocksInfoAtEnd = atEnd;
        layout.blocksInfoCompression = atEnd ? kCompressionLZ4 : kCompressionNone;
        ASSERT_EQ(Open(BuildCurrentArchive(layout)), 0);

        const Bytes all = Concatenate(layout.blocks);
        ASSERT_EQ(m_Reader->GetUncompressedSize(), all.size());
        ASSERT_TRUE(m_Reader->IsDirectoryComplete());
        ASSERT_EQ(m_Reader->GetDirectory().size(), 2u);
        EXPECT_EQ(m_Reader->GetDirectory()[1].path, "rest");
        EXPECT_EQ(m_Reader->GetCompressedStarts().size(), layout.blocks.size() + 1);
        EXPECT_TRUE(m_Reader->HasStreamedCompressedBlocks());

        EXPECT_EQ(Read(1500, all.size() - 1500), Bytes(all.begin() + 1500, all.end()));
        EXPECT_EQ(Read(9000 + 100000, 50000), Bytes(all.begin() + 109000, all.begin() + 159000));
        EXPECT_EQ(ReadNode(m_Reader->GetDirectory()[0]), layout.blocks[0].data);

        bool succeeded = true;
        EXPECT_TRUE(Read(all.size(), 1, &succeeded).empty());
        EXPECT_FALSE(succeeded);
        EXPECT_TRUE(Read(10, 0, &succeeded).empty());
        EXPECT_TRUE(succeeded);
        m_Reader->CloseFile();
    }
}

// A read before the window of a streamed block does not match it: the block
// decodes again from its start.
TEST_F(ArchiveStorageReaderTests, StreamedBlockReadBackwardsDecodesAgain)
{
    CurrentLayout layout;
    layout.blocks = {{MakeText(600000, 9), kCompressionLZMA, true}};
    ASSERT_EQ(Open(BuildCurrentArchive(layout)), 0);
    const Bytes& data = layout.blocks[0].data;

    EXPECT_EQ(Read(400000, 1000), Bytes(data.begin() + 400000, data.begin() + 401000));
    // Sequential reads go on in the same stream, including the window's end.
    EXPECT_EQ(Read(401000, 199000), Bytes(data.begin() + 401000, data.end()));
    EXPECT_EQ(Read(10, 100), Bytes(data.begin() + 10, data.begin() + 110));
    EXPECT_EQ(m_Reader->GetCachedBlockCount(), 1u);

    // The last close frees the cache; a node file's open and close again too.
    m_Reader->CloseFile();
    EXPECT_EQ(m_Reader->GetCachedBlockCount(), 0u);
    ASSERT_TRUE(m_Reader->OpenFile());
    EXPECT_EQ(Read(0, 10), Bytes(data.begin(), data.begin() + 10));
    EXPECT_EQ(m_Reader->GetCachedBlockCount(), 1u);
    m_Reader->CloseFile();
    EXPECT_EQ(m_Reader->GetCachedBlockCount(), 0u);
}

TEST_F(ArchiveStorageReaderTests, HeaderQuirks)
{
    // Without the directory flag: no nodes, complete at once.
    CurrentLayout layout;
    layout.blocks = {{MakeText(100, 1), kCompressionNone, false}};
    layout.withDirectory = false;
    ASSERT_EQ(Open(BuildCurrentArchive(layout)), 0);
    EXPECT_TRUE(m_Reader->IsDirectoryComplete());
    EXPECT_TRUE(m_Reader->GetDirectory().empty());
    m_Reader->CloseFile();

    // Blocks info at the end of a file of unknown size: never ready.
    ArchiveStorageHeader header;
    header.flags = kBlocksInfoAtFileEnd;
    header.compressedBlocksInfoSize = 30;
    EXPECT_EQ(header.GetBytesNeededToStart(), 0u);
    EXPECT_EQ(header.GetBlocksInfoOffset(), kArchiveOffsetUnreachable);
    header.size = 1000;
    EXPECT_EQ(header.GetBytesNeededToStart(), 1000u);
    header.flags = 0;
    EXPECT_EQ(header.GetBytesNeededToStart(), 46u + 30u);
    EXPECT_EQ(header.GetDataOffset(), 76u);
    header.SetWebSignature();
    EXPECT_EQ(header.GetHeaderSize(), 48u);
}

// The older layouts and the intermediate one, as files of their own.
TEST_F(ArchiveStorageReaderTests, OlderLayoutsParse)
{
    const std::vector<File> files = {
        {"level0", MakeText(70000, 1)},
        {"sharedassets0.assets", MakeText(200000, 2)},
        {"x.resource", MakeNoise(5000, 3)},
        {"y.Assets", MakeText(10, 4)},
    };
    const uint32_t expectedFlags[] = {kNodeIsSerializedFile, kNodeIsSerializedFile, 0, 0};

    struct Case
    {
        const char* name;
        Bytes archive;
        uint64_t size;
    };
    const Bytes web3 = BuildOldArchive(true, 3, files);
    const Bytes raw = BuildOldArchive(false, 4, files);
    const Case cases[] = {
        {"web v1", BuildOldArchive(true, 1, files), 0},
        {"web v3", web3, web3.size()},
        {"raw v4", raw, raw.size()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Open(c.archive), 0);
        EXPECT_EQ(m_Reader->GetHeader().size, c.size);
        ASSERT_EQ(m_Reader->GetBlocksInfo().blocks.size(), 1u);
        EXPECT_TRUE(m_Reader->GetBlocksInfo().blocks[0].IsStreamed());

        // The web directory comes with the first bytes read (84 here).
        if (!m_Reader->IsDirectoryComplete())
        {
            Read(0, 64);
            EXPECT_FALSE(m_Reader->IsDirectoryComplete());
            Read(64, 200);
        }
        ASSERT_TRUE(m_Reader->IsDirectoryComplete());
        ASSERT_EQ(m_Reader->GetDirectory().size(), files.size());
        for (size_t i = 0; i < files.size(); ++i)
        {
            const ArchiveNode& node = m_Reader->GetDirectory()[i];
            EXPECT_EQ(node.path, files[i].name.c_str());
            EXPECT_EQ(node.flags, expectedFlags[i]) << node.path.c_str();
            EXPECT_EQ(ReadNode(node), files[i].data) << node.path.c_str();
        }
        m_Reader->CloseFile();
    }

    // Version 6 under the web signature is the current layout.
    CurrentLayout layout;
    layout.blocks = {{MakeText(200000, 5), kCompressionLZMA, true}};
    layout.nodes = {{"CAB-1", 0, 200000, kNodeIsSerializedFile}};
    layout.webSignature = true;
    ASSERT_EQ(Open(BuildCurrentArchive(layout)), 0);
    EXPECT_TRUE(m_Reader->GetHeader().IsCurrentLayout());
    EXPECT_EQ(m_Reader->GetHeader().GetDataOffset(), 48u + m_Reader->GetHeader().compressedBlocksInfoSize);
    EXPECT_EQ(ReadNode(m_Reader->GetDirectory()[0]), layout.blocks[0].data);
    m_Reader->CloseFile();

    const Bytes first = MakeText(9000, 6);
    const Bytes second = MakeNoise(3000, 7);
    ASSERT_EQ(Open(BuildIntermediateArchive(first, second, {{"a", 0, 9000, 4}, {"b", 9000, 3000, 0}})), 0);
    ASSERT_TRUE(m_Reader->IsDirectoryComplete());
    ASSERT_EQ(m_Reader->GetDirectory().size(), 2u);
    EXPECT_EQ(m_Reader->GetHeader().flags, kDirectoryInBlocksInfo);
    EXPECT_EQ(ReadNode(m_Reader->GetDirectory()[0]), first);
    EXPECT_EQ(ReadNode(m_Reader->GetDirectory()[1]), second);
    m_Reader->CloseFile();
}

// The web directory is gathered from reads that continue each other; a read
// further on leaves no gap behind it.
TEST_F(ArchiveStorageReaderTests, WebDirectoryIsGatheredFromSuccessiveReads)
{
    std::vector<File> files;
    for (int i = 0; i < 40; ++i)
        files.push_back({"file" + std::to_string(i) + ".assets", MakeText(100 + i, i)});
    const Bytes content = BuildOldContent(files);
    ASSERT_EQ(Open(BuildOldArchive(true, 3, files)), 0);

    EXPECT_EQ(Read(0, 50), Bytes(content.begin(), content.begin() + 50));
    EXPECT_FALSE(m_Reader->IsDirectoryComplete());
    EXPECT_EQ(Read(2000, 100), Bytes(content.begin() + 2000, content.begin() + 2100));
    EXPECT_FALSE(m_Reader->IsDirectoryComplete());
    EXPECT_EQ(Read(40, 1000), Bytes(content.begin() + 40, content.begin() + 1040));
    ASSERT_TRUE(m_Reader->IsDirectoryComplete());
    ASSERT_EQ(m_Reader->GetDirectory().size(), files.size());
    EXPECT_EQ(ReadNode(m_Reader->GetDirectory()[39]), files[39].data);
    m_Reader->CloseFile();
}

TEST_F(ArchiveStorageReaderTests, BlocksThatCannotBeDecodedFailTheRead)
{
    CurrentLayout layout;
    layout.blocks = {{MakeText(5000, 1), kCompressionLZ4, false},
                     {MakeText(100, 2), 5, false, true},
                     {MakeText(5000, 3), kCompressionLZ4, false}};
    Bytes archive = BuildCurrentArchive(layout);
    // Damage the first LZ4 block's data (it starts right after the blocks info).
    const size_t dataStart = 46 + 20 + 30 + 4;
    for (size_t i = 10; i < 40; ++i)
        archive[dataStart + i] = 0xFF;
    ASSERT_EQ(Open(archive), 0);

    bool succeeded = true;
    Read(0, 100, &succeeded);
    EXPECT_FALSE(succeeded);
    Read(5000, 10, &succeeded);
    EXPECT_FALSE(succeeded);
    // The failed entry is free again and serves the next block.
    EXPECT_EQ(Read(5100, 5000), layout.blocks[2].data);
    EXPECT_EQ(m_Reader->GetCachedBlockCount(), 1u);
    m_Reader->CloseFile();
}

// A file cut short (still arriving): reads give what is there and succeed.
TEST_F(ArchiveStorageReaderTests, DataNotThereYetGivesShortReads)
{
    CurrentLayout layout;
    layout.blocks = {{MakeNoise(4000, 1), kCompressionNone, false}, {MakeText(8000, 2), kCompressionLZ4, false}};
    Bytes archive = BuildCurrentArchive(layout);
    archive.resize(archive.size() - 100);
    ASSERT_EQ(Open(archive), 0);

    bool succeeded = false;
    EXPECT_EQ(Read(1000, 1000, &succeeded),
              Bytes(layout.blocks[0].data.begin() + 1000, layout.blocks[0].data.begin() + 2000));
    EXPECT_TRUE(Read(3000, 6000, &succeeded).size() == 1000);
    EXPECT_TRUE(succeeded);
    m_Reader->CloseFile();
}

// Archives come from downloads: every count, size and range is checked
// against what is there before it sizes anything.
TEST_F(ArchiveStorageReaderTests, CorruptHeadersFailCleanly)
{
    CurrentLayout layout;
    layout.blocks = {{MakeText(5000, 1), kCompressionLZ4, false}, {MakeText(3000, 2), kCompressionNone, false}};
    layout.nodes = {{"a", 0, 5000, 4}, {"b", 5000, 3000, 0}};
    const Bytes valid = BuildCurrentArchive(layout);
    layout.blocksInfoCompression = kCompressionLZ4;
    const Bytes compressedInfo = BuildCurrentArchive(layout);
    ASSERT_EQ(Open(compressedInfo), 0);
    m_Reader->CloseFile();

    // Offsets in the 46-byte header and the blocks info after it.
    constexpr size_t kVersion = 8, kSize = 26, kStoredInfo = 34, kPlainInfo = 38, kFlags = 42;
    constexpr size_t kBlockCount = 46 + 16, kBlock0 = kBlockCount + 4, kNodeCount = kBlock0 + 20;
    constexpr size_t kNode0 = kNodeCount + 4;
    struct Case
    {
        const char* name;
        const Bytes* source;
        size_t offset;
        uint64_t value;
        int width;
        int32_t expected;
    };
    const Case cases[] = {
        {"version 7", &valid, kVersion, 7, 4, -1},
        {"huge block count", &valid, kBlockCount, 0xFFFFFFFF, 4, 1},
        {"huge node count", &valid, kNodeCount, 0x7FFFFFFF, 4, 1},
        {"block past the end", &valid, kBlock0 + 4, 0x7FFFFFFF, 4, -1},
        {"stored block larger than its bytes", &valid, kBlock0 + 10, 4000, 4, -1},
        {"lz4 block claiming 4 GiB", &valid, kBlock0, 0xFFFFFFF0, 4, -1},
        {"node past the stream", &valid, kNode0 + 8, 9000, 8, -1},
        {"node offset overflowing", &valid, kNode0, ~uint64_t(0) - 100, 8, -1},
        {"stored info larger than plain", &valid, kStoredInfo, 200, 4, -1},
        {"stored info past the file", &valid, kStoredInfo, 0xFFFFFFF0, 4, 1},
        {"info at the end of an unsized file", &valid, kSize, 0, 8, -1},
        {"size smaller than the data", &valid, kSize, 100, 8, -1},
        {"unknown info compression", &valid, kFlags, 0x47, 4, -1},
        {"lz4 info claiming 4 GiB", &compressedInfo, kPlainInfo, 0xFFFFFFF0, 4, -1},
        {"lz4 info of the wrong size", &compressedInfo, kPlainInfo, 120, 4, 1},
        {"junk signature", &valid, 0, 0x4A554E4B, 4, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes archive = *c.source;
        PatchBigEndian(archive, c.offset, c.value, c.width);
        if (std::string(c.name) == "info at the end of an unsized file")
            PatchBigEndian(archive, kFlags, kDirectoryInBlocksInfo | kBlocksInfoAtFileEnd, 4);
        if (std::string(c.name) == "stored info past the file")
            PatchBigEndian(archive, kPlainInfo, 0xFFFFFFF0, 4);
        CapturedOutput::Errors().clear();
        EXPECT_EQ(Open(archive), c.expected);
        if (c.expected < 0)
        {
            EXPECT_TRUE(ErrorsContain("Unable to read header from archive file: " + TempPath("archive")));
        }
    }

    // Older layouts: a huge level count, a level count below the levels read
    // before streaming, and an intermediate layout pointing nowhere.
    const Bytes raw = BuildOldArchive(false, 1, {{"a", MakeText(100, 1)}});
    const size_t levelCount = 9 + 4 + 6 + 8 + 4 + 4 + 4;
    Bytes hugeLevels = raw;
    PatchBigEndian(hugeLevels, levelCount, 0x10000000, 4);
    EXPECT_EQ(Open(hugeLevels), 1);
    Bytes noLevels = raw;
    PatchBigEndian(noLevels, levelCount - 4, 0, 4);
    PatchBigEndian(noLevels, levelCount, 0, 4);
    EXPECT_EQ(Open(noLevels), -1);

    Bytes intermediate = BuildIntermediateArchive(MakeText(100, 1), MakeText(100, 2), {{"a", 0, 200, 0}});
    Bytes farHeader = intermediate;
    PatchBigEndian(farHeader, 13, ~uint64_t(0) - 5, 8);
    EXPECT_NE(Open(farHeader), 0);
    Bytes badVersion = intermediate;
    PatchBigEndian(badVersion, 21, 4, 4);
    EXPECT_EQ(Open(badVersion), -1);
    EXPECT_EQ(Open(Bytes{'D', 'e', 'r'}), 1);
    EXPECT_EQ(Open(Bytes{}), 1);
}

TEST_F(ArchiveStorageReaderTests, MissingFileFailsToOpen)
{
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    EXPECT_EQ(reader->Initialize(TempPath("missing").c_str(), 0), -1);
    EXPECT_TRUE(ErrorsContain("Unable to open archive file: " + TempPath("missing")));
    reader->Release();
}
