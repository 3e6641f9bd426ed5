// Engine CRC-32 against zlib's crc32 on 64 MB, and Matrix4x4f multiply and
// inverse; prints engine/peer ratios after the runs.
#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rotations.h"

namespace
{
constexpr size_t kCrcBytes = 64u << 20;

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
    for (auto _ : state)
        benchmark::DoNotOptimize(CRC32Finalize(CRC32Update(CRC32Init(), buffer.data(), buffer.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

void BM_ZlibCRC32(benchmark::State& state)
{
    const std::vector<uint8_t>& buffer = CrcBuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32_z(0, buffer.data(), buffer.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

std::vector<Matrix4x4f> RandomMatrices()
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Matrix4x4f> matrices(256);
    for (Matrix4x4f& m : matrices)
        m.SetTRS(Vector3f(u(rng), u(rng), u(rng)), Normalize(Quaternionf(u(rng), u(rng), u(rng), u(rng))),
                 Vector3f(1.5f + u(rng), 1.5f + u(rng), 1.5f + u(rng)));
    return matrices;
}

template <void (*kMultiply)(const Matrix4x4f&, const Matrix4x4f&, Matrix4x4f&)>
void BM_Multiply(benchmark::State& state)
{
    const std::vector<Matrix4x4f> matrices = RandomMatrices();
    Matrix4x4f out;
    size_t i = 0;
    for (auto _ : state)
    {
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
        benchmark::DoNotOptimize(kInvert(matrices[i & 255].m_Data, out.m_Data));
        benchmark::DoNotOptimize(out);
        ++i;
    }
}

BENCHMARK(BM_EngineCRC32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCRC32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Multiply<&MultiplyMatrices4x4>)->Name("BM_Matrix4x4Multiply");
BENCHMARK(BM_Multiply<&MultiplyMatrices3x4>)->Name("BM_Matrix3x4Multiply");
BENCHMARK(BM_Invert<&InvertMatrix4x4_Full>)->Name("BM_InvertFull");
BENCHMARK(BM_Invert<&InvertMatrix4x4_General3D>)->Name("BM_InvertGeneral3D");

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("CRC-32 64 MB throughput (engine vs zlib crc32)", "BM_EngineCRC32", "BM_ZlibCRC32");
    reporter.PrintRatio("Multiply (full 4x4 vs affine 3x4)", "BM_Matrix4x4Multiply", "BM_Matrix3x4Multiply");
    reporter.PrintRatio("Inverse (full Gauss-Jordan vs affine cofactors)", "BM_InvertFull", "BM_InvertGeneral3D");
    benchmark::Shutdown();
    return 0;
}
