/*
 * Checks the in-memory stores behind memory files: one made of many blocks, one single growing
 * block, and a ring that can make its writer wait, along with the open modes of MemoryFile. Stores
 * come from Create and are given back with Release. The ring tests run a writer on a second thread
 * and poll for its state, so they stop that thread before they release the store.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Memory/MemoryFile.h"
#include "Runtime/Files/Memory/MultiBlocksMemoryFileData.h"
#include "Runtime/Files/Memory/RingBufferMemoryFileData.h"
#include "Runtime/Files/Memory/SingleBlockMemoryFileData.h"
#include "Support/Eventually.h"
#include "Support/LogCapture.h"
#include "Support/ScopeExit.h"

namespace
{
std::vector<uint8_t> Filled(const size_t size, const uint8_t value)
{
    return std::vector<uint8_t>(size, value);
}
} // namespace

TEST(MemoryFileDataTests, MultiBlockWriteFarInLeavesEarlierBlocksNullAndReadsZeros)
{
    MultiBlocksMemoryFileData* data = MultiBlocksMemoryFileData::Create(MemoryLabel::File);
    const std::vector<uint8_t> payload = Filled(100, 0xAB);
    // The write starts in block 2 and allocates nothing before it. The size still counts from
    // zero: 20000 + 100.
    EXPECT_EQ(data->Write(20000, payload.size(), payload.data()), 100u);
    EXPECT_EQ(data->Size(), 20100u);
    EXPECT_FALSE(data->IsBlockAllocated(0));
    EXPECT_FALSE(data->IsBlockAllocated(1));
    EXPECT_TRUE(data->IsBlockAllocated(2));

    // Filling with 0xFF first shows that Read writes zeros for the null blocks and does not merely
    // skip them.
    std::vector<uint8_t> read(20100, 0xFF);
    EXPECT_EQ(data->Read(0, read.size(), read.data()), 20100u);
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + 20000), Filled(20000, 0));
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 20000, read.end()), payload);
    // An offset past the size of 20100 reads nothing and reports 0.
    EXPECT_EQ(data->Read(30000, 10, read.data()), 0u);
    data->Release();
}

TEST(MemoryFileDataTests, MultiBlockWriteWhoseEndOverflowsIsRefused)
{
    LogCapture log;
    MultiBlocksMemoryFileData* data = MultiBlocksMemoryFileData::Create(MemoryLabel::File);
    const std::vector<uint8_t> payload = Filled(64, 1);
    // The end of this write would wrap round to 53, which looks like a small, valid size. The
    // refusal must come before any change, so the size stays 0 and block 0 stays null.
    EXPECT_EQ(data->Write(UINT64_MAX - 10, payload.size(), payload.data()), 0u);
    EXPECT_EQ(data->Size(), 0u);
    EXPECT_FALSE(data->IsBlockAllocated(0));
    EXPECT_NE(log.Text().find("passes the largest memory file size"), std::string::npos) << log.Text();

    // A length near the limit does not wrap the count of blocks to keep.
    EXPECT_EQ(data->Write(0, payload.size(), payload.data()), 64u);
    data->SetLength(UINT64_MAX);
    // Had the count wrapped to zero, this block would have been freed.
    EXPECT_TRUE(data->IsBlockAllocated(0));
    data->Release();
}

TEST(MemoryFileDataTests, MultiBlockTruncateKeepsBlocksAndBytesBelowTheLength)
{
    MultiBlocksMemoryFileData* data = MultiBlocksMemoryFileData::Create(MemoryLabel::File);
    const std::vector<uint8_t> payload = Filled(10000, 7);
    data->Write(0, payload.size(), payload.data());
    // Byte 8999 lies in block 1, so that block is kept although its upper part is cut.
    data->SetLength(9000);
    EXPECT_EQ(data->Size(), 9000u);
    EXPECT_TRUE(data->IsBlockAllocated(1));

    // Growing again shows zeros, not the cut bytes.
    data->SetLength(10000);
    std::vector<uint8_t> read(10000);
    data->Read(0, read.size(), read.data());
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + 9000), Filled(9000, 7));
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 9000, read.end()), Filled(1000, 0));

    void* buffer = nullptr;
    // The lock gives one pointer through which byte 8999, in the second block, can be reached by
    // plain indexing. The same pointer goes back to UnlockBuffer before the store is released.
    ASSERT_TRUE(data->LockBuffer(&buffer));
    EXPECT_EQ(static_cast<uint8_t*>(buffer)[8999], 7);
    data->UnlockBuffer(buffer);
    data->Release();
}

TEST(MemoryFileDataTests, SingleBlockGrowsOwnedMemoryAndZeroFillsGaps)
{
    // The 4 given here is not the length, since the new store reports a size of 0.
    SingleBlockMemoryFileData* data = SingleBlockMemoryFileData::Create(MemoryLabel::File, nullptr, 4, false);
    EXPECT_EQ(data->Size(), 0u);
    // Writing at 8 grows the memory past the 4 given at creation and sets the size to 8 + 3 = 11.
    // Bytes 0 to 7 were not written and must read as zero.
    EXPECT_EQ(data->Write(8, 3, "abc"), 3u);
    EXPECT_EQ(data->Size(), 11u);
    char read[12] = {};
    EXPECT_EQ(data->Read(0, 11, read), 11u);
    EXPECT_EQ(std::string(read, 11), std::string(8, '\0') + "abc");
    EXPECT_EQ(data->Read(20, 5, read), 0u);
    data->Release();
}

TEST(MemoryFileDataTests, MemoryFileModesGuardReadsAndWrites)
{
    // Opened for reading, the file refuses both writing and a change of length.
    MemoryFile reader(MemoryLabel::File, nullptr, kFileOpenRead);
    uint64_t count = 0;
    EXPECT_FALSE(reader.Write(1, "x", &count));
    EXPECT_FALSE(reader.SetLength(4));

    MemoryFile writer(MemoryLabel::File, nullptr, kFileOpenWrite);
    EXPECT_TRUE(writer.Write(3, "abc", &count));
    char buffer[4] = {};
    // The reverse holds for a file opened for writing: its bytes are there, but reading them is
    // refused.
    EXPECT_FALSE(writer.ReadAt(0, 3, buffer, &count));
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.IsOpen());
    // Closing lets go of the contents, so the size is 0 although three bytes were written.
    EXPECT_EQ(writer.Size(), 0u);
}

namespace
{
// The writing side of the ring tests, run on its own thread. It borrows the store, so both the
// store and this object must outlive the thread.
struct RingWriter
{
    RingBufferMemoryFileData* data;
    uint64_t blockCount;
    // Atomic because the test thread polls it while the writer is running. It is set after the
    // last write has returned.
    std::atomic<bool> finished{false};

    static void* Run(void* self)
    {
        RingWriter& writer = *static_cast<RingWriter*>(self);
        const uint64_t blockSize = 1024;
        std::vector<uint8_t> block(blockSize);
        for (uint64_t index = 0; index < writer.blockCount; ++index)
        {
            // Block n is filled with the value n, so a reader can tell from the bytes which block
            // it got.
            std::fill(block.begin(), block.end(), static_cast<uint8_t>(index));
            // In blocking mode this call may wait inside the store until room is made or blocking
            // is switched off.
            writer.data->Write(index * blockSize, blockSize, block.data());
        }
        writer.finished.store(true);
        return nullptr;
    }
};
} // namespace

TEST(MemoryFileDataTests, RingWriterWaitsAtEightUnreadBlocksUntilTheReaderDiscards)
{
    RingBufferMemoryFileData* data = RingBufferMemoryFileData::Create(MemoryLabel::File, 1024);
    // Blocking is switched on before the thread starts, so the writer cannot run past the limit
    // first.
    data->SetBlocking(true);
    RingWriter writer{data, 10};
    Thread thread;
    thread.Run(&RingWriter::Run, &writer);
    // Runs on a failed assert as well. The order matters: switching blocking off wakes a waiting
    // writer, the join can then finish, and the store is released once no thread uses it. Being
    // declared after the writer and the thread, it runs before they are destroyed.
    const ScopeExit stop(
        [&]
        {
            data->SetBlocking(false);
            thread.WaitForExit(false);
            data->Release();
        });

    // The writer waits with exactly eight blocks unread.
    ASSERT_TRUE(Eventually([&] { return data->IsWriterWaiting(); }));
    EXPECT_EQ(data->Size(), 8u * 1024);
    EXPECT_FALSE(writer.finished.load());

    std::vector<uint8_t> read(1024);
    // A block can be read while the writer waits. Reading alone does not make room; discarding
    // does.
    EXPECT_EQ(data->Read(1024, 1024, read.data()), 1024u);
    EXPECT_EQ(read, Filled(1024, 1));

    // Discarding the eight blocks lets the writer finish its last two.
    data->DiscardBefore(8 * 1024 + 1);
    ASSERT_TRUE(Eventually([&] { return writer.finished.load(); }));
    // Size counts the bytes written since the start, so discarding does not lower it.
    EXPECT_EQ(data->Size(), 10u * 1024);
    // A discarded block answers 0 bytes, while the last block is still readable.
    EXPECT_EQ(data->Read(0, 1024, read.data()), 0u);
    EXPECT_EQ(data->Read(9 * 1024, 1024, read.data()), 1024u);
    EXPECT_EQ(read, Filled(1024, 9));
}

// Twelve blocks exceed the limit of eight and nothing is discarded, so switching blocking off is
// what lets the writer finish.
TEST(MemoryFileDataTests, SwitchingBlockingOffReleasesAWaitingWriter)
{
    RingBufferMemoryFileData* data = RingBufferMemoryFileData::Create(MemoryLabel::File, 1024);
    data->SetBlocking(true);
    RingWriter writer{data, 12};
    Thread thread;
    thread.Run(&RingWriter::Run, &writer);
    const ScopeExit stop(
        [&]
        {
            data->SetBlocking(false);
            thread.WaitForExit(false);
            data->Release();
        });

    ASSERT_TRUE(Eventually([&] { return data->IsWriterWaiting(); }));
    data->SetBlocking(false);
    ASSERT_TRUE(Eventually([&] { return writer.finished.load(); }));
    EXPECT_EQ(data->Size(), 12u * 1024);
}
