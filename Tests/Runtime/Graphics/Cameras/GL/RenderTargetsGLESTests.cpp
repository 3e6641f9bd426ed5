/*
 * Renders small scenes through the GL device and checks the pixels read back: a multisampled
 * render texture, depth and shadow map textures, and a clear limited to part of the target. The
 * fixture builds the object model, shader registries and render surface map on top of the device,
 * and takes them down again after the test. The two texture tests follow one path: make a texture,
 * activate it, clear, draw a triangle, go back to the default target, then draw the texture over
 * the screen and read that back. The clear test draws straight to the screen and shares its shader
 * with the clear code through a global pointer and a lookup function.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/RenderTargetClears.h"
#include "Runtime/Graphics/Meshes/GenericDynamicVBO.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Tests/Runtime/Graphics/Backends/GLES/GfxDeviceGLESTestSupport.h"

namespace
{
// One solid colour, positions taken as they are.
constexpr char kSolidProgramText[] = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "in vec4 _glesVertex;\n"
                                     "void main() { gl_Position = _glesVertex; }\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "precision mediump float;\n"
                                     "out vec4 fragColor;\n"
                                     "void main() { fragColor = vec4(1.0, 0.8, 0.0, 1.0); }\n"
                                     "#endif\n";

// The clear shader's program: the quad in its vertex colour.
constexpr char kClearProgramText[] = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "uniform highp mat4 glstate_matrix_mvp;\n"
                                     "in highp vec4 in_POSITION0;\n"
                                     "in lowp vec4 in_COLOR0;\n"
                                     "out lowp vec4 vs_COLOR0;\n"
                                     "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; "
                                     "vs_COLOR0 = in_COLOR0; }\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "precision mediump float;\n"
                                     "in lowp vec4 vs_COLOR0;\n"
                                     "layout(location = 0) out mediump vec4 SV_Target0;\n"
                                     "void main() { SV_Target0 = vs_COLOR0; }\n"
                                     "#endif\n";

// A clear shader laid out as the built-in one: eight passes drawing over
// everything. The states come from the text; its programs are placeholders
// without a GPU program type, which the GLSL program replaces in both slots
// (a slot whose program cannot be made would turn the pass to the error
// shader).
#define DEROZ_TEST_CLEAR_PASS                                                                                          \
    "Pass { ZTest Always Cull Off ZWrite Off Program \"vp\" { SubProgram { \"v\" } } "                                 \
    "Program \"fp\" { SubProgram { \"f\" } } }\n"
// The eight copies of the pass come from the macro, joined by string literal concatenation. The
// clear test asserts this count and fills in passes 0 to 7, so the number of copies and that loop
// must change together.
constexpr char kTestClearShaderText[] =
    "Shader \"Hidden/TestClear\" { SubShader {\n" DEROZ_TEST_CLEAR_PASS DEROZ_TEST_CLEAR_PASS DEROZ_TEST_CLEAR_PASS
        DEROZ_TEST_CLEAR_PASS DEROZ_TEST_CLEAR_PASS DEROZ_TEST_CLEAR_PASS DEROZ_TEST_CLEAR_PASS DEROZ_TEST_CLEAR_PASS
    "} }\n";
#undef DEROZ_TEST_CLEAR_PASS

// Set by the clear test while its lookup is installed and null otherwise. The lookup takes no
// arguments, so the shader has to reach it through a global.
ShaderLab::RuntimeShader* gGLTestClearShader = nullptr;

ClearShaderRef GLTestClearShaderLookup()
{
    // Reads the pointer at the time of the call, so a shader made or deleted later is picked up
    // without installing the lookup again.
    return ClearShaderRef{nullptr, gGLTestClearShader};
}

// Registered under Texture's class ID in SetUp, so RenderTexture's class info is set up along with
// its base class's callbacks.
void RegisterGLRenderTargetClasses()
{
    RenderTexture::RegisterClassInfo();
}
} // namespace

// Render textures over the GL device on Mesa, in a fresh object model.
class RenderTargetsGLESTest : public GfxDeviceGLESTestBase
{
protected:
    // The order matters: the device comes first, then the registries that shader parsing relies
    // on, then the object system, and last the render surface map that render textures need.
    // ASSERT_TRUE leaves SetUp at once when no device can be made, so none of the later steps run
    // without one.
    void SetUp() override
    {
        GfxDeviceGLESTestBase::SetUp();
        GenericDynamicVBO::RegisterFactory();
        ASSERT_TRUE(CreateDevice());
        // The event manager outlives a single test, because TearDown does not remove it. Without
        // this check a second test in the same process would register and initialise it again.
        if (GetEventManager() == nullptr)
        {
            RegisterEventManagerInitCleanup();
            ExecuteInitializeCallbacks();
        }
        ShaderKeywordRegistry::Initialize();
        ShaderTagRegistry::Initialize();
        InstallShaderDeviceHooks();
        // Default-constructed hook tables replace whatever another test in the process may have
        // installed.
        SetObjectScriptingHooks(ObjectScriptingHooks{});
        SetObjectPersistenceHooks(ObjectPersistenceHooks{});
        Object::StaticInitialize(nullptr);
        // Class callbacks must be registered before InitializeAllClasses below, which is what runs
        // them.
        RegisterClassCallbacks(Texture::kClassID, &RegisterGLRenderTargetClasses, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
        Object::InitializeAllClasses();
        Texture::InitializeClass();
        CreateRenderSurfaceMap();
    }
    // Undoes SetUp with the objects first: they need their classes, the surface map and the device
    // while they are being deleted. The base class, which owns the device, therefore goes last.
    void TearDown() override
    {
        dynamic_array<Object*> alive(MemoryLabel::TempAlloc);
        // The objects are gathered into a list before the first one is deleted, so the deletions
        // do not disturb a search that is still running. This also frees the textures that a test
        // leaves behind.
        Object::FindObjectsOfType(Object::kClassID, alive, true);
        for (Object* object : alive)
            Object::DeleteLocked(object);
        Object::CleanupAllClasses();
        Object::StaticDestroy(nullptr);
        DestroyRenderSurfaceMap();
        ShaderTagRegistry::Cleanup();
        ShaderKeywordRegistry::Cleanup();
        GfxDeviceGLESTestBase::TearDown();
    }

    // Makes a square render texture and registers it as an object. The caller may delete it, as
    // the depth test does, or leave it to TearDown.
    RenderTexture& MakeRenderTexture(const int size, const int antiAliasing)
    {
        RenderTexture& texture = *static_cast<RenderTexture*>(
            Object::CreateByClassID(RenderTexture::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
        // Reset gives the new object its default settings, so it has to come before the setters,
        // whose values it would otherwise overwrite.
        texture.Reset();
        texture.SetWidth(size);
        texture.SetHeight(size);
        texture.SetAntiAliasing(antiAliasing);
        texture.PostLoadSetup(4);
        return texture;
    }

    // A triangle over the lower-left half of the current target, at depth 0.5
    // (written when asked, tested less-or-equal).
    void DrawSolidTriangle(const bool writeDepth = false)
    {
        GpuProgram* const program = MakeProgram(kSolidProgramText);
        // A fatal assertion in a helper returns from the helper alone. If the program cannot be
        // made, the calling test goes on without a triangle and fails in its pixel checks as well.
        ASSERT_NE(program, nullptr);
        SetDrawStates();
        if (writeDepth)
        {
            // Applied after SetDrawStates so that it replaces the depth state set there. With a
            // clear depth of 1.0, the triangle's 0.5 passes the less-or-equal test and is stored.
            GfxDepthState depth;
            depth.depthWrite = 1;
            depth.depthFunc = kFuncLEqual;
            device->SetDepthState(device->CreateDepthState(depth));
        }
        // The program and the bindings of the draw below both use the last entry of outputs, so no
        // other program may be made between MakeProgram and the draw.
        UseProgram(program, outputs.size() - 1);
        const std::vector<TexturedVertexGLES> triangle = {
            {-1.0f, -1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f}};
        ChannelLayout layout = {};
        // Position is the one channel fed: three floats from offset 0 of stream 0. The shader
        // declares a vec4, and GL fills the absent w with 1, so the coordinates reach clip space
        // without a perspective divide changing them. The two texture coordinates in the vertex
        // are merely stepped over by the stride.
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        const VertexStreamSource stream{MakeBuffer(false, triangle), sizeof(TexturedVertexGLES)};
        const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            BindingsOf(outputs.size() - 1));
    }
};

TEST_F(RenderTargetsGLESTest, MultisampledTextureIsResolvedWhenLeft)
{
    // Four samples per pixel, at the same size as the display, so that texels and screen pixels
    // match one to one when the texture is drawn back.
    RenderTexture& texture = MakeRenderTexture(kDisplaySize, 4);
    device->BeginFrame();
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, -1, 0));
    ASSERT_TRUE(texture.GetResolvedColorSurfaceHandle().IsValid());
    const float blue[4] = {0.1f, 0.2f, 0.6f, 1.0f};
    device->Clear(kGfxClearAll, blue, 1.0f, 0);
    // The diagonal edge is where the samples average.
    DrawSolidTriangle();
    // Leaving the texture is what brings the samples together into the resolved surface. It has to
    // happen before the texture is drawn below, which reads the resolved image.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, -1, 0));
    device->EndFrame();
    DrawTextureFullScreen(texture.GetTextureID());
    const GoldenImage image = ReadBack();
    // Samples averaged along the edge: pixels between the two colours.
    int blended = 0;
    // The background's red is 0.1 * 255, about 26, and the triangle's is 255. With one, two or
    // three of four samples covered, the average is about 83, 140 or 198, all inside the 40 to 220
    // window, while uncovered and fully covered pixels fall outside it.
    for (int i = 0; i < kDisplaySize * kDisplaySize; ++i)
    {
        const uint8_t red = image.rgba[size_t(i) * 4];
        blended += red > 40 && red < 220;
    }
    EXPECT_GT(blended, 0);
    // Not flipped: the triangle stays in the lower left. Read-back rows run
    // bottom-up, as the device reads them.
    const auto redAt = [&](const int x, const int y) { return image.rgba[(size_t(y) * kDisplaySize + x) * 4]; };
    // Two opposite corners are enough to catch a flip: the lower left must be the triangle's 255
    // and the upper right the background's 26. They are read a few pixels in, away from the
    // border.
    EXPECT_GT(redAt(2, 2), 220);
    EXPECT_LT(redAt(kDisplaySize - 3, kDisplaySize - 3), 40);
    EXPECT_TRUE(MatchesGoldenImage("rendertexture-msaa-resolved", image, 2));
}

TEST_F(RenderTargetsGLESTest, DepthAndShadowMapTexturesSampleTheDepthRenderedIntoThem)
{
    // Both formats must give the same values, since a shadow map is read here as plain depth too.
    for (const int format : {int(kRTFormatDepth), int(kRTFormatShadowMap)})
    {
        RenderTexture& texture = MakeRenderTexture(kDisplaySize, 1);
        // The format is changed before the texture is first made active, so the surfaces used for
        // drawing have the depth format.
        texture.SetColorFormat(format);
        device->BeginFrame();
        ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, -1, 0)) << format;
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        device->Clear(kGfxClearAll, white, 1.0f, 0);
        // Depth writing is asked for because depth is what this test reads. Without it the whole
        // texture would keep the cleared 1.0.
        DrawSolidTriangle(true);
        ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, -1, 0));
        device->EndFrame();

        // Depth comparison is switched off so that sampling returns the stored depth instead of a
        // pass or fail result. GLES 3 also requires nearest filtering for a depth texture read
        // this way; with linear filtering it would count as incomplete.
        device->SetTextureParams(texture.GetTextureID(), kTexDim2D, kTexFilterNearest, kTexWrapClamp, 0, 0.0f, false,
                                 kTexColorSpaceLinear, kTexShadowSamplingNone);
        DrawTextureFullScreen(texture.GetTextureID());
        const GoldenImage image = ReadBack();
        const auto redAt = [&](const int x, const int y) { return image.rgba[(size_t(y) * kDisplaySize + x) * 4]; };
        // Clip-space z of 0 maps to a window depth of 0.5, and 0.5 * 255 = 127.5, hence 128 with a
        // little room for rounding and depth precision.
        EXPECT_NEAR(redAt(2, 2), 128, 2) << "the caster's depth, format " << format;
        EXPECT_EQ(redAt(kDisplaySize - 3, kDisplaySize - 3), 255) << "the cleared depth, format " << format;
        // Deleted within the loop, so the second format starts without the first one's texture.
        Object::DeleteLocked(&texture);
    }
}

TEST_F(RenderTargetsGLESTest, PartialViewportIsClearedWithTheClearShaderQuad)
{
    dynamic_array<int32_t> searchList(MemoryLabel::Shader);
    ShaderLab::ParserShader* parsed = nullptr;
    ShaderMessageList messages;
    BinaryShaderData noBinaryData;
    // The length passed is sizeof minus one, which leaves out the terminating zero of the literal.
    gGLTestClearShader =
        ShaderLab::CreateRuntimeShaderFromText(kTestClearShaderText, sizeof(kTestClearShaderText) - 1, searchList, true,
                                               parsed, messages, kGfxRendererOpenGLES3x, noBinaryData, false);
    // The parse result is separate from the runtime shader and is freed here, while the runtime
    // shader is used until the end of the test.
    ShaderLab::DeleteParserShader(parsed);
    ASSERT_NE(gGLTestClearShader, nullptr);
    // The loop below indexes passes 0 to 7 without further checks, so a different count has to
    // stop the test here.
    ASSERT_EQ(8, gGLTestClearShader->GetActiveSubShader().GetPassCount());
    for (int passIndex = 0; passIndex < 8; ++passIndex)
    {
        ShaderLab::Pass& pass = *gGLTestClearShader->GetActiveSubShader().GetPass(passIndex);
        // The same GLSL text serves both slots: it holds the vertex and the fragment stage, told
        // apart by its VERTEX and FRAGMENT blocks.
        for (const int slot : {int(kShaderVertex), int(kShaderFragment)})
        {
            ShaderLab::Program* const program = NewWithLabel<ShaderLab::Program>(MemoryLabel::Shader, 1, slot);
            program->AddSubProgram(NewWithLabel<ShaderSubProgram>(MemoryLabel::Shader, kShaderGpuProgramGLES3,
                                                                  reinterpret_cast<const uint8_t*>(kClearProgramText),
                                                                  sizeof(kClearProgramText) - 1, nullptr));
            pass.state.SetProgram(slot, program);
            // Gives up the reference held since creation. The pass took the program in the line
            // above and keeps it alive from here on.
            program->Release();
        }
    }
    SetClearShaderLookup(&GLTestClearShaderLookup);
    // With partial clears reported as unsupported, ClearRenderTarget has to draw a quad with the
    // clear shader. Otherwise the device could do the clear itself and the shader would go
    // untested.
    GetGraphicsCaps().hasPartialClear = false;

    device->BeginFrame();
    device->SetViewport(RectInt(0, 0, kDisplaySize, kDisplaySize));
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The whole target is made black first, so a quad that spills over the viewport shows up as
    // red above 0.
    device->Clear(kGfxClearAll, black, 1.0f, 0);
    // A viewport off the corner: only it turns orange.
    device->SetViewport(RectInt(8, 4, 16, 20));
    ShaderPassContext context;
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    // Colour alone is cleared; the depth and stencil values are passed but not asked for in the
    // flags.
    ClearRenderTarget(kClearColor, orange, 1.0f, 0, context);
    device->EndFrame();
    const GoldenImage image = ReadBack();

    // The lookup is removed before the shader is deleted, so it cannot hand out a pointer to freed
    // memory. By now the frame has ended and the pixels are in image.
    SetClearShaderLookup(nullptr);
    DeleteWithLabel(gGLTestClearShader, MemoryLabel::Shader);
    gGLTestClearShader = nullptr;

    const auto red = [&](const int x, const int y) { return image.rgba[(size_t(y) * kDisplaySize + x) * 4]; };
    // In the clear colour, bottom-up rows as the device reads them.
    EXPECT_EQ(255, red(8, 4));
    // Offset 1 is the green channel: 0.5 * 255 = 127.5, which may round either way, hence the
    // tolerance of 1.
    EXPECT_NEAR(128, image.rgba[(size_t(4) * kDisplaySize + 8) * 4 + 1], 1);
    // The viewport covers x from 8 to 8 + 16 - 1 = 23 and y from 4 to 4 + 20 - 1 = 23, so this is
    // its last pixel. The four zero checks below lie one pixel outside its left, right, bottom and
    // top edges.
    EXPECT_EQ(255, red(23, 23));
    EXPECT_EQ(0, red(7, 4));
    EXPECT_EQ(0, red(24, 23));
    EXPECT_EQ(0, red(8, 3));
    EXPECT_EQ(0, red(8, 24));
    EXPECT_TRUE(MatchesGoldenImage("rendertarget-partial-quad-clear", image, 2));
}
