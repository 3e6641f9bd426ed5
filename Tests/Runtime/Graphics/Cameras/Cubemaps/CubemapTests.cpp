/*
 * Drives CubemapGPUBlend, CubemapGPUFilter and Camera::RenderToCubemap on a recording device and
 * judges them by what was recorded, not by pixels. The fixture switches on the capabilities they
 * need and installs a lookup that builds a one-pass shader for each requested name. Blend and
 * filter tests count the quads drawn, while camera tests count journal entries for the render
 * loop. Both records accumulate, so a test clears them just before the call it measures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/Cubemaps/CubemapFilters.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

namespace
{
// A string literal, so that it joins the neighbouring literals in NewTestShader at compile time.
// It closes its own Pass, leaving SubShader and Shader to be closed by the caller.
#define CUBE_TEST_PASS "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } "

// Names for which the lookup answers null. A test that changes the list installs the lookup again
// before its next call, because earlier calls have already succeeded with the shader.
std::vector<std::string> gMissingShaders;

Shader* NewTestShader(const std::string& name)
{
    const std::string text = "Shader \"" + name + "\" { SubShader { " CUBE_TEST_PASS "} }";
    Shader* const shader = static_cast<Shader*>(
        Object::CreateByClassID(Shader::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
    shader->SetIsPersistent(true);
    shader->SetScript(text.data(), text.size());
    return shader;
}

Shader* CubeTestShaders(const char* name)
{
    for (const std::string& missing : gMissingShaders)
        if (missing == name)
            return nullptr;
    return NewTestShader(name);
}

void RegisterCubemapTestClasses()
{
    Deroz::Material::RegisterClassInfo();
    Texture2D::RegisterClassInfo();
    Cubemap::RegisterClassInfo();
}

FastPropertyName Property(const char* name)
{
    FastPropertyName property;
    property.index = FastPropertyName::InternName(name);
    return property;
}

// Written by the render loop hook, whose lambda captures nothing. The value -1 means that no
// render has reached the hook.
int gRenderPathDuringRender = -1;

// The real camera over the recording device; the filter shaders are made on request.
class CubemapTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The guard keeps a test that finds a pass context already in place from registering and
        // initialising it again.
        if (GetDefaultPassContextPtr() == nullptr)
        {
            RegisterDefaultPassContextInitCleanup();
            ExecuteInitializeCallbacks();
        }
        InitializeMeshVertexFormatManager();
        // Support is forced on, so each result depends on the arguments and the shaders and not on
        // what the device reports.
        GetGraphicsCaps().hasRenderToCubemap = true;
        for (uint8_t& supported : GetGraphicsCaps().supportsRenderTextureFormat)
            supported = 1;
        gMissingShaders.clear();
        gRenderPathDuringRender = -1;
        SetCubemapShaderLookup(&CubeTestShaders);
    }
    void TearDown() override
    {
        // The lookup is withdrawn first, and the shaders go last, after the Material class cleanup
        // and the base teardown, so they outlive the materials built on them.
        SetCubemapShaderLookup(nullptr);
        Deroz::Material::CleanupClass();
        CleanupMeshVertexFormatManager();
        CameraTest::TearDown();
        CleanupShaders();
    }
    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        RegisterClassCallbacks(Cubemap::kClassID, &RegisterCubemapTestClasses, nullptr, nullptr, nullptr);
    }

    RenderTexture& MakeCube(const int size)
    {
        RenderTexture& texture = MakeTexture(size, size);
        texture.SetDimension(kTexDimCube);
        texture.SetMipMap(true);
        return texture;
    }
    // The readable flag decides whether RenderToCubemap accepts the result. The check inside is an
    // EXPECT because ASSERT macros return without a value and cannot be used in a function that
    // returns a reference.
    Cubemap& MakeCubemap(const int size, const bool readable)
    {
        Cubemap* const cubemap = static_cast<Cubemap*>(
            Object::CreateByClassID(Cubemap::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
        cubemap->Reset();
        EXPECT_TRUE(cubemap->InitTexture(size, size, TextureFormat::ARGB32, 0, 6, 1, nullptr));
        cubemap->SetIsReadable(readable);
        return *cubemap;
    }
    // Counts since the last ClearCalls, with one ImmediateBegin for each face drawn at each mip.
    size_t Quads() const { return device.CountCalls("ImmediateBegin"); }
};
} // namespace

TEST_F(CubemapTest, BlendingDrawsEveryFaceOfEveryMipWithTheFactorClamped)
{
    RenderTexture& a = MakeCube(8);
    RenderTexture& b = MakeCube(8);
    RenderTexture& destination = MakeCube(8);
    struct Case
    {
        float factor;
        float used;
    };
    for (const Case test : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}})
    {
        device.ClearCalls();
        EXPECT_EQ(CubemapGPUBlend(&a, &b, destination, test.factor), 1);
        // Sizes 8, 4, 2, 1: 4 mips x 6 faces.
        EXPECT_EQ(Quads(), 24u);
        // Searching for live materials reaches the one the blend made internally. Finding exactly
        // one after each of the three calls shows that it is reused and not created again.
        const dynamic_array<Object*> materials = []
        {
            dynamic_array<Object*> found(MemoryLabel::TempAlloc);
            Object::FindObjectsOfType(Deroz::Material::kClassID, found, false);
            return found;
        }();
        ASSERT_EQ(materials.size(), 1u);
        Deroz::Material& material = *static_cast<Deroz::Material*>(materials[0]);
        // Exact comparison works because the factor is either replaced by 0 or 1 or passed
        // through, and 0.25 is exact in binary.
        EXPECT_EQ(material.GetFloat(Property("_value")), test.used) << test.factor;
    }

    // Without its shader the blend must answer 0 before drawing anything, even though the same
    // textures worked above.
    gMissingShaders = {"Hidden/CubeBlend"};
    SetCubemapShaderLookup(&CubeTestShaders);
    device.ClearCalls();
    EXPECT_EQ(CubemapGPUBlend(&a, &b, destination, 0.5f), 0);
    EXPECT_EQ(Quads(), 0u);
}

TEST_F(CubemapTest, FilteringInPlaceBlursOnlyAndFailuresAnswerZero)
{
    RenderTexture& source = MakeCube(8);
    RenderTexture& scratch = MakeCube(8);

    // In place: the blur of mips 1..3 for each face, no copies, no result.
    device.ClearCalls();
    EXPECT_EQ(CubemapGPUFilter(&source, &source, 0, 0x3F, 1, 3, false), 0);
    // Mask 0x3F selects six faces, and three blurred mips for each make 18.
    EXPECT_EQ(Quads(), 18u);

    // Through the scratch cubemap with the final phase: the chain completes
    // for face 5 (blur 3 mips, copy mips 0 and 2 out, copy mips 1..3 back).
    device.ClearCalls();
    EXPECT_EQ(CubemapGPUFilter(&source, &scratch, 0, 0x21, 1, 3, true), 1);
    // Mask 0x21 has bits 0 and 5 set, so two faces at 8 quads each make 16.
    EXPECT_EQ(Quads(), 2u * (3 + 2 + 3));
    // The same request without face 5 in the mask answers 0, since the chain is not complete until
    // that face is done.
    EXPECT_EQ(CubemapGPUFilter(&source, &scratch, 0, 0x01, 1, 3, true), 0);

    // A missing cubemap or shader is a failure, reported as 0 and not as -1.
    EXPECT_EQ(CubemapGPUFilter(nullptr, &scratch, 0, 0x3F, 1, 3, true), 0);
    gMissingShaders = {"Hidden/CubeBlur"};
    SetCubemapShaderLookup(&CubeTestShaders);
    device.ClearCalls();
    EXPECT_EQ(CubemapGPUFilter(&source, &scratch, 0, 0x3F, 1, 3, true), 0);
    EXPECT_EQ(Quads(), 0u);
}

TEST_F(CubemapTest, RenderingToACubemapDrawsTheMaskedFacesForwardAndRestoresTheCamera)
{
    Camera& camera = MakeCamera("probe");
    GetGraphicsCaps().hasDeferredShading = true;
    camera.SetRenderingPath(kRenderPathDeferredShading);
    // A cube face spans 90 degrees, so 60 is a value that would visibly change if the camera kept
    // the settings used for the faces.
    camera.SetFieldOfView(60.0f);
    // The hook runs inside the render, the one moment at which the temporary forward path can be
    // seen. Afterwards the setting is deferred again.
    CameraJournal::onRenderLoop = [](Camera& rendering)
    { gRenderPathDuringRender = rendering.GetRenderingPathSetting(); };
    Cubemap& cubemap = MakeCubemap(16, true);
    CameraJournal::entries.clear();

    EXPECT_TRUE(camera.RenderToCubemap(&cubemap, 0x01));
    EXPECT_EQ(CameraJournal::Matching("render loop").size(), 1u);
    EXPECT_EQ(gRenderPathDuringRender, kRenderPathForward);
    EXPECT_EQ(camera.GetRenderingPathSetting(), kRenderPathDeferredShading);
    EXPECT_EQ(camera.GetFieldOfView(), 60.0f);
    // An implicit matrix means that no view set for a face is left overriding the camera's own
    // transform.
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);

    CameraJournal::entries.clear();
    EXPECT_TRUE(camera.RenderToCubemap(&cubemap, 0x3F));
    EXPECT_EQ(CameraJournal::Matching("render loop").size(), 6u);
    // The hook is static and would carry over into later tests. The checks above are all EXPECTs,
    // so a failed one still lets this line run.
    CameraJournal::onRenderLoop = nullptr;
}

TEST_F(CubemapTest, TargetsThatCannotTakeTheFacesAreRefusedWithTheirMessages)
{
    Camera& camera = MakeCamera("probe");
    RenderTexture& flat = MakeTexture(16, 16);
    struct Case
    {
        // The base type lets one table hold a cubemap, a render texture and null.
        Texture* target;
        const char* message;
    };
    const Case cases[] = {
        {&MakeCubemap(16, false), "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {&flat, "Render texture must be a cubemap"},
        {nullptr, "A valid Cubemap texture or render texture must be provided"},
    };
    for (const Case& test : cases)
    {
        CameraJournal::entries.clear();
        // A fresh capture for each case keeps one refusal's message from satisfying the next case.
        LogCapture log;
        EXPECT_FALSE(camera.RenderToCubemap(test.target, 0x3F));
        EXPECT_NE(log.Text().find(test.message), std::string::npos) << test.message;
        EXPECT_TRUE(CameraJournal::Matching("render loop").empty());
    }
}
