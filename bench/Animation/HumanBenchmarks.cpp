/*
 * Times the conversion of muscle values to bone rotations against a peer built on the standard
 * sine and cosine, and separately times a humanoid avatar's retarget, IK and write passes.
 * MuscleBench holds the inputs for both conversions, and both write into the same pose, so the two
 * loops differ in the arithmetic and not in the data they walk. Its agreement check compares the
 * results bone by bone and ends the program if they drift apart. PassesBench keeps the avatar's
 * buffers between runs and calls the three passes in a fixed order. The print function picks the
 * timings out of the reporter by benchmark name.
 */
#include "bench/Animation/HumanBenchmarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Avatar/AvatarHumanPasses.h"
#include "Runtime/Animation/Zivizad/Human/Axes.h"
#include "Runtime/Animation/Zivizad/Human/MuscleAxes.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tests/Runtime/Animation/Support/HumanBuilder.h"

namespace
{
using zivizad::math::float4;

constexpr int kRounds = 1000;

// The synthetic humanoid, its muscle-carrying nodes and a muscle vector per round.
struct MuscleBench
{
    HumanBuilder human;
    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    // Members are initialised in declaration order, so human and heap must stay above pose, which
    // is created from both.
    zivizad::SkeletonPose* pose = zivizad::CreateSkeletonPose(human.skeleton, heap);
    std::vector<int32_t> nodes;
    std::vector<float4> muscles;

    MuscleBench()
    {
        for (size_t i = 0; i < human.nodes.size(); ++i)
        {
            // Nodes with a negative axes id have no axes to convert with, so they are left out of
            // both loops.
            if (human.nodes[i].m_AxesId >= 0)
            {
                nodes.push_back(static_cast<int32_t>(i));
            }
        }
        for (int r = 0; r < kRounds; ++r)
        {
            // k runs from 0 to 0.999, and the sines keep each component within -1 to 1, with both
            // signs occurring so that both limits of an axis are used.
            const float k = static_cast<float>(r) / kRounds;
            muscles.push_back({std::sin(7.0f * k) * 0.9f, std::cos(5.0f * k) * 0.8f, std::sin(3.0f * k + 1.0f), 0.0f});
        }
    }
    ~MuscleBench() { zivizad::DestroySkeletonPose(pose, heap); }

    void Engine()
    {
        for (const float4& values : muscles)
        {
            for (const int32_t node : nodes)
            {
                zivizad::MusclesToRotation(human.skeleton, *pose, values, node);
            }
            benchmark::DoNotOptimize(pose->m_X[1].q);
        }
    }

    // Scales a muscle value by the limit on its own side: with limits -0.5 and 1, -0.5 becomes
    // -0.25 and 0.5 stays 0.5. A zero limit locks that side at 0, and a limit of the wrong sign
    // passes the value through unscaled.
    static float Angle(const float value, const float minimum, const float maximum)
    {
        if (value < 0.0f)
        {
            return minimum < 0.0f ? value * -minimum : (minimum > 0.0f ? value : 0.0f);
        }
        return maximum > 0.0f ? value * maximum : (maximum < 0.0f ? value : 0.0f);
    }

    // The same conversion with the maths library's sine and cosine.
    static float4 Libm(const zivizad::Axes& axes, const float4 values)
    {
        float4 core;
        // Euler axes take the values as radians, without limits or signs. The products are those
        // of the half-angle quaternions multiplied as z * y * x.
        if (axes.m_Type == zivizad::kAxesEuler)
        {
            const float cx = std::cos(0.5f * values.x), sx = std::sin(0.5f * values.x);
            const float cy = std::cos(0.5f * values.y), sy = std::sin(0.5f * values.y);
            const float cz = std::cos(0.5f * values.z), sz = std::sin(0.5f * values.z);
            core = {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
                    cx * cy * cz + sx * sy * sz};
        }
        else
        {
            const float in[3] = {values.x, values.y, values.z};
            const float minimum[3] = {axes.m_LimitMin.x, axes.m_LimitMin.y, axes.m_LimitMin.z};
            const float maximum[3] = {axes.m_LimitMax.x, axes.m_LimitMax.y, axes.m_LimitMax.z};
            const float sign[3] = {axes.m_Sgn.x, axes.m_Sgn.y, axes.m_Sgn.z};
            float t[3];
            for (int i = 0; i < 3; ++i)
            {
                const float half = 0.5f * Angle(in[i], minimum[i], maximum[i]);
                // Each component is the tangent of the half angle, with w fixed at 1. Normalising
                // (tan(a/2), 0, 0, 1) gives (sin(a/2), 0, 0, cos(a/2)), the usual quaternion for
                // angle a.
                t[i] = std::sin(half) / std::cos(half) * (sign[i] < 0.0f ? -1.0f : 1.0f);
            }
            core = {t[0], t[1], t[2], 1.0f};
            // Type 1 is the product of (0, t1, t2, 1) and (t0, 0, 0, 1), and type 2 the same two
            // in reverse order, which flips the sign of the cross terms. Other types use the
            // tangents without cross terms.
            if (axes.m_Type == 1)
            {
                core = {t[0], t[1] + t[0] * t[2], t[2] - t[0] * t[1], 1.0f};
            }
            else if (axes.m_Type == 2)
            {
                core = {t[0], t[1] - t[0] * t[2], t[2] + t[0] * t[1], 1.0f};
            }
            core = zivizad::math::QuatNormalize(core);
        }
        // The core rotation is carried into the bone's frame as pre * core * conjugate(post).
        return zivizad::math::QuatNormalize(
            zivizad::math::QuatMul(zivizad::math::QuatMul(axes.m_PreQ, core), zivizad::math::QuatConj(axes.m_PostQ)));
    }

    void Peer()
    {
        for (const float4& values : muscles)
        {
            for (const int32_t node : nodes)
            {
                pose->m_X[static_cast<uint32_t>(node)].q = Libm(human.AxesOf(node), values);
            }
            benchmark::DoNotOptimize(pose->m_X[1].q);
        }
    }

    void CheckAgreement()
    {
        float worst = 0.0f;
        for (const float4& values : muscles)
        {
            for (const int32_t node : nodes)
            {
                zivizad::MusclesToRotation(human.skeleton, *pose, values, node);
                const float4 q = pose->m_X[static_cast<uint32_t>(node)].q;
                float4 peer = Libm(human.AxesOf(node), values);
                // q and -q are the same rotation, so the peer is flipped into the engine's
                // hemisphere first; otherwise equal rotations could differ by up to 2 in a
                // component.
                peer = zivizad::math::Dot(peer, q) < 0.0f ? -peer : peer;
                // The figure is the largest difference in a single quaternion component, not an
                // angle.
                worst = std::max({worst, std::fabs(q.x - peer.x), std::fabs(q.y - peer.y), std::fabs(q.z - peer.z),
                                  std::fabs(q.w - peer.w)});
            }
        }
        std::printf("MusclesToRotation: largest difference from the libm rotations %g\n", worst);
        if (worst > 2e-3f)
        {
            std::fprintf(stderr, "MusclesToRotation differs from the libm rotations by %g\n", worst);
            std::exit(1);
        }
    }
};

// One humanoid avatar evaluated through the three passes with a look-at and two goals.
struct PassesBench
{
    // The order of these members matters: the constant comes from human and heap, and the four
    // buffers are created from the constant. The destructor releases the buffers in reverse while
    // heap and human still exist.
    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    HumanBuilder human;
    zivizad::AvatarConstant& constant = human.MakeAvatarConstant(heap);
    zivizad::AvatarInput* input = zivizad::CreateAvatarInput(constant, heap);
    zivizad::AvatarMemory* memory = zivizad::CreateAvatarMemory(constant, heap);
    zivizad::AvatarWorkspace* workspace = zivizad::CreateAvatarWorkspace(constant, heap);
    zivizad::AvatarOutput* output = zivizad::CreateAvatarOutput(constant, true, true, heap);

    ~PassesBench()
    {
        zivizad::DestroyAvatarOutput(output, heap);
        zivizad::DestroyAvatarWorkspace(workspace, heap);
        zivizad::DestroyAvatarMemory(memory, heap);
        zivizad::DestroyAvatarInput(input, heap);
    }

    void Run(const float phase)
    {
        zivizad::HumanPose& placed = *output->m_PlacedHumanPose;
        for (int i = 0; i < zivizad::kHumanDoFCount; ++i)
        {
            // The offset i gives neighbouring degrees of freedom different values, within -0.3 to
            // 0.3, and phase moves them all between runs.
            placed.m_DoFArray[i] = 0.3f * std::sin(phase + static_cast<float>(i));
        }
        placed.m_RootX.t = {0.0f, 1.0f, 0.0f, 0.0f};
        zivizad::RetargetPass(constant, *input, *output, *memory, *workspace, true);
        // The look-at and the goals are written between the two passes, so IK works from these
        // values whatever the retarget pass left in the pose.
        placed.m_LookAtPosition = {0.5f, 1.8f, 2.0f, 0.0f};
        placed.m_LookAtWeight = {0.5f, 0.5f, 1.0f, 1.0f};
        placed.m_GoalArray[0].m_X.t = {-0.1f, 0.2f, 0.1f, 0.0f};
        placed.m_GoalArray[0].m_WeightT = 1.0f;
        placed.m_GoalArray[0].m_WeightR = 1.0f;
        placed.m_GoalArray[3].m_X.t = {0.5f, 1.3f, 0.2f, 0.0f};
        placed.m_GoalArray[3].m_WeightT = 1.0f;
        // IK follows the retarget and comes before the write, as the passes share the same output,
        // memory and workspace.
        zivizad::IKPass(constant, *input, *output, *memory, *workspace, false);
        zivizad::WriteAvatarPose(constant, *input, *output, *memory, *workspace);
        benchmark::DoNotOptimize(output->m_SkeletonPoseOutput->m_X[2].q);
    }
};

void BM_MusclesToRotationAvatar1000(benchmark::State& state)
{
    MuscleBench bench;
    for (auto _ : state)
    {
        bench.Engine();
    }
}
BENCHMARK(BM_MusclesToRotationAvatar1000);

void BM_LibmHalfAngleRotationsAvatar1000(benchmark::State& state)
{
    MuscleBench bench;
    for (auto _ : state)
    {
        bench.Peer();
    }
}
BENCHMARK(BM_LibmHalfAngleRotationsAvatar1000);

void BM_HumanAvatarRetargetIKWrite(benchmark::State& state)
{
    PassesBench bench;
    float phase = 0.0f;
    for (auto _ : state)
    {
        bench.Run(phase);
        // The small step changes the pose from one iteration to the next, so the passes are not
        // timed on one repeated input.
        phase += 0.01f;
    }
}
BENCHMARK(BM_HumanAvatarRetargetIKWrite);
} // namespace

void CheckHumanAgreement()
{
    MuscleBench().CheckAgreement();
}

void PrintHumanFigures(const RatioReporter& reporter)
{
    reporter.PrintRatio("MusclesToRotation over the synthetic avatar's bones x1,000 (polynomials vs libm sinf/cosf)",
                        "BM_MusclesToRotationAvatar1000", "BM_LibmHalfAngleRotationsAvatar1000");
    std::printf("Humanoid avatar retarget + IK + write: %.2f us per avatar\n",
                reporter.Seconds("BM_HumanAvatarRetargetIKWrite") * 1e6);
}
