#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/IncludesGLES.h"
#include "bench/Graphics/GraphicsBenchScopes.h"

namespace
{
constexpr size_t kStateRequestCount = 1000000;
constexpr int kStateObjectCount = 4;

enum StateRequestKind : uint8_t
{
    kRequestCapability,
    kRequestTexture,
    kRequestBuffer,
    kRequestKindCount,
};

// One state request: for a capability value 0/1 is off/on, otherwise the
// index of the texture or buffer to bind.
struct StateRequest
{
    StateRequestKind kind;
    uint8_t value;
};

// A GL ES 3 context on Mesa's llvmpipe with a call layer initialised and
// reset on it, and the objects the requests bind. Made once per process;
// each benchmark makes it current for its run.
struct GLBenchmarkContext
{
    GLContext* context = nullptr;
    GLCallLayerGLES* callLayer = nullptr;
    GLuint textures[kStateObjectCount] = {};
    GLuint buffers[kStateObjectCount] = {};
    std::vector<StateRequest> requests;
    std::vector<StateRequest> changes;
    // In step with the requests: whether each changes the state.
    std::vector<uint8_t> changing;
};

GLBenchmarkContext* GetGLBenchmarkContext()
{
    static GLBenchmarkContext* const shared = []
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto* const setup = new GLBenchmarkContext();
        const CurrentGLContextRestore restore;
        setup->context = CreateGLContext(GLContextParams(), nullptr);
        if (setup->context == nullptr || !MakeGLContextCurrent(setup->context))
            return setup;
        setup->callLayer = new GLCallLayerGLES();
        GLESLevel level = kGLESLevelES3;
        setup->callLayer->Init(level);
        setup->callLayer->ResetState(nullptr);
        const GLFunctionsGLES& gl = setup->callLayer->gl;
        gl.glGenTextures(kStateObjectCount, setup->textures);
        gl.glGenBuffers(kStateObjectCount, setup->buffers);

        // 90% of the requests ask for what the state already is.
        std::mt19937 random(42);
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<int> object(0, kStateObjectCount - 1);
        uint8_t current[kRequestKindCount] = {0, 0, 0};
        setup->requests.reserve(kStateRequestCount);
        for (size_t i = 0; i < kStateRequestCount; ++i)
        {
            const auto kind = static_cast<StateRequestKind>(i % kRequestKindCount);
            if (percent(random) < 10)
            {
                // A real change: another value than the current one.
                const uint8_t previous = current[kind];
                if (kind == kRequestCapability)
                    current[kind] = previous ^ 1;
                else
                    current[kind] = static_cast<uint8_t>((previous + 1 + object(random) % (kStateObjectCount - 1)) %
                                                         kStateObjectCount);
            }
            setup->requests.push_back(StateRequest{kind, current[kind]});
        }
        // The unavoidable work: only the requests that change the state.
        uint8_t previous[kRequestKindCount] = {0, 0, 0};
        for (const StateRequest& request : setup->requests)
        {
            const bool changes = request.value != previous[request.kind];
            if (changes)
                setup->changes.push_back(request);
            setup->changing.push_back(changes ? 1 : 0);
            previous[request.kind] = request.value;
        }
        return setup;
    }();
    return shared;
}

void BM_GLStateRequestsThroughCache(benchmark::State& state)
{
    GLBenchmarkContext* const setup = GetGLBenchmarkContext();
    if (setup->callLayer == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const GLContextScope scope(setup->context, setup->callLayer);
    GLCallLayerGLES& callLayer = *setup->callLayer;
    for (auto _ : state)
    {
        for (const StateRequest& request : setup->requests)
        {
            switch (request.kind)
            {
            case kRequestCapability:
                if (request.value != 0)
                    callLayer.Enable(kGLCapBlend);
                else
                    callLayer.Disable(kGLCapBlend);
                break;
            case kRequestTexture:
                callLayer.BindTextureOnActiveUnit(setup->textures[request.value], kTexDim2D);
                break;
            default:
                callLayer.BindBuffer(setup->buffers[request.value], kGLBufferArray);
                break;
            }
        }
        // Whatever was queued is executed inside the measured time.
        callLayer.gl.glFinish();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kStateRequestCount);
}
BENCHMARK(BM_GLStateRequestsThroughCache)->Unit(benchmark::kMillisecond);

void IssueStateRequestsToGL(const GLBenchmarkContext& setup, const std::vector<StateRequest>& requests)
{
    const GLFunctionsGLES& gl = setup.callLayer->gl;
    const GLenum bufferTarget = setup.callLayer->GetEnumTables().GetBufferTarget(kGLBufferCopyWrite);
    for (const StateRequest& request : requests)
    {
        switch (request.kind)
        {
        case kRequestCapability:
            if (request.value != 0)
                gl.glEnable(GL_BLEND);
            else
                gl.glDisable(GL_BLEND);
            break;
        case kRequestTexture:
            gl.glBindTexture(GL_TEXTURE_2D, setup.textures[request.value]);
            break;
        default:
            gl.glBindBuffer(bufferTarget, setup.buffers[request.value]);
            break;
        }
    }
    gl.glFinish();
}

// The same requests, every one issued to the driver.
void BM_GLStateRequestsDirect(benchmark::State& state)
{
    GLBenchmarkContext* const setup = GetGLBenchmarkContext();
    if (setup->callLayer == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const GLContextScope scope(setup->context, setup->callLayer);
    for (auto _ : state)
        IssueStateRequestsToGL(*setup, setup->requests);
    // Leave the driver as the cache believes it to be for the next run.
    setup->callLayer->ResetState(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kStateRequestCount);
}
BENCHMARK(BM_GLStateRequestsDirect)->Unit(benchmark::kMillisecond);

// The limit of any cache: only the requests that change the state reach the
// driver, with no filtering cost at all.
void BM_GLStateChangesOnlyDirect(benchmark::State& state)
{
    GLBenchmarkContext* const setup = GetGLBenchmarkContext();
    if (setup->callLayer == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const GLContextScope scope(setup->context, setup->callLayer);
    for (auto _ : state)
        IssueStateRequestsToGL(*setup, setup->changes);
    setup->callLayer->ResetState(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kStateRequestCount);
}
BENCHMARK(BM_GLStateChangesOnlyDirect)->Unit(benchmark::kMillisecond);

// Below any cache: the requests walked in turn by a flag computed in advance
// for each, a request read only when it changes, only the changes issued.
void BM_GLStateRequestsWalkedChangesKnown(benchmark::State& state)
{
    GLBenchmarkContext* const setup = GetGLBenchmarkContext();
    if (setup->callLayer == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const GLContextScope scope(setup->context, setup->callLayer);
    const GLFunctionsGLES& gl = setup->callLayer->gl;
    const GLenum bufferTarget = setup->callLayer->GetEnumTables().GetBufferTarget(kGLBufferCopyWrite);
    for (auto _ : state)
    {
        for (size_t i = 0; i < setup->requests.size(); ++i)
        {
            if (setup->changing[i] == 0)
                continue;
            const StateRequest& request = setup->requests[i];
            switch (request.kind)
            {
            case kRequestCapability:
                if (request.value != 0)
                    gl.glEnable(GL_BLEND);
                else
                    gl.glDisable(GL_BLEND);
                break;
            case kRequestTexture:
                gl.glBindTexture(GL_TEXTURE_2D, setup->textures[request.value]);
                break;
            default:
                gl.glBindBuffer(bufferTarget, setup->buffers[request.value]);
                break;
            }
        }
        gl.glFinish();
    }
    setup->callLayer->ResetState(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kStateRequestCount);
}
BENCHMARK(BM_GLStateRequestsWalkedChangesKnown)->Unit(benchmark::kMillisecond);

// The limit of a cache that reads every request: the same requests and the
// same dispatch on their kind as through the cache, each compared with the
// last value of its kind in a local array, only the changes issued.
void BM_GLStateRequestsPlainCompare(benchmark::State& state)
{
    GLBenchmarkContext* const setup = GetGLBenchmarkContext();
    if (setup->callLayer == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const GLContextScope scope(setup->context, setup->callLayer);
    const GLFunctionsGLES& gl = setup->callLayer->gl;
    const GLenum bufferTarget = setup->callLayer->GetEnumTables().GetBufferTarget(kGLBufferCopyWrite);
    // Known to be none of the requested values: the first request of each
    // kind is issued.
    uint32_t current[kRequestKindCount] = {~0u, ~0u, ~0u};
    for (auto _ : state)
    {
        for (const StateRequest& request : setup->requests)
        {
            switch (request.kind)
            {
            case kRequestCapability:
                if (current[kRequestCapability] != request.value)
                {
                    current[kRequestCapability] = request.value;
                    if (request.value != 0)
                        gl.glEnable(GL_BLEND);
                    else
                        gl.glDisable(GL_BLEND);
                }
                break;
            case kRequestTexture:
            {
                const GLuint texture = setup->textures[request.value];
                if (current[kRequestTexture] != texture)
                {
                    current[kRequestTexture] = texture;
                    gl.glBindTexture(GL_TEXTURE_2D, texture);
                }
                break;
            }
            default:
            {
                const GLuint buffer = setup->buffers[request.value];
                if (current[kRequestBuffer] != buffer)
                {
                    current[kRequestBuffer] = buffer;
                    gl.glBindBuffer(bufferTarget, buffer);
                }
                break;
            }
            }
        }
        gl.glFinish();
    }
    setup->callLayer->ResetState(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kStateRequestCount);
}
BENCHMARK(BM_GLStateRequestsPlainCompare)->Unit(benchmark::kMillisecond);
} // namespace
