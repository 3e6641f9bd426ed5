/*
 * Renders GI meta passes and GI debug shaders on a software OpenGL ES 3 device and compares the
 * pixels with small letter pictures. For each test the fixture builds player data into a folder,
 * starts an in-process player over it, and afterwards stops the player before deleting the folder.
 * Helpers make a quad with two different lightmap UV sets, wrap it in a renderer and describe it
 * as a GI object. The read-back bytes are then turned into text, top row first, so a failure shows
 * the image itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/PlayerHooks.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GI/GIDebugDrawing.h"
#include "Runtime/GI/GIMetaRendering.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Tests/Support/InProcessGLPlayer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Side of the render targets in texels. At 8, half of the UV square is exactly four columns or
// rows, so coverage edges fall between texels and the expected pictures have no partial cells.
constexpr int kSide = 8;

// Handed to the player as its time source. Time stands still at zero, so nothing rendered here can
// depend on how long the test takes.
double Clock()
{
    return 0.0;
}

// Handed to the player as a callback that picks the rendering API, which forces OpenGL ES 3
// whatever else the player could run on.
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
    // The vertex order is bottom left, top left, top right, bottom right. The three UV arrays
    // below follow the same order, so a change here must be made in all of them.
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)};
    const float uvs[] = {0, 0, 0, 1, 1, 1, 1, 0};
    // U runs from 0 to 0.5 and V from 0 to 1, which on an 8 x 8 target covers columns 0 to 3 in
    // all rows.
    const float staticUVs[] = {0, 0, 0, 1, 0.5f, 1, 0.5f, 0};
    // U runs from 0 to 1 and V from 0 to 0.5, which covers rows 0 to 3 counted from the bottom.
    // The two layouts differ so that a picture reveals which UV set was used.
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

// A null mesh leaves the mesh filter empty and a null material leaves the renderer with no
// material slots. The tests use both to build objects that have nothing to draw.
MeshRenderer& AddRenderer(const char* name, Mesh* mesh, Deroz::Material* material)
{
    Deroz::GameObject* const gameObject = CreateGameObject(name, "MeshFilter", "MeshRenderer", nullptr);
    EXPECT_NE(gameObject, nullptr);
    if (mesh != nullptr)
        static_cast<MeshFilter*>(gameObject->QueryComponent(MeshFilter::kClassID))->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(gameObject->QueryComponent(MeshRenderer::kClassID));
    // The slot count is set first, because the material goes into slot 0, which exists only once
    // the count is 1.
    renderer.SetMaterialCount(material != nullptr ? 1 : 0);
    if (material != nullptr)
        renderer.SetMaterial(material->GetInstanceID(), 0);
    return renderer;
}

// The first two components of the scale-offset scale the UVs and the last two move them. The
// default (1, 1, 0, 0) therefore leaves the UVs where the mesh has them.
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
    // Row 0 of the buffer is the bottom of the image, so the rows are walked backwards to print
    // the picture upright.
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* const p = &rgba[size_t(y * width + x) * 4];
            // Alpha takes part in both checks. A texel counts as uncovered only when all four
            // bytes are zero, so opaque black is not mistaken for background, and bytes left from
            // a buffer's fill value show up as '?'.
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

// A fatal failure in SetUp skips the test body but still runs TearDown, so the clean-up is also
// reached when the data build or the player start failed.
class GIMetaRenderingGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a value already set in the environment, so a developer can
        // still choose another driver. It has to be set before the player starts and loads GL.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "gi-meta";
        std::filesystem::create_directories(m_Folder / "Data");
        const std::string data = (m_Folder / "Data").string();
        // The data must exist before the player starts, since the player is pointed at this folder
        // on the next line.
        ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_gi_gles_tests"));
        ASSERT_NE(StartInProcessGLPlayer(data, m_Folder.string(), kSide, &SelectOpenGLES3, &Clock), nullptr);
    }
    void TearDown() override
    {
        StopInProcessGLPlayer();
        std::error_code error;
        // The overload taking an error code does not throw, so a file that can't be removed does
        // not turn into a test failure.
        std::filesystem::remove_all(m_Folder, error);
    }

    std::filesystem::path m_Folder;
};
using GIDebugDrawingGLESTest = GIMetaRenderingGLESTest;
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
    // Checked up front, because without a meta pass the pictures below would come out empty for a
    // reason that has nothing to do with UVs or flags.
    ASSERT_GE(FindMetaPass(*red), 0);
    ASSERT_EQ(GetDefaultMetaMaterial()->GetShader(), standard);

    Mesh* const quad = NewLightmappedQuad();
    MeshRenderer& renderer = AddRenderer("Quad", quad, red);
    MeshRenderer& meshless = AddRenderer("No mesh", nullptr, red);
    MeshRenderer& bare = AddRenderer("No materials", quad, nullptr);
    dynamic_array<GIRenderObject> objects(MemoryLabel::TempAlloc);
    // The two objects with nothing to draw come first, so the red quad appears only if they are
    // skipped without ending the loop. The drawable one has to stay last, because the later steps
    // change it through objects.back().
    objects.push_back(ObjectOf(meshless));
    objects.push_back(ObjectOf(bare));
    objects.push_back(ObjectOf(renderer));

    // 0.97 of full red, alpha 255 where covered.
    constexpr uint8_t kRed = 247;
    // 0.97 * 255 is 247.35, which is stored as 247. The buffer starts as 0xCD, which is neither
    // background nor red, so a texel the call fails to write prints as '?'.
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

    // The buffer still holds the previous picture. The upper left quarter was red there and must
    // now be empty, so this also shows that the whole image is overwritten and not just the
    // covered texels.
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

    // Static U from 0 to 0.5 becomes 0.5 * U + 0.5, that is 0.5 to 0.75, which is columns 4 and 5
    // of 8.
    objects.back().lightmapScaleOffset = Vector4f(0.5f, 1.0f, 0.5f, 0.0f);
    ASSERT_TRUE(RenderGIAlbedo(kSide, kSide, objects, pixels.data(), 0, 0, kGIMetaStaticLightmapUVs, false, nullptr));
    // The first nine characters are eight letters and the line break, which is the top row alone.
    EXPECT_EQ(Coverage(pixels, kSide, kSide, kRed, 0, 0).substr(0, 9), "....cc..\n") << "the scale-offset moves it";

    // Two dilations spread the covered columns two texels to the right, then
    // one halving leaves 4 x 4 of them.
    objects.back().lightmapScaleOffset = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
    // With scale 0.5 and no offset the quad covers U from 0 to 0.25, columns 0 and 1. Dilation
    // widens that to columns 0 to 3, and halving 8 to 4 leaves columns 0 and 1. The refill makes
    // any byte written past the smaller image visible.
    std::fill(pixels.begin(), pixels.end(), 0xCD);
    ASSERT_TRUE(RenderGIAlbedo(kSide, kSide, objects, pixels.data(), 1, 2, kGIMetaStaticLightmapUVs, true, nullptr));
    // The halved image is packed at the front of the buffer with rows of 4 texels, so its 4 * 4 *
    // 4 = 64 bytes are cut out and read as an image of their own.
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
    // Comparing with plain zeros also shows that the 0xCD fill was replaced, so a call that draws
    // no object still returns a cleared image.
    EXPECT_EQ(emission, std::vector<uint8_t>(kSide * kSide * 4, 0));
    red->SetColor(FastPropertyName("_EmissionColor"), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    red->SetLightmapFlags(2);
    ASSERT_TRUE(RenderGIEmission(kSide, kSide, objects, emission.data(), 0, 0,
                                 kGIMetaBakedEmission | kGIMetaStaticLightmapUVs, false, nullptr));
    EXPECT_EQ(emission, std::vector<uint8_t>(kSide * kSide * 4, 0)) << "baked emission asks for baked emissive";
    ASSERT_TRUE(RenderGIEmission(kSide, kSide, objects, emission.data(), 0, 0,
                                 kGIMetaRealtimeEmission | kGIMetaStaticLightmapUVs, false, nullptr));
    // Columns 0 and 1 are covered because the object still carries the half-width scale from the
    // dilation step. The green is the full 255, so emission does not get the 0.97 factor seen in
    // the albedo.
    EXPECT_EQ(Coverage(emission, kSide, kSide, 0, 255, 0).substr(0, 9), "cc......\n");
    // The capture has been open since before the first render, so this covers the emission calls
    // as well as the albedo ones.
    EXPECT_EQ(log.Text(), "");
}

// The built data's shader name map holds the GI debug drawing's three
// shaders and each runs on the device: a 2 x 2 texture drawn at its own size
// sits at (5, 5) in its orange frame at (4, 4), and a quad's static UV
// layout is drawn where its UVs lie.
TEST_F(GIDebugDrawingGLESTest, TheBuiltinDebugShadersDrawATextureInItsFrame)
{
    // Each shader is checked by name before anything is drawn, so a shader left out of the built
    // data is reported as such and not as a wrong picture.
    for (const char* const name : {"Unlit/Color", "Hidden/GIDebug/TextureUV", "Hidden/GIDebug/UV1sAsPositions"})
    {
        Shader* const shader = GetScriptMapper().FindShader(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_TRUE(shader->IsSupported()) << name;
    }

    Texture2D& texture = *static_cast<Texture2D*>(
        Object::CreateByClassID(Texture2D::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
    texture.Reset();
    ASSERT_TRUE(texture.InitTexture(2, 2, TextureFormat::RGBA32, 0, 1, 1));
    // The channels are written as n / 255, so they come back as exactly 32, 160 and 96 and can be
    // compared without a tolerance.
    const ColorRGBAf green(32.0f / 255.0f, 160.0f / 255.0f, 96.0f / 255.0f, 1.0f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            texture.SetPixel(0, x, y, green);
    texture.Apply(false, false);

    // The quad's static UVs cover the left half of the unit square.
    Deroz::Material* const material = Deroz::Material::CreateWithShader(GetScriptMapper().FindShader("Standard"), 0);
    MeshRenderer& renderer = AddRenderer("Quad", NewLightmappedQuad(), material);

    GfxDevice& device = GetGfxDevice();
    // Both drawings share this pooled target. It is made active for the drawing, set inactive
    // again and only then given back to the pool.
    RenderTexture* const target = GetTempRenderTexturePool()->Acquire(kSide, kSide, 0, kRTFormatARGB32, 0, 0, 1);
    ASSERT_NE(target, nullptr);
    device.BeginFrame();
    RenderTexture::SetActive(target, 0, -1, 0);
    device.SetViewport(RectInt(0, 0, kSide, kSide));
    const float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device.Clear(kGfxClearAll, clear, 1.0f, 0);
    LogCapture log;
    DrawGITexture(&texture, kGIDebugStaticUVs, nullptr, 0, 0.0f);
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    // Read back before the second clear wipes the texture picture. The result is only stored here,
    // because a fatal assertion at this point would leave the frame open and the target
    // unreleased.
    bool captured = device.CaptureScreenshot(0, 0, kSide, kSide, pixels.data());

    // The UV layout over the whole target.
    device.Clear(kGfxClearAll, clear, 1.0f, 0);
    Matrix4x4f projection;
    // The projection maps the unit square onto the whole viewport, so a UV used as a position
    // lands on the matching part of the target: U = 0.5 falls between columns 3 and 4.
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    DrawRendererUVs(kGIDebugStaticUVs, renderer);
    std::vector<uint8_t> layout(kSide * kSide * 4);
    // The new capture is the left operand, so it runs even when the first one failed, and the flag
    // stays true only if both succeeded.
    captured = device.CaptureScreenshot(0, 0, kSide, kSide, layout.data()) && captured;

    RenderTexture::SetActive(nullptr, 0, -1, 0);
    device.EndFrame();
    GetTempRenderTexturePool()->Release(target);
    // Asserted only now that the frame has ended and the target has gone back to the pool.
    ASSERT_TRUE(captured);

    // The top row first: '.' the clear colour, 'f' the frame, 't' the texture.
    std::string picture;
    for (int y = kSide - 1; y >= 0; --y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            const uint8_t* const p = &pixels[size_t(y * kSide + x) * 4];
            // Alpha is left out of the comparison, and a colour that is none of the three known
            // ones becomes '?'.
            const auto is = [p](const int r, const int g, const int b) { return p[0] == r && p[1] == g && p[2] == b; };
            picture += is(0, 0, 0) ? '.' : is(242, 184, 68) ? 'f' : is(32, 160, 96) ? 't' : '?';
        }
        picture += '\n';
    }
    // The 2 x 2 texture fills columns and rows 5 and 6, and a border of one texel makes the frame
    // 4 x 4, from 4 to 7. It just fits the target, and row 7 is printed first.
    EXPECT_EQ(picture, "....ffff\n"
                       "....fttf\n"
                       "....fttf\n"
                       "....ffff\n"
                       "........\n"
                       "........\n"
                       "........\n"
                       "........\n");

    // Lines in the layout colour over black in the left half only.
    int leftLines = 0;
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            const uint8_t* const p = &layout[size_t(y * kSide + x) * 4];
            const bool lit = p[0] != 0 || p[1] != 0 || p[2] != 0;
            if (x >= kSide / 2)
                EXPECT_FALSE(lit) << x << ", " << y;
            else if (lit)
            {
                ++leftLines;
                // Only the order red < green < blue is tested, so the exact shade of the lines may
                // change without breaking this.
                EXPECT_LT(p[0], p[1]) << "the layout's blue";
                EXPECT_LT(p[1], p[2]) << "the layout's blue";
            }
        }
    }
    // Without this count a layout that draws nothing would pass, since the checks above look only
    // at lit texels on the left and at darkness on the right.
    EXPECT_GT(leftLines, 0);
    EXPECT_EQ(log.Text(), "");
    // The texture was made directly by this test, so it is destroyed here while the engine is
    // still running, before TearDown stops the player.
    DestroyObjectNow(&texture);
}
