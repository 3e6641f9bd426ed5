/*
 * Checks how sprites become batched vertex and index data, by drawing through the real sprite
 * renderer into a recording device and reading back the chunks it recorded. The fixture builds
 * fan-shaped sprites and renderers for them; a test then fills render nodes, calls RenderMultiple
 * or Render, and compares vertex counts, bytes or indices. Recorded chunks pile up over the calls
 * of one test, so tests that draw more than once remember the chunk count before each draw. The
 * remaining tests cover state that the renderer passes on: bounds, material slots, shader keywords
 * and the size a RectTransform takes from the sprite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Support/RecordingGfxDevice.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Support/LogCapture.h"

// The renderer classes with the real sprite renderer and sprites over a
// recording device.
class SpriteRendererTest : public RendererDeviceTest
{
protected:
    // The colour space query is global state that LinearColourSpaceWritesLinearBytes replaces.
    // Clearing it here, whichever test ran, keeps a linear answer from leaking into later tests
    // that expect unconverted colours.
    void TearDown() override
    {
        RendererDeviceTest::TearDown();
        SetActiveColorSpaceQuery(nullptr);
    }

    // Adds the two classes to those of the base fixture. Both must be registered before a test
    // runs, because MakeSprite and MakeSpriteRenderer create their objects by class ID.
    void RegisterTestClasses() override
    {
        RendererDeviceTest::RegisterTestClasses();
        RegisterClassCallbacks(Sprite::kClassID, &Sprite::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(::SpriteRenderer::kClassID, &::SpriteRenderer::RegisterClassInfo,
                               &::SpriteRenderer::InitializeClass, nullptr, &::SpriteRenderer::CleanupClass);
    }

    // A sprite whose mesh is a fan of vertexCount vertices on the unit circle.
    static Sprite& MakeSprite(const uint32_t vertexCount)
    {
        Sprite& sprite = *static_cast<Sprite*>(
            Object::CreateByClassID(Sprite::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        SharedSpriteRenderData& data = *sprite.GetRenderData().GetSharedData();
        // With four vertices the fan starts at (1, 0) and goes on to about (0, 1), (-1, 0) and (0,
        // -1). Only vertex 0 has exact coordinates, since cos(0) and sin(0) carry no rounding;
        // tests that compare positions with == rely on it. All texture coordinates are zero.
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(vertexCount);
            data.vertices.push_back(SpriteVertex{Vector3f(std::cos(angle), std::sin(angle), 0.0f), Vector2f(0, 0)});
        }
        // Vertex 0 is shared by all n - 2 triangles: four vertices give 0,1,2 and 0,2,3, which is
        // six indices. Writing the bound as i + 1 < vertexCount avoids the unsigned wrap that
        // vertexCount - 1 would have at zero. Indices are 16 bits wide, so vertexCount must not
        // exceed 65536.
        for (uint32_t i = 1; i + 1 < vertexCount; ++i)
        {
            data.indices.push_back(0);
            data.indices.push_back(static_cast<uint16_t>(i));
            data.indices.push_back(static_cast<uint16_t>(i + 1));
        }
        return sprite;
    }

    // The sprite is assigned after the reset and by instance ID, not by pointer. The name goes to
    // the game object, which is how a test can recognise the renderer in a logged message.
    static ::SpriteRenderer& MakeSpriteRenderer(const Sprite& sprite, const char* name = "Sprite")
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {::SpriteRenderer::kClassID});
        ::SpriteRenderer& renderer = ComponentOf<::SpriteRenderer>(*gameObject);
        renderer.ResetToDefaults();
        renderer.SetSprite(sprite.GetInstanceID());
        return renderer;
    }

    // Draws n sprites of the given vertex count as one run; answers the
    // vertex counts of the draws.
    std::vector<uint32_t> DrawRun(const int count, const uint32_t vertexCount)
    {
        // All nodes point to one renderer with an identity matrix, so only the sprite size and the
        // count decide where the run is split. The result lists every chunk the device holds, not
        // just those of this call, so a test should call this once and before any other drawing.
        Sprite& sprite = MakeSprite(vertexCount);
        ::SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
        std::vector<RenderNode> nodes(static_cast<size_t>(count));
        for (RenderNode& node : nodes)
        {
            node.renderer = &renderer;
            node.worldMatrix.SetIdentity();
        }
        VertexChannelBindings channels;
        channels.channelMask = 0x0D;
        ::SpriteRenderer::RenderMultiple(nodes.data(), count, channels);
        std::vector<uint32_t> draws;
        for (const auto& chunk : device.DynamicChunks())
            draws.push_back(chunk->vertexCount);
        return draws;
    }
};

TEST_F(SpriteRendererTest, TenThousandQuadsNeedTwoDraws)
{
    // The run is split between whole sprites: 32516 vertices are 8129 quads and 7484 are the other
    // 1871, together 10000. No quad is shared by two draws.
    EXPECT_EQ(DrawRun(10000, 4), (std::vector<uint32_t>{32516, 7484}));
    EXPECT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), 2u);
}

TEST_F(SpriteRendererTest, ThirtyTwoSpritesOfAThousandVerticesFitOneDraw)
{
    // Thirty-two sprites make 32000 vertices; the thirty-third would bring the draw to 33000, so
    // it starts a second one. Vertices of a sprite are never spread over two draws to fill the
    // first.
    EXPECT_EQ(DrawRun(33, 1000), (std::vector<uint32_t>{32000, 1000}));
}

TEST_F(SpriteRendererTest, SpriteLargerThanADrawIsDrawnAlone)
{
    // 40000 vertices are more than the batches above hold, yet the sprite is neither dropped nor
    // cut: each one gets a chunk of its own. Its indices still fit in 16 bits.
    EXPECT_EQ(DrawRun(2, 40000), (std::vector<uint32_t>{40000, 40000}));
}

TEST_F(SpriteRendererTest, BatchedVerticesAreInWorldSpace)
{
    Sprite& sprite = MakeSprite(4);
    ::SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
    // The flip is applied in the sprite's own space, before the world matrix. Vertex 0 at (1, 0,
    // 0) becomes (-1, 0, 0), and the second node's translation by 10 then takes it to 9. Flipping
    // after the translation would give -11 instead.
    renderer.SetFlipX(true);
    RenderNode nodes[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        nodes[i].renderer = &renderer;
        nodes[i].worldMatrix.SetTranslate(Vector3f(10.0f * static_cast<float>(i), 0, 0));
    }
    VertexChannelBindings channels;
    channels.channelMask = 0x0D;
    ::SpriteRenderer::RenderMultiple(nodes, 2, channels);

    const RecordingGfxDevice::DynamicChunk& chunk = *device.DynamicChunks()[0];
    // A vertex takes 24 bytes under mask 0x0D: 12 for the position, 4 for the colour and 8 for the
    // texture coordinates. The position lambda steps by the same 24 bytes.
    ASSERT_EQ(chunk.stride, 24u);
    ASSERT_EQ(chunk.vertexCount, 8u);
    const auto position = [&](const int vertex)
    {
        Vector3f p;
        std::memcpy(&p, chunk.vertices.data() + 24 * vertex, 12);
        return p;
    };
    EXPECT_EQ(position(0), Vector3f(-1, 0, 0)) << "flipped on x";
    EXPECT_EQ(position(4), Vector3f(9, 0, 0));
    // Each quad has six indices, so entry 6 is the first index of the second sprite. It was 0 in
    // the sprite's mesh and is raised by the four vertices written before it.
    EXPECT_EQ(chunk.indices[6], 4) << "the second sprite's indices follow its vertices";
}

TEST_F(SpriteRendererTest, FlipsMirrorTheBoundsAndReportNonUniformScale)
{
    Sprite& sprite = MakeSprite(4);
    ::SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
    AABB plain;
    renderer.GetLocalAABB(plain);
    renderer.SetFlipX(true);
    renderer.SetFlipY(true);
    AABB flipped;
    renderer.GetLocalAABB(flipped);
    // A flip negates the centre on its own axis and leaves z alone. The extent is a half size, so
    // it must stay as it was and not turn negative.
    EXPECT_EQ(flipped.m_Center, Vector3f(-plain.m_Center.x, -plain.m_Center.y, plain.m_Center.z));
    EXPECT_EQ(flipped.m_Extent, plain.m_Extent);
    // The transform itself has no scale here. The flips alone make the renderer report a
    // non-uniform one, because a mirrored axis is a scale of -1.
    EXPECT_EQ(renderer.GetTransformInfoRefreshed().transformType & 7, 2);
}

TEST_F(SpriteRendererTest, LinearColourSpaceWritesLinearBytes)
{
    // The query must be in place before Render, which converts the colour while writing vertices.
    // An answer of 1 selects linear space.
    SetActiveColorSpaceQuery([] { return 1; });
    Sprite& sprite = MakeSprite(3);
    ::SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
    renderer.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    VertexChannelBindings channels;
    channels.channelMask = 0x0D;
    renderer.Render(0, channels);

    const RecordingGfxDevice::DynamicChunk& chunk = *device.DynamicChunks()[0];
    // The colour follows the 12-byte position. An sRGB value of 0.5 is about 0.214 in linear
    // space, so the byte lands near 54.6, while alpha is not converted and stays near 127.5. The
    // tolerance of one byte step allows either rounding. Red and blue start equal and must remain
    // so.
    const uint8_t* const color = chunk.vertices.data() + 12;
    EXPECT_NEAR(color[0], 0.214f * 255.0f, 1.0f);
    EXPECT_EQ(color[0], color[2]);
    EXPECT_NEAR(color[3], 0.5f * 255.0f, 1.0f) << "alpha stays as it is";
}

TEST_F(SpriteRendererTest, SecondMaterialIsWarnedAboutAndNotDrawn)
{
    Sprite& sprite = MakeSprite(3);
    ::SpriteRenderer& renderer = MakeSpriteRenderer(sprite, "Hero");
    // The second slot exists but a sprite renderer draws only material 0. Render(1) logs a warning
    // with the object's name and records no chunk; Render(0) still draws, so the extra slot does
    // not disable the renderer.
    renderer.SetMaterialCount(2);
    VertexChannelBindings channels;
    LogCapture capture;
    renderer.Render(1, channels);
    EXPECT_NE(capture.Text().find("Hero has more than 1 material attached to its SpriteRenderer."), std::string::npos);
    EXPECT_TRUE(device.DynamicChunks().empty());
    renderer.Render(0, channels);
    EXPECT_EQ(device.DynamicChunks().size(), 1u);
}

TEST_F(SpriteRendererTest, TangentsWithoutNormalsAreNotWritten)
{
    VertexChannelBindings channels;
    channels.channelMask = 0x8D;
    // Bit 0x80 asks for tangents and bit 0x02 for normals. 0x8D has tangents without normals, so
    // the tangent bit is dropped and 0x0D remains; 0x8F has both and passes unchanged. The chunk's
    // stride has to come from the reduced mask: 16 more bytes for the tangent would make it 40
    // while only 24 are written per vertex.
    EXPECT_EQ(GetSpriteChannelMask(channels), 0x0Du);
    channels.channelMask = 0x8F;
    EXPECT_EQ(GetSpriteChannelMask(channels), 0x8Fu);

    Sprite& sprite = MakeSprite(3);
    ::SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
    channels.channelMask = 0x8D;
    renderer.Render(0, channels);
    EXPECT_EQ(device.DynamicChunks()[0]->stride, 24u) << "the stride matches the 24 bytes written";
}

TEST_F(SpriteRendererTest, ResetBeforeGraphicsLeavesTheSlotEmpty)
{
    Sprite& sprite = MakeSprite(3);
    ::SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
    // MakeSpriteRenderer has already run the reset. It leaves one material slot holding instance
    // ID 0, that is, no material, with shadow casting and light probes off.
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterial(0), 0);
    EXPECT_EQ(renderer.GetCastShadows(), 0);
    EXPECT_EQ(renderer.GetLightProbeUsage(), 0);
}

TEST_F(SpriteRendererTest, BatchBytesDoNotDependOnTheWorkerCount)
{
    Sprite& sprite = MakeSprite(6);
    ::SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
    std::vector<RenderNode> nodes(300);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i].renderer = &renderer;
        nodes[i].worldMatrix.SetTranslate(Vector3f(static_cast<float>(i), 0.5f * static_cast<float>(i), 0));
    }
    VertexChannelBindings channels;
    channels.channelMask = 0x8F;

    std::vector<std::vector<uint8_t>> vertices;
    std::vector<std::vector<uint16_t>> indices;
    // The same nodes are drawn once without workers and once with three. The job system is started
    // and shut down within each pass, and first picks out the chunk that this pass added.
    for (const int workers : {0, 3})
    {
        InitializeJobSystem(workers);
        const size_t first = device.DynamicChunks().size();
        ::SpriteRenderer::RenderMultiple(nodes.data(), static_cast<int>(nodes.size()), channels);
        CleanupJobSystem();
        ASSERT_EQ(device.DynamicChunks().size(), first + 1);
        vertices.push_back(device.DynamicChunks()[first]->vertices);
        indices.push_back(device.DynamicChunks()[first]->indices);
    }
    // 300 sprites of 6 vertices at 52 bytes are 93600 bytes. The 52 are the 24 of the plain form
    // plus a 12-byte normal and a 16-byte tangent, which mask 0x8F asks for.
    EXPECT_EQ(vertices[0].size(), 300u * 6 * 52);
    EXPECT_EQ(vertices[0], vertices[1]);
    EXPECT_EQ(indices[0], indices[1]);
}

// Irregular runs over two sprites, one of them through two renderers of
// different colours and flips, broken by renderers that show no sprite: the
// batch, laid out by the calling thread or by three workers, holds what each
// sprite writes when drawn alone, one after the other.
TEST_F(SpriteRendererTest, RunsBrokenByEmptyRenderersWriteWhatEachSpriteWritesAlone)
{
    Sprite& quad = MakeSprite(4);
    Sprite& hexagon = MakeSprite(6);
    ::SpriteRenderer* const renderers[4] = {&MakeSpriteRenderer(quad, "A"), &MakeSpriteRenderer(hexagon, "B"),
                                            &MakeSpriteRenderer(quad, "C"), &MakeSpriteRenderer(quad, "Empty")};
    renderers[0]->SetFlipX(true);
    renderers[0]->SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    renderers[2]->SetFlipY(true);
    renderers[2]->SetColor(ColorRGBAf(0.0f, 0.5f, 1.0f, 0.5f));
    // Instance ID 0 means no sprite. This renderer stays in the run but writes nothing, so the
    // batch has to close the gap it leaves.
    renderers[3]->SetSprite(0);
    std::vector<RenderNode> nodes(1500);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // The two integer divisions change at different steps, which makes runs of uneven length:
        // nodes 0 to 36 use A, 37 to 73 use B, 74 to 100 use C, and 101 to 110 use the empty one
        // before A returns at 111.
        nodes[i].renderer = renderers[(i / 37 + i / 101) % 4];
        nodes[i].worldMatrix.SetTranslate(Vector3f(static_cast<float>(i), 0.25f * static_cast<float>(i % 7), 0));
    }
    VertexChannelBindings channels;
    channels.channelMask = 0x0D;

    std::vector<uint8_t> aloneVertices;
    std::vector<uint16_t> aloneIndices;
    // Each sprite drawn alone has indices counted from 0, so they are shifted by the vertices
    // gathered so far to match the batch. At most 1500 * 6 = 9000 vertices arise, which fits both
    // 16 bits and a single draw.
    uint16_t baseVertex = 0;
    for (const RenderNode& node : nodes)
    {
        const size_t first = device.DynamicChunks().size();
        ::SpriteRenderer::RenderMultiple(&node, 1, channels);
        // A node with the empty renderer records no chunk, and there is nothing to add to the
        // expected data.
        if (device.DynamicChunks().size() == first)
            continue;
        const RecordingGfxDevice::DynamicChunk& chunk = *device.DynamicChunks()[first];
        aloneVertices.insert(aloneVertices.end(), chunk.vertices.begin(), chunk.vertices.end());
        for (const uint16_t index : chunk.indices)
            aloneIndices.push_back(static_cast<uint16_t>(index + baseVertex));
        baseVertex = static_cast<uint16_t>(baseVertex + chunk.vertexCount);
    }
    ASSERT_GT(baseVertex, 4000u);

    for (const int workers : {0, 3})
    {
        InitializeJobSystem(workers);
        const size_t first = device.DynamicChunks().size();
        ::SpriteRenderer::RenderMultiple(nodes.data(), static_cast<int>(nodes.size()), channels);
        CleanupJobSystem();
        // Exactly one new chunk shows that the empty renderers do not split the batch.
        ASSERT_EQ(device.DynamicChunks().size(), first + 1) << workers << " workers";
        EXPECT_EQ(device.DynamicChunks()[first]->vertices, aloneVertices) << workers << " workers";
        EXPECT_EQ(device.DynamicChunks()[first]->indices, aloneIndices) << workers << " workers";
    }
}

namespace
{
using SpriteRendererMaterialTest = RendererMaterialTest;
} // namespace

// The renderer sets the keyword on its materials when the sprite changes, so the materials are
// assigned first. Both slots are checked because updating only the first would leave the second
// with a stale keyword. The two sprites share their main texture, so the alpha texture is the only
// difference between them.
TEST_F(SpriteRendererMaterialTest, AnAlphaTextureSwitchesTheExternalAlphaKeywordOfEveryMaterial)
{
    Deroz::Material& first = MakeMaterial("");
    Deroz::Material& second = MakeMaterial("");
    Texture2D& texture = MakeTexture();
    Sprite& withAlpha = MakeSprite(&texture, &MakeTexture());
    Sprite& opaque = MakeSprite(&texture, nullptr);
    Deroz::GameObject* const gameObject = MakeGameObject("Sprite", {SpriteRenderer::kClassID});
    SpriteRenderer& renderer = ComponentOf<SpriteRenderer>(*gameObject);
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(first.GetInstanceID(), 0);
    renderer.SetMaterial(second.GetInstanceID(), 1);
    const auto hasKeyword = [](const Deroz::Material& material)
    { return std::string(material.GetShaderKeywords().c_str()).find("ETC1_EXTERNAL_ALPHA") != std::string::npos; };

    renderer.SetSprite(withAlpha.GetInstanceID());
    EXPECT_TRUE(hasKeyword(first));
    EXPECT_TRUE(hasKeyword(second));
    const ShaderPropertySheet& properties = *renderer.GetCustomProperties();
    // FindTextureOffset answers -1 for a name the sheet does not hold. Both textures must be in
    // the renderer's own property sheet while the sprite with alpha is shown.
    EXPECT_NE(properties.FindTextureOffset(FastPropertyName("_AlphaTex")), -1);
    EXPECT_NE(properties.FindTextureOffset(FastPropertyName("_MainTex")), -1);

    // Going back to a sprite without an alpha texture has to remove the keyword again, not merely
    // stop adding it.
    renderer.SetSprite(opaque.GetInstanceID());
    EXPECT_FALSE(hasKeyword(first));
    EXPECT_FALSE(hasKeyword(second));
}

TEST_F(SpriteRendererTest, ARectTransformResetOnTheRenderersObjectSizesFromItsSprite)
{
    Sprite& sprite = MakeSprite(4);
    sprite.SetRect(Rectf(0.0f, 0.0f, 64.0f, 32.0f));
    sprite.SetPixelsToUnits(100.0f);
    sprite.SetOffset(Vector2f(16.0f, 0.0f));

    Deroz::GameObject* const gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    gameObject->Reset();
    gameObject->SetName("Sized");
    gameObject->PostLoadSetup(4);
    gameObject->Activate();
    // The RectTransform is added as the object's transform, which the cast of QueryTransform below
    // depends on.
    FakeAddComponent(*gameObject, UI::RectTransform::kClassID);
    FakeAddComponent(*gameObject, ::SpriteRenderer::kClassID);
    UI::RectTransform& rect = *static_cast<UI::RectTransform*>(gameObject->QueryTransform());
    ::SpriteRenderer& renderer = ComponentOf<::SpriteRenderer>(*gameObject);

    rect.ResetToDefaults();
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(1.0f, 1.0f)) << "no sprite shown yet";

    renderer.SetSprite(sprite.GetInstanceID());
    rect.ResetToDefaults();
    // The size is the sprite's rectangle over its pixels per unit: 64 / 100 and 32 / 100. The fan
    // mesh, two units wide, has no part in it. The 16-pixel offset shifts the lower corner from
    // -0.32 to -0.48, and 0.48 / 0.64 gives the pivot 0.75.
    EXPECT_TRUE(CompareApproximatelyVector2f(rect.GetSizeDelta(), Vector2f(0.64f, 0.32f)));
    // The bounds' lower corner (-0.48, -0.16): the offset moves the pivot.
    EXPECT_TRUE(CompareApproximatelyVector2f(rect.GetPivot(), Vector2f(0.75f, 0.5f)));
}
