/*
 * Measures the cost of submitting one synthetic frame to the Metal device, and of the same call
 * sequence on a device that logs calls. Both benchmarks build a FrameScene on their device and
 * replay its draws between BeginFrame and EndFrame. The Metal benchmark first puts platform hooks,
 * a backend and a rendering API choice in place, then creates the device, and undoes all of it at
 * the end. The two globals let hooks that capture nothing reach the Metal device and queue.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Backends/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Tests/Runtime/Graphics/Backends/Metal/MetalBackSurface.h"
#include "Tests/Support/RecordingGfxDevice.h"

// One frame of 1,000 draws (a world matrix and a one-stream draw each) with
// 10 state changes (a blend state and the programs every 100 draws), through
// the Metal device on the Metal stand-in, whose encoders record every
// message, against the same calls on the recording device.

namespace
{
constexpr int kDrawCount = 1000;
// Draws divides kDrawCount by this to get its interval, so it must be a divisor for the count of
// changes to hold: 1000 / 10 gives one change every 100 draws.
constexpr int kStateChanges = 10;
constexpr int kIterations = 300;

MTLDevice* gMetalDevice = nullptr;
MTLCommandQueue* gMetalQueue = nullptr;

// Holds the resources and layouts a frame needs, created once so that the timed loop covers
// submission and not set-up. It keeps a reference to the device, which must outlive it.
struct FrameScene
{
    explicit FrameScene(GfxDevice& target) : device(target)
    {
        vertices = device.CreateVertexBuffer();
        // Room for 24 vertices of 32 bytes, 768 in all; Draws passes the same stride and count.
        // The position takes bytes 0 to 11 and the texture coordinate 12 to 19, leaving the other
        // 12 unread by the declaration.
        std::vector<uint8_t> bytes(32 * 24, 1);
        device.UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, bytes.size(), bytes.data(), 0);
        ChannelLayout channels = {};
        channels.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        channels.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
        declaration = device.GetVertexDeclaration(channels);
        bindings.Bind(kShaderChannelVertex, 12);
        bindings.Bind(kShaderChannelTexCoord0, 15);
        layout.AddConstantBuffer(0, 256, 0);
        GfxBlendState opaque;
        GfxBlendState alpha;
        alpha.srcBlend = kBlendSrcAlpha;
        alpha.dstBlend = kBlendOneMinusSrcAlpha;
        blends[0] = device.CreateBlendState(opaque);
        blends[1] = device.CreateBlendState(alpha);
    }
    // Deletes through the device, which is why both benchmarks close the scene's block before they
    // tear the device down.
    ~FrameScene() { device.DeleteBuffer(vertices); }

    // Both callers pass the scene's own device as threadable. Programs, layouts and values are
    // parallel arrays indexed by shader type, with slot 0 left empty, so the three must keep the
    // same order.
    void Draws(GfxThreadableDevice& threadable, GpuProgram* vertex, GpuProgram* fragment)
    {
        static const int32_t kValues[] = {-1, -1, 0, -1};
        GpuProgram* programs[kShaderTypeCount] = {nullptr, vertex, fragment};
        const GpuProgramParamLayout* layouts[kShaderTypeCount] = {nullptr, &layout, &layout};
        const uint8_t* values[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(kValues),
                                                   reinterpret_cast<const uint8_t*>(kValues)};
        const VertexStreamSource streams[1] = {{vertices, 32}};
        const DrawBuffersRange ranges[1] = {{kPrimitiveTriangles, 0, 0, 0, 0, 24, 1}};
        Matrix4x4f world;
        world.SetIdentity();
        for (int i = 0; i < kDrawCount; ++i)
        {
            // True at draws 0, 100 and so on to 900, so state is set before the first draw. The
            // blend alternates: draw 300 is change 3, and 3 % 2 picks the alpha blend.
            if (i % (kDrawCount / kStateChanges) == 0)
            {
                device.SetBlendState(blends[(i / (kDrawCount / kStateChanges)) % 2]);
                threadable.SetShadersThreadable(programs, layouts, values);
            }
            // The draw index goes into the matrix, so no two draws of a frame share one.
            world[12] = static_cast<float>(i);
            device.SetWorldMatrix(world);
            device.DrawBuffers(nullptr, streams, 1, ranges, 1, declaration, bindings);
        }
    }

    GfxDevice& device;
    VertexBuffer* vertices = nullptr;
    VertexDeclaration* declaration = nullptr;
    VertexChannelBindings bindings;
    GpuProgramParamLayout layout;
    const DeviceBlendState* blends[2] = {};
};

RenderSurfaceMetal* MakeSurface(const bool color)
{
    return NewMetalBackSurface(*gMetalDevice, 640, 480, color, false);
}

// The texture goes first, because its pointer is lost once the surface is deleted.
void ReleaseSurface(RenderSurfaceMetal* const surface)
{
    MTLObject::Release(surface->texture);
    DeleteWithLabel(surface, MemoryLabel::GfxDevice);
}

void BM_MetalDeviceFrame(benchmark::State& state)
{
    ResetGfxDeviceForTests();
    gMetalDevice = NewWithLabel<MTLDevice>(MemoryLabel::GfxDevice);
    gMetalQueue = gMetalDevice->newCommandQueue();
    // The hooks read the globals when called, so both must be assigned by then and stay alive for
    // as long as the device may ask for them.
    MetalPlatformHooks hooks = {};
    hooks.getMetalDevice = [] { return gMetalDevice; };
    hooks.getMainDisplayCommandQueue = [] { return gMetalQueue; };
    SetMetalPlatformHooks(hooks);
    RegisterGfxDeviceMetal();
    // The hooks, the backend and this choice come before CreateGfxDevice, which is told nothing
    // about them by its argument.
    SetSelectedRenderingAPIQuery([] { return int(kRenderingAPIMetal); });
    GfxDeviceMetal* const device = CreateGfxDevice(0) != nullptr ? FindGfxDeviceMetal() : nullptr;
    if (device == nullptr)
    {
        state.SkipWithError("no Metal device");
        return;
    }
    RenderSurfaceMetal* const color = MakeSurface(true);
    RenderSurfaceMetal* const depth = MakeSurface(false);
    GpuProgramMetal* const vertex = NewWithLabel<GpuProgramMetal>(MemoryLabel::GfxDevice, kShaderGpuProgramMetalVS,
                                                                  "vertex float4 xlatMtlMain() {}", gMetalDevice);
    GpuProgramMetal* const fragment = NewWithLabel<GpuProgramMetal>(MemoryLabel::GfxDevice, kShaderGpuProgramMetalFS,
                                                                    "fragment half4 xlatMtlMain() {}", gMetalDevice);
    {
        // The inner block ends the scene's life before the programs and the device go.
        FrameScene scene(*device);
        for (auto _ : state)
        {
            StartMetalFrame(color, depth);
            device->BeginFrame();
            scene.Draws(*device, vertex, fragment);
            device->EndFrame();
            device->PresentFrame();
            // The frame's command buffer is taken after PresentFrame and belongs to this loop,
            // which commits and releases it. That work is part of the measured time.
            MTLCommandBuffer* const buffer = TakeMetalCommandBufferForCommit();
            buffer->commit();
            MTLObject::Release(buffer);
        }
    }
    // Teardown runs from user to used: programs through the live device, then the device, the
    // surfaces, the queue and last the Metal device they came from.
    device->DestroyGpuProgram(vertex);
    device->DestroyGpuProgram(fragment);
    ResetGfxDeviceForTests();
    ReleaseSurface(color);
    ReleaseSurface(depth);
    MTLObject::Release(gMetalQueue);
    MTLObject::Release(gMetalDevice);
    // Clearing the registrations and hooks matters because the hooks would otherwise go on
    // returning the released device and queue.
    RegisterGfxBackendFactory(kGfxBackendMetal, nullptr);
    RegisterGpuProgramFactory(kGfxBackendMetal, nullptr);
    SetSelectedRenderingAPIQuery(nullptr);
    SetMetalPlatformHooks(MetalPlatformHooks{});
}

// The peer: the same calls on the recording device, which logs each one.
void BM_RecordingDeviceFrame(benchmark::State& state)
{
    RecordingGfxDevice* const device = NewWithLabel<RecordingGfxDevice>(MemoryLabel::GfxDevice, kGfxRendererMetal);
    {
        FrameScene scene(*device);
        for (auto _ : state)
        {
            device->BeginFrame();
            // Null programs keep the number and order of calls equal to the Metal run, though the
            // shader arguments differ.
            scene.Draws(*device, nullptr, nullptr);
            device->EndFrame();
            device->PresentFrame();
            // Without this the log would grow by over 2,000 calls a frame, from 1,000 matrices and
            // 1,000 draws alone. The clearing is timed too.
            device->ClearCalls();
        }
    }
    DeleteWithLabel(device, MemoryLabel::GfxDevice);
}
} // namespace

// A fixed count spares the library its search for one, which would call the function, with its
// whole set-up, several times.
BENCHMARK(BM_MetalDeviceFrame)->Unit(benchmark::kMicrosecond)->Iterations(kIterations);
BENCHMARK(BM_RecordingDeviceFrame)->Unit(benchmark::kMicrosecond)->Iterations(kIterations);
