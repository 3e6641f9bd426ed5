/*
 * Packs floats, unsigned integers and unit quaternions into byte arrays at a fixed number of bits
 * per item, and unpacks them again. An encoder settles the bit size, sizes and zeroes the array,
 * then appends codes through BitWriter. A decoder first checks the item count against the bytes
 * present, because BitReader would silently read missing bytes as 0. Both sides share one bit
 * layout and mirror each other's scaling, so they have to change together.
 */
#include "Runtime/Graphics/Meshes/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
constexpr int kMaxBitSize = 32;

// 2^bits - 1 without overflow at 32 bits.
uint64_t MaxCode(const uint32_t bits)
{
    return (uint64_t(1) << bits) - 1;
}

uint32_t ByteCount(const uint64_t items, const uint32_t bitSize)
{
    return static_cast<uint32_t>((items * bitSize + 7) / 8);
}

// Appends items to a zero-filled byte array, a run of at most 8 - (bit
// position) bits at a time.
class BitWriter
{
public:
    explicit BitWriter(uint8_t* data) : m_Data(data) {}

    // An item may straddle bytes. A 5-bit 0b10110 written at position 6 puts its low bits 0b10
    // into bits 6 and 7, then the remaining 0b101 into bits 0 to 2 of the next byte.
    void Write(uint32_t value, const uint32_t bits)
    {
        uint32_t left = bits;
        while (left > 0)
        {
            const uint32_t shift = static_cast<uint32_t>(m_Position & 7);
            const uint32_t run = std::min(left, 8 - shift);
            const uint32_t mask = (1u << run) - 1;
            m_Data[m_Position >> 3] |= static_cast<uint8_t>((value & mask) << shift);
            value = run == 32 ? 0 : value >> run;
            left -= run;
            m_Position += run;
        }
    }

private:
    uint8_t* m_Data;
    uint64_t m_Position = 0;
};

// Reads items of up to 32 bits; the caller has checked that they lie inside
// the data. Eight bytes are loaded at once where the data has them.
class BitReader
{
public:
    BitReader(const uint8_t* data, const uint32_t size, const uint64_t position)
        : m_Data(data), m_Size(size), m_Position(position)
    {
    }

    uint32_t Read(const uint32_t bits)
    {
        // Zero-width items read as 0 without touching the data, which may be empty.
        if (bits == 0)
            return 0;
        const uint64_t byte = m_Position >> 3;
        const uint32_t shift = static_cast<uint32_t>(m_Position & 7);
        uint64_t word = 0;
        // The shift is at most 7 and an item at most 32 bits, so 39 bits suffice and one
        // eight-byte load holds the whole item.
        if (byte + 8 <= m_Size)
        {
            std::memcpy(&word, m_Data + byte, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            word = __builtin_bswap64(word);
#endif
        }
        else
        {
            // Fewer than eight bytes remain, so a full load would run past the end; absent high
            // bytes stay 0.
            for (uint64_t i = byte; i < m_Size; ++i)
                word |= uint64_t(m_Data[i]) << ((i - byte) * 8);
        }
        m_Position += bits;
        return static_cast<uint32_t>((word >> shift) & MaxCode(bits));
    }

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Position;
};

template <class Value>
void EncodeIntegers(PackedIntVector& vector, const Value* values, const int count)
{
    vector.m_NumItems = static_cast<uint32_t>(std::max(count, 0));
    uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    uint32_t bits = 0;
    // Finds the width of the largest value: 5 (0b101) gives 3 bits, 0 gives none. The bound is
    // tested first because shifting a 32-bit value by 32 is undefined.
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    vector.m_BitSize = static_cast<uint8_t>(bits);
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(ByteCount(vector.m_NumItems, bits), 0);
    if (bits == 0)
        return;
    BitWriter writer(vector.m_Data.data());
    for (int i = 0; i < count; ++i)
        writer.Write(values[i], bits);
}

template <class Value>
bool DecodeIntegers(const PackedIntVector& vector, Value* destination)
{
    if (!PackedBitVector::HoldsItems(vector.m_NumItems, vector.m_BitSize, static_cast<uint32_t>(vector.m_Data.size())))
        return false;
    BitReader reader(vector.m_Data.data(), static_cast<uint32_t>(vector.m_Data.size()), 0);
    // The cast keeps the low bits when items are wider than Value: 0x12345 read into 16 bits
    // becomes 0x2345.
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
        destination[i] = static_cast<Value>(reader.Read(vector.m_BitSize));
    return true;
}

constexpr uint32_t kQuaternionBits = 32;
constexpr uint32_t kQuaternionBytes = kQuaternionBits / 8;

// The component after the dropped one, wrapping from w to x, gets 9 bits so that the total is 3 +
// 9 + 10 + 10 = 32.
uint32_t QuaternionComponentBits(const int component, const int dropped)
{
    return component == ((dropped + 1) & 3) ? 9 : 10;
}
} // namespace

namespace PackedBitVector
{
bool HoldsItems(const uint32_t items, const uint32_t bitSize, const uint32_t dataBytes)
{
    // The 64-bit products cannot wrap, whatever counts a file supplies. 3 items of 5 bits fit in 2
    // bytes (15 <= 16), 4 do not (20 > 16).
    return bitSize <= kMaxBitSize && uint64_t(items) * bitSize <= uint64_t(dataBytes) * 8;
}

void EncodeFloats(PackedFloatVector& vector, const float* source, const int itemsPerChunk, const int chunkStride,
                  const int chunkCount, int bitSize, const bool growBitSize)
{
    const auto item = [&](const int chunk, const int index)
    {
        float value;
        std::memcpy(&value,
                    reinterpret_cast<const uint8_t*>(source) + ptrdiff_t(chunk) * chunkStride +
                        ptrdiff_t(index) * ptrdiff_t(sizeof(float)),
                    sizeof(float));
        return value;
    };

    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            minimum = std::min(minimum, item(chunk, i));
            maximum = std::max(maximum, item(chunk, i));
        }
    }

    const float range = maximum - minimum;
    // Keeps the step between codes about as fine for a wide range as for a range of 1: range 10
    // adds ceil(3.32) = 4 bits, range 0.2 adds ceil(-2.32) = -2.
    if (range > 0.0f && growBitSize)
        bitSize += static_cast<int>(std::ceil(std::log2(range)));
    vector.m_Range = range;
    vector.m_Start = minimum;
    vector.m_NumItems = static_cast<uint32_t>(std::max(itemsPerChunk, 0) * std::max(chunkCount, 0));
    // A shrinking growth (range below 1) stops at 0 bits.
    const uint32_t bits = minimum == maximum ? 0 : static_cast<uint32_t>(std::clamp(bitSize, 0, kMaxBitSize));
    vector.m_BitSize = static_cast<uint8_t>(bits);
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(ByteCount(vector.m_NumItems, bits), 0);
    // With 0 bits the decoder gives m_Start for each item, which is exact for constant input.
    if (bits == 0)
        return;

    const float scale = range > 0.0f ? 1.0f / range : 0.0f;
    // Double, since a float cannot hold 2^32 - 1 and would round it up to 2^32, past the range of
    // the cast below.
    const double maxCode = static_cast<double>(MaxCode(bits));
    BitWriter writer(vector.m_Data.data());
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const float t = std::clamp((item(chunk, i) - minimum) * scale, 0.0f, 1.0f);
            // Adding 0.5 rounds to the nearest code: 0.5 in a range of 0 to 2 at 8 bits gives t =
            // 0.25, then 63.75 + 0.5, so code 64, which decodes to about 0.502.
            writer.Write(static_cast<uint32_t>(maxCode * t + 0.5), bits);
        }
    }
}

bool DecodeFloats(const PackedFloatVector& vector, float* destination, const int itemsPerChunk, const int chunkStride,
                  const int firstItem, int chunkCount)
{
    if (itemsPerChunk < 0 || firstItem < 0 || uint32_t(firstItem) > vector.m_NumItems)
        return false;
    // Only whole chunks count: with 10 items, firstItem 1 and 4 per chunk, 9 / 4 = 2 chunks are
    // decoded and the last item is left out.
    if (chunkCount == -1)
        chunkCount =
            itemsPerChunk == 0 ? 0 : static_cast<int>((vector.m_NumItems - uint32_t(firstItem)) / itemsPerChunk);
    if (chunkCount < 0)
        return false;
    const uint64_t lastItem = uint64_t(firstItem) + uint64_t(chunkCount) * uint64_t(itemsPerChunk);
    if (lastItem > vector.m_NumItems ||
        !HoldsItems(vector.m_NumItems, vector.m_BitSize, static_cast<uint32_t>(vector.m_Data.size())))
        return false;

    const uint32_t bits = vector.m_BitSize;
    // At 0 bits MaxCode is 0 and cannot be the divisor; the scale chosen instead has no effect, as
    // each code reads as 0.
    const double scale = bits != 0 ? double(vector.m_Range) / double(MaxCode(bits)) : double(vector.m_Range);
    const double start = vector.m_Start;
    // Fixed-width items allow a start anywhere: item 3 at 10 bits begins at bit 30.
    BitReader reader(vector.m_Data.data(), static_cast<uint32_t>(vector.m_Data.size()), uint64_t(firstItem) * bits);
    uint8_t* chunkStart = reinterpret_cast<uint8_t*>(destination);
    for (int chunk = 0; chunk < chunkCount; ++chunk, chunkStart += chunkStride)
    {
        float* const out = reinterpret_cast<float*>(chunkStart);
        for (int i = 0; i < itemsPerChunk; ++i)
            out[i] = static_cast<float>(scale * reader.Read(bits) + start);
    }
    return true;
}

void EncodeIntegers16(PackedIntVector& vector, const uint16_t* values, const int count)
{
    EncodeIntegers(vector, values, count);
}

void EncodeIntegers32(PackedIntVector& vector, const uint32_t* values, const int count)
{
    EncodeIntegers(vector, values, count);
}

bool DecodeIntegers16(const PackedIntVector& vector, uint16_t* destination)
{
    return DecodeIntegers(vector, destination);
}

bool DecodeIntegers32(const PackedIntVector& vector, uint32_t* destination)
{
    return DecodeIntegers(vector, destination);
}

void EncodeQuaternions(PackedQuatVector& vector, const Quaternionf* quaternions, const int count)
{
    vector.m_NumItems = static_cast<uint32_t>(std::max(count, 0));
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(size_t(vector.m_NumItems) * kQuaternionBytes, 0);
    BitWriter writer(vector.m_Data.data());
    for (int i = 0; i < count; ++i)
    {
        const Quaternionf& q = quaternions[i];
        const float ax = std::fabs(q.x), ay = std::fabs(q.y), az = std::fabs(q.z), aw = std::fabs(q.w);
        int dropped = 0;
        // The largest component is dropped, as the decoder can rebuild it from unit length with
        // the least error. Strict comparisons give ties to the earlier component.
        if (aw > std::max(ax, std::max(ay, az)))
            dropped = 3;
        else if (az > std::max(ax, ay))
            dropped = 2;
        else if (ay > ax)
            dropped = 1;
        // Bits 0 and 1 hold the index, bit 2 the sign: a dropped negative w gives 3 | 4 = 7.
        writer.Write(static_cast<uint32_t>(dropped) | (q[dropped] < 0.0f ? 4u : 0u), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == dropped)
                continue;
            const uint32_t bits = QuaternionComponentBits(k, dropped);
            const float t = std::clamp((q[k] + 1.0f) * 0.5f, 0.0f, 1.0f);
            // Truncates: 0 at 10 bits is 1023 * 0.5 = 511.5, stored as 511 and decoded as about
            // -0.001.
            writer.Write(static_cast<uint32_t>(static_cast<float>(MaxCode(bits)) * t), bits);
        }
    }
}

bool DecodeQuaternions(const PackedQuatVector& vector, Quaternionf* destination)
{
    if (uint64_t(vector.m_NumItems) * kQuaternionBytes > vector.m_Data.size())
        return false;
    BitReader reader(vector.m_Data.data(), static_cast<uint32_t>(vector.m_Data.size()), 0);
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
    {
        const uint32_t header = reader.Read(3);
        const int dropped = static_cast<int>(header & 3);
        Quaternionf q(0.0f, 0.0f, 0.0f, 0.0f);
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
        {
            if (k == dropped)
                continue;
            const uint32_t bits = QuaternionComponentBits(k, dropped);
            q[k] = static_cast<float>(reader.Read(bits) / (double(MaxCode(bits)) * 0.5) - 1.0);
            // Sums the decoded values, not the originals, so the rebuilt component brings the
            // result back to unit length.
            sum += double(q[k]) * double(q[k]);
        }
        // Corrupt data may give a sum above 1: clamp rather than produce NaN.
        q[dropped] = static_cast<float>(std::sqrt(std::max(0.0, 1.0 - sum)));
        if (header & 4)
            q[dropped] = -q[dropped];
        destination[i] = q;
    }
    return true;
}
} // namespace PackedBitVector
