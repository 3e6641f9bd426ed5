/*
 * Draws two images and a line of text through the canvas batching jobs and compares the pixels
 * with a stored picture. SetUp brings up the object model, the device and two materials. The test
 * then turns meshes into canvas elements, has the jobs sort them into batches and fill the
 * device's buffers, waits, and hands the result to DrawBatches. The device is shared by the
 * texture uploads, the jobs and the drawing, so it must be in place before any of them. Elements
 * are added from back to front.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Runtime/Canvas/CanvasBatchData.h"
#include "Runtime/Canvas/CanvasElementList.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Tests/Runtime/Canvas/GL/CanvasBatchDrawingGLES.h"
#include "Tests/Runtime/Graphics/Textures/GL/TextureObjectModelGLES.h"
#include "Tests/Runtime/Text/GL/DejaVuSansGLES.h"

namespace
{
// Tied to the 32.0 in the vertex program, which is half of this size: x = 0 gives 0 / 32 - 1 = -1
// and x = 64 gives 64 / 32 - 1 = 1. Changing one without the other stretches or crops the picture.
constexpr int kCanvasSize = 64;

// The overlay projection of a 64 x 64 screen (canvas pixels, origin at the
// bottom left) baked into the vertex program.
#define DEROZ_CANVAS_VERTEX_PROGRAM                                                                                    \
    "#ifdef VERTEX\n"                                                                                                  \
    "in vec4 _glesVertex;\n"                                                                                           \
    "in vec4 _glesColor;\n"                                                                                            \
    "in vec2 _glesMultiTexCoord0;\n"                                                                                   \
    "out vec4 color;\n"                                                                                                \
    "out vec2 uv;\n"                                                                                                   \
    "void main() { color = _glesColor; uv = _glesMultiTexCoord0;\n"                                                    \
    "  gl_Position = vec4(_glesVertex.xy / 32.0 - 1.0, 0.0, 1.0); }\n"                                                 \
    "#endif\n"

// Images: the texture tinted by the vertex colour.
constexpr char kImageProgramText[] = "#version 300 es\n" DEROZ_CANVAS_VERTEX_PROGRAM "#ifdef FRAGMENT\n"
                                     "precision mediump float;\n"
                                     "uniform sampler2D _MainTex;\n"
                                     "in vec4 color;\n"
                                     "in vec2 uv;\n"
                                     "out vec4 fragColor;\n"
                                     "void main() { fragColor = texture(_MainTex, uv) * color; }\n"
                                     "#endif\n";

// Text: the vertex colour with the atlas's coverage as alpha.
constexpr char kTextProgramText[] = "#version 300 es\n" DEROZ_CANVAS_VERTEX_PROGRAM "#ifdef FRAGMENT\n"
                                    "precision mediump float;\n"
                                    "uniform sampler2D _MainTex;\n"
                                    "in vec4 color;\n"
                                    "in vec2 uv;\n"
                                    "out vec4 fragColor;\n"
                                    "void main() { fragColor = vec4(color.rgb, color.a * texture(_MainTex, uv).a); }\n"
                                    "#endif\n";

#undef DEROZ_CANVAS_VERTEX_PROGRAM

// Only describes the classes to the object system. Mesh and Font are initialised later in SetUp,
// once the device is set.
void RegisterCanvasGoldenClasses()
{
    Texture2D::RegisterClassInfo();
    TextRenderingPrivate::Font::RegisterClassInfo();
    Mesh::RegisterClassInfo();
    Deroz::Material::RegisterClassInfo();
}

} // namespace

// An overlay canvas's element list batched by the real job chain, its
// geometry filled into the GL device's buffers and drawn batch by batch as
// the canvas draws them.
class CanvasGoldenGLESTest : public CanvasBatchDrawingGLES<TextureObjectModelGLESTest>
{
protected:
    void SetUp() override
    {
        StartTextureObjectModel(&RegisterCanvasGoldenClasses, kCanvasSize);
        // A fatal assertion in a helper leaves only that helper, so SetUp has to stop by itself
        // before it uses a device that may not exist.
        if (HasFatalFailure())
            return;
        // The batch chain fills the main device's buffers.
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        Mesh::InitializeClass();
        TextRenderingPrivate::Font::InitializeClass();
        SetSystemFontLocator(&m_Locator);
        // Only loaded materials draw; the batches tell them apart by ID.
        imageMaterial = Make<Deroz::Material>().GetInstanceID();
        textMaterial = Make<Deroz::Material>().GetInstanceID();
    }

    // The locator is taken back first because it points at a member of this fixture. The cleanup
    // runs in reverse of SetUp: fonts, then meshes, with the vertex format manager, which was
    // initialised first, going last.
    void TearDown() override
    {
        SetSystemFontLocator(nullptr);
        StopTextureObjectModel(
            []
            {
                TextRenderingPrivate::Font::CleanupClass();
                Mesh::CleanupClass();
                Deroz::Material::CleanupClass();
                CleanupMeshVertexFormatManager();
            });
    }

    // The cast is unchecked and holds because the object is created from T's own class ID, so T
    // must be a class that declares one and is registered. The object is registered at once, which
    // lets its instance ID be looked up.
    template <class T>
    static T& Make()
    {
        return *static_cast<T*>(
            Object::CreateByClassID(T::kClassID, 0, MemoryLabel::Default, CreationMode::RegisterNow));
    }

    // An 8 x 8 texture of two colours in four stripes, sampled nearest.
    TextureID MakeStripedTexture(const ColorRGBA32 a, const ColorRGBA32 b)
    {
        std::vector<uint8_t> texels(8 * 8 * 4);
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < 8; ++x)
            {
                // The stripes run diagonally and are two texels wide. At x = 3, y = 2 the sum 5
                // halves to 2, which is even and picks a; at x = 3, y = 3 the sum 6 halves to 3
                // and picks b.
                const ColorRGBA32 c = ((x + y) / 2) % 2 == 0 ? a : b;
                uint8_t* const t = &texels[size_t(y * 8 + x) * 4];
                t[0] = c.r;
                t[1] = c.g;
                t[2] = c.b;
                t[3] = c.a;
            }
        }
        const TextureID texture = device->CreateTextureID();
        device->UploadTexture2D(texture, kTexDim2D, texels.data(), texels.size(), 8, 8, TextureFormat::RGBA32, 1, 0,
                                kTexColorSpaceLinear, 0);
        // Nearest filtering with clamping keeps the stripe edges hard, so the picture does not
        // depend on how a driver interpolates between texels.
        device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 0, 0.0f, false,
                                 kTexColorSpaceLinear, kTexShadowSamplingNone);
        return texture;
    }

    // Fills the next element from the mesh's first sub-mesh; the element
    // takes a reference to the mesh data.
    static void AddElement(UI::CanvasElementList& list, Mesh& mesh, const int32_t material, const TextureID texture,
                           const int textureSize, const bool alphaTexture, const Matrix4x4f& matrix)
    {
        UI::CanvasElement& element = list.AddElement();
        element.meshData = mesh.AcquireSharedMeshData();
        element.subMeshes[0] = element.meshData->subMeshes[0];
        element.subMeshCount = 1;
        element.materials[0] = material;
        element.texture = texture;
        // The first two values are the size of one texel and the last two the size of the texture:
        // 8 gives 0.125, 0.125, 8, 8. One number serves both axes, so the texture must be square.
        element.textureParameters[0] = element.textureParameters[1] = 1.0f / float(textureSize);
        element.textureParameters[2] = element.textureParameters[3] = float(textureSize);
        element.alphaTexture = alphaTexture;
        element.matrix = matrix;
        const AABB& bounds = mesh.GetLocalAABB();
        element.localBounds = MinMaxAABB(bounds.GetMin(), bounds.GetMax());
        // This call sees nothing but the element, so the matrix and the local bounds must be
        // filled in before it.
        UI::UpdateCanvasElementBounds(element);
        // The totals are passed to the batch jobs as the vertex and index counts of the whole
        // list, so every element has to be added to them. An image adds 4 vertices and 6 indices.
        list.AddToTotals(int32_t(element.subMeshes[0].vertexCount), int32_t(element.subMeshes[0].indexCount));
    }

    // A quad image over the rectangle with uv 0..1.
    static Mesh& MakeImageMesh(const float minX, const float minY, const float maxX, const float maxY)
    {
        Mesh& mesh = Make<Mesh>();
        mesh.Reset();
        // The corners run anticlockwise from the bottom left, and the uv pairs follow the same
        // order, so the third corner at maxX, maxY gets 1, 1. The two triangles share the diagonal
        // between corners 0 and 2.
        const Vector3f positions[] = {Vector3f(minX, minY, 0.0f), Vector3f(maxX, minY, 0.0f),
                                      Vector3f(maxX, maxY, 0.0f), Vector3f(minX, maxY, 0.0f)};
        mesh.SetVertices(positions, 4);
        const ColorRGBA32 white(255, 255, 255, 255);
        const ColorRGBA32 colors[] = {white, white, white, white};
        mesh.SetColors32(colors, 4);
        const float uvs[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
        mesh.SetUV(0, uvs, 4);
        const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
        mesh.SetTriangles(indices, 6, 0, kPrimitiveTriangles);
        return mesh;
    }

    // The laid-out text's quads as a mesh, as the text's canvas renderer holds them.
    static Mesh& MakeTextMesh(const NativeTextGenerator& layout)
    {
        Mesh& mesh = Make<Mesh>();
        mesh.Reset();
        const uint32_t count = uint32_t(layout.vertexCount);
        std::vector<Vector3f> positions;
        std::vector<ColorRGBA32> colors;
        std::vector<float> uvs;
        std::vector<uint32_t> indices;
        for (uint32_t v = 0; v < count; ++v)
        {
            positions.push_back(layout.vertices[v].position);
            colors.push_back(layout.vertices[v].color);
            uvs.push_back(layout.vertices[v].uv0.x);
            uvs.push_back(layout.vertices[v].uv0.y);
        }
        // Four vertices make one quad with the same corner pattern as an image. For the second
        // quad first is 4, giving the indices 4, 5, 6, 6, 7, 4, so 20 vertices would yield 5 quads
        // and 30 indices.
        for (uint32_t quad = 0; quad < count / 4; ++quad)
        {
            const uint32_t first = quad * 4;
            for (const uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
                indices.push_back(first + corner);
        }
        mesh.SetVertices(positions.data(), count);
        mesh.SetColors32(colors.data(), count);
        mesh.SetUV(0, uvs.data(), count);
        mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        return mesh;
    }

    // Instance IDs rather than pointers, since elements and batches name their materials by ID.
    // Both are filled in by SetUp.
    int32_t imageMaterial = 0;
    int32_t textMaterial = 0;

private:
    // Its address is handed out in SetUp, so it has to live as a member until TearDown takes it
    // back.
    NoInstalledFonts m_Locator;
};

// Two overlapping images (one batch of two sub-batches, the later image on
// top) and a line of text moved by its element matrix (a batch of its own
// material) on one overlay canvas.
TEST_F(CanvasGoldenGLESTest, OverlayImagesAndTextMatchTheirGolden)
{
    Texture2D* atlas = nullptr;
    TextRenderingPrivate::Font* const font = MakeDejaVuSans(atlas);
    ASSERT_NE(font, nullptr) << DEROZ_TEST_DEJAVU_SANS;
    NativeTextGenerator layout;
    NativeTextGenerationSettings settings;
    settings.fontSize = 16;
    settings.anchor = 4;
    settings.extents = Vector2f(64.0f, 24.0f);
    settings.color = ColorRGBA32(255, 255, 64, 255);
    ASSERT_TRUE(layout.Populate("Deroz", font, settings));
    // Without vertices the text element would be empty, and the batch and picture checks below
    // would have no text to test.
    ASSERT_GT(layout.vertexCount, 0);

    UI::CanvasElementList list;
    Matrix4x4f identity;
    identity.SetIdentity();
    // This image covers x 4 to 36 and y 20 to 60, the next one x 24 to 60 and y 8 to 44, so they
    // overlap in x 24 to 36 and y 20 to 44. The second has stripes with alpha 160, through which
    // the first must show there.
    AddElement(list, MakeImageMesh(4.0f, 20.0f, 36.0f, 60.0f), imageMaterial,
               MakeStripedTexture(ColorRGBA32(220, 40, 40, 255), ColorRGBA32(120, 20, 20, 255)), 8, false, identity);
    AddElement(list, MakeImageMesh(24.0f, 8.0f, 60.0f, 44.0f), imageMaterial,
               MakeStripedTexture(ColorRGBA32(40, 90, 230, 255), ColorRGBA32(30, 200, 120, 160)), 8, false, identity);
    Matrix4x4f toBottom;
    // Moves the layout's origin to 32, 14 on the canvas. The mesh keeps its own coordinates, so
    // the text lands in the right place only if the element matrix is applied to the vertices.
    toBottom.SetTranslate(Vector3f(32.0f, 14.0f, 0.0f));
    AddElement(list, MakeTextMesh(layout), textMaterial, atlas->GetTextureID(), 256, true, toBottom);

    UI::CanvasBatchData data;
    data.ScheduleBatchJobs(list.GetElementCount(), list.GetElements(), list.GetVertexTotal(), list.GetIndexTotal(),
                           UI::CanvasBatchSettings{true, 0.1f, 1}, 1.0f);
    // The batches and buffers are written by jobs, so nothing in data may be read before this
    // returns.
    data.WaitForJobs();
    // The images share a material and form one batch, split in two because their textures differ.
    // The text has another material and starts a second batch. A wrong count ends the test here,
    // before batches[1] is indexed.
    ASSERT_EQ(data.GetBatchCount(), 2);
    EXPECT_EQ(data.batches[0].subBatchCount, 2);
    EXPECT_EQ(data.batches[1].material, textMaterial);

    DrawBatches(data, kCanvasSize, kImageProgramText, kTextProgramText, textMaterial);
    EXPECT_TRUE(MatchesGoldenImage("canvas-overlay", ReadBack(kCanvasSize), 1));
    data.Clear();
}
