/*
 * Checks a buffered stream over a file accessor by counting the positioned reads and writes that
 * reach a handler in memory. Small reads come from a window of one 4096-byte page, while a read
 * that crosses its edge goes to the file by itself. Written bytes wait in the window until a write
 * leaves it or the stream is destroyed. The tests call OpenWith first and then build the stream on
 * the opened accessor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileAccessorHandler.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/GI/DerozGeoStream.h"

namespace
{
// A file in memory whose reads and writes at a position are counted.
class SpyAccessorHandler final : public FileAccessorHandler
{
public:
    bool Open(FileEntry&, FileOpenMode, uint32_t) override { return true; }
    bool ReadAt(FileEntry&, const uint64_t position, const uint64_t size, void* buffer, uint64_t* count) override
    {
        ++readCalls;
        readSizes.push_back(size);
        *count = 0;
        // Reading past the end succeeds with a count of 0, so a short read shows in the count
        // alone; the early return also keeps the unsigned subtraction below from wrapping.
        if (position >= bytes.size())
            return true;
        const uint64_t available = std::min<uint64_t>(size, bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, available);
        *count = available;
        return true;
    }
    // The calls that work from a current position fail, so a stream that used them instead of
    // ReadAt and WriteAt would fail its test.
    bool Read(FileEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileEntry&, const uint64_t position, const uint64_t size, const void* data, uint64_t* count) override
    {
        ++writeCalls;
        if (bytes.size() < position + size)
            bytes.resize(position + size);
        std::memcpy(bytes.data() + position, data, size);
        *count = size;
        return true;
    }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntry&) override { return true; }
    bool Seek(FileEntry&, int64_t, FileSeekOrigin) override { return false; }
    uint64_t Position(FileEntry&) override { return 0; }
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry&) override { return bytes.size(); }

    std::vector<uint8_t> bytes;
    int readCalls = 0;
    int writeCalls = 0;
    std::vector<uint64_t> readSizes;
};

// Members are destroyed in reverse order, so the accessor goes before the handler it was opened
// with.
class DerozGeoStreamTest : public ::testing::Test
{
protected:
    void OpenWith(const size_t size)
    {
        spy.bytes.resize(size);
        // Times 7 the bytes run 0, 7, 14 and repeat after 256, so a word read from a position
        // wrong by fewer than 256 bytes differs.
        for (size_t i = 0; i < size; ++i)
            spy.bytes[i] = uint8_t(i * 7);
        FileEntry entry;
        entry.SetAccessHandler(&spy);
        // A failed ASSERT returns from this helper only; the test body goes on.
        ASSERT_TRUE(accessor.Open(entry, kFileOpenRead));
    }
    uint32_t WordAt(const size_t at) const
    {
        uint32_t value = 0;
        std::memcpy(&value, spy.bytes.data() + at, 4);
        return value;
    }

    SpyAccessorHandler spy;
    FileAccessor accessor;
};
} // namespace

TEST_F(DerozGeoStreamTest, SmallReadsComeFromOnePageAndCrossingReadsBypassIt)
{
    OpenWith(8192);
    DerozGeoStream stream(accessor);
    uint32_t value = 0;
    ASSERT_EQ(stream.Read(&value, 4, 1), 1u);
    EXPECT_EQ(value, WordAt(0));
    ASSERT_EQ(stream.Read(&value, 2, 2), 2u);
    EXPECT_EQ(value, WordAt(4));
    EXPECT_EQ(spy.readCalls, 1);

    // 4 bytes at 4094 cross the page: read straight, the window left.
    stream.SetPosition(4094);
    ASSERT_EQ(stream.Read(&value, 4, 1), 1u);
    EXPECT_EQ(value, WordAt(4094));
    EXPECT_EQ(spy.readCalls, 2);
    EXPECT_EQ(spy.readSizes.back(), 4u);
    // 12 is still in the first page, which the crossing read did not replace, so the count stays
    // 2.
    stream.SetPosition(12);
    ASSERT_EQ(stream.Read(&value, 4, 1), 1u);
    EXPECT_EQ(spy.readCalls, 2);
    EXPECT_EQ(stream.GetPosition(), 16u);
    EXPECT_TRUE(stream.IsOk());
}

TEST_F(DerozGeoStreamTest, AShortReadAtTheEndKeepsThePositionAndClearsOk)
{
    OpenWith(4096 + 10);
    DerozGeoStream stream(accessor);
    stream.SetPosition(4096 + 2);
    uint32_t values[4] = {};
    // 8 bytes remain: two whole elements of four asked for.
    EXPECT_EQ(stream.Read(values, 4, 4), 2u);
    EXPECT_EQ(values[0], WordAt(4098));
    // Two elements came back, yet the short count clears ok, and the position does not move on by
    // their 8 bytes.
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.GetPosition(), 4098u);

    // A later success does not make it ok again.
    stream.SetPosition(0);
    EXPECT_EQ(stream.Read(values, 4, 1), 1u);
    EXPECT_FALSE(stream.IsOk());
}

TEST_F(DerozGeoStreamTest, ZeroElementsAndPositionsPastTheEnd)
{
    OpenWith(100);
    DerozGeoStream stream(accessor);
    uint32_t value = 0xABCDu;
    EXPECT_EQ(stream.Read(&value, 4, 0), 0u);
    EXPECT_EQ(stream.Read(&value, 0, 3), 0u);
    EXPECT_EQ(value, 0xABCDu);
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(spy.readCalls, 0);
    EXPECT_TRUE(stream.IsOk());

    EXPECT_TRUE(stream.SetPosition(1000));
    EXPECT_TRUE(stream.IsOk());
    EXPECT_EQ(stream.Read(&value, 4, 1), 0u);
    EXPECT_FALSE(stream.IsOk());
}

TEST_F(DerozGeoStreamTest, AMegabyteInWordsIsOneReadPerPage)
{
    OpenWith(1 << 20);
    DerozGeoStream stream(accessor);
    uint32_t value = 0;
    // 64 bits, since 262144 words could overflow a 32-bit sum.
    uint64_t sum = 0;
    for (size_t i = 0; i < (1u << 20) / 4; ++i)
    {
        ASSERT_EQ(stream.Read(&value, 4, 1), 1u);
        sum += value;
    }
    // 2^20 bytes / 4096 = 256 pages.
    EXPECT_EQ(spy.readCalls, 256);
    uint64_t expected = 0;
    for (size_t at = 0; at < spy.bytes.size(); at += 4)
        expected += WordAt(at);
    EXPECT_EQ(sum, expected);
}

TEST_F(DerozGeoStreamTest, WrittenBytesReachTheFileWhenTheStreamEnds)
{
    OpenWith(0);
    {
        DerozGeoStream stream(accessor);
        const char text[] = "0123456789";
        EXPECT_EQ(stream.Write(text, 1, 10), 10u);
        // Nothing is written yet; the destructor at the closing brace sends the 10 bytes in one
        // call.
        EXPECT_EQ(spy.writeCalls, 0);
    }
    ASSERT_EQ(spy.bytes.size(), 10u);
    EXPECT_EQ(std::memcmp(spy.bytes.data(), "0123456789", 10), 0);
    EXPECT_EQ(spy.writeCalls, 1);

    // A write that leaves the window sends the window first; more than a
    // page goes straight to the file.
    {
        DerozGeoStream stream(accessor);
        const std::vector<uint8_t> large(5000, 0x5A);
        EXPECT_EQ(stream.Write("ab", 1, 2), 2u);
        EXPECT_EQ(stream.Write(large.data(), 1, large.size()), large.size());
        // 1 from the first stream, 1 for the window holding "ab" and 1 for the 5000 bytes, which
        // exceed a page of 4096. Nothing is left for the destructor to send.
        EXPECT_EQ(spy.writeCalls, 3);
        EXPECT_EQ(stream.GetPosition(), 5002u);
    }
    EXPECT_EQ(spy.writeCalls, 3);
    ASSERT_EQ(spy.bytes.size(), 5002u);
    EXPECT_EQ(spy.bytes[0], 'a');
    EXPECT_EQ(spy.bytes[5001], 0x5A);
}
