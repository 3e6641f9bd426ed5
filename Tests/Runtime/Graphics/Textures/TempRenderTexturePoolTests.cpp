/*
 * Checks how the pool of temporary render textures hands out, takes back and destroys its
 * textures. A texture moves from taken to free on Release, may be handed out again by a matching
 * Acquire, and is destroyed by ageing, by a level load or by ReleaseAll. Since a destroyed
 * texture's pointer must not be used, the tests note its instance ID beforehand and look that up
 * afterwards.
 */
#include <string>

#include "RenderTextureTestSupport.h"
#include "Runtime/Graphics/GraphicsModule.h"
#include "Runtime/Player/Levels/LevelTransition.h"
#include "Support/LogCapture.h"

class TempRenderTexturePoolTest : public RenderTextureFixture
{
protected:
    // Looks the pool up on each call and dereferences the result unchecked, so the pool has to
    // exist for as long as a test body runs.
    TempRenderTexturePool& Pool() { return *GetTempRenderTexturePool(); }
};

TEST_F(TempRenderTexturePoolTest, ReleasedTextureIsReusedWithClampAndNoAnisotropy)
{
    RenderTexture* const first = Pool().Acquire(512, 256, 2, 0, 0, 0, 1);
    ASSERT_NE(nullptr, first);
    // The number counts the textures made, so this expects a pool that has made none yet. The
    // reuse further down makes none, which is why the next new texture is number 2.
    EXPECT_STREQ("TempBuffer 1 512x256", first->GetName());
    EXPECT_TRUE(first->IsCreated());
    // Stands for a caller that leaves its own settings behind; the next Acquire has to undo both,
    // or they would leak into an unrelated use of the texture.
    first->SetWrapMode(kTexWrapRepeat);
    first->SetAnisoLevel(9);
    Pool().Release(first);

    RenderTexture* const again = Pool().Acquire(512, 256, 2, 0, 0, 0, 1);
    EXPECT_EQ(first, again);
    EXPECT_EQ(kTexWrapClamp, again->GetSettings().m_WrapMode);
    EXPECT_EQ(0, again->GetSettings().m_Aniso);

    // Another descriptor makes a new texture, counted on.
    RenderTexture* const other = Pool().Acquire(512, 256, 0, 0, kTempRenderTextureDeferCreation, 0, 1);
    ASSERT_NE(nullptr, other);
    EXPECT_STREQ("TempBuffer 2 512x256", other->GetName());
    EXPECT_FALSE(other->IsCreated());
    EXPECT_EQ(61, other->GetHideFlags());
}

TEST_F(TempRenderTexturePoolTest, FreeTextureIsDestroyedOnTheSixteenthStaleCall)
{
    RenderTexture* const texture = Pool().Acquire(64, 64, 0, 0, 0, 0, 1);
    ASSERT_NE(nullptr, texture);
    const int32_t id = texture->GetInstanceID();
    Pool().Release(texture);
    // Nothing acquires the texture in between, so each call adds to its age. Fifteen calls with a
    // limit of 15 leave it alive and the sixteenth removes it: the limit has to be passed, not
    // just reached.
    for (int frame = 0; frame < 15; ++frame)
        Pool().ReleaseStale(15);
    EXPECT_NE(nullptr, Object::IDToPointer(id));
    Pool().ReleaseStale(15);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(0, Pool().GetFreeCount());
}

TEST_F(TempRenderTexturePoolTest, TheResetAfterALevelLoadReleasesFreeTexturesWhileTheGraphicsHooksAreInstalled)
{
    RenderTexture* const freed = Pool().Acquire(64, 64, 0, 0, 0, 0, 1);
    RenderTexture* const taken = Pool().Acquire(32, 32, 0, 0, 0, 0, 1);
    ASSERT_NE(nullptr, freed);
    ASSERT_NE(nullptr, taken);
    const int32_t freedID = freed->GetInstanceID();
    Pool().Release(freed);

    InstallGraphicsPlayerHooks();
    ResetAfterLevelLoad();
    // No fatal assertion stands between installing and removing the hooks, so a failed check
    // cannot leave them installed for later tests.
    RemoveGraphicsPlayerHooks();
    EXPECT_EQ(nullptr, Object::IDToPointer(freedID)) << "free, and not used in the frame the reset begins";
    EXPECT_EQ(0, Pool().GetFreeCount());
    EXPECT_EQ(1, Pool().GetTakenCount()) << "a taken texture stays";

    Pool().Release(taken);
    // With the hooks gone, the reset no longer reaches the pool, so the texture just released
    // stays in the free list.
    ResetAfterLevelLoad();
    EXPECT_EQ(1, Pool().GetFreeCount()) << "removed with the other graphics player hooks";
}

TEST_F(TempRenderTexturePoolTest, SecondReleaseLogsAndChangesNothing)
{
    RenderTexture* const texture = Pool().Acquire(64, 64, 0, 0, 0, 0, 1);
    Pool().Release(texture);
    // Capturing starts after the first, valid release, so the text searched below comes from the
    // second one.
    LogCapture log;
    Pool().Release(texture);
    EXPECT_NE(std::string::npos,
              log.Text().find("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    // A second entry for the same texture would let two later Acquire calls hand it to two users
    // at once.
    EXPECT_EQ(1, Pool().GetFreeCount());
}

TEST_F(TempRenderTexturePoolTest, SizesComeFromTheCameraAndBadRequestsGetNothing)
{
    SetRenderTextureCameraHooks(RenderTextureCameraHooks{nullptr,
                                                         [](int& width, int& height)
                                                         {
                                                             width = 1136;
                                                             height = 640;
                                                             return true;
                                                         },
                                                         nullptr, nullptr});
    struct Case
    {
        int width;
        int height;
        uint32_t flags;
        int antiAliasing;
        int expectedWidth; // 0: none
        int expectedHeight;
    };
    // A zero side takes the whole camera size, so 0 x 256 gives 1136 x 640 and the 256 is ignored;
    // -2 divides it by two, giving 568 x 320. Three samples are refused, and so is a cube with
    // unequal sides. That also rules out a cube of camera size, as 1136 x 640 is not square, while
    // the 64 x 64 cube passes.
    const Case cases[] = {
        {0, 256, 0, 1, 1136, 640},
        {-2, -2, 0, 1, 568, 320},
        {64, 64, 0, 3, 0, 0},
        {64, 32, kTempRenderTextureCube, 1, 0, 0},
        {0, 0, kTempRenderTextureCube, 1, 0, 0},
        {64, 64, kTempRenderTextureCube, 1, 64, 64},
    };
    for (const Case& c : cases)
    {
        RenderTexture* const texture = Pool().Acquire(c.width, c.height, 0, 0, c.flags, 0, c.antiAliasing);
        if (c.expectedWidth == 0)
        {
            EXPECT_EQ(nullptr, texture) << c.width << "x" << c.height;
            continue;
        }
        ASSERT_NE(nullptr, texture) << c.width << "x" << c.height;
        EXPECT_EQ(c.expectedWidth, texture->GetWidth());
        EXPECT_EQ(c.expectedHeight, texture->GetHeight());
    }
    // Empty hooks leave no source for a camera size, so a request with a zero side can no longer
    // be resolved and gets null.
    SetRenderTextureCameraHooks(RenderTextureCameraHooks{});
    EXPECT_EQ(nullptr, Pool().Acquire(0, 256, 0, 0, 0, 0, 1));
}

TEST_F(TempRenderTexturePoolTest, ReleaseAllDestroysTakenAndFreeTextures)
{
    // One texture stays taken and one goes back to the pool, so that ReleaseAll has to empty both
    // lists, including a texture still in use.
    RenderTexture* const taken = Pool().Acquire(32, 32, 0, 0, 0, 0, 1);
    RenderTexture* const freed = Pool().Acquire(16, 16, 0, 0, 0, 0, 1);
    const int32_t takenID = taken->GetInstanceID();
    const int32_t freedID = freed->GetInstanceID();
    Pool().Release(freed);
    Pool().ReleaseAll();
    EXPECT_EQ(nullptr, Object::IDToPointer(takenID));
    EXPECT_EQ(nullptr, Object::IDToPointer(freedID));
    EXPECT_EQ(0, Pool().GetTakenCount());
    EXPECT_EQ(0, Pool().GetFreeCount());
}
