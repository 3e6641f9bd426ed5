/*
 * Tests StreamBuffer in its three forms: a ring shared by a writer and a reader thread, a buffer
 * that grows, and a read-only view of existing bytes. The writer reserves space and publishes it
 * with a submit; the reader makes the same sequence of reservations and gives space back with a
 * release. Nothing in the stream describes its layout to the reader, so sizes and alignments must
 * match on both sides. The threaded tests use the wait callbacks to learn that a side has really
 * gone to sleep before they let the other continue.
 */
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/Buffers/StreamBuffer.h"
#include "Support/LogCapture.h"

namespace
{
// i * 31 alone would repeat every 256 bytes. The i / 251 term breaks that, so a chunk delivered
// 256 or 1024 bytes out of place does not match.
std::vector<uint8_t> Pattern(const size_t size, const uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + seed + i / 251);
    return bytes;
}

size_t Offset(const StreamBuffer& buffer, const void* pointer)
{
    return static_cast<size_t>(static_cast<const uint8_t*>(pointer) - static_cast<const uint8_t*>(buffer.GetBuffer()));
}

// Atomic because the callback counts on the waiting side while another thread polls the value.
// Only going to sleep is counted, not waking up.
std::atomic<int> s_WriterSleeps{0};

void CountWriterSleep(const bool sleeping)
{
    if (sleeping)
        s_WriterSleeps.fetch_add(1);
}

std::atomic<int> s_ReaderSleeps{0};

void CountReaderSleep(const bool sleeping)
{
    if (sleeping)
        s_ReaderSleeps.fetch_add(1);
}
} // namespace

TEST(StreamBufferTests, ReservationEndingAtTheRingEndStaysAndOneByteMoreWraps)
{
    StreamBuffer buffer(StreamBuffer::kModeThreaded, 64);
    // Brings both sides to position 60 of 64. The release matters: the later wrap to 0 needs that
    // space free, and this single thread would otherwise wait for itself.
    ASSERT_NE(buffer.GetWritePointer(60, 4), nullptr);
    buffer.WriteSubmitData();
    ASSERT_NE(buffer.GetReadPointer(60, 4), nullptr);
    buffer.ReadReleaseData();

    EXPECT_EQ(Offset(buffer, buffer.GetWritePointer(4, 4)), 60u);
    EXPECT_EQ(Offset(buffer, buffer.GetWritePointer(4, 4)), 0u);
    buffer.WriteSubmitData();

    // The reader mirrors the writer and wraps at the same reservation.
    EXPECT_EQ(Offset(buffer, buffer.GetReadPointer(4, 4)), 60u);
    EXPECT_EQ(Offset(buffer, buffer.GetReadPointer(4, 4)), 0u);
}

TEST(StreamBufferTests, ReservationLargerThanTheRingIsReportedAtOnce)
{
    LogCapture log;
    StreamBuffer buffer(StreamBuffer::kModeThreaded, 1024);
    // One byte more than the ring can never fit, however much the reader frees, so the call
    // returns null instead of waiting for ever.
    EXPECT_EQ(buffer.GetWritePointer(1025, 4), nullptr);
    EXPECT_EQ(buffer.GetReadPointer(2048, 4), nullptr);
    EXPECT_NE(log.Text().find("larger than the ring of 1024 bytes"), std::string::npos);
    // The buffer is still usable.
    EXPECT_EQ(Offset(buffer, buffer.GetWritePointer(16, 4)), 0u);
}

TEST(StreamBufferTests, StreamingBlocksLargerThanTheRingArriveIntactAcrossThreads)
{
    struct Block
    {
        uint32_t size;
        uint32_t alignment;
        uint32_t chunkSize;
    };
    // Covers a block almost ten times the ring, an empty one, sizes that are not multiples of the
    // alignment, and an alignment larger than the data.
    const Block blocks[] = {{10000, 4, 256}, {999, 16, 256}, {0, 4, 256}, {4097, 4, 500}, {3, 32, 64}};

    StreamBuffer buffer(StreamBuffer::kModeThreaded, 1024);
    buffer.SetWriterWaitCallback(&CountWriterSleep);
    s_WriterSleeps.store(0);

    std::atomic<bool> readerMayStart{false};
    std::vector<std::vector<uint8_t>> received;
    std::thread reader(
        [&]
        {
            // Start only once the writer has filled the ring and gone to sleep.
            while (!readerMayStart.load())
                std::this_thread::yield();
            for (const Block& block : blocks)
            {
                std::vector<uint8_t> bytes(block.size);
                uint32_t header = 0;
                // The header's value is not checked, but it has to be read to keep the reader in
                // step with the writer.
                buffer.ReadValueType(header);
                buffer.ReadStreamingData(bytes.data(), block.size, block.alignment, block.chunkSize);
                received.push_back(bytes);
            }
        });

    uint8_t seed = 1;
    // A third thread is needed to open the gate, because the main thread is the one stuck in the
    // full ring at that moment.
    std::thread starter(
        [&]
        {
            while (s_WriterSleeps.load() == 0)
                std::this_thread::yield();
            readerMayStart.store(true);
        });
    for (const Block& block : blocks)
    {
        const std::vector<uint8_t> bytes = Pattern(block.size, seed++);
        buffer.WriteValueType<uint32_t>(0xABCD0000u | block.size);
        buffer.WriteStreamingData(bytes.data(), block.size, block.alignment, block.chunkSize);
    }
    starter.join();
    reader.join();

    ASSERT_EQ(received.size(), std::size(blocks));
    seed = 1;
    for (size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(received[i], Pattern(blocks[i].size, seed++)) << "block " << i;
    EXPECT_GT(s_WriterSleeps.load(), 0);
    EXPECT_GT(buffer.GetWriterWaitTime(), 0.0);
}

TEST(StreamBufferTests, ReaderWaitingForDataSleepsUntilTheWriterPublishes)
{
    StreamBuffer buffer(StreamBuffer::kModeThreaded, 256);
    buffer.SetSpinCount(100);
    buffer.SetReaderWaitCallback(&CountReaderSleep);
    s_ReaderSleeps.store(0);

    std::vector<uint32_t> received;
    std::thread reader(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                uint32_t value = 0;
                buffer.ReadValueType(value);
                buffer.ReadReleaseData();
                received.push_back(value);
            }
        });
    // Nothing has been written yet, so the reader is sure to run out of its 100 spins and sleep.
    // The first submit then has to wake it.
    while (s_ReaderSleeps.load() == 0)
        std::this_thread::yield();
    for (uint32_t i = 0; i < 200; ++i)
    {
        buffer.WriteValueType(i * 3);
        // Publishes in batches of seven. The last one inside the loop is at 196, so values 197 to
        // 199 reach the reader only through the submit after the loop.
        if (i % 7 == 0)
            buffer.WriteSubmitData();
    }
    buffer.WriteSubmitData();
    reader.join();

    ASSERT_EQ(received.size(), 200u);
    for (uint32_t i = 0; i < 200; ++i)
        EXPECT_EQ(received[i], i * 3);
    EXPECT_GT(buffer.GetReaderWaitTime(), 0.0);
}

TEST(StreamBufferTests, GrowableBufferGrowsByTheLargerOfRequestAndMinimumGrowth)
{
    StreamBuffer buffer(StreamBuffer::kModeGrowable, 100);
    const std::vector<uint8_t> first = Pattern(90, 7);
    std::memcpy(buffer.GetWritePointer(90, 1), first.data(), 90);
    ASSERT_NE(buffer.GetWritePointer(50, 1), nullptr);
    EXPECT_EQ(buffer.GetCurrentSize(), 140);
    // The 50 extra bytes do not fit into 100, and the buffer grows by the minimum of 8192 to 8292.
    // The threshold is half the capacity, while the current size counts the bytes written, 90 +
    // 50. The next request of 20000 exceeds the minimum and is added whole.
    EXPECT_EQ(buffer.GetStreamingThreshold(), 8292 / 2);
    // Reads through GetBuffer again, since growing may have moved the storage; the earlier bytes
    // must have come along.
    EXPECT_EQ(std::memcmp(buffer.GetBuffer(), first.data(), 90), 0);

    // A request above the minimum growth grows by the request.
    ASSERT_NE(buffer.GetWritePointer(20000, 1), nullptr);
    EXPECT_EQ(buffer.GetCurrentSize(), 20140);
    EXPECT_EQ(buffer.GetStreamingThreshold(), (8292 + 20000) / 2);

    StreamBuffer exact(StreamBuffer::kModeGrowable, 100);
    exact.GetWritePointer(90, 1);
    exact.GetWritePointer(50, 1);
    // The reader of a growable buffer sees only what was written.
    EXPECT_NE(exact.GetReadPointer(140, 1), nullptr);
    LogCapture log;
    // Capacity is left beyond byte 140, but it was never written, so the read is refused.
    EXPECT_EQ(exact.GetReadPointer(1, 1), nullptr);
}

TEST(StreamBufferTests, ReadOnlyViewReadsToItsEndAndNoFurther)
{
    const std::vector<uint8_t> data = Pattern(64, 3);
    StreamBuffer view;
    // The view reads straight from data, so the vector must outlive it. Sixteen values of 4 bytes
    // use up all 64.
    view.CreateReadOnly(data.data(), 64);
    for (uint32_t i = 0; i < 16; ++i)
    {
        uint32_t value = 0;
        ASSERT_TRUE(view.ReadValueType(value));
        EXPECT_EQ(std::memcmp(&value, data.data() + i * 4, 4), 0);
    }
    LogCapture log;
    uint32_t past = 0;
    EXPECT_FALSE(view.ReadValueType(past));
    EXPECT_EQ(view.GetWritePointer(4, 4), nullptr);
    EXPECT_FALSE(log.Text().empty());
}

TEST(StreamBufferTests, ZeroLengthStreamingBlockWritesOnlyItsLength)
{
    StreamBuffer buffer(StreamBuffer::kModeGrowable, 64);
    buffer.WriteStreamingData(nullptr, 0, 4, 256);
    EXPECT_EQ(buffer.GetCurrentSize(), 4);

    const std::vector<uint8_t> bytes = Pattern(10, 9);
    buffer.WriteStreamingData(bytes.data(), 10, 4, 256);
    // length + 10 bytes padded to 12 + marker.
    EXPECT_EQ(buffer.GetCurrentSize(), 4 + 4 + 12 + 4);

    std::vector<uint8_t> back(10);
    // The empty block has to be read as well, with a null target, or the next read would take its
    // length for that of the second block.
    buffer.ReadStreamingData(nullptr, 0, 4, 256);
    buffer.ReadStreamingData(back.data(), 10, 4, 256);
    EXPECT_EQ(back, bytes);
}

TEST(StreamBufferTests, AReaderThatNeverReleasesGivesMarkedSpaceBackWhenItWaits)
{
    // The writer publishes only when the ring is full and the reader only
    // marks what it is done with: 64 KiB pass through 1 KiB.
    StreamBuffer buffer(StreamBuffer::kModeThreaded, 1024);
    buffer.SetSpinCount(100);
    const uint32_t kValues = 16384;
    uint64_t sum = 0;
    std::thread reader(
        [&]
        {
            for (uint32_t i = 0; i < kValues; ++i)
            {
                // Marks what was read before this point; the space is returned only if the reader
                // has to wait. Without that, the writer would sleep on a full ring and the reader
                // on an empty one, and neither could wake the other.
                buffer.ReadReleaseOnWait();
                uint32_t value = 0;
                buffer.ReadValueType(value);
                sum += value;
            }
        });
    for (uint32_t i = 0; i < kValues; ++i)
        buffer.WriteValueType(i);
    // The last values may not fill the ring, so no wait would publish them.
    buffer.WriteSubmitData();
    reader.join();
    EXPECT_EQ(sum, uint64_t(kValues) * (kValues - 1) / 2);
}
