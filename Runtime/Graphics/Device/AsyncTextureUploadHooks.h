#pragma once

#include <cstdint>

class GfxDevice;
struct AsyncUploadRequest;

// The asynchronous texture uploader, installed by the texture layer: the
// base device's ProcessAsyncTextureUploads and SyncAsyncTextureUpload run it.
// Unset, both do nothing.
struct AsyncTextureUploadHooks
{
    // One time slice of reads, conversions and uploads on the device.
    void (*process)(GfxDevice& device, int timeSliceMilliseconds, int bufferSizeMB);
    bool (*isRequestDone)(const AsyncUploadRequest* request, uint32_t ticket);
};
void SetAsyncTextureUploadHooks(const AsyncTextureUploadHooks& hooks);
