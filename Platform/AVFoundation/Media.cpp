/*
 * Simulates media loading, playback and frame reading over a small uncompressed clip format that
 * WriteClipFile produces. An asset reads the clip's header when its asynchronous load finishes; a
 * player item takes its duration from the asset, and a reader turns its frames into sample
 * buffers. Objects are reference counted from one, and a callback queued on the main queue holds a
 * reference until it has run. A reader needs a loaded, playable file asset, then an output, then
 * startReading, before copyNextSampleBuffer yields frames.
 */
#include "Platform/AVFoundation/Media.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr char kClipMagic[8] = {'D', 'R', 'Z', 'C', 'L', 'I', 'P', '1'};
// An 8-byte magic and five 32-bit fields make 28 bytes; the pixels start right after.
constexpr long kClipHeaderSize = 8 + 5 * 4;
bool gItemsFail = false;
bool gSessionActive = false;

void SetError(NSError& error, const int32_t code, const char* description, const char* reason)
{
    error.code = code;
    std::snprintf(error.localizedDescription, sizeof(error.localizedDescription), "%s", description);
    std::snprintf(error.localizedFailureReason, sizeof(error.localizedFailureReason), "%s", reason);
}

uint32_t ReadU32(const uint8_t* bytes)
{
    // Little-endian, as WriteClipFile writes: the hex bytes 80 02 00 00 give 640.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

const char* PathOf(const char* url)
{
    // Skips the prefix without testing it, so callers check isFileURL first.
    return url + std::strlen("file://");
}
} // namespace

CMTime CMTimeMake(const int64_t value, const int32_t timescale)
{
    return CMTime{value, timescale, kCMTimeFlags_Valid, 0};
}

double CMTimeGetSeconds(const CMTime time)
{
    return time.timescale != 0 ? static_cast<double>(time.value) / time.timescale : 0.0;
}

int CMTimeCompare(const CMTime a, const CMTime b)
{
    // Comparing seconds makes 1/2 and 15/30 equal although their fields differ; a zero timescale
    // counts as 0 s, and the flags are ignored.
    const double x = CMTimeGetSeconds(a);
    const double y = CMTimeGetSeconds(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool WriteClipFile(const char* const path, const uint32_t width, const uint32_t height, const uint32_t framesPerSecond,
                   const uint32_t frameCount, const uint32_t audioTrackCount)
{
    FILE* const file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(kClipMagic, 1, sizeof(kClipMagic), file) == sizeof(kClipMagic);
    for (const uint32_t value : {width, height, framesPerSecond, frameCount, audioTrackCount})
    {
        const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        written = written && std::fwrite(bytes, 1, 4, file) == 4;
    }
    const size_t frameSize = static_cast<size_t>(width) * height * 4;
    // The pixels are a computable pattern: byte 5 of frame 2 is 2 * 16 + 5 = 37. Neighbouring
    // frames differ, and the pattern repeats after 16 frames.
    for (uint32_t frame = 0; frame < frameCount && written; ++frame)
        for (size_t i = 0; i < frameSize && written; ++i)
            written = std::fputc(static_cast<int>((frame * 16 + i) & 0xFF), file) != EOF;
    // fclose stands first so that the file is closed even after a failed write; its own failure,
    // such as in the last flush, also counts.
    return std::fclose(file) == 0 && written;
}

AVObject::AVObject() : m_References(1)
{
}

AVObject::~AVObject() = default;

void AVObject::Retain(AVObject* const object)
{
    if (object != nullptr)
        ++object->m_References;
}

void AVObject::Release(AVObject* const object)
{
    // The count starts at one for the creator, so the Release that reaches zero deletes; the
    // object must then come from NewWithLabel with the same label.
    if (object != nullptr && --object->m_References == 0)
        DeleteWithLabel(object, MemoryLabel::Audio);
}

AVURLAsset* AVURLAsset::URLAssetWithURL(const char* const url)
{
    // The length test leaves room for the terminator, so the copy below is never cut.
    if (url == nullptr || url[0] == '\0' || std::strlen(url) >= sizeof(m_URL))
        return nullptr;
    AVURLAsset* const asset = NewWithLabel<AVURLAsset>(MemoryLabel::Audio);
    std::snprintf(asset->m_URL, sizeof(asset->m_URL), "%s", url);
    return asset;
}

bool AVURLAsset::isFileURL() const
{
    return std::strncmp(m_URL, "file://", 7) == 0;
}

void AVURLAsset::loadValuesAsynchronouslyForKeys(const AVCompletion completion, void* const userData)
{
    m_Status = AVKeyValueStatusLoading;
    m_Completion = completion;
    m_CompletionData = userData;
    // Keeps the asset alive until FinishLoading has run, even if the caller releases it meanwhile;
    // FinishLoading drops this reference.
    Retain(this);
    DispatchMainAsync(&AVURLAsset::FinishLoading, this);
}

void AVURLAsset::FinishLoading(void* const object)
{
    AVURLAsset* const asset = static_cast<AVURLAsset*>(object);
    asset->m_Status = AVKeyValueStatusLoaded;
    asset->m_Playable = true;
    // Any other URL loads as playable without a size, rate or frame count being read.
    if (asset->isFileURL())
    {
        uint8_t header[kClipHeaderSize];
        FILE* const file = std::fopen(PathOf(asset->m_URL), "rb");
        const bool read = file != nullptr && std::fread(header, 1, sizeof(header), file) == sizeof(header);
        if (file != nullptr)
            std::fclose(file);
        // A file that cannot be opened fails the load, while a short or foreign one loads but is
        // not playable. The magic is compared only after a full read, since the header's bytes are
        // unset otherwise.
        if (file == nullptr)
            asset->m_Status = AVKeyValueStatusFailed;
        else if (!read || std::memcmp(header, kClipMagic, sizeof(kClipMagic)) != 0)
            asset->m_Playable = false;
        else
        {
            asset->m_Width = ReadU32(header + 8);
            asset->m_Height = ReadU32(header + 12);
            asset->m_Rate = ReadU32(header + 16);
            asset->m_FrameCount = ReadU32(header + 20);
            asset->m_AudioTracks = ReadU32(header + 24);
            // A zero rate would leave the duration and the reader's timestamps without a divisor.
            asset->m_Playable = asset->m_Rate != 0;
        }
    }
    if (asset->m_Completion != nullptr)
        asset->m_Completion(asset->m_CompletionData);
    // Comes last because it may delete the asset, as the completion may have dropped the other
    // references.
    Release(asset);
}

AVKeyValueStatus AVURLAsset::statusOfValueForKey(const char* const key, NSError* const error) const
{
    // Other keys are unknown whatever the load did; error is written only for a failed load.
    if (std::strcmp(key, "tracks") != 0 && std::strcmp(key, "playable") != 0)
        return AVKeyValueStatusUnknown;
    if (m_Status == AVKeyValueStatusFailed && error != nullptr)
        SetError(*error, -1100, "The file could not be opened.", "The file does not exist.");
    return m_Status;
}

CMTime AVURLAsset::duration() const
{
    if (m_Rate == 0)
        return CMTime{0, 0, 0, 0};
    // 90 frames at 30 per second give 90/30, or 3 s.
    return CMTimeMake(m_FrameCount, static_cast<int32_t>(m_Rate));
}

bool AVURLAsset::readFrame(const uint32_t index, uint8_t* const bgra) const
{
    if (!isFileURL() || index >= m_FrameCount)
        return false;
    const size_t frameSize = static_cast<size_t>(m_Width) * m_Height * 4;
    FILE* const file = std::fopen(PathOf(m_URL), "rb");
    if (file == nullptr)
        return false;
    // Frames have equal size: at 2x2 pixels, or 16 bytes a frame, frame 3 starts at 28 + 48 = 76.
    // The buffer must hold a whole frame, and a short read may leave it partly overwritten.
    const bool read = std::fseek(file, kClipHeaderSize + static_cast<long>(frameSize * index), SEEK_SET) == 0 &&
                      std::fread(bgra, 1, frameSize, file) == frameSize;
    std::fclose(file);
    return read;
}

// The failure flag is copied here, so a later SetNextItemsFailForTests leaves existing items as
// they are. The extra reference belongs to the queued BecomeReady.
AVPlayerItem::AVPlayerItem(AVURLAsset* const asset)
    : m_Asset(asset), m_Status(AVPlayerItemStatusUnknown), m_Error{}, m_Fails(gItemsFail), m_Observer(nullptr),
      m_ObserverTarget(nullptr), m_ObserverContext(0), m_Mix{}, m_MixCount(0)
{
    Retain(asset);
    Retain(this);
    DispatchMainAsync(&AVPlayerItem::BecomeReady, this);
}

AVPlayerItem::~AVPlayerItem()
{
    Release(m_Asset);
}

void AVPlayerItem::SetNextItemsFailForTests(const bool fail)
{
    gItemsFail = fail;
}

void AVPlayerItem::BecomeReady(void* const object)
{
    AVPlayerItem* const item = static_cast<AVPlayerItem*>(object);
    if (item->m_Fails)
    {
        item->m_Status = AVPlayerItemStatusFailed;
        SetError(item->m_Error, -11800, "The operation could not be completed", "");
    }
    else
        item->m_Status = AVPlayerItemStatusReadyToPlay;
    // The status is settled before this call, so the observer can read the outcome.
    if (item->m_Observer != nullptr)
        item->m_Observer(item->m_ObserverTarget, item->m_ObserverContext);
    Release(item);
}

CMTime AVPlayerItem::duration() const
{
    return m_Status == AVPlayerItemStatusReadyToPlay ? m_Asset->duration() : CMTime{0, 0, 0, 0};
}

void AVPlayerItem::addStatusObserver(const AVObserver observer, void* const target, const int context)
{
    m_Observer = observer;
    m_ObserverTarget = target;
    m_ObserverContext = context;
    // Called at once, so an observer added after BecomeReady still learns the outcome; it must not
    // be null. There is one slot, and a new observer replaces the former.
    observer(target, context);
}

void AVPlayerItem::removeStatusObserver(void* const target)
{
    // A target that has been replaced cannot remove its successor.
    if (m_ObserverTarget == target)
    {
        m_Observer = nullptr;
        m_ObserverTarget = nullptr;
    }
}

void AVPlayerItem::setAudioMix(const AVAudioMixInput* const inputs, const int count)
{
    m_MixCount = 0;
    // Replaces the whole mix: inputs beyond the eighth are dropped, and a count of 0 clears it.
    for (int i = 0; i < count && i < 8; ++i)
        m_Mix[m_MixCount++] = inputs[i];
}

void AVPlayerItem::playToEnd()
{
    NSNotificationCenter::postNotification(AVPlayerItemDidPlayToEndTimeNotification, this, nullptr);
}

AVPlayer::AVPlayer(AVPlayerItem* const item) : m_Item(item)
{
    Retain(item);
}

AVPlayer::~AVPlayer()
{
    Release(m_Item);
}

void AVPlayer::addCurrentItemObserver(const AVObserver observer, void* const target, const int context)
{
    m_Observer = observer;
    m_ObserverTarget = target;
    m_ObserverContext = context;
    observer(target, context);
}

void AVPlayer::removeCurrentItemObserver(void* const target)
{
    if (m_ObserverTarget == target)
    {
        m_Observer = nullptr;
        m_ObserverTarget = nullptr;
    }
}

void AVPlayer::replaceCurrentItemWithPlayerItem(AVPlayerItem* const item)
{
    // Retained first in case it is the current item already. The observer runs after the swap and
    // so finds the new item; null leaves the player without one.
    Retain(item);
    Release(m_Item);
    m_Item = item;
    if (m_Observer != nullptr)
        m_Observer(m_ObserverTarget, m_ObserverContext);
}

void AVPlayer::seekToTime(const CMTime time)
{
    m_LastSeek = time;
    m_Time = time;
    ++m_Seeks;
}

AVAssetReader::AVAssetReader(AVURLAsset* const asset) : m_Asset(asset)
{
    Retain(asset);
    m_End = static_cast<int>(asset->frameCount());
}

AVAssetReader::~AVAssetReader()
{
    Release(m_Asset);
}

AVAssetReader* AVAssetReader::assetReaderWithAsset(AVURLAsset* const asset, NSError* const error)
{
    if (asset == nullptr || !asset->isFileURL() || !asset->playable())
    {
        if (error != nullptr)
            SetError(*error, -11828, "Cannot Open", "This media format is not supported.");
        return nullptr;
    }
    return NewWithLabel<AVAssetReader>(MemoryLabel::Audio, asset);
}

void AVAssetReader::setTimeRange(const CMTime start, const CMTime duration)
{
    const double rate = m_Asset->framesPerSecond();
    // The range becomes frame indexes with an exclusive end: at 30 per second, a start of 0.5 s
    // and a duration of 1 s give 15 and 45. A 40-frame clip cuts the end to 40, so frames 15 to 39
    // are read.
    m_Next = static_cast<int>(std::ceil(CMTimeGetSeconds(start) * rate));
    const double end = std::ceil((CMTimeGetSeconds(start) + CMTimeGetSeconds(duration)) * rate);
    m_End = static_cast<int>(std::fmin(end, static_cast<double>(m_Asset->frameCount())));
}

bool AVAssetReader::canAddOutput(const uint32_t pixelFormat) const
{
    return pixelFormat == kCVPixelFormatType_32BGRA && m_Asset->hasVideoTrack() && !m_Output;
}

bool AVAssetReader::startReading()
{
    if (!m_Output)
    {
        // The failed status also makes later copyNextSampleBuffer calls return null.
        m_Status = AVAssetReaderStatusFailed;
        SetError(m_Error, -11800, "The operation could not be completed", "The reader has no output.");
        return false;
    }
    m_Status = AVAssetReaderStatusReading;
    return true;
}

CMSampleBuffer* AVAssetReader::copyNextSampleBuffer()
{
    if (m_Status != AVAssetReaderStatusReading)
        return nullptr;
    // An empty range completes on the first call, without a sample.
    if (m_Next >= m_End)
    {
        m_Status = AVAssetReaderStatusCompleted;
        return nullptr;
    }
    CVPixelBuffer* image = nullptr;
    CVPixelBufferCreate(m_Asset->naturalSize().width > 0 ? static_cast<uint32_t>(m_Asset->naturalSize().width) : 0,
                        static_cast<uint32_t>(m_Asset->naturalSize().height), kCVPixelFormatType_32BGRA,
                        CVPixelBufferAttributes{}, &image);
    if (image == nullptr || !m_Asset->readFrame(static_cast<uint32_t>(m_Next), image->baseAddress()))
    {
        CVObject::Release(image);
        m_Status = AVAssetReaderStatusFailed;
        SetError(m_Error, -11829, "Cannot Decode", "The frame could not be read.");
        return nullptr;
    }
    // The timestamp counts from the clip's start, not the range's: frame 15 at 30 per second gets
    // 0.5 s.
    CMSampleBuffer* const sample = NewWithLabel<CMSampleBuffer>(
        MemoryLabel::Audio, image, static_cast<double>(m_Next) / m_Asset->framesPerSecond());
    CVObject::Release(image);
    ++m_Next;
    return sample;
}

namespace AVAudioSession
{
void setActive(const bool active)
{
    gSessionActive = active;
}

bool isActive()
{
    return gSessionActive;
}
} // namespace AVAudioSession
