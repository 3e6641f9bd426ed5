#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"

namespace
{
// Colliders added beside a real sprite renderer, as the add-component path
// resets them.
class ColliderFittingTests : public Physics2DSceneTest
{
protected:
    void SetUp() override
    {
        gSceneTestsUseRendererStandIns = false;
        Physics2DSceneTest::SetUp();
        CreateRendererScene();
    }

    void TearDown() override
    {
        Physics2DSceneTest::TearDown();
        DestroyRendererScene();
        gSceneTestsUseRendererStandIns = true;
    }

    void RegisterTestClasses() override
    {
        Physics2DSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(Renderer::kClassID, &Renderer::RegisterClassInfo, &Renderer::InitializeClass, nullptr,
                               &Renderer::CleanupClass);
        RegisterClassCallbacks(Sprite::kClassID, &Sprite::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClassInfo,
                               &SpriteRenderer::InitializeClass, nullptr, &SpriteRenderer::CleanupClass);
    }

    // A 200 x 400 pixel sprite at 100 pixels per unit whose pivot is its
    // bottom-left corner: local bounds (0, 0) to (2, 4). A polygon sprite's
    // mesh is the same rectangle; any other sprite has no texture to trace.
    static Sprite& MakeSprite(const bool polygon)
    {
        Sprite& sprite = *static_cast<Sprite*>(
            Object::CreateByClassID(Sprite::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        sprite.SetRect(Rectf(0.0f, 0.0f, 200.0f, 400.0f));
        sprite.SetOffset(Vector2f(-100.0f, -200.0f));
        sprite.SetPixelsToUnits(100.0f);
        sprite.SetIsPolygon(polygon);
        if (polygon)
        {
            SharedSpriteRenderData& data = *sprite.GetRenderData().GetSharedData();
            for (const Vector3f& corner : {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 4, 0), Vector3f(0, 4, 0)})
                data.vertices.push_back(SpriteVertex{corner, Vector2f(0, 0)});
            for (const uint16_t index : {0, 1, 2, 0, 2, 3})
                data.indices.push_back(index);
        }
        return sprite;
    }

    template <class T>
    static T& AddColliderBesideSprite(const Sprite* sprite)
    {
        Deroz::GameObject* const gameObject = MakeGameObject("Sprite", {SpriteRenderer::kClassID});
        SpriteRenderer& renderer = ComponentOf<SpriteRenderer>(*gameObject);
        renderer.ResetToDefaults();
        if (sprite != nullptr)
            renderer.SetSprite(sprite->GetInstanceID());
        T& collider = AddComponent<T>(*gameObject);
        collider.ResetToDefaults();
        return collider;
    }
};

TEST_F(ColliderFittingTests, BoxCircleAndEdgeFitTheSpriteBounds)
{
    const Sprite& sprite = MakeSprite(false);
    const auto& box = AddColliderBesideSprite<BoxCollider2D>(&sprite);
    EXPECT_EQ(box.GetSize(), Vector2f(2.0f, 4.0f));
    EXPECT_EQ(box.GetOffset(), Vector2f(1.0f, 2.0f));

    const auto& circle = AddColliderBesideSprite<CircleCollider2D>(&sprite);
    EXPECT_EQ(circle.GetRadius(), 2.0f);
    EXPECT_EQ(circle.GetOffset(), Vector2f(1.0f, 2.0f));

    const auto& edge = AddColliderBesideSprite<EdgeCollider2D>(&sprite);
    ASSERT_EQ(edge.GetPoints().size(), 2u);
    EXPECT_EQ(edge.GetPoints()[0], Vector2f(0.0f, 2.0f));
    EXPECT_EQ(edge.GetPoints()[1], Vector2f(2.0f, 2.0f));
}

TEST_F(ColliderFittingTests, PolygonTakesThePolygonSpritesOutline)
{
    auto& polygon = AddColliderBesideSprite<PolygonCollider2D>(&MakeSprite(true));
    ASSERT_EQ(polygon.GetPolygon().GetPathCount(), 1u);
    const Polygon2D::Path& path = polygon.GetPolygon().GetPath(0);
    ASSERT_EQ(path.size(), 4u);
    for (const Vector2f& corner : {Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 4), Vector2f(0, 4)})
    {
        int matches = 0;
        for (const Vector2f& point : path)
            matches += point == corner ? 1 : 0;
        EXPECT_EQ(matches, 1) << corner.x << ", " << corner.y;
    }
    polygon.Recreate(false, nullptr);
    ASSERT_EQ(polygon.GetFixtures().size(), 1u);
}

TEST_F(ColliderFittingTests, PolygonFallsBackToAPentagonOverTheBounds)
{
    // No outline to take: a sprite without a texture, then no sprite at all.
    for (const bool withSprite : {true, false})
    {
        const Sprite* const sprite = withSprite ? &MakeSprite(false) : nullptr;
        const auto& polygon = AddColliderBesideSprite<PolygonCollider2D>(sprite);
        ASSERT_EQ(polygon.GetPolygon().GetPathCount(), 1u) << withSprite;
        const Polygon2D::Path& path = polygon.GetPolygon().GetPath(0);
        ASSERT_EQ(path.size(), 5u);
        if (withSprite)
        {
            // Radius max(1, 2) from the centre (1, 2), first point on top.
            EXPECT_NEAR(path[0].x, 1.0f, 1e-5f);
            EXPECT_NEAR(path[0].y, 4.0f, 1e-5f);
            EXPECT_GT(path[1].x, 1.0f);
        }
        else
        {
            // A renderer without a sprite has empty bounds: radius 0 becomes 1.
            EXPECT_NEAR(std::hypot(path[0].x, path[0].y), 1.0f, 1e-5f);
        }
    }
}
} // namespace
