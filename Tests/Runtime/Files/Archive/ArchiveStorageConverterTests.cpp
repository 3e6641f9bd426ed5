/*
 * Feeds archives built in memory to the converter, in pieces of chosen sizes, and checks the
 * result by comparing raw bytes or reading the output back through ArchiveStorageReader. An
 * OutputListener supplies the output path, the wanted compression and the chunk size, counts the
 * converter's calls and can refuse the header. Feed answers 1 while it has too few bytes to parse,
 * 0 once a piece is taken and a negative value on failure; End gives the final verdict and the
 * CRC. Conversion runs either on the feeding thread or on a worker, where a failure shows only in
 * a later call.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "Runtime/Files/Archive/ArchiveConverterTestSupport.h"
#include "Runtime/Files/FilesTestSupport.h"

using namespace ArchiveTestWriter;

namespace
{
class ArchiveStorageConverterTests : public FileSystemTest
{
protected:
    // Two chunks of 131072 hold 262144 bytes, so these 370000 bytes need at least three, and the
    // first file alone crosses a chunk border.
    static std::vector<File> BundleFiles()
    {
        return {{"CAB-0123456789abcdef", MakeText(300000, 7)}, {"CAB-0123456789abcdef.resS", MakeNoise(70000, 8)}};
    }

    // The expected value is computed with zlib directly, independently of the converter. The
    // length is narrowed to zlib's 32-bit type, so inputs must stay below 4 GB.
    static uint32_t ZlibCrc(const Bytes& bytes)
    {
        return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
    }

    // Converts the archive fed in pieces; answers whether End succeeded.
    bool Convert(const Bytes& archive, const size_t piece, const bool threaded, OutputListener& listener, uint32_t* crc)
    {
        // The converter lives only for this call, so callers look at the output file after it has
        // been destroyed. The listener is passed by pointer and belongs to the caller.
        ArchiveStorageConverter converter(&listener, threaded);
        // Only negative results count as failure, because 1 is a normal answer for the first few
        // bytes. After a failed feed End is not called and crc keeps the caller's value.
        if (FeedInPieces(converter, archive, piece) < 0)
            return false;
        return converter.End(crc);
    }
};

// Source and requested output are both LZ4, so nothing is recompressed: even the 200000-byte
// block, larger than the 131072 chunk size, must come out as it went in. The CRC is then reported
// as 0 instead of being computed.
TEST_F(ArchiveStorageConverterTests, LZ4ArchiveIsCopiedByteForByteWithCrcZero)
{
    CurrentLayout layout;
    layout.blocks = {{MakeText(200000, 1), kCompressionLZ4, false}, {MakeNoise(5000, 2), kCompressionNone, false}};
    // The first node ends inside the first block and the second runs on into the stored one:
    // 150000 + 55000 = 200000 + 5000.
    layout.nodes = {{"CAB-a", 0, 150000, 4}, {"CAB-a.resS", 150000, 55000, 0}};
    const Bytes source = BuildCurrentArchive(layout);

    for (const bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        OutputListener listener(TempPath(threaded ? "threaded" : "sync"), kCompressionLZ4, 131072);
        // Starts at 1 so that the 0 checked below must have been written by End.
        uint32_t crc = 1;
        ASSERT_TRUE(Convert(source, 4096, threaded, listener, &crc));
        EXPECT_EQ(crc, 0u);
        EXPECT_EQ(ReadFile(listener.outputPath), source);
        EXPECT_EQ(listener.headerCalls.load(), 1);
        EXPECT_EQ(listener.directoryCalls.load(), 1);
    }
}

TEST_F(ArchiveStorageConverterTests, WebArchiveIsRecompressedIntoLZ4ChunksWhateverThePieceSize)
{
    const std::vector<File> files = BundleFiles();
    const Bytes source = BuildOldArchive(true, 3, files);
    const Bytes content = BuildOldContent(files);

    Bytes first;
    // Four runs, from single bytes to 64 KB pieces, each with and without a worker, must give the
    // same file. The first run's output becomes the reference for the other three.
    for (const size_t piece : {size_t(1), size_t(65536)})
    {
        for (const bool threaded : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "piece " << piece << " threaded " << threaded);
            OutputListener listener(TempPath("out"), kCompressionLZ4, 131072);
            uint32_t crc = 0;
            ASSERT_TRUE(Convert(source, piece, threaded, listener, &crc));
            // On recompression the CRC covers the uncompressed content, not the bytes of the
            // written file.
            EXPECT_EQ(crc, ZlibCrc(content));
            EXPECT_EQ(listener.directoryNodes.load(), 2);

            const Bytes output = ReadFile(listener.outputPath);
            if (first.empty())
                first = output;
            EXPECT_EQ(output, first);

            ArchiveStorageReader* reader = ArchiveStorageReader::Create();
            ASSERT_EQ(reader->Initialize(listener.outputPath.c_str(), 0), 0);
            const dynamic_array<StorageBlock>& blocks = reader->GetBlocksInfo().blocks;
            // The division rounds up: 370000 bytes, for example, give 501071 / 131072 = 3 blocks.
            ASSERT_EQ(blocks.size(), (content.size() + 131071) / 131072);
            for (size_t index = 0; index < blocks.size(); ++index)
            {
                EXPECT_EQ(blocks[index].GetCompressionType(), kCompressionLZ4);
                EXPECT_FALSE(blocks[index].IsStreamed());
                // The last block holds the remainder, so its size is not fixed.
                if (index + 1 < blocks.size())
                {
                    EXPECT_EQ(blocks[index].uncompressedSize, 131072u);
                }
            }
            // The nodes keep the offsets they had in the source stream.
            ArchiveStorageReader* sourceReader = ArchiveStorageReader::Create();
            const std::string sourcePath = TempPath("source");
            WriteFile(sourcePath, source);
            ASSERT_EQ(sourceReader->Initialize(sourcePath.c_str(), 0), 0);
            Bytes sourceData(content.size());
            uint64_t count = 0;
            // The whole source stream is read before its directory is used; the entries are
            // compared only once IsDirectoryComplete confirms that they are all there.
            ASSERT_TRUE(sourceReader->Read(0, sourceData.size(), sourceData.data(), &count));
            ASSERT_TRUE(sourceReader->IsDirectoryComplete());
            ASSERT_EQ(reader->GetDirectory().size(), sourceReader->GetDirectory().size());
            for (size_t index = 0; index < reader->GetDirectory().size(); ++index)
            {
                EXPECT_EQ(reader->GetDirectory()[index].path, sourceReader->GetDirectory()[index].path);
                EXPECT_EQ(reader->GetDirectory()[index].offset, sourceReader->GetDirectory()[index].offset);
                EXPECT_EQ(reader->GetDirectory()[index].size, sourceReader->GetDirectory()[index].size);
            }
            Bytes data(content.size());
            ASSERT_TRUE(reader->Read(0, data.size(), data.data(), &count));
            EXPECT_EQ(data, content);
            sourceReader->CloseFile();
            sourceReader->Release();
            reader->CloseFile();
            reader->Release();
        }
    }
}

// With no compression requested the output is not cut into chunks: two LZMA blocks of 250000 and
// 150000 bytes merge into one streamed block, although the listener still names a chunk size of
// 131072.
TEST_F(ArchiveStorageConverterTests, LzmaBlocksBecomeOneStreamedStoredBlockForTypeNone)
{
    const Bytes data = MakeText(400000, 3);
    CurrentLayout layout;
    layout.blocks = {{Bytes(data.begin(), data.begin() + 250000), kCompressionLZMA, false},
                     {Bytes(data.begin() + 250000, data.end()), kCompressionLZMA, false}};
    // The node covers both source blocks, so its data is only right if they are decoded in order
    // and joined without a gap.
    layout.nodes = {{"CAB-b", 0, data.size(), 4}};
    const Bytes source = BuildCurrentArchive(layout);

    OutputListener listener(TempPath("out"), kCompressionNone, 131072);
    uint32_t crc = 0;
    ASSERT_TRUE(Convert(source, 65536, true, listener, &crc));
    EXPECT_EQ(crc, ZlibCrc(data));

    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    ASSERT_EQ(reader->Initialize(listener.outputPath.c_str(), 0), 0);
    ASSERT_EQ(reader->GetBlocksInfo().blocks.size(), 1u);
    EXPECT_EQ(reader->GetBlocksInfo().blocks[0].GetCompressionType(), kCompressionNone);
    EXPECT_TRUE(reader->GetBlocksInfo().blocks[0].IsStreamed());
    Bytes back(data.size());
    uint64_t count = 0;
    ASSERT_TRUE(reader->Read(0, back.size(), back.data(), &count));
    EXPECT_EQ(back, data);
    reader->CloseFile();
    reader->Release();
}

// Without a worker the refusal comes back from the very Feed that delivered the header. With one,
// that Feed has already answered 0, and the refusal reaches the caller through HasFailed and the
// next Feed.
TEST_F(ArchiveStorageConverterTests, RefusedHeaderStopsTheConversion)
{
    const Bytes source = BuildOldArchive(true, 3, BundleFiles());

    OutputListener syncListener(TempPath("sync"), kCompressionLZ4, 131072);
    syncListener.refuseHeader = true;
    {
        ArchiveStorageConverter converter(&syncListener, false);
        EXPECT_EQ(converter.Feed(source.data(), source.size()), -1);
        uint32_t crc = 0;
        EXPECT_FALSE(converter.End(&crc));
    }

    OutputListener threadedListener(TempPath("threaded"), kCompressionLZ4, 131072);
    threadedListener.refuseHeader = true;
    // Declared after the listener, so it is destroyed first and its worker never outlives the
    // listener it calls.
    ArchiveStorageConverter converter(&threadedListener, true);
    EXPECT_EQ(converter.Feed(source.data(), 4096), 0);
    // Waiting here makes the next result predictable; without it the second Feed could run before
    // the worker has met the refusal.
    ASSERT_TRUE(WaitUntil([&] { return converter.HasFailed(); }));
    EXPECT_EQ(converter.Feed(source.data() + 4096, 4096), -1);
    EXPECT_EQ(threadedListener.headerCalls.load(), 1);
    // A refused header must leave no file behind, not even an empty one.
    EXPECT_FALSE(FileExists(threadedListener.outputPath));
}

// Parsing needs 13 bytes. The text has exactly 13 characters, so indexes 0 to 11 each answer 1,
// and index 12, the exclamation mark, triggers the signature check that fails.
TEST_F(ArchiveStorageConverterTests, TwelveBytesParseNothingAndTheThirteenthStarts)
{
    OutputListener listener(TempPath("out"), kCompressionLZ4, 131072);
    ArchiveStorageConverter converter(&listener, false);
    const char text[] = "NotAnArchive!";
    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(converter.Feed(text + index, 1), 1) << index;
    EXPECT_EQ(converter.GetArchiveSize(), 0u);
    EXPECT_EQ(converter.Feed(text + 12, 1), -1);

    // A real archive cut after its 12th byte waits as well.
    const Bytes source = BuildOldArchive(true, 3, BundleFiles());
    ArchiveStorageConverter partial(&listener, false);
    EXPECT_EQ(partial.Feed(source.data(), 12), 1);
    // Both converters share this listener, so the zero covers the rejected text as well as the cut
    // archive.
    EXPECT_EQ(listener.headerCalls.load(), 0);
    uint32_t crc = 0;
    EXPECT_FALSE(partial.End(&crc));
}

// The queries have defined answers before any data arrives: zero progress, zero size and a null
// directory. Without a worker each Feed finishes its work before returning, so the values can be
// checked right after it.
TEST_F(ArchiveStorageConverterTests, QueriesFollowTheHeader)
{
    const Bytes source = BuildOldArchive(true, 3, BundleFiles());
    OutputListener listener(TempPath("out"), kCompressionLZ4, 131072);
    ArchiveStorageConverter converter(&listener, false);
    EXPECT_EQ(converter.GetProgress(), 0.0f);
    EXPECT_EQ(converter.GetEstimatedOutputSize(), 0u);
    EXPECT_EQ(converter.GetDirectory(), nullptr);

    ASSERT_GE(converter.Feed(source.data(), source.size() / 2), 0);
    // The full size comes from the header, so it is known when only half of the archive has been
    // fed.
    EXPECT_EQ(converter.GetArchiveSize(), source.size());
    EXPECT_GT(converter.GetProgress(), 0.0f);
    EXPECT_LT(converter.GetProgress(), 1.0f);
    ASSERT_NE(converter.GetDirectory(), nullptr);
    EXPECT_GT(converter.GetEstimatedOutputSize(), BuildOldContent(BundleFiles()).size());

    ASSERT_EQ(converter.Feed(source.data() + source.size() / 2, source.size() - source.size() / 2), 0);
    // Progress reaches exactly 1 when the last byte is consumed, before End is called.
    EXPECT_EQ(converter.GetProgress(), 1.0f);
    uint32_t crc = 0;
    EXPECT_TRUE(converter.End(&crc));
}

// An LZ4 source with LZ4 requested takes the copying path, which has to report an output it cannot
// open just as a failed conversion would, with -1 from Feed.
TEST_F(ArchiveStorageConverterTests, UnwritableCopyOutputIsReported)
{
    CurrentLayout layout;
    layout.blocks = {{MakeText(1000, 1), kCompressionLZ4, false}};
    layout.nodes = {{"CAB-c", 0, 1000, 4}};
    const Bytes source = BuildCurrentArchive(layout);

    const std::string path = TempPath("missing/folder/out");
    OutputListener listener(path, kCompressionLZ4, 131072);
    ArchiveStorageConverter converter(&listener, false);
    EXPECT_EQ(converter.Feed(source.data(), source.size()), -1);
    ASSERT_FALSE(CapturedOutput::Errors().empty());
    EXPECT_EQ(CapturedOutput::Errors().back(), "Unable to open archive file for writing: '" + path + "'");
}

// A compressed block far larger than the ring's seven buffered blocks can only
// be decoded once all of it arrived: the feeder must not be held back for it.
TEST_F(ArchiveStorageConverterTests, BlockLargerThanTheRingDoesNotStallTheFeeder)
{
    // Noise hardly shrinks, so the compressed block stays large, and pieces of 65536 bytes need
    // more than twenty feeds to deliver it. If the feeder waited for free space while the worker
    // waited for the rest of the block, this test would hang.
    const Bytes data = MakeNoise(1500000, 9);
    CurrentLayout layout;
    layout.blocks = {{data, kCompressionLZMA, false}};
    layout.nodes = {{"CAB-d", 0, data.size(), 4}};
    const Bytes source = BuildCurrentArchive(layout);

    OutputListener listener(TempPath("out"), kCompressionLZ4, 131072);
    uint32_t crc = 0;
    ASSERT_TRUE(Convert(source, 65536, true, listener, &crc));
    EXPECT_EQ(crc, ZlibCrc(data));
}

// The worker sleeps while it waits for data instead of polling: once it has
// consumed what arrived it sleeps on its wake semaphore, and while the feeder
// pauses nothing wakes it.
TEST_F(ArchiveStorageConverterTests, StarvedWorkerSleeps)
{
    const Bytes source = BuildOldArchive(true, 3, BundleFiles());
    OutputListener listener(TempPath("out"), kCompressionLZ4, 131072);
    ArchiveStorageConverter converter(&listener, true);
    ASSERT_EQ(converter.Feed(source.data(), source.size() / 3), 0);
    // Both conditions are needed: the worker may already sleep before the first bytes arrive, so a
    // sleep count alone would not show that it has consumed anything.
    ASSERT_TRUE(WaitUntil([&] { return converter.GetProgress() > 0.0f && converter.GetWorkerSleepCount() > 0; }));

    // The feeder's pause: a polling worker would go round many times meanwhile;
    // a sleeping one wakes at most once more, for the feed's own signal.
    const uint32_t asleep = converter.GetWorkerSleepCount();
    for (int pause = 0; pause < 50; ++pause)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LE(converter.GetWorkerSleepCount(), asleep + 1);

    // The second length is computed by subtraction, so no byte is lost when the size is not
    // divisible by three. End succeeding shows that the sleeping worker was woken again.
    ASSERT_EQ(converter.Feed(source.data() + source.size() / 3, source.size() - source.size() / 3), 0);
    uint32_t crc = 0;
    EXPECT_TRUE(converter.End(&crc));
}
} // namespace
