// A 64 x 64 forward-lit scene on the GL device of an in-process player
// (Mesa): a sphere on a plane under one directional and two point lights in
// linear fog, drawn by a fixture shader's base and additive passes, rendered
// with no job worker and with four.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/PlayerHooks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/InProcessGLPlayer.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
constexpr int kSide = 64;
constexpr float kPi = 3.14159265f;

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

Quaternionf LookAlong(const Vector3f& forward)
{
    Matrix3x3f rotation;
    LookRotationToMatrix(Normalize(forward), Vector3f(0.0f, 1.0f, 0.0f), rotation);
    return MatrixToQuaternion(rotation);
}

Mesh* NewMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
              const std::vector<uint32_t>& indices)
{
    Mesh* const mesh = static_cast<Mesh*>(
        Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    mesh->Reset();
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    mesh->UploadMeshData();
    return mesh;
}

// A unit-radius sphere of 24 x 16 quads, wound clockwise seen from outside.
Mesh* NewSphere()
{
    constexpr int kAround = 24;
    constexpr int kUp = 16;
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
    for (int row = 0; row <= kUp; ++row)
    {
        const float polar = kPi * float(row) / float(kUp);
        for (int column = 0; column <= kAround; ++column)
        {
            const float azimuth = 2.0f * kPi * float(column) / float(kAround);
            positions.push_back(
                Vector3f(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)));
        }
    }
    for (int row = 0; row < kUp; ++row)
    {
        for (int column = 0; column < kAround; ++column)
        {
            const uint32_t a = uint32_t(row * (kAround + 1) + column);
            const uint32_t b = a + kAround + 1;
            for (const uint32_t index : {a, a + 1, b + 1, a, b + 1, b})
                indices.push_back(index);
        }
    }
    return NewMesh(positions, positions, indices);
}

// A 20 x 20 square facing up, centred on the origin.
Mesh* NewPlane()
{
    const std::vector<Vector3f> positions = {Vector3f(-10, 0, -10), Vector3f(-10, 0, 10), Vector3f(10, 0, 10),
                                             Vector3f(10, 0, -10)};
    const std::vector<Vector3f> normals(4, Vector3f(0, 1, 0));
    return NewMesh(positions, normals, {0, 1, 2, 0, 2, 3});
}

void AddMeshObject(const char* name, Mesh* mesh, Deroz::Material* material, const Vector3f& position)
{
    Deroz::GameObject* const gameObject = CreateGameObject(name, "MeshFilter", "MeshRenderer", nullptr);
    ASSERT_NE(gameObject, nullptr);
    TransformOf(*gameObject).SetPosition(position);
    static_cast<MeshFilter*>(gameObject->QueryComponent(MeshFilter::kClassID))->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(gameObject->QueryComponent(MeshRenderer::kClassID));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material->GetInstanceID(), 0);
}

void AddLight(const char* name, const int32_t type, const Vector3f& position, const Vector3f& forward,
              const ColorRGBAf& color, const float intensity, const float range)
{
    Deroz::GameObject* const gameObject = CreateGameObject(name, "Light", nullptr);
    ASSERT_NE(gameObject, nullptr);
    LightComponent& light = *static_cast<LightComponent*>(gameObject->QueryComponent(LightComponent::kClassID));
    light.m_Type = type;
    light.m_Color = color;
    light.m_Intensity = intensity;
    light.m_Range = range;
    light.m_RenderMode = 1; // important: per pixel
    TransformOf(*gameObject).SetPositionAndRotation(position, LookAlong(forward));
}

class ForwardLightsGLESTest : public ::testing::TestWithParam<int>
{
protected:
    // One case a process (the program's two CTest shards): an engine started
    // again in the same process does not come back clean.
    void SetUp() override
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / ("forward-lights-" + std::to_string(GetParam()));
        std::filesystem::create_directories(m_Folder / "Data");
        const std::string data = (m_Folder / "Data").string();
        ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_lighting_gles_tests"));

        // No built level holds a light: the class is registered for this player only.
        RegisterClassCallbacks(LightComponent::kClassID, &LightComponent::RegisterClassInfo, nullptr, nullptr, nullptr);
        InitializeJobSystem(GetParam());
        m_Device = StartInProcessGLPlayer(data, m_Folder.string(), kSide, &SelectOpenGLES3, &Clock);
        ASSERT_NE(m_Device, nullptr);
        ASSERT_EQ(GetJobQueueWorkerThreadCount(), uint32_t(GetParam()));
    }

    void TearDown() override
    {
        StopInProcessGLPlayer();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    GoldenImage RenderFrame()
    {
        PlayerRender();
        GoldenImage image(kSide, kSide);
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
};
} // namespace

TEST_P(ForwardLightsGLESTest, ASphereOnAPlaneUnderThreeLightsInFogMatchesItsGolden)
{
    // Only the camera stays of the level.
    dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
    Camera* camera = nullptr;
    for (Object* const object : gameObjects)
    {
        Deroz::GameObject& gameObject = *static_cast<Deroz::GameObject*>(object);
        if (std::string(gameObject.GetName()) == "Main Camera")
            camera = static_cast<Camera*>(gameObject.QueryComponent(Camera::kClassID));
        else if (TransformOf(gameObject).GetParent() == nullptr)
            gameObject.SetActive(false);
    }
    ASSERT_NE(camera, nullptr);
    const ColorRGBAf fogColor(0.55f, 0.6f, 0.7f, 1.0f);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(fogColor);
    camera->SetFieldOfView(60.0f);
    camera->SetFar(100.0f);
    TransformOf(camera->GetGameObject())
        .SetPositionAndRotation(Vector3f(0.0f, 3.0f, -6.0f), LookAlong(Vector3f(0.0f, -2.0f, 6.5f)));

    ASSERT_NE(GetRenderSettings(), nullptr);
    RenderSettings& settings = *GetRenderSettings();
    settings.m_AmbientMode = kAmbientFlat;
    settings.m_AmbientSkyColor = ColorRGBAf(0.08f, 0.08f, 0.1f, 1.0f);
    settings.m_AmbientIntensity = 1.0f;
    settings.m_Fog = true;
    settings.m_FogMode = kFogLinear;
    settings.m_LinearFogStart = 6.0f;
    settings.m_LinearFogEnd = 18.0f;
    settings.m_FogColor = fogColor;
    settings.ApplyRenderSettings();

    Shader* const shader = MakeBakedShader((std::string(DEROZ_TEST_SHADER_FOLDER) + "/ForwardLights.shader").c_str(),
                                           "Test/Forward Lights");
    ASSERT_NE(shader, nullptr);
    shader->Parse();
    ASSERT_TRUE(shader->IsSupported());
    Deroz::Material* const sphereMaterial = Deroz::Material::CreateWithShader(shader, 0);
    Deroz::Material* const planeMaterial = Deroz::Material::CreateWithShader(shader, 0);
    sphereMaterial->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.9f, 0.85f, 0.8f, 1.0f));
    planeMaterial->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.6f, 0.6f, 0.6f, 1.0f));
    AddMeshObject("Sphere", NewSphere(), sphereMaterial, Vector3f(0.0f, 1.0f, 1.0f));
    AddMeshObject("Plane", NewPlane(), planeMaterial, Vector3f(0.0f, 0.0f, 5.0f));

    AddLight("Sun", kLightDirectional, Vector3f(0, 5, 0), Vector3f(0.5f, -1.0f, 0.6f),
             ColorRGBAf(1.0f, 0.95f, 0.85f, 1), 0.4f, 10.0f);
    AddLight("Red", kLightPoint, Vector3f(-2.2f, 0.6f, 0.0f), Vector3f(0, 0, 1), ColorRGBAf(1.0f, 0.2f, 0.1f, 1), 2.0f,
             4.0f);
    AddLight("Blue", kLightPoint, Vector3f(2.4f, 0.6f, 2.5f), Vector3f(0, 0, 1), ColorRGBAf(0.15f, 0.35f, 1.0f, 1),
             2.0f, 4.0f);

    const GoldenImage image = RenderFrame();
    EXPECT_TRUE(MatchesGoldenImage("forward-lights", image, 1));
}

INSTANTIATE_TEST_SUITE_P(Workers, ForwardLightsGLESTest, ::testing::Values(0, 4));

// The built-in screen-space shadow collector builds and compiles on the device,
// and its soft pass is the one tagged "PCF_5x5".
TEST(ShadowCollectorGLESTest, TheCollectorShaderCompilesOnTheDeviceWithItsFilteredPass)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const std::filesystem::path folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "shadow-collector";
    std::filesystem::create_directories(folder / "Data");
    const std::string data = (folder / "Data").string();
    ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_lighting_gles_tests"));
    ASSERT_NE(StartInProcessGLPlayer(data, folder.string(), kSide, &SelectOpenGLES3, &Clock), nullptr);
    {
        Shader* const shader = MakeBakedShader(
            (std::string(DEROZ_BUILTIN_SHADER_FOLDER) + "/Internal-PrePassCollectShadows.shader").c_str(),
            "Hidden/Internal-PrePassCollectShadows");
        ASSERT_NE(shader, nullptr);
        shader->Parse();
        EXPECT_TRUE(shader->IsSupported());
        EXPECT_EQ(shader->GetParsedName(), "Hidden/Internal-PrePassCollectShadows");
        const ShaderLab::RuntimeShader* const runtime = shader->GetRuntimeShader();
        ASSERT_NE(runtime, nullptr);
        ASSERT_EQ(runtime->GetActiveSubShader().GetPassCount(), 2);
        EXPECT_EQ(runtime->GetActiveSubShader().GetPass(1)->GetTag(ShaderTagRegistry::GetOrCreate("ShadowmapFilter")),
                  ShaderTagRegistry::GetOrCreate("PCF_5x5"));
        DestroyObjectNow(shader);
    }
    StopInProcessGLPlayer();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
