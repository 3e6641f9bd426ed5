#pragma once

#include <cstdint>

#include "Classes/Deroz/CVTextureCache.h"
#include "Platform/AVFoundation/Media.h"
#include "Platform/UIKit/Views.h"

class AVAssetReader;
class AVPlayer;
class AVPlayerItem;
class AVURLAsset;
class CMSampleBuffer;
struct NSNotification;

// Each call is the last thing the player does in its step: the delegate may
// unload and free the player in it.
class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // error is null for failures the player found itself.
    virtual void onPlayerError(const NSError* error) = 0;
};

// A view whose layer shows a player's video.
class VideoPlayerView : public UIView
{
public:
    explicit VideoPlayerView(const CGRect& frame) : UIView(frame) {}
    ~VideoPlayerView() override { setPlayer(nullptr); }
    AVPlayer* player() const { return m_Player; }
    void setPlayer(AVPlayer* player);

private:
    AVPlayer* m_Player = nullptr;
};

// Plays one movie file or stream into a VideoPlayerView, or (a local file)
// into textures decoded in step with playback. Main thread only.
class VideoPlayer
{
public:
    static constexpr int kStatusContext = 1;
    static constexpr int kCurrentItemContext = 2;

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Not owned; outlives the player or is cleared first.
    VideoPlayerDelegate* delegate = nullptr;

    bool loadVideo(const char* url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool playVideoPlayer();
    uintptr_t curFrameTexture();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(CMTime time);
    bool setAudioVolume(float volume);
    bool readyToPlay() const { return m_PlayerReady; }
    CGSize videoSize() const { return m_VideoSize; }
    CMTime duration() const { return m_Duration; }
    double durationSeconds() const;
    void unloadPlayer();

    static bool CanPlayToTexture(const char* url);
    static bool CheckScalingModeAspectFill(CGSize videoSize, CGSize screenSize);

    AVPlayer* player() const { return m_Player; }
    // Whether an audio route change was seen by any player (never cleared).
    static bool AudioRouteChanged();
    static void ResetAudioRouteChangedForTests();

private:
    using PrepareStep = bool (*)(VideoPlayer* player, void* userData);
    static void AssetLoaded(void* player);
    void prepareAsset();
    static void Observe(void* player, int context);
    static void PlayerItemDidReachEnd(void* player, const NSNotification& notification);
    static void AudioRouteChangedHandler(void* player, const NSNotification& notification);
    void becomeReady();
    bool playWithPrepare(PrepareStep step, void* userData);
    bool prepareReader();
    void reportError(const NSError& error, const char* category);
    void reportErrorWithString(const char* text, const char* category);
    void dropItem();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();

    AVURLAsset* m_Asset = nullptr;
    AVPlayerItem* m_PlayerItem = nullptr;
    AVPlayer* m_Player = nullptr;
    AVAssetReader* m_Reader = nullptr;
    bool m_VideoOut = false;
    CMSampleBuffer* m_CMSampleBuffer = nullptr;
    CMVideoSampling m_VideoSampling = {};
    CMTime m_Duration = {};
    CMTime m_CurTime = {};
    CMTime m_CurFrameTimestamp = {};
    CMTime m_LastFrameTimestamp = {};
    CGSize m_VideoSize = {0, 0};
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
};
