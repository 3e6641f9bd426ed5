/*
 * Covers the two sources of a sprite's physics shape: the boundary edges of a polygon mesh, and
 * the traced outline of the cropped texture for other sprites. A fake tracer stands in for the
 * real one, recording the crop and the arguments it receives and answering fixed paths. The tests
 * can thus check the cropping, the argument mapping and the conversion to units apart from the
 * tracing itself. Its call count shows when tracing was skipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Sprites/SpritePhysicsShape.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteTestSupport.h"

namespace
{
// Gives a path the vector type that googletest can compare and print.
std::vector<Vector2f> PathPoints(const SpritePath& path)
{
    return std::vector<Vector2f>(path.begin(), path.end());
}
} // namespace

class SpritePhysicsShapeTests : public SpriteFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and the fake is installed on top of it; TearDown undoes
        // this in reverse.
        SpriteFixture::SetUp();
        SetOutlineTracer(&tracer);
    }
    void TearDown() override
    {
        // The tracer is a member of the test object. Clearing the registration here keeps later
        // tests from calling into a destroyed fake.
        SetOutlineTracer(nullptr);
        SpriteFixture::TearDown();
    }

    // googletest builds a new fixture object for each test, so the recorded values and traceCount
    // start from zero.
    FakeOutlineTracer tracer;
};

TEST_F(SpritePhysicsShapeTests, MeshBoundaryDropsSharedEdgesAndKeepsOnePathPerBoundary)
{
    // A quad of two triangles: the diagonal counts twice.
    const std::vector<Vector3f> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Sprite& square = MakeSprite(quad, {0, 1, 2, 0, 2, 3});
    square.SetIsPolygon(true);
    // A scale that would show: if it were applied, the corner (1, 1) would come out as (0.01,
    // 0.01).
    square.SetPixelsToUnits(100);
    SpritePathList paths;
    square.GeneratePhysicsShape(200, true, 0, 0.25f, paths);
    ASSERT_EQ(paths.size(), 1u);
    // Unscaled: polygon meshes are already in units.
    EXPECT_EQ(PathPoints(paths[0]), (std::vector<Vector2f>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));

    // A ring: outer square 0-3, inner square 4-7, eight triangles between.
    const std::vector<Vector3f> ring = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0},
                                        {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}};
    // The triangles have 24 edge uses. Eight edges between the squares are used twice and cancel,
    // which leaves the four outer and four inner edges, each used once.
    Sprite& frame = MakeSprite(ring, {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7});
    frame.SetIsPolygon(true);
    // Emptied so that the count below comes from this call alone.
    paths.clear();
    frame.GeneratePhysicsShape(200, true, 0, 0.25f, paths);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].size() + paths[1].size(), 8u);
    for (const SpritePath& path : paths)
    {
        ASSERT_EQ(path.size(), 4u);
        // The order of the two paths is left open, so the first point tells which one this is:
        // outer corners have x 0 or 3, inner ones 1 or 2. The other points must agree, or the
        // loops were mixed.
        const bool outer = path[0].x == 0.0f || path[0].x == 3.0f;
        for (const Vector2f& point : path)
            EXPECT_EQ(point.x == 0.0f || point.x == 3.0f, outer);
    }

    // No triangles: one empty path.
    Sprite& empty = MakeSprite(quad, {});
    empty.SetIsPolygon(true);
    paths.clear();
    empty.GeneratePhysicsShape(200, true, 0, 0.25f, paths);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0].empty());
    // Polygon sprites take their shape from the mesh, so none of the three calls above reached the
    // tracer.
    EXPECT_EQ(tracer.traceCount, 0);
}

// The function returns true when the rectangle is outside. Otherwise low edges round down and high
// edges round up: x from 2.5 to 6.5 gives 2 to 7, y from 1 to 4.2 gives 1 to 5. On the 64-wide
// texture a right edge of 65 is clamped to 64, while 66 is refused. Only the high sides have this
// tolerance; even x = -0.5 is refused.
TEST_F(SpritePhysicsShapeTests, PixelBoundsTolerateOnePixelOfOverhang)
{
    struct Case
    {
        const char* what;
        Rectf rect;
        bool outside;
        SpritePixelBounds bounds;
    };
    const Case cases[] = {
        {"inside", {2.5f, 1.0f, 4.0f, 3.2f}, false, {2, 1, 7, 5}},
        {"one pixel right, clamped", {60.0f, 0.0f, 5.0f, 8.0f}, false, {60, 0, 64, 8}},
        {"one pixel up, clamped", {0.0f, 30.0f, 4.0f, 3.0f}, false, {0, 30, 4, 32}},
        {"two pixels right", {60.0f, 0.0f, 6.0f, 8.0f}, true, {}},
        {"negative x", {-0.5f, 0.0f, 4.0f, 4.0f}, true, {}},
        {"negative y", {0.0f, -1.0f, 4.0f, 4.0f}, true, {}},
    };
    for (const Case& c : cases)
    {
        SpritePixelBounds bounds{};
        EXPECT_EQ(RectToPixelBounds(64, 32, c.rect, bounds), c.outside) << c.what;
        // A refused rectangle has no bounds worth comparing.
        if (c.outside)
            continue;
        EXPECT_EQ(bounds.x0, c.bounds.x0) << c.what;
        EXPECT_EQ(bounds.y0, c.bounds.y0) << c.what;
        EXPECT_EQ(bounds.x1, c.bounds.x1) << c.what;
        EXPECT_EQ(bounds.y1, c.bounds.y1) << c.what;
    }
}

TEST_F(SpritePhysicsShapeTests, TracedOutlineIsCroppedPlacedAtThePivotAndScaled)
{
    Texture2D& texture = MakePatterned(100, 60, TextureFormat::RGBA32);
    Sprite& sprite = Make<Sprite>();
    sprite.GetRenderData().texture = &texture;
    sprite.SetPixelsToUnits(100);
    sprite.SetExtrude(7);
    // Points in pixels of the crop, as a tracer reports them. The second path is there to show
    // that each answered path comes through.
    tracer.answer = {{{100, 25}, {0, 0}}, {{50, 25}}};

    struct Case
    {
        const char* what;
        Rectf rect;
        Vector2f pivotOffset;
        int extrude;
        float detail;
        // The extrude the tracer should receive: 0 is raised to 1, 40 is cut to 32, and -1 picks
        // the sprite's own 7.
        int tracedExtrude;
        // One minus the detail, with details above 1 taken as 1: 0.25 gives 0.75 and 2 gives 0. A
        // detail of -1 arrives as -1.
        float tolerance;
        Vector2f firstPoint; // in units
    };
    const Case cases[] = {
        // 100 x 50 crop at the centre: a point 50 px right of the pivot is 0.5 units.
        {"centred", {0, 0, 100, 50}, {0, 0}, 0, 0.25f, 1, 0.75f, {0.5f, 0.0f}},
        {"extrude 40", {0, 0, 100, 50}, {0, 0}, 40, 2.0f, 32, 0.0f, {0.5f, 0.0f}},
        {"negative extrude takes the sprite's", {0, 0, 100, 50}, {0, 0}, -1, -1.0f, 7, -1.0f, {0.5f, 0.0f}},
        // The pivot 10 px right of the centre of an 80 x 40 crop at (10, 5).
        {"offset pivot", {10, 5, 80, 40}, {10, 0}, 0, 0.25f, 1, 0.75f, {0.5f, 0.05f}},
    };
    for (const Case& c : cases)
    {
        sprite.SetRect(c.rect);
        sprite.SetOffset(c.pivotOffset);
        SpritePathList paths;
        sprite.GeneratePhysicsShape(200, true, c.extrude, c.detail, paths);
        ASSERT_EQ(paths.size(), 2u) << c.what;
        EXPECT_EQ(tracer.extrude, c.tracedExtrude) << c.what;
        EXPECT_FLOAT_EQ(tracer.tolerance, c.tolerance) << c.what;
        EXPECT_EQ(tracer.alphaThreshold, 200) << c.what;
        EXPECT_TRUE(tracer.detectHoles) << c.what;
        EXPECT_EQ(tracer.simplificationMode, 1) << c.what;
        EXPECT_EQ(tracer.factor, 1.0f) << c.what;
        // In the offset case the crop centre is (40, 20) and the pivot (50, 20), so the point
        // (100, 25) becomes (50, 5) pixels, or (0.5, 0.05) units.
        EXPECT_NEAR(paths[0][0].x, c.firstPoint.x, 1e-6f) << c.what;
        EXPECT_NEAR(paths[0][0].y, c.firstPoint.y, 1e-6f) << c.what;
    }

    // The crop of the last case: columns 10..90, rows 5..45 of the texture.
    EXPECT_EQ(tracer.width, 80);
    EXPECT_EQ(tracer.height, 40);
    const std::vector<uint8_t> bytes = TextureBytes(texture);
    // The source steps 100 pixels per row and the crop 80, so matching first and last rows show
    // that rows were picked by the texture's stride and packed without gaps.
    const size_t first = (size_t(5) * 100 + 10) * 4;
    ASSERT_EQ(tracer.traced.size(), size_t(80) * 40 * 4);
    EXPECT_TRUE(std::equal(bytes.begin() + first, bytes.begin() + first + 80 * 4, tracer.traced.begin()));
    const size_t last = (size_t(44) * 100 + 10) * 4;
    EXPECT_TRUE(std::equal(bytes.begin() + last, bytes.begin() + last + 80 * 4, tracer.traced.end() - 80 * 4));
}

TEST_F(SpritePhysicsShapeTests, NoPathsWithoutReadablePixelsOrInsideRectangle)
{
    Sprite& sprite = Make<Sprite>();
    sprite.SetRect(Rectf(0, 0, 8, 8));
    SpritePathList paths;
    {
        LogCapture log;
        // A sprite without a texture is an ordinary state: no paths, and nothing logged.
        sprite.GeneratePhysicsShape(200, true, 0, 0.25f, paths);
        EXPECT_TRUE(paths.empty());
        EXPECT_TRUE(log.Entries().empty()) << log.Text();
    }

    Texture2D& texture = MakePatterned(8, 8, TextureFormat::RGBA32);
    sprite.GetRenderData().texture = &texture;
    // Starts one pixel left of the texture, on the side that has no tolerance.
    sprite.SetRect(Rectf(-1, 0, 8, 8));
    sprite.GeneratePhysicsShape(200, true, 0, 0.25f, paths);
    EXPECT_TRUE(paths.empty());

    texture.SetIsReadable(false);
    texture.UploadTexture(false);
    // The last case depends on the CPU copy being gone after the upload, so this is checked before
    // the call.
    ASSERT_EQ(texture.GetTextureData(), nullptr);
    sprite.SetRect(Rectf(0, 0, 8, 8));
    // Opened only now, so that it holds just the output of the unreadable case.
    LogCapture log;
    sprite.GeneratePhysicsShape(200, true, 0, 0.25f, paths);
    EXPECT_TRUE(paths.empty());
    EXPECT_NE(log.Text().find("Sprite outline generation failed - could not read texture pixel data. Did you forget "
                              "to make the texture readable?"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(tracer.traceCount, 0);
}
