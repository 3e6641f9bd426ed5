// A 64 x 64 forward-lit scene on the GL device of an in-process player
// (Mesa): a sphere on a plane under one directional and two point lights in
// linear fog, drawn by a fixture shader's base and additive passes, rendered
// with no job worker and with four; a cube casting a shadow on a plane; a
// real-time reflection probe's six cube faces; a lit scene through the light
// pre-pass (LDR and HDR) and through deferred shading.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/PlayerHooks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Lighting/ReflectionProbe.h"
#include "Runtime/Graphics/Lighting/ReflectionProbes.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/InProcessGLPlayer.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
constexpr int kSide = 64;
constexpr float kPi = 3.14159265f;

// Time stands still at zero, so nothing that depends on it can change a picture between runs.
double Clock()
{
    return 0.0;
}

int SelectOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

// The result is dereferenced unchecked, so the object must have a Transform.
Transform& TransformOf(Deroz::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryTransform());
}

// Turns a direction of any length into a rotation with +y as up. The direction must be neither
// zero nor vertical, since up would then fix no sideways axis; the directions used in these tests
// are all slanted or level.
Quaternionf LookAlong(const Vector3f& forward)
{
    Matrix3x3f rotation;
    LookRotationToMatrix(Normalize(forward), Vector3f(0.0f, 1.0f, 0.0f), rotation);
    return MatrixToQuaternion(rotation);
}

// Positions and normals run in parallel, one normal for each vertex, and the indices form a
// triangle list in submesh 0. Bounds are computed after the positions are in, and the upload comes
// last so that it sends the finished data.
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
    // Each ring has one vertex more than it has quads: column 24 repeats the position of column 0
    // and closes the ring without wrapping an index. That makes 25 x 17 = 425 vertices and 24 x 16
    // x 6 = 2304 indices.
    constexpr int kAround = 24;
    constexpr int kUp = 16;
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
    for (int row = 0; row <= kUp; ++row)
    {
        // Row 0 is the top pole, y = 1, and the last row the bottom pole, y = -1. All vertices of
        // a pole row share one point.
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
            // The vertex a is the quad's corner in this row and b the one below it in the next.
            // Row 1, column 2 gives a = 27 and b = 52, so the triangles are 27, 28, 53 and 27, 53,
            // 52. At each pole one of the two has no area and draws nothing.
            const uint32_t a = uint32_t(row * (kAround + 1) + column);
            const uint32_t b = a + kAround + 1;
            for (const uint32_t index : {a, a + 1, b + 1, a, b + 1, b})
                indices.push_back(index);
        }
    }
    // On a unit sphere about the origin a position is also its outward normal, so one array serves
    // as both.
    return NewMesh(positions, positions, indices);
}

// A 20 x 20 square facing up, centred on the origin.
Mesh* NewPlane()
{
    // The corners run clockwise seen from above, the same winding as the sphere's, so the upper
    // side is the front.
    const std::vector<Vector3f> positions = {Vector3f(-10, 0, -10), Vector3f(-10, 0, 10), Vector3f(10, 0, 10),
                                             Vector3f(10, 0, -10)};
    const std::vector<Vector3f> normals(4, Vector3f(0, 1, 0));
    return NewMesh(positions, normals, {0, 1, 2, 0, 2, 3});
}

// A cube of side 1 centred on the origin, four vertices a face.
Mesh* NewCube()
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<uint32_t> indices;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
    {
        for (const float sign : {1.0f, -1.0f})
        {
            const Vector3f normal = axes[axis] * sign;
            const Vector3f u = axes[(axis + 1) % 3];
            // Taking v from the signed normal flips it together with the face. The same corner
            // order then winds outwards on both the positive and the negative side of an axis.
            const Vector3f v = Cross(u, normal);
            // Faces share no vertices, as each needs its own flat normal: 24 vertices in all, and
            // the indices of a face count from its first.
            const uint32_t first = uint32_t(positions.size());
            for (const Vector3f& corner : {-u - v, -u + v, u + v, u - v})
            {
                // The normal and the corner offsets together give coordinates of 1 or -1, and
                // halving them makes the side 1. For the +x face the first corner is (0, -1, 1),
                // so the vertex is (0.5, -0.5, 0.5).
                positions.push_back((normal + corner) * 0.5f);
                normals.push_back(normal);
            }
            for (const uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(first + index);
        }
    }
    return NewMesh(positions, normals, indices);
}

// Places a mesh with one material in the scene. A failed assertion here returns from this helper
// alone and marks the test as failed; the calling test still goes on.
void AddMeshObject(const char* name, Mesh* mesh, Deroz::Material* material, const Vector3f& position)
{
    Deroz::GameObject* const gameObject = CreateGameObject(name, "MeshFilter", "MeshRenderer", nullptr);
    ASSERT_NE(gameObject, nullptr);
    TransformOf(*gameObject).SetPosition(position);
    // The filter holds the mesh and the renderer draws it, so the object needs both components.
    static_cast<MeshFilter*>(gameObject->QueryComponent(MeshFilter::kClassID))->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(gameObject->QueryComponent(MeshRenderer::kClassID));
    // The slot must exist before a material is put into it.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material->GetInstanceID(), 0);
}

// Creates a light that is drawn per pixel and leaves its shadows at their default, so a test that
// wants them sets m_Shadows on the result. It returns null when the object could not be made. The
// check is an EXPECT because a fatal assertion cannot be used in a function that returns a value.
LightComponent* AddLight(const char* name, const int32_t type, const Vector3f& position, const Vector3f& forward,
                         const ColorRGBAf& color, const float intensity, const float range)
{
    Deroz::GameObject* const gameObject = CreateGameObject(name, "Light", nullptr);
    EXPECT_NE(gameObject, nullptr);
    if (gameObject == nullptr)
        return nullptr;
    LightComponent& light = *static_cast<LightComponent*>(gameObject->QueryComponent(LightComponent::kClassID));
    light.m_Type = type;
    light.m_Color = color;
    light.m_Intensity = intensity;
    light.m_Range = range;
    light.m_RenderMode = 1; // important: per pixel
    // A directional light acts through its rotation and a point light through its position, so the
    // other of the two arguments has no effect on the lighting in those calls.
    TransformOf(*gameObject).SetPositionAndRotation(position, LookAlong(forward));
    return &light;
}

// An in-process player on the GL device. One case a process (the program's
// CTest shards): an engine started again in the same process does not come
// back clean.
class InProcessSceneGLESTest : public ::testing::TestWithParam<int>
{
protected:
    // Builds the player's data in a folder of its own, starts the job system with the wanted
    // number of workers and then the player on the GL device. It is called from SetUp, so a fatal
    // failure in here keeps the test body from running.
    void StartPlayer(const std::string& folder, const int workers)
    {
        // Asks Mesa for its software renderer, so the pixels do not depend on the machine's GPU.
        // It has to be set before the device is made, and a value already in the environment is
        // kept.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // Each case passes a different folder name, so cases that run at the same time in separate
        // processes do not write over each other's data.
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / folder;
        std::filesystem::create_directories(m_Folder / "Data");
        const std::string data = (m_Folder / "Data").string();
        ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_lighting_gles_tests"));

        // No built level holds a light or a probe: the classes are registered
        // for this player only.
        RegisterClassCallbacks(LightComponent::kClassID, &LightComponent::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(ReflectionProbe::kClassID, &ReflectionProbe::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        // The job system is started before the player, and the count is checked again after
        // start-up to show that the player kept this number of workers.
        InitializeJobSystem(workers);
        m_Device = StartInProcessGLPlayer(data, m_Folder.string(), kSide, &SelectOpenGLES3, &Clock);
        ASSERT_NE(m_Device, nullptr);
        ASSERT_EQ(GetJobQueueWorkerThreadCount(), uint32_t(workers));
    }

    // Runs after a failed SetUp too, so the player may be only partly started or not started at
    // all. The folder goes last, once the player no longer runs, and the error code keeps a failed
    // removal from throwing.
    void TearDown() override
    {
        StopInProcessGLPlayer();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // Renders one frame of the player and returns its pixels. The screen is read before the
    // end-of-frame hook runs, while the picture is still the one just drawn.
    GoldenImage RenderFrame()
    {
        PlayerRender();
        GoldenImage image(kSide, kSide);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSide, kSide, image.rgba.data()));
        // The hooks are optional, so each is tested before its call. They do the frame's closing
        // work, which a test that renders a second frame depends on.
        const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        if (hooks.endDeviceFrame != nullptr)
            hooks.endDeviceFrame();
        if (hooks.beginDynamicVBOFrame != nullptr)
            hooks.beginDynamicVBOFrame(0);
        return image;
    }

    // Only the camera stays of the level.
    static Camera* KeepOnlyTheCamera()
    {
        // The objects are gathered first and switched off afterwards, so the search is not
        // disturbed by the changes.
        dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
        Camera* camera = nullptr;
        for (Object* const object : gameObjects)
        {
            Deroz::GameObject& gameObject = *static_cast<Deroz::GameObject*>(object);
            // The camera is found by its object's name, and the result is null if the level has
            // none of that name. Of the others only the roots are switched off, as children become
            // inactive along with their parent.
            if (std::string(gameObject.GetName()) == "Main Camera")
                camera = static_cast<Camera*>(gameObject.QueryComponent(Camera::kClassID));
            else if (TransformOf(gameObject).GetParent() == nullptr)
                gameObject.SetActive(false);
        }
        return camera;
    }

    std::filesystem::path m_Folder;
    // Set by StartPlayer and null before that. It is used to read pixels back and is not deleted
    // here.
    GfxDeviceGLES* m_Device = nullptr;
};

// The parameter is the number of job workers. Both values are compared with the same golden image,
// so spreading the work over threads must not change the picture.
class ForwardLightsGLESTest : public InProcessSceneGLESTest
{
protected:
    void SetUp() override { StartPlayer("forward-lights-" + std::to_string(GetParam()), GetParam()); }
};

} // namespace

TEST_P(ForwardLightsGLESTest, ASphereOnAPlaneUnderThreeLightsInFogMatchesItsGolden)
{
    Camera* const camera = KeepOnlyTheCamera();
    ASSERT_NE(camera, nullptr);
    // Fog and background share one colour, so the far end of the plane fades into the sky without
    // an edge.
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
    // Linear fog grows evenly between the two distances: at 12 units it is (12 - 6) / (18 - 6), or
    // half.
    settings.m_LinearFogStart = 6.0f;
    settings.m_LinearFogEnd = 18.0f;
    settings.m_FogColor = fogColor;
    // The fields are written directly, so they have to be applied once all of them are set.
    settings.ApplyRenderSettings();

    Shader* const shader = MakeBakedShader((std::string(DEROZ_TEST_SHADER_FOLDER) + "/ForwardLights.shader").c_str(),
                                           "Test/Forward Lights");
    ASSERT_NE(shader, nullptr);
    // The shader is parsed before its support is queried and before materials are made from it.
    shader->Parse();
    ASSERT_TRUE(shader->IsSupported());
    Deroz::Material* const sphereMaterial = Deroz::Material::CreateWithShader(shader, 0);
    Deroz::Material* const planeMaterial = Deroz::Material::CreateWithShader(shader, 0);
    sphereMaterial->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.9f, 0.85f, 0.8f, 1.0f));
    planeMaterial->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.6f, 0.6f, 0.6f, 1.0f));
    // With radius 1 and its centre at height 1, the sphere just touches the plane at y = 0.
    AddMeshObject("Sphere", NewSphere(), sphereMaterial, Vector3f(0.0f, 1.0f, 1.0f));
    AddMeshObject("Plane", NewPlane(), planeMaterial, Vector3f(0.0f, 0.0f, 5.0f));

    AddLight("Sun", kLightDirectional, Vector3f(0, 5, 0), Vector3f(0.5f, -1.0f, 0.6f),
             ColorRGBAf(1.0f, 0.95f, 0.85f, 1), 0.4f, 10.0f);
    // The red light is about 2.4 units from the sphere's centre and the blue one about 2.9. Both
    // are within their range of 4 and they light it from opposite sides.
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
    // This test has no fixture, so it does its own set-up and clean-up and starts the player
    // without choosing a worker count.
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
        // Fatal, because the next check takes pass 1 and needs both passes to exist.
        ASSERT_EQ(runtime->GetActiveSubShader().GetPassCount(), 2);
        // Tag names and values are registered as IDs, and the same text gives the same ID, so the
        // comparison is one of IDs rather than strings.
        EXPECT_EQ(runtime->GetActiveSubShader().GetPass(1)->GetTag(ShaderTagRegistry::GetOrCreate("ShadowmapFilter")),
                  ShaderTagRegistry::GetOrCreate("PCF_5x5"));
        // The shader is destroyed while the player and its device still run; the player stops only
        // after this block.
        DestroyObjectNow(shader);
    }
    StopInProcessGLPlayer();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

namespace
{
// One row of the shadow table. The golden's name also names the player's folder, so it has to be
// unique.
struct ShadowCase
{
    const char* golden;
    int cascades;
    bool screenSpace;
};

// Without screen-space shadows a directional light's map has one cascade
// whatever the quality level asks.
constexpr ShadowCase kShadowCases[] = {
    {"shadow-1-cascade-map", 1, false},
    {"shadow-4-cascades-map", 4, false},
    {"shadow-1-cascade-screen", 1, true},
    {"shadow-4-cascades-screen", 4, true},
};

// The parameter is an index into the shadow table, and the player runs without job workers.
class ShadowsGLESTest : public InProcessSceneGLESTest
{
protected:
    void SetUp() override { StartPlayer(std::string("shadows-") + kShadowCases[GetParam()].golden, 0); }
};
} // namespace

// A cube over a plane under one directional light with hard shadows: the
// cube's shadow falls on the plane through the shadow map the receiving pass
// compares against, or through the texture the map is collected into in
// screen space.
TEST_P(ShadowsGLESTest, ACubeOverAPlaneCastsItsShadowAsItsGolden)
{
    const ShadowCase& shadowCase = kShadowCases[GetParam()];
    Camera* const camera = KeepOnlyTheCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.25f, 0.35f, 1.0f));
    camera->SetFieldOfView(60.0f);
    camera->SetNear(0.3f);
    camera->SetFar(60.0f);
    TransformOf(camera->GetGameObject())
        .SetPositionAndRotation(Vector3f(0.0f, 4.0f, -6.0f), LookAlong(Vector3f(0.0f, -3.5f, 6.0f)));

    QualitySettings* const quality = GetQualitySettingsPtr();
    ASSERT_NE(quality, nullptr);
    // The levels are held here by value, so the edits below reach the settings only through
    // SetLevels. The current index and the stripped LOD level are passed back as they were.
    QualitySettings::QualitySettingList levels = quality->GetLevels();
    // Guards the indexing on the next line.
    ASSERT_GT(levels.size(), size_t(quality->GetCurrentIndex()));
    QualitySetting& level = levels[quality->GetCurrentIndex()];
    level.shadows = 1;
    level.shadowResolution = 1;
    level.shadowCascades = shadowCase.cascades;
    // Shadows reach 20 units from the camera, well past the cube at about 7, though the far plane
    // is at 60.
    level.shadowDistance = 20.0f;
    quality->SetLevels(levels, quality->GetCurrentIndex(), quality->GetStrippedMaximumLODLevel());
    ASSERT_NE(GetGraphicsSettingsPtr(), nullptr);
    GetGraphicsSettingsPtr()->SetUseScreenSpaceShadows(shadowCase.screenSpace);

    ASSERT_NE(GetRenderSettings(), nullptr);
    RenderSettings& settings = *GetRenderSettings();
    settings.m_AmbientMode = kAmbientFlat;
    settings.m_AmbientSkyColor = ColorRGBAf(0.1f, 0.1f, 0.12f, 1.0f);
    settings.m_AmbientIntensity = 1.0f;
    settings.m_Fog = false;
    settings.ApplyRenderSettings();

    Shader* const shader =
        MakeBakedShader((std::string(DEROZ_TEST_SHADER_FOLDER) + "/Shadowed.shader").c_str(), "Test/Shadowed");
    ASSERT_NE(shader, nullptr);
    shader->Parse();
    ASSERT_TRUE(shader->IsSupported());
    Deroz::Material* const cubeMaterial = Deroz::Material::CreateWithShader(shader, 0);
    Deroz::Material* const planeMaterial = Deroz::Material::CreateWithShader(shader, 0);
    cubeMaterial->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.9f, 0.5f, 0.3f, 1.0f));
    planeMaterial->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    // The cube floats with its underside at height 0.7, so its shadow lies apart from it. From a
    // centre at height 1.2 the sun's direction (0.6, -1, 0.4) carries the shadow 0.72 along x and
    // 0.48 along z, to about (0.72, 0, 0.98).
    AddMeshObject("Cube", NewCube(), cubeMaterial, Vector3f(0.0f, 1.2f, 0.5f));
    AddMeshObject("Plane", NewPlane(), planeMaterial, Vector3f(0.0f, 0.0f, 2.0f));
    LightComponent* const sun = AddLight("Sun", kLightDirectional, Vector3f(0, 5, 0), Vector3f(0.6f, -1.0f, 0.4f),
                                         ColorRGBAf(1.0f, 0.95f, 0.85f, 1), 0.8f, 10.0f);
    ASSERT_NE(sun, nullptr);
    // Shadows are switched on here because AddLight leaves them alone.
    sun->m_Shadows = 1;

    const GoldenImage image = RenderFrame();
    EXPECT_TRUE(MatchesGoldenImage(shadowCase.golden, image, 1));
}

// The range follows the table's size, so a new row becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, ShadowsGLESTest, ::testing::Range(0, int(std::size(kShadowCases))));

namespace
{
// Width and height in texels of a cube face; the buffers and loops below derive their sizes from
// it.
constexpr int kProbeSide = 16;

class RealtimeProbeGLESTest : public InProcessSceneGLESTest
{
protected:
    void SetUp() override { StartPlayer("realtime-probe", 0); }
};
} // namespace

// A 16-pixel probe beside a red cube over a blue floor renders its cube on
// the device: the six faces, +x to -z left to right, read back from the
// cube render texture the probe rendered into. Each face holds its rows as
// a cube face stores them, the sky in row 0, so the picture shows the side
// faces with the floor on top.
TEST_F(RealtimeProbeGLESTest, TheProbesSixFacesMatchTheirGolden)
{
    // A device that cannot render to a cube map fails the test rather than skipping it.
    ASSERT_TRUE(GetGraphicsCaps().hasRenderToCubemap);
    // The camera needs no settings here, since the pictures compared are the probe's faces and not
    // the screen.
    KeepOnlyTheCamera();
    QualitySettings* const quality = GetQualitySettingsPtr();
    ASSERT_NE(quality, nullptr);
    QualitySettings::QualitySettingList levels = quality->GetLevels();
    // The option is switched on in every level, so it does not matter which one is current.
    for (QualitySetting& level : levels)
        level.realtimeReflectionProbes = true;
    quality->SetLevels(levels, quality->GetCurrentIndex(), quality->GetStrippedMaximumLODLevel());

    ASSERT_NE(GetRenderSettings(), nullptr);
    RenderSettings& settings = *GetRenderSettings();
    settings.m_AmbientMode = kAmbientFlat;
    settings.m_AmbientSkyColor = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    settings.m_AmbientIntensity = 1.0f;
    settings.m_Fog = false;
    settings.ApplyRenderSettings();

    Shader* const shader =
        MakeBakedShader((std::string(DEROZ_TEST_SHADER_FOLDER) + "/Shadowed.shader").c_str(), "Test/Shadowed");
    ASSERT_NE(shader, nullptr);
    shader->Parse();
    ASSERT_TRUE(shader->IsSupported());
    Deroz::Material* const red = Deroz::Material::CreateWithShader(shader, 0);
    Deroz::Material* const blue = Deroz::Material::CreateWithShader(shader, 0);
    red->SetColor(FastPropertyName("_Color"), ColorRGBAf(1.0f, 0.1f, 0.1f, 1.0f));
    blue->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.1f, 0.2f, 1.0f, 1.0f));
    // The cube's near side is 1.5 units from the probe and reaches 0.5 to each side of the axis.
    // It therefore covers a third of the +x face's width, about 6 of its 16 texels.
    AddMeshObject("Cube", NewCube(), red, Vector3f(2.0f, 1.0f, 0.0f));
    AddMeshObject("Floor", NewPlane(), blue, Vector3f(0.0f, 0.0f, 0.0f));
    AddLight("Sun", kLightDirectional, Vector3f(0, 5, 0), Vector3f(-0.4f, -1.0f, 0.3f), ColorRGBAf(1, 1, 1, 1), 0.8f,
             10.0f);

    Deroz::GameObject* const gameObject = CreateGameObject("Probe", "Transform", "ReflectionProbe", nullptr);
    ASSERT_NE(gameObject, nullptr);
    TransformOf(*gameObject).SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    ReflectionProbe& probe = *static_cast<ReflectionProbe*>(gameObject->QueryComponent(ReflectionProbe::kClassID));
    probe.m_Mode = ReflectionProbe::kModeRealtime;
    probe.resolution = kProbeSide;
    probe.hdr = false;
    probe.nearClip = 0.1f;
    probe.farClip = 50.0f;
    probe.clearFlags = kCameraClearSolidColor;
    probe.backgroundColor = ColorRGBAf(0.9f, 0.9f, 0.6f, 1.0f);
    ReflectionProbes& probes = *GetReflectionProbes();
    // The probe was created and configured after the player started, so the probe data is rebuilt
    // to take it in before its render is requested. The request only queues the work; the next
    // frame carries it out.
    probes.RebuildProbeData();
    probes.RequestRender(probe);

    // The render manager's frame runs the probe update.
    RenderFrame();
    ASSERT_TRUE(probe.realtimeTextureValid);
    // With a single entry in the pool, entry 0 must be the texture this probe rendered into.
    ASSERT_EQ(probes.GetTexturePool().size(), 1u);
    RenderTexture* const cube = probes.GetTexturePool()[0]->renderTexture;
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(cube->GetDimension(), kTexDimCube);

    // The six faces side by side make a picture of 96 x 16 pixels.
    GoldenImage faces(kProbeSide * 6, kProbeSide);
    std::vector<uint8_t> face(size_t(kProbeSide) * kProbeSide * 4);
    for (int index = 0; index < 6; ++index)
    {
        // Selects mip 0 of one face as the render target, which is what the device's capture then
        // reads.
        ASSERT_TRUE(RenderTexture::SetActive(cube, 0, index, 0));
        ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, kProbeSide, kProbeSide, face.data()));
        // Rows are copied one by one because the strides differ: 64 bytes in a face against 384 in
        // the strip. Face 2, for example, starts at x = 32.
        for (int y = 0; y < kProbeSide; ++y)
            std::copy_n(face.data() + size_t(y) * kProbeSide * 4, kProbeSide * 4, faces.Pixel(index * kProbeSide, y));
    }
    // Unbinds the pool's texture so that it does not stay the active target.
    RenderTexture::SetActive(nullptr, 0, 0, 0);
    EXPECT_TRUE(MatchesGoldenImage("realtime-probe-faces", faces, 1));

    // The built-in cube shaders: the final copy gives the probe's own texture
    // the rendered faces, and the convolution's blurred mips keep each
    // face's mean colour.
    RenderTexture* const own = probe.realtimeTexture;
    ASSERT_NE(own, nullptr);
    // Mip 1 is read below, so the texture must have more than its base level.
    ASSERT_GT(own->CountMipmaps(), 1);
    for (int index = 0; index < 6; ++index)
    {
        ASSERT_TRUE(RenderTexture::SetActive(own, 0, index, 0));
        ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, kProbeSide, kProbeSide, face.data()));
        double sum[3] = {0, 0, 0};
        for (int y = 0; y < kProbeSide; ++y)
        {
            for (int x = 0; x < kProbeSide; ++x)
            {
                const uint8_t* const copied = &face[size_t(y * kProbeSide + x) * 4];
                const uint8_t* const rendered = faces.Pixel(index * kProbeSide + x, y);
                for (int channel = 0; channel < 3; ++channel)
                {
                    // A difference of 1 allows for rounding in the copy.
                    EXPECT_NEAR(copied[channel], rendered[channel], 1) << index << " " << x << " " << y;
                    // Sums the copied base level, whose mean the mip is measured against below.
                    sum[channel] += copied[channel];
                }
            }
        }
        // Mip 1 has half the side, 8 x 8 texels, so it needs a smaller buffer and its own divisor.
        constexpr int kMipSide = kProbeSide / 2;
        std::vector<uint8_t> mip(size_t(kMipSide) * kMipSide * 4);
        ASSERT_TRUE(RenderTexture::SetActive(own, 1, index, 0));
        ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, kMipSide, kMipSide, mip.data()));
        for (int channel = 0; channel < 3; ++channel)
        {
            double mipSum = 0;
            for (int texel = 0; texel < kMipSide * kMipSide; ++texel)
                mipSum += mip[size_t(texel) * 4 + size_t(channel)];
            // Compares the mean of 64 mip texels with the mean of 256 base texels. The blur draws
            // in colour from across the face's edges, so the two agree only roughly, and 24 of 255
            // levels are allowed.
            EXPECT_NEAR(mipSum / (kMipSide * kMipSide), sum[channel] / (kProbeSide * kProbeSide), 24.0)
                << "face " << index << " channel " << channel;
        }
    }
    RenderTexture::SetActive(nullptr, 0, 0, 0);
}

namespace
{
// One row of the rendering path table. The golden's name also names the player's folder, so it has
// to be unique.
struct DeferredPathCase
{
    const char* golden;
    int path;
    bool hdr;
    // A metal sphere in a real-time reflection probe's box.
    bool probe;
    // A white shadowed spot light over the cube, its shadow on the floor.
    bool spot;
    // The sun casts shadows too: 1 sampling its map, 2 through the
    // screen-space collector.
    int sunShadows;
};

// The light pre-pass (path 2) and deferred shading (path 3, with the
// device's deferred support forced on before the shaders are made), in LDR
// and HDR; deferred shading's reflections of a probe; a spot light through
// both paths; the forward path (1) on the same scene, and with the spot light
// and a shadowed sun, its map sampled by the objects and collected on screen.
constexpr DeferredPathCase kDeferredPathCases[] = {
    {"prepass-scene", 2, false, false, false, 0},
    {"deferred-scene", 3, false, false, false, 0},
    {"prepass-hdr-scene", 2, true, false, false, 0},
    {"deferred-hdr-scene", 3, true, false, false, 0},
    {"deferred-reflections-scene", 3, false, true, false, 0},
    {"prepass-spot-scene", 2, false, false, true, 0},
    {"deferred-spot-scene", 3, false, false, true, 0},
    {"forward-path-scene", 1, false, false, false, 0},
    {"forward-shadows-scene", 1, false, false, true, 1},
    {"forward-screen-shadows-scene", 1, false, false, true, 2},
};

// The parameter is an index into the path table, and the player runs without job workers.
class DeferredPathsGLESTest : public InProcessSceneGLESTest
{
protected:
    void SetUp() override { StartPlayer(kDeferredPathCases[GetParam()].golden, 0); }
};

// Builds and parses one of the built-in shaders. It returns null when baking fails, so callers
// check for that before asking whether the shader is supported.
Shader* BakedBuiltinShader(const char* file, const char* name)
{
    Shader* const shader = MakeBakedShader((std::string(DEROZ_BUILTIN_SHADER_FOLDER) + "/" + file).c_str(), name);
    if (shader != nullptr)
        shader->Parse();
    return shader;
}
} // namespace

// A cube, a sphere and a plane of the built-in "Standard" shader under a
// directional light and three point lights, one of them shadowed, drawn
// through the path's buffers and the built-in lighting shaders.
TEST_P(DeferredPathsGLESTest, TheSceneThroughTheDeferredPathMatchesItsGolden)
{
    const DeferredPathCase& pathCase = kDeferredPathCases[GetParam()];
    const int path = pathCase.path;
    ASSERT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    if (path == 3)
        GetGraphicsCaps().hasDeferredShading = true;
    Camera* const camera = KeepOnlyTheCamera();
    ASSERT_NE(camera, nullptr);
    // Path and HDR are only requests to the camera; after the frame the test checks that HDR was
    // really in use or really off.
    camera->SetRenderingPath(path);
    camera->SetHDR(pathCase.hdr);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.25f, 0.35f, 1.0f));
    camera->SetFieldOfView(60.0f);
    camera->SetNear(0.3f);
    camera->SetFar(60.0f);
    TransformOf(camera->GetGameObject())
        .SetPositionAndRotation(Vector3f(0.0f, 3.5f, -6.0f), LookAlong(Vector3f(0.0f, -3.0f, 6.5f)));

    ASSERT_NE(GetRenderSettings(), nullptr);
    RenderSettings& settings = *GetRenderSettings();
    settings.m_AmbientMode = kAmbientFlat;
    settings.m_AmbientSkyColor = ColorRGBAf(0.08f, 0.08f, 0.1f, 1.0f);
    settings.m_AmbientIntensity = 1.0f;
    settings.m_Fog = false;
    settings.ApplyRenderSettings();

    GraphicsSettings* const graphics = GetGraphicsSettingsPtr();
    ASSERT_NE(graphics, nullptr);
    // The built data names the path's lighting shader; it is made again here,
    // after the forced flag, as "Standard" is.
    const int kind = path == 2 ? kBuiltinShaderLegacyDeferred : kBuiltinShaderDeferred;
    // The forward path takes the deferred branch as well, so its cases also check and replace the
    // deferred shading shader.
    const Object* const built = graphics->GetBuiltinShaderSettings(kind).shader.Resolve();
    ASSERT_NE(built, nullptr);
    EXPECT_STREQ(static_cast<const Shader*>(built)->GetParsedName().c_str(),
                 path == 2 ? "Hidden/Internal-PrePassLighting" : "Hidden/Internal-DeferredShading");
    Shader* const lighting =
        path == 2 ? BakedBuiltinShader("Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting")
                  : BakedBuiltinShader("Internal-DeferredShading.shader", "Hidden/Internal-DeferredShading");
    ASSERT_NE(lighting, nullptr);
    ASSERT_TRUE(lighting->IsSupported());
    // Points the settings at the shader just made. This comes after the checks, so the frame never
    // runs with an unsupported one.
    graphics->GetBuiltinShaderSettings(kind).shader.instanceID = lighting->GetInstanceID();
    // Deferred shading draws the default reflection through the built-in
    // reflections shader; both deferred paths make the depth-normals texture.
    BuiltinShaderSettings& reflections = graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections);
    EXPECT_STREQ(static_cast<const Shader*>(reflections.shader.Resolve())->GetParsedName().c_str(),
                 "Hidden/Internal-DeferredReflections");
    Shader* const reflectionsShader =
        BakedBuiltinShader("Internal-DeferredReflections.shader", "Hidden/Internal-DeferredReflections");
    ASSERT_NE(reflectionsShader, nullptr);
    ASSERT_TRUE(reflectionsShader->IsSupported());
    reflections.shader.instanceID = reflectionsShader->GetInstanceID();
    // The reflections shader is replaced in all cases but switched on for deferred shading alone.
    reflections.mode = path == 3 ? 1 : 0;
    // Adds the request for the depth-normals texture that the end of the test reads, and keeps the
    // bits already set.
    camera->SetDepthTextureMode(camera->GetDepthTextureMode() | 2);

    Shader* const standard = BakedBuiltinShader("Standard.shader", "Standard");
    ASSERT_NE(standard, nullptr);
    ASSERT_TRUE(standard->IsSupported());
    // Each call makes a separate material from the shared shader, so a change to the sphere's does
    // not reach the cube or the plane.
    const auto material = [standard](const ColorRGBAf& color)
    {
        Deroz::Material* const made = Deroz::Material::CreateWithShader(standard, 0);
        made->SetColor(FastPropertyName("_Color"), color);
        made->SetFloat(FastPropertyName("_Glossiness"), 0.4f);
        return made;
    };
    AddMeshObject("Cube", NewCube(), material(ColorRGBAf(0.9f, 0.5f, 0.3f, 1.0f)), Vector3f(-1.3f, 0.6f, 1.0f));
    Deroz::Material* const sphere = material(ColorRGBAf(0.85f, 0.85f, 0.9f, 1.0f));
    if (pathCase.probe)
    {
        // Full metal with a smooth surface shows mainly what it reflects, which makes the probe
        // visible. The smoothness replaces the 0.4 the material was made with.
        sphere->SetFloat(FastPropertyName("_Metallic"), 1.0f);
        sphere->SetFloat(FastPropertyName("_Glossiness"), 0.9f);
    }
    AddMeshObject("Sphere", NewSphere(), sphere, Vector3f(1.3f, 1.0f, 1.5f));
    AddMeshObject("Plane", NewPlane(), material(ColorRGBAf(0.6f, 0.6f, 0.6f, 1.0f)), Vector3f(0.0f, 0.0f, 4.0f));

    LightComponent* const sun = AddLight("Sun", kLightDirectional, Vector3f(0, 5, 0), Vector3f(0.5f, -1.0f, 0.6f),
                                         ColorRGBAf(1.0f, 0.95f, 0.85f, 1), 0.4f, 10.0f);
    ASSERT_NE(sun, nullptr);
    sun->m_Shadows = pathCase.sunShadows != 0 ? 1 : 0;
    // Without a shadowed sun the setting keeps the value from the built data.
    if (pathCase.sunShadows != 0)
        graphics->SetUseScreenSpaceShadows(pathCase.sunShadows == 2);
    LightComponent* const red = AddLight("Red", kLightPoint, Vector3f(-2.4f, 0.8f, -0.2f), Vector3f(0, 0, 1),
                                         ColorRGBAf(1.0f, 0.2f, 0.1f, 1), 2.0f, 4.0f);
    ASSERT_NE(red, nullptr);
    red->m_Shadows = 1;
    AddLight("Blue", kLightPoint, Vector3f(2.6f, 0.8f, 2.5f), Vector3f(0, 0, 1), ColorRGBAf(0.15f, 0.35f, 1.0f, 1),
             2.0f, 4.0f);
    AddLight("Green", kLightPoint, Vector3f(0.0f, 0.6f, 4.5f), Vector3f(0, 0, 1), ColorRGBAf(0.2f, 1.0f, 0.3f, 1), 2.0f,
             4.0f);
    if (pathCase.spot)
    {
        // The beam's axis runs from (-3, 3, 0.5) through the top of the cube and meets the floor
        // at (-0.5, 0, 1.5). That is about 4 units away, inside the range of 6, so both the cube
        // and the floor behind it are lit.
        LightComponent* const spot = AddLight("Spot", kLightSpot, Vector3f(-3.0f, 3.0f, 0.5f),
                                              Vector3f(2.5f, -3.0f, 1.0f), ColorRGBAf(1, 1, 1, 1), 1.5f, 6.0f);
        ASSERT_NE(spot, nullptr);
        spot->m_SpotAngle = 60.0f;
        spot->m_Shadows = 1;
    }

    if (pathCase.probe)
    {
        // A yellow background around the probe: the sphere's top reflects it,
        // its bottom the floor. The first frame renders the probe.
        QualitySettings* const quality = GetQualitySettingsPtr();
        ASSERT_NE(quality, nullptr);
        QualitySettings::QualitySettingList levels = quality->GetLevels();
        for (QualitySetting& level : levels)
            level.realtimeReflectionProbes = true;
        quality->SetLevels(levels, quality->GetCurrentIndex(), quality->GetStrippedMaximumLODLevel());
        Deroz::GameObject* const gameObject = CreateGameObject("Probe", "Transform", "ReflectionProbe", nullptr);
        ASSERT_NE(gameObject, nullptr);
        TransformOf(*gameObject).SetPosition(Vector3f(1.3f, 1.0f, 0.0f));
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(gameObject->QueryComponent(ReflectionProbe::kClassID));
        probe.m_Mode = ReflectionProbe::kModeRealtime;
        probe.resolution = kProbeSide;
        probe.hdr = false;
        // The box reaches 3 units each way from the probe: x from -1.7 to 4.3, y from -2 to 4, z
        // from -3 to 3. The sphere lies wholly inside, so it takes its reflections from this
        // probe.
        probe.m_BoxSize = Vector3f(6.0f, 6.0f, 6.0f);
        probe.clearFlags = kCameraClearSolidColor;
        probe.backgroundColor = ColorRGBAf(0.9f, 0.9f, 0.2f, 1.0f);
        ReflectionProbes& probes = *GetReflectionProbes();
        // The fields have to be set before this, and the request has to come before the frame that
        // serves it.
        probes.RebuildProbeData();
        probes.RequestRender(probe);
        // The picture of this frame is dropped. Only the next one, drawn with the probe's texture
        // ready, is compared.
        RenderFrame();
        ASSERT_TRUE(probe.realtimeTextureValid);
    }

    const GoldenImage image = RenderFrame();
    // Checked after a frame, so it tells what the camera rendered with and not merely what was
    // requested.
    EXPECT_EQ(camera->IsUsingHDR(), pathCase.hdr);
    EXPECT_TRUE(MatchesGoldenImage(pathCase.golden, image, 1));

    // The depth-normals texture: the deferred paths' combined one, back in the
    // temporary pool; the forward path's drawn by the built-in replacement
    // shader over the opaque objects. The sky keeps the clear; the floor at
    // the bottom faces up, tilted towards the camera looking down at it, with
    // a depth short of the far plane; both encode alike.
    dynamic_array<Object*> textures(MemoryLabel::Default);
    Object::FindObjectsOfType(RenderTexture::kClassID, textures, false);
    RenderTexture* depthNormals = nullptr;
    // The two kinds of path give their texture different names, and the name is the only way the
    // test finds it.
    const std::string textureName = path == 1 ? "Camera DepthNormalsTexture" : "Camera DepthNormals";
    for (Object* const object : textures)
    {
        if (textureName == object->GetName())
            depthNormals = static_cast<RenderTexture*>(object);
    }
    ASSERT_NE(depthNormals, nullptr);
    std::vector<uint8_t> texels(size_t(kSide) * kSide * 4);
    // The face index of -1 selects the texture as a whole, unlike the cube reads, which name a
    // face.
    ASSERT_TRUE(RenderTexture::SetActive(depthNormals, 0, -1, 0));
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, kSide, kSide, texels.data()));
    RenderTexture::SetActive(nullptr, 0, 0, 0);
    // Rows count from the bottom of the picture: row 62 at column 32 lies near the top edge, in
    // the sky, and row 2 below lies on the near floor.
    const uint8_t* const sky = &texels[(size_t(kSide - 2) * kSide + kSide / 2) * 4];
    EXPECT_NEAR(sky[0], 128, 1);
    EXPECT_NEAR(sky[1], 128, 1);
    EXPECT_EQ(sky[2], 255);
    EXPECT_EQ(sky[3], 255);
    const uint8_t* const floor = &texels[(size_t(2) * kSide + kSide / 2) * 4];
    // Normal (0, 0.91, 0.42) in view space for a camera pitched 24.8 degrees.
    EXPECT_NEAR(floor[0], 128, 2);
    EXPECT_NEAR(floor[1], 173, 3);
    // The depth is split over two channels, the second holding steps 255 times finer. The values
    // 25 and 128 give 0.098 + 0.002 = 0.1.
    const float depth = float(floor[2]) / 255.0f + float(floor[3]) / (255.0f * 255.0f);
    EXPECT_GT(depth, 0.0f);
    // A fifth of the far distance is 12 units. The floor at this pixel is about 3.9 units deep, or
    // 0.065, so the bound leaves ample room.
    EXPECT_LT(depth, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Paths, DeferredPathsGLESTest, ::testing::Range(0, int(std::size(kDeferredPathCases))));

namespace
{
class DefaultReflectionGLESTest : public InProcessSceneGLESTest
{
protected:
    void SetUp() override { StartPlayer("default-reflection", 0); }

    // A cube render texture of the probe side, made for drawing.
    static RenderTexture& MakeCubeTarget()
    {
        // The texture belongs to the caller, which has to delete it. Size and dimension are set
        // before Create, which makes the device's texture from them.
        RenderTexture* const texture = static_cast<RenderTexture*>(
            Object::CreateByClassID(RenderTexture::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
        texture->Reset();
        texture->SetWidth(kProbeSide);
        texture->SetHeight(kProbeSide);
        texture->SetDimension(kTexDimCube);
        texture->SetDepthFormat(0);
        EXPECT_TRUE(texture->Create());
        return *texture;
    }

    // Texels of the face whose red clearly leads green and blue.
    int RedTexels(RenderTexture& cube, const int face)
    {
        // Reads back one face at its base level, four bytes a texel, and unbinds the cube before
        // counting.
        std::vector<uint8_t> pixels(size_t(kProbeSide) * kProbeSide * 4);
        EXPECT_TRUE(RenderTexture::SetActive(&cube, 0, face, 0));
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kProbeSide, kProbeSide, pixels.data()));
        RenderTexture::SetActive(nullptr, 0, 0, 0);
        int red = 0;
        // The sums are computed as int, so adding 60 to a bright channel does not wrap around. A
        // texel of (200, 100, 90) counts; (200, 150, 90) does not, as 150 + 60 exceeds 200.
        for (size_t texel = 0; texel < pixels.size(); texel += 4)
            red += pixels[texel] > pixels[texel + 1] + 60 && pixels[texel] > pixels[texel + 2] + 60 ? 1 : 0;
        return red;
    }
};
} // namespace

// The default reflection is rendered from the origin and culls nothing: a
// red cube beside the origin is missing from its +x face, while the probe
// camera's ordinary cube render of the same faces shows it.
TEST_F(DefaultReflectionGLESTest, TheDefaultReflectionSeesOnlyTheSky)
{
    ASSERT_TRUE(GetGraphicsCaps().hasRenderToCubemap);
    KeepOnlyTheCamera();
    Shader* const shader =
        MakeBakedShader((std::string(DEROZ_TEST_SHADER_FOLDER) + "/Shadowed.shader").c_str(), "Test/Shadowed");
    ASSERT_NE(shader, nullptr);
    shader->Parse();
    Deroz::Material* const red = Deroz::Material::CreateWithShader(shader, 0);
    red->SetColor(FastPropertyName("_Color"), ColorRGBAf(1.0f, 0.1f, 0.1f, 1.0f));
    AddMeshObject("Cube", NewCube(), red, Vector3f(2.0f, 0.0f, 0.0f));
    // The light shines along +x, onto the side of the cube that faces the origin, so that side is
    // bright enough to count as red.
    AddLight("Sun", kLightDirectional, Vector3f(0, 5, 0), Vector3f(1.0f, -0.2f, 0.0f), ColorRGBAf(1, 1, 1, 1), 1.0f,
             10.0f);
    // The probe camera is made inside a frame, by a probe's render.
    QualitySettings* const quality = GetQualitySettingsPtr();
    ASSERT_NE(quality, nullptr);
    QualitySettings::QualitySettingList levels = quality->GetLevels();
    for (QualitySetting& level : levels)
        level.realtimeReflectionProbes = true;
    quality->SetLevels(levels, quality->GetCurrentIndex(), quality->GetStrippedMaximumLODLevel());
    Deroz::GameObject* const gameObject = CreateGameObject("Probe", "Transform", "ReflectionProbe", nullptr);
    ASSERT_NE(gameObject, nullptr);
    ReflectionProbe& probe = *static_cast<ReflectionProbe*>(gameObject->QueryComponent(ReflectionProbe::kClassID));
    probe.m_Mode = ReflectionProbe::kModeRealtime;
    probe.resolution = kProbeSide;
    probe.hdr = false;
    ReflectionProbes& probes = *GetReflectionProbes();
    probes.RebuildProbeData();
    probes.RequestRender(probe);
    // The picture does not matter here: the frame is run so that the probe's render creates the
    // camera fetched below.
    RenderFrame();
    ASSERT_TRUE(probe.realtimeTextureValid);
    // The camera belongs to the probes object and is only borrowed here, so it is not deleted with
    // the textures.
    Camera* const camera = probes.GetCamera();
    ASSERT_NE(camera, nullptr);
    // A mostly blue background can never pass for red, so every texel counted must come from the
    // cube.
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.3f, 0.9f, 1.0f));
    camera->SetNear(0.1f);
    camera->SetFar(50.0f);

    RenderTexture& reflection = MakeCubeTarget();
    // 63 has its six lowest bits set, one for each face.
    probes.RenderDefaultReflection(reflection, 63);
    EXPECT_EQ(RedTexels(reflection, 0), 0);

    RenderTexture& ordinary = MakeCubeTarget();
    // The control: the same camera and faces through the ordinary render. Without it, a cube that
    // never showed at all would also give zero red texels above.
    ASSERT_TRUE(camera->RenderToCubemap(&ordinary, 63));
    // The bound is 256 / 8 = 32 texels. The cube's near side covers about 6 x 6 = 36 of the +x
    // face.
    EXPECT_GT(RedTexels(ordinary, 0), kProbeSide * kProbeSide / 8) << "the cube is there to be culled";
    Object::Delete(&reflection);
    Object::Delete(&ordinary);
}
