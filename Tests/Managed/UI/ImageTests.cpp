/*
 * Checks the meshes, sizes, textures and raycast answers of Image and RawImage, and the mesh
 * changes made by Shadow, Outline and PositionAsUV1. The fixture puts a zero-size object at the
 * centre of the canvas. Most tests hang a component under it, change its properties through the
 * setters and compare what Populate returns with literal vertices, so both the values and the
 * vertex order are fixed. The effect tests skip that path and call ModifyMesh directly on a small
 * hand-built quad. The last test builds nothing and reads the attributes held in the class
 * metadata.
 */
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/Outline.h"
#include "Managed/UI/Graphics/PositionAsUV1.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Graphics/Shadow.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Managed/UI/UIImageTestSupport.h"

namespace
{
using DerozEngine::Color32;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using DerozEngine::UI::Image;
using DerozEngine::UI::RawImage;
using DerozEngine::UI::VertexHelper;
using Vertices = std::vector<UIMeshVertex>;

class ImageTest : public UIImageSceneTest
{
protected:
    // Both fields must be set before a test body runs, because MakeSpriteImage dereferences
    // m_Origin and SquareSprite hands m_Square on to the sprite.
    void SetUp() override
    {
        UIImageSceneTest::SetUp();
        // Children placed from this zero-size object's corner sit at the
        // canvas's centre, screen point (160, 240).
        m_Origin = &MakeUI("origin", &CanvasObject(), {});
        SetRect(*m_Origin, 160, 240, 160, 240);
        m_Square = &MakeTexture(100, 100, ColorRGBAf(1, 1, 1, 1));
    }

    // An image of the sprite over (-50, -50)..(50, 50).
    Image* MakeSpriteImage(Sprite& sprite, const Image::Type type, const float width = 100.0f,
                           const float height = 100.0f)
    {
        // The rect is centred on the origin object, so a width of 20 runs from x = -10 to x = 10.
        // Expected positions in the tests are therefore plus or minus half the size.
        Image* const image = MakeImage("image", *m_Origin, 0, 0, width, height);
        image->set_sprite(SpriteWrapper(sprite));
        image->set_type(type);
        return image;
    }
    // The sprite covers the whole 100 x 100 texture, so its uvs run from 0 to 1. At the default
    // image size a u value is simply the fraction of the width: x = -25 lies 25 of 100 in, which
    // is u = 0.25.
    Sprite& SquareSprite() { return MakeSprite(m_Square, Rectf(0, 0, 100, 100)); }

    // Distinct x positions of a mesh, in order of first appearance.
    static std::vector<float> Xs(const Vertices& vertices)
    {
        std::vector<float> xs;
        for (const UIMeshVertex& vertex : vertices)
            if (std::find(xs.begin(), xs.end(), vertex.x) == xs.end())
                xs.push_back(vertex.x);
        // The result is ascending whatever the vertex order, so it can be compared with a plain
        // list. Duplicates are found by exact float equality, so two positions that differ only by
        // rounding would both be kept.
        std::sort(xs.begin(), xs.end());
        return xs;
    }

    Deroz::GameObject* m_Origin = nullptr;
    Texture2D* m_Square = nullptr;
};

TEST_F(ImageTest, HorizontalFillsKeepTheFilledPartOfTheBoxAndOfTheUvs)
{
    Image* const image = MakeSpriteImage(SquareSprite(), Image::Type::Filled);
    image->set_fillMethod(Image::FillMethod::Horizontal);
    image->set_fillAmount(0.25f);
    // A quarter of 100 units is 25, so the quad ends at x = -25 and u = 0.25. Corners run bottom
    // left, top left, top right, bottom right, the order used by the other expected quads too.
    EXPECT_EQ((Vertices{{-50, -50, 0, 0}, {-50, 50, 0, 1}, {-25, 50, 0.25f, 1}, {-25, -50, 0.25f, 0}}),
              Populate(image));
    // Origin 1 fills from the right: the quad starts at 50 - 25 = 25 with u = 0.75, so the picture
    // is cut off and not squeezed.
    image->set_fillOrigin(1);
    EXPECT_EQ((Vertices{{25, -50, 0.75f, 0}, {25, 50, 0.75f, 1}, {50, 50, 1, 1}, {50, -50, 1, 0}}), Populate(image));

    // So small an amount, 0.05 units of width, gives an empty mesh and not a sliver.
    image->set_fillAmount(0.0005f);
    EXPECT_TRUE(Populate(image).empty());
    image->set_fillAmount(1.0f);
    EXPECT_EQ((Vertices{{-50, -50, 0, 0}, {-50, 50, 0, 1}, {50, 50, 1, 1}, {50, -50, 1, 0}}), Populate(image));
}

TEST_F(ImageTest, AHalfRadialFullFromTheBottomDrawsTheTwoLeftQuartersWhole)
{
    Image* const image = MakeSpriteImage(SquareSprite(), Image::Type::Filled);
    // Method and origin are not set, so this also fixes their defaults. Half a turn covers exactly
    // x = -50 to 0, which comes out as two uncut quarter quads, the lower one first.
    image->set_fillAmount(0.5f);
    EXPECT_EQ((Vertices{{-50, -50, 0, 0},
                        {-50, 0, 0, 0.5f},
                        {0, 0, 0.5f, 0.5f},
                        {0, -50, 0.5f, 0},
                        {-50, 0, 0, 0.5f},
                        {-50, 50, 0, 1},
                        {0, 50, 0.5f, 1},
                        {0, 0, 0.5f, 0.5f}}),
              Populate(image));
}

TEST_F(ImageTest, FillSettingsAreRepairedOnAssignmentAndOnLoad)
{
    Image* const image = MakeSpriteImage(SquareSprite(), Image::Type::Filled);
    // Assigning Radial360 here keeps the origin of 3, but the later change to Radial90 puts it
    // back to 0. Code that wants a certain origin should therefore set the method first and the
    // origin after it.
    image->set_fillOrigin(3);
    image->set_fillMethod(Image::FillMethod::Radial360);
    EXPECT_EQ(3, image->get_fillOrigin());
    image->set_fillMethod(Image::FillMethod::Radial90);
    EXPECT_EQ(0, image->get_fillOrigin());
    image->set_fillAmount(7.0f);
    EXPECT_EQ(1.0f, image->get_fillAmount());

    struct Case
    {
        Image::FillMethod method;
        int32_t stored, loaded;
    };
    // An origin outside the method's range becomes 0 and is not clamped to the nearest valid one:
    // Radial360 turns 4 into 0, not 3. Horizontal has no origin 2, while Radial180 does keep 3.
    const Case cases[] = {{Image::FillMethod::Horizontal, 2, 0},
                          {Image::FillMethod::Vertical, 1, 1},
                          {Image::FillMethod::Radial180, 3, 3},
                          {Image::FillMethod::Radial360, 4, 0},
                          {Image::FillMethod::Radial90, -1, 0}};
    for (const Case& c : cases)
    {
        // The fields are written directly, as loading would, so the setters get no chance to
        // repair them and only OnAfterDeserialize can. The amount, unlike the origin, is clamped:
        // -2 becomes 0.
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.stored;
        image->m_FillAmount = -2.0f;
        image->OnAfterDeserialize();
        EXPECT_EQ(c.loaded, image->m_FillOrigin) << c.stored;
        EXPECT_EQ(0.0f, image->m_FillAmount);
    }
}

TEST_F(ImageTest, SlicedImagesKeepTheirCornersAndShrinkBordersThatDoNotFit)
{
    Sprite& bordered = MakeSprite(m_Square, Rectf(0, 0, 100, 100), Vector4f(15, 15, 15, 15));
    Image* const image = MakeSpriteImage(bordered, Image::Type::Sliced);
    // Nine quads of four vertices make 36; without the centre quad, eight make 32.
    EXPECT_EQ(36u, Populate(image).size());
    image->set_fillCenter(false);
    EXPECT_EQ(32u, Populate(image).size());

    // 15 + 15 in 20: each becomes 10.
    Image* const narrow = MakeSpriteImage(bordered, Image::Type::Sliced, 20, 100);
    // Unshrunk borders would cross, with inner edges at -10 + 15 = 5 and 10 - 15 = -5. Shrunk to
    // 10 each, both inner edges meet at 0, which leaves three distinct positions.
    EXPECT_EQ((std::vector<float>{-10, 0, 10}), Xs(Populate(narrow)));
    // Without a border: drawn as simple.
    Image* const plain = MakeSpriteImage(SquareSprite(), Image::Type::Sliced);
    EXPECT_EQ(4u, Populate(plain).size());
}

TEST_F(ImageTest, TilesOfNoSizeOrANegativeSizeDrawOnceAndTinyTilesStopAtTheVertexLimit)
{
    struct Case
    {
        // The tile width is the sprite width less both borders: 20 - 10 - 10 = 0 and 20 - 15 - 15
        // = -10.
        float spriteWidth, borderLeft, borderRight;
    };
    // Tile widths 0 and -10: one centre tile, the edges and the corners.
    for (const Case& c : {Case{20, 10, 10}, Case{20, 15, 15}})
    {
        Sprite& sprite =
            MakeSprite(m_Square, Rectf(0, 0, c.spriteWidth, 20), Vector4f(c.borderLeft, 10, c.borderRight, 10));
        Image* const image = MakeSpriteImage(sprite, Image::Type::Tiled);
        const Vertices vertices = Populate(image);
        // One centre, four edges and four corners are nine quads, or 36 vertices. The centre comes
        // first, so vertices 0 and 2 are its lower left and upper right corners; with borders of
        // 15 they lie at x = -35 and 35.
        EXPECT_EQ(36u, vertices.size()) << c.borderLeft;
        EXPECT_EQ(-50.0f + c.borderLeft, vertices[0].x) << c.borderLeft;
        EXPECT_EQ(50.0f - c.borderRight, vertices[2].x) << c.borderLeft;
    }

    // Tiles 30 wide over 80: two whole ones, then two thirds of the third,
    // its uvs cut alike.
    Sprite& tile = MakeSprite(m_Square, Rectf(0, 0, 50, 50), Vector4f(10, 10, 10, 10));
    Image* const row = MakeSpriteImage(tile, Image::Type::Tiled, 100, 50);
    row->set_fillCenter(true);
    const Vertices tiled = Populate(row);
    // This has to be an ASSERT, since the checks below index up to vertex 10 and would read past
    // the end of a shorter mesh.
    ASSERT_GE(tiled.size(), 12u);
    // The first tile starts inside the borders, at -50 + 10 = -40 and -25 + 10 = -15, with uvs of
    // 10 / 100 = 0.1.
    EXPECT_EQ((UIMeshVertex{-40, -15, 0.1f, 0.1f}), tiled[0]);
    // Each tile takes four vertices and its upper right corner is the third, hence the indices 2,
    // 6 and 10. The third tile would end at 50 but is cut at the border, at 40.
    EXPECT_EQ(-10.0f, tiled[2].x);
    EXPECT_EQ(20.0f, tiled[6].x);
    EXPECT_EQ(40.0f, tiled[10].x);
    // 20 of the 30 units remain, so u ends at 0.1 + 0.3 * 2 / 3 = 0.3. The height of 50 - 20 = 30
    // fits one whole tile, so v still reaches 0.4.
    EXPECT_FLOAT_EQ(0.1f + 0.3f * 20.0f / 30.0f, tiled[10].u);
    EXPECT_FLOAT_EQ(0.4f, tiled[10].v);

    // A tile 0.001 wide would make 80,000 quads a row.
    Sprite& tiny = MakeSprite(m_Square, Rectf(0, 0, 20.001f, 20), Vector4f(10, 10, 10, 0));
    Image* const image = MakeSpriteImage(tiny, Image::Type::Tiled);
    // The capture has to exist before the update that builds the mesh, or the message would be
    // missed.
    LogCapture log;
    PerformUpdate();
    EXPECT_EQ(1, CountContaining(log, Image::kTooManyTilesText));
    // Image has to stop by itself before VertexHelper reaches its own limit, so only the image's
    // message may appear.
    EXPECT_EQ(0, CountContaining(log, VertexHelper::kTooManyVerticesText));
    Refresh(*m_Canvas);
    // 64996 is 16249 quads of four, so the mesh ends on a whole quad.
    EXPECT_EQ(64996, RendererOf(NativeObject(image)).GetReportedVertexCount());
}

TEST_F(ImageTest, PreserveAspectCentresTheSpriteAndNativeSizeFollowsPixelsPerUnit)
{
    Image* const image = MakeSpriteImage(SquareSprite(), Image::Type::Simple, 200, 100);
    image->set_preserveAspect(true);
    // A square sprite in a 200 x 100 rect is held to 100 x 100 and centred, which leaves 50 units
    // free on each side.
    EXPECT_EQ((Vertices{{-50, -50, 0, 0}, {-50, 50, 0, 1}, {50, 50, 1, 1}, {50, -50, 1, 0}}), Populate(image));

    Sprite& dense = MakeSprite(m_Square, Rectf(0, 0, 64, 32), Vector4f(4, 2, 4, 2), Vector4f(0, 0, 0, 0), 200.0f);
    image->set_sprite(SpriteWrapper(dense));
    // The sprite's 200 pixels per unit come out as 2 for the image, and sizes are divided by that:
    // 64 / 2 = 32 and 32 / 2 = 16.
    EXPECT_EQ(2.0f, image->get_pixelsPerUnit());
    image->SetNativeSize();
    const Vector2 size = RectWrapper(NativeObject(image))->get_sizeDelta();
    EXPECT_EQ(32.0f, size.x);
    EXPECT_EQ(16.0f, size.y);
    EXPECT_EQ(32.0f, image->get_preferredWidth());
    image->set_type(Image::Type::Sliced);
    // A sliced image asks only for room for its borders, (4 + 4) / 2 = 4, and not for the whole
    // sprite.
    EXPECT_EQ(4.0f, image->get_preferredWidth());
}

TEST_F(ImageTest, PaddingIsLeftTransparentAroundTheSimpleQuad)
{
    Sprite& padded = MakeSprite(m_Square, Rectf(0, 0, 100, 100), Vector4f(0, 0, 0, 0), Vector4f(10, 20, 30, 40));
    Image* const image = MakeSpriteImage(padded, Image::Type::Simple);
    const Vertices vertices = Populate(image);
    ASSERT_EQ(4u, vertices.size());
    // The padding is left, bottom, right, top. The quad starts at -50 + 10 = -40 and -50 + 20 =
    // -30 and ends at 50 - 30 = 20 and 50 - 40 = 10, with the uvs cut in the same proportion.
    EXPECT_EQ((UIMeshVertex{-40, -30, 0.1f, 0.2f}), vertices[0]);
    EXPECT_FLOAT_EQ(20.0f, vertices[2].x);
    EXPECT_FLOAT_EQ(10.0f, vertices[2].y);
    EXPECT_FLOAT_EQ(0.7f, vertices[2].u);
    EXPECT_FLOAT_EQ(0.6f, vertices[2].v);
}

TEST_F(ImageTest, TheAlphaHitTestSamplesTheActiveSpriteAgainstTheThreshold)
{
    // The alpha is 0.4 throughout, so the answers depend on the threshold and not on which pixel
    // is sampled.
    Texture2D& faint = MakeTexture(100, 100, ColorRGBAf(1, 1, 1, 0.4f));
    Image* const image = MakeSpriteImage(MakeSprite(&faint, Rectf(0, 0, 100, 100)), Image::Type::Simple);
    const Vector2 inside{200, 300};
    // With the default threshold the texture is not read, so an unreadable one causes no message.
    faint.SetIsReadable(false);
    LogCapture log;
    EXPECT_TRUE(image->IsRaycastLocationValid(inside, nullptr));
    EXPECT_EQ(0, CountContaining(log, Image::kAlphaHitTestFailedText));

    image->set_eventAlphaThreshold(0.5f);
    // When the pixel can't be read, the hit counts as valid and the failure is logged, so the
    // image stays clickable.
    EXPECT_TRUE(image->IsRaycastLocationValid(inside, nullptr));
    EXPECT_EQ(1, CountContaining(log, Image::kAlphaHitTestFailedText));
    faint.SetIsReadable(true);
    // Once readable, 0.4 is below the threshold of 0.5 and the hit is refused; at 0.3 it passes.
    EXPECT_FALSE(image->IsRaycastLocationValid(inside, nullptr));
    image->set_eventAlphaThreshold(0.3f);
    EXPECT_TRUE(image->IsRaycastLocationValid(inside, nullptr));

    // Only an override sprite, sliced: mapped through the override.
    Image* const overridden = MakeImage("overridden", *m_Origin, 0, 0, 100, 100);
    overridden->set_type(Image::Type::Sliced);
    overridden->set_overrideSprite(SpriteWrapper(MakeSprite(&faint, Rectf(0, 0, 100, 100), Vector4f(5, 5, 5, 5))));
    overridden->set_eventAlphaThreshold(0.5f);
    EXPECT_FALSE(overridden->IsRaycastLocationValid(inside, nullptr));
}

TEST_F(ImageTest, AnImageWithoutSpriteDrawsTheDefaultQuadWithTheWhiteTexture)
{
    Image* const image = MakeImage("image", *m_Origin, 0, 0, 100, 100);
    EXPECT_EQ(TextureWrapper(*m_White), image->get_mainTexture());
    EXPECT_EQ((Vertices{{-50, -50, 0, 0}, {-50, 50, 0, 1}, {50, 50, 1, 1}, {50, -50, 1, 0}}), Populate(image));
    // With no sprite there is no natural size, so the preferred width is 0 although a full quad is
    // still drawn.
    EXPECT_EQ(0.0f, image->get_preferredWidth());
}

TEST_F(ImageTest, RawImagesMapTheirUvRectOntoTheQuad)
{
    RawImage* const raw = MakeRawImage("raw", *m_Origin, 0, 0, 100, 100);
    EXPECT_EQ(TextureWrapper(*m_White), raw->get_mainTexture());
    struct Case
    {
        DerozEngine::Rect uv;
        Vertices expected;
    };
    // The first rect shows the right half of the texture, u from 0.5 to 1. The second has a
    // negative width, so u runs from 1 down to 0 and the picture is mirrored while the positions
    // stay the same.
    const Case cases[] = {
        {DerozEngine::Rect{0.5f, 0, 0.5f, 1},
         {{-50, -50, 0.5f, 0}, {-50, 50, 0.5f, 1}, {50, 50, 1, 1}, {50, -50, 1, 0}}},
        {DerozEngine::Rect{1, 0, -1, 1}, {{-50, -50, 1, 0}, {-50, 50, 1, 1}, {50, 50, 0, 1}, {50, -50, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        raw->set_uvRect(c.uv);
        EXPECT_EQ(c.expected, Populate(raw)) << c.uv.m_Width;
    }

    Texture2D& wide = MakeTexture(256, 128, ColorRGBAf(1, 0, 0, 1));
    raw->set_texture(TextureWrapper(wide));
    raw->set_uvRect(DerozEngine::Rect{0, 0, 0.5f, 0.5f});
    DerozEngine::RectTransform* const rect = RectWrapper(NativeObject(raw));
    // The anchors are spread first so that the check below can show SetNativeSize bringing them
    // together again. The size is that of the visible part: 256 * 0.5 = 128 by 128 * 0.5 = 64.
    rect->set_anchorMax(Vector2{1, 1});
    raw->SetNativeSize();
    EXPECT_EQ(128.0f, rect->get_sizeDelta().x);
    EXPECT_EQ(64.0f, rect->get_sizeDelta().y);
    EXPECT_EQ(0.0f, rect->get_anchorMax().x);

    // The update clears the dirty flags left by the changes above. Assigning the texture already
    // in use must then leave both clear, so that it causes no rebuild.
    PerformUpdate();
    raw->set_texture(TextureWrapper(wide));
    EXPECT_FALSE(raw->m_VertsDirty);
    EXPECT_FALSE(raw->m_MaterialDirty);
}

// A quad of four vertices of alpha 128 at (0, 0), (0, 1), (1, 1), (1, 0).
VertexHelper* QuadHelper()
{
    // The caller owns the helper and has to call Dispose on it when done, as the tests below do.
    VertexHelper* const helper = VertexHelper::New();
    for (int corner = 0; corner < 4; ++corner)
        helper->AddVert(Vector3{float(corner >= 2), float(corner == 1 || corner == 2), 0.0f},
                        Color32{255, 255, 255, 128}, Vector2{0.0f, 0.0f});
    helper->AddTriangle(0, 1, 2);
    helper->AddTriangle(2, 3, 0);
    return helper;
}

TEST_F(ImageTest, AShadowPutsAnOffsetCopyBehindAndAnOutlineFour)
{
    Image* const image = MakeImage("image", *m_Origin, 0, 0, 100, 100);
    auto* const shadow = Add<DerozEngine::UI::Shadow>(NativeObject(image));
    VertexHelper* const helper = QuadHelper();
    shadow->ModifyMesh(helper);
    // The effect works on a flat triangle list with no shared vertices: the quad's 4 vertices
    // become 6, and the copy makes 12.
    ASSERT_EQ(12, helper->get_currentVertCount());
    EXPECT_EQ(12, helper->get_currentIndexCount());
    const Vertices vertices = VerticesOf(helper);
    // Stream order of the quad: 0, 1, 2, 2, 3, 0; the shadow first.
    EXPECT_EQ((UIMeshVertex{1, -1, 0, 0}), vertices[0]);
    EXPECT_EQ((UIMeshVertex{2, 0, 0, 0}), vertices[2]);
    EXPECT_EQ((UIMeshVertex{0, 0, 0, 0}), vertices[6]);
    DerozEngine::UIVertex shadowVertex{};
    helper->PopulateUIVertex(shadowVertex, 0);
    // The copy takes the shadow's black, while its alpha comes to about half of the 128 that
    // QuadHelper gives the quad.
    EXPECT_EQ(63, shadowVertex.color.a);
    EXPECT_EQ(0, shadowVertex.color.r);
    helper->Dispose();

    auto* const outline = Add<DerozEngine::UI::Outline>(NativeObject(image));
    VertexHelper* const outlined = QuadHelper();
    outline->ModifyMesh(outlined);
    // Four copies and the original, at six vertices each, make 30. Each block starts at a multiple
    // of 6, and the original comes last, at 24. The shadow on the same object adds nothing,
    // because ModifyMesh is called on the outline alone.
    EXPECT_EQ(30, outlined->get_currentVertCount());
    const Vertices outlineVertices = VerticesOf(outlined);
    EXPECT_EQ((UIMeshVertex{1, -1, 0, 0}), outlineVertices[0]);
    EXPECT_EQ((UIMeshVertex{1, 1, 0, 0}), outlineVertices[6]);
    EXPECT_EQ((UIMeshVertex{-1, -1, 0, 0}), outlineVertices[12]);
    EXPECT_EQ((UIMeshVertex{-1, 1, 0, 0}), outlineVertices[18]);
    EXPECT_EQ((UIMeshVertex{0, 0, 0, 0}), outlineVertices[24]);
    outlined->Dispose();

    // Distances are limited to 600, so 1000 is cut back while -5 is kept, sign included.
    shadow->set_effectDistance(Vector2{1000, -5});
    EXPECT_EQ(600.0f, shadow->get_effectDistance().x);
    EXPECT_EQ(-5.0f, shadow->get_effectDistance().y);
}

TEST_F(ImageTest, PositionAsUV1CopiesEachPosition)
{
    Image* const image = MakeImage("image", *m_Origin, 0, 0, 100, 100);
    auto* const effect = Add<DerozEngine::UI::PositionAsUV1>(NativeObject(image));
    VertexHelper* const empty = VertexHelper::New();
    // A mesh without vertices must pass through unchanged.
    effect->ModifyMesh(empty);
    EXPECT_EQ(0, empty->get_currentVertCount());
    empty->Dispose();

    VertexHelper* const helper = QuadHelper();
    effect->ModifyMesh(helper);
    for (int32_t index = 0; index < 4; ++index)
    {
        DerozEngine::UIVertex vertex{};
        helper->PopulateUIVertex(vertex, index);
        EXPECT_EQ(vertex.position.x, vertex.uv1.x) << index;
        EXPECT_EQ(vertex.position.y, vertex.uv1.y) << index;
    }
    helper->Dispose();
}

std::string ImageText(const System::String* text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    // Returning a std::string copies the text, so the result outlives the local buffer.
    return buffer;
}

std::string ImageMenuPathOf(const ManagedClass* klass)
{
    for (const ManagedAttribute& attribute : klass->attributes)
    {
        // The class comparison is what makes the static_cast valid, so it has to come before the
        // attribute is created and read. With no match the function returns an empty string, which
        // fails the test's comparison.
        if (attribute.klass == DerozEngine::ComponentMenuAttribute::s_Class)
            return ImageText(static_cast<DerozEngine::ComponentMenuAttribute*>(attribute.create())->m_MenuPath);
    }
    return "";
}

std::string ImageFieldFormerName(const ManagedClass* klass, const char* fieldName)
{
    for (const ManagedField* const field : klass->fields)
    {
        for (const ManagedAttribute& attribute : field->attributes)
        {
            // The attribute must sit on the named field itself; the same attribute on another
            // field is passed over.
            if (field->name == fieldName && attribute.klass == DerozEngine::FormerlySerializedAsAttribute::s_Class)
                return ImageText(
                    static_cast<DerozEngine::FormerlySerializedAsAttribute*>(attribute.create())->m_oldName);
        }
    }
    return "";
}

TEST_F(ImageTest, MaskAndImageComponentsKeepTheirMenuEntriesAndFormerNames)
{
    EXPECT_EQ("UI/Image", ImageMenuPathOf(Image::s_Class));
    EXPECT_EQ("UI/Raw Image", ImageMenuPathOf(RawImage::s_Class));
    EXPECT_EQ("UI/Mask", ImageMenuPathOf(DerozEngine::UI::Mask::s_Class));
    EXPECT_EQ("UI/2D Rect Mask", ImageMenuPathOf(DerozEngine::UI::RectMask2D::s_Class));
    EXPECT_EQ("UI/Effects/Shadow", ImageMenuPathOf(DerozEngine::UI::Shadow::s_Class));
    EXPECT_EQ("UI/Effects/Outline", ImageMenuPathOf(DerozEngine::UI::Outline::s_Class));
    EXPECT_EQ("UI/Effects/Position As UV1", ImageMenuPathOf(DerozEngine::UI::PositionAsUV1::s_Class));
    // A former name lets data saved under the old field name still load, so these strings must not
    // change along with the fields.
    EXPECT_EQ("m_Frame", ImageFieldFormerName(Image::s_Class, "m_Sprite"));
    EXPECT_EQ("m_Tex", ImageFieldFormerName(RawImage::s_Class, "m_Texture"));
    EXPECT_EQ("m_ShowGraphic", ImageFieldFormerName(DerozEngine::UI::Mask::s_Class, "m_ShowMaskGraphic"));
}
} // namespace
