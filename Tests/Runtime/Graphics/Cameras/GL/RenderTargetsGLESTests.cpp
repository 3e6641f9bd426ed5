#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Meshes/GenericDynamicVBO.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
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

void RegisterGLRenderTargetClasses()
{
    RenderTexture::RegisterClassInfo();
}
} // namespace

// Render textures over the GL device on Mesa, in a fresh object model.
class RenderTargetsGLESTest : public GfxDeviceGLESTestBase
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTestBase::SetUp();
        GenericDynamicVBO::RegisterFactory();
        ASSERT_TRUE(CreateDevice());
        if (GetEventManager() == nullptr)
        {
            RegisterEventManagerInitCleanup();
            ExecuteInitializeCallbacks();
        }
        ShaderKeywordRegistry::Initialize();
        ShaderTagRegistry::Initialize();
        InstallShaderDeviceHooks();
        SetObjectScriptingHooks(ObjectScriptingHooks{});
        SetObjectPersistenceHooks(ObjectPersistenceHooks{});
        Object::StaticInitialize(nullptr);
        RegisterClassCallbacks(Texture::kClassID, &RegisterGLRenderTargetClasses, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
        Object::InitializeAllClasses();
        Texture::InitializeClass();
        CreateRenderSurfaceMap();
    }
    void TearDown() override
    {
        dynamic_array<Object*> alive(MemoryLabel::TempAlloc);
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

    RenderTexture& MakeRenderTexture(const int size, const int antiAliasing)
    {
        RenderTexture& texture = *static_cast<RenderTexture*>(
            Object::CreateByClassID(RenderTexture::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
        texture.Reset();
        texture.SetWidth(size);
        texture.SetHeight(size);
        texture.SetAntiAliasing(antiAliasing);
        texture.PostLoadSetup(4);
        return texture;
    }

    // A triangle over the lower-left half of the current target.
    void DrawSolidTriangle()
    {
        GpuProgram* const program = MakeProgram(kSolidProgramText);
        ASSERT_NE(program, nullptr);
        SetDrawStates();
        UseProgram(program, outputs.size() - 1);
        const std::vector<TexturedVertexGLES> triangle = {
            {-1.0f, -1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f}};
        ChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        const VertexStreamSource stream{MakeBuffer(false, triangle), sizeof(TexturedVertexGLES)};
        const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            BindingsOf(outputs.size() - 1));
    }
};

TEST_F(RenderTargetsGLESTest, MultisampledTextureIsResolvedWhenLeft)
{
    RenderTexture& texture = MakeRenderTexture(kDisplaySize, 4);
    device->BeginFrame();
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, -1, 0));
    ASSERT_TRUE(texture.GetResolvedColorSurfaceHandle().IsValid());
    const float blue[4] = {0.1f, 0.2f, 0.6f, 1.0f};
    device->Clear(kGfxClearAll, blue, 1.0f, 0);
    // The diagonal edge is where the samples average.
    DrawSolidTriangle();
    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, -1, 0));
    device->EndFrame();
    DrawTextureFullScreen(texture.GetTextureID());
    const GoldenImage image = ReadBack();
    // Samples averaged along the edge: pixels between the two colours.
    int blended = 0;
    for (int i = 0; i < kDisplaySize * kDisplaySize; ++i)
    {
        const uint8_t red = image.rgba[size_t(i) * 4];
        blended += red > 40 && red < 220;
    }
    EXPECT_GT(blended, 0);
    EXPECT_TRUE(MatchesGoldenImage("rendertexture-msaa-resolved", image, 2));
}
