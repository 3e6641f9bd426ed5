// Scaling row functions: nearest sampling by pixel size, and bilinear
// filtering per 8-bit layout. Positions are 16.16 fixed point. A bilinear
// function reads the right-hand neighbour of every sampled pixel; callers
// keep that neighbour inside the row (it has weight 0 at the row's end).

#include <cstring>

#include "Runtime/Graphics/Textures/Image/RowFunctionTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
template <int Bytes>
void PointSampleRow(const RowJob& job)
{
    const uint8_t* const source = job.source;
    uint8_t* destination = job.destination;
    uint32_t x = job.xStart;
    const uint32_t step = static_cast<uint32_t>(job.xStep);
    for (uint64_t i = 0; i < job.count; ++i)
    {
        std::memcpy(destination, source + uint64_t(x >> 16) * Bytes, Bytes);
        destination += Bytes;
        x += step;
    }
}

inline uint32_t Load32(const uint8_t* pixel)
{
    uint32_t value;
    std::memcpy(&value, pixel, 4);
    return value;
}

inline uint32_t Load16(const uint8_t* pixel)
{
    uint16_t value;
    std::memcpy(&value, pixel, 2);
    return value;
}

inline void Store16(uint8_t* pixel, const uint32_t value)
{
    const uint16_t half = static_cast<uint16_t>(value);
    std::memcpy(pixel, &half, 2);
}

// Bytes-per-channel layouts (1 or 3 channels of one byte each).
template <int Channels>
void BilinearBytesRow(const RowJob& job)
{
    const uint8_t* const top = job.source;
    const uint8_t* const bottom = job.secondSource;
    uint8_t* destination = job.destination;
    const uint32_t wy = static_cast<uint32_t>(job.yWeight) >> 8;
    uint32_t x = job.xStart;
    const uint32_t step = static_cast<uint32_t>(job.xStep);
    for (uint64_t i = 0; i < job.count; ++i)
    {
        const uint64_t left = uint64_t(x >> 16) * Channels;
        const uint32_t wx = (x >> 8) & 0xFF;
        for (int c = 0; c < Channels; ++c)
        {
            const uint32_t t = (top[left + c] * (256 - wx) + top[left + Channels + c] * wx) >> 8;
            const uint32_t b = (bottom[left + c] * (256 - wx) + bottom[left + Channels + c] * wx) >> 8;
            destination[c] = static_cast<uint8_t>((t * (256 - wy) + b * wy) >> 8);
        }
        destination += Channels;
        x += step;
    }
}

// Two channels at a time in masked words; each lane holds at most 255 x 256.
inline uint32_t Lerp32(const uint32_t p, const uint32_t q, const uint32_t w)
{
    const uint32_t low = (((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t high = ((((p >> 8) & 0x00FF00FFu) * (256 - w) + ((q >> 8) & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    return low | (high << 8);
}

// Eight 16-bit lanes: two pixels' four channels. Every product and sum stays
// within 255 x 256.
typedef uint16_t Lanes16 __attribute__((vector_size(16)));
typedef uint8_t Lanes8 __attribute__((vector_size(8)));
typedef uint32_t Words2 __attribute__((vector_size(8)));

inline Words2 Load2(const uint8_t* pixel)
{
    Words2 words;
    std::memcpy(&words, pixel, 8);
    return words;
}

inline Lanes16 Widen(const Words2 words)
{
    return __builtin_convertvector(reinterpret_cast<const Lanes8&>(words), Lanes16);
}

// The left pixels and the right pixels of two (left, right) pairs.
inline Lanes16 Lefts(const Words2 first, const Words2 second)
{
    return Widen(__builtin_shufflevector(first, second, 0, 2));
}
inline Lanes16 Rights(const Words2 first, const Words2 second)
{
    return Widen(__builtin_shufflevector(first, second, 1, 3));
}

inline Lanes16 PairWeights(const uint16_t first, const uint16_t second)
{
    return Lanes16{first, first, first, first, second, second, second, second};
}

#if defined(__SSE2__)
// Two neighbouring (left, right) pairs of 16 bytes blended across by the
// horizontal weights: the two output pixels in 16-bit lanes.
inline __m128i BlendPairs(const uint8_t* pixels, const __m128i leftWeight, const __m128i rightWeight)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = _mm_unpacklo_epi8(bytes, zero);
    const __m128i second = _mm_unpackhi_epi8(bytes, zero);
    const __m128i lefts = _mm_unpacklo_epi64(first, second);
    const __m128i rights = _mm_unpackhi_epi64(first, second);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lefts, leftWeight), _mm_mullo_epi16(rights, rightWeight)), 8);
}

// A 2:1 row (step of two source pixels): every output has the same
// horizontal weight and the pairs lie side by side, four outputs from 32
// source bytes. The same 16-bit arithmetic as the general loop.
uint64_t Bilinear32HalvingRow(const RowJob& job, const uint32_t wy)
{
    const uint32_t wx = (job.xStart >> 8) & 0xFF;
    const __m128i leftWeight = _mm_set1_epi16(static_cast<int16_t>(256 - wx));
    const __m128i rightWeight = _mm_set1_epi16(static_cast<int16_t>(wx));
    const __m128i topWeight = _mm_set1_epi16(static_cast<int16_t>(256 - wy));
    const __m128i bottomWeight = _mm_set1_epi16(static_cast<int16_t>(wy));
    const uint8_t* top = job.source + uint64_t(job.xStart >> 16) * 4;
    const uint8_t* bottom = job.secondSource + uint64_t(job.xStart >> 16) * 4;
    uint8_t* destination = job.destination;
    uint64_t i = 0;
    for (; i + 4 <= job.count; i += 4, top += 32, bottom += 32, destination += 16)
    {
        const __m128i upper01 = BlendPairs(top, leftWeight, rightWeight);
        const __m128i upper23 = BlendPairs(top + 16, leftWeight, rightWeight);
        const __m128i lower01 = BlendPairs(bottom, leftWeight, rightWeight);
        const __m128i lower23 = BlendPairs(bottom + 16, leftWeight, rightWeight);
        const __m128i out01 = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(upper01, topWeight), _mm_mullo_epi16(lower01, bottomWeight)), 8);
        const __m128i out23 = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(upper23, topWeight), _mm_mullo_epi16(lower23, bottomWeight)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), _mm_packus_epi16(out01, out23));
    }
    return i;
}
#endif

void Bilinear32Row(const RowJob& job)
{
    const uint8_t* const top = job.source;
    const uint8_t* const bottom = job.secondSource;
    uint8_t* const destination = job.destination;
    const uint32_t wy = static_cast<uint32_t>(job.yWeight) >> 8;
    const Lanes16 bottomWeight = PairWeights(static_cast<uint16_t>(wy), static_cast<uint16_t>(wy));
    const Lanes16 topWeight = PairWeights(static_cast<uint16_t>(256 - wy), static_cast<uint16_t>(256 - wy));
    uint32_t x = job.xStart;
    const uint32_t step = static_cast<uint32_t>(job.xStep);
    const uint64_t count = job.count;
    uint64_t i = 0;
#if defined(__SSE2__)
    // Positions that do not wrap the 16.16 counter.
    if (step == 0x20000u && uint64_t(x) + uint64_t(step) * count <= 0xFFFFFFFFull)
    {
        i = Bilinear32HalvingRow(job, wy);
        x += static_cast<uint32_t>(i) * step;
    }
#endif

    // Two output pixels at a time, each channel computed exactly as below.
    for (; i + 2 <= count; i += 2)
    {
        const uint64_t left0 = uint64_t(x >> 16) * 4;
        const uint16_t wx0 = static_cast<uint16_t>((x >> 8) & 0xFF);
        x += step;
        const uint64_t left1 = uint64_t(x >> 16) * 4;
        const uint16_t wx1 = static_cast<uint16_t>((x >> 8) & 0xFF);
        x += step;

        const Lanes16 rightWeight = PairWeights(wx0, wx1);
        const Lanes16 leftWeight = PairWeights(static_cast<uint16_t>(256 - wx0), static_cast<uint16_t>(256 - wx1));
        const Words2 top0 = Load2(top + left0);
        const Words2 top1 = Load2(top + left1);
        const Words2 bottom0 = Load2(bottom + left0);
        const Words2 bottom1 = Load2(bottom + left1);
        const Lanes16 upper = (Lefts(top0, top1) * leftWeight + Rights(top0, top1) * rightWeight) >> 8;
        const Lanes16 lower = (Lefts(bottom0, bottom1) * leftWeight + Rights(bottom0, bottom1) * rightWeight) >> 8;
        const Lanes8 result = __builtin_convertvector((upper * topWeight + lower * bottomWeight) >> 8, Lanes8);
        std::memcpy(destination + 4 * i, &result, 8);
    }
    for (; i < count; ++i)
    {
        const uint8_t* const t = top + uint64_t(x >> 16) * 4;
        const uint8_t* const b = bottom + uint64_t(x >> 16) * 4;
        const uint32_t wx = (x >> 8) & 0xFF;
        const uint32_t value = Lerp32(Lerp32(Load32(t), Load32(t + 4), wx), Lerp32(Load32(b), Load32(b + 4), wx), wy);
        std::memcpy(destination + 4 * i, &value, 4);
        x += step;
    }
}

// 5-6-5 spread so that every field has room for a 5-bit weight:
// green at bits 21 to 26, red at 11 to 15, blue at 0 to 4.
inline uint32_t Spread565(const uint32_t p)
{
    return (p | (p << 16)) & 0x07E0F81Fu;
}
inline uint32_t Lerp565(const uint32_t p, const uint32_t q, const uint32_t w)
{
    return ((p * (32 - w) + q * w) >> 5) & 0x07E0F81Fu;
}

void Bilinear565Row(const RowJob& job)
{
    const uint8_t* const top = job.source;
    const uint8_t* const bottom = job.secondSource;
    uint8_t* destination = job.destination;
    const uint32_t wy = static_cast<uint32_t>(job.yWeight) >> 11;
    uint32_t x = job.xStart;
    const uint32_t step = static_cast<uint32_t>(job.xStep);
    for (uint64_t i = 0; i < job.count; ++i)
    {
        const uint64_t left = uint64_t(x >> 16) * 2;
        const uint32_t wx = (x >> 11) & 31;
        const uint32_t t = Lerp565(Spread565(Load16(top + left)), Spread565(Load16(top + left + 2)), wx);
        const uint32_t b = Lerp565(Spread565(Load16(bottom + left)), Spread565(Load16(bottom + left + 2)), wx);
        const uint32_t value = Lerp565(t, b, wy);
        Store16(destination, (value & 0xF81Fu) | ((value >> 16) & 0x07E0u));
        destination += 2;
        x += step;
    }
}

// Four 4-bit channels spread one per byte; the order of the channels does
// not matter, so ARGB4444 and RGBA4444 share the function.
inline uint32_t Spread4444(const uint32_t p)
{
    return (p & 0x0F0Fu) | ((p & 0xF0F0u) << 12);
}
inline uint32_t Lerp4444(const uint32_t p, const uint32_t q, const uint32_t w)
{
    return ((p * (16 - w) + q * w) >> 4) & 0x0F0F0F0Fu;
}

void Bilinear4444Row(const RowJob& job)
{
    const uint8_t* const top = job.source;
    const uint8_t* const bottom = job.secondSource;
    uint8_t* destination = job.destination;
    const uint32_t wy = static_cast<uint32_t>(job.yWeight) >> 12;
    uint32_t x = job.xStart;
    const uint32_t step = static_cast<uint32_t>(job.xStep);
    for (uint64_t i = 0; i < job.count; ++i)
    {
        const uint64_t left = uint64_t(x >> 16) * 2;
        const uint32_t wx = (x >> 12) & 15;
        const uint32_t t = Lerp4444(Spread4444(Load16(top + left)), Spread4444(Load16(top + left + 2)), wx);
        const uint32_t b = Lerp4444(Spread4444(Load16(bottom + left)), Spread4444(Load16(bottom + left + 2)), wx);
        const uint32_t value = Lerp4444(t, b, wy);
        Store16(destination, (value & 0x0F0Fu) | ((value >> 12) & 0xF0F0u));
        destination += 2;
        x += step;
    }
}
} // namespace

RowFunction FindPointSampleRowFunction(const int32_t bytesPerPixel)
{
    switch (bytesPerPixel)
    {
    case 1:
        return &PointSampleRow<1>;
    case 2:
        return &PointSampleRow<2>;
    case 3:
        return &PointSampleRow<3>;
    case 4:
        return &PointSampleRow<4>;
    default:
        return nullptr;
    }
}

RowFunction EightBitBilinearScaler(const int32_t slot)
{
    switch (slot)
    {
    case 1: // Luminance8
    case 2: // Alpha8
        return &BilinearBytesRow<1>;
    case 3: // RGB565
        return &Bilinear565Row;
    case 4: // RGB24
    case 8: // BGR24
        return &BilinearBytesRow<3>;
    case 6:  // ARGB4444
    case 10: // RGBA4444
        return &Bilinear4444Row;
    case 7:  // ARGB32
    case 9:  // ABGR32
    case 11: // BGRA32
    case 12: // RGBA32
        return &Bilinear32Row;
    default:
        return nullptr;
    }
}
