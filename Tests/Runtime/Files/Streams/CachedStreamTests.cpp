/*
 * Checks buffered reading and writing over sources cut into blocks. A CachedReader works on a byte
 * range of a cacher, locks the block under its cursor, copies whole blocks with one direct read,
 * and turns to zeros after an error that it logs once. A CachedWriter fills blocks that a
 * MemoryCacherReadBlocks can then serve to a reader. Init comes first and End last, since End
 * releases the locked block and gives the final position. SpyCacher counts those calls and can be
 * told to fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/CachedReader.h"
#include "Runtime/Files/Streams/CachedWriter.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
// A memory stream cut into blocks that counts the cacher calls and can fail one block.
class SpyCacher : public CacheReaderBase
{
public:
    SpyCacher(const size_t length, const size_t blockSize) : m_Bytes(length), m_BlockSize(blockSize)
    {
        for (size_t i = 0; i < length; ++i)
        {
            // Multiplying by 7 gives 256 neighbouring positions different bytes, so a read from a
            // slightly wrong place is noticed. Byte 14, for example, is 14 * 7 + 3 = 101.
            m_Bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        }
    }

    // Notes the request before it may fail, so tests can count failed reads too. A forced failure
    // also zeroes the destination.
    bool DirectRead(void* destination, const uint64_t position, const size_t size) override
    {
        directReads.push_back({position, size});
        if (failDirectReads)
        {
            std::memset(destination, 0, size);
            return false;
        }
        std::memcpy(destination, m_Bytes.data() + position, size);
        return true;
    }
    // Gives out pointers into the stream itself. The last block may be short: with 40 bytes in
    // blocks of 16, block 2 holds 8. A failing block gives two null pointers but is still counted
    // as a lock.
    void LockCacheBlock(const int32_t block, const uint8_t** start, const uint8_t** end) override
    {
        ++locks;
        if (block == failingBlock)
        {
            *start = *end = nullptr;
            return;
        }
        *start = m_Bytes.data() + static_cast<size_t>(block) * m_BlockSize;
        *end = *start + std::min(m_BlockSize, m_Bytes.size() - static_cast<size_t>(block) * m_BlockSize);
    }
    void UnlockCacheBlock(int32_t) override { ++unlocks; }
    size_t GetCacheSize() const override { return m_BlockSize; }
    EngineString GetPathName() const override { return "spy/stream"; }
    uint64_t GetFileLength() const override { return m_Bytes.size(); }

    uint8_t ByteAt(const size_t position) const { return m_Bytes[position]; }

    struct DirectReadCall
    {
        uint64_t position;
        size_t size;
    };
    std::vector<DirectReadCall> directReads;
    int locks = 0;
    int unlocks = 0;
    // No block has the number -1, so nothing fails unless a test picks a block.
    int32_t failingBlock = -1;
    bool failDirectReads = false;

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BlockSize;
};

// Builds the little-endian word at a position, going from the highest byte down. Position 14 holds
// 0x65, 0x6C, 0x73 and 0x7A, which gives 0x7A736C65.
uint32_t ExpectedWord(const SpyCacher& cacher, const size_t position)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
    {
        value = (value << 8) | cacher.ByteAt(position + static_cast<size_t>(i));
    }
    return value;
}
} // namespace

TEST(CachedReaderTests, ValueAcrossBlockEdgeIsAssembledFromBothBlocks)
{
    SpyCacher cacher(64, 16);
    CachedReader reader;
    reader.Init(&cacher, 0, 64);
    // Bytes 14 and 15 end block 0, and bytes 16 and 17 begin block 1.
    reader.SetPosition(14);

    uint32_t value = 0;
    reader.Read(value);

    EXPECT_EQ(value, ExpectedWord(cacher, 14));
    EXPECT_EQ(reader.GetPosition(), 18u);
    EXPECT_EQ(reader.End(), 18u);
    // Compared after End, because the reader keeps its current block locked until then.
    EXPECT_EQ(cacher.locks, cacher.unlocks);
}

TEST(CachedReaderTests, ReadEndingAtFileEndSucceedsAndOneMoreByteLogsAndYieldsZeros)
{
    ErrorLogCapture log;
    SpyCacher cacher(40, 16);
    CachedReader reader;
    // The range starts at 8 and is 32 long, so it ends at 40, exactly where the file ends.
    reader.Init(&cacher, 8, 32);

    std::vector<uint8_t> data(32);
    reader.Read(data.data(), data.size());
    EXPECT_EQ(data[31], cacher.ByteAt(39));
    EXPECT_TRUE(log.Messages().empty());

    // Past both the file end and the range end: one message for the read.
    uint8_t extra = 0xAA;
    reader.Read(extra);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(log.Count(CorruptedFileMessage("spy/stream")), 1u);

    // No further message for the same read, and every later value is zero.
    uint32_t later = 0xFFFFFFFF;
    // Position 8 is inside the range and would normally be readable. The earlier failure sticks,
    // so the result is zero without a new message.
    reader.ReadAt(later, 8);
    EXPECT_EQ(later, 0u);
    EXPECT_EQ(log.Messages().size(), 1u);
    // The failed reads did not move the cursor past 40.
    EXPECT_EQ(reader.End(), 40u);
}

TEST(CachedReaderTests, SourceWithoutBlocksIsRefusedAsCorrupted)
{
    ErrorLogCapture log;
    // A block size of 0 would make it impossible to work out a block number by division, so Init
    // must refuse it before locking.
    SpyCacher cacher(40, 0);
    CachedReader reader;
    reader.Init(&cacher, 0, 16);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(log.Count(CorruptedFileMessage("spy/stream")), 1u);

    uint32_t value = 0xFFFFFFFF;
    reader.Read(value);
    reader.SetPosition(8);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(cacher.locks, 0);
    // No block was locked, so End must not unlock one.
    reader.End();
    EXPECT_EQ(cacher.unlocks, 0);
}

TEST(CachedReaderTests, RangeEndInsideTheFileLogsOnceAndPositionBeforeRangeLogs)
{
    ErrorLogCapture log;
    SpyCacher cacher(256, 64);
    {
        CachedReader reader;
        reader.Init(&cacher, 0, 100);
        std::vector<uint8_t> data(101, 0xCC);
        reader.Read(data.data(), data.size());
        // One byte too many makes the whole read zero, including the 100 bytes that were within
        // the range.
        EXPECT_EQ(std::count(data.begin(), data.end(), 0), 101);
        EXPECT_EQ(log.Count(CorruptedFileMessage("spy/stream")), 1u);
        reader.End();
    }
    log.Clear();
    {
        CachedReader reader;
        reader.Init(&cacher, 64, 64);
        int32_t value = 7;
        // Positions count from the start of the file, not of the range, so 10 lies before the
        // range start at 64.
        reader.ReadAt(value, 10);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(log.Count(CorruptedFileMessage("spy/stream")), 1u);
        reader.End();
    }
}

TEST(CachedReaderTests, ReadSpanningManyBlocksCopiesWholeBlocksWithOneDirectRead)
{
    SpyCacher cacher(1000, 64);
    CachedReader reader;
    reader.Init(&cacher, 0, 1000);
    reader.SetPosition(10);

    std::vector<uint8_t> data(300);
    reader.Read(data.data(), data.size());

    ASSERT_EQ(cacher.directReads.size(), 1u);
    // From 10 to 310 the read splits into three parts: 54 bytes up to 64 from block 0, then blocks
    // 1 to 3 as 192 bytes in one direct read, then 54 bytes from block 4.
    EXPECT_EQ(cacher.directReads[0].position, 64u);
    EXPECT_EQ(cacher.directReads[0].size, 192u);
    for (size_t i = 0; i < data.size(); ++i)
    {
        ASSERT_EQ(data[i], cacher.ByteAt(10 + i)) << i;
    }
    EXPECT_EQ(reader.GetPosition(), 310u);

    // The next small read recomputes its block.
    uint32_t next = 0;
    reader.Read(next);
    EXPECT_EQ(next, ExpectedWord(cacher, 310));
    reader.End();
    // The direct read must not leave a block locked or unlock one twice.
    EXPECT_EQ(cacher.locks, cacher.unlocks);
}

TEST(CachedReaderTests, FailedWholeBlockReadMarksTheStreamCorrupted)
{
    ErrorLogCapture log;
    SpyCacher cacher(1000, 64);
    cacher.failDirectReads = true;
    CachedReader reader;
    reader.Init(&cacher, 0, 1000);
    reader.SetPosition(10);

    std::vector<uint8_t> data(300, 0xCC);
    reader.Read(data.data(), data.size());
    ASSERT_EQ(cacher.directReads.size(), 1u);
    // The head came from the cache; the rest is zero, never stale bytes.
    EXPECT_EQ(data[0], cacher.ByteAt(10));
    // The head is 64 - 10 = 54 bytes, so 300 - 54 = 246 bytes must be zero, including the tail
    // after the whole blocks.
    EXPECT_EQ(std::count(data.begin() + 54, data.end(), 0), 246);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(log.Count(CorruptedFileMessage("spy/stream")), 1u);

    uint32_t later = 0xFFFFFFFF;
    // Position 700 is valid, yet it reads as zero because the stream stays marked.
    reader.ReadAt(later, 700);
    EXPECT_EQ(later, 0u);
    reader.End();
}

TEST(CachedReaderTests, FailedBlockNeverHandsOutEarlierBytes)
{
    ErrorLogCapture log;
    SpyCacher cacher(64, 16);
    // The 12-byte read stays in block 0. The 8-byte value then needs bytes 12 to 19, half of them
    // from the failing block.
    cacher.failingBlock = 1;
    CachedReader reader;
    reader.Init(&cacher, 0, 64);

    std::vector<uint8_t> head(12);
    reader.Read(head.data(), head.size());
    uint64_t value = 0xFFFFFFFFFFFFFFFFull;
    reader.Read(value);

    // Four bytes of block 0, then zeros where block 1 failed.
    uint64_t expected = 0;
    // The loop fills the low four bytes alone; the high four stay zero, as the failed half must.
    for (int i = 3; i >= 0; --i)
    {
        expected = (expected << 8) | cacher.ByteAt(12 + static_cast<size_t>(i));
    }
    EXPECT_EQ(value, expected);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_FALSE(log.Messages().empty());
    reader.End();
}

TEST(CachedReaderTests, Align4AndSkip)
{
    SpyCacher cacher(64, 16);
    CachedReader reader;
    reader.Init(&cacher, 0, 64);
    reader.SetPosition(8);
    // A position that is already a multiple of 4 stays put, while 9 moves up to 12.
    reader.Align4();
    EXPECT_EQ(reader.GetPosition(), 8u);
    reader.Skip(1);
    reader.Align4();
    EXPECT_EQ(reader.GetPosition(), 12u);
    // From 12 this reaches 32, the first byte of block 2, so the next read needs a block that has
    // not been used yet.
    reader.Skip(20);
    uint8_t byte = 0;
    reader.Read(byte);
    EXPECT_EQ(byte, cacher.ByteAt(32));
    reader.End();
}

TEST(CachedWriterTests, WriteFillingTheBlockMovesToTheNextBlockAndAlignWritesZeros)
{
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    CachedWriter writer;
    writer.Init(&cache);

    std::vector<uint8_t> fill(BlockMemoryCacheWriter::kBlockSize, 0x11);
    writer.Write(fill.data(), fill.size());
    EXPECT_EQ(writer.GetPosition(), 256u);
    // Filling a block exactly moves on at once: a second block exists before anything is written
    // to it, and the first has been unlocked.
    EXPECT_EQ(cache.GetBlockCount(), 2u);
    EXPECT_EQ(cache.GetLockCount(), 1);

    writer.Write<uint8_t>(0x22);
    // The byte brought the position to 257, so three zeros are written to reach 260. The second
    // call has nothing to add.
    writer.Align4();
    EXPECT_EQ(writer.GetPosition(), 260u);
    writer.Align4();
    EXPECT_EQ(writer.GetPosition(), 260u);
    EXPECT_TRUE(writer.End());
    EXPECT_EQ(cache.GetLockCount(), 0);
    // The length is the written 260 bytes, not the two full blocks that hold them.
    EXPECT_EQ(cache.GetFileLength(), 260u);

    const uint8_t* second = cache.GetBlocks()[1];
    EXPECT_EQ(second[0], 0x22);
    EXPECT_EQ(second[1], 0);
    EXPECT_EQ(second[2], 0);
    EXPECT_EQ(second[3], 0);
}

TEST(CachedStreamTests, LargeWritesAndReadsRoundTripThroughMemoryBlocks)
{
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    CachedWriter writer;
    writer.Init(&cache);
    std::vector<uint8_t> source(10000);
    std::iota(source.begin(), source.end(), 0);
    size_t written = 0;
    // The sizes lie below, at and above the block size of 256. They add up to 1774, and the
    // remaining 8226 bytes follow in one write.
    for (const size_t chunk : {1u, 3u, 255u, 256u, 257u, 1000u, 2u})
    {
        writer.Write(source.data() + written, chunk);
        written += chunk;
    }
    writer.Write(source.data() + written, source.size() - written);
    ASSERT_TRUE(writer.End());
    ASSERT_EQ(cache.GetFileLength(), source.size());

    // The reader works directly on the writer's blocks, so the cache must stay alive while it is
    // in use.
    MemoryCacherReadBlocks cacher(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    CachedReader reader;
    reader.Init(&cacher, 0, source.size());
    std::vector<uint8_t> read(source.size());
    size_t at = 0;
    // Reading uses other sizes than writing, 959 bytes and then the rest, so the two sides cross
    // block edges at different points.
    for (const size_t chunk : {2u, 700u, 1u, 256u})
    {
        reader.Read(read.data() + at, chunk);
        at += chunk;
    }
    reader.Read(read.data() + at, read.size() - at);
    EXPECT_EQ(reader.End(), source.size());
    EXPECT_EQ(read, source);
}

TEST(MemoryCacherReadBlocksTests, LastBlockIsShort)
{
    std::vector<uint8_t> first(256, 1);
    std::vector<uint8_t> second(256, 2);
    uint8_t* blocks[] = {first.data(), second.data()};
    MemoryCacherReadBlocks cacher(blocks, 300, 256);

    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    cacher.LockCacheBlock(1, &start, &end);
    EXPECT_EQ(start, second.data());
    // Of 300 bytes, 256 fill the first block, so the end pointer stops at 44 although the memory
    // behind the block is larger.
    EXPECT_EQ(end - start, 44);
    EXPECT_EQ(cacher.GetAddressOfMemory(), first.data());
    EXPECT_EQ(cacher.GetPathName(), "none");
}

TEST(CachedReaderTests, PositioningLocksOnlyOnBlockChangesAndEndAlwaysReleases)
{
    ErrorLogCapture log;
    SpyCacher cacher(256, 64);
    {
        // A range ending inside its first block: its last bytes read on the fast path.
        CachedReader reader;
        // The range covers bytes 10 to 49, all within block 0, so one lock serves the whole read.
        reader.Init(&cacher, 10, 40);
        std::vector<uint8_t> data(40);
        reader.Read(data.data(), data.size());
        EXPECT_EQ(data.back(), cacher.ByteAt(49));
        EXPECT_EQ(cacher.locks, 1);
        EXPECT_EQ(reader.End(), 50u);
        EXPECT_EQ(cacher.unlocks, 1);
        EXPECT_TRUE(log.Messages().empty());
    }
    {
        CachedReader reader;
        reader.Init(&cacher, 0, 200);
        reader.SetPosition(20);
        // The counts carry on from the first reader. Init and the move to 20 cost one lock
        // together, because both lie in block 0.
        EXPECT_EQ(cacher.locks, 2);
        EXPECT_EQ(cacher.unlocks, 1);
        // Position 130 is in block 2, so block 0 is released and block 2 is locked.
        reader.SetPosition(130);
        EXPECT_EQ(cacher.locks, 3);
        EXPECT_EQ(cacher.unlocks, 2);
        uint32_t value = 0;
        reader.Read(value);
        EXPECT_EQ(value, ExpectedWord(cacher, 130));
        // Out of bounds: the cursor stays, and End still releases the block.
        reader.SetPosition(300);
        EXPECT_TRUE(reader.IsOutOfBounds());
        // The cursor stands where the last good read left it, 130 + 4, not at the refused 300.
        EXPECT_EQ(reader.End(), 134u);
        EXPECT_EQ(cacher.unlocks, 3);
    }
}
