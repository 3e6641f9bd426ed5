// Render-loop pieces that need lights, drawn by the GL device of an in-process
// 64 x 64 player (Mesa): a lightmapped plane's pass choice on the vertex-lit
// path with and without RGBM lightmaps, and a point light's halo and lens
// flare seen by a camera with a flare layer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/PlayerHooks.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/Halos/HaloManager.h"
#include "Runtime/Graphics/Cameras/LensFlares/Flare.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/InProcessGLPlayer.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Shared by the player, the screenshot and the image buffer, which must agree in size. A square
// frame also gives the camera an aspect of 1.
constexpr int kSide = 64;

// Time stands still, so the frames do not depend on how fast the machine runs.
double Clock()
{
    return 0.0;
}

int SelectOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

Transform& TransformOf(Deroz::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryTransform());
}

// The direction may have any length above zero but must not be parallel to the up axis, where the
// roll would be undefined. For example (0, -3, 6) is scaled to about (0, -0.447, 0.894).
Quaternionf LookAlong(const Vector3f& forward)
{
    Matrix3x3f rotation;
    LookRotationToMatrix(Normalize(forward), Vector3f(0.0f, 1.0f, 0.0f), rotation);
    return MatrixToQuaternion(rotation);
}

// Kept outside the test because the lookup lambdas capture nothing and can reach the shaders only
// through globals.
Shader* gHaloShader = nullptr;
Shader* gFlareShader = nullptr;

// Returns null both when baking fails and when the parsed shader is not supported on the running
// device. Parsing comes first so that the support query has a result to report. Callers assert on
// null.
Shader* FixtureShader(const char* file, const char* name)
{
    Shader* const shader = MakeBakedShader((std::string(DEROZ_TEST_SHADER_FOLDER) + "/" + file).c_str(), name);
    if (shader == nullptr)
        return nullptr;
    shader->Parse();
    return shader->IsSupported() ? shader : nullptr;
}

class LoopEffectsGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the player starts, so that the GL library finds it when it loads. The final 0
        // keeps a value already present in the environment.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // A folder named after the test keeps the data of the two tests apart.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / name;
        std::filesystem::create_directories(m_Folder / "Data");
        const std::string data = (m_Folder / "Data").string();
        // The data must be on disk before the player starts from it. A failed assertion here
        // leaves SetUp early; the test body is then skipped, but TearDown still runs.
        ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_loop_effects_gles_tests"));
        // No built level holds a light: the class is registered for this player only.
        RegisterClassCallbacks(LightComponent::kClassID, &LightComponent::RegisterClassInfo, nullptr, nullptr, nullptr);
        m_Device = StartInProcessGLPlayer(data, m_Folder.string(), kSide, &SelectOpenGLES3, &Clock);
        ASSERT_NE(m_Device, nullptr);
        m_Camera = KeepOnlyTheCamera();
        ASSERT_NE(m_Camera, nullptr);
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0.05f, 0.05f, 0.1f, 1.0f));
        m_Camera->SetFieldOfView(60.0f);
        m_Camera->SetFar(100.0f);
    }

    void TearDown() override
    {
        // The lookups are taken away before the player stops, so nothing can ask them for a shader
        // of an engine that has gone.
        SetHaloShaderLookup(nullptr);
        SetLensFlareShaderLookup(nullptr);
        StopInProcessGLPlayer();
        // With an error code argument a failed removal is ignored instead of throwing out of
        // TearDown.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // Only the main camera stays of the level.
    static Camera* KeepOnlyTheCamera()
    {
        dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
        Camera* camera = nullptr;
        for (Object* const object : gameObjects)
        {
            Deroz::GameObject& gameObject = *static_cast<Deroz::GameObject*>(object);
            // Other objects are switched off only if they have no parent; children are left to
            // their root. The result stays null if no object has this name, which SetUp catches.
            if (std::string(gameObject.GetName()) == "Main Camera")
                camera = static_cast<Camera*>(gameObject.QueryComponent(Camera::kClassID));
            else if (TransformOf(gameObject).GetParent() == nullptr)
                gameObject.SetActive(false);
        }
        return camera;
    }

    // Renders one frame, reads its pixels, then closes the device frame and opens the next dynamic
    // vertex buffer frame, so it can be called repeatedly. The capture comes before the end of the
    // frame because a presented back buffer need not keep its contents.
    GoldenImage RenderFrame()
    {
        PlayerRender();
        GoldenImage image(kSide, kSide);
        // EXPECT lets the frame be closed even if the capture fails. ASSERT could not be used
        // here, as it returns without a value.
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSide, kSide, image.rgba.data()));
        const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        if (hooks.endDeviceFrame != nullptr)
            hooks.endDeviceFrame();
        if (hooks.beginDynamicVBOFrame != nullptr)
            hooks.beginDynamicVBOFrame(0);
        return image;
    }

    std::filesystem::path m_Folder;
    GfxDeviceGLES* m_Device = nullptr;
    Camera* m_Camera = nullptr;
};
} // namespace

TEST_F(LoopEffectsGLESTest, ALightmappedPlaneDrawsItsRGBMPassOnTheDeviceAndThePlainOneWithoutTheFlag)
{
    // The GL ES 3 device takes RGBM lightmaps.
    ASSERT_TRUE(GetGraphicsCaps().hasRGBMLightmaps);
    m_Camera->SetRenderingPath(0);
    // From (0, 3, -4) the direction (0, -3, 6) leads to (0, 0, 2), where the centre of the plane
    // is placed below.
    TransformOf(m_Camera->GetGameObject())
        .SetPositionAndRotation(Vector3f(0.0f, 3.0f, -4.0f), LookAlong(Vector3f(0.0f, -3.0f, 6.0f)));

    Shader* const shader = FixtureShader("LightmapPasses.shader", "Test/Lightmap Passes");
    ASSERT_NE(shader, nullptr);
    Mesh* const mesh = static_cast<Mesh*>(
        Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    mesh->Reset();
    const std::vector<Vector3f> positions = {Vector3f(-2, 0, -2), Vector3f(-2, 0, 2), Vector3f(2, 0, 2),
                                             Vector3f(2, 0, -2)};
    // Two triangles share the diagonal from corner 0 to corner 2. The order of the corners makes
    // both face up, towards the camera.
    const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    // Bounds are computed from the vertices, so this has to follow SetVertices. The upload comes
    // last, when the mesh data is complete.
    mesh->RecalculateBounds();
    mesh->UploadMeshData();
    Deroz::GameObject* const plane = CreateGameObject("Plane", "MeshFilter", "MeshRenderer", nullptr);
    ASSERT_NE(plane, nullptr);
    TransformOf(*plane).SetPosition(Vector3f(0.0f, 0.0f, 2.0f));
    static_cast<MeshFilter*>(plane->QueryComponent(MeshFilter::kClassID))->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(plane->QueryComponent(MeshRenderer::kClassID));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(Deroz::Material::CreateWithShader(shader, 0)->GetInstanceID(), 0);
    // Gives the renderer a lightmap slot, which is what makes the lightmapped passes of the shader
    // candidates for it.
    renderer.SetLightmapIndex(0);

    EXPECT_TRUE(MatchesGoldenImage("lightmap-rgbm-pass", RenderFrame(), 1));
    // Only this flag changes between the two frames, so a difference between the images comes from
    // the pass choice.
    GetGraphicsCaps().hasRGBMLightmaps = false;
    EXPECT_TRUE(MatchesGoldenImage("lightmap-plain-pass", RenderFrame(), 1));
    // The caps are global, so the flag is put back. The image checks use EXPECT, so a mismatch
    // still reaches this line.
    GetGraphicsCaps().hasRGBMLightmaps = true;
}

TEST_F(LoopEffectsGLESTest, APointLightsHaloAndFlareDrawForAFlareLayerCameraAndTheFlareOnlyThere)
{
    gHaloShader = FixtureShader("HaloSprites.shader", "Test/Halo Sprites");
    gFlareShader = FixtureShader("FlareSprites.shader", "Test/Flare Sprites");
    ASSERT_NE(gHaloShader, nullptr);
    ASSERT_NE(gFlareShader, nullptr);
    // Both shaders have been checked for null by now, so the lookups hand out usable ones from the
    // first frame on.
    SetHaloShaderLookup([] { return gHaloShader; });
    SetLensFlareShaderLookup([] { return gFlareShader; });
    TransformOf(m_Camera->GetGameObject()).SetPositionAndRotation(Vector3f(0, 0, 0), LookAlong(Vector3f(0, 0, 1)));

    // A white disc softening to its rim.
    Texture2D* const texture = static_cast<Texture2D*>(
        Object::CreateByClassID(Texture2D::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
    ASSERT_TRUE(texture->InitTexture(32, 32, TextureFormat::RGBA32, 0, 1, -1));
    std::vector<ColorRGBA32> pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Pixel centres are mapped to the range -1 to 1: x = 0 gives 0.5 / 16 - 1 = -0.96875
            // and x = 31 gives +0.96875, so the disc is centred between pixels 15 and 16.
            const float dx = (float(x) + 0.5f) / 16.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / 16.0f - 1.0f;
            // Corners lie about 1.37 from the centre, so the clamp is needed: a negative strength
            // could not be converted to a byte. Near the middle the distance is about 0.044, which
            // gives 0.956 and a byte of 244.
            const float strength = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            const uint8_t value = uint8_t(strength * 255.0f + 0.5f);
            pixels.push_back(ColorRGBA32(value, value, value, value));
        }
    texture->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    // SetPixels32 fills the texture's pixel data, and Apply then makes it available to the device,
    // so the order matters.
    texture->Apply(false, false);
    Flare* const flare = static_cast<Flare*>(
        Object::CreateByClassID(Flare::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    flare->Reset();
    flare->m_FlareTexture = texture;
    flare->m_TextureLayout = 2; // one image
    flare->m_UseFog = false;
    FlareElement onLight;
    onLight.m_Size = 40.0f;
    onLight.m_Color = ColorRGBAf(1.0f, 0.9f, 0.6f, 1.0f);
    // Starts as a copy, so the two elements differ only in the position, size and colour set
    // below.
    FlareElement towardsCentre = onLight;
    towardsCentre.m_Position = 1.5f;
    towardsCentre.m_Size = 20.0f;
    towardsCentre.m_Color = ColorRGBAf(0.3f, 0.6f, 1.0f, 1.0f);
    // The vector holds copies, so both elements must be fully set before this line.
    flare->m_Elements = {onLight, towardsCentre};

    ASSERT_NE(GetRenderSettings(), nullptr);
    RenderSettings& settings = *GetRenderSettings();
    settings.m_HaloStrength = 0.5f;
    settings.m_FlareStrength = 1.0f;
    // Visible from the first frame.
    settings.m_FlareFadeSpeed = 1.0e6f;
    Deroz::GameObject* const lightObject = CreateGameObject("Lamp", "Light", nullptr);
    ASSERT_NE(lightObject, nullptr);
    // The component is fetched from the object just created by name. Its class is known to the
    // engine because SetUp registered it.
    LightComponent& light = *static_cast<LightComponent*>(lightObject->QueryComponent(LightComponent::kClassID));
    light.m_Type = kLightPoint;
    light.m_Color = ColorRGBAf(1.0f, 0.5f, 0.2f, 1.0f);
    light.m_Range = 2.0f;
    light.m_DrawHalo = true;
    // The light refers to the flare by instance ID, so the flare object must already be
    // registered.
    light.m_Flare.instanceID = flare->GetInstanceID();
    // At depth 8 a 60 degree view reaches 8 * tan(30) = 4.62 to each side. The lamp therefore
    // appears at about -0.32 across and 0.17 up, left of and above the centre, which keeps the two
    // flare elements apart.
    TransformOf(*lightObject).SetPosition(Vector3f(-1.5f, 0.8f, 8.0f));
    // The fields were written directly, without setters that could pass them on. These calls hand
    // the finished state to the halo and flare code, so they come after the type, colour, range,
    // flare and position.
    light.UpdateHalo();
    light.UpdateFlare();

    // Without a flare layer the camera draws the halo alone.
    EXPECT_TRUE(MatchesGoldenImage("halo-without-flare-layer", RenderFrame(), 1));
    // Added only after the first image was taken, so that the same scene is compared without and
    // with the flare layer.
    EXPECT_NE(AddComponentByName(m_Camera->GetGameObject(), "FlareLayer", nullptr), nullptr);
    // This image is dropped. It gives the flare one frame under the new layer before the frame
    // that is compared.
    RenderFrame();
    EXPECT_TRUE(MatchesGoldenImage("halo-and-flare", RenderFrame(), 1));
}
