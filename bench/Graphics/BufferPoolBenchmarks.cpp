/*
 * Times 10,000 short-lived vertex buffers per iteration in three ways: taken from BufferPoolGLES,
 * created and deleted with plain GL, and written into buffers that already exist. The three share
 * one context, one list of sizes and one block of data, built on first use and kept. Each makes
 * the context current for its own duration, flushes after every simulated frame and calls glFinish
 * at the end of an iteration, so their times can be compared.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/IncludesGLES.h"
#include "bench/Graphics/GraphicsBenchScopes.h"

namespace
{
// 10,000 buffers per iteration: 100 frames of 100 per-frame buffers of
// 1-64 KB (vertex streams and constants), each filled once and used once.
constexpr int kPoolFrames = 100;
// The size list is filled from the product of these two counts, and the loops read it with an
// unchecked running index, so list and loops have to use the same constants.
constexpr int kPoolBuffersPerFrame = 100;
constexpr size_t kPoolMaxBufferSize = 64 * 1024;

// A context of its own (ES 3 on llvmpipe) with a call layer; each benchmark
// makes it current and gives the previous context back afterwards.
struct BufferPoolBenchContext
{
    GLContext* context = nullptr;
    // Set only once the context exists and is current, so a null here stands for every setup
    // failure and is all the benchmarks need to test.
    GLCallLayerGLES* callLayer = nullptr;
    std::vector<size_t> sizes;
    std::vector<uint8_t> data;
};

BufferPoolBenchContext* GetBufferPoolBenchContext()
{
    static BufferPoolBenchContext* const shared = []
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto* const setup = new BufferPoolBenchContext();
        InitializeGLDisplay();
        // Declared ahead of the context switch so that its destructor runs on the early return as
        // well as at the normal end.
        const CurrentGLContextRestore restore;
        setup->context = CreateGLContext(GLContextParams(), nullptr);
        if (setup->context == nullptr || !MakeGLContextCurrent(setup->context))
            return setup;
        setup->callLayer = new GLCallLayerGLES();
        GLESLevel level = kGLESLevelES3;
        setup->callLayer->Init(level);
        setup->callLayer->ResetState(nullptr);

        // The fixed seed repeats the same sizes on every run of a build. They average 33,280
        // bytes, so one iteration writes about 333 MB. The distribution's results can differ
        // between standard libraries.
        std::mt19937 random(7);
        std::uniform_int_distribution<size_t> size(1024, kPoolMaxBufferSize);
        for (int i = 0; i < kPoolFrames * kPoolBuffersPerFrame; ++i)
            setup->sizes.push_back(size(random));
        // As long as the largest size, so every upload can read from its start.
        setup->data.assign(kPoolMaxBufferSize, 0x3C);
        return setup;
    }();
    return shared;
}

void BM_BufferPoolPerFrameBuffers(benchmark::State& state)
{
    BufferPoolBenchContext* const setup = GetBufferPoolBenchContext();
    if (setup->callLayer == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    // Lives to the end of the function, so the context is still current when the pool is destroyed
    // below.
    const GLContextScope scope(setup->context, setup->callLayer);
    BufferPoolGLES& pool = GetBufferPoolGLES();
    for (auto _ : state)
    {
        size_t next = 0;
        for (int frame = 0; frame < kPoolFrames; ++frame)
        {
            for (int i = 0; i < kPoolBuffersPerFrame; ++i)
            {
                const size_t size = setup->sizes[next++];
                DataBufferGLES* const buffer = pool.Acquire(size, kDataBufferStreamVertices, false);
                buffer->Upload(0, size, setup->data.data());
                // The use is recorded while the buffer is still held, before Release gives it up.
                buffer->RecordUse();
                buffer->Release();
            }
            // The present flushes the frame's commands.
            setup->callLayer->gl.glFlush();
            pool.EndFrame();
        }
        // Waits for the GL work inside the timed region, so an iteration does not leave its cost
        // to the next one.
        setup->callLayer->gl.glFinish();
    }
    // Destroyed after the loop, so buffers kept by the pool carry over from one iteration to the
    // next but not into another run of this benchmark.
    DestroyBufferPoolGLES();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPoolFrames * kPoolBuffersPerFrame);
}
BENCHMARK(BM_BufferPoolPerFrameBuffers)->Unit(benchmark::kMillisecond);

// The peer: a GL buffer created, filled and deleted for every use.
void BM_GLBufferCreateFillDelete(benchmark::State& state)
{
    BufferPoolBenchContext* const setup = GetBufferPoolBenchContext();
    if (setup->callLayer == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const GLContextScope scope(setup->context, setup->callLayer);
    const GLFunctionsGLES& gl = setup->callLayer->gl;
    for (auto _ : state)
    {
        size_t next = 0;
        for (int frame = 0; frame < kPoolFrames; ++frame)
        {
            for (int i = 0; i < kPoolBuffersPerFrame; ++i)
            {
                const size_t size = setup->sizes[next++];
                GLuint buffer = 0;
                gl.glGenBuffers(1, &buffer);
                gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
                gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), setup->data.data(), GL_STREAM_DRAW);
                // Deleting the buffer also unbinds it. GL keeps the storage for as long as pending
                // commands need it, so there is no wait here.
                gl.glDeleteBuffers(1, &buffer);
            }
            gl.glFlush();
        }
        gl.glFinish();
    }
    // The raw binds above went past the call layer, so its state is reset before the context is
    // handed back.
    setup->callLayer->ResetState(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPoolFrames * kPoolBuffersPerFrame);
}
BENCHMARK(BM_GLBufferCreateFillDelete)->Unit(benchmark::kMillisecond);

// The floor of any recycling: the same bytes written into buffers that
// already exist, nothing else. Three frames' sets take turns, as the GPU
// holds a frame's buffers until its fence has signalled.
constexpr int kFloorFrameSets = 3;

void BM_GLBufferFillOnly(benchmark::State& state)
{
    BufferPoolBenchContext* const setup = GetBufferPoolBenchContext();
    if (setup->callLayer == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const GLContextScope scope(setup->context, setup->callLayer);
    const GLFunctionsGLES& gl = setup->callLayer->gl;
    // 3 sets of 100 make 300 buffers, stored set after set.
    std::vector<GLuint> buffers(kPoolBuffersPerFrame * kFloorFrameSets);
    gl.glGenBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    for (const GLuint buffer : buffers)
    {
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // Every buffer gets the full 64 KB, so any size in the list fits whichever buffer it
        // meets. The null pointer allocates without filling, and about 19.7 MB is reserved in all.
        gl.glBufferData(GL_ARRAY_BUFFER, kPoolMaxBufferSize, nullptr, GL_STREAM_DRAW);
    }
    for (auto _ : state)
    {
        size_t next = 0;
        for (int frame = 0; frame < kPoolFrames; ++frame)
        {
            for (int i = 0; i < kPoolBuffersPerFrame; ++i)
            {
                // Frame 4 uses set 1, so its buffer 7 is entry 107. Frame 99 and frame 0 of the
                // next iteration both use set 0, with the glFinish between them.
                const size_t set = static_cast<size_t>(frame % kFloorFrameSets);
                gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[set * kPoolBuffersPerFrame + static_cast<size_t>(i)]);
                gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(setup->sizes[next++]),
                                   setup->data.data());
            }
            gl.glFlush();
        }
        gl.glFinish();
    }
    gl.glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    setup->callLayer->ResetState(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPoolFrames * kPoolBuffersPerFrame);
}
BENCHMARK(BM_GLBufferFillOnly)->Unit(benchmark::kMillisecond);
} // namespace
