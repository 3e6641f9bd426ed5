/*
 * Writes commands and data blocks into a StreamBuffer, then compares raw bytes at fixed offsets,
 * so that a change of layout shows up here before it confuses a reader. ValueAt peeks at an offset
 * without moving the read position, and StreamPattern supplies contents that reveal misplaced
 * chunks. The large-block test also hands the stream to a GfxDeviceWorker, since writer and reader
 * must decide alike whether a block is in-line or streamed. The last test checks the command table
 * instead of a stream.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Device/Threaded/GfxCommandWriter.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"

// The byte layout of commands in the stream, read back on one thread.

namespace
{
// Nothing drains the ring while a test writes, so a streamed block has to fit whole. The largest
// here takes 4 + 1024 * 4100 + 8 = 4198412 of the 8388608 bytes.
constexpr int32_t kRingSize = 8 * 1024 * 1024;
constexpr uint32_t kHalfRing = kRingSize / 2;

template <class T>
T ValueAt(const StreamBuffer& stream, const size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(stream.GetBuffer()) + offset, sizeof(T));
    return value;
}

// i * 31 alone repeats every 256 bytes, which would make the 4096-byte chunks equal. Adding i /
// 4096 tells neighbours apart: byte 0 is 0, while byte 4096 is 126976 + 1, which is 1 modulo 256.
std::vector<uint8_t> StreamPattern(const size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + i / 4096);
    return bytes;
}
} // namespace

TEST(GfxCommandStreamTest, ABooleanIsTheFirstByteOfAFourByteSlot)
{
    StreamBuffer stream(StreamBuffer::kModeGrowable, 64);
    GfxCommandWriter::Write<kGfxCommandSetWireframe>(stream, true);
    EXPECT_EQ(stream.GetCurrentSize(), 8);
    EXPECT_EQ(ValueAt<int32_t>(stream, 0), kGfxCommandSetWireframe);
    EXPECT_NE(ValueAt<uint8_t>(stream, 4), 0);

    // Only the first byte counts when it is read.
    const uint8_t slots[2][4] = {{0x80, 0, 0, 0}, {0, 0xFF, 0xFF, 0xFF}};
    // A read moves on by a whole slot, so the second call starts at the second row. Tested as a
    // 32-bit word, that row would wrongly count as true.
    StreamBuffer view;
    view.CreateReadOnly(slots, sizeof(slots));
    EXPECT_TRUE(GfxCommandStream::ReadField<bool>(view));
    EXPECT_FALSE(GfxCommandStream::ReadField<bool>(view));
}

TEST(GfxCommandStreamTest, AnAddressAfterAnIdStartsAtTheNextEightByteBoundary)
{
    struct Case
    {
        int leadingWords;
        size_t addressOffset;
    };
    // 4 fill bytes follow the id only when the id began on an 8-byte boundary.
    const Case cases[] = {{0, 8}, {1, 8}, {2, 16}, {3, 16}};
    // With 1 leading word the id fills bytes 4 to 7 and the address follows at 8. With 2 the id
    // fills 8 to 11, bytes 12 to 15 are fill, and the address lands at 16.
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.leadingWords);
        StreamBuffer stream(StreamBuffer::kModeGrowable, 64);
        for (int i = 0; i < testCase.leadingWords; ++i)
            GfxCommandStream::WriteField<int32_t>(stream, 0);
        void* const context = &stream;
        GfxCommandWriter::WriteHeader<kGfxCommandSetActiveContext>(stream, context);
        EXPECT_EQ(static_cast<size_t>(stream.GetCurrentSize()), testCase.addressOffset + 8);
        EXPECT_EQ(ValueAt<void*>(stream, testCase.addressOffset), context);
    }
}

TEST(GfxCommandStreamTest, FixedPartsWithoutTheirOptionalData)
{
    // UpdateBuffer without data: the id, 4 fill bytes and the 32-byte record.
    StreamBuffer buffer(StreamBuffer::kModeGrowable, 256);
    GfxCommandWriter::UpdateBuffer(buffer, nullptr, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 4096, nullptr, 0);
    EXPECT_EQ(buffer.GetCurrentSize(), 8 + 32);
    EXPECT_EQ(ValueAt<uint64_t>(buffer, 24), 4096u);
    EXPECT_EQ(ValueAt<uint32_t>(buffer, 36), 0u);

    // A sparse tile without data: six words and no block.
    StreamBuffer tile(StreamBuffer::kModeGrowable, 256);
    // 512 is passed beside the null pointer, yet the fifth word, at 4 + 16, must read 0, or a
    // reader would look for a block that was not written.
    GfxCommandWriter::UploadSparseTextureTile(tile, 15, 1, 2, 0, nullptr, 512, 16);
    EXPECT_EQ(tile.GetCurrentSize(), 4 + 24);
    EXPECT_EQ(ValueAt<uint32_t>(tile, 20), 0u);

    // Upload flag bit 0: only the caller's address travels, after the ten words.
    StreamBuffer upload(StreamBuffer::kModeGrowable, 256);
    const std::vector<uint8_t> pixels = StreamPattern(1024);
    GfxCommandWriter::UploadTexture2D(upload, 11, kTexDim2D, pixels.data(), pixels.size(), 16, 16,
                                      static_cast<TextureFormat>(4), 1, 1u, kTexColorSpaceLinear, 0);
    // The id and the ten words make 44 bytes, and the address needs a multiple of 8, hence 48. The
    // pixels themselves are not in the stream, so the caller's memory has to stay valid until the
    // command has run.
    EXPECT_EQ(upload.GetCurrentSize(), 48 + 8);
    EXPECT_EQ(ValueAt<const uint8_t*>(upload, 48), pixels.data());
}

TEST(GfxCommandStreamTest, BlocksAboveHalfTheRingStreamInChunks)
{
    struct Case
    {
        const char* name;
        StreamBuffer::Mode mode;
        uint32_t size;
        bool streamed;
    };
    const Case cases[] = {
        {"half the ring in-line", StreamBuffer::kModeThreaded, kHalfRing, false},
        {"one byte more streamed", StreamBuffer::kModeThreaded, kHalfRing + 1, true},
        {"a recording keeps it in-line", StreamBuffer::kModeGrowable, kHalfRing + 1, false},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        StreamBuffer stream(testCase.mode, kRingSize);
        const std::vector<uint8_t> block = StreamPattern(testCase.size);
        GfxCommandWriter::WriteBufferData(stream, block.data(), block.size(), false);

        const uint8_t* const bytes = static_cast<const uint8_t*>(stream.GetBuffer());
        if (testCase.streamed)
        {
            // The size, then chunks of 4096 bytes each followed by the marker.
            EXPECT_EQ(ValueAt<uint32_t>(stream, 0), testCase.size);
            EXPECT_EQ(std::memcmp(bytes + 4, block.data(), 4096), 0);
            EXPECT_EQ(ValueAt<uint32_t>(stream, 4 + 4096), StreamBuffer::kStreamingMarker);
            EXPECT_EQ(std::memcmp(bytes + 8 + 4096, block.data() + 4096, 4096), 0);
            // 4194305 bytes make 1024 full chunks and 1 byte over, so the last chunk starts at 4 +
            // 1024 * 4100 = 4198404. Its single byte is padded to 4 before the marker.
            const size_t lastChunk = 4 + size_t(testCase.size / 4096) * (4096 + 4);
            EXPECT_EQ(bytes[lastChunk], block.back());
            EXPECT_EQ(ValueAt<uint32_t>(stream, lastChunk + 4), StreamBuffer::kStreamingMarker);
        }
        else
        {
            EXPECT_EQ(std::memcmp(bytes, block.data(), block.size()), 0);
        }

        // The reader makes the same choice and hands out the same bytes.
        StreamBuffer view;
        StreamBuffer* reader = &stream;
        if (testCase.mode == StreamBuffer::kModeGrowable)
        {
            view.CreateReadOnly(stream.GetBuffer(), stream.GetCurrentSize());
            reader = &view;
        }
        GfxDeviceWorker worker(4, reader);
        const uint8_t* const received =
            static_cast<const uint8_t*>(worker.ReadBufferData(*reader, block.size(), false));
        ASSERT_NE(received, nullptr);
        EXPECT_EQ(std::memcmp(received, block.data(), block.size()), 0);
        // Markers break up a streamed block, so the worker gathers it in its temporary block. An
        // in-line block must not grow that capacity to its own size.
        EXPECT_EQ(worker.GetTemporaryBlockCapacity() >= block.size(), testCase.streamed);
    }
}

TEST(GfxCommandStreamTest, TheTableNamesEveryCommandAndLeavesTheGaps)
{
    EXPECT_STREQ(GetGfxCommandInfo(kGfxCommandInvalidateState).name, "InvalidateState");
    EXPECT_EQ(GetGfxCommandInfo(kGfxCommandQuit).flags, kGfxCommandFlush | kGfxCommandSync);
    EXPECT_EQ(GetGfxCommandInfo(kGfxCommandUploadTexture2D).flags,
              kGfxCommandFlush | kGfxCommandRelease | kGfxCommandAlwaysWhenThreaded | kGfxCommandSpoilsRecording);
    int handled = 0;
    // The loop goes one id beyond each end, so it also shows that an id out of range yields an
    // entry without a name.
    for (int32_t id = kGfxCommandFirst - 1; id <= kGfxCommandLast + 1; ++id)
        handled += GetGfxCommandInfo(id).name != nullptr ? 1 : 0;
    // 163 ids less the 18 without a handler.
    EXPECT_EQ(handled, 145);
    for (const int32_t gap : {10002, 10092, 10107, 10112, 10118, 10126, 10148, 10164})
        EXPECT_EQ(GetGfxCommandInfo(gap).name, nullptr) << gap;
}
