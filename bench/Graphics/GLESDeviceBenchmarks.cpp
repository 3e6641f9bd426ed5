/*
 * Times 10,000 one-triangle draws, with a blend and a depth change before each, first through the
 * GLES device and then as direct GL calls, and prints the ratio of the two. Both loops share one
 * setup, built on first use and kept for the whole process. The raw loop binds no program, buffer
 * or attributes of its own, so a device loop has to run before it. It changes GL state without the
 * device seeing it and therefore ends by invalidating the device's record. Both loops wait for the
 * GL to finish, so execution is part of the measured time.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "bench/Support/RatioReporter.h"

namespace
{
// Even, so each of the two state pairs gets 5,000 draws.
constexpr int kDeviceDrawCount = 10000;

// One text for both stages, told apart by the VERTEX and FRAGMENT macros. It declares no uniforms,
// so the draws need no parameter values.
const char* const kDeviceBenchProgramText = "#version 300 es\n"
                                            "#ifdef VERTEX\n"
                                            "in vec4 _glesVertex;\n"
                                            "void main() { gl_Position = _glesVertex; }\n"
                                            "#endif\n"
                                            "#ifdef FRAGMENT\n"
                                            "precision mediump float;\n"
                                            "out vec4 fragColor;\n"
                                            "void main() { fragColor = vec4(1.0, 0.5, 0.25, 0.5); }\n"
                                            "#endif\n";

// The GL device on a 1 x 1 main display, one program, one triangle, and two
// blend and two depth states the draws alternate between.
struct DeviceBenchSetup
{
    // Null means the setup is unusable, whether the device or the program failed. The benchmarks
    // test only this field.
    GfxDeviceGLES* device = nullptr;
    // Must live as long as the setup: RunDeviceDraws reads its channel bindings on every run.
    CreateGpuProgramOutput output;
    GpuProgram* program = nullptr;
    GfxBuffer* vertices = nullptr;
    VertexDeclaration* declaration = nullptr;
    // Entry i of blend is always used with entry i of depth: 0 is the default pair, 1 is alpha
    // blending without depth writes.
    const DeviceBlendState* blend[2] = {};
    const DeviceDepthState* depth[2] = {};
};

void RunDeviceDraws(DeviceBenchSetup& setup);
void RunRawDraws(DeviceBenchSetup& setup);

int SelectOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

// Does not return null; callers have to check the device field instead. The static's initialiser
// runs once, on the first call.
DeviceBenchSetup* GetDeviceBenchSetup()
{
    static DeviceBenchSetup* const shared = []
    {
        // The final 0 keeps a value already set in the environment. This has to precede device
        // creation, when the GL driver starts up.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto* const setup = new DeviceBenchSetup();
        FastPropertyName::InitializeNameTable();
        SetMainDisplaySize(1, 1);
        RegisterGfxDeviceGLES();
        SetSelectedRenderingAPIQuery(&SelectOpenGLES3);
        setup->device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
        if (setup->device == nullptr)
            return setup;
        GfxDeviceGLES& device = *setup->device;
        setup->program = device.CreateGpuProgram(kShaderGpuProgramGLES3, kDeviceBenchProgramText, setup->output);
        if (setup->program == nullptr || !setup->program->IsSupported())
        {
            setup->device = nullptr;
            return setup;
        }
        // The long edge lies on x + y = 2 and passes through the corner (1, 1), so this single
        // triangle covers the whole clip square and thus the one pixel.
        const float triangle[9] = {-1.0f, -1.0f, 0.0f, 3.0f, -1.0f, 0.0f, -1.0f, 3.0f, 0.0f};
        setup->vertices = device.CreateVertexBuffer();
        device.UpdateBuffer(setup->vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(triangle),
                            triangle, 0);
        ChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        setup->declaration = device.GetVertexDeclaration(layout);

        GfxBlendState alpha;
        // RunRawDraws spells the same factors out as GL constants; change both places together or
        // the loops no longer do equal work.
        alpha.srcBlend = kBlendSrcAlpha;
        alpha.dstBlend = kBlendOneMinusSrcAlpha;
        setup->blend[0] = device.CreateBlendState(GfxBlendState());
        setup->blend[1] = device.CreateBlendState(alpha);
        GfxDepthState less;
        GfxDepthState lessEqualNoWrite;
        // All draws have the same depth. Against a depth this triangle has already written, the
        // less test fails and less-or-equal passes.
        lessEqualNoWrite.depthFunc = kFuncLEqual;
        lessEqualNoWrite.depthWrite = 0;
        setup->depth[0] = device.CreateDepthState(less);
        setup->depth[1] = device.CreateDepthState(lessEqualNoWrite);
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        // Set once, as neither loop touches raster state.
        device.SetRasterState(device.CreateRasterState(noCull));

        // Static, so the pointer given to the device stays valid after this lambda returns.
        static const int32_t kNoParameters[] = {-1, 0, -1};
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        programs[kShaderVertex] = setup->program;
        layouts[kShaderVertex] = setup->output.paramLayout;
        buffers[kShaderVertex] = reinterpret_cast<const uint8_t*>(kNoParameters);
        device.SetShadersThreadable(programs, layouts, buffers);
        // Begun once: the loops neither begin nor end a frame, so all runs fall into this one.
        device.BeginFrame();
        device.SetViewport(RectInt(0, 0, 1, 1));
        // Mesa compiles its pipeline variants on the first draws of each state
        // combination: warm both loops up before anything is timed.
        for (int pass = 0; pass < 3; ++pass)
        {
            // The device loop goes first because it binds the program, buffer and attributes the
            // raw loop draws with.
            RunDeviceDraws(*setup);
            RunRawDraws(*setup);
        }
        return setup;
    }();
    return shared;
}

// 10,000 draws through GfxDevice::DrawBuffers, each after a blend and a depth
// state change.
void RunDeviceDraws(DeviceBenchSetup& setup)
{
    GfxDeviceGLES& device = *setup.device;
    // 12 bytes from vertex to vertex: three floats.
    const VertexStreamSource stream{setup.vertices, 12};
    const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
    const VertexChannelBindings& bindings = *setup.output.channelBindings;
    for (int draw = 0; draw < kDeviceDrawCount; ++draw)
    {
        // Both states differ from the previous draw's every time. Draw 9,999 is odd and leaves
        // pair 1, so draw 0 of the next run is a change too.
        device.SetBlendState(setup.blend[draw & 1]);
        device.SetDepthState(setup.depth[draw & 1]);
        device.DrawBuffers(nullptr, &stream, 1, &range, 1, setup.declaration, bindings);
    }
    // The counterpart of the raw loop's glFinish; without it only the submission would be timed.
    device.FinishRendering();
    device.GetFrameStats().ResetCounters();
}

// The GL calls those draws make, straight to Mesa in a minimal loop: the
// blend enable, factors and equation (or the disable), the depth function
// and mask, the draw. The device's program, buffer and attributes stay bound.
void RunRawDraws(DeviceBenchSetup& setup)
{
    const GLFunctionsGLES& gl = setup.device->GetCallLayer().gl;
    for (int draw = 0; draw < kDeviceDrawCount; ++draw)
    {
        // Odd draws match entry 1 of the device loop's states, even draws entry 0.
        if ((draw & 1) != 0)
        {
            gl.glEnable(GL_BLEND);
            gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
            gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            gl.glDepthFunc(GL_LEQUAL);
            gl.glDepthMask(GL_FALSE);
        }
        else
        {
            // Factors and equation need no calls here, since GL ignores them while blending is
            // off.
            gl.glDisable(GL_BLEND);
            gl.glDepthFunc(GL_LESS);
            gl.glDepthMask(GL_TRUE);
        }
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    gl.glFinish();
    // The device's record of the GL state is stale now.
    setup.device->InvalidateState();
}

void BM_GLESDeviceDrawsWithStateChanges(benchmark::State& state)
{
    // Fetched before the timed loop, so building and warming up the setup is not measured.
    DeviceBenchSetup* const setup = GetDeviceBenchSetup();
    if (setup->device == nullptr)
    {
        state.SkipWithError("no GL device");
        return;
    }
    for (auto _ : state)
        RunDeviceDraws(*setup);
    // Counts draws, not iterations: 3 iterations report 30,000 items. The cast widens before the
    // multiplication.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDeviceDrawCount);
}
BENCHMARK(BM_GLESDeviceDrawsWithStateChanges)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RawGLDrawsWithStateChanges(benchmark::State& state)
{
    DeviceBenchSetup* const setup = GetDeviceBenchSetup();
    if (setup->device == nullptr)
    {
        state.SkipWithError("no GL device");
        return;
    }
    for (auto _ : state)
        RunRawDraws(*setup);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDeviceDrawCount);
}
BENCHMARK(BM_RawGLDrawsWithStateChanges)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The last two strings repeat the benchmark functions' names; rename them together. The ratio
    // can be printed only after the run has filled the reporter.
    reporter.PrintRatio("10,000 draws with blend and depth changes into a 1 x 1 target (GLES device DrawBuffers vs "
                        "the same GL calls in a minimal loop)",
                        "BM_GLESDeviceDrawsWithStateChanges", "BM_RawGLDrawsWithStateChanges");
    benchmark::Shutdown();
    return 0;
}
