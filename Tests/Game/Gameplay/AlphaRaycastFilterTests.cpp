/*
 * Checks a filter that decides from a sprite's alpha whether a point on an image counts as a hit.
 * Sprites are faked: the engine's internal calls for texture, rectangle and border are replaced by
 * functions that look the sprite up in a table by instance ID. Destroying an object is replaced by
 * a recorder, so a test can see that the filter asked for its own removal while the object stays
 * usable. One test covers the mapping from image to texture coordinates alone; the others go
 * through IsOpaqueAt with a real texture.
 */
#include <map>

#include "Game/Gameplay/AlphaRaycastFilter.h"
#include "GameplayTestSupport.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Runtime/Mono/InternalCalls.h"

namespace
{
using DerozEngine::Vector2;
using game::gameplay::AlphaRaycastFilter;

// What the faked internal calls answer for one sprite. The border is in pixels, as on the engine's
// sprites.
struct FakeSprite
{
    DerozEngine::Texture2D* texture = nullptr;
    DerozEngine::Rect textureRect{};
    DerozEngine::Vector4 border{};
};
std::map<int32_t, FakeSprite> s_Sprites;
std::vector<DerozEngine::Object*> s_Destroyed;

// Throws std::out_of_range for a sprite that no test has entered in the table, rather than
// answering with empty values.
const FakeSprite& SpriteOf(DerozEngine::Sprite* sprite)
{
    return s_Sprites.at(sprite->GetInstanceID());
}
DerozEngine::Texture2D* FakeSpriteTexture(DerozEngine::Sprite* sprite)
{
    return SpriteOf(sprite).texture;
}
void FakeSpriteTextureRect(DerozEngine::Sprite* sprite, DerozEngine::Rect* rect)
{
    *rect = SpriteOf(sprite).textureRect;
}
void FakeSpriteBorder(DerozEngine::Sprite* sprite, DerozEngine::Vector4* border)
{
    *border = SpriteOf(sprite).border;
}
// Records the request and ignores the delay; the object is not destroyed.
void FakeDestroy(DerozEngine::Object* object, float)
{
    s_Destroyed.push_back(object);
}

constexpr int32_t kSimpleImage = 0;
constexpr int32_t kSlicedImageType = 1;

// A 256 x 64 texture, transparent but for the columns the tests mark, with
// a sprite over (16, 8, 200, 32) and 10-pixel borders.
class AlphaRaycastFilterTest : public GameplayTest
{
protected:
    static void SetUpTestSuite()
    {
        GameplayTest::SetUpTestSuite();
        // Internal calls are registered for the whole process, so the flag keeps a repeated run of
        // the suite from registering them again.
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        RegisterInternalCall("DerozEngine.Sprite::get_texture()", &FakeSpriteTexture);
        RegisterInternalCall("DerozEngine.Sprite::INTERNAL_get_textureRect(DerozEngine.Rect&)", &FakeSpriteTextureRect);
        RegisterInternalCall("DerozEngine.Sprite::INTERNAL_get_border(DerozEngine.Vector4&)", &FakeSpriteBorder);
        RegisterInternalCall("DerozEngine.Object::Destroy(DerozEngine.Object,System.Single)", &FakeDestroy);
    }

    void SetUp() override
    {
        GameplayTest::SetUp();
        s_Destroyed.clear();
        m_Texture = MakeTexture(256, 64, DerozEngine::Color{1, 1, 1, 0});
        auto* const sprite = static_cast<DerozEngine::Sprite*>(MakeSceneObject(DerozEngine::Sprite::s_Class));
        // Assigned by key, so an instance ID that comes round again in a later test replaces the
        // old entry.
        s_Sprites[sprite->GetInstanceID()] =
            FakeSprite{m_Texture, DerozEngine::Rect(16, 8, 200, 32), DerozEngine::Vector4(10, 10, 10, 10)};
        m_Filter = MakeComponent<AlphaRaycastFilter>();
        m_Filter->sprite = sprite;
    }

    // The colour stays white and just the alpha varies, which is the value a hit depends on.
    void Mark(const int x, const int y, const float alpha)
    {
        m_Texture->SetPixel(x, y, DerozEngine::Color{1, 1, 1, alpha});
    }

    DerozEngine::Texture2D* m_Texture = nullptr;
    AlphaRaycastFilter* m_Filter = nullptr;
};

TEST(AlphaRaycastFilterMappingTest, SimpleImagesScaleAndSlicedImagesKeepTheirBordersOneToOne)
{
    // A point at position at along an image of length size is mapped to texels that begin at start
    // and span extent; low and high are the borders at the two ends.
    struct Case
    {
        float at, size, start, extent, low, high;
        bool sliced;
        float expected;
    };
    // In the stretched case, 200 lies 190 into a middle of 400 - 20 = 380, which is half, and half
    // of the 180 middle texels after 16 + 10 gives 116. The rows with a middle of width 0 and a
    // size of 0 would divide by zero if they were not handled apart.
    const Case cases[] = {
        {50, 100, 16, 200, 10, 10, false, 116}, // centre of the rectangle, centre of the texels
        {5, 200, 16, 200, 10, 10, true, 21},    // left border: Tx + 5
        {195, 200, 16, 200, 10, 10, true, 211}, // right border: Tx + Tw - 5
        {200, 400, 16, 200, 10, 10, true, 116}, // stretched middle, scaled
        {-4, 200, 16, 200, 10, 10, true, 12},   // outside the rectangle: outside the texels
        {10, 20, 16, 200, 10, 10, true, 26},    // a centre without width: the middle's start
        {5, 0, 16, 200, 0, 0, false, 16},       // an empty simple rectangle
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected,
                        AlphaRaycastFilter::TextureCoordinate(c.at, c.size, c.start, c.extent, c.low, c.high, c.sliced))
            << c.at << " of " << c.size << (c.sliced ? " sliced" : "");
}

TEST_F(AlphaRaycastFilterTest, AHitNeedsAnAlphaAboveZeroUnderThePoint)
{
    // A simple 100 x 50 image's centre reads the texels' centre (116, 24).
    EXPECT_FALSE(m_Filter->IsOpaqueAt(Vector2(50, 25), Vector2(100, 50), kSimpleImage));
    // One step above zero in an 8-bit channel, so the threshold is zero itself and not some small
    // alpha. The row comes from 8 + 25 / 50 * 32 = 24.
    Mark(116, 24, 1.0f / 255.0f);
    EXPECT_TRUE(m_Filter->IsOpaqueAt(Vector2(50, 25), Vector2(100, 50), kSimpleImage));

    // Sliced, 200 x 40: x = 5 reads column 21, x = 195 column 211, the
    // middle row 24.
    EXPECT_FALSE(m_Filter->IsOpaqueAt(Vector2(5, 20), Vector2(200, 40), kSlicedImageType));
    // Row 24 again, now by the sliced route: y = 20 is halfway through the middle of 40 - 20, and
    // 8 + 10 + 0.5 * 12 = 24.
    Mark(21, 24, 1.0f);
    Mark(211, 24, 1.0f);
    EXPECT_TRUE(m_Filter->IsOpaqueAt(Vector2(5, 20), Vector2(200, 40), kSlicedImageType));
    EXPECT_TRUE(m_Filter->IsOpaqueAt(Vector2(195, 20), Vector2(200, 40), kSlicedImageType));
    // x = 60 falls in the middle, which is 180 wide in both image and texture, so it reads column
    // 26 + 50 = 76, which no test line marked.
    EXPECT_FALSE(m_Filter->IsOpaqueAt(Vector2(60, 20), Vector2(200, 40), kSlicedImageType));
    EXPECT_TRUE(s_Destroyed.empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AlphaRaycastFilterTest, AnUnreadableTextureLogsAnErrorAndRemovesTheFilter)
{
    // The texel under the point is opaque, so the false below can come only from the texture being
    // unreadable.
    Mark(116, 24, 1.0f);
    SetTextureReadable(m_Texture, false);
    EXPECT_FALSE(m_Filter->IsOpaqueAt(Vector2(50, 25), Vector2(100, 50), kSimpleImage));
    ASSERT_EQ(1u, Errors().size());
    // A find result of 0 means the message begins with this text; whatever follows it is left
    // open.
    EXPECT_EQ(0u, Errors()[0].find(AlphaRaycastFilter::kUnreadableText)) << Errors()[0];
    EXPECT_NE(std::string::npos, Errors()[0].find("is not readable")) << Errors()[0];
    EXPECT_EQ((std::vector<DerozEngine::Object*>{m_Filter}), s_Destroyed);
}

TEST_F(AlphaRaycastFilterTest, AMissingSpriteIsANullReference)
{
    m_Filter->sprite = nullptr;
    // The managed null reference reaches C++ as this wrapper type. It is an error for the caller
    // and, unlike an unreadable texture, does not remove the filter.
    EXPECT_THROW(m_Filter->IsOpaqueAt(Vector2(50, 25), Vector2(100, 50), kSimpleImage), AotExceptionWrapper);
    EXPECT_TRUE(s_Destroyed.empty());
}
} // namespace
