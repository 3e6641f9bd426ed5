/*
 * Gives Metal backend tests a running device with a frame already open, and a second fixture that
 * can draw. The device is made the ordinary way, through platform hooks and the backend factory;
 * the hooks and the console callback capture nothing, so the device, queue and collected lines
 * they reach are static. Tests issue calls on the device and read them back as text from the
 * encoders of the current command buffer. Tear-down runs backwards: draw resources, the open pass
 * and frame, the graphics device, the surfaces, then the queue and Metal device, after which the
 * live object count must match its starting value.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Backends/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Tests/Runtime/Graphics/Backends/Metal/MetalBackSurface.h"

// A started Metal device on the stand-in, with a 200 x 100 back buffer
// (colour, depth and stencil textures) bound by the first frame's start.
// Console lines are collected; every stand-in object is gone at the end.
class MetalDeviceTest : public ::testing::Test
{
protected:
    static constexpr int kBackWidth = 200;
    static constexpr int kBackHeight = 100;

    void SetUp() override
    {
        ResetGfxDeviceForTests();
        // Counted before the first Metal object is made, so the device and queue created below are
        // part of the balance checked at the end of TearDown.
        m_LiveBefore = GetLiveMetalObjectCount();
        s_Console.clear();
        SetConsoleOutputCallback(&CollectConsole);
        s_Device = NewWithLabel<MTLDevice>(MemoryLabel::GfxDevice);
        // The profile has to be set before CreateGfxDevice, because the capabilities are worked
        // out from this device during creation.
        s_Device->setProfile(Profile());
        s_Queue = s_Device->newCommandQueue();
        MetalPlatformHooks hooks = {};
        hooks.getMetalDevice = [] { return s_Device; };
        hooks.getMainDisplayCommandQueue = [] { return s_Queue; };
        // The size goes back through the two reference parameters, so the lambda needs only the
        // class constants and no capture.
        hooks.initMainDisplayRendering = [](uint32_t& width, uint32_t& height)
        {
            width = kBackWidth;
            height = kBackHeight;
        };
        SetMetalPlatformHooks(hooks);
        RegisterGfxDeviceMetal();
        SetSelectedRenderingAPIQuery([] { return int(kRenderingAPIMetal); });
        // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs.
        // m_Device is then still null, which is what TearDown tests for.
        ASSERT_NE(CreateGfxDevice(0), nullptr);
        m_Device = FindGfxDeviceMetal();
        ASSERT_NE(m_Device, nullptr);

        m_BackColor = MakeBackSurface(true);
        m_BackDepth = MakeBackSurface(false);
        // The surfaces are handed over before BeginFrame, the same order RunFrame keeps for later
        // frames.
        StartMetalFrame(m_BackColor, m_BackDepth);
        m_Device->BeginFrame();
    }

    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // Metal requires an encoder to be ended before its command buffer is committed, so the
            // pass is closed first.
            m_Device->EndPass();
            CommitFrame();
        }
        // The graphics device goes before the surfaces it had as targets, and before the queue and
        // Metal device that the hooks gave it.
        ResetGfxDeviceForTests();
        for (RenderSurfaceMetal* surface : {m_BackColor, m_BackDepth})
        {
            if (surface == nullptr)
                continue;
            MTLObject::Release(surface->texture);
            MTLObject::Release(surface->secondTexture);
            DeleteWithLabel(surface, MemoryLabel::GfxDevice);
        }
        MTLObject::Release(s_Queue);
        MTLObject::Release(s_Device);
        s_Queue = nullptr;
        s_Device = nullptr;
        // The factories, the API query, the hooks and the console callback are process-wide.
        // Clearing them keeps the next test from calling into this fixture's statics, which are
        // null by now.
        RegisterGfxBackendFactory(kGfxBackendMetal, nullptr);
        RegisterGpuProgramFactory(kGfxBackendMetal, nullptr);
        SetSelectedRenderingAPIQuery(nullptr);
        SetMetalPlatformHooks(MetalPlatformHooks{});
        SetConsoleOutputCallback(nullptr);
        EXPECT_EQ(GetLiveMetalObjectCount(), m_LiveBefore);
    }

    // Called from SetUp rather than a constructor, so an override in a derived fixture takes
    // effect. Changing the profile in a test body comes too late for the capabilities.
    virtual MTLDeviceProfile Profile() const { return MTLDeviceProfile{}; }

    RenderSurfaceMetal* MakeBackSurface(const bool color)
    {
        RenderSurfaceMetal* const surface = NewMetalBackSurface(*s_Device, kBackWidth, kBackHeight, color);
        surface->texture->setLabel(color ? "backColor" : "backDepth");
        return surface;
    }

    // Takes the frame's command buffer, commits and releases it.
    void CommitFrame()
    {
        // Taking the buffer makes the caller its owner, hence the release after the commit. With
        // no buffer to take, nothing happens.
        if (MTLCommandBuffer* const buffer = TakeMetalCommandBufferForCommit())
        {
            buffer->commit();
            MTLObject::Release(buffer);
        }
    }

    // A whole frame cycle: start, begin, present, end, commit.
    void RunFrame()
    {
        StartMetalFrame(m_BackColor, m_BackDepth);
        m_Device->BeginFrame();
        m_Device->PresentFrame();
        m_Device->EndFrame();
        CommitFrame();
    }

    MTLCommandBuffer* Buffer() const { return m_Device->GetCurrentCommandBuffer(); }
    MTLRenderCommandEncoder* Encoder() const { return m_Device->GetEncoder(); }

    // The lines of every encoder of the current command buffer whose selector
    // starts with the prefix.
    std::vector<std::string> Calls(const std::string& prefix = "") const
    {
        // The lines are copies, so they stay usable after the buffer is committed. An empty prefix
        // matches every line, a line shorter than the prefix matches none, and without a current
        // buffer the result is empty.
        std::vector<std::string> lines;
        MTLCommandBuffer* const buffer = Buffer();
        for (int e = 0; buffer != nullptr && e < buffer->encoderCount(); ++e)
            for (const std::string& line : buffer->encoder(e)->describeCalls())
                if (line.compare(0, prefix.size(), prefix) == 0)
                    lines.push_back(line);
        return lines;
    }

    std::string ConsoleText() const
    {
        // Lines are joined without a separator, so a searched text must carry its own newline.
        std::string text;
        for (const std::string& line : s_Console)
            text += line;
        return text;
    }

    static int CollectConsole(int, const char* format, va_list arguments)
    {
        // vsnprintf cuts longer output at 4095 characters and still ends it with a null.
        char line[4096];
        std::vsnprintf(line, sizeof(line), format, arguments);
        s_Console.push_back(line);
        return 0;
    }

    // Describes one colour target and an optional depth target; depth may be null, as in the
    // readback test.
    RenderTargetSetup SetupFor(RenderSurfaceBase* color, RenderSurfaceBase* depth, int mip = 0) const
    {
        RenderTargetSetup setup = {};
        setup.color[0] = RenderSurfaceHandle(color);
        setup.depth = RenderSurfaceHandle(depth);
        setup.colorCount = 1;
        setup.mipLevel = mip;
        setup.cubemapFace = -1;
        return setup;
    }

    static inline MTLDevice* s_Device = nullptr;
    static inline MTLCommandQueue* s_Queue = nullptr;
    static inline std::vector<std::string> s_Console;

    GfxDeviceMetal* m_Device = nullptr;
    RenderSurfaceMetal* m_BackColor = nullptr;
    RenderSurfaceMetal* m_BackDepth = nullptr;
    int m_LiveBefore = 0;
};

// A vertex and a fragment program of the stand-in's compiler, a layout whose
// constant buffer holds the parameters the test adds, and the draw's vertex
// buffer (stride 32) and declaration (position float3 at 0, uv float2 at 12).
class MetalDrawTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        // An ASSERT in the base SetUp returns only from the base. Without this check the code
        // below would go on with a null m_Device.
        if (HasFatalFailure())
            return;
        m_Vertex = NewProgram(kShaderGpuProgramMetalVS, "vertex float4 xlatMtlMain() {}");
        m_Fragment = NewProgram(kShaderGpuProgramMetalFS, "fragment half4 xlatMtlMain() {}");
        m_Layout.AddConstantBuffer(0, 300, 0);
        m_Vertices = m_Device->CreateVertexBuffer();
        // 200 vertices of 32 bytes each, 6400 zero bytes in all. A draw stays inside the buffer
        // while its base vertex plus its vertex count is at most 200.
        std::vector<uint8_t> bytes(32 * 200, 0);
        m_Device->UpdateBuffer(m_Vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, bytes.size(), bytes.data(),
                               0);
        // Position fills bytes 0 to 11 and uv bytes 12 to 19 of each vertex; the other 12 bytes of
        // the stride belong to no channel.
        ChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
        m_Declaration = m_Device->GetVertexDeclaration(layout);
        m_Bindings.Bind(kShaderChannelVertex, 12);
        m_Bindings.Bind(kShaderChannelTexCoord0, 15);
    }

    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // These are given back while the device still exists, since the base TearDown destroys
            // it.
            m_Device->DeleteBuffer(m_Vertices);
            m_Device->DestroyGpuProgram(m_Vertex);
            m_Device->DestroyGpuProgram(m_Fragment);
        }
        MetalDeviceTest::TearDown();
    }

    GpuProgramMetal* NewProgram(const ShaderGpuProgramType type, const char* source)
    {
        return NewWithLabel<GpuProgramMetal>(MemoryLabel::GfxDevice, type, source, s_Device);
    }

    // Sets both programs with an empty value section; the fragment program
    // without constants unless asked.
    void SetShaders(const bool fragmentConstants = true)
    {
        static const int32_t kEmpty[] = {-1, -1, 0, -1};
        static GpuProgramParamLayout noConstants;
        // The three arrays are indexed by shader type and must line up: entry 0 has no program,
        // then come vertex and fragment.
        GpuProgram* programs[kShaderTypeCount] = {nullptr, m_Vertex, m_Fragment};
        const GpuProgramParamLayout* layouts[kShaderTypeCount] = {nullptr, &m_Layout,
                                                                  fragmentConstants ? &m_Layout : &noConstants};
        const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(kEmpty),
                                                    reinterpret_cast<const uint8_t*>(kEmpty)};
        m_Device->SetShadersThreadable(programs, layouts, buffers);
    }

    void Draw(const DrawBuffersRange& range, GfxBuffer* indices = nullptr)
    {
        // The stride must agree with the vertex size used in SetUp, or the declaration's offsets
        // would be applied at the wrong places.
        const VertexStreamSource stream{m_Vertices, 32};
        m_Device->DrawBuffers(indices, &stream, 1, &range, 1, m_Declaration, m_Bindings);
    }

    // The count is in vertices, not triangles: Triangles(6) covers two triangles.
    static DrawBuffersRange Triangles(uint32_t vertexCount, uint32_t baseVertex = 0)
    {
        return DrawBuffersRange{kPrimitiveTriangles, 0, 0, baseVertex, 0, vertexCount, 1};
    }

    GpuProgramMetal* m_Vertex = nullptr;
    GpuProgramMetal* m_Fragment = nullptr;
    GpuProgramParamLayout m_Layout;
    VertexBuffer* m_Vertices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    VertexChannelBindings m_Bindings;
};
