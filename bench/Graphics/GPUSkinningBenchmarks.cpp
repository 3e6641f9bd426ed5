/*
 * Skins the same 64 meshes in three ways and compares the times: transform feedback through the
 * GLES device, the processor kernel as jobs, and transform feedback as plain GL calls. One setup,
 * built on first use, holds the meshes in memory and their buffers on the device, and warms up the
 * first two ways. The processor results it leaves in each mesh's output are later the reference
 * the plain GL path is checked against. That path binds objects behind the device's back, so its
 * benchmark is registered after the others.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Backends/GLES/SkinPoseBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/TransformFeedbackSkinningGLES.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/GraphicsCapsGLES.h"
#include "Runtime/Graphics/Meshes/SkinningKernels.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kMeshCount = 64;
// 64 meshes of 2,000 vertices make 128,000 skinned vertices per iteration, the item count all
// three benchmarks report.
constexpr uint32_t kMeshVertexCount = 2000;
constexpr int kBonesPerVertex = 4;
// Also fixes the size of the raw path's uniform array: 16 bones of three rows are 48 vec4s.
constexpr int kSkeletonBones = 16;
// Position and normal: 6 floats.
constexpr uint32_t kVertexFloats = 6;
// The benchmark's name and the printed ratio text state this number as well.
constexpr int kWorkers = 4;

// The processor's side of one mesh. Source and output share one interleaved layout, 2,000 x 6
// floats or 48,000 bytes each.
struct SkinnedMeshBenchData
{
    std::vector<Matrix4x4f> bones;
    std::vector<float> source;
    std::vector<BoneInfluence> influences;
    // Written by the processor kernel. The last mesh's copy is what the plain GL result is
    // compared with.
    std::vector<float> output;
};

// 64 meshes on the GL device (ES 3) and in memory, the same vertices,
// influences and poses for both.
struct GPUSkinningBenchSetup
{
    // Null when there is no device or it cannot skin on the GPU. The processor benchmark still
    // works then, as it needs only the meshes.
    GfxDeviceGLES* device = nullptr;
    std::vector<SkinnedMeshBenchData> meshes;
    // This and the next three vectors run parallel to meshes: index i is the same mesh in all of
    // them.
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

// Depends on the mesh index alone, so every run gets identical data. The index shifts the bones' x
// translation and the phase of the source values.
SkinnedMeshBenchData MakeMesh(const int mesh)
{
    SkinnedMeshBenchData data;
    data.bones.resize(kSkeletonBones);
    for (int i = 0; i < kSkeletonBones; ++i)
    {
        // For mesh 0, bone 0 comes out as the identity, while bone 15 scales by (1.15, 1, 0.85),
        // shears x by 0.75 y and moves by (15, 0, -7.5).
        data.bones[i].SetScale(Vector3f(1.0f + 0.01f * i, 1.0f, 1.0f - 0.01f * i));
        data.bones[i].Get(0, 1) = 0.05f * i;
        data.bones[i].Get(0, 3) = float(i + mesh);
        data.bones[i].Get(2, 3) = -0.5f * i;
    }
    data.source.resize(size_t(kMeshVertexCount) * kVertexFloats);
    // Arbitrary but repeatable values; the normals among them are not normalised.
    for (size_t i = 0; i < data.source.size(); ++i)
        data.source[i] = std::sin(float(i + size_t(mesh)) * 0.11f);
    data.influences.resize(kMeshVertexCount);
    // The weights add up to 1 and the modulo keeps each index below 16. Vertex 3 gets bones 3, 5,
    // 7 and 7: a bone may occur twice, and its weights then add.
    for (uint32_t v = 0; v < kMeshVertexCount; ++v)
        data.influences[v] = BoneInfluence{{0.4f, 0.3f, 0.2f, 0.1f},
                                           {int32_t(v % kSkeletonBones), int32_t((v * 7) % kSkeletonBones),
                                            int32_t((v * 13) % kSkeletonBones), int32_t((v * 29) % kSkeletonBones)}};
    data.output.resize(data.source.size());
    return data;
}

// Used for sources, influences and destinations alike. The initial data of a destination is the
// mesh's still zeroed output, which gives the buffer its size.
GfxBuffer* MakeVertexBuffer(GfxDeviceGLES& device, const void* const data, const size_t bytes)
{
    GfxBuffer* const buffer = device.CreateVertexBuffer();
    device.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, bytes, data, 0);
    return buffer;
}

// Declared ahead because the setup runs both once as a warm-up.
void RunDeviceSkinning(GPUSkinningBenchSetup& setup);
void RunProcessorSkinning(GPUSkinningBenchSetup& setup);

GPUSkinningBenchSetup* GetGPUSkinningBenchSetup()
{
    static GPUSkinningBenchSetup* const shared = []
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto* const setup = new GPUSkinningBenchSetup();
        // Has to come before RunProcessorSkinning schedules its first jobs.
        InitializeJobSystem(kWorkers);
        // Built before the device is tried, so the processor benchmark has its meshes even if the
        // setup returns early.
        for (int mesh = 0; mesh < kMeshCount; ++mesh)
            setup->meshes.push_back(MakeMesh(mesh));
        FastPropertyName::InitializeNameTable();
        SetMainDisplaySize(1, 1);
        RegisterGfxDeviceGLES();
        SetSelectedRenderingAPIQuery(&SelectOpenGLES3);
        setup->device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
        // The capabilities are read only once a device exists. Clearing the pointer lets callers
        // check a single field for both failures.
        if (setup->device == nullptr || !GetGraphicsCaps().hasGPUSkinning)
        {
            setup->device = nullptr;
            return setup;
        }
        GfxDeviceGLES& device = *setup->device;
        setup->layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        // The normal starts at byte 12, after the position's three floats; a whole vertex takes 24
        // bytes.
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
        // Besides warming up, this fills the outputs that the plain GL check reads, even when the
        // processor benchmark itself is filtered out.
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
        // Uploaded in every run although the bones never change, so the cost of the upload is
        // measured, as it is in the raw path.
        device.UpdateSkinPoseBuffer(setup.poses[mesh], setup.meshes[mesh].bones.data(), kSkeletonBones);
        // The last argument is true only for the final mesh, index 63 of 64, where the batch ends.
        device.SkinOnGPU(static_cast<VertexBuffer*>(setup.sources[mesh]), setup.skins[mesh], setup.poses[mesh],
                         static_cast<VertexBuffer*>(setup.destinations[mesh]), int(kMeshVertexCount), kBonesPerVertex,
                         setup.layout, mesh + 1 == setup.meshes.size());
    }
    // Waits for the skinning itself; otherwise only the issuing of commands would be timed.
    device.GetCallLayer().gl.glFinish();
}

// Job body, with the mesh number as its index. Each job writes only its own mesh's output, so the
// jobs need no locking among themselves.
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
    // Blocks until all meshes are done. The jobs hold a pointer to the setup, and the fence is a
    // local, so neither may go away earlier.
    SyncJobFence(fence);
    // Nothing in the timed loop reads the results; these two calls keep the compiler from treating
    // the writes as dead.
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
// Wall time, because much of the work can run on threads other than the one that runs the
// benchmark, whose processor time would miss it.
BENCHMARK(BM_TransformFeedbackSkinning64Meshes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same transform-feedback work as plain GL calls (the
// device's own generated shader, a uniform array of bone rows as the device
// picks for 16 bones, one vertex array per mesh), no device in between.
// Its GL objects are made on first use and the device is not used after it,
// so it runs last: the device's state cache does not know of its bindings.
struct RawGLSkinning
{
    // Stays 0 when linking fails, which the benchmark takes as a reason to skip.
    GLuint program = 0;
    GLint bones = -1;
    std::vector<GLuint> vertexArrays;
    std::vector<GLuint> destinations;
    // Scratch space for one mesh's bone rows, 16 x 12 = 192 floats, overwritten for each mesh.
    std::vector<float> rows;
};

// Compile errors are not reported here: a shader that failed to compile makes the later link fail,
// and the link status is checked. GL copies the text, so the string may be a temporary.
GLuint CompileRawShader(const GLFunctionsGLES& gl, const GLenum stage, const std::string& text)
{
    const GLuint shader = gl.glCreateShader(stage);
    const char* const source = text.c_str();
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

// Built from the setup of the first call and returned unchanged afterwards. The setup's device
// must not be null.
RawGLSkinning* GetRawGLSkinning(GPUSkinningBenchSetup& setup)
{
    static RawGLSkinning* const shared = [&setup]
    {
        auto* const raw = new RawGLSkinning();
        const GLFunctionsGLES& gl = setup.device->GetCallLayer().gl;
        const bool es = IsESLevel(GetGraphicsCaps().gles.level);
        const GLuint vertex = CompileRawShader(
            gl, GL_VERTEX_SHADER,
            TransformFeedbackSkinVertexShaderGLES(es, kSkeletonBones, kBonesPerVertex,
                                                  kSkinChannelPosition | kSkinChannelNormal, TFMethod::kUniforms));
        // OpenGL ES needs a fragment shader to link the program, though with rasterization
        // discarded it never runs.
        const GLuint fragment =
            CompileRawShader(gl, GL_FRAGMENT_SHADER,
                             std::string("#version ") + (es ? "300 es\nprecision lowp float;\n" : "150\n") +
                                 "out vec4 outcol;\nvoid main(void) { outcol = vec4(1.0); }\n");
        raw->program = gl.glCreateProgram();
        gl.glAttachShader(raw->program, vertex);
        gl.glAttachShader(raw->program, fragment);
        const char* const varyings[2] = {"out_pos", "out_normal"};
        // Varyings take effect only at link time, so this precedes glLinkProgram. Interleaving
        // position and normal gives the 6-float layout of the processor's output.
        gl.glTransformFeedbackVaryings(raw->program, 2, varyings, GL_INTERLEAVED_ATTRIBS);
        gl.glLinkProgram(raw->program);
        GLint linked = 0;
        gl.glGetProgramiv(raw->program, GL_LINK_STATUS, &linked);
        if (linked == 0)
        {
            raw->program = 0;
            return raw;
        }
        raw->bones = gl.glGetUniformLocation(raw->program, "bones");
        raw->rows.resize(size_t(kSkeletonBones) * 12);
        for (const SkinnedMeshBenchData& data : setup.meshes)
        {
            // In order: source vertices, influences, destination.
            GLuint buffers[3] = {};
            gl.glGenBuffers(3, buffers);
            GLuint vertexArray = 0;
            gl.glGenVertexArrays(1, &vertexArray);
            // Bound first, since the attribute calls below are recorded in the bound vertex array,
            // each together with the array buffer bound at that moment.
            gl.glBindVertexArray(vertexArray);
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.source.size() * sizeof(float)), data.source.data(),
                            GL_STATIC_DRAW);
            // Locations 0, 2, 4 and 5 have to agree with the inputs of the generated vertex
            // shader.
            gl.glEnableVertexAttribArray(0);
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
            gl.glEnableVertexAttribArray(2);
            gl.glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(uintptr_t(12)));
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.influences.size() * sizeof(BoneInfluence)),
                            data.influences.data(), GL_STATIC_DRAW);
            gl.glEnableVertexAttribArray(4);
            gl.glVertexAttribIPointer(4, 4, GL_INT, GLsizei(sizeof(BoneInfluence)),
                                      reinterpret_cast<const void*>(uintptr_t(16)));
            gl.glEnableVertexAttribArray(5);
            gl.glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, GLsizei(sizeof(BoneInfluence)), nullptr);
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
            // Null data only allocates the 48,000 bytes. The array buffer binding is not part of
            // the vertex array, so the attributes set above keep their buffers.
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.output.size() * sizeof(float)), nullptr, GL_STREAM_COPY);
            raw->vertexArrays.push_back(vertexArray);
            raw->destinations.push_back(buffers[2]);
        }
        gl.glBindVertexArray(0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        return raw;
    }();
    return shared;
}

void RunRawGLSkinning(GPUSkinningBenchSetup& setup, RawGLSkinning& raw)
{
    const GLFunctionsGLES& gl = setup.device->GetCallLayer().gl;
    // Only the captured vertex outputs matter, so nothing is rasterized.
    gl.glEnable(GL_RASTERIZER_DISCARD);
    gl.glUseProgram(raw.program);
    for (size_t mesh = 0; mesh < setup.meshes.size(); ++mesh)
    {
        // Bone rows as the device writes them: three rows of each matrix.
        const std::vector<Matrix4x4f>& bones = setup.meshes[mesh].bones;
        for (int bone = 0; bone < kSkeletonBones; ++bone)
        {
            const float* const m = bones[bone].m_Data;
            float* const row = raw.rows.data() + bone * 12;
            for (int r = 0; r < 3; ++r)
            {
                // The matrix is stored by columns, so row 0 gathers elements 0, 4, 8 and 12, the
                // last being the x translation. The fourth row is constant for these affine
                // matrices and is left out.
                row[r * 4 + 0] = m[r];
                row[r * 4 + 1] = m[4 + r];
                row[r * 4 + 2] = m[8 + r];
                row[r * 4 + 3] = m[12 + r];
            }
        }
        // Goes to the program in use, hence after glUseProgram. 16 bones x 3 rows are 48 vectors.
        gl.glUniform4fv(raw.bones, kSkeletonBones * 3, raw.rows.data());
        gl.glBindVertexArray(raw.vertexArrays[mesh]);
        gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, raw.destinations[mesh]);
        // Points on both calls, so each vertex is captured exactly once and in order.
        gl.glBeginTransformFeedback(GL_POINTS);
        gl.glDrawArrays(GL_POINTS, 0, GLsizei(kMeshVertexCount));
        // Must end before the next mesh, as the feedback buffer cannot be rebound while capture is
        // active.
        gl.glEndTransformFeedback();
    }
    // Left on, this would suppress the output of later draws in the same context.
    gl.glDisable(GL_RASTERIZER_DISCARD);
    gl.glFinish();
}

// Has no device check: the meshes and the job system are ready even if the GL part of the setup
// failed.
void BM_ProcessorSkinning64MeshesOn4Workers(benchmark::State& state)
{
    GPUSkinningBenchSetup* const setup = GetGPUSkinningBenchSetup();
    for (auto _ : state)
        RunProcessorSkinning(*setup);
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshCount * kMeshVertexCount);
}
BENCHMARK(BM_ProcessorSkinning64MeshesOn4Workers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainGLTransformFeedbackSkinning64Meshes(benchmark::State& state)
{
    GPUSkinningBenchSetup* const setup = GetGPUSkinningBenchSetup();
    // The null check comes first because GetRawGLSkinning reads the device's call layer.
    RawGLSkinning* const raw = setup->device != nullptr ? GetRawGLSkinning(*setup) : nullptr;
    if (raw == nullptr || raw->program == 0)
    {
        state.SkipWithError("no GL device with transform feedback");
        return;
    }
    // An untimed run that produces the data to check and also warms up the raw program.
    RunRawGLSkinning(*setup, *raw);
    // The plain calls must do the skinning the kernel does: positions of the
    // last mesh within 1e-3.
    const GLFunctionsGLES& gl = setup->device->GetCallLayer().gl;
    gl.glBindBuffer(GL_ARRAY_BUFFER, raw->destinations.back());
    const SkinnedMeshBenchData& last = setup->meshes.back();
    const auto* const skinned = static_cast<const float*>(
        gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(last.output.size() * sizeof(float)), GL_MAP_READ_BIT));
    bool same = skinned != nullptr;
    // Steps from vertex to vertex, 6 floats at a time, and compares the first three. Starting from
    // same, the loop never reads a failed mapping and stops after the first vertex that differs.
    for (size_t i = 0; same && i < last.output.size(); i += kVertexFloats)
        for (size_t c = 0; c < 3; ++c)
            same = same && std::fabs(skinned[i + c] - last.output[i + c]) <= 1e-3f;
    // Unmapped before the timed loop, since transform feedback writes to this buffer again.
    gl.glUnmapBuffer(GL_ARRAY_BUFFER);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (!same)
    {
        state.SkipWithError("the plain GL calls do not skin as the kernel does");
        return;
    }
    for (auto _ : state)
        RunRawGLSkinning(*setup, *raw);
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshCount * kMeshVertexCount);
}
// Registered last and therefore run last, after the benchmarks that rely on the device's state
// cache.
BENCHMARK(BM_PlainGLTransformFeedbackSkinning64Meshes)->Unit(benchmark::kMillisecond)->UseRealTime();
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
    // The device benchmark's time is used in both ratios: above against the processor, here
    // against the bare driver work, which shows the device's own overhead.
    reporter.PrintRatio("the same meshes (transform-feedback skinning on the GL device vs the same GL calls made "
                        "directly: the work the driver does either way)",
                        "BM_TransformFeedbackSkinning64Meshes", "BM_PlainGLTransformFeedbackSkinning64Meshes");
    benchmark::Shutdown();
    return 0;
}
