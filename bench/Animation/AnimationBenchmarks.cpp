// One clip of 256 streamed and 64 dense curves sampled at 60 Hz through the animation
// runtime, against a plain loop evaluating the same 320 keyed curves at the same times.
// Prints the ratio and the time per clip evaluation after the runs; stops when a
// streamed value differs from its keyed curve by more than 1e-5.
//
// A muscle record with 4 MB of streamed clip data read through BinaryReadTransfer into a
// fresh chained allocator, against memcpy of the same bytes into a fresh heap block.
//
// The PrepareFrame walk with its topology hash over 1,000 graphs of 8 native playables,
// against a plain recursive walk of the same trees held as index arrays (weights and
// the same hash); stops when the hashes differ.
//
// The evaluation of bound hierarchies: AnimationEvaluationBenchmarks.cpp; the humanoid's
// muscle conversions and avatar passes: HumanBenchmarks.cpp; blend trees and a state
// machine's update: BlendTreeBenchmarks.cpp.
//
// LocalToGlobalPose over a skeleton of 64 nodes, against a plain loop composing the same
// transforms with Eigen's vectors and quaternions; stops when a global value differs by
// more than 1e-5. Prints the time per pose.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableFrameData.h"
#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Blob/BlobTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Tools/AnimationData/ClipBuilder.h"
#include "bench/Animation/AnimationEvaluationBenchmarks.h"
#include "bench/Animation/BlendTreeBenchmarks.h"
#include "bench/Animation/HumanBenchmarks.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kStreamedCurves = 256;
constexpr int kDenseCurves = 64;
constexpr float kClipLength = 10.0f;
constexpr float kFrameRate = 60.0f;
// 600 frames, at times from 0 to just under 10 s.
constexpr int kFrames = static_cast<int>(kClipLength * kFrameRate);
constexpr int kKeysPerCurve = 40;

// The clip and the keyed curves it was built from, shared by the agreement check and both clip
// benchmarks, so the two sides evaluate the same data.
struct ClipBench
{
    // Streamed curves come first and dense ones after them. CheckAgreement relies on this order
    // when it compares output value c with curve c.
    std::vector<AnimationCurve> curves;
    // Holds the clip itself, which is why the destructor releases only the memory and the output
    // that came from heap.
    zivizad::memory::ChainedAllocator blob{4096};
    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    zivizad::Clip* clip = nullptr;
    zivizad::ClipMemory* memory = nullptr;
    zivizad::ClipOutput* output = nullptr;

    ClipBench()
    {
        // A fixed seed, so that runs with the same standard library measure the same curves.
        std::mt19937 random(11);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        ClipBuilder builder;
        // One sample more than there are frames, 601, so that both ends of the 10 s are covered.
        builder.SetDenseSampling(0.0f, kFrameRate, kFrames + 1);
        for (int c = 0; c < kStreamedCurves + kDenseCurves; ++c)
        {
            AnimationCurve curve;
            for (int k = 0; k < kKeysPerCurve; ++k)
            {
                // Dividing by 39 and not 40 puts the first key at 0 and the last exactly at the
                // clip's end, about 0.256 s apart.
                Keyframe key(kClipLength * static_cast<float>(k) / (kKeysPerCurve - 1), value(random));
                // Equal slopes on both sides keep the curve smooth through the key.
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
        // The memory and the output are sized from the finished clip, so they can only be created
        // after Build.
        memory = zivizad::CreateClipMemory(*clip, zivizad::GetClipCurveCount(*clip), heap);
        output = zivizad::CreateClipOutput(*clip, heap);
    }

    ~ClipBench()
    {
        // The members are destroyed after this body, so heap is still alive while the two are
        // handed back to it.
        zivizad::DestroyClipOutput(output, heap);
        zivizad::DestroyClipMemory(memory, heap);
    }

    // The streamed values agree with their keyed curves at every frame time.
    void CheckAgreement()
    {
        // Goes through the same ascending times as the benchmarks, 600 frames with 256 comparisons
        // each. The dense curves are left out, since they are stored as samples and not as keys.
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
    // Built on the first call, which main makes through the agreement check, so no benchmark pays
    // for the construction.
    static ClipBench bench;
    return bench;
}

void BM_EvaluateClip(benchmark::State& state)
{
    ClipBench& bench = Bench();
    int frame = 0;
    for (auto _ : state)
    {
        // The one memory is kept over all iterations, so the evaluation meets frames in playing
        // order, as a player would.
        zivizad::EvaluateClip(*bench.clip, static_cast<float>(frame) / kFrameRate, *bench.memory, *bench.output);
        // This and the clobber make the compiler treat the output as read, so the evaluation
        // cannot be dropped.
        benchmark::DoNotOptimize(bench.output->m_Values);
        benchmark::ClobberMemory();
        // After frame 599 the time goes back to 0, so one evaluation in 600 is a jump backwards.
        frame = frame + 1 < kFrames ? frame + 1 : 0;
    }
}
BENCHMARK(BM_EvaluateClip);

void BM_KeyedCurveLoop(benchmark::State& state)
{
    ClipBench& bench = Bench();
    // Allocated outside the timed loop, as the clip's output is, so that neither side measures an
    // allocation.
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

// The stored bytes of a muscle record whose clip holds 4 MB of streamed words.
struct MuscleReadBench
{
    // 1,048,576 words of four bytes, which makes 4 MB.
    static constexpr uint32_t kWords = 1u << 20;
    std::vector<uint8_t> bytes;

    MuscleReadBench()
    {
        // The record lives only as long as this constructor; what stays is its serialized form in
        // bytes.
        zivizad::memory::ChainedAllocator chain(4096);
        zivizad::ClipMuscleConstant* const muscle = blob::NewElements<zivizad::ClipMuscleConstant>(&chain, 1);
        zivizad::Clip* const clip = blob::NewElements<zivizad::Clip>(&chain, 1);
        uint32_t* const words = blob::NewElements<uint32_t>(&chain, kWords);
        for (uint32_t i = 0; i < kWords; ++i)
        {
            // Unsigned multiplication by an odd number gives a different word for each index, so
            // the data is neither constant nor a plain count.
            words[i] = i * 2654435761u;
        }
        // The count and the pointer are set separately and must agree, since the transfer writes
        // as many words as the count says.
        clip->m_StreamedClip.dataSize = kWords;
        clip->m_StreamedClip.data.Set(words);
        muscle->m_Clip.Set(clip);

        BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
        BinaryWriteTransfer transfer;
        // The transfer gets its blob allocator before the record goes through it.
        SetTransferBlobAllocator(transfer, &chain);
        transfer.GetCachedWriter().Init(&cache);
        muscle->Transfer(transfer);
        // The writer is ended before the cache is asked for its length, so that what it still
        // buffers is counted.
        transfer.GetCachedWriter().End();
        bytes.resize(static_cast<size_t>(cache.GetFileLength()));
        // The cache holds the data in blocks; reading it back through them gives one contiguous
        // array, which both the reader and memcpy then use.
        MemoryCacherReadBlocks reader(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        reader.DirectRead(bytes.data(), 0, bytes.size());
    }
};

MuscleReadBench& MuscleBench()
{
    static MuscleReadBench bench;
    return bench;
}

void BM_ReadMuscleClip4MB(benchmark::State& state)
{
    MuscleReadBench& bench = MuscleBench();
    // The reader takes an array of block pointers. The whole record is passed as one block, so
    // this variable serves as an array of one.
    uint8_t* block = bench.bytes.data();
    for (auto _ : state)
    {
        // A new allocator in each iteration puts its allocation and release into the timing, to
        // match the malloc and free of the memcpy side.
        zivizad::memory::ChainedAllocator chain(4096);
        // Reserves room for the stored data and the record up front, so the chain need not grow in
        // small steps while the transfer allocates.
        chain.Reserve(bench.bytes.size() + sizeof(zivizad::ClipMuscleConstant) + 15);
        MemoryCacherReadBlocks cacher(&block, bench.bytes.size(), bench.bytes.size());
        BinaryReadTransfer transfer;
        SetTransferBlobAllocator(transfer, &chain);
        transfer.GetCachedReader().Init(&cacher, 0, bench.bytes.size());
        zivizad::ClipMuscleConstant* const muscle = blob::NewElements<zivizad::ClipMuscleConstant>(&chain, 1);
        muscle->Transfer(transfer);
        transfer.GetCachedReader().End();
        // Following the pointers to the streamed words makes the read's result count as used.
        benchmark::DoNotOptimize(muscle->m_Clip->m_StreamedClip.data.Get());
        benchmark::ClobberMemory();
    }
    // Both sides report the same byte count per iteration, so their throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.bytes.size()));
}
BENCHMARK(BM_ReadMuscleClip4MB);

void BM_Memcpy4MB(benchmark::State& state)
{
    MuscleReadBench& bench = MuscleBench();
    for (auto _ : state)
    {
        // Allocated inside the loop on purpose: the cost of a fresh block is part of what the read
        // is compared with.
        void* const copy = std::malloc(bench.bytes.size());
        std::memcpy(copy, bench.bytes.data(), bench.bytes.size());
        // Lets the pointer escape, or the compiler could remove the copy along with the malloc and
        // free.
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
        std::free(copy);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.bytes.size()));
}
BENCHMARK(BM_Memcpy4MB);
} // namespace

namespace
{
constexpr int kSkeletonNodes = 64;

// A random tree of 64 nodes (each parent before its child) and a local pose on it, with
// the same transforms in Eigen's types for the peer.
struct SkeletonBench
{
    // The skeleton points into nodes and ids, so neither may grow or move once the pointers are
    // set.
    std::vector<zivizad::SkeletonNode> nodes;
    std::vector<uint32_t> ids;
    zivizad::Skeleton skeleton;
    // Both poses come from here and go back here in the destructor.
    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    zivizad::SkeletonPose* local = nullptr;
    zivizad::SkeletonPose* global = nullptr;

    // The counterpart of the runtime's transform: translation, rotation and scale.
    struct EigenX
    {
        Eigen::Vector3f t;
        Eigen::Quaternionf q;
        Eigen::Vector3f s;
    };
    std::vector<int> parents;
    std::vector<EigenX> eigenLocal;
    std::vector<EigenX> eigenGlobal;

    SkeletonBench()
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::uniform_real_distribution<float> scale(0.8f, 1.25f);
        nodes.resize(kSkeletonNodes);
        for (int i = 0; i < kSkeletonNodes; ++i)
        {
            // The remainder is smaller than i, so a parent precedes its child: node 5 gets one of
            // 0 to 4. EigenLocalToGlobal depends on this order.
            const int parent = i == 0 ? -1 : static_cast<int>(random() % static_cast<uint32_t>(i));
            nodes[static_cast<size_t>(i)] = {parent, -1};
            parents.push_back(parent);
            ids.push_back(static_cast<uint32_t>(i));
        }
        skeleton.m_Node.m_Size = kSkeletonNodes;
        // Set only now that both vectors have their final size; an earlier pointer could dangle
        // after a reallocation.
        skeleton.m_Node.m_Data.Set(nodes.data());
        skeleton.m_ID.Set(ids.data());
        local = zivizad::CreateSkeletonPose(skeleton, heap);
        global = zivizad::CreateSkeletonPose(skeleton, heap);
        for (int i = 0; i < kSkeletonNodes; ++i)
        {
            // Normalised, since four random components do not form a unit quaternion. Braces
            // evaluate from left to right, which keeps the order of the random draws fixed.
            const zivizad::math::float4 q =
                zivizad::math::QuatNormalize({value(random), value(random), value(random), value(random)});
            const zivizad::math::xform x = {{value(random), value(random), value(random), 0.0f},
                                            q,
                                            {scale(random), scale(random), scale(random), 1.0f}};
            local->m_X[static_cast<uint32_t>(i)] = x;
            // Eigen's constructor takes w first, while the runtime's float4 stores it last.
            eigenLocal.push_back({Eigen::Vector3f(x.t.x, x.t.y, x.t.z), Eigen::Quaternionf(q.w, q.x, q.y, q.z),
                                  Eigen::Vector3f(x.s.x, x.s.y, x.s.z)});
        }
        // Sized once here, so the timed loop writes into existing storage.
        eigenGlobal.resize(kSkeletonNodes);
    }

    ~SkeletonBench()
    {
        zivizad::DestroySkeletonPose(global, heap);
        zivizad::DestroySkeletonPose(local, heap);
    }

    // Computes global transforms in a single forward pass: a parent's global transform is already
    // done when its child is reached. Only eigenGlobal is written, so repeated calls give the same
    // result.
    void EigenLocalToGlobal()
    {
        for (int i = 0; i < kSkeletonNodes; ++i)
        {
            const EigenX& in = eigenLocal[static_cast<size_t>(i)];
            EigenX& out = eigenGlobal[static_cast<size_t>(i)];
            const int parent = parents[static_cast<size_t>(i)];
            if (parent < 0)
            {
                // The root has no parent, so its local transform is its global one.
                out = in;
                continue;
            }
            const EigenX& p = eigenGlobal[static_cast<size_t>(parent)];
            // The child's offset is scaled, then rotated, then moved. With a parent at (1, 0, 0),
            // scale 2 and no rotation, an offset of (0, 3, 0) lands at (1, 6, 0).
            out.t = p.t + p.q * p.s.cwiseProduct(in.t);
            // Normalised at each node so that rounding errors do not build up along a chain of
            // parents.
            out.q = (p.q * in.q).normalized();
            // Scales multiply per component, without regard to the rotation between them.
            out.s = p.s.cwiseProduct(in.s);
        }
    }

    void CheckAgreement()
    {
        // Both results are computed afresh from the same local pose before they are compared.
        zivizad::LocalToGlobalPose(skeleton, *local, *global);
        EigenLocalToGlobal();
        for (int i = 0; i < kSkeletonNodes; ++i)
        {
            const zivizad::math::xform& x = global->m_X[static_cast<uint32_t>(i)];
            const EigenX& e = eigenGlobal[static_cast<size_t>(i)];
            // q and -q are one rotation.
            const float sign =
                (x.q.w * e.q.w() + x.q.x * e.q.x() + x.q.y * e.q.y() + x.q.z * e.q.z()) < 0 ? -1.0f : 1.0f;
            const float differences[] = {x.t.x - e.t.x(),        x.t.y - e.t.y(),        x.t.z - e.t.z(),
                                         x.q.x - sign * e.q.x(), x.q.y - sign * e.q.y(), x.q.z - sign * e.q.z(),
                                         x.q.w - sign * e.q.w(), x.s.x - e.s.x(),        x.s.z - e.s.z()};
            for (const float difference : differences)
            {
                // The tolerance grows with the node's distance: translation components of 3 and 2
                // allow 5e-5, while nodes near the origin get 1e-5. The negated comparison also
                // catches a NaN, for which a plain greater-than would be false.
                if (!(std::fabs(difference) <= 1e-5f * std::max(1.0f, std::fabs(x.t.x) + std::fabs(x.t.y))))
                {
                    std::fprintf(stderr, "LocalToGlobalPose node %d differs from the Eigen loop by %g\n", i,
                                 static_cast<double>(difference));
                    std::exit(1);
                }
            }
        }
    }
};

SkeletonBench& Skeletons()
{
    // Built by the check in main, ahead of the timed runs, and shared by both pose benchmarks.
    static SkeletonBench bench;
    return bench;
}

void BM_LocalToGlobalPose64(benchmark::State& state)
{
    SkeletonBench& bench = Skeletons();
    for (auto _ : state)
    {
        // Reads the local pose and overwrites the global one, so the work is the same in each
        // iteration.
        zivizad::LocalToGlobalPose(bench.skeleton, *bench.local, *bench.global);
        benchmark::DoNotOptimize(bench.global->m_X.begin());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LocalToGlobalPose64);

void BM_EigenLocalToGlobal64(benchmark::State& state)
{
    SkeletonBench& bench = Skeletons();
    for (auto _ : state)
    {
        // Runs over the same 64 transforms as the runtime's function, so the ratio compares the
        // two implementations and not their input.
        bench.EigenLocalToGlobal();
        benchmark::DoNotOptimize(bench.eigenGlobal.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EigenLocalToGlobal64);
} // namespace

namespace
{
constexpr int kGraphs = 1000;
constexpr int kNodesPerGraph = 8;

// Each graph: a root with two mixers of three clips each, as playables and as index arrays.
struct GraphBench
{
    // A graph flattened into arrays. The children of node n take childCount[n] slots from
    // firstChild[n] on, and a slot holds the child's index in children and the weight of that
    // input in weights. Eight nodes have seven connections, so the last slot stays unused.
    struct Tree
    {
        int firstChild[kNodesPerGraph];
        int childCount[kNodesPerGraph];
        int children[kNodesPerGraph];
        float weights[kNodesPerGraph];
        uint64_t versions[kNodesPerGraph];
    };

    // Owns the playables, which the destructor deletes one by one; roots only points at some of
    // them.
    std::vector<Playable*> nodes;
    std::vector<Playable*> roots;
    std::vector<Tree> trees;
    PlayableFrameData frame;

    GraphBench()
    {
        // Node 0 has the inputs 1 and 2, node 1 has 3, 4 and 5, and node 2 has 6 and 7. A parent's
        // index is lower than its child's, so the parent already exists when the child is
        // connected.
        static const int kParents[kNodesPerGraph] = {-1, 0, 0, 1, 1, 1, 2, 2};
        for (int g = 0; g < kGraphs; ++g)
        {
            Playable* graph[kNodesPerGraph];
            for (int n = 0; n < kNodesPerGraph; ++n)
            {
                graph[n] = new Playable();
                nodes.push_back(graph[n]);
                if (kParents[n] >= 0)
                {
                    Playable::Connect(graph[n], graph[kParents[n]], -1, -1);
                }
            }
            // Input 1 of the root is node 2. The weight is set before the tree is filled in, so
            // the copy below picks up the zero.
            graph[0]->SetInputWeight(1, 0.0f); // one branch muted: walked only while playing
            roots.push_back(graph[0]);

            // Cleared, because childCount is counted up from zero below.
            Tree tree{};
            int next = 0;
            for (int n = 0; n < kNodesPerGraph; ++n)
            {
                // Nodes are handled in order, so the slots come out grouped: node 0 gets 0 and 1,
                // node 1 gets 2 to 4, node 2 gets 5 and 6. A leaf gets 7 with a count of 0, so it
                // is never used as a slot.
                tree.firstChild[n] = next;
                // Copied once the graph is wired. A version that changed afterwards would make the
                // two hashes differ.
                tree.versions[n] = graph[n]->GetVersion();
                for (int c = 0; c < kNodesPerGraph; ++c)
                {
                    if (kParents[c] == n)
                    {
                        tree.children[next] = c;
                        // Before it is incremented, the count is the index of this input on node
                        // n.
                        tree.weights[next] = graph[n]->GetInputWeight(tree.childCount[n]);
                        ++tree.childCount[n];
                        ++next;
                    }
                }
            }
            trees.push_back(tree);
        }
    }

    ~GraphBench()
    {
        for (Playable* const node : nodes)
        {
            delete node;
        }
    }

    // Walks each graph from its root with weight 1 and joins the topology hashes into one value,
    // which can be compared with that of WalkTrees.
    uint64_t WalkPlayables()
    {
        uint64_t all = 0;
        for (Playable* const root : roots)
        {
            // A new visitor for each root, so that no hash or other state carries over from the
            // graph before.
            PlayableGraphVisitor visitor;
            visitor.followPlayingInputs = true;
            visitor.callback = &CallPlayablePrepareFrame;
            VisitPlayableGraph(visitor, frame, root, nullptr, nullptr, nullptr, nullptr, 1.0f);
            // With XOR the order of the graphs does not matter.
            all ^= visitor.topologyHash;
        }
        return all;
    }

    // Multiplies the weights on the way down and adds to the hash on the way back up. A weight of
    // zero does not stop the walk: node 2 and its two leaves are left out of visited but still
    // enter the hash.
    static void WalkTree(const Tree& tree, const int node, const float weight, uint64_t& hash, int& visited)
    {
        if (weight > 0.0f)
        {
            ++visited;
        }
        for (int i = 0; i < tree.childCount[node]; ++i)
        {
            const int slot = tree.firstChild[node] + i;
            WalkTree(tree, tree.children[slot], weight * tree.weights[slot], hash, visited);
        }
        // The version times a constant, rotated left by one bit so that the top bit returns at the
        // bottom. It has to match the hash of the playable walk bit for bit, or CheckAgreement
        // stops the program.
        const uint64_t product = tree.versions[node] * 0x106689d45497fdb5ull;
        hash ^= (product << 1) | (product >> 63);
    }

    // Adds to visited without resetting it, so the caller sets it to zero first.
    uint64_t WalkTrees(int& visited) const
    {
        uint64_t all = 0;
        for (const Tree& tree : trees)
        {
            uint64_t hash = 0;
            WalkTree(tree, 0, 1.0f, hash, visited);
            all ^= hash;
        }
        return all;
    }

    // Shows that both walks reach the same nodes with the same versions before their times are
    // compared.
    void CheckAgreement()
    {
        int visited = 0;
        if (WalkPlayables() != WalkTrees(visited))
        {
            std::fprintf(stderr, "the playable walk's topology hash differs from the index-array walk\n");
            std::exit(1);
        }
    }
};

GraphBench& Graphs()
{
    // The 8,000 playables are allocated on the first call and live until the program exits.
    static GraphBench bench;
    return bench;
}

void BM_PrepareFrameWalk1000Graphs(benchmark::State& state)
{
    GraphBench& bench = Graphs();
    for (auto _ : state)
    {
        // The hash is the walk's result; handing it over keeps the walk from being optimised away.
        benchmark::DoNotOptimize(bench.WalkPlayables());
    }
}
BENCHMARK(BM_PrepareFrameWalk1000Graphs);

void BM_IndexArrayWalk1000Graphs(benchmark::State& state)
{
    GraphBench& bench = Graphs();
    int visited = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(bench.WalkTrees(visited));
    }
    // Uses the count after the loop, so that the weight products feeding it cannot be removed as
    // dead code.
    benchmark::DoNotOptimize(visited);
}
BENCHMARK(BM_IndexArrayWalk1000Graphs);
} // namespace

int main(int argc, char** argv)
{
    // The checks run first: a wrong result ends the program before any figure is printed, and they
    // build the fixtures they use outside the timed loops.
    Bench().CheckAgreement();
    Skeletons().CheckAgreement();
    Graphs().CheckAgreement();
    CheckAnimationEvaluationAgreement();
    CheckHumanAgreement();
    CheckBlendTreeAgreement();
    // Takes the library's own flags, such as a filter, out of the arguments.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The reporter collects the timings during the run, so the ratios and times below can only be
    // read afterwards. They are looked up by name, and a renamed benchmark has to be renamed here
    // too.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio(
        "Clip of 256 streamed + 64 dense curves at 60 Hz (EvaluateClip vs AnimationCurve::Evaluate loop)",
        "BM_EvaluateClip", "BM_KeyedCurveLoop");
    // Seconds times 1e6 gives microseconds; the pose time below uses 1e9 for nanoseconds.
    std::printf("EvaluateClip: %.3f us per call\n", reporter.Seconds("BM_EvaluateClip") * 1e6);
    reporter.PrintRatio("Muscle record with 4 MB of streamed data (BinaryReadTransfer vs memcpy)",
                        "BM_ReadMuscleClip4MB", "BM_Memcpy4MB");
    reporter.PrintRatio("LocalToGlobalPose over 64 nodes (zivizad vs Eigen loop)", "BM_LocalToGlobalPose64",
                        "BM_EigenLocalToGlobal64");
    std::printf("LocalToGlobalPose: %.1f ns per pose\n", reporter.Seconds("BM_LocalToGlobalPose64") * 1e9);
    reporter.PrintRatio("PrepareFrame walks with hash over 1,000 graphs of 8 native playables (vs index-array walk)",
                        "BM_PrepareFrameWalk1000Graphs", "BM_IndexArrayWalk1000Graphs");
    reporter.PrintRatio("1,000 bound hierarchies evaluating a 30-curve clip through clip, mixer and layer mixer "
                        "and applying (vs keyed curves into the same transforms)",
                        "BM_EvaluateBoundHierarchies1000", "BM_KeyedCurvesIntoTransforms1000");
    PrintHumanFigures(reporter);
    PrintBlendTreeFigures(reporter);
    benchmark::Shutdown();
    return 0;
}
