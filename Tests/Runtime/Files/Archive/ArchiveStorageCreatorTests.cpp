/*
 * Writes archives with ArchiveStorageCreator and checks them three ways: through the creator's own
 * tables, through the raw bytes of the file and by reading the data back with
 * ArchiveStorageReader. A successful run calls Create, then BeginBlock, then AddData as often as
 * needed, then AddNode where nodes are wanted, and finally Complete, which yields the CRC of the
 * uncompressed data. The remaining tests break this sequence or its arguments and look for the
 * logged message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <zlib.h>

#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveTestWriter.h"
#include "Runtime/Files/FilesTestSupport.h"

using namespace ArchiveTestWriter;

namespace
{
class ArchiveStorageCreatorTests : public FileSystemTest
{
protected:
    // The reference CRC comes straight from zlib, starting at 0; the length must fit its 32-bit
    // type.
    static uint32_t ZlibCrc(const Bytes& bytes)
    {
        return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
    }

    // Reads the whole uncompressed stream of an archive back.
    static Bytes ReadBack(const std::string& path)
    {
        ArchiveStorageReader* reader = ArchiveStorageReader::Create();
        Bytes bytes;
        // A file that cannot be opened yields empty bytes without a failure here, so it is the
        // caller's comparison that reports it. CloseFile is called only after a successful
        // Initialize, Release in both cases.
        if (reader->Initialize(path.c_str(), 0) == 0)
        {
            bytes.resize(reader->GetUncompressedSize());
            uint64_t count = 0;
            // An empty archive skips the read; count is then still 0 and matches the empty buffer.
            if (!bytes.empty())
            {
                EXPECT_TRUE(reader->Read(0, bytes.size(), bytes.data(), &count));
            }
            EXPECT_EQ(count, bytes.size());
            reader->CloseFile();
        }
        reader->Release();
        return bytes;
    }

    // Searches every captured error for a fragment, so neither the position of the message nor the
    // text around it matters.
    bool ErrorsContain(const std::string& text) const
    {
        for (const std::string& error : CapturedOutput::Errors())
        {
            if (error.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

// Uncompressed sizes in the order of the block table, so one comparison checks both the number of
// blocks and where the data was cut.
std::vector<uint32_t> BlockSizes(const ArchiveStorageCreator& creator)
{
    std::vector<uint32_t> sizes;
    for (const StorageBlock& block : creator.GetBlocksInfo().blocks)
        sizes.push_back(block.uncompressedSize);
    return sizes;
}
} // namespace

// One call or many small ones: the same chunks, the same file, and the CRC of
// the data as zlib computes it.
TEST_F(ArchiveStorageCreatorTests, ChunkedLz4BlocksDoNotDependOnHowDataArrives)
{
    const Bytes data = MakeText(300000, 21);
    Bytes files[2];
    for (int variant = 0; variant < 2; ++variant)
    {
        const std::string path = TempPath("chunked" + std::to_string(variant));
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Create(path.c_str(), false, false));
        ASSERT_TRUE(creator.BeginBlock(false, kCompressionLZ4, 1, 131072));
        if (variant == 0)
        {
            ASSERT_TRUE(creator.AddData(data.data(), data.size()));
        }
        // The variant test in the condition makes this loop do nothing for variant 0. Chunk
        // borders fall inside calls: 131 calls bring 131000 bytes, so the next one puts 72 bytes
        // into the first chunk and 928 into the second.
        for (size_t offset = 0; variant == 1 && offset < data.size(); offset += 1000)
        {
            ASSERT_TRUE(creator.AddData(data.data() + offset, std::min<size_t>(1000, data.size() - offset)));
        }
        ASSERT_TRUE(creator.AddNode("a", kNodeIsSerializedFile, 0, data.size()));
        uint32_t crc = 0;
        ASSERT_TRUE(creator.Complete(&crc));

        // Two full chunks take 262144 of the 300000 bytes, and Complete writes the remaining 37856
        // as a shorter block.
        EXPECT_EQ(BlockSizes(creator), (std::vector<uint32_t>{131072, 131072, 37856}));
        for (const StorageBlock& block : creator.GetBlocksInfo().blocks)
        {
            EXPECT_EQ(block.GetCompressionType(), kCompressionLZ4);
            EXPECT_LT(block.compressedSize, block.uncompressedSize);
        }
        EXPECT_EQ(crc, ZlibCrc(data));
        files[variant] = ReadFile(path);
        EXPECT_EQ(ReadBack(path), data);
    }
    // Comparing the whole files also covers the header and the tables, not just the data.
    EXPECT_EQ(files[0], files[1]);
    EXPECT_TRUE(CapturedOutput::Errors().empty());
}

// Compression is decided for each chunk separately. The noise fills the first 1000-byte chunk and
// is stored with equal sizes, while the text in the second is still written as LZ4. No node is
// added, which Complete accepts.
TEST_F(ArchiveStorageCreatorTests, ChunkThatDoesNotShrinkIsStored)
{
    Bytes data = MakeNoise(1000, 9);
    const Bytes text = MakeText(1000, 9);
    data.insert(data.end(), text.begin(), text.end());

    const std::string path = TempPath("stored");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Create(path.c_str(), false, false));
    ASSERT_TRUE(creator.BeginBlock(false, kCompressionLZ4, 1, 1000));
    ASSERT_TRUE(creator.AddData(data.data(), data.size()));
    uint32_t crc = 0;
    ASSERT_TRUE(creator.Complete(&crc));

    const auto& blocks = creator.GetBlocksInfo().blocks;
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].GetCompressionType(), kCompressionNone);
    EXPECT_EQ(blocks[0].compressedSize, 1000u);
    EXPECT_EQ(blocks[1].GetCompressionType(), kCompressionLZ4);
    EXPECT_EQ(ReadBack(path), data);
    // The CRC runs over the data as it was added, so a stored chunk and a compressed one count
    // alike.
    EXPECT_EQ(crc, ZlibCrc(data));
}

// Three blocks, nodes "a" and "bb": a 46-byte header, 20 + 30 bytes of block
// table and 4 + 22 + 23 bytes of directory, stored at the end of the file.
TEST_F(ArchiveStorageCreatorTests, BlocksInfoAtTheEndFollowsTheData)
{
    // 3000 bytes in chunks of 1000 give the three blocks, at 10 bytes each in the table. With the
    // 20 bytes before them and the 49 of the directory, blocks info takes 99 bytes.
    const Bytes data = MakeText(3000, 4);
    const std::string path = TempPath("layout");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Create(path.c_str(), false, false));
    ASSERT_TRUE(creator.BeginBlock(false, kCompressionLZ4, 1, 1000));
    ASSERT_TRUE(creator.AddData(data.data(), data.size()));
    ASSERT_TRUE(creator.AddNode("a", 0, 0, 1500));
    ASSERT_TRUE(creator.AddNode("bb", kNodeIsSerializedFile, 1500, 1500));
    uint32_t crc = 0;
    ASSERT_TRUE(creator.Complete(&crc));

    const Bytes file = ReadFile(path);
    const ArchiveStorageHeader& header = creator.GetHeader();
    EXPECT_EQ(header.GetHeaderSize(), 46u);
    EXPECT_EQ(header.flags, 0xC0u);
    EXPECT_EQ(header.size, file.size());
    // Equal sizes show that blocks info itself is written uncompressed, which is what allows the
    // check of a single byte at the end of this test.
    EXPECT_EQ(header.compressedBlocksInfoSize, 99u);
    EXPECT_EQ(header.uncompressedBlocksInfoSize, 99u);
    EXPECT_EQ(header.GetBlocksInfoOffset(), file.size() - 99);
    // The explicit length of 8 keeps the terminating zero in the comparison; a plain literal would
    // stop after seven characters.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), std::string("DerozFS\0", 8));
    // The block table's count sits after the 16-byte hash.
    EXPECT_EQ(file[file.size() - 99 + 19], 3);
}

// Blocks info after the header: the data is staged in a ".tmp" file that is
// gone after success. Written under the web signature, the header is one byte
// longer and the file reads as the current layout.
TEST_F(ArchiveStorageCreatorTests, BlocksInfoAfterTheHeaderWithTheWebSignature)
{
    const Bytes data = MakeText(5000, 8);
    const std::string path = TempPath("web");
    ArchiveStorageCreator creator;
    // The first flag puts blocks info after the header, the second selects the web signature.
    // Blocks info is complete only once all data has been written, hence the staging file.
    ASSERT_TRUE(creator.Create(path.c_str(), true, true));
    ASSERT_TRUE(creator.BeginBlock(true, kCompressionNone, 1, ArchiveStorageCreator::kStreamedChunkSize));
    ASSERT_TRUE(creator.AddData(data.data(), 2000));
    ASSERT_TRUE(creator.AddData(data.data() + 2000, 3000));
    // Nodes need not cover the stream: this one names only bytes 100 to 299 of the 5000.
    ASSERT_TRUE(creator.AddNode("x", 0, 100, 200));
    uint32_t crc = 0;
    ASSERT_TRUE(creator.Complete(&crc));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    const auto& blocks = creator.GetBlocksInfo().blocks;
    // Both AddData calls end up in the same block, because a streamed block is not cut at chunk
    // size.
    ASSERT_EQ(blocks.size(), 1u);
    // An exact match: no compression adds no bits of its own, so only the streamed flag is left.
    EXPECT_EQ(blocks[0].flags, kBlockStreamed);
    EXPECT_EQ(blocks[0].uncompressedSize, 5000u);
    EXPECT_EQ(creator.GetHeader().GetHeaderSize(), 48u);
    EXPECT_EQ(creator.GetHeader().flags, 0x140u);

    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    ASSERT_EQ(reader->Initialize(path.c_str(), 0), 0);
    EXPECT_TRUE(reader->GetHeader().IsCurrentLayout());
    EXPECT_EQ(reader->GetHeader().flags & kWebSignatureHeader, kWebSignatureHeader);
    ASSERT_EQ(reader->GetDirectory().size(), 1u);
    Bytes node(200);
    uint64_t count = 0;
    // Node offsets count in the uncompressed stream, so offset 100 can be passed to Read as it is.
    ASSERT_TRUE(reader->Read(100, 200, node.data(), &count));
    EXPECT_EQ(node, Bytes(data.begin() + 100, data.begin() + 300));
    reader->CloseFile();
    reader->Release();
    EXPECT_EQ(crc, ZlibCrc(data));
}

// The cases build on one another, since every accepted node stays in the directory, so their order
// matters. Ranges may touch: "c" starts at 100, where "a" ends. A node of size 0 overlaps nothing,
// even at an offset that another node uses. A name stays taken after a refusal: "b" fails first
// for its range, then at a free range for its name. For "huge", offset plus size would wrap around
// to 9, so a plain sum would miss that it runs past the 64-bit range.
TEST_F(ArchiveStorageCreatorTests, NodesThatOverlapOrRepeatAreRefused)
{
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Create(TempPath("nodes").c_str(), false, false));
    struct Case
    {
        const char* path;
        uint64_t offset;
        uint64_t size;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"a", 0, 100, true, nullptr},
        {"b", 50, 100, false, "Node 'b' overlaps with existing node 'a' in the archive"},
        {"b", 100, 100, false, "Node 'b' already exists in the archive"},
        {"empty", 100, 0, true, nullptr},
        {"c", 100, 50, true, nullptr},
        {"huge", ~uint64_t(0) - 10, 20, false, "Node 'huge'"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so that a message left by an earlier one cannot satisfy the
        // check.
        CapturedOutput::Errors().clear();
        EXPECT_EQ(creator.AddNode(c.path, 0, c.offset, c.size), c.accepted) << c.path;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(ErrorsContain(c.message)) << c.path;
        }
    }
    // The accepted nodes are "a", "empty" and "c"; refused ones leave no entry.
    EXPECT_EQ(creator.GetDirectory().size(), 3u);
}

// Errors are not cleared between the blocks below, but each expected text contains the path of its
// own archive, so one block cannot pass on another's message.
TEST_F(ArchiveStorageCreatorTests, FailuresLogOneMessageNamingTheArchive)
{
    // Completing without a block.
    {
        const std::string path = TempPath("noblock");
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Create(path.c_str(), false, false));
        EXPECT_FALSE(creator.AddData("x", 1));
        EXPECT_TRUE(ErrorsContain("BeginBlock must be called before adding any data to the archive '" + path + "'!"));
        uint32_t crc = 0;
        EXPECT_FALSE(creator.Complete(&crc));
        EXPECT_TRUE(ErrorsContain("Unable to process final block of to archive file: '" + path + "'"));
    }
    // The final path cannot be opened (it is a folder): the staging file stays.
    {
        const std::string path = TempPath("folder");
        std::filesystem::create_directory(path);
        ArchiveStorageCreator creator;
        // Create succeeds although the path is a folder, because with staging it opens only the
        // ".tmp" file; the final path is first opened in Complete.
        ASSERT_TRUE(creator.Create(path.c_str(), true, false));
        ASSERT_TRUE(creator.BeginBlock(false, kCompressionLZ4, 1, 100));
        ASSERT_TRUE(creator.AddData("abc", 3));
        uint32_t crc = 0;
        EXPECT_FALSE(creator.Complete(&crc));
        EXPECT_TRUE(ErrorsContain("Unable to open final archive file for writing: " + path));
        EXPECT_TRUE(std::filesystem::exists(path + ".tmp"));
    }
    // No compressor for the type; streamed LZ4 has no stream mode.
    {
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Create(TempPath("types").c_str(), false, false));
        EXPECT_FALSE(creator.BeginBlock(false, kCompressionLZMA, 1, 100));
        EXPECT_FALSE(creator.BeginBlock(true, kCompressionLZ4, 1, ArchiveStorageCreator::kStreamedChunkSize));
        // A refused BeginBlock leaves the creator usable, so a supported type can still be chosen
        // afterwards.
        EXPECT_TRUE(creator.BeginBlock(false, kCompressionLZ4, 1, 100));
    }
    {
        ArchiveStorageCreator creator;
        // Without staging the output file is opened at once, so a missing folder already fails in
        // Create.
        EXPECT_FALSE(creator.Create(TempPath("missing/dir/archive").c_str(), false, false));
        EXPECT_TRUE(
            ErrorsContain("Unable to open archive file for writing: '" + TempPath("missing/dir/archive") + "'"));
    }
}
