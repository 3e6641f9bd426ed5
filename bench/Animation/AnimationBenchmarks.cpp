// One clip of 256 streamed and 64 dense curves sampled at 60 Hz through the animation
// runtime, against a plain loop evaluating the same 320 keyed curves at the same times.
// Prints the ratio and the time per clip evaluation after the runs; stops when a
// streamed value differs from its keyed curve by more than 1e-5.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Tests/Support/ClipBuilder.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kStreamedCurves = 256;
constexpr int kDenseCurves = 64;
constexpr float kClipLength = 10.0f;
constexpr float kFrameRate = 60.0f;
constexpr int kFrames = static_cast<int>(kClipLength * kFrameRate);
constexpr int kKeysPerCurve = 40;

struct ClipBench
{
    std::vector<AnimationCurve> curves;
    zivizad::memory::ChainedAllocator blob{4096};
    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    zivizad::Clip* clip = nullptr;
    zivizad::ClipMemory* memory = nullptr;
    zivizad::ClipOutput* output = nullptr;

    ClipBench()
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        ClipBuilder builder;
        builder.SetDenseSampling(0.0f, kFrameRate, kFrames + 1);
        for (int c = 0; c < kStreamedCurves + kDenseCurves; ++c)
        {
            AnimationCurve curve;
            for (int k = 0; k < kKeysPerCurve; ++k)
            {
                Keyframe key(kClipLength * static_cast<float>(k) / (kKeysPerCurve - 1), value(random));
                key.inSlope = key.outSlope = value(random);
                curve.AddKey(key);
            }
            curves.push_back(curve);
        }
        for (int c = 0; c < kStreamedCurves; ++c)
        {
            builder.AddStreamed(curves[static_cast<size_t>(c)]);
        }
        for (int c = kStreamedCurves; c < kStreamedCurves + kDenseCurves; ++c)
        {
            builder.AddDense(curves[static_cast<size_t>(c)]);
        }
        clip = builder.Build(blob);
        memory = zivizad::CreateClipMemory(*clip, zivizad::GetClipCurveCount(*clip), heap);
        output = zivizad::CreateClipOutput(*clip, heap);
    }

    ~ClipBench()
    {
        zivizad::DestroyClipOutput(output, heap);
        zivizad::DestroyClipMemory(memory, heap);
    }

    // The streamed values agree with their keyed curves at every frame time.
    void CheckAgreement()
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            const float time = static_cast<float>(frame) / kFrameRate;
            zivizad::EvaluateClip(*clip, time, *memory, *output);
            for (int c = 0; c < kStreamedCurves; ++c)
            {
                const float expected = curves[static_cast<size_t>(c)].Evaluate(time);
                if (std::fabs(output->m_Values[c] - expected) > 1e-5f)
                {
                    std::fprintf(stderr, "curve %d at %f: clip %f, keyed curve %f\n", c, time, output->m_Values[c],
                                 expected);
                    std::abort();
                }
            }
        }
    }
};

ClipBench& Bench()
{
    static ClipBench bench;
    return bench;
}

void BM_EvaluateClip(benchmark::State& state)
{
    ClipBench& bench = Bench();
    int frame = 0;
    for (auto _ : state)
    {
        zivizad::EvaluateClip(*bench.clip, static_cast<float>(frame) / kFrameRate, *bench.memory, *bench.output);
        benchmark::DoNotOptimize(bench.output->m_Values);
        benchmark::ClobberMemory();
        frame = frame + 1 < kFrames ? frame + 1 : 0;
    }
}
BENCHMARK(BM_EvaluateClip);

void BM_KeyedCurveLoop(benchmark::State& state)
{
    ClipBench& bench = Bench();
    std::vector<float> values(bench.curves.size());
    int frame = 0;
    for (auto _ : state)
    {
        const float time = static_cast<float>(frame) / kFrameRate;
        for (size_t c = 0; c < bench.curves.size(); ++c)
        {
            values[c] = bench.curves[c].Evaluate(time);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        frame = frame + 1 < kFrames ? frame + 1 : 0;
    }
}
BENCHMARK(BM_KeyedCurveLoop);
} // namespace

int main(int argc, char** argv)
{
    Bench().CheckAgreement();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio(
        "Clip of 256 streamed + 64 dense curves at 60 Hz (EvaluateClip vs AnimationCurve::Evaluate loop)",
        "BM_EvaluateClip", "BM_KeyedCurveLoop");
    std::printf("EvaluateClip: %.3f us per call\n", reporter.Seconds("BM_EvaluateClip") * 1e6);
    benchmark::Shutdown();
    return 0;
}
