/*
 * Provides the fixtures that create a GLES device, draw with it, read the result back and take
 * everything down again. The base fixture resets the global state and installs the backend and
 * callbacks in SetUp, but leaves it to the test to call CreateDevice; the drawing and resource
 * helpers need that call first. Programs and buffers made through the helpers are listed in the
 * fixture, and TearDown destroys them while the device still exists. The spy fixture builds on
 * this by preparing the driver's answers and creating the device itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GLSpy.h"
#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Tests/Support/GoldenImage.h"

// A position and one texture coordinate per vertex, for the textured quad
// that tests draw with kTexturedProgramText to read a texture back.
struct TexturedVertexGLES
{
    // Three floats of position and two of texture coordinate give a stride of 20 bytes with u at
    // byte 12. DrawTextureFullScreen writes that offset out by hand, so a change here must be made
    // there too.
    float x, y, z;
    float u, v;
};

// One text holds both stages, chosen by the VERTEX and FRAGMENT defines. Positions pass through
// untransformed, so vertices must already be in clip space.
inline constexpr char kTexturedProgramText[] = "#version 300 es\n"
                                               "#ifdef VERTEX\n"
                                               "in vec4 _glesVertex;\n"
                                               "in vec2 _glesMultiTexCoord0;\n"
                                               "out vec2 uv;\n"
                                               "void main() { uv = _glesMultiTexCoord0; gl_Position = _glesVertex; }\n"
                                               "#endif\n"
                                               "#ifdef FRAGMENT\n"
                                               "precision mediump float;\n"
                                               "uniform sampler2D _MainTex;\n"
                                               "in vec2 uv;\n"
                                               "out vec4 fragColor;\n"
                                               "void main() { fragColor = texture(_MainTex, uv); }\n"
                                               "#endif\n";

// The GL device made the way start-up makes it (CreateGfxDevice for the
// rendering API the test picks) over the platform's headless main display.
// With a spy, every GL call of the device goes to the spy instead (the
// platform still makes a real context for the display).
class GfxDeviceGLESTestBase : public ::testing::Test
{
protected:
    static constexpr int kDisplaySize = 32;

    // Everything here must be in place before CreateDevice: CreateGfxDevice is not told the
    // rendering API and learns it through the installed query.
    void SetUp() override
    {
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
        FastPropertyName::InitializeNameTable();
        SetMainDisplaySize(kDisplaySize, kDisplaySize);
        RegisterGfxDeviceGLES();
        SetSelectedRenderingAPIQuery(&SelectedAPI);
        // Statics outlive a test, so a different API picked by an earlier one is undone here.
        s_RenderingAPI = kRenderingAPIOpenGLES3;
        SetPresentCallback(&CapturePresent);
        s_Presented.clear();
    }
    // The order matters. Programs and buffers are destroyed through the device, the device goes
    // next, and the platform context last, since the device's cleanup may still need it. If no
    // device was created the lists are empty and the loops do nothing.
    void TearDown() override
    {
        for (GpuProgram* program : programs)
            device->DestroyGpuProgram(program);
        programs.clear();
        outputs.clear();
        for (GfxBuffer* buffer : buffers)
            device->DeleteBuffer(buffer);
        buffers.clear();
        // The fixture does not own the device; the pointer is dropped before the reset makes it
        // stale.
        device = nullptr;
        ResetGfxDeviceForTests();
        ShutdownPlatformGLContext();
        // Undoes the failure switch in case a test turned it on, so that the next test can get a
        // context.
        SetPlatformGLContextCreationFails(false);
        SetPresentCallback(nullptr);
        RegisterGfxBackendFactory(kGfxBackendGL, nullptr);
        SetSelectedRenderingAPIQuery(nullptr);
        FastPropertyName::CleanupNameTable();
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
    }

    bool CreateDevice(const int renderingAPI = kRenderingAPIOpenGLES3)
    {
        // Must be stored before the creation call, during which SelectedAPI may be asked for it.
        s_RenderingAPI = renderingAPI;
        // The cast is unchecked and relies on the selected API leading to a GLES device. Null
        // passes through and becomes a false return.
        device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
        return device != nullptr;
    }

    // A program from one GLSL text, with its layout and bindings.
    GpuProgram* MakeProgram(const char* text)
    {
        // The output is added even if creation fails, while programs receives successes alone, so
        // the two lists can differ in index. If the first call fails and the second succeeds, the
        // new program is programs[0] but its output is outputs[1].
        outputs.push_back(std::make_unique<CreateGpuProgramOutput>());
        GpuProgram* const program = device->CreateGpuProgram(kShaderGpuProgramGLES3, text, *outputs.back());
        if (program != nullptr)
            programs.push_back(program);
        return program;
    }
    // The index counts MakeProgram calls, failed ones included, and the program at that index must
    // have been created, as its bindings are dereferenced.
    const VertexChannelBindings& BindingsOf(const size_t index) const { return *outputs[index]->channelBindings; }

    // Makes the program current with no values of its own.
    void UseProgram(GpuProgram* program, const size_t index)
    {
        static const int32_t kEmptyParameters[] = {-1, 0, -1};
        GpuProgram* programsByStage[kShaderTypeCount] = {};
        const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
        const uint8_t* parameterBuffers[kShaderTypeCount] = {};
        // The vertex slot alone is filled, because one GLSL text covers both stages; the other
        // entries stay null.
        programsByStage[kShaderVertex] = program;
        layouts[kShaderVertex] = outputs[index]->paramLayout;
        parameterBuffers[kShaderVertex] = reinterpret_cast<const uint8_t*>(kEmptyParameters);
        device->SetShadersThreadable(programsByStage, layouts, parameterBuffers);
    }

    template <typename T>
    GfxBuffer* MakeBuffer(const bool index, const std::vector<T>& data)
    {
        // The casts give both branches of the conditional one common type.
        GfxBuffer* const buffer = index ? static_cast<GfxBuffer*>(device->CreateIndexBuffer())
                                        : static_cast<GfxBuffer*>(device->CreateVertexBuffer());
        buffers.push_back(buffer);
        // The size is in bytes, so six uint16_t values make 12. The elements are handed over as
        // raw memory, so T must be a plain data type.
        device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, data.size() * sizeof(T),
                             data.data(), 0);
        return buffer;
    }

    // Plain states for drawing: every channel, no blending, no depth test,
    // no culling.
    void SetDrawStates()
    {
        device->SetBlendState(device->CreateBlendState(GfxBlendState()));
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = kFuncDisabled;
        device->SetDepthState(device->CreateDepthState(depth));
        GfxRasterState raster;
        // Without culling, the winding of a test's triangles does not matter.
        raster.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(raster));
        device->SetStencilState(device->CreateStencilState(GfxStencilState()), 0);
    }

    // Draws a texture over the whole display with kTexturedProgramText; the
    // caller picks the texture's sampling.
    void DrawTextureFullScreen(const TextureID texture)
    {
        GpuProgram* const program = MakeProgram(kTexturedProgramText);
        // An ASSERT in a helper leaves the helper, not the test, so a caller carries on after a
        // failure here unless it checks for one.
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->IsSupported());
        device->BeginFrame();
        device->SetViewport(RectInt(0, 0, kDisplaySize, kDisplaySize));
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        device->Clear(kGfxClearAll, black, 1.0f, 0);
        SetDrawStates();
        // The texture's ID is passed as one of the parameter words, which go with the program's
        // single sampler, _MainTex.
        const int32_t parameters[] = {-1, 1, 0, -1, texture, -1};
        GpuProgram* programsByStage[kShaderTypeCount] = {};
        const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
        const uint8_t* parameterBuffers[kShaderTypeCount] = {};
        programsByStage[kShaderVertex] = program;
        // back() is the output of the MakeProgram call above, so no other program may be made in
        // between.
        layouts[kShaderVertex] = outputs.back()->paramLayout;
        parameterBuffers[kShaderVertex] = reinterpret_cast<const uint8_t*>(parameters);
        device->SetShadersThreadable(programsByStage, layouts, parameterBuffers);
        // Corners at -1 and 1 cover the whole viewport. In strip order the vertices are bottom
        // left, bottom right, top left and top right, which makes two triangles, and v = 0 lies at
        // the bottom.
        const std::vector<TexturedVertexGLES> quad = {
            {-1.0f, -1.0f, 0.0f, 0.0f, 0.0f},
            {1.0f, -1.0f, 0.0f, 1.0f, 0.0f},
            {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
            {1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
        };
        ChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
        const VertexStreamSource stream{MakeBuffer(false, quad), sizeof(TexturedVertexGLES)};
        const DrawBuffersRange range{kPrimitiveTriangleStrip, 0, 0, 0, 0, 4, 1};
        // The null first argument means there is no index buffer: the four vertices are drawn in
        // order.
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            BindingsOf(outputs.size() - 1));
        device->EndFrame();
    }

    // EXPECT is used because gtest's ASSERT cannot appear in a function that returns a value.
    // After a failed capture the image is still returned, so a comparison on it may fail as well.
    GoldenImage ReadBack(const int size = kDisplaySize)
    {
        GoldenImage image(size, size);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, size, size, image.rgba.data()));
        return image;
    }

    // Static, like CapturePresent, because the device setup takes plain function pointers, which
    // cannot carry a fixture; that is also why the data they use is static.
    static int SelectedAPI() { return s_RenderingAPI; }
    static void CapturePresent(const DerozFrameStats& stats) { s_Presented.push_back(stats); }

    static inline int s_RenderingAPI = kRenderingAPIOpenGLES3;
    static inline std::vector<DerozFrameStats> s_Presented;

    // Null until CreateDevice succeeds.
    GfxDeviceGLES* device = nullptr;
    // Held by pointer so that each output keeps its address when the vector grows.
    std::vector<std::unique_ptr<CreateGpuProgramOutput>> outputs;
    // TearDown destroys whatever is listed here and in buffers, so a test that deletes one itself
    // must also take it off the list, or it is destroyed twice.
    std::vector<GpuProgram*> programs;
    std::vector<GfxBuffer*> buffers;
};

// The device over a GL spy that answers like an ES 3.0 driver with 8 vertex
// attributes; the spy's call list is emptied after creation.
class GfxDeviceGLESSpyTest : public GfxDeviceGLESTestBase
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTestBase::SetUp();
        // These answers must be set before CreateDevice, because the caps are filled from them
        // while the device is made.
        spy.integers = {{GL_MAJOR_VERSION, 3},
                        {GL_MINOR_VERSION, 0},
                        {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16},
                        {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 16},
                        {GL_MAX_VERTEX_ATTRIBS, 8},
                        {GL_MAX_UNIFORM_BUFFER_BINDINGS, 24},
                        {GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, 4},
                        {GL_MAX_SAMPLES, 4},
                        {GL_MAX_TEXTURE_SIZE, 4096},
                        {GL_MAX_CUBE_MAP_TEXTURE_SIZE, 4096},
                        {GL_MAX_COLOR_ATTACHMENTS, 4},
                        {GL_RED_BITS, 8},
                        {GL_GREEN_BITS, 8},
                        {GL_BLUE_BITS, 8}};
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use device
        // without a null check. TearDown still runs.
        ASSERT_TRUE(CreateDevice());
        spy.ClearCalls();
    }

    // GL calls made by the state-changing calls of the spy since the mark.
    size_t StateCallCount() const
    {
        // The mark is the last ClearCalls. glGetError is left out because it reads the error flag
        // and sets no rendering state: glEnable, glGetError, glDepthFunc counts as 2.
        size_t count = 0;
        for (const GLSpyCall& call : spy.calls)
        {
            if (call.name != "glGetError")
                ++count;
        }
        return count;
    }

    // As a member, the scope is built before SetUp and destroyed after TearDown, so the calls made
    // while the device is created and destroyed are within its lifetime too.
    GLSpyScope scope;
    GLSpy& spy = scope.spy;
};
