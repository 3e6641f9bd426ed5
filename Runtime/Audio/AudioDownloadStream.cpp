/*
 * Lets the kit read a web download as if it were a file, while the bytes are still arriving.
 * Opening allocates a record with the read position and an estimated size; reads and seeks move
 * that position, and closing frees the record but leaves the download alone. Each access to the
 * received bytes happens under the download's partial-data lock, which every return path has to
 * release by hand.
 */
#include "Runtime/Audio/AudioDownloadStream.h"

#include <cmath>
#include <cstring>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Web/WWW.h"

namespace
{
// Where a download-fed sound reads: the download, the read position and the
// size estimated when it was opened.
struct DownloadStreamHandle
{
    WWW* download;
    uint32_t position;
    uint32_t estimatedSize;
};

} // namespace

int DownloadStreamOpen(const char* name, int, unsigned int* fileSize, void** handle, void** userData)
{
    // The name is not text but the download's address, so the caller must pass a WWW pointer here.
    WWW* const download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (download == nullptr)
        return AudioKit::kErrInvalidParam;
    download->LockPartialData();
    const size_t bytes = download->GetPartialSize();
    if (bytes == 0)
    {
        download->UnlockPartialData();
        return AudioKit::kErrNotReady;
    }
    // The whole size is estimated from the share already here; no progress
    // yet (or a size past 32 bits) reads as the largest size.
    const double progress = download->GetProgress();
    // With 1000 bytes at progress 0.25 the estimate is 4000; at 0.3 it is 3333, the fraction being
    // cut off.
    const double estimate = progress > 0.0 ? std::trunc((1.0 / progress) * static_cast<double>(bytes)) : 0.0;
    const uint32_t size = progress > 0.0 && estimate < 4294967295.0 ? static_cast<uint32_t>(estimate) : 0xFFFFFFFFu;
    DownloadStreamHandle* const stream = NewWithLabel<DownloadStreamHandle>(MemoryLabel::Audio);
    if (stream == nullptr)
    {
        download->UnlockPartialData();
        return AudioKit::kErrMemory;
    }
    stream->download = download;
    stream->position = 0;
    stream->estimatedSize = size;
    *fileSize = size;
    *handle = download;
    *userData = stream;
    download->UnlockPartialData();
    return AudioKit::kOK;
}

int DownloadStreamClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return AudioKit::kErrInvalidParam;
    DeleteWithLabel(static_cast<DownloadStreamHandle*>(userData), MemoryLabel::Audio);
    return AudioKit::kOK;
}

int DownloadStreamRead(void* handle, void* buffer, const unsigned int size, unsigned int* bytesRead, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return AudioKit::kErrInvalidParam;
    DownloadStreamHandle& stream = *static_cast<DownloadStreamHandle*>(userData);
    WWW& download = *stream.download;
    download.LockPartialData();
    const size_t bytes = download.GetPartialSize();
    // Keeps the subtraction below from wrapping around, as both values are unsigned.
    if (bytes < stream.position)
    {
        download.UnlockPartialData();
        return AudioKit::kErrNotReady;
    }
    const size_t available = bytes - stream.position;
    const size_t copied = available < size ? available : size;
    if (copied > 0)
        std::memcpy(buffer, download.GetPartialData() + stream.position, copied);
    // Advances by what was copied, not by what was asked for, so the next read continues at the
    // first undelivered byte.
    stream.position += static_cast<uint32_t>(copied);
    download.UnlockPartialData();
    *bytesRead = static_cast<unsigned int>(copied);
    // A request for 4096 bytes with 1000 available delivers 1000 and reports end of file; a
    // request that is met exactly returns kOK.
    return copied < size ? AudioKit::kErrFileEOF : AudioKit::kOK;
}

int DownloadStreamSeek(void* handle, const unsigned int position, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return AudioKit::kErrInvalidParam;
    DownloadStreamHandle& stream = *static_cast<DownloadStreamHandle*>(userData);
    WWW& download = *stream.download;
    download.LockPartialData();
    const size_t bytes = download.GetPartialSize();
    // The end itself is a valid target: with 1000 bytes received and an estimate of 4000, position
    // 1000 is accepted and 1001 refused. A refused seek leaves the old position in place.
    if (bytes < position || stream.estimatedSize < position)
    {
        download.UnlockPartialData();
        return AudioKit::kErrFileCouldNotSeek;
    }
    stream.position = position;
    download.UnlockPartialData();
    return AudioKit::kOK;
}
