#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/PlayerHooks.h"
#include "Runtime/GI/GIMetaRendering.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Tests/Support/InProcessGLPlayer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
constexpr int kSide = 8;

double Clock()
{
    return 0.0;
}

int SelectOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

// A quad whose static lightmap UVs cover the left half of the unit square
// and whose real-time UVs cover the bottom half.
Mesh* NewLightmappedQuad()
{
    Mesh* const mesh = static_cast<Mesh*>(
        Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    mesh->Reset();
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)};
    const float uvs[] = {0, 0, 0, 1, 1, 1, 1, 0};
    const float staticUVs[] = {0, 0, 0, 1, 0.5f, 1, 0.5f, 0};
    const float realtimeUVs[] = {0, 0, 0, 0.5f, 1, 0.5f, 1, 0};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetUV(0, uvs, 4);
    mesh->SetUV(1, staticUVs, 4);
    mesh->SetUV(2, realtimeUVs, 4);
    mesh->SetTriangles(indices, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    mesh->UploadMeshData();
    return mesh;
}

MeshRenderer& AddRenderer(const char* name, Mesh* mesh, Deroz::Material* material)
{
    Deroz::GameObject* const gameObject = CreateGameObject(name, "MeshFilter", "MeshRenderer", nullptr);
    EXPECT_NE(gameObject, nullptr);
    if (mesh != nullptr)
        static_cast<MeshFilter*>(gameObject->QueryComponent(MeshFilter::kClassID))->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(gameObject->QueryComponent(MeshRenderer::kClassID));
    renderer.SetMaterialCount(material != nullptr ? 1 : 0);
    if (material != nullptr)
        renderer.SetMaterial(material->GetInstanceID(), 0);
    return renderer;
}

GIRenderObject ObjectOf(const Object& renderer, const Vector4f& scaleOffset = Vector4f(1, 1, 0, 0))
{
    GIRenderObject object;
    object.instanceID = renderer.GetInstanceID();
    object.lightmapScaleOffset = scaleOffset;
    return object;
}

// The image as one letter a texel, the top row first: '.' uncovered, 'c'
// covered with the colour, '?' anything else.
std::string Coverage(const std::vector<uint8_t>& rgba, const int width, const int height, const uint8_t r,
                     const uint8_t g, const uint8_t b)
{
    std::string text;
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* const p = &rgba[size_t(y * width + x) * 4];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0)
                text += '.';
            else if (p[0] == r && p[1] == g && p[2] == b && p[3] == 255)
                text += 'c';
            else
                text += '?';
        }
        text += '\n';
    }
    return text;
}

class GIMetaRenderingGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "gi-meta";
        std::filesystem::create_directories(m_Folder / "Data");
        const std::string data = (m_Folder / "Data").string();
        ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_gi_gles_tests"));
        ASSERT_NE(StartInProcessGLPlayer(data, m_Folder.string(), kSide, &SelectOpenGLES3, &Clock), nullptr);
    }
    void TearDown() override
    {
        StopInProcessGLPlayer();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    std::filesystem::path m_Folder;
};
} // namespace

// The built-in standard shader's meta pass draws a red quad into the
// lightmap UV set the flags name, moved by the object's scale-offset; the
// post-process dilates and halves the read-back image; emission draws only
// emissive materials.
TEST_F(GIMetaRenderingGLESTest, TheStandardMetaPassRendersAlbedoAndEmissionInLightmapSpace)
{
    Shader* const standard = GetScriptMapper().FindShader("Standard");
    ASSERT_NE(standard, nullptr);
    Deroz::Material* const red = Deroz::Material::CreateWithShader(standard, 0);
    red->SetColor(FastPropertyName("_Color"), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_GE(FindMetaPass(*red), 0);
    ASSERT_EQ(GetDefaultMetaMaterial()->GetShader(), standard);

    Mesh* const quad = NewLightmappedQuad();
    MeshRenderer& renderer = AddRenderer("Quad", quad, red);
    MeshRenderer& meshless = AddRenderer("No mesh", nullptr, red);
    MeshRenderer& bare = AddRenderer("No materials", quad, nullptr);
    dynamic_array<GIRenderObject> objects(MemoryLabel::TempAlloc);
    objects.push_back(ObjectOf(meshless));
    objects.push_back(ObjectOf(bare));
    objects.push_back(ObjectOf(renderer));

    // 0.97 of full red, alpha 255 where covered.
    constexpr uint8_t kRed = 247;
    std::vector<uint8_t> pixels(kSide * kSide * 4, 0xCD);
    LogCapture log;
    ASSERT_TRUE(RenderGIAlbedo(kSide, kSide, objects, pixels.data(), 0, 0, kGIMetaStaticLightmapUVs, false, nullptr));
    EXPECT_EQ(Coverage(pixels, kSide, kSide, kRed, 0, 0), "cccc....\n"
                                                          "cccc....\n"
                                                          "cccc....\n"
                                                          "cccc....\n"
                                                          "cccc....\n"
                                                          "cccc....\n"
                                                          "cccc....\n"
                                                          "cccc....\n");
    EXPECT_EQ(log.Text(), "") << "objects without a mesh or materials draw nothing and log nothing";

    ASSERT_TRUE(RenderGIAlbedo(kSide, kSide, objects, pixels.data(), 0, 0, 0, false, nullptr));
    EXPECT_EQ(Coverage(pixels, kSide, kSide, kRed, 0, 0), "........\n"
                                                          "........\n"
                                                          "........\n"
                                                          "........\n"
                                                          "cccccccc\n"
                                                          "cccccccc\n"
                                                          "cccccccc\n"
                                                          "cccccccc\n")
        << "without the static flag the real-time set";

    objects.back().lightmapScaleOffset = Vector4f(0.5f, 1.0f, 0.5f, 0.0f);
    ASSERT_TRUE(RenderGIAlbedo(kSide, kSide, objects, pixels.data(), 0, 0, kGIMetaStaticLightmapUVs, false, nullptr));
    EXPECT_EQ(Coverage(pixels, kSide, kSide, kRed, 0, 0).substr(0, 9), "....cc..\n") << "the scale-offset moves it";

    // Two dilations spread the covered columns two texels to the right, then
    // one halving leaves 4 x 4 of them.
    objects.back().lightmapScaleOffset = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
    std::fill(pixels.begin(), pixels.end(), 0xCD);
    ASSERT_TRUE(RenderGIAlbedo(kSide, kSide, objects, pixels.data(), 1, 2, kGIMetaStaticLightmapUVs, true, nullptr));
    EXPECT_EQ(Coverage(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4 * 4 * 4), 4, 4, kRed, 0, 0), "cc..\n"
                                                                                                            "cc..\n"
                                                                                                            "cc..\n"
                                                                                                            "cc..\n");
    EXPECT_EQ(pixels[4 * 4 * 4], 0xCD) << "only the halved image is written";

    // Emission: a material that is not emissive draws nothing; a realtime
    // emissive one draws its emission colour.
    std::vector<uint8_t> emission(kSide * kSide * 4, 0xCD);
    ASSERT_TRUE(RenderGIEmission(kSide, kSide, objects, emission.data(), 0, 0,
                                 kGIMetaRealtimeEmission | kGIMetaStaticLightmapUVs, false, nullptr));
    EXPECT_EQ(emission, std::vector<uint8_t>(kSide * kSide * 4, 0));
    red->SetColor(FastPropertyName("_EmissionColor"), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    red->SetLightmapFlags(2);
    ASSERT_TRUE(RenderGIEmission(kSide, kSide, objects, emission.data(), 0, 0,
                                 kGIMetaBakedEmission | kGIMetaStaticLightmapUVs, false, nullptr));
    EXPECT_EQ(emission, std::vector<uint8_t>(kSide * kSide * 4, 0)) << "baked emission asks for baked emissive";
    ASSERT_TRUE(RenderGIEmission(kSide, kSide, objects, emission.data(), 0, 0,
                                 kGIMetaRealtimeEmission | kGIMetaStaticLightmapUVs, false, nullptr));
    EXPECT_EQ(Coverage(emission, kSide, kSide, 0, 255, 0).substr(0, 9), "cc......\n");
    EXPECT_EQ(log.Text(), "");
}
