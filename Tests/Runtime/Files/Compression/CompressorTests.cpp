/*
 * Checks the codecs handed out by the compression factories: which types exist, whether data
 * survives a round trip, and how bad input or too little room is refused. Sizes are passed by
 * pointer, going in as the bytes available and coming back as the bytes used or produced. LZ4 is
 * tested in single calls, LZMA both in single calls and as a stream whose state lives between
 * calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Files/Archive/ArchiveTestWriter.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/Compression/Compressor.h"

using namespace ArchiveTestWriter;

namespace
{
// Lets a unique_ptr give the decompressor back through its factory's own delete function, with the
// label it was created with, even when an assertion leaves the test early.
struct DecompressorDeleter
{
    void operator()(IDecompressor* decompressor) const { DeleteDecompressor(decompressor, MemoryLabel::File); }
};
} // namespace

TEST(CompressorTests, FactoriesAnswerTheTypesThisEngineHas)
{
    struct Case
    {
        int32_t type;
        bool compressor;
        int32_t decompressorType; // -1: none
    };
    const Case cases[] = {
        {kCompressionNone, false, -1},
        {kCompressionLZMA, false, kCompressionLZMA},
        {kCompressionLZ4, true, kCompressionLZ4},
        {kCompressionLZ4HC, false, kCompressionLZ4},
        {4, false, -1},
    };
    for (const Case& c : cases)
    {
        ICompressor* compressor = CreateCompressor(c.type, MemoryLabel::File);
        EXPECT_EQ(compressor != nullptr, c.compressor) << c.type;
        // For types without a codec the pointer is null, so both delete functions must accept
        // null.
        DeleteCompressor(compressor, MemoryLabel::File);

        IDecompressor* decompressor = CreateDecompressor(c.type, MemoryLabel::File);
        EXPECT_EQ(decompressor != nullptr ? decompressor->GetCompressionType() : -1, c.decompressorType) << c.type;
        DeleteDecompressor(decompressor, MemoryLabel::File);
    }
}

TEST(CompressorTests, Lz4RoundTripsAndBoundsItsOutput)
{
    ICompressor* compressor = CreateCompressor(kCompressionLZ4, MemoryLabel::File);
    // LZ4's worst case is size + size / 255 + 16, so 255 gives 255 + 1 + 16 = 272. Inputs above
    // 0x7E000000 bytes are not supported and give 0.
    EXPECT_EQ(compressor->GetMaxCompressedSize(255), 272u);
    EXPECT_EQ(compressor->GetMaxCompressedSize(0x7E000001), 0u);

    const Bytes text = MakeText(100000, 7);
    Bytes compressed(compressor->GetMaxCompressedSize(static_cast<uint32_t>(text.size())));
    // Goes in as the room in the buffer, 100408 bytes for this text, and comes back as the
    // compressed size.
    uint32_t compressedSize = static_cast<uint32_t>(compressed.size());
    ASSERT_TRUE(
        compressor->Compress(text.data(), static_cast<uint32_t>(text.size()), compressed.data(), &compressedSize, 5));
    EXPECT_LT(compressedSize, text.size());

    // Noise does not fit in its own size: refused rather than cut short.
    const Bytes noise = MakeNoise(4096, 3);
    // The room is 4096 bytes, while the worst case for this input is 4096 + 16 + 16 = 4128.
    Bytes room(noise.size());
    uint32_t roomSize = static_cast<uint32_t>(room.size());
    EXPECT_FALSE(compressor->Compress(noise.data(), 4096, room.data(), &roomSize, 5));
    void* state = nullptr;
    // This compressor works in single calls and has no streaming mode.
    EXPECT_FALSE(compressor->BeginStream(&state, 5));
    DeleteCompressor(compressor, MemoryLabel::File);

    std::unique_ptr<IDecompressor, DecompressorDeleter> decompressor(
        CreateDecompressor(kCompressionLZ4, MemoryLabel::File));
    Bytes output(text.size());
    uint32_t outputSize = static_cast<uint32_t>(output.size());
    ASSERT_TRUE(decompressor->Decompress(compressed.data(), &compressedSize, output.data(), &outputSize));
    EXPECT_EQ(outputSize, text.size());
    EXPECT_EQ(output, text);

    // Too little room, or damaged input, fails without writing past the room.
    uint32_t smallRoom = 1000;
    EXPECT_FALSE(decompressor->Decompress(compressed.data(), &compressedSize, output.data(), &smallRoom));
    Bytes damaged(compressed.begin(), compressed.begin() + compressedSize);
    // One flipped byte in the middle and three missing at the end damage both the content and the
    // length of the block.
    damaged[damaged.size() / 2] ^= 0xFF;
    damaged.resize(damaged.size() - 3);
    uint32_t damagedSize = static_cast<uint32_t>(damaged.size());
    // Set again because the earlier call wrote its result here. The full room makes sure that the
    // damage, not a lack of space, causes the failure.
    outputSize = static_cast<uint32_t>(output.size());
    EXPECT_FALSE(decompressor->Decompress(damaged.data(), &damagedSize, output.data(), &outputSize));
}

TEST(CompressorTests, LzmaOneShotReportsConsumedAndProducedBytes)
{
    const Bytes text = MakeText(50000, 11);
    const Bytes encoded = LzmaEncode(text);
    std::unique_ptr<IDecompressor, DecompressorDeleter> decompressor(
        CreateDecompressor(kCompressionLZMA, MemoryLabel::File));

    Bytes output(text.size());
    uint32_t sourceSize = static_cast<uint32_t>(encoded.size());
    uint32_t outputSize = static_cast<uint32_t>(output.size());
    ASSERT_TRUE(decompressor->Decompress(encoded.data(), &sourceSize, output.data(), &outputSize));
    EXPECT_EQ(outputSize, text.size());
    // Just an upper bound is checked, which leaves room for input that is unread when the output
    // is full.
    EXPECT_LE(sourceSize, encoded.size());
    EXPECT_EQ(output, text);

    // Fewer than the 5 property bytes cannot even start.
    uint32_t tiny = 4;
    EXPECT_FALSE(decompressor->Decompress(encoded.data(), &tiny, output.data(), &outputSize));
}

// The decoder keeps its state between calls: feeding the stream one byte at a
// time, into windows of any size, gives the one-call result.
TEST(CompressorTests, LzmaStreamFedOneByteAtATimeEqualsOneCall)
{
    const Bytes text = MakeText(40000, 5);
    const Bytes encoded = LzmaEncode(text);
    std::unique_ptr<IDecompressor, DecompressorDeleter> decompressor(
        CreateDecompressor(kCompressionLZMA, MemoryLabel::File));

    void* state = nullptr;
    // The state pointer starts as null, and the first BeginStream fills it in.
    ASSERT_TRUE(decompressor->BeginStream(&state));
    Bytes whole(text.size());
    uint32_t sourceSize = static_cast<uint32_t>(encoded.size());
    uint32_t outputSize = static_cast<uint32_t>(whole.size());
    ASSERT_TRUE(decompressor->DecompressStream(state, encoded.data(), &sourceSize, whole.data(), &outputSize, true));
    EXPECT_EQ(outputSize, text.size());
    EXPECT_EQ(whole, text);

    // The same state, reset, fed byte by byte. The properties need 5 bytes.
    ASSERT_TRUE(decompressor->BeginStream(&state));
    Bytes pieces(text.size());
    size_t consumed = 0;
    size_t produced = 0;
    uint32_t noInput = 4;
    uint32_t room = 1;
    // The loop below starts again at byte 0 without another BeginStream, so this refused call must
    // leave the state as it was.
    EXPECT_FALSE(decompressor->DecompressStream(state, encoded.data(), &noInput, pieces.data(), &room, false));
    while (produced < text.size() && consumed < encoded.size())
    {
        // The first call passes the 5 property bytes together, as fewer are refused. After that
        // one byte is passed at a time.
        uint32_t give = consumed == 0 ? 5 : 1;
        // The window is all the room that is left. The call replaces it with the bytes produced,
        // which can be 0 when one input byte completes nothing.
        uint32_t outputRoom = static_cast<uint32_t>(text.size() - produced);
        const bool final = consumed + give == encoded.size();
        ASSERT_TRUE(decompressor->DecompressStream(state, encoded.data() + consumed, &give, pieces.data() + produced,
                                                   &outputRoom, final));
        // Advances by what the decoder reports as consumed, not by what was offered.
        consumed += give;
        produced += outputRoom;
    }
    decompressor->EndStream(state);
    EXPECT_EQ(produced, text.size());
    EXPECT_EQ(pieces, text);

    // A null state is refused.
    uint32_t size = 10;
    EXPECT_FALSE(decompressor->DecompressStream(nullptr, encoded.data(), &size, pieces.data(), &size, false));
}
