/*
 * Times how fast a GLSL program's vector uniforms can be updated when few of them change between
 * draws. The shared setup builds one context, one program and two sets of values on first use; the
 * benchmarks then alternate the sets, either through ApplyParameters or with plain glUniform4fv
 * calls. A null call layer in that setup is the sign that something failed, and each benchmark
 * tests it before touching anything else. The program is put in use once, during setup, and the
 * timed loops rely on that binding staying with the context.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "bench/Graphics/GraphicsBenchScopes.h"

namespace
{
// This count drives the shader text, the parameter buffers and the check on the finished layout,
// so the three stay in step when it is changed.
constexpr int kProgramUniformCount = 20;
constexpr int kChangingUniformCount = 2;
constexpr int kDrawCount = 100000;

// A GL ES 3 context on Mesa's llvmpipe, a program reading 20 vectors, and two
// parameter buffers that differ in 2 of them: alternating them changes 2
// uniforms per draw. Made once per process; each benchmark makes its context
// current for its run.
struct GlslProgramBenchmarkContext
{
    GLContext* context = nullptr;
    // Doubles as the success flag: it is null after any detected failure, even if the other
    // pointers are set.
    GLCallLayerGLES* callLayer = nullptr;
    CreateGpuProgramOutput* output = nullptr;
    GlslGpuProgramGLES* program = nullptr;
    // Each buffer holds 20 records of one index word and four floats, then three closing words: 20
    // * 20 + 12 = 412 bytes.
    std::vector<uint8_t> buffers[2];
    // The values of each buffer by uniform, for the peer that sends them all.
    std::vector<float> values[2];
    // Filled in the order of the layout's value parameters and indexed in step with the values,
    // four floats per location.
    std::vector<GLint> locations;
};

// Copies four raw bytes in the machine's own byte order, so the pointer must refer to a 4-byte int
// or float.
void AppendBenchmarkWord(std::vector<uint8_t>& buffer, const void* const word)
{
    const auto* const bytes = static_cast<const uint8_t*>(word);
    buffer.insert(buffer.end(), bytes, bytes + 4);
}

GlslProgramBenchmarkContext* GetGlslProgramBenchmarkContext()
{
    // The lambda runs on the first call and later calls get the same pointer. The object is never
    // deleted, so it outlives the benchmarks that share it.
    static GlslProgramBenchmarkContext* const shared = []
    {
        // The last argument, 0, keeps a value already set in the environment. The variable has to
        // be in place before the context is created.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto* const setup = new GlslProgramBenchmarkContext();
        // Puts back the caller's context and call layer on every return path below, failed or not.
        const CurrentGLContextRestore restore;
        setup->context = CreateGLContext(GLContextParams(), nullptr);
        // The call layer is still null here, so returning early already reports the failure.
        if (setup->context == nullptr || !MakeGLContextCurrent(setup->context))
            return setup;
        FastPropertyName::InitializeNameTable();
        setup->callLayer = new GLCallLayerGLES();
        GLESLevel level = kGLESLevelES3;
        setup->callLayer->Init(level);
        setup->callLayer->ResetState(nullptr);

        std::string text = "#version 300 es\n#ifdef VERTEX\n";
        std::string sum;
        // Every uniform is declared and also added into gl_Position, because a GLSL compiler may
        // drop a uniform that has no effect, and the layout would then hold fewer than 20.
        for (int i = 0; i < kProgramUniformCount; ++i)
        {
            text += "uniform vec4 u" + std::to_string(i) + ";\n";
            sum += " + u" + std::to_string(i);
        }
        text += "void main() { gl_Position = vec4(0.0)" + sum + "; }\n#endif\n";
        text += "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
        setup->output = new CreateGpuProgramOutput();
        setup->program = static_cast<GlslGpuProgramGLES*>(
            CreateGlslGpuProgramGLES(kShaderGpuProgramGLES3, text.c_str(), *setup->output));
        // A layout with another number of vectors would make the cached and direct loops do
        // different work, so it counts as a failure.
        if (!setup->program->IsSupported() || setup->output->paramLayout == nullptr ||
            setup->output->paramLayout->GetValueParams().size() != kProgramUniformCount)
        {
            setup->callLayer = nullptr;
            return setup;
        }

        const dynamic_array<GpuProgramValueParam>& params = setup->output->paramLayout->GetValueParams();
        for (const GpuProgramValueParam& param : params)
            setup->locations.push_back(param.location);
        for (int which = 0; which < 2; ++which)
        {
            for (int i = 0; i < kProgramUniformCount; ++i)
            {
                AppendBenchmarkWord(setup->buffers[which], &i);
                // Component 2 of uniform 1 is 1 * 4 + 2 = 6 in buffer 0 and 7 in buffer 1;
                // component 2 of uniform 5 is 22 in both.
                for (int component = 0; component < 4; ++component)
                {
                    // The first two uniforms differ between the buffers.
                    const float value = static_cast<float>(i * 4 + component) + (i < kChangingUniformCount ? which : 0);
                    AppendBenchmarkWord(setup->buffers[which], &value);
                    setup->values[which].push_back(value);
                }
            }
            const int32_t end = -1;
            const int32_t noTextures = 0;
            AppendBenchmarkWord(setup->buffers[which], &end);
            AppendBenchmarkWord(setup->buffers[which], &noTextures);
            AppendBenchmarkWord(setup->buffers[which], &end);
        }
        // glUniform4fv writes to the program in use, and the timed loops never bind one. The
        // binding is context state, so it is still there when a benchmark makes this context
        // current again.
        setup->callLayer->UseProgram(setup->program->GetGLProgram(), false);
        return setup;
    }();
    return shared;
}

// 100,000 draws' parameters through the program's uniform cache.
void BM_GlslApplyParameters(benchmark::State& state)
{
    GlslProgramBenchmarkContext* const setup = GetGlslProgramBenchmarkContext();
    if (setup->callLayer == nullptr)
    {
        state.SkipWithError("no GL context or program");
        return;
    }
    const GLContextScope scope(setup->context, setup->callLayer);
    const GpuProgramParamLayout& layout = *setup->output->paramLayout;
    for (auto _ : state)
    {
        // Draws 0, 1, 2 take buffers 0, 1, 0. The draw count is even, so an iteration ends on
        // buffer 1 and the next starts on buffer 0, which keeps two vectors changing across
        // iterations too.
        for (int draw = 0; draw < kDrawCount; ++draw)
            setup->program->ApplyParameters(layout, setup->buffers[draw & 1].data());
        // Waits for the queued GL work, so its cost falls inside the measured time.
        setup->callLayer->gl.glFinish();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDrawCount);
}
BENCHMARK(BM_GlslApplyParameters)->Unit(benchmark::kMillisecond);

// The same draws sending the first `uniformCount` vectors straight to Mesa.
void SendUniformsDirectly(benchmark::State& state, const int uniformCount)
{
    GlslProgramBenchmarkContext* const setup = GetGlslProgramBenchmarkContext();
    if (setup->callLayer == nullptr)
    {
        state.SkipWithError("no GL context or program");
        return;
    }
    const GLContextScope scope(setup->context, setup->callLayer);
    const GLFunctionsGLES& gl = setup->callLayer->gl;
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDrawCount; ++draw)
        {
            // Uniform i starts at float 4 * i, so uniform 3 reads floats 12 to 15.
            const float* const values = setup->values[draw & 1].data();
            for (int i = 0; i < uniformCount; ++i)
                gl.glUniform4fv(setup->locations[i], 1, values + 4 * i);
        }
        gl.glFinish();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDrawCount);
}

// All 20 vectors sent every time.
void BM_GlslSendAllUniforms(benchmark::State& state)
{
    SendUniformsDirectly(state, kProgramUniformCount);
}
BENCHMARK(BM_GlslSendAllUniforms)->Unit(benchmark::kMillisecond);

// The limit: only the 2 changing vectors reach Mesa, found at no cost.
void BM_GlslSendChangingUniformsOnly(benchmark::State& state)
{
    // This works because the changing vectors are the first two; the other eighteen keep whatever
    // values the program already holds.
    SendUniformsDirectly(state, kChangingUniformCount);
}
BENCHMARK(BM_GlslSendChangingUniformsOnly)->Unit(benchmark::kMillisecond);
} // namespace
