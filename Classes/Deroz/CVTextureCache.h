#pragma once

#include <cstdint>

class CMSampleBuffer;
class CVPixelBuffer;

// Video frames and pixel-buffer-backed targets as textures through the
// texture cache of the display's rendering API (GL on GLES, Metal on
// Metal). Texture handles are one integer: the GL name on GLES, the Metal
// texture's address on Metal. Main thread only.

// Null, with "Error at CVOpenGLESTextureCacheCreate: %d" printed, when the
// cache cannot be made.
void* CreateVideoTextureCache();
void FlushVideoTextureCache(void* cache);
// Null, with "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d"
// printed, when the texture cannot be made.
void* CreateTextureFromVideoImage(void* cache, CVPixelBuffer* image, uint32_t width, uint32_t height);
uint32_t GetGLTextureFromCVTextureCache(void* texture);
void* GetMetalTextureFromCVTextureCache(void* texture);
uintptr_t GetTextureFromCVTextureCache(void* texture);
// A 32-bit BGRA buffer compatible with the display's rendering API.
CVPixelBuffer* CreateVideoPixelBuffer(uint32_t width, uint32_t height);
// CreateVideoPixelBuffer, then CreateTextureFromVideoImage over it.
void* CreatePixelBufferAndTexture(void* cache, uint32_t width, uint32_t height, CVPixelBuffer** pixelBuffer);
// Releases a cache or a texture from one of the functions above (null-safe).
void ReleaseCVTextureCacheObject(void* object);

// Turns each incoming video sample into a texture, holding one frame at a time.
struct CMVideoSampling
{
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    void* cvImageBuffer;
};

void VideoSamplingInit(CMVideoSampling* sampling);
void VideoSamplingRelease(CMVideoSampling* sampling);
// The frame's texture handle, 0 when none was made.
uintptr_t VideoSamplingTakeFrame(CMVideoSampling* sampling, CMSampleBuffer* buffer, int* width, int* height);
// 0 before the first frame.
uintptr_t VideoSamplingCurrentTexture(const CMVideoSampling* sampling);
