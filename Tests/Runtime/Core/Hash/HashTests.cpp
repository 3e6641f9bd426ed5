/*
 * Compares the engine's hash functions with independent references: plain reimplementations of
 * SpookyHash and two Murmur variants, zlib for CRC32, and known values. The comparisons run both
 * sides over the same bytes and seeds at many lengths, because the handling of the last bytes
 * depends on the length. Random input comes from generators with fixed seeds, so a failing length
 * can be reproduced.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <zlib.h>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Hash/FNVHash.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Hash/SpookyHash.h"

namespace
{
std::vector<uint8_t> RandomBytes(std::mt19937& rng, const size_t length)
{
    std::vector<uint8_t> bytes(length);
    for (uint8_t& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

// Builds the value byte by byte, so neither alignment nor the host's byte order matters. Bytes 34
// 12 (hex) with a count of 2 give 0x1234, a count of 0 gives 0, and the count must not exceed 8.
uint64_t LoadLittleEndian(const uint8_t* p, const int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= uint64_t(p[i]) << (8 * i);
    return value;
}

// k must lie in 1 to 63, since a shift by 64 is undefined; the rotation tables below stay within
// that.
uint64_t Rotate(const uint64_t x, const int k)
{
    return (x << k) | (x >> (64 - k));
}

// Reference SpookyHash V2 written from the algorithm's description, with the
// mixing rounds as index formulas rather than unrolled statements.
namespace ReferenceSpooky
{
constexpr uint64_t kConstant = 0xdeadbeefdeadbeefull;
constexpr int kMixRotations[12] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
constexpr int kEndRotations[12] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
constexpr int kShortMixRotations[12] = {50, 52, 30, 41, 54, 48, 38, 37, 62, 34, 5, 36};
constexpr int kShortEndRotations[11] = {15, 52, 26, 51, 28, 9, 47, 54, 32, 25, 63};

// The roles of the four words move on by one each step. Step 0 rotates h[2], adds h[3] to it and
// xors it into h[0]; step 1 does the same with h[3], h[0] and h[1].
void ShortMix(uint64_t* h)
{
    for (int k = 0; k < 12; ++k)
    {
        const int a = (2 + k) % 4, b = (3 + k) % 4, c = k % 4;
        h[a] = Rotate(h[a], kShortMixRotations[k]);
        h[a] += h[b];
        h[c] ^= h[a];
    }
}

void ShortEnd(uint64_t* h)
{
    for (int k = 0; k < 11; ++k)
    {
        const int x = (3 + k) % 4, y = (2 + k) % 4;
        h[x] ^= h[y];
        h[y] = Rotate(h[y], kShortEndRotations[k]);
        h[x] += h[y];
    }
}

void Hash(const uint8_t* message, const size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < 192)
    {
        uint64_t h[4] = {*hash1, *hash2, kConstant, kConstant};
        size_t position = 0;
        // Takes 32 bytes per pass while it can, then at most one pass of 16, so fewer than 16
        // bytes are left. A length of 50 goes 32, then 16, and leaves 2.
        while (length - position >= 16 && length > 15)
        {
            h[2] += LoadLittleEndian(message + position, 8);
            h[3] += LoadLittleEndian(message + position + 8, 8);
            ShortMix(h);
            const bool wholeChunk = length - position >= 32;
            if (wholeChunk)
            {
                h[0] += LoadLittleEndian(message + position + 16, 8);
                h[1] += LoadLittleEndian(message + position + 24, 8);
                position += 32;
            }
            else
            {
                position += 16;
            }
        }
        const size_t remainder = length - position;
        // The length goes into the top byte, which a length below 192 fits. The remaining bytes,
        // at most 15, are shifted no higher than bit 55 of h[3], just below it.
        h[3] += uint64_t(length) << 56;
        if (remainder == 0)
        {
            h[2] += kConstant;
            h[3] += kConstant;
        }
        for (size_t i = 0; i < remainder; ++i)
        {
            if (i < 8)
                h[2] += uint64_t(message[position + i]) << (8 * i);
            else
                h[3] += uint64_t(message[position + i]) << (8 * (i - 8));
        }
        ShortEnd(h);
        *hash1 = h[0];
        *hash2 = h[1];
        return;
    }

    uint64_t s[12];
    for (int i = 0; i < 12; ++i)
        s[i] = i % 3 == 0 ? *hash1 : (i % 3 == 1 ? *hash2 : kConstant);

    std::vector<uint8_t> padded(message, message + length);
    const size_t remainder = length % 96;
    // Padding reaches the next multiple of 96 even when nothing is left over: 200 bytes become 288
    // with 8 in the last byte, and 192 bytes become 288 with an extra block of zeros.
    padded.resize(length - remainder + 96, 0);
    padded.back() = uint8_t(remainder);

    const size_t blocks = padded.size() / 96;
    for (size_t block = 0; block < blocks; ++block)
    {
        uint64_t data[12];
        for (int i = 0; i < 12; ++i)
            data[i] = LoadLittleEndian(&padded[block * 96 + i * 8], 8);
        // Every block but the last is mixed as it is added; the last one, holding the padding, is
        // only added and then goes through the three end rounds.
        if (block + 1 < blocks)
        {
            for (int i = 0; i < 12; ++i)
            {
                s[i] += data[i];
                s[(i + 2) % 12] ^= s[(i + 10) % 12];
                s[(i + 11) % 12] ^= s[i];
                s[i] = Rotate(s[i], kMixRotations[i]);
                s[(i + 11) % 12] += s[(i + 1) % 12];
            }
        }
        else
        {
            for (int i = 0; i < 12; ++i)
                s[i] += data[i];
            for (int round = 0; round < 3; ++round)
            {
                for (int i = 0; i < 12; ++i)
                {
                    s[(i + 11) % 12] += s[(i + 1) % 12];
                    s[(i + 2) % 12] ^= s[(i + 11) % 12];
                    s[(i + 1) % 12] = Rotate(s[(i + 1) % 12], kEndRotations[i]);
                }
            }
        }
    }
    *hash1 = s[0];
    *hash2 = s[1];
}
} // namespace ReferenceSpooky

// The length enters through the start value, and the tail step is skipped when the length is a
// multiple of 8. With 20 bytes, two words are mixed and the last 4 bytes go in as one value.
uint64_t ReferenceMurmur64A(const uint8_t* data, const int length, const uint64_t seed)
{
    const uint64_t m = 0xc6a4a7935bd1e995ull;
    uint64_t h = seed ^ (uint64_t(length) * m);
    int i = 0;
    for (; i + 8 <= length; i += 8)
    {
        uint64_t k = LoadLittleEndian(data + i, 8);
        k *= m;
        k ^= k >> 47;
        k *= m;
        h ^= k;
        h *= m;
    }
    if (length - i > 0)
    {
        h ^= LoadLittleEndian(data + i, length - i);
        h *= m;
    }
    h ^= h >> 47;
    h *= m;
    h ^= h >> 47;
    return h;
}

uint32_t ReferenceMurmur2A(const uint8_t* data, const int length, const uint32_t seed)
{
    const uint32_t m = 0x5bd1e995u;
    const auto mix = [m](uint32_t& h, uint32_t k)
    {
        k *= m;
        k ^= k >> 24;
        k *= m;
        h *= m;
        h ^= k;
    };
    uint32_t h = seed;
    int i = 0;
    for (; i + 4 <= length; i += 4)
        mix(h, uint32_t(LoadLittleEndian(data + i, 4)));
    // The tail is mixed even when it is empty, as k = 0 still multiplies h by m, and the length
    // follows as a word of its own. Six bytes give three mixes: bytes 0 to 3, bytes 4 and 5, then
    // the number 6.
    mix(h, uint32_t(LoadLittleEndian(data + i, length - i)));
    mix(h, uint32_t(length));
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

uint32_t Avalanche(uint32_t h)
{
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
} // namespace

TEST(CRC32Tests, CheckValueAndSplitUpdates)
{
    const char* digits = "123456789";
    EXPECT_EQ(CRC32Finalize(CRC32Update(CRC32Init(), digits, 9)), 0xCBF43926u);

    // The state passed between updates is not finalized, so 4 and then 5 bytes give the same value
    // as 9 at once.
    uint32_t crc = CRC32Init();
    crc = CRC32Update(crc, digits, 4);
    crc = CRC32Update(crc, digits + 4, 5);
    EXPECT_EQ(CRC32Finalize(crc), 0xCBF43926u);

    EXPECT_EQ(CRC32Update(0x12345678u, nullptr, 0), 0x12345678u);
    EXPECT_EQ(CRC32Update(0x12345678u, digits, 0), 0x12345678u);
}

TEST(CRC32Tests, EqualsZlibOnRandomBuffers)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 1000; ++i)
    {
        // Lengths run from 0 to 4096; at 0 the vector may hand out a null pointer.
        const std::vector<uint8_t> bytes = RandomBytes(rng, rng() % 4097);
        const uint32_t engine = CRC32Finalize(CRC32Update(CRC32Init(), bytes.data(), bytes.size()));
        const uint32_t zlib = uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
        ASSERT_EQ(engine, zlib) << bytes.size();
    }
}

TEST(SpookyHashTests, AgreesWithReferenceAroundEveryBoundary)
{
    std::mt19937 rng(17);
    const std::vector<uint8_t> bytes = RandomBytes(rng, 1024);
    // This range crosses the 16 and 32 byte steps of the short form, the switch at 192 and several
    // 96-byte block ends. The second seed is the complement of the first, so swapping the two
    // would show.
    for (size_t length = 0; length <= 600; ++length)
    {
        for (const uint64_t seed : {0ull, 0x0123456789abcdefull})
        {
            uint64_t a1 = seed, a2 = ~seed;
            uint64_t b1 = seed, b2 = ~seed;
            SpookyHash::Hash128(bytes.data(), length, &a1, &a2);
            ReferenceSpooky::Hash(bytes.data(), length, &b1, &b2);
            ASSERT_EQ(a1, b1) << length;
            ASSERT_EQ(a2, b2) << length;
        }
    }
}

TEST(SpookyHashTests, PublishedValuesOfTheReferenceTestBuffer)
{
    // The reference test: bytes i + 128, both seeds 0, low 32 bits of hash1.
    uint8_t buffer[16];
    for (int i = 0; i < 16; ++i)
        buffer[i] = uint8_t(i + 128);
    const uint32_t expected[16] = {0x6bf50919u, 0x70de1d26u, 0xa2b37298u, 0x35bc5fbfu, 0x8223b279u, 0x5bcb315eu,
                                   0x53fe88a1u, 0xf9f1a233u, 0xee193982u, 0x54f86f29u, 0xc8772d36u, 0x9ed60886u,
                                   0x5f23d1dau, 0x1ed9f474u, 0xf2ef0c89u, 0x83ec01f9u};
    for (size_t length = 0; length < 16; ++length)
    {
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(buffer, length, &h1, &h2);
        EXPECT_EQ(uint32_t(h1), expected[length]) << length;
    }
}

TEST(SpookyHashTests, ShortAndLongFormsSplitAt192Bytes)
{
    // A 191-byte message reads all its bytes through the short form; 192 and
    // more switch to the block form, so the two disagree with a short-form-only
    // reference exactly from 192 on.
    std::vector<uint8_t> bytes(192, 0xAB);
    uint64_t h1 = 1, h2 = 2, r1 = 1, r2 = 2;
    SpookyHash::Hash128(bytes.data(), 191, &h1, &h2);
    ReferenceSpooky::Hash(bytes.data(), 191, &r1, &r2);
    EXPECT_EQ(h1, r1);
    uint64_t l1 = 1, l2 = 2;
    SpookyHash::Hash128(bytes.data(), 192, &l1, &l2);
    EXPECT_NE(l1, h1);
}

TEST(MurmurHashTests, AgreeWithReferencesForEveryTailLength)
{
    std::mt19937 rng(23);
    const std::vector<uint8_t> bytes = RandomBytes(rng, 300);
    for (int length = 0; length <= 300; ++length)
    {
        for (const uint64_t seed : {0ull, 0xdeadbeef186726feull})
            ASSERT_EQ(MurmurHash64A(bytes.data(), length, seed), ReferenceMurmur64A(bytes.data(), length, seed));
        for (const uint32_t seed : {0u, 0x9747b28cu})
            ASSERT_EQ(MurmurHash2(bytes.data(), length, seed), ReferenceMurmur2A(bytes.data(), length, seed));
    }
    // Zero bytes with seed 0: only t = 0 and the length 0 are mixed in.
    EXPECT_EQ(MurmurHash2(nullptr, 0, 0), 0u);
    EXPECT_EQ(MurmurHash64A(nullptr, 0, 0), 0u);
}

TEST(FNVHashTests, SignExtendedBytesAndFinalAvalanche)
{
    EXPECT_EQ(HashStringFNV(""), Avalanche(2166136261u));

    uint32_t h = 2166136261u;
    // The xor comes before the multiplication. Both bytes are below 0x80, so sign extension does
    // not change them.
    for (const uint32_t b : {0x61u, 0x62u})
        h = (h ^ b) * 16777619u;
    EXPECT_EQ(HashStringFNV("ab"), Avalanche(h));

    // "\xe9" acts as 0xFFFFFFE9.
    EXPECT_EQ(HashStringFNV("\xe9"), Avalanche((2166136261u ^ 0xFFFFFFE9u) * 16777619u));
    EXPECT_NE(HashStringFNV("\xe9"), Avalanche((2166136261u ^ 0xE9u) * 16777619u));
}

TEST(Hash128Tests, ToStringWritesBytesInMemoryOrder)
{
    EXPECT_EQ(Hash128ToString(Hash128()), "00000000000000000000000000000000");
    // Each 64-bit half is written from its lowest byte up, so the first half begins with ef and
    // ends with 01, and the second follows from 10 to fe.
    EXPECT_EQ(Hash128ToString(Hash128(0x0123456789abcdefull, 0xfedcba9876543210ull)),
              "efcdab89674523011032547698badcfe");
}
