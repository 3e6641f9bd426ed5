// One 1920 x 1080 BGRA video frame becoming a texture through the video
// sampling record (the previous frame's texture released, the cache flushed,
// the new texture made and its sampling set) against glTexImage2D of the same
// bytes into one texture, on llvmpipe. Both wait for the GL work (glFinish).

#include <GLES3/gl3.h>

#include "Classes/Deroz/CVTextureCache.h"
#include "Classes/Deroz/DisplayGlueGLES.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/GLContext/GLContext.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

struct VideoBench
{
    GLContext* context = nullptr;
    CMSampleBuffer* frame = nullptr;
};

// Builds the GL context and the test frame on the first call and returns the same ones afterwards.
// Both benchmarks call it before their first GL call, because it also makes the context current.
VideoBench& GetVideoBench()
{
    static VideoBench bench;
    // The context pointer doubles as the "already built" mark.
    if (bench.context != nullptr)
        return bench;
    InitializeGLDisplay();
    bench.context = CreateGLContext(GLContextParams{}, nullptr);
    MakeGLContextCurrent(bench.context);
    SetGLESMasterContext(bench.context, 3);
    CVPixelBuffer* const image = CreateVideoPixelBuffer(kWidth, kHeight);
    uint8_t* const bytes = image->baseAddress();
    // Fills 1920 * 1080 * 4 = 8,294,400 bytes with a repeating pattern; the cast keeps the low
    // byte, so i = 20 gives 260, stored as 4.
    for (uint32_t i = 0; i < kWidth * kHeight * 4; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13);
    bench.frame = NewWithLabel<CMSampleBuffer>(MemoryLabel::Default, image, 0.0);
    // Drops only the local reference; the image is still reached through the frame's imageBuffer()
    // later.
    CVObject::Release(image);
    return bench;
}

void BM_VideoFrameThroughTextureCache(benchmark::State& state)
{
    VideoBench& bench = GetVideoBench();
    // Lives across iterations, so each frame taken also has the previous frame's texture to
    // release. Only the last one is left for VideoSamplingRelease after the loop.
    CMVideoSampling sampling;
    VideoSamplingInit(&sampling);
    for (auto _ : state)
    {
        int width = 0;
        int height = 0;
        benchmark::DoNotOptimize(VideoSamplingTakeFrame(&sampling, bench.frame, &width, &height));
        glFinish();
    }
    VideoSamplingRelease(&sampling);
}
BENCHMARK(BM_VideoFrameThroughTextureCache)->Unit(benchmark::kMicrosecond);

void BM_VideoFrameTexImage(benchmark::State& state)
{
    VideoBench& bench = GetVideoBench();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t* const bytes = bench.frame->imageBuffer()->baseAddress();
    for (auto _ : state)
    {
        // Specifies the whole image again on each pass, under the same texture name, so no texture
        // is created or deleted in the timed loop.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
        glFinish();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}
BENCHMARK(BM_VideoFrameTexImage)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Comes after the run, since the ratio needs both measured times; the names must match the
    // benchmark functions.
    reporter.PrintRatio("1920x1080 BGRA video frame to a texture (texture cache vs glTexImage2D)",
                        "BM_VideoFrameThroughTextureCache", "BM_VideoFrameTexImage");
    benchmark::Shutdown();
    return 0;
}
