// Engine CRC-32 against zlib's crc32 on 64 MB, Matrix4x4f multiply and
// inverse, and the scripts' fixed-point gradient evaluation against a
// per-channel float evaluation of the same keys; prints engine/peer ratios
// after the runs.
#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Mono/ValueBindings.h"

namespace
{
constexpr size_t kCrcBytes = 64u << 20;

// The fixed seed gives both CRC benchmarks the same bytes. The buffer is filled on the first call,
// which each benchmark makes before its timed loop.
const std::vector<uint8_t>& CrcBuffer()
{
    static const std::vector<uint8_t> buffer = []
    {
        std::vector<uint8_t> bytes(kCrcBytes);
        std::mt19937 rng(1);
        for (uint8_t& b : bytes)
            b = uint8_t(rng());
        return bytes;
    }();
    return buffer;
}

void BM_EngineCRC32(benchmark::State& state)
{
    const std::vector<uint8_t>& buffer = CrcBuffer();
    // Every iteration runs init, update and finalize, so it yields one complete checksum of the
    // whole buffer.
    for (auto _ : state)
        benchmark::DoNotOptimize(CRC32Finalize(CRC32Update(CRC32Init(), buffer.data(), buffer.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

void BM_ZlibCRC32(benchmark::State& state)
{
    const std::vector<uint8_t>& buffer = CrcBuffer();
    // Zero is zlib's starting CRC value, and crc32_z takes its length as a size_t.
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32_z(0, buffer.data(), buffer.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

// Reseeding on each call gives every multiply and inverse benchmark the same 256 matrices within
// one build. The order in which the u(rng) arguments are evaluated is left to the compiler, so
// another compiler may produce a different set.
std::vector<Matrix4x4f> RandomMatrices()
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Matrix4x4f> matrices(256);
    // Each scale factor lies between 0.5 and 2.5, never near zero, so the matrices stay invertible
    // and the inverse benchmarks measure the full computation.
    for (Matrix4x4f& m : matrices)
        m.SetTRS(Vector3f(u(rng), u(rng), u(rng)), Normalize(Quaternionf(u(rng), u(rng), u(rng), u(rng))),
                 Vector3f(1.5f + u(rng), 1.5f + u(rng), 1.5f + u(rng)));
    return matrices;
}

// The function is a template argument, so each instance calls it directly and both multiplies run
// in an identical loop.
template <void (*kMultiply)(const Matrix4x4f&, const Matrix4x4f&, Matrix4x4f&)>
void BM_Multiply(benchmark::State& state)
{
    const std::vector<Matrix4x4f> matrices = RandomMatrices();
    Matrix4x4f out;
    size_t i = 0;
    for (auto _ : state)
    {
        // Masking with 255 wraps the index because there are 256 matrices, a power of two. At i =
        // 255 the last matrix is multiplied by the first.
        kMultiply(matrices[i & 255], matrices[(i + 1) & 255], out);
        benchmark::DoNotOptimize(out);
        ++i;
    }
}

template <bool (*kInvert)(const float*, float*)>
void BM_Invert(benchmark::State& state)
{
    const std::vector<Matrix4x4f> matrices = RandomMatrices();
    Matrix4x4f out;
    size_t i = 0;
    for (auto _ : state)
    {
        // Both the returned flag and the output matrix are kept from the optimizer, so neither
        // part of the inverse can be dropped.
        benchmark::DoNotOptimize(kInvert(matrices[i & 255].m_Data, out.m_Data));
        benchmark::DoNotOptimize(out);
        ++i;
    }
}

// Five colour keys and three alpha keys, as a script's colour ramp has.
const Gradient& BenchGradient()
{
    static const Gradient gradient = []
    {
        Gradient g;
        const Gradient::ColorKey colors[] = {{ColorRGBAf(1, 0, 0), 0.0f},
                                             {ColorRGBAf(1, 1, 0), 0.2f},
                                             {ColorRGBAf(0, 1, 0), 0.45f},
                                             {ColorRGBAf(0, 1, 1), 0.7f},
                                             {ColorRGBAf(0, 0, 1), 1.0f}};
        const Gradient::AlphaKey alphas[] = {{1.0f, 0.0f}, {0.25f, 0.5f}, {1.0f, 1.0f}};
        g.SetColorKeys(colors, 5);
        g.SetAlphaKeys(alphas, 3);
        return g;
    }();
    return gradient;
}

// The peer: the same keys evaluated per channel in floats.
ColorRGBAf EvaluateGradientInFloats(const Gradient& g, float t)
{
    // Written so that a NaN fails the first comparison and becomes 0.
    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    // Returns the index of the segment's left key and writes the position within that segment, 0
    // to 1, to f.
    const auto segment = [t](const uint16_t* times, const int count, float& f)
    {
        int i = 0;
        // Stopping at count - 2 keeps i + 1 a valid key when there are two or more. For t = 0.3
        // and colour times 0, 0.2, 0.45, the search steps past 0.2, stops at i = 1, and f becomes
        // 0.1 / 0.25 = 0.4.
        while (i < count - 2 && float(times[i + 1]) / 65535.0f < t)
            ++i;
        const float a = float(times[i]) / 65535.0f;
        const float b = float(times[i + 1]) / 65535.0f;
        // Two keys at the same time give f = 0, which avoids a division by zero and picks the left
        // key. The clamp holds the end colours when t lies before the first key or after the last.
        f = b > a ? std::min(std::max((t - a) / (b - a), 0.0f), 1.0f) : 0.0f;
        return i;
    };
    float f = 0.0f;
    const int i = segment(g.m_ColorTimes, g.m_NumColorKeys, f);
    const ColorRGBA32 c0 = g.m_Keys[i];
    const ColorRGBA32 c1 = g.m_Keys[i + 1];
    float fa = 0.0f;
    // Alpha keys have their own times, so their segment is searched separately and j can differ
    // from i. At t = 0.75 the colour segment starts at key 3 but the alpha segment at key 1. The
    // shared m_Keys entries hold colour key n in r, g, b and alpha key n in a.
    const int j = segment(g.m_AlphaTimes, g.m_NumAlphaKeys, fa);
    const float a0 = g.m_Keys[j].a;
    const float a1 = g.m_Keys[j + 1].a;
    // Channels are blended on the 0 to 255 scale and then divided down. At t = 0.3, f = 0.4 takes
    // red from 255 towards 0, giving 153, or 0.6.
    return ColorRGBAf((c0.r + (c1.r - c0.r) * f) / 255.0f, (c0.g + (c1.g - c0.g) * f) / 255.0f,
                      (c0.b + (c1.b - c0.b) * f) / 255.0f, (a0 + (a1 - a0) * fa) / 255.0f);
}

constexpr int kGradientSamples = 1024;

void BM_GradientFixedPoint(benchmark::State& state)
{
    const Gradient& gradient = BenchGradient();
    for (auto _ : state)
    {
        // Dividing by 1023 rather than 1024 makes the samples include both ends, exactly 0 and 1.
        for (int i = 0; i < kGradientSamples; ++i)
            benchmark::DoNotOptimize(EvaluateGradientFixedPoint(gradient, float(i) / float(kGradientSamples - 1)));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGradientSamples);
}

void BM_GradientFloatPeer(benchmark::State& state)
{
    const Gradient& gradient = BenchGradient();
    for (auto _ : state)
    {
        for (int i = 0; i < kGradientSamples; ++i)
            benchmark::DoNotOptimize(EvaluateGradientInFloats(gradient, float(i) / float(kGradientSamples - 1)));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGradientSamples);
}

// The floor the prescribed steps set: per sample, the 16-bit position and
// the two integer divisions of the colour and alpha fractions, nothing else.
void BM_GradientDivisionFloor(benchmark::State& state)
{
    const Gradient& gradient = BenchGradient();
    // No segment search happens here: the first span of each kind serves every sample. Both are
    // divisors and must not be zero, which the keys at 0 and 0.2, and at 0 and 0.5, ensure.
    const uint32_t colorSpan = gradient.m_ColorTimes[1] - gradient.m_ColorTimes[0];
    const uint32_t alphaSpan = gradient.m_AlphaTimes[1] - gradient.m_AlphaTimes[0];
    benchmark::DoNotOptimize(colorSpan);
    benchmark::DoNotOptimize(alphaSpan);
    for (auto _ : state)
    {
        for (int i = 0; i < kGradientSamples; ++i)
        {
            // Adding 0.5 rounds to the nearest 16-bit position, so sample 1 becomes 64. The mask
            // wraps it into 0 to 16383, and the largest product, 16383 * 65536 = 1,073,676,288,
            // fits in 32 bits.
            const uint32_t p = uint32_t(float(i) / float(kGradientSamples - 1) * 65535.0f + 0.5f) & 0x3FFF;
            benchmark::DoNotOptimize((p * 65536u / colorSpan) + (p * 65536u / alphaSpan));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGradientSamples);
}

BENCHMARK(BM_EngineCRC32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCRC32)->Unit(benchmark::kMillisecond);
// The explicit names are the ones main passes to PrintRatio, so the two must be changed together.
BENCHMARK(BM_Multiply<&MultiplyMatrices4x4>)->Name("BM_Matrix4x4Multiply");
BENCHMARK(BM_Multiply<&MultiplyMatrices3x4>)->Name("BM_Matrix3x4Multiply");
BENCHMARK(BM_Invert<&InvertMatrix4x4_Full>)->Name("BM_InvertFull");
BENCHMARK(BM_Invert<&InvertMatrix4x4_General3D>)->Name("BM_InvertGeneral3D");
BENCHMARK(BM_GradientFixedPoint);
BENCHMARK(BM_GradientFloatPeer);
BENCHMARK(BM_GradientDivisionFloor);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The run has to go through this reporter and finish first, since the ratios below are taken
    // from the results it collected.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("CRC-32 64 MB throughput (engine vs zlib crc32)", "BM_EngineCRC32", "BM_ZlibCRC32");
    reporter.PrintRatio("Multiply (full 4x4 vs affine 3x4)", "BM_Matrix4x4Multiply", "BM_Matrix3x4Multiply");
    reporter.PrintRatio("Inverse (full Gauss-Jordan vs affine cofactors)", "BM_InvertFull", "BM_InvertGeneral3D");
    reporter.PrintRatio("Gradient, 1024 samples (fixed point vs per-channel floats)", "BM_GradientFixedPoint",
                        "BM_GradientFloatPeer");
    // Uses the same float peer as the ratio above, so the two lines can be compared directly.
    reporter.PrintRatio("Gradient floor (its position and two integer divisions vs per-channel floats)",
                        "BM_GradientDivisionFloor", "BM_GradientFloatPeer");
    benchmark::Shutdown();
    return 0;
}
