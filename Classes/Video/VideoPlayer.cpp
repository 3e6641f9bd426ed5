/*
 * Plays a URL through an AVPlayer, showing it in a view, in a controller owned by someone else, or
 * as textures read from the file. loadVideo() starts loading the asset, prepareAsset() turns it
 * into a player item, and Observe() gathers two signals before the delegate hears onPlayerReady();
 * the play methods return false until then. For textures a separate asset reader decodes the
 * samples, and curFrameTexture() moves it along with the player's clock. Observers and callbacks
 * hold a bare pointer to the player, so unloading removes them before releasing the objects.
 */
#include "Classes/Video/VideoPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Platform/AVFoundation/Media.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/UIKit/Notifications.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Shared by all players and set by a route change seen by any of them; curFrameTexture() reads it
// to restart a player that has stopped.
bool gAudioRouteChanged = false;
} // namespace

void VideoPlayerView::setPlayer(AVPlayer* const player)
{
    // Retained before the old one is released, so that setting the same player again cannot drop
    // its last reference.
    AVObject::Retain(player);
    AVObject::Release(m_Player);
    m_Player = player;
}

VideoPlayer::VideoPlayer()
{
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = kCMTimeZero;
}

VideoPlayer::~VideoPlayer()
{
    unloadPlayer();
    // unloadPlayer() leaves the asset alone, so it is dealt with here. Loading is cancelled
    // because AssetLoaded() would be called with a pointer to this object.
    if (m_Asset != nullptr)
        m_Asset->cancelLoading();
    AVObject::Release(m_Asset);
}

bool VideoPlayer::AudioRouteChanged()
{
    return gAudioRouteChanged;
}

void VideoPlayer::ResetAudioRouteChangedForTests()
{
    gAudioRouteChanged = false;
}

bool VideoPlayer::loadVideo(const char* const url)
{
    AVURLAsset* const asset = AVURLAsset::URLAssetWithURL(url);
    // The new asset is made first, so a URL that yields none leaves the previous asset in place.
    if (asset == nullptr)
        return false;
    if (m_Asset != nullptr)
        m_Asset->cancelLoading();
    AVObject::Release(m_Asset);
    m_Asset = asset;
    asset->loadValuesAsynchronouslyForKeys(&VideoPlayer::AssetLoaded, this);
    // True means only that loading has begun; the outcome comes through the delegate.
    return true;
}

void VideoPlayer::AssetLoaded(void* const player)
{
    static_cast<VideoPlayer*>(player)->prepareAsset();
}

void VideoPlayer::prepareAsset()
{
    // The load callback also comes when a key failed, so each key's status is checked before the
    // asset is used.
    for (const char* const key : {"tracks", "playable"})
    {
        NSError error = {};
        if (m_Asset->statusOfValueForKey(key, &error) == AVKeyValueStatusFailed)
        {
            reportError(error, "prepareAsset");
            return;
        }
    }
    if (!m_Asset->playable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    dropItem();
    m_PlayerItem = NewWithLabel<AVPlayerItem>(MemoryLabel::Audio, m_Asset);
    // Watched before the item is handed to the player, so that its change to ready is not missed.
    m_PlayerItem->addStatusObserver(&VideoPlayer::Observe, this, kStatusContext);
    NSNotificationCenter::addObserver(this, &VideoPlayer::PlayerItemDidReachEnd,
                                      AVPlayerItemDidPlayToEndTimeNotification, m_PlayerItem);
    // The player is made once and kept for later videos, so its observers are added once too.
    if (m_Player == nullptr)
    {
        m_Player = NewWithLabel<AVPlayer>(MemoryLabel::Audio, m_PlayerItem);
        m_Player->addCurrentItemObserver(&VideoPlayer::Observe, this, kCurrentItemContext);
        m_Player->allowsExternalPlayback = false;
        AVAudioSession::setActive(true);
        NSNotificationCenter::addObserver(this, &VideoPlayer::AudioRouteChangedHandler,
                                          AVAudioSessionRouteChangeNotification, nullptr);
    }
    // A player just created already holds the new item and is only set to the start; a reused one
    // still holds its former item and has it replaced.
    if (m_Player->currentItem() != m_PlayerItem)
        m_Player->replaceCurrentItemWithPlayerItem(m_PlayerItem);
    else
        m_Player->seekToTime(kCMTimeZero);
}

void VideoPlayer::Observe(void* const object, const int context)
{
    VideoPlayer* const self = static_cast<VideoPlayer*>(object);
    // The two signals may come in either order. Each sets its own flag and looks at the other's:
    // if the current item comes first, m_AssetReady is still false and nothing happens until the
    // status turns ready.
    if (context == kCurrentItemContext)
    {
        if (self->m_Player != nullptr && self->m_Player->currentItem() != nullptr)
        {
            self->m_ItemReady = true;
            if (self->m_AssetReady)
                self->becomeReady();
        }
    }
    else if (context == kStatusContext && self->m_PlayerItem != nullptr)
    {
        if (self->m_PlayerItem->status() == AVPlayerItemStatusReadyToPlay)
        {
            // A movie with sound alone has no natural size, so m_VideoSize keeps its value, 0 x 0
            // on a fresh player.
            if (self->m_Asset->hasVideoTrack())
                self->m_VideoSize = self->m_Asset->naturalSize();
            self->m_Duration = self->m_PlayerItem->duration();
            self->m_AssetReady = true;
            if (self->m_ItemReady)
                self->becomeReady();
        }
        else if (self->m_PlayerItem->status() == AVPlayerItemStatusFailed)
            self->reportError(self->m_PlayerItem->error(), "prepareAsset");
    }
}

void VideoPlayer::becomeReady()
{
    m_PlayerReady = true;
    // Must stay the last step: the delegate may finish the playback in this call and delete this
    // player.
    if (delegate != nullptr)
        delegate->onPlayerReady();
}

void VideoPlayer::PlayerItemDidReachEnd(void* const object, const NSNotification&)
{
    VideoPlayer* const self = static_cast<VideoPlayer*>(object);
    if (self->delegate != nullptr)
        self->delegate->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::AudioRouteChangedHandler(void*, const NSNotification&)
{
    gAudioRouteChanged = true;
}

bool VideoPlayer::playWithPrepare(const PrepareStep step, void* const userData)
{
    // The step runs after the ready test and before playback; if it returns false, neither the
    // timestamps nor the player are touched.
    if (!m_PlayerReady || (step != nullptr && !step(this, userData)))
        return false;
    m_LastFrameTimestamp = m_CurFrameTimestamp = kCMTimeZero;
    m_Player->play();
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* const view)
{
    // The lambda is passed as a plain function pointer and can capture nothing, so the view
    // travels as user data.
    return playWithPrepare(
        [](VideoPlayer* self, void* target)
        {
            static_cast<VideoPlayerView*>(target)->setPlayer(self->m_Player);
            return true;
        },
        view);
}

bool VideoPlayer::playToTexture()
{
    return playWithPrepare([](VideoPlayer* self, void*) { return self->prepareReader(); }, nullptr);
}

bool VideoPlayer::playVideoPlayer()
{
    return playWithPrepare(nullptr, nullptr);
}

bool VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return false;
    // An asset reader cannot be started a second time, so each call builds a new one.
    cleanupAssetReader();
    AVURLAsset* const asset = m_PlayerItem->asset();
    // The platform's asset reader works on local files, so streamed movies can go to a view but
    // not to a texture.
    if (!asset->isFileURL())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    NSError error = {};
    m_Reader = AVAssetReader::assetReaderWithAsset(asset, &error);
    if (m_Reader == nullptr)
    {
        // The platform's reader exists even then; without one nothing can be read.
        reportError(error, "prepareReader");
        return false;
    }
    m_Reader->setTimeRange(kCMTimeZero, m_Duration);
    if (!m_Reader->canAddOutput(kCVPixelFormatType_32BGRA))
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    m_Reader->addOutput(kCVPixelFormatType_32BGRA);
    m_VideoOut = true;
    if (!m_Reader->startReading())
    {
        reportError(m_Reader->error(), "prepareReader");
        return false;
    }
    // Drops the last sample and the textures of an earlier reading before sampling begins afresh.
    cleanupCVTextureCache();
    VideoSamplingInit(&m_VideoSampling);
    return true;
}

uintptr_t VideoPlayer::curFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    uintptr_t result = VideoSamplingCurrentTexture(&m_VideoSampling);
    const CMTime time = m_Player != nullptr ? m_Player->currentTime() : kCMTimeZero;
    if (gAudioRouteChanged && m_Player != nullptr && m_Player->rate() == 0.0F)
        m_Player->setRate(1.0F);
    // If the clock stands still or the reader is done, the texture from the last call is still the
    // right one.
    if (CMTimeCompare(time, m_CurTime) == 0 || m_Reader->status() != AVAssetReaderStatusReading)
        return result;
    m_CurTime = time;
    // Skips samples until one lies past the clock. At 30 frames per second and a clock of 0.05 s
    // it reads the frames at 0 and 0.033 and stops at 0.067; that last one becomes the texture and
    // the others are dropped.
    while (m_Reader->status() == AVAssetReaderStatusReading && CMTimeCompare(m_CurFrameTimestamp, m_CurTime) <= 0)
    {
        CVObject::Release(m_CMSampleBuffer);
        m_CMSampleBuffer = m_Reader->copyNextSampleBuffer();
        // The samples have run out: the textures are released, so 0 is returned and not a handle
        // that is no longer valid.
        if (m_CMSampleBuffer == nullptr)
        {
            cleanupCVTextureCache();
            return 0;
        }
        // Presentation times of clips are whole frames at the clip's rate.
        m_CurFrameTimestamp = CMTimeMake(static_cast<int64_t>(std::llround(m_CMSampleBuffer->presentationTime() *
                                                                           m_PlayerItem->asset()->framesPerSecond())),
                                         static_cast<int32_t>(m_PlayerItem->asset()->framesPerSecond()));
    }
    // The held frame is still ahead of the clock and was already turned into a texture. With the
    // frame at 0.067 s and the clock at 0.06 s, the loop above reads nothing.
    if (CMTimeCompare(m_LastFrameTimestamp, m_CurFrameTimestamp) >= 0)
        return result;
    m_LastFrameTimestamp = m_CurFrameTimestamp;
    int width = 0;
    int height = 0;
    result = VideoSamplingTakeFrame(&m_VideoSampling, m_CMSampleBuffer, &width, &height);
    // The size of the decoded frame replaces the asset's natural size.
    m_VideoSize = CGSize{static_cast<double>(width), static_cast<double>(height)};
    return result;
}

bool VideoPlayer::isPlaying() const
{
    // m_PlayerReady implies that m_Player exists, as both are cleared together in unloadPlayer();
    // the order of the test matters.
    return m_PlayerReady && m_Player->rate() != 0.0F;
}

void VideoPlayer::pause()
{
    if (isPlaying())
        m_Player->pause();
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && m_Player->rate() == 0.0F)
        m_Player->play();
}

void VideoPlayer::rewind()
{
    seekToTimestamp(kCMTimeZero);
}

void VideoPlayer::seekTo(const float seconds)
{
    // The fraction is cut off: 2.9 seeks to second 2.
    seekToTimestamp(CMTimeMake(static_cast<int64_t>(seconds), 1));
}

void VideoPlayer::seekToTimestamp(const CMTime time)
{
    if (m_Player != nullptr)
        m_Player->seekToTime(time);
    m_LastFrameTimestamp = m_CurFrameTimestamp = time;
}

bool VideoPlayer::setAudioVolume(const float volume)
{
    if (!m_PlayerReady)
        return false;
    AVAudioMixInput inputs[8];
    // Bounded by the array above. Track ids count from 1, so two tracks get the entries 1 and 2.
    const int count =
        static_cast<int>(m_PlayerItem->asset()->audioTrackCount() < 8 ? m_PlayerItem->asset()->audioTrackCount() : 8);
    for (int i = 0; i < count; ++i)
        inputs[i] = AVAudioMixInput{i + 1, volume};
    m_PlayerItem->setAudioMix(inputs, count);
    return true;
}

double VideoPlayer::durationSeconds() const
{
    return (m_Duration.flags & kCMTimeFlags_Valid) != 0 ? CMTimeGetSeconds(m_Duration) : 0.0;
}

bool VideoPlayer::CanPlayToTexture(const char* const url)
{
    return url != nullptr && std::strncmp(url, "file://", 7) == 0;
}

bool VideoPlayer::CheckScalingModeAspectFill(const CGSize videoSize, const CGSize screenSize)
{
    // True when scaling by the ratio of the two aspects and rounding up changes neither side. A
    // 1280 x 720 video on a 1334 x 750 screen has a ratio of about 0.9995, giving 1279.4 and
    // 719.6, which round up to 1280 and 720: true. On 1024 x 768 the ratio is 1.33 and the width
    // becomes 1707: false. An empty size gives NaN, which equals nothing, so the result is false.
    const float screenAspect = static_cast<float>(screenSize.width / screenSize.height);
    const float videoAspect = static_cast<float>(videoSize.width / videoSize.height);
    const float width = std::ceil(static_cast<float>(videoSize.width) * videoAspect / screenAspect);
    const float height = std::ceil(static_cast<float>(videoSize.height) * videoAspect / screenAspect);
    return static_cast<float>(videoSize.width) == width && static_cast<float>(videoSize.height) == height;
}

void VideoPlayer::reportError(const NSError& error, const char* const category)
{
    std::printf("[%s]Error: %s\n", category, error.localizedDescription);
    if (error.localizedFailureReason[0] != '\0')
        std::printf("%s\n", error.localizedFailureReason);
    // Comes last, since the delegate may delete this player during the call; callers return
    // straight afterwards.
    if (delegate != nullptr)
        delegate->onPlayerError(&error);
}

void VideoPlayer::reportErrorWithString(const char* const text, const char* const category)
{
    std::printf("[%s]Error: %s\n", category, text);
    // There is no platform error here, so delegates must accept null.
    if (delegate != nullptr)
        delegate->onPlayerError(nullptr);
}

void VideoPlayer::dropItem()
{
    if (m_PlayerItem == nullptr)
        return;
    // Both registrations point at this object and belong to the old item, so they go before it is
    // released.
    m_PlayerItem->removeStatusObserver(this);
    NSNotificationCenter::removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification);
    AVObject::Release(m_PlayerItem);
    m_PlayerItem = nullptr;
}

void VideoPlayer::unloadPlayer()
{
    // Samples and reader go before the player and its item. The asset and the delegate stay, so
    // the object can load again.
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_VideoSize = CGSize{0, 0};
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = kCMTimeZero;
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}

void VideoPlayer::cleanupCVTextureCache()
{
    CVObject::Release(m_CMSampleBuffer);
    m_CMSampleBuffer = nullptr;
    VideoSamplingRelease(&m_VideoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (m_Reader != nullptr)
        m_Reader->cancelReading();
    AVObject::Release(m_Reader);
    m_Reader = nullptr;
    m_VideoOut = false;
}

void VideoPlayer::cleanupPlayer()
{
    if (m_Player != nullptr)
    {
        // Registered together with the player in prepareAsset(), hence removed together with it.
        NSNotificationCenter::removeObserver(this, AVAudioSessionRouteChangeNotification);
        if (m_PlayerItem != nullptr)
            m_PlayerItem->removeStatusObserver(this);
        m_Player->removeCurrentItemObserver(this);
        m_Player->pause();
        AVObject::Release(m_Player);
        m_Player = nullptr;
    }
    // Outside the block above, so an item is released even if there is no player.
    if (m_PlayerItem != nullptr)
    {
        NSNotificationCenter::removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification);
        m_PlayerItem->removeStatusObserver(this);
        AVObject::Release(m_PlayerItem);
        m_PlayerItem = nullptr;
    }
}
