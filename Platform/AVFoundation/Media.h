#pragma once

#include <cstdint>

#include "Platform/UIKit/Geometry.h"

class CMSampleBuffer;

// A stand-in for the platform's media playback: URL assets, player items,
// players and asset readers. Movies are clip files: "DRZCLIP1", then width,
// height, frames per second, frame count and audio track count (32-bit
// little-endian each), then the frames as 32-bit BGRA pixels. URLs other
// than "file://" ones are streams: playable, without a video track. Nothing
// plays by itself: an item turns ready one main-queue turn after it was made
// and a player's time moves only when a test sets it. Objects are reference
// counted (created with a count of 1). Main thread only.

struct CMTime
{
    int64_t value;
    int32_t timescale;
    uint32_t flags;
    int64_t epoch;
};
constexpr uint32_t kCMTimeFlags_Valid = 1;
constexpr CMTime kCMTimeZero = {0, 1, kCMTimeFlags_Valid, 0};
CMTime CMTimeMake(int64_t value, int32_t timescale);
double CMTimeGetSeconds(CMTime time);
// -1, 0 or 1, comparing the times in seconds.
int CMTimeCompare(CMTime a, CMTime b);

struct NSError
{
    int32_t code;
    char localizedDescription[128];
    // Empty when there is none.
    char localizedFailureReason[128];
};

// Writes a clip whose frame i has every byte equal to (i * 16 + byte index)
// modulo 256; false when the file cannot be written.
bool WriteClipFile(const char* path, uint32_t width, uint32_t height, uint32_t framesPerSecond, uint32_t frameCount,
                   uint32_t audioTrackCount);

class AVObject
{
public:
    AVObject(const AVObject&) = delete;
    AVObject& operator=(const AVObject&) = delete;
    static void Retain(AVObject* object);
    static void Release(AVObject* object);
    int referenceCount() const { return m_References; }
    virtual ~AVObject();

protected:
    AVObject();

private:
    int m_References;
};

enum AVKeyValueStatus
{
    AVKeyValueStatusUnknown = 0,
    AVKeyValueStatusLoading = 1,
    AVKeyValueStatusLoaded = 2,
    AVKeyValueStatusFailed = 3,
};

using AVCompletion = void (*)(void* userData);

class AVURLAsset : public AVObject
{
public:
    // Null for an empty URL.
    static AVURLAsset* URLAssetWithURL(const char* url);
    const char* url() const { return m_URL; }
    bool isFileURL() const;

    // Loads "tracks" and "playable"; the completion runs on a later main-queue turn.
    void loadValuesAsynchronouslyForKeys(AVCompletion completion, void* userData);
    // The pending completion is not called.
    void cancelLoading() { m_Completion = nullptr; }
    AVKeyValueStatus statusOfValueForKey(const char* key, NSError* error) const;
    bool playable() const { return m_Playable; }
    bool hasVideoTrack() const { return m_Width != 0; }
    CGSize naturalSize() const { return CGSize{static_cast<double>(m_Width), static_cast<double>(m_Height)}; }
    CMTime duration() const;
    uint32_t framesPerSecond() const { return m_Rate; }
    uint32_t frameCount() const { return m_FrameCount; }
    uint32_t audioTrackCount() const { return m_AudioTracks; }
    // Fills the frame's pixels; false when the file cannot be read.
    bool readFrame(uint32_t index, uint8_t* bgra) const;

    // Through URLAssetWithURL.
    AVURLAsset() = default;

private:
    static void FinishLoading(void* asset);
    char m_URL[512] = {};
    AVKeyValueStatus m_Status = AVKeyValueStatusUnknown;
    bool m_Playable = false;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_Rate = 0;
    uint32_t m_FrameCount = 0;
    uint32_t m_AudioTracks = 0;
    AVCompletion m_Completion = nullptr;
    void* m_CompletionData = nullptr;
};

enum AVPlayerItemStatus
{
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

struct AVAudioMixInput
{
    int32_t trackID;
    float volume;
};

// Posted with the item as object when it played to its end.
constexpr const char* AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
// Posted by the shared audio session when the audio route changed.
constexpr const char* AVAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

using AVObserver = void (*)(void* observer, int context);

class AVPlayerItem : public AVObject
{
public:
    explicit AVPlayerItem(AVURLAsset* asset);
    ~AVPlayerItem() override;
    AVURLAsset* asset() const { return m_Asset; }
    AVPlayerItemStatus status() const { return m_Status; }
    const NSError& error() const { return m_Error; }
    CMTime duration() const;
    // "status" observed with the initial value: called at once and on every change.
    void addStatusObserver(AVObserver observer, void* target, int context);
    void removeStatusObserver(void* target);
    void setAudioMix(const AVAudioMixInput* inputs, int count);
    int audioMixCount() const { return m_MixCount; }
    const AVAudioMixInput& audioMixInput(int index) const { return m_Mix[index]; }

    // Tests: the item fails instead of turning ready.
    static void SetNextItemsFailForTests(bool fail);
    // Tests: posts the end-of-playback notification.
    void playToEnd();

private:
    static void BecomeReady(void* item);
    AVURLAsset* m_Asset;
    AVPlayerItemStatus m_Status;
    NSError m_Error;
    bool m_Fails;
    AVObserver m_Observer;
    void* m_ObserverTarget;
    int m_ObserverContext;
    AVAudioMixInput m_Mix[8];
    int m_MixCount;
};

class AVPlayer : public AVObject
{
public:
    explicit AVPlayer(AVPlayerItem* item);
    ~AVPlayer() override;
    AVPlayerItem* currentItem() const { return m_Item; }
    // "currentItem" observed with the initial value.
    void addCurrentItemObserver(AVObserver observer, void* target, int context);
    void removeCurrentItemObserver(void* target);
    void replaceCurrentItemWithPlayerItem(AVPlayerItem* item);
    void play() { m_Rate = 1.0F; }
    void pause() { m_Rate = 0.0F; }
    float rate() const { return m_Rate; }
    void setRate(float rate) { m_Rate = rate; }
    CMTime currentTime() const { return m_Time; }
    void seekToTime(CMTime time);
    CMTime lastSeek() const { return m_LastSeek; }
    int seekCount() const { return m_Seeks; }
    bool allowsExternalPlayback = true;

    // Tests: the playback position.
    void setCurrentTimeForTests(CMTime time) { m_Time = time; }

private:
    AVPlayerItem* m_Item;
    AVObserver m_Observer = nullptr;
    void* m_ObserverTarget = nullptr;
    int m_ObserverContext = 0;
    float m_Rate = 0.0F;
    CMTime m_Time = kCMTimeZero;
    CMTime m_LastSeek = kCMTimeZero;
    int m_Seeks = 0;
};

enum AVAssetReaderStatus
{
    AVAssetReaderStatusUnknown = 0,
    AVAssetReaderStatusReading = 1,
    AVAssetReaderStatusCompleted = 2,
    AVAssetReaderStatusFailed = 3,
    AVAssetReaderStatusCancelled = 4,
};

// Reads the asset's video frames as BGRA sample buffers, without copies of
// the sample data.
class AVAssetReader : public AVObject
{
public:
    // Null, with the error filled, for an asset without a readable file.
    static AVAssetReader* assetReaderWithAsset(AVURLAsset* asset, NSError* error);
    ~AVAssetReader() override;
    void setTimeRange(CMTime start, CMTime duration);
    // False for a pixel format other than 32-bit BGRA or without a video track.
    bool canAddOutput(uint32_t pixelFormat) const;
    void addOutput(uint32_t pixelFormat) { m_Output = canAddOutput(pixelFormat); }
    bool startReading();
    void cancelReading() { m_Status = AVAssetReaderStatusCancelled; }
    AVAssetReaderStatus status() const { return m_Status; }
    const NSError& error() const { return m_Error; }
    // The output's next sample (owned by the caller), null at the end.
    CMSampleBuffer* copyNextSampleBuffer();
    int framesRead() const { return m_Next; }

    // Through assetReaderWithAsset.
    explicit AVAssetReader(AVURLAsset* asset);

private:
    AVURLAsset* m_Asset;
    AVAssetReaderStatus m_Status = AVAssetReaderStatusUnknown;
    NSError m_Error = {};
    bool m_Output = false;
    int m_Next = 0;
    int m_End = 0;
};

namespace AVAudioSession
{
void setActive(bool active);
bool isActive();
} // namespace AVAudioSession
