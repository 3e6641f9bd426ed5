/*
 * Times two 32-bit image operations, a bilinear halving and a channel reorder, each beside a
 * yardstick: pixman for the scaling and memcpy for the reorder. Each benchmark fills its own
 * source with the same repeatable random bytes and prepares its views or images before the timed
 * loop, so the loop holds just the pixel work. Throughput is counted in source bytes throughout,
 * which keeps the two sides of a pair comparable.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <pixman.h>
#include <random>
#include <vector>

#include "Runtime/Graphics/Textures/Image/ImageView.h"

namespace
{
// At four bytes a pixel an image of this side is 2048 * 2048 * 4 = 16,777,216 bytes; the halved
// one is a quarter of that.
constexpr int32_t kSide = 2048;
constexpr int32_t kHalfSide = kSide / 2;

std::vector<uint8_t> RandomPixels(const size_t bytes)
{
    std::vector<uint8_t> pixels(bytes);
    // The fixed seed gives the same bytes on every call, so rival benchmarks work on identical
    // pixels.
    std::mt19937 random(41);
    for (uint8_t& byte : pixels)
        byte = static_cast<uint8_t>(random());
    return pixels;
}

// Bilinear 2048^2 to 1024^2 of 32-bit BGRA pixels: the engine's mode-2 blit.
void BM_BlitDownscaleBilinear(benchmark::State& state)
{
    std::vector<uint8_t> source = RandomPixels(size_t(kSide) * kSide * 4);
    std::vector<uint8_t> destination(size_t(kHalfSide) * kHalfSide * 4);
    const ImageView sourceView(kSide, kSide, kSide * 4, TextureFormat::BGRA32, source.data());
    ImageView destinationView(kHalfSide, kHalfSide, kHalfSide * 4, TextureFormat::BGRA32, destination.data());
    for (auto _ : state)
    {
        destinationView.Blit(sourceView, kImageBlitBilinear);
        // Together with the next line this makes the compiler treat the pixels as used, so it
        // can't drop the writes.
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_BlitDownscaleBilinear)->Unit(benchmark::kMillisecond);

// The same pixels (B, G, R, A bytes are pixman's a8r8g8b8 words) scaled by
// pixman's bilinear filter, which samples the same source positions.
void BM_PixmanDownscaleBilinear(benchmark::State& state)
{
    std::vector<uint8_t> source = RandomPixels(size_t(kSide) * kSide * 4);
    std::vector<uint8_t> destination(size_t(kHalfSide) * kHalfSide * 4);
    // pixman works directly in the vectors' memory and doesn't own it, so the vectors must outlive
    // both images. The last argument is the row length in bytes.
    pixman_image_t* const sourceImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, reinterpret_cast<uint32_t*>(source.data()), kSide * 4);
    pixman_image_t* const destinationImage = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, kHalfSide, kHalfSide, reinterpret_cast<uint32_t*>(destination.data()), kHalfSide * 4);
    pixman_transform_t transform;
    // The transform maps destination to source, so halving takes a scale of 2. The centre of
    // destination pixel 0, at 0.5, lands on 1.0, midway between source pixels 0 and 1, which
    // weighs them equally.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(2.0), pixman_double_to_fixed(2.0));
    pixman_image_set_transform(sourceImage, &transform);
    pixman_image_set_filter(sourceImage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state)
    {
        // The SRC operator overwrites the destination, so the random alpha bytes cause no
        // blending.
        pixman_image_composite32(PIXMAN_OP_SRC, sourceImage, nullptr, destinationImage, 0, 0, 0, 0, 0, 0, kHalfSide,
                                 kHalfSide);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    pixman_image_unref(sourceImage);
    pixman_image_unref(destinationImage);
}
BENCHMARK(BM_PixmanDownscaleBilinear)->Unit(benchmark::kMillisecond);

// ARGB32 to RGBA32 of 2048^2 pixels: a mode-0 blit through the reordering row
// converter.
void BM_ConvertARGB32ToRGBA32(benchmark::State& state)
{
    std::vector<uint8_t> source = RandomPixels(size_t(kSide) * kSide * 4);
    std::vector<uint8_t> destination(source.size());
    const ImageView sourceView(kSide, kSide, kSide * 4, TextureFormat::ARGB32, source.data());
    ImageView destinationView(kSide, kSide, kSide * 4, TextureFormat::RGBA32, destination.data());
    for (auto _ : state)
    {
        // Source and destination have equal sizes, so no scaling takes place and the cost is the
        // reorder alone.
        destinationView.Blit(sourceView, kImageBlitCopy);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_ConvertARGB32ToRGBA32)->Unit(benchmark::kMillisecond);

// A lower bound for the conversion above: the same number of bytes moved with no change to their
// order.
void BM_MemcpyImage(benchmark::State& state)
{
    std::vector<uint8_t> source = RandomPixels(size_t(kSide) * kSide * 4);
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_MemcpyImage)->Unit(benchmark::kMillisecond);
} // namespace
