/*
 * Drives a VideoPlayer through loading, playback to a texture or a view, seeking, volume changes
 * and failed preparation, and checks its results, its delegate calls and the errors it prints. A
 * test writes a small clip or names a URL, and Load starts the preparation and turns the run loop
 * until it is idle, so readiness and delegate counts mean something only after Load returns.
 * Playback time is then set by hand on the underlying AVPlayer, which makes the frame that reaches
 * the texture predictable. The GL context, display manager, notification center and item failure
 * switch are shared state that the fixture sets up or resets around each test.
 */
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "Classes/Deroz/DisplayGlueGLES.h"
#include "Classes/Deroz/DisplayManager.h"
#include "Classes/Video/VideoPlayer.h"
#include "Platform/AVFoundation/Media.h"
#include "Platform/GLContext/GLContext.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
struct RecordingDelegate : VideoPlayerDelegate
{
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    void onPlayerError(const NSError* error) override
    {
        ++errors;
        lastErrorWasNull = error == nullptr;
    }
    int ready = 0;
    int finished = 0;
    int errors = 0;
    bool lastErrorWasNull = false;
};

// A player over a GL context that the main display's texture cache uses.
class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(InitializeGLDisplay());
        m_Context = CreateGLContext(GLContextParams{}, nullptr);
        ASSERT_NE(m_Context, nullptr);
        MakeGLContextCurrent(m_Context);
        SetGLESMasterContext(m_Context, 3);
        m_Player.delegate = &m_Delegate;
        VideoPlayer::ResetAudioRouteChangedForTests();
    }
    void TearDown() override
    {
        // The player lets go of its clip while the GL context still exists, and the loop is then
        // drained so that no queued work reaches a fixture that is already gone.
        m_Player.unloadPlayer();
        while (RunLoopRunOneTurn() > 0)
        {
        }
        DisplayManager::Destroy();
        SetGLESMasterContext(nullptr, 0);
        DestroyGLContext(m_Context);
        NSNotificationCenter::Reset();
        // The switch is static and would otherwise make items fail in whichever test runs next.
        AVPlayerItem::SetNextItemsFailForTests(false);
        for (const std::string& path : m_Files)
            std::remove(path.c_str());
    }

    // Writes a clip of 4 by 2 pixels at 10 frames per second with two audio tracks, so 5 frames
    // last 0.5 s. The path is remembered for TearDown to delete.
    std::string Clip(const char* name, uint32_t frames)
    {
        const std::string path = testing::TempDir() + name;
        EXPECT_TRUE(WriteClipFile(path.c_str(), 4, 2, 10, frames, 2));
        m_Files.push_back(path);
        return "file://" + path;
    }

    // Loads the URL and lets the main queue run until nothing is left.
    std::string Load(const std::string& url)
    {
        // Preparation errors are printed, so an empty result means a clean load. Only one stdout
        // capture can be active at a time, so a test may start its own only after this returns.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(m_Player.loadVideo(url.c_str()));
        while (RunLoopRunOneTurn() > 0)
        {
        }
        return testing::internal::GetCapturedStdout();
    }

    GLContext* m_Context = nullptr;
    RecordingDelegate m_Delegate;
    // Declared after the delegate and so destroyed before it, which keeps the player's delegate
    // pointer valid to the end.
    VideoPlayer m_Player;
    std::vector<std::string> m_Files;
};

TEST_F(VideoPlayerTest, AFilePlaysToTexturesInStepWithPlayback)
{
    EXPECT_EQ(Load(Clip("steps.clip", 5)), "");
    ASSERT_TRUE(m_Player.readyToPlay());
    EXPECT_EQ(m_Delegate.ready, 1);
    EXPECT_EQ(m_Player.videoSize().width, 4.0);
    EXPECT_DOUBLE_EQ(m_Player.durationSeconds(), 0.5);
    // Being ready is not enough for a texture: until playToTexture succeeds the answer is 0.
    EXPECT_EQ(m_Player.curFrameTexture(), 0U);
    ASSERT_TRUE(m_Player.playToTexture());
    EXPECT_TRUE(m_Player.isPlaying());
    AVPlayer* const player = m_Player.player();

    // Frames up to the playback time are read; the last one is shown. A
    // second request at the same time reads nothing.
    player->setCurrentTimeForTests(CMTimeMake(25, 100));
    const uintptr_t texture = m_Player.curFrameTexture();
    EXPECT_NE(texture, 0U);
    EXPECT_EQ(m_Player.curFrameTexture(), texture);
    EXPECT_EQ(m_Player.videoSize().height, 2.0);
    // The first frame after 0.25 s, frame 3 (0.3 s): its bytes are 3 * 16 + i.
    GLuint framebuffer = 0;
    // OpenGL ES cannot read a texture back directly, so it is attached to a temporary framebuffer
    // and read from there.
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(texture), 0);
    uint8_t rgba[4 * 2 * 4] = {};
    glReadPixels(0, 0, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // Frame 3 starts at byte value 48, so byte 2 of the first pixel is 50.
    EXPECT_EQ(rgba[0], 48 + 2);                 // red comes from the BGRA pixel's byte 2
    // The buffer has 32 bytes, so this is index 30, the blue of the eighth pixel. Its source is
    // byte 28 of the frame: 48 + 28 = 76.
    EXPECT_EQ(rgba[sizeof(rgba) - 2], 48 + 28); // blue from byte 0 of the last pixel

    // After an audio route change a stopped player resumes on the next request.
    m_Player.pause();
    EXPECT_FALSE(m_Player.isPlaying());
    NSNotificationCenter::postNotification(AVAudioSessionRouteChangeNotification, nullptr, nullptr);
    // Called for its side effect: the request itself restarts playback.
    m_Player.curFrameTexture();
    EXPECT_EQ(player->rate(), 1.0F);

    // Past the last frame: no texture.
    player->setCurrentTimeForTests(CMTimeMake(2, 1));
    EXPECT_EQ(m_Player.curFrameTexture(), 0U);

    // The count is checked without turning the run loop, so the finish must reach the delegate
    // during this call.
    m_Player.player()->currentItem()->playToEnd();
    EXPECT_EQ(m_Delegate.finished, 1);
    EXPECT_EQ(m_Delegate.errors, 0);
}

TEST_F(VideoPlayerTest, AStreamPlaysToAViewButNotToATexture)
{
    // The .invalid domain is reserved and never resolves, so no real server is involved.
    Load("https://media.invalid/live/stream.m3u8");
    ASSERT_TRUE(m_Player.readyToPlay());
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("https://media.invalid/live/stream.m3u8"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_Player.playToTexture());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[prepareReader]Error: non-file url. no video to texture.\n");
    // The flag starts out false, so true also proves that the delegate was called.
    EXPECT_TRUE(m_Delegate.lastErrorWasNull);

    VideoPlayerView* const view = NewWithLabel<VideoPlayerView>(MemoryLabel::Default, CGRect{{0, 0}, {320, 200}});
    EXPECT_TRUE(m_Player.playToView(view));
    EXPECT_EQ(view->player(), m_Player.player());
    // The player outlives its view: the seek below still has to work.
    UIView::Destroy(view);

    // Seeks go to whole seconds: 2.7 is cut to 2, not rounded to 3.
    m_Player.seekTo(2.7F);
    EXPECT_EQ(m_Player.player()->lastSeek().value, 2);
    EXPECT_EQ(m_Player.player()->lastSeek().timescale, 1);
    EXPECT_EQ(m_Player.durationSeconds(), 0.0);

    // TearDown unloads again, so a second unload must be harmless.
    m_Player.unloadPlayer();
    EXPECT_FALSE(m_Player.setAudioVolume(0.5F));
    EXPECT_EQ(m_Player.player(), nullptr);
}

TEST_F(VideoPlayerTest, AudioVolumeGoesToEveryAudioTrack)
{
    Load(Clip("volume.clip", 1));
    ASSERT_TRUE(m_Player.setAudioVolume(0.25F));
    const AVPlayerItem& item = *m_Player.player()->currentItem();
    ASSERT_EQ(item.audioMixCount(), 2);
    // The second track is checked because a mix that covered only the first would go unnoticed
    // otherwise.
    EXPECT_EQ(item.audioMixInput(1).trackID, 2);
    EXPECT_EQ(item.audioMixInput(1).volume, 0.25F);
}

TEST_F(VideoPlayerTest, FailedPreparationsAreReportedWithTheirCategory)
{
    const std::string garbage = testing::TempDir() + "garbage.clip";
    FILE* const file = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a clip at all, not at all", file);
    std::fclose(file);
    m_Files.push_back(garbage);

    struct Case
    {
        std::string url;
        bool itemFails;
        const char* printed;
        bool nullError;
    };
    const Case cases[] = {
        {"file://" + testing::TempDir() + "missing.clip", false,
         "[prepareAsset]Error: The file could not be opened.\nThe file does not exist.\n", false},
        {"file://" + garbage, false, "[prepareAsset]Error: Item cannot be played\n", true},
        {Clip("fails.clip", 1), true, "[prepareAsset]Error: The operation could not be completed\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        m_Player.unloadPlayer();
        // Assignment clears the counters but keeps the object's address, so the player's delegate
        // pointer stays good.
        m_Delegate = RecordingDelegate{};
        // Must be set before Load, which creates the item. The third clip is well formed and fails
        // only because of this switch.
        AVPlayerItem::SetNextItemsFailForTests(c.itemFails);
        EXPECT_EQ(Load(c.url), c.printed);
        EXPECT_EQ(m_Delegate.errors, 1);
        EXPECT_EQ(m_Delegate.lastErrorWasNull, c.nullError);
        EXPECT_FALSE(m_Player.readyToPlay());
    }
}

TEST(VideoPlayerAspectTest, AspectFillOnlyWhereTheShapesMatch)
{
    struct Case
    {
        CGSize screen;
        bool fill;
    };
    // 1920:1080 and 1280:720 are both 1.778. 1024:768 is 1.333, and even 568:320, at 1.775, is too
    // far off to fill.
    for (const Case c : {Case{{1280, 720}, true}, Case{{1024, 768}, false}, Case{{568, 320}, false}})
        EXPECT_EQ(VideoPlayer::CheckScalingModeAspectFill(CGSize{1920, 1080}, c.screen), c.fill) << c.screen.width;
}
} // namespace
