/*
 * Times the transformation of 1,000 meshes of 300 vertices in three ways: one geometry job per
 * mesh, the device's batching on the calling thread, and a plain loop over the floats. All three
 * read the same vertices and matrices from one scene that is built on first use. The first two
 * write through the device's dynamic VBO and begin a new frame in it on every iteration, while the
 * loop writes to an ordinary vector. Throughput is counted in vertices, 300,000 per iteration.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/MeshBatching.h"
#include "Runtime/Graphics/Device/VertexTransform.h"
#include "Tests/Runtime/Graphics/Device/FakeDrawableMesh.h"
#include "bench/Graphics/RingVBOGfxDevice.h"

namespace
{
constexpr int kMeshCount = 1000;
constexpr uint32_t kVerticesPerMesh = 300;
// Position, normal, uv0: 3 + 3 + 2 floats, the largest layout that still
// batches at 300 vertices.
constexpr uint32_t kBenchChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);
// 8 floats of 4 bytes. It has to agree with the channel mask above and with the steps of 8 floats
// in the plain loop.
constexpr uint32_t kBenchStride = 32;

// 1,000 meshes of 300 vertices, each with its own world matrix.
struct BatchScene
{
    RingVBOGfxDevice device;
    std::vector<std::unique_ptr<FakeDrawableMesh>> meshes;
    std::vector<MeshBatchItem> items;
    std::vector<float> plainOutput;

    // 1,000 * 300 * 8 gives 2,400,000 floats, enough for every transformed vertex.
    BatchScene() : plainOutput(size_t(kMeshCount) * kVerticesPerMesh * (kBenchStride / 4))
    {
        for (int i = 0; i < kMeshCount; ++i)
        {
            meshes.emplace_back(new FakeDrawableMesh(device, kBenchChannels, kVerticesPerMesh));
            meshes.back()->AddSubMesh(kPrimitiveTriangles, SequentialIndices(kVerticesPerMesh), 0, kVerticesPerMesh);
            MeshBatchItem item{};
            // The items keep plain pointers to meshes owned by the other vector. Growth of that
            // vector moves only the owning pointers, so these stay valid.
            item.mesh = meshes.back().get();
            // The quaternion holds the sine and cosine of 22.5 degrees, a turn of 45 degrees about
            // the y axis.
            item.worldMatrix.SetTRS(Vector3f(float(i), 2.0f, -float(i)),
                                    Quaternionf(0.0f, 0.38268343f, 0.0f, 0.9238795f), Vector3f(1.5f, 1.5f, 1.5f));
            items.push_back(item);
        }
    }
};

// Built once and kept to the end of the process.
BatchScene& GetBatchScene()
{
    static BatchScene* const scene = new BatchScene;
    return *scene;
}

// One geometry job per mesh: its vertices transformed into its slice.
struct TransformJob
{
    // Has to stay the first member: the schedule is given the address of the head, and
    // RunTransformJob casts the pointer it receives back to the whole job. The destination is read
    // from here as well.
    DynamicVBOGeometryJobDataHead head;
    const VertexBufferData* vertices;
    const Matrix4x4f* matrix;
};

void RunTransformJob(void* data)
{
    const TransformJob& job = *static_cast<const TransformJob*>(data);
    TransformVertices(*job.vertices, kBenchChannels, *job.matrix, static_cast<uint8_t*>(job.head.vertexData), 0,
                      kVerticesPerMesh, kTransformNormals);
}

// The job path: all meshes in one dynamic-VBO schedule on the job system
// (argument: worker threads; with 0 the waiting thread runs every job).
void BM_DynamicBatchingJobs(benchmark::State& state)
{
    // The inner block makes the job vectors go away before CleanupJobSystem runs.
    InitializeJobSystem(int(state.range(0)));
    {
        BatchScene& scene = GetBatchScene();
        RingVBOGfxDevice& device = scene.device;
        // Sized once and not resized afterwards, because the schedule entries point into its
        // elements.
        std::vector<TransformJob> jobData(kMeshCount);
        std::vector<DynamicVBOGeometryJobData> jobs(kMeshCount);
        for (int i = 0; i < kMeshCount; ++i)
        {
            jobData[size_t(i)].vertices = scene.meshes[size_t(i)]->GetVertexBufferData();
            jobData[size_t(i)].matrix = &scene.items[size_t(i)].worldMatrix;
        }
        for (auto _ : state)
        {
            device.GetDynamicVBO()->BeginFrame(0);
            const GeometryJobFence fence = device.CreateGeometryJobFence();
            // The entries are rewritten on each iteration because each has its own fence. The
            // vertices and matrices in jobData do not change.
            for (int i = 0; i < kMeshCount; ++i)
                jobs[size_t(i)] =
                    DynamicVBOGeometryJobData{fence, &jobData[size_t(i)].head, kBenchStride, kVerticesPerMesh, 0};
            device.ScheduleDynamicVBOGeometryJobs(&RunTransformJob, jobs.data(), kMeshCount, kPrimitiveTriangles,
                                                  nullptr);
            device.EndGeometryJob(fence);
            benchmark::DoNotOptimize(jobData[0].head.vertexData);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kMeshCount * kVerticesPerMesh);
    }
    // Lets the next argument start the job system again with its own number of workers.
    CleanupJobSystem();
}
// Wall time is used because the main thread's processor time would leave out work done on the
// workers.
BENCHMARK(BM_DynamicBatchingJobs)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The device's own batching of the same run on the calling thread: the
// meshes merged into batches of up to 32,000 indices, indices rewritten.
void BM_DynamicBatchingDevice(benchmark::State& state)
{
    BatchScene& scene = GetBatchScene();
    VertexChannelBindings bindings;
    bindings.channelMask = kBenchChannels;
    const MeshBatchPass pass{&bindings, nullptr, false, true};
    for (auto _ : state)
    {
        scene.device.GetDynamicVBO()->BeginFrame(0);
        DrawMeshBatch(scene.device, scene.items.data(), kMeshCount, pass);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshCount * kVerticesPerMesh);
}
BENCHMARK(BM_DynamicBatchingDevice)->Unit(benchmark::kMicrosecond);

// Peer: a plain loop transforming the same vertices with the core matrix
// into one buffer.
void BM_PlainTransformLoop(benchmark::State& state)
{
    BatchScene& scene = GetBatchScene();
    for (auto _ : state)
    {
        float* out = scene.plainOutput.data();
        for (int i = 0; i < kMeshCount; ++i)
        {
            const Matrix4x4f& matrix = scene.items[size_t(i)].worldMatrix;
            // Each vertex is 8 floats: position at 0, normal at 3 and texture coordinates at 6.
            const float* in = reinterpret_cast<const float*>(scene.meshes[size_t(i)]->GetVertexBufferData()->data);
            for (uint32_t v = 0; v < kVerticesPerMesh; ++v, in += 8, out += 8)
            {
                const Vector3f position = matrix.MultiplyPoint3(Vector3f(in[0], in[1], in[2]));
                // The normal is stored as it comes out of the matrix, with no normalising step in
                // this loop.
                const Vector3f normal = matrix.MultiplyVector3(Vector3f(in[3], in[4], in[5]));
                // Copies 12 bytes, so it relies on Vector3f being three packed floats.
                std::memcpy(out, &position, 12);
                std::memcpy(out + 3, &normal, 12);
                out[6] = in[6];
                out[7] = in[7];
            }
        }
        benchmark::DoNotOptimize(scene.plainOutput.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshCount * kVerticesPerMesh);
}
BENCHMARK(BM_PlainTransformLoop)->Unit(benchmark::kMicrosecond);
} // namespace
