// EvaluateBlendTree of a freeform directional tree of 9 clips (a centre and 8 around it),
// its point read from the controller's parameters, against a plain loop computing the same
// child weights from arrays; stops when a weight differs by more than 1e-5. And one update
// of the sample controller's 3-state machine with its speed parameter swinging, in µs.

#include "bench/Animation/BlendTreeBenchmarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tools/AnimationData/ControllerBuilder.h"

namespace
{
using namespace zivizad;

constexpr uint32_t kChildren = 9;
// The two weight benchmarks walk the same 64 points in a cycle, so their times are for the same
// inputs.
constexpr uint32_t kPoints = 64;
constexpr float kPi = 3.14159265f;

// The child positions, their magnitudes and, per ordered pair, the angle between them and
// their radial difference over the mean magnitude: the arrays both sides read.
struct FreeformArrays
{
    Vector2f position[kChildren];
    float magnitude[kChildren];
    // Entry j * kChildren + i describes the step from child i to child j: x is the signed angle, y
    // the difference in magnitude over the pair's mean magnitude.
    Vector2f pair[kChildren * kChildren];
    float pairInverse[kChildren * kChildren];
};

// The cross product and the dot product go to atan2, so the result lies in -pi to pi, is positive
// counter-clockwise from a to b, and does not depend on the lengths. From (1, 0) to (0, 1) the
// cross product is 1 and the dot product 0, which gives pi/2.
float SignedAngle(const Vector2f& a, const Vector2f& b)
{
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

FreeformArrays MakeArrays()
{
    FreeformArrays arrays{};
    arrays.position[0] = Vector2f{0.0f, 0.0f};
    for (uint32_t i = 1; i < kChildren; ++i)
    {
        const float angle = static_cast<float>(i - 1) * kPi / 4.0f;
        // Odd children sit at radius 2 and even ones at radius 1, 45 degrees apart: child 1 is (2,
        // 0) and child 2 about (0.707, 0.707). Neighbouring children thus differ in both angle and
        // magnitude, and both terms of a pair vector are exercised.
        const float radius = i % 2 == 0 ? 1.0f : 2.0f;
        arrays.position[i] = Vector2f{radius * std::cos(angle), radius * std::sin(angle)};
    }
    for (uint32_t i = 0; i < kChildren; ++i)
    {
        const Vector2f& p = arrays.position[i];
        arrays.magnitude[i] = std::sqrt(p.x * p.x + p.y * p.y);
    }
    for (uint32_t j = 0; j < kChildren; ++j)
    {
        for (uint32_t i = 0; i < kChildren; ++i)
        {
            const float mean = 0.5f * (arrays.magnitude[i] + arrays.magnitude[j]);
            // The mean is zero just for the centre paired with itself; the test keeps that entry
            // from dividing by zero.
            const float inverse = mean != 0.0f ? 1.0f / mean : 0.0f;
            const uint32_t k = j * kChildren + i;
            const bool origin = i == 0 || j == 0;
            // The centre has no direction, so its pairs store angle 0 and the weight loop puts in
            // an angle taken from the point. For i = 1 and j = 2 the mean is 1.5, so the entry is
            // (pi/4, (1 - 2) / 1.5), about (0.785, -0.667).
            arrays.pair[k] = Vector2f{origin ? 0.0f : SignedAngle(arrays.position[i], arrays.position[j]),
                                      (arrays.magnitude[j] - arrays.magnitude[i]) * inverse};
            arrays.pairInverse[k] = inverse;
        }
    }
    return arrays;
}

bool Origin(const Vector2f& p)
{
    return p.x == 0.0f && p.y == 0.0f;
}

// The peer: the freeform directional weights over plain arrays, every other child a neighbour.
void PlainFreeformWeights(const FreeformArrays& a, const float x, const float y, float* const weights)
{
    const float length = std::sqrt(x * x + y * y);
    const bool pointAtOrigin = x == 0.0f && y == 0.0f;
    float angle[kChildren];
    float radial[kChildren];
    for (uint32_t i = 0; i < kChildren; ++i)
    {
        const Vector2f& p = a.position[i];
        float value = 0.0f;
        // With the point or the child at the origin the angle is undefined and the division below
        // would be by zero, so the angle stays 0.
        if (!pointAtOrigin && !Origin(p))
        {
            const float cosine = (p.x * x + p.y * y) / (a.magnitude[i] * length);
            // Rounding can push the cosine just past 1, where acos returns NaN, hence the clamp.
            // acos gives no sign, so the cross product from child to point supplies it, in the
            // same sense as SignedAngle from child i to child j.
            value = std::acos(std::clamp(cosine, -1.0f, 1.0f));
            if (p.x * y - p.y * x < 0.0f)
                value = -value;
        }
        angle[i] = value;
        radial[i] = length - a.magnitude[i];
    }
    float sum = 0.0f;
    for (uint32_t i = 0; i < kChildren; ++i)
    {
        // The weight starts at 1 for a child in the point's direction and falls to 0 for one
        // directly opposite; the neighbours below can then only lower it.
        float weight = 1.0f - std::fabs(angle[i]) / kPi;
        for (uint32_t j = 0; j < kChildren; ++j)
        {
            if (j == i)
                continue;
            const uint32_t k = j * kChildren + i;
            // The stored angle is replaced when either child is the centre, by the other child's
            // angle to the point. When the stored angle is 0 or the point is at the origin, g
            // takes the value of cx, because the point's own angle then says nothing useful about
            // this pair.
            float cx = a.pair[k].x;
            const float cy = a.pair[k].y;
            float g = angle[i];
            if (Origin(a.position[i]))
                cx = angle[j];
            else if (Origin(a.position[j]))
                cx = angle[i];
            else if (cx == 0.0f || pointAtOrigin)
                g = cx;
            // This projects the point onto the step from child i to child j: h is 1 at child i and
            // 0 at child j. For the point (1, 0), child 1 against the centre has cy = -2, radial
            // -1 and inverse 1, so h = 1 - 2/4 = 0.5. The divisor is nonzero because distinct
            // children differ in angle or magnitude; two children at one position would make it
            // zero.
            const float h = 1.0f - (cy * (radial[i] * a.pairInverse[k]) + cx * g) / (cy * cy + cx * cx);
            // One neighbour that the point has reached or passed is enough to rule the child out.
            // At the origin, each outer child gets h = 0 against the centre, which leaves the
            // centre with the whole weight.
            if (h <= 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
        sum += weight;
    }
    // Weights are scaled to sum to 1; if none is positive, the children share equally, 1/9 each,
    // instead of dividing by zero.
    for (uint32_t i = 0; i < kChildren; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / static_cast<float>(kChildren);
}

// Points inside and outside the ring, the origin among them.
std::vector<Vector2f> MakePoints()
{
    std::vector<Vector2f> points;
    for (uint32_t i = 0; i < kPoints; ++i)
    {
        const float angle = static_cast<float>(i) * 0.37f;
        // Radii run from 0 to 2.45 in steps of 0.35, so every eighth point is exactly the origin
        // and the largest radius lies beyond the outer children at 2.
        const float radius = static_cast<float>(i % 8) * 0.35f;
        points.push_back(Vector2f{radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

// The engine side: the tree in a blob, four float parameters with the point in the middle
// two, and the tree's input, output and workspace.
struct BlendTreeBench
{
    // The members with initialisers, blob, heap, arrays and points among them, are ready before
    // this body runs, and it relies on them.
    BlendTreeBench()
    {
        ControllerBuilder build(blob);
        parameters = build.New<ValueArrayConstant>();
        auto* const entries = static_cast<ValueConstant*>(blob.Allocate(4 * sizeof(ValueConstant), 4));
        parameters->m_Count = 4;
        parameters->m_Values.Set(entries);
        const char* const names[4] = {"Speed", "DirectionX", "DirectionY", "Turn"};
        // The last field is the slot in the float values. Evaluate writes slots 1 and 2 directly,
        // so DirectionX and DirectionY have to keep these places in the name list.
        for (uint32_t i = 0; i < 4; ++i)
            entries[i] = {NameID(names[i]), 0, kFloatValue, i};
        values = CreateValueArray(*parameters, heap);

        tree = build.New<BlendTreeConstant>();
        // Node 0 is the root and nodes 1 to 9 are the leaves, which is why child i is stored as
        // index i + 1 below.
        OffsetPtr<BlendTreeNodeConstant>* const nodes = build.Array(tree->m_NodeArray, kChildren + 1);
        // The root starts as a leaf without a clip and becomes a blend node through the type,
        // parameter names and children set next.
        BlendTreeNodeConstant* const root = build.Leaf(kNoClip);
        root->m_BlendType = 2;
        root->m_BlendEventID = NameID("DirectionX");
        root->m_BlendEventYID = NameID("DirectionY");
        uint32_t* const children = build.Array(root->m_ChildIndices, kChildren);
        Blend2dDataConstant& data = *root->m_Blend2dData;
        Vector2f* const positions = build.Array(data.m_ChildPositionArray, kChildren);
        float* const magnitudes = build.Array(data.m_ChildMagnitudeArray, kChildren);
        Vector2f* const pairs = build.Array(data.m_ChildPairVectorArray, kChildren * kChildren);
        float* const inverses = build.Array(data.m_ChildPairAvgMagInvArray, kChildren * kChildren);
        MotionNeighborList* const neighbours = build.Array(data.m_ChildNeighborListArray, kChildren);
        nodes[0].Set(root);
        for (uint32_t i = 0; i < kChildren; ++i)
        {
            children[i] = i + 1;
            nodes[i + 1].Set(build.Leaf(i));
            positions[i] = arrays.position[i];
            magnitudes[i] = arrays.magnitude[i];
            // Each child lists the other eight, so child 3 gets 0, 1, 2, 4, 5, 6, 7, 8. This
            // matches the plain loop, which tests every j except i; a shorter list could give
            // different weights.
            uint32_t* const list = build.Array(neighbours[i].m_NeighborArray, kChildren - 1);
            for (uint32_t j = 0, n = 0; j < kChildren; ++j)
            {
                if (j != i)
                    list[n++] = j;
            }
        }
        // The tables are copied as they are, so the tree and the plain loop share the j *
        // kChildren + i layout and the same rounding.
        std::copy(arrays.pair, arrays.pair + kChildren * kChildren, pairs);
        std::copy(arrays.pairInverse, arrays.pairInverse + kChildren * kChildren, inverses);

        input = CreateBlendTreeInput(parameters, heap);
        // The tree reads its point through this array, so Evaluate can move the point by writing
        // to values without rebuilding the input.
        input->m_Values = values;
        output = CreateBlendTreeOutput(kChildren, heap);
        workspace = CreateBlendTreeWorkspace(kChildren + 1, heap);
    }

    // The heap objects go in reverse order of creation while heap is still alive. The tree and the
    // parameter descriptions were allocated from blob and need no call here.
    ~BlendTreeBench()
    {
        DestroyBlendTreeWorkspace(workspace, heap);
        DestroyBlendTreeOutput(output, heap);
        DestroyBlendTreeInput(input, heap);
        DestroyValueArray(values, heap);
    }

    // The destructor frees raw pointers, so a copy would free them a second time.
    BlendTreeBench(const BlendTreeBench&) = delete;
    BlendTreeBench& operator=(const BlendTreeBench&) = delete;

    // The result stays in output until the next call overwrites it, so Weights must be called
    // before another point is evaluated.
    void Evaluate(const Vector2f& point)
    {
        values->m_FloatValues.Get()[1] = point.x;
        values->m_FloatValues.Get()[2] = point.y;
        EvaluateBlendTree(*tree, *input, *output, *workspace, nullptr, 0);
    }

    // The weight of each child by its leaf number (unlisted leaves weigh 0).
    void Weights(float* const weights) const
    {
        // Clearing first matters because the loop below writes just the leaves the output lists.
        // The check compares slot i with child i of the arrays, so a leaf's number has to be its
        // child index.
        std::fill(weights, weights + kChildren, 0.0f);
        for (uint32_t i = 0; i < output->m_LeafCount; ++i)
        {
            const BlendTreeLeafInfo& leaf = output->m_Leaves[i];
            if (leaf.m_ClipIndex >= 0 && leaf.m_LeafNumber >= 0 && leaf.m_LeafNumber < static_cast<int32_t>(kChildren))
                weights[leaf.m_LeafNumber] = leaf.m_Weight;
        }
    }

    memory::ChainedAllocator blob{16384};
    memory::ZivizadAllocator heap{MemoryLabel::Animation};
    FreeformArrays arrays = MakeArrays();
    std::vector<Vector2f> points = MakePoints();
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    BlendTreeConstant* tree = nullptr;
    BlendTreeInput* input = nullptr;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;
};

void BM_EvaluateBlendTreeFreeform9(benchmark::State& state)
{
    BlendTreeBench bench;
    uint32_t point = 0;
    for (auto _ : state)
    {
        bench.Evaluate(bench.points[point]);
        benchmark::DoNotOptimize(bench.output->m_Leaves[0].m_Weight);
        point = (point + 1) % kPoints;
    }
}
BENCHMARK(BM_EvaluateBlendTreeFreeform9);

void BM_PlainFreeformWeights9(benchmark::State& state)
{
    const FreeformArrays arrays = MakeArrays();
    const std::vector<Vector2f> points = MakePoints();
    float weights[kChildren];
    uint32_t point = 0;
    for (auto _ : state)
    {
        PlainFreeformWeights(arrays, points[point].x, points[point].y, weights);
        benchmark::DoNotOptimize(weights[0]);
        // DoNotOptimize covers one element; the clobber makes the compiler treat the other weights
        // as read too, so their stores are kept.
        benchmark::ClobberMemory();
        point = (point + 1) % kPoints;
    }
}
BENCHMARK(BM_PlainFreeformWeights9);

// The sample controller's base machine: Idle, Locomotion (1D tree) and Strafe (2D tree),
// its speed parameter swinging across the Idle to Locomotion threshold, the trigger set
// now and then.
void BM_UpdateThreeStateMachine(benchmark::State& state)
{
    memory::ChainedAllocator blob{4096};
    const ControllerConstant& controller = *ControllerBuilder(blob).BuildSample();
    memory::ZivizadAllocator heap{MemoryLabel::Animation};
    ControllerMemory* const memory = CreateControllerMemory(controller, heap);
    ControllerWorkspace* const workspace = CreateControllerWorkspace(controller, heap);
    ValueArray& values = *memory->m_Values.Get();
    const uint32_t consumable = CountConsumableValues(controller);
    StateMachineWorkspace& machineWorkspace = *workspace->m_StateMachineWorkspace[0];
    // The machine is evaluated directly, so this function hands its workspace the parameter
    // descriptions and the controller workspace's trigger buffer, with the count that goes with
    // it.
    machineWorkspace.m_Parameters = controller.m_Values.Get();
    machineWorkspace.m_ConsumedTriggers = workspace->m_ConsumedTriggers;
    machineWorkspace.m_ConsumedTriggerCount = consumable;
    StateMachineMemory& machineMemory = *memory->m_StateMachineMemory.Get()[0];
    StateMachineOutput& output = *workspace->m_StateMachineOutput[0];
    StateMachineInput input{};
    input.m_DeltaTime = 1.0f / 60.0f;
    input.m_Parameters = controller.m_Values.Get();
    input.m_Values = &values;
    uint32_t frame = 0;
    for (auto _ : state)
    {
        // Speed is 0 for frames 0 to 29, 1 for frames 30 to 59, and so on: half a second each at
        // the 1/60 s step.
        values.m_FloatValues.Get()[0] = (frame / 30) % 2 == 0 ? 0.0f : 1.0f;
        values.m_FloatValues.Get()[1] = std::sin(static_cast<float>(frame) * 0.05f);
        // The flag is rewritten each frame, so it is true for single frames, 0, 97, 194 and so on.
        // The test skips the write when the controller has no bool values.
        if (values.m_BoolCount != 0)
            values.m_BoolValues.Get()[0] = frame % 97 == 0;
        // machineMemory carries the current state from one iteration to the next, so an update
        // continues where the last one ended, and the time is an average over steady states and
        // transitions.
        EvaluateStateMachine(*controller.m_StateMachineArray[0], input, machineWorkspace, machineMemory, output);
        benchmark::DoNotOptimize(machineMemory.m_CurrentStateIndex);
        ++frame;
    }
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerMemory(memory, heap);
}
BENCHMARK(BM_UpdateThreeStateMachine);
} // namespace

void CheckBlendTreeAgreement()
{
    BlendTreeBench bench;
    for (const Vector2f& point : bench.points)
    {
        float engine[kChildren];
        float plain[kChildren];
        bench.Evaluate(point);
        bench.Weights(engine);
        PlainFreeformWeights(bench.arrays, point.x, point.y, plain);
        for (uint32_t i = 0; i < kChildren; ++i)
        {
            // The comparison is negated so that a NaN on either side also counts as a
            // disagreement; a plain "greater than" would let it pass.
            if (!(std::fabs(engine[i] - plain[i]) <= 1e-5f))
            {
                std::fprintf(stderr, "blend tree weight %u at (%g, %g): %g, plain loop %g\n", i, point.x, point.y,
                             engine[i], plain[i]);
                std::exit(1);
            }
        }
    }
}

// Timings are looked up by benchmark name, so these strings must match the registered functions.
// Seconds times 1e6 gives microseconds.
void PrintBlendTreeFigures(const RatioReporter& reporter)
{
    reporter.PrintRatio("EvaluateBlendTree of a 9-clip freeform directional tree (vs plain weight loop)",
                        "BM_EvaluateBlendTreeFreeform9", "BM_PlainFreeformWeights9");
    std::printf("3-state machine update: %.3f us per update\n", reporter.Seconds("BM_UpdateThreeStateMachine") * 1e6);
}
