#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/SkinningKernels.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kMeshCount = 64;
constexpr uint32_t kMeshVertexCount = 2000;
constexpr int kBonesPerVertex = 4;
constexpr int kSkeletonBones = 16;
// Position and normal: 6 floats.
constexpr uint32_t kVertexFloats = 6;
constexpr int kWorkers = 4;

struct SkinnedMeshBenchData
{
    std::vector<Matrix4x4f> bones;
    std::vector<float> source;
    std::vector<BoneInfluence> influences;
    std::vector<float> output;
};

// 64 meshes on the GL device (ES 3) and in memory, the same vertices,
// influences and poses for both.
struct GPUSkinningBenchSetup
{
    GfxDeviceGLES* device = nullptr;
    std::vector<SkinnedMeshBenchData> meshes;
    std::vector<GfxBuffer*> sources;
    std::vector<GfxBuffer*> skins;
    std::vector<GfxBuffer*> destinations;
    std::vector<GPUSkinPoseBuffer*> poses;
    ChannelLayout layout = {};
};

int SelectOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

SkinnedMeshBenchData MakeMesh(const int mesh)
{
    SkinnedMeshBenchData data;
    data.bones.resize(kSkeletonBones);
    for (int i = 0; i < kSkeletonBones; ++i)
    {
        data.bones[i].SetScale(Vector3f(1.0f + 0.01f * i, 1.0f, 1.0f - 0.01f * i));
        data.bones[i].Get(0, 1) = 0.05f * i;
        data.bones[i].Get(0, 3) = float(i + mesh);
        data.bones[i].Get(2, 3) = -0.5f * i;
    }
    data.source.resize(size_t(kMeshVertexCount) * kVertexFloats);
    for (size_t i = 0; i < data.source.size(); ++i)
        data.source[i] = std::sin(float(i + size_t(mesh)) * 0.11f);
    data.influences.resize(kMeshVertexCount);
    for (uint32_t v = 0; v < kMeshVertexCount; ++v)
        data.influences[v] = BoneInfluence{{0.4f, 0.3f, 0.2f, 0.1f},
                                           {int32_t(v % kSkeletonBones), int32_t((v * 7) % kSkeletonBones),
                                            int32_t((v * 13) % kSkeletonBones), int32_t((v * 29) % kSkeletonBones)}};
    data.output.resize(data.source.size());
    return data;
}

GfxBuffer* MakeVertexBuffer(GfxDeviceGLES& device, const void* const data, const size_t bytes)
{
    GfxBuffer* const buffer = device.CreateVertexBuffer();
    device.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, bytes, data, 0);
    return buffer;
}

void RunDeviceSkinning(GPUSkinningBenchSetup& setup);
void RunProcessorSkinning(GPUSkinningBenchSetup& setup);

GPUSkinningBenchSetup* GetGPUSkinningBenchSetup()
{
    static GPUSkinningBenchSetup* const shared = []
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto* const setup = new GPUSkinningBenchSetup();
        InitializeJobSystem(kWorkers);
        for (int mesh = 0; mesh < kMeshCount; ++mesh)
            setup->meshes.push_back(MakeMesh(mesh));
        FastPropertyName::InitializeNameTable();
        SetMainDisplaySize(1, 1);
        RegisterGfxDeviceGLES();
        SetSelectedRenderingAPIQuery(&SelectOpenGLES3);
        setup->device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
        if (setup->device == nullptr || !GetGraphicsCaps().hasGPUSkinning)
        {
            setup->device = nullptr;
            return setup;
        }
        GfxDeviceGLES& device = *setup->device;
        setup->layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        setup->layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
        for (const SkinnedMeshBenchData& data : setup->meshes)
        {
            setup->sources.push_back(MakeVertexBuffer(device, data.source.data(), data.source.size() * sizeof(float)));
            setup->skins.push_back(
                MakeVertexBuffer(device, data.influences.data(), data.influences.size() * sizeof(BoneInfluence)));
            setup->destinations.push_back(
                MakeVertexBuffer(device, data.output.data(), data.output.size() * sizeof(float)));
            setup->poses.push_back(device.CreateGPUSkinPoseBuffer());
        }
        device.BeginFrame();
        // The first request builds the skinning program and Mesa its
        // pipeline: warm both up before anything is timed.
        RunDeviceSkinning(*setup);
        RunProcessorSkinning(*setup);
        return setup;
    }();
    return shared;
}

// Each mesh's pose uploaded and its vertices skinned by transform feedback,
// until the GL has finished.
void RunDeviceSkinning(GPUSkinningBenchSetup& setup)
{
    GfxDeviceGLES& device = *setup.device;
    for (size_t mesh = 0; mesh < setup.meshes.size(); ++mesh)
    {
        device.UpdateSkinPoseBuffer(setup.poses[mesh], setup.meshes[mesh].bones.data(), kSkeletonBones);
        device.SkinOnGPU(static_cast<VertexBuffer*>(setup.sources[mesh]), setup.skins[mesh], setup.poses[mesh],
                         static_cast<VertexBuffer*>(setup.destinations[mesh]), int(kMeshVertexCount), kBonesPerVertex,
                         setup.layout, mesh + 1 == setup.meshes.size());
    }
    device.GetCallLayer().gl.glFinish();
}

void SkinOneMesh(void* const userData, const uint32_t index)
{
    SkinnedMeshBenchData& data = static_cast<GPUSkinningBenchSetup*>(userData)->meshes[index];
    SkinVertices(kBonesPerVertex, true, false, data.bones.data(), reinterpret_cast<const uint8_t*>(data.source.data()),
                 kMeshVertexCount, data.influences.data(), reinterpret_cast<uint8_t*>(data.output.data()));
}

// The same meshes through the processor skinning kernel, a job each on the
// job system's four workers.
void RunProcessorSkinning(GPUSkinningBenchSetup& setup)
{
    JobFence fence;
    ScheduleJobForEach(fence, &SkinOneMesh, &setup, uint32_t(setup.meshes.size()));
    SyncJobFence(fence);
    benchmark::DoNotOptimize(setup.meshes.back().output.data());
    benchmark::ClobberMemory();
}

void BM_TransformFeedbackSkinning64Meshes(benchmark::State& state)
{
    GPUSkinningBenchSetup* const setup = GetGPUSkinningBenchSetup();
    if (setup->device == nullptr)
    {
        state.SkipWithError("no GL device with transform feedback");
        return;
    }
    for (auto _ : state)
        RunDeviceSkinning(*setup);
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshCount * kMeshVertexCount);
}
BENCHMARK(BM_TransformFeedbackSkinning64Meshes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessorSkinning64MeshesOn4Workers(benchmark::State& state)
{
    GPUSkinningBenchSetup* const setup = GetGPUSkinningBenchSetup();
    for (auto _ : state)
        RunProcessorSkinning(*setup);
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshCount * kMeshVertexCount);
}
BENCHMARK(BM_ProcessorSkinning64MeshesOn4Workers)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio(
        "64 meshes of 2,000 vertices with normals, 4 bones a vertex (transform-feedback skinning on the "
        "GL device vs the processor skinning kernel on 4 workers)",
        "BM_TransformFeedbackSkinning64Meshes", "BM_ProcessorSkinning64MeshesOn4Workers");
    benchmark::Shutdown();
    return 0;
}
