#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "bench/Graphics/GraphicsBenchScopes.h"

// The main thread's time for one frame of 1,000 mesh draws (a world matrix
// and a one-stream draw each) through the device client with a render thread,
// against the same frame on the backend directly. The backend spends about
// 1 us per draw. Time is the main thread's processor time; "frame_ms" is the
// wall time per frame, which with one frame in flight is the render thread's.

namespace
{
constexpr int kDrawCount = 1000;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A backend whose draws take about a microsecond.
class SlowDrawDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;
    void DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int, VertexDeclaration*,
                     const VertexChannelBindings&) override
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(1);
        while (std::chrono::steady_clock::now() < until)
        {
        }
        ++draws;
    }
    void SetWorldMatrix(const Matrix4x4f& matrix) override { benchmark::DoNotOptimize(matrix[0]); }

    uint64_t draws = 0;
};

GfxDevice* CreateSlowDrawDevice(const GfxDeviceRenderer renderer)
{
    SlowDrawDevice* const device = NewWithLabel<SlowDrawDevice>(MemoryLabel::GfxDevice, renderer);
    device->knobs.recordsCalls = false;
    return device;
}

struct FrameScene
{
    explicit FrameScene(GfxDevice& device) : device(device)
    {
        vertices = device.CreateVertexBuffer();
        std::vector<uint8_t> bytes(24 * 12, 1);
        device.UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, bytes.size(), bytes.data(), 0);
    }
    ~FrameScene() { device.DeleteBuffer(vertices); }

    void Frame()
    {
        const VertexStreamSource streams[1] = {{vertices, 12}};
        const DrawBuffersRange ranges[1] = {{kPrimitiveTriangles, 0, 0, 0, 0, 24, 1}};
        const VertexChannelBindings bindings{};
        Matrix4x4f world;
        world.SetIdentity();
        device.BeginFrame();
        for (int i = 0; i < kDrawCount; ++i)
        {
            world[12] = static_cast<float>(i);
            device.SetWorldMatrix(world);
            device.DrawBuffers(nullptr, streams, 1, ranges, 1, nullptr, bindings);
        }
        device.EndFrame();
        device.PresentFrame();
    }

    GfxDevice& device;
    VertexBuffer* vertices;
};

void RunFrames(benchmark::State& state, GfxDevice& device)
{
    FrameScene scene(device);
    scene.Frame();
    device.FinishRendering();
    const double wallStart = WallSeconds();
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        scene.Frame();
        state.SetIterationTime(ThreadSeconds() - start);
    }
    device.FinishRendering();
    state.counters["frame_ms"] =
        benchmark::Counter((WallSeconds() - wallStart) * 1e3 / static_cast<double>(state.iterations()));
}

// The device layer is reset around the client; another benchmark's main
// device is held aside meanwhile, and the capabilities are given back.
void BM_DeviceClientFrameWithRenderThread(benchmark::State& state)
{
    const MainGfxDeviceScope noMainDevice(nullptr);
    ResetGfxDeviceForTests();
    RegisterGfxBackendFactory(kGfxBackendGL, &CreateSlowDrawDevice);
    GfxDevice* const client = CreateGfxDeviceClient(kGfxRendererOpenGLES3x, kGfxCreateThreaded);
    if (client == nullptr)
    {
        state.SkipWithError("no client");
        return;
    }
    RunFrames(state, *client);
    DeleteWithLabel(client, MemoryLabel::GfxDevice);
    RegisterGfxBackendFactory(kGfxBackendGL, nullptr);
    ResetGfxDeviceForTests();
}

// The peer: the same frame on the backend itself.
void BM_DeviceClientFrameOnTheBackend(benchmark::State& state)
{
    SlowDrawDevice* const device = static_cast<SlowDrawDevice*>(CreateSlowDrawDevice(kGfxRendererOpenGLES3x));
    RunFrames(state, *device);
    DeleteWithLabel(device, MemoryLabel::GfxDevice);
}
} // namespace

BENCHMARK(BM_DeviceClientFrameWithRenderThread)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_DeviceClientFrameOnTheBackend)->Unit(benchmark::kMicrosecond)->UseManualTime();
