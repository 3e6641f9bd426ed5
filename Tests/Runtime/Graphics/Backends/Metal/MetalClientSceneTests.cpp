/*
 * Renders the same small scene twice, once on the Metal device directly and once through the
 * device client with its render thread, and requires identical encoder messages. RenderFrame does
 * the whole run: it creates the device, its resources and states, draws, takes the command buffer,
 * collects its messages and tears everything down again. The two routes differ in how the device
 * is created and in how SetShaders passes the programs. Device, queue and programs are globals,
 * since the hooks and the sub-program query are lambdas without captures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Backends/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Tests/Runtime/Graphics/Backends/Metal/MetalBackSurface.h"

namespace
{
// Made in SetUp and released in TearDown, so one device and queue serve both runs of RenderFrame.
MTLDevice* gDevice = nullptr;
MTLCommandQueue* gQueue = nullptr;
// Indexed by shader stage. RenderFrame fills the vertex and fragment entries and sets every entry
// back to null before it returns.
GpuProgram* gPrograms[kShaderTypeCount] = {};
// Stand-ins for the shader system's sub-programs: their addresses only.
int gSubProgramTokens[kShaderTypeCount] = {};

// The result is good for comparing addresses only. It points at an int, so nothing may read it as
// a real sub-program.
ShaderSubProgram* SubProgram(const int stage)
{
    return reinterpret_cast<ShaderSubProgram*>(&gSubProgramTokens[stage]);
}

// Turns a token address back into the program of its stage. This is how the client route arrives
// at the same programs that the direct route passes by hand. An unknown address gives null.
const GfxSubProgramQuery kSubProgramQuery = {
    [](ShaderSubProgram* subProgram) -> GpuProgram*
    {
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            if (subProgram == SubProgram(stage))
                return gPrograms[stage];
        return nullptr;
    },
    nullptr,
};

// One frame as a forward loop renders it, on the Metal device directly or
// behind the device client with its render thread: the back buffer cleared,
// states, programs with per-draw matrices, a texture, and three draws of an
// indexed mesh under two blend states. The encoders' messages of the frame
// come back.
class MetalClientSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGfxDeviceForTests();
        // Counted before the device and the queue are made, so the check at the end of TearDown
        // covers them as well as everything the frames create.
        m_LiveBefore = GetLiveMetalObjectCount();
        SetConsoleOutputCallback([](int, const char*, va_list) { return 0; });
        gDevice = NewWithLabel<MTLDevice>(MemoryLabel::GfxDevice);
        gQueue = gDevice->newCommandQueue();
        MetalPlatformHooks hooks = {};
        hooks.getMetalDevice = [] { return gDevice; };
        hooks.getMainDisplayCommandQueue = [] { return gQueue; };
        SetMetalPlatformHooks(hooks);
        // The factory has to be registered before RenderFrame asks for a Metal device.
        RegisterGfxDeviceMetal();
        SetGfxSubProgramQuery(&kSubProgramQuery);
        CreateDeviceTextureMap();
    }

    void TearDown() override
    {
        // The device goes first, while the surfaces, the queue and the Metal device it worked with
        // still exist.
        ResetGfxDeviceForTests();
        for (RenderSurfaceMetal*& surface : m_BackBuffer)
        {
            MTLObject::Release(surface->texture);
            MTLObject::Release(surface->secondTexture);
            DeleteWithLabel(surface, MemoryLabel::GfxDevice);
            surface = nullptr;
        }
        MTLObject::Release(gQueue);
        MTLObject::Release(gDevice);
        gQueue = nullptr;
        gDevice = nullptr;
        // The query, the factories, the hooks and the console callback are global, so they are all
        // set back for the tests that follow.
        SetGfxSubProgramQuery(nullptr);
        RegisterGfxBackendFactory(kGfxBackendMetal, nullptr);
        RegisterGpuProgramFactory(kGfxBackendMetal, nullptr);
        SetMetalPlatformHooks(MetalPlatformHooks{});
        SetConsoleOutputCallback(nullptr);
        // This has to come last: a difference here means that a run kept a Metal object alive or
        // released one too many.
        EXPECT_EQ(GetLiveMetalObjectCount(), m_LiveBefore);
    }

    RenderSurfaceMetal* MakeBackSurface(const bool color) { return NewMetalBackSurface(*gDevice, 64, 32, color); }

    // Renders one frame on a new device and returns the messages of all its encoders in order.
    // With throughClient the calls pass through the client and its render thread; otherwise they
    // reach the backend directly. The device is gone when the method returns, so it can be called
    // again.
    std::vector<std::string> RenderFrame(const bool throughClient)
    {
        GfxDevice* device = nullptr;
        if (throughClient)
            device = CreateGfxDeviceClient(kGfxRendererMetal, kGfxCreateThreaded);
        else
            device = CreateBackendGfxDevice(kGfxRendererMetal);
        // An ASSERT would not compile here, because it returns nothing from a function that has to
        // return a vector; the check and the early return do its work.
        EXPECT_NE(device, nullptr);
        if (device == nullptr)
            return {};
        SetGfxDevice(device);
        // Made in the first run and kept for the second, so both runs draw to the same surfaces.
        if (m_BackBuffer[0] == nullptr)
        {
            m_BackBuffer[0] = MakeBackSurface(true);
            m_BackBuffer[1] = MakeBackSurface(false);
        }
        gPrograms[kShaderVertex] = NewWithLabel<GpuProgramMetal>(MemoryLabel::GfxDevice, kShaderGpuProgramMetalVS,
                                                                 "vertex float4 xlatMtlMain() {}", gDevice);
        gPrograms[kShaderFragment] = NewWithLabel<GpuProgramMetal>(MemoryLabel::GfxDevice, kShaderGpuProgramMetalFS,
                                                                   "fragment half4 xlatMtlMain() {}", gDevice);
        GpuProgramParamLayout layout;
        // The block holds the 4x4 float matrix in bytes 0 to 63 and the half vector right after it
        // at 64; the rest of the 256 bytes stays unnamed.
        layout.AddConstantBuffer(0, 256, 0);
        layout.AddMatrixParam(0, kGpuProgramBaseFloat, "glstate_matrix_mvp", 4, 4, 0, nullptr);
        layout.AddVectorParam(64, kGpuProgramBaseHalf, 4, "_Tint", 0, nullptr);
        layout.EnsureReady();

        // The platform's frame start, with the render thread idle.
        device->AcquireThreadOwnership();
        StartMetalFrame(m_BackBuffer[0], m_BackBuffer[1]);
        device->ReleaseThreadOwnership();

        VertexBuffer* const vertices = device->CreateVertexBuffer();
        IndexBuffer* const indices = device->CreateIndexBuffer();
        // Eight vertices of 24 bytes. The position takes bytes 0 to 11 and the texture coordinate
        // 12 to 19, so the last four bytes of each vertex are unused.
        const std::vector<uint8_t> vertexBytes(24 * 8, 3);
        const uint16_t indexData[6] = {0, 1, 2, 2, 3, 0};
        device->UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, vertexBytes.size(),
                             vertexBytes.data(), 0);
        device->UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indexData), indexData, 0);
        ChannelLayout channels = {};
        channels.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        channels.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
        VertexDeclaration* const declaration = device->GetVertexDeclaration(channels);
        VertexChannelBindings bindings;
        bindings.Bind(kShaderChannelVertex, 12);
        bindings.Bind(kShaderChannelTexCoord0, 15);
        const TextureID texture = device->CreateTextureID();
        const std::vector<uint8_t> texels(4 * 4 * 4, 200);
        device->UploadTexture2D(texture, kTexDim2D, texels.data(), texels.size(), 4, 4, TextureFormat::RGBA32, 1, 0,
                                kTexColorSpaceLinear, 0);
        device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 0, 0.0f, false,
                                 kTexColorSpaceLinear, kTexShadowSamplingNone);

        GfxBlendState alphaBlend;
        alphaBlend.srcBlend = kBlendSrcAlpha;
        alphaBlend.dstBlend = kBlendOneMinusSrcAlpha;
        const DeviceBlendState* const blends[2] = {device->CreateBlendState(GfxBlendState{}),
                                                   device->CreateBlendState(alphaBlend)};
        const DeviceDepthState* const depth = device->CreateDepthState(GfxDepthState{});
        const DeviceRasterState* const raster = device->CreateRasterState(GfxRasterState{});

        device->BeginFrame();
        const float clear[4] = {0.2f, 0.3f, 0.4f, 1.0f};
        device->Clear(kGfxClearAll, clear, 1.0f, 0);
        Matrix4x4f view;
        view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
        Matrix4x4f projection;
        // The aspect of 2 matches the 64x32 back buffer.
        projection.SetPerspective(60.0f, 2.0f, 0.3f, 100.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(view);
        device->SetDepthState(depth);
        device->SetRasterState(raster);
        for (int pass = 0; pass < 2; ++pass)
        {
            device->SetBlendState(blends[pass]);
            SetShaders(*device, throughClient, layout);
            const GfxTextureBinding binding{0, 0, texture};
            device->SetTextures(kShaderFragment, 1, &binding);
            const VertexStreamSource stream{vertices, 24};
            const DrawBuffersRange range{kPrimitiveTriangles, 0, 6, 0, 0, 4, 1};
            // The first pass draws twice and the second once, which gives the three draws the test
            // counts.
            for (int draw = 0; draw < 2 - pass; ++draw)
            {
                Matrix4x4f world;
                world.SetTranslate(Vector3f(float(draw), 0.0f, 0.0f));
                // Set before each draw, so the matrix part of the constants has to be prepared
                // anew for every object.
                device->SetWorldMatrix(world);
                device->DrawBuffers(indices, &stream, 1, &range, 1, declaration, bindings);
            }
        }
        device->EndFrame();
        device->PresentFrame();
        // On the client route the commands may still be waiting for the render thread. They have
        // to be carried out before the command buffer is taken, or its messages would be
        // incomplete.
        device->FinishRendering();

        std::vector<std::string> lines;
        device->AcquireThreadOwnership();
        // The caller takes over the buffer, so it has to be committed and released here once its
        // messages have been copied.
        if (MTLCommandBuffer* const buffer = TakeMetalCommandBufferForCommit())
        {
            for (int e = 0; e < buffer->encoderCount(); ++e)
                for (const std::string& line : buffer->encoder(e)->describeCalls())
                    lines.push_back(line);
            buffer->commit();
            MTLObject::Release(buffer);
        }
        device->ReleaseThreadOwnership();

        device->DeleteBuffer(vertices);
        device->DeleteBuffer(indices);
        device->DeleteTexture(texture);
        // The loop runs by reference so that the null reaches the array. The query reads the same
        // array, and a pointer left there would outlive its program.
        for (GpuProgram*& program : gPrograms)
        {
            if (program != nullptr)
                device->DestroyGpuProgram(program);
            program = nullptr;
        }
        // The deletions above may also be queued for the render thread, so they are finished
        // before the device is reset.
        device->FinishRendering();
        ResetGfxDeviceForTests();
        // The reset is followed by a new texture map, as in SetUp, so the next run starts under
        // the same conditions.
        CreateDeviceTextureMap();
        return lines;
    }

    // The client gets the sub-program tokens with their layouts and leaves the rest to the device
    // side. The direct route does that work itself: it prepares the parameter values and passes
    // them with the programs. Both stages share one layout, and the first array entry is empty
    // because the vertex stage follows it.
    static void SetShaders(GfxDevice& device, const bool throughClient, const GpuProgramParamLayout& layout)
    {
        const GpuProgramParamLayout* const layouts[kShaderTypeCount] = {nullptr, &layout, &layout};
        if (throughClient)
        {
            ShaderSubProgram* const subPrograms[kShaderTypeCount] = {nullptr, SubProgram(kShaderVertex),
                                                                     SubProgram(kShaderFragment)};
            device.SetShadersMainThread(subPrograms, layouts, nullptr);
            return;
        }
        dynamic_array<uint8_t> values(MemoryLabel::GfxDevice);
        bool needsResolve = false;
        layout.PrepareValues(nullptr, nullptr, values, 0, nullptr, needsResolve);
        const uint8_t* const buffers[kShaderTypeCount] = {nullptr, values.data(), values.data()};
        // The cast holds because this branch runs only with the backend device made by
        // CreateBackendGfxDevice, not with the client.
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(gPrograms, layouts, buffers);
    }

    // The colour surface comes first and the depth surface second, the order StartMetalFrame is
    // given them in.
    RenderSurfaceMetal* m_BackBuffer[2] = {};
    int m_LiveBefore = 0;
};

TEST_F(MetalClientSceneTest, TheRenderThreadRecordsTheSameEncoderMessagesAsTheDirectDevice)
{
    const std::vector<std::string> direct = RenderFrame(false);
    const std::vector<std::string> threaded = RenderFrame(true);
    size_t draws = 0;
    for (const std::string& line : direct)
        draws += line.compare(0, 22, "drawIndexedPrimitives:") == 0 ? 1 : 0;
    // Two empty lists would also be equal, so the draw count makes sure that the scene was really
    // recorded.
    EXPECT_EQ(draws, 3u);
    EXPECT_EQ(threaded, direct);
}
} // namespace
