/*
 * Times normalise-then-dot and quaternion-times-point for the engine's math types and for glm,
 * with a hand-written loop as a third measure of the first. The benchmarks share one data set,
 * built on first use, in which each glm input copies its engine twin, so both sides work on equal
 * numbers. Every timed body sweeps the inputs by index, writes to an output array in the same set
 * and ends each sweep with a compiler memory barrier. main then runs them and compares the times
 * by benchmark name.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "bench/Support/RatioReporter.h"

// The managed math value types against glm on the same data: 10^7 operations
// per iteration over a working set that stays in the first-level cache, each
// result stored so that neither side is cut down to a dependency chain.

namespace
{
using DerozEngine::Quaternion;
using DerozEngine::Vector3;

// Rounded up to whole sweeps of the working set: 10,000,000 / 1024 needs 9,766 sweeps, which makes
// 10,000,384 operations. Every benchmark here rounds the same way, so the ratios are unaffected.
constexpr int64_t kOperations = 10000000;
constexpr size_t kWorkingSet = 1024;

// Parallel arrays: one index selects matching operands in all of them. The three normalise
// benchmarks overwrite the same dots, whose values are never read back.
struct MathBenchData
{
    std::vector<Vector3> vectors;
    std::vector<Vector3> others;
    std::vector<Quaternion> rotations;
    std::vector<glm::vec3> glmVectors;
    std::vector<glm::vec3> glmOthers;
    std::vector<glm::quat> glmRotations;
    std::vector<float> dots;
    std::vector<Vector3> points;
    std::vector<glm::vec3> glmPoints;

    MathBenchData()
    {
        // A fixed seed repeats the same inputs from run to run, so timings can be compared.
        std::mt19937 random(17);
        std::uniform_real_distribution<float> component(-10.0f, 10.0f);
        for (size_t index = 0; index < kWorkingSet; ++index)
        {
            // The order in which constructor arguments are evaluated is unspecified, so which draw
            // becomes x may vary by compiler. The glm copies below are read from v and o, not
            // drawn again, so the two sides agree regardless.
            const Vector3 v(component(random), component(random), component(random));
            const Vector3 o(component(random), component(random), component(random));
            // A unit rotation: normalised random components.
            float q[4] = {component(random), component(random), component(random), component(random)};
            // Dividing all four components by this length gives a unit quaternion: (1, 1, 1, 1)
            // has length 2 and becomes (0.5, 0.5, 0.5, 0.5).
            const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (float& value : q)
                value /= length;
            vectors.push_back(v);
            others.push_back(o);
            rotations.emplace_back(q[0], q[1], q[2], q[3]);
            glmVectors.emplace_back(v.x, v.y, v.z);
            glmOthers.emplace_back(o.x, o.y, o.z);
            glmRotations.emplace_back(q[3], q[0], q[1], q[2]); // glm takes w first
        }
        // Outputs are sized up front because the timed loops store by index and never grow them.
        dots.resize(kWorkingSet);
        points.resize(kWorkingSet);
        glmPoints.resize(kWorkingSet);
    }
};

MathBenchData& BenchData()
{
    static MathBenchData data;
    return data;
}

void BM_Vector3NormalizeDot(benchmark::State& state)
{
    MathBenchData& data = BenchData();
    for (auto _ : state)
    {
        for (int64_t done = 0; done < kOperations; done += kWorkingSet)
        {
            for (size_t index = 0; index < kWorkingSet; ++index)
                data.dots[index] = Vector3::Dot(Vector3::Normalize(data.vectors[index]), data.others[index]);
            // Makes the compiler assume the stored results are read here. Otherwise, as every
            // sweep repeats the same inputs, it could fold the sweeps into fewer.
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_Vector3NormalizeDot)->Unit(benchmark::kMillisecond);

// glm's normalize multiplies by an inverse square root instead of dividing each component, so this
// peer does less division than the bare loop below.
void BM_GlmNormalizeDot(benchmark::State& state)
{
    MathBenchData& data = BenchData();
    for (auto _ : state)
    {
        for (int64_t done = 0; done < kOperations; done += kWorkingSet)
        {
            for (size_t index = 0; index < kWorkingSet; ++index)
                data.dots[index] = glm::dot(glm::normalize(data.glmVectors[index]), data.glmOthers[index]);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_GlmNormalizeDot)->Unit(benchmark::kMillisecond);

// The work the normalisation prescribes and nothing else: one square root and
// three divisions per vector (no threshold test), then the dot product.
void BM_NormalizeDotBareLoop(benchmark::State& state)
{
    MathBenchData& data = BenchData();
    for (auto _ : state)
    {
        for (int64_t done = 0; done < kOperations; done += kWorkingSet)
        {
            for (size_t index = 0; index < kWorkingSet; ++index)
            {
                const Vector3 v = data.vectors[index];
                const Vector3 o = data.others[index];
                // There is no guard for a zero vector, which would divide 0 by 0 and store NaN.
                const float length = __builtin_sqrtf((v.x * v.x + v.y * v.y) + v.z * v.z);
                // The brackets fix the order of the additions, since float sums depend on
                // grouping. With v (3, 0, 4) and o (1, 2, 3) the length is 5 and the result is 0.6
                // + 0 + 2.4 = 3.
                data.dots[index] = ((v.x / length) * o.x + (v.y / length) * o.y) + (v.z / length) * o.z;
            }
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_NormalizeDotBareLoop)->Unit(benchmark::kMillisecond);

void BM_QuaternionTimesPoint(benchmark::State& state)
{
    MathBenchData& data = BenchData();
    for (auto _ : state)
    {
        for (int64_t done = 0; done < kOperations; done += kWorkingSet)
        {
            // Results go to a separate array, so every sweep rotates the original vectors and
            // rounding errors don't build up.
            for (size_t index = 0; index < kWorkingSet; ++index)
                data.points[index] = data.rotations[index] * data.vectors[index];
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_QuaternionTimesPoint)->Unit(benchmark::kMillisecond);

// Mirrors the engine loop but needs its own output array, as the products are glm vectors.
void BM_GlmQuaternionTimesPoint(benchmark::State& state)
{
    MathBenchData& data = BenchData();
    for (auto _ : state)
    {
        for (int64_t done = 0; done < kOperations; done += kWorkingSet)
        {
            for (size_t index = 0; index < kWorkingSet; ++index)
                data.glmPoints[index] = data.glmRotations[index] * data.glmVectors[index];
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_GlmQuaternionTimesPoint)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("10^7 Vector3 normalise + dot vs glm", "BM_Vector3NormalizeDot", "BM_GlmNormalizeDot");
    reporter.PrintRatio("10^7 Vector3 normalise + dot vs its bare loop (sqrt, three divisions)",
                        "BM_Vector3NormalizeDot", "BM_NormalizeDotBareLoop");
    // Links the two ratios above: engine against glm is engine against bare loop times bare loop
    // against glm. Ratios of 1.2 and 1.5, for example, would give 1.8, which separates the type's
    // own overhead from the difference in method.
    reporter.PrintRatio("bare normalise + dot loop vs glm", "BM_NormalizeDotBareLoop", "BM_GlmNormalizeDot");
    reporter.PrintRatio("10^7 quaternion x point vs glm", "BM_QuaternionTimesPoint", "BM_GlmQuaternionTimesPoint");
    benchmark::Shutdown();
    return 0;
}
