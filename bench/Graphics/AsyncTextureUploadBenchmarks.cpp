/*
 * Times the streaming of 64 textures from one file into GL, once through AsyncTextureUploader and
 * once with pread and glTexImage2D on the same device. Both benchmarks take the device and the
 * file from one setup that is built on first use and kept, and both skip with an error if either
 * is lacking. Each batch ends with glFinish, so the time includes the GL work and not just its
 * submission. main prints the ratio and then removes the file.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/AsyncTextureUploader.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kStreamedSide = 512;
constexpr int kStreamedCount = 64;
// 512 * 512 * 4 is 1,048,576 bytes per image, so the whole file takes 64 MiB.
constexpr size_t kStreamedBytes = size_t(kStreamedSide) * kStreamedSide * 4;

int SelectStreamBenchGLES3()
{
    return kRenderingAPIOpenGLES3;
}

// The GL device on a 1 x 1 display, the file reader, and a resource file of
// 64 RGBA32 512 x 512 images one after another.
struct StreamBenchSetup
{
    GfxDeviceGLES* device = nullptr;
    // mkstemp replaces the X characters in place, so this has to be a writable array. Afterwards
    // it holds the real name, which the benchmarks open and main removes.
    char path[64] = "/tmp/deroz-stream-bench-XXXXXX";
    bool fileWritten = false;
};

StreamBenchSetup* GetStreamBenchSetup()
{
    static StreamBenchSetup* const shared = []
    {
        // The last argument 0 keeps a value the user has already set. It is set ahead of device
        // creation so that Mesa finds it when it loads its driver.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto* const setup = new StreamBenchSetup();
        FastPropertyName::InitializeNameTable();
        SetMainDisplaySize(1, 1);
        RegisterGfxDeviceGLES();
        SetSelectedRenderingAPIQuery(&SelectStreamBenchGLES3);
        // A null result stays null through the cast, and the benchmarks test for it.
        setup->device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
        CreateAsyncReadManager();
        std::vector<uint8_t> bytes(kStreamedBytes * kStreamedCount);
        // The shift keeps the pattern from repeating every 256 bytes: at i = 4096 the product is
        // 53,248, which is 0 in eight bits, and the shift adds 1, so each 4,096-byte block starts
        // one higher than the last.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 13 + (i >> 12));
        const int file = mkstemp(setup->path);
        // A short write counts as failure too, since the later images would then be missing from
        // the file.
        setup->fileWritten = file >= 0 && write(file, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        if (file >= 0)
            close(file);
        return setup;
    }();
    return shared;
}

// 64 streamed textures through the uploader: submitted at once, processed
// frame by frame with a generous slice until every one is on the device.
void BM_AsyncUploaderStreams64Textures(benchmark::State& state)
{
    StreamBenchSetup& setup = *GetStreamBenchSetup();
    if (setup.device == nullptr || !setup.fileWritten)
    {
        state.SkipWithError("no GL device or file");
        return;
    }
    GfxDeviceGLES& device = *setup.device;
    const GLFunctionsGLES& gl = device.GetCallLayer().gl;
    AsyncTextureUploader uploader;
    // The identifiers are made once and every batch streams into the same 64 textures, so creating
    // them is not timed.
    TextureID textures[kStreamedCount];
    for (TextureID& texture : textures)
        texture = device.CreateTextureID();
    AsyncUploadTicket tickets[kStreamedCount];
    int64_t frames = 0;
    const auto streamBatch = [&]
    {
        for (int i = 0; i < kStreamedCount; ++i)
        {
            AsyncUploadRequest& request = *uploader.AcquireRequest();
            request.texture = textures[i];
            request.path = setup.path;
            // Image 3 starts at byte 3,145,728. The index is widened before the multiplication.
            request.fileOffset = uint64_t(i) * kStreamedBytes;
            request.width = request.dataWidth = kStreamedSide;
            request.height = request.dataHeight = kStreamedSide;
            request.format = TextureFormat::RGBA32;
            request.mipCount = 1;
            request.imageCount = 1;
            request.imageSize = int64_t(kStreamedBytes);
            request.uploadMode = 1;
            request.flags = 1u | (uint32_t(kTexDim2D) << kAsyncUploadDimensionShift);
            tickets[i] = uploader.Submit(&request);
        }
        // done counts the finished requests from the front, in the order they were submitted. If
        // request 3 is still pending while 4 to 10 are finished, done stays at 3, then jumps to 11
        // once request 3 completes.
        for (int done = 0; done < kStreamedCount;)
        {
            uploader.Process(device, 1000, 16);
            ++frames;
            while (done < kStreamedCount &&
                   AsyncTextureUploader::IsRequestDone(tickets[done].request, tickets[done].ticket))
                ++done;
        }
        gl.glFinish();
    };
    // The first batch grows the pools past their prefill of 32; later ones
    // take every entry from them.
    streamBatch();
    // Taken after the untimed warm batch, so the counter below shows only growth during
    // measurement.
    const uint32_t warmGrowth = uploader.GetPoolGrowthCount();
    // Drops the warm batch's calls, which would otherwise raise the average per batch.
    frames = 0;
    for (auto _ : state)
        streamBatch();
    state.counters["Process calls per batch"] = double(frames) / double(state.iterations());
    state.counters["pool entries made once warm"] = double(uploader.GetPoolGrowthCount() - warmGrowth);
    for (const TextureID texture : textures)
    {
        device.DeleteTexture(texture);
        device.FreeTextureID(texture);
    }
    device.InvalidateState();
}
BENCHMARK(BM_AsyncUploaderStreams64Textures)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The peer: pread of each image into one buffer and glTexImage2D from it.
void BM_PreadAndTexImage2D64Textures(benchmark::State& state)
{
    StreamBenchSetup& setup = *GetStreamBenchSetup();
    if (setup.device == nullptr || !setup.fileWritten)
    {
        state.SkipWithError("no GL device or file");
        return;
    }
    const GLFunctionsGLES& gl = setup.device->GetCallLayer().gl;
    // One buffer serves all the images, because glTexImage2D has taken its copy of client memory
    // by the time it returns.
    std::vector<uint8_t> bytes(kStreamedBytes);
    GLuint textures[kStreamedCount] = {};
    gl.glGenTextures(kStreamedCount, textures);
    const int file = open(setup.path, O_RDONLY);
    for (auto _ : state)
    {
        for (int i = 0; i < kStreamedCount; ++i)
        {
            const ssize_t read = pread(file, bytes.data(), bytes.size(), off_t(i) * off_t(kStreamedBytes));
            benchmark::DoNotOptimize(read);
            gl.glBindTexture(GL_TEXTURE_2D, textures[i]);
            gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kStreamedSide, kStreamedSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            bytes.data());
        }
        gl.glFinish();
    }
    close(file);
    gl.glDeleteTextures(kStreamedCount, textures);
    // The loop bound textures and set the unpack alignment through the raw GL functions, without
    // the device knowing, so its view of the GL state is discarded.
    setup.device->InvalidateState();
}
BENCHMARK(BM_PreadAndTexImage2D64Textures)->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("64 streamed 512 x 512 RGBA32 textures (asynchronous uploader vs pread() plus glTexImage2D)",
                        "BM_AsyncUploaderStreams64Textures", "BM_PreadAndTexImage2D64Textures");
    benchmark::Shutdown();
    // If a filter ran neither benchmark, this is the first call and the setup is built here.
    if (GetStreamBenchSetup()->fileWritten)
        std::remove(GetStreamBenchSetup()->path);
    return 0;
}
