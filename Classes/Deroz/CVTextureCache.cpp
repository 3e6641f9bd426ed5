/*
 * Creates texture caches, pixel buffers and textures for whichever rendering API the display uses,
 * and runs a small video sampler on top of them. Objects travel as void*, and each function asks
 * IsMetal again to choose the cast, so an object must be used under the API it was made with. The
 * sampler owns a cache, the current image and the texture over it. VideoSamplingInit must come
 * first, each VideoSamplingTakeFrame replaces the image and texture, and VideoSamplingRelease
 * drops all three.
 */
#include "Classes/Deroz/CVTextureCache.h"

#include <GLES3/gl3.h>

#include <cstdio>

#include "Classes/Deroz/DisplayManager.h"
#include "Classes/Deroz/DisplaySurface.h"
#include "Classes/Deroz/DisplaySurfaceGLES.h"
#include "Classes/Deroz/DisplaySurfaceMTL.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/Metal/Metal.h"
#include "Platform/UIKit/AssertionHandler.h"

// A macro, so that __FILE__ and __LINE__ name the GL call being checked and not a shared helper.
#define CHECK_GLES_ERROR() CheckGlesError(__FILE__, __LINE__)

namespace
{
constexpr int kAPIMetal = 4;
constexpr uint32_t kGLBGRAExt = 0x80E1; // GL_BGRA_EXT

bool IsMetal()
{
    return GetDisplayRenderingAPI() == kAPIMetal;
}
} // namespace

void* CreateVideoTextureCache()
{
    CVReturn status = kCVReturnSuccess;
    void* cache = nullptr;
    if (IsMetal())
    {
        // The typed local is needed because the create call writes through a pointer to its own
        // cache type; the result becomes void* only afterwards.
        CVMetalTextureCache* metalCache = nullptr;
        status = CVMetalTextureCacheCreate(GetDisplayMetalDevice(), &metalCache);
        cache = metalCache;
    }
    else
    {
        CVOpenGLESTextureCache* glesCache = nullptr;
        status = CVOpenGLESTextureCacheCreate(GetMainDisplayEAGLContext(), &glesCache);
        cache = glesCache;
    }
    if (status != kCVReturnSuccess)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreate: %d", static_cast<int>(status));
        return nullptr;
    }
    return cache;
}

void FlushVideoTextureCache(void* const cache)
{
    if (IsMetal())
        CVMetalTextureCacheFlush(static_cast<CVMetalTextureCache*>(cache));
    else
        CVOpenGLESTextureCacheFlush(static_cast<CVOpenGLESTextureCache*>(cache));
}

// The image is read as 32-bit BGRA on both paths, the format CreateVideoPixelBuffer makes. The 0
// before the output argument is the plane index, as BGRA keeps all its channels in one plane. The
// caller owns the result and frees it with ReleaseCVTextureCacheObject.
void* CreateTextureFromVideoImage(void* const cache, CVPixelBuffer* const image, const uint32_t width,
                                  const uint32_t height)
{
    CVReturn status = kCVReturnSuccess;
    void* texture = nullptr;
    if (IsMetal())
    {
        CVMetalTexture* metalTexture = nullptr;
        status = CVMetalTextureCacheCreateTextureFromImage(static_cast<CVMetalTextureCache*>(cache), image,
                                                           MTLPixelFormatBGRA8Unorm, width, height, 0, &metalTexture);
        texture = metalTexture;
    }
    else
    {
        CVOpenGLESTexture* glesTexture = nullptr;
        // The texture's internal format is RGBA while the source is described as BGRA; GL puts the
        // channels in order, so shaders sample them as usual.
        status = CVOpenGLESTextureCacheCreateTextureFromImage(static_cast<CVOpenGLESTextureCache*>(cache), image,
                                                              GL_TEXTURE_2D, GL_RGBA, width, height, kGLBGRAExt,
                                                              GL_UNSIGNED_BYTE, 0, &glesTexture);
        texture = glesTexture;
    }
    if (status != kCVReturnSuccess)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", static_cast<int>(status));
        return nullptr;
    }
    return texture;
}

// Meant for GLES only; a null texture gives 0, which is no texture name in GL.
uint32_t GetGLTextureFromCVTextureCache(void* const texture)
{
    if (IsMetal())
        HandleAssertionFailure("GetGLTextureFromCVTextureCache", __FILE__, __LINE__,
                               "DerozSelectedRenderingAPI() != apiMetal");
    return texture != nullptr ? static_cast<CVOpenGLESTexture*>(texture)->name() : 0;
}

void* GetMetalTextureFromCVTextureCache(void* const texture)
{
    if (!IsMetal())
        HandleAssertionFailure("GetMetalTextureFromCVTextureCache", __FILE__, __LINE__,
                               "DerozSelectedRenderingAPI() == apiMetal");
    return texture != nullptr ? static_cast<CVMetalTexture*>(texture)->texture() : nullptr;
}

// Widens the GL name or casts the Metal texture's address, so callers can carry either in one
// integer. A null texture gives 0 on both.
uintptr_t GetTextureFromCVTextureCache(void* const texture)
{
    if (IsMetal())
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return GetGLTextureFromCVTextureCache(texture);
}

CVPixelBuffer* CreateVideoPixelBuffer(const uint32_t width, const uint32_t height)
{
    CVPixelBufferAttributes attributes;
    attributes.pixelFormat = kCVPixelFormatType_32BGRA;
    attributes.openGLESCompatibility = !IsMetal();
    attributes.metalCompatibility = IsMetal();
    // The texture caches share memory with the buffer through an IOSurface; without that backing
    // no texture could be made over it.
    attributes.ioSurfaceBacked = true;
    CVPixelBuffer* buffer = nullptr;
    CVPixelBufferCreate(width, height, kCVPixelFormatType_32BGRA, attributes, &buffer);
    return buffer;
}

// Hands the caller two owned objects. When the texture cannot be made the result is null but
// *pixelBuffer may still hold a buffer, which the caller must release as well.
void* CreatePixelBufferAndTexture(void* const cache, const uint32_t width, const uint32_t height,
                                  CVPixelBuffer** const pixelBuffer)
{
    *pixelBuffer = CreateVideoPixelBuffer(width, height);
    return CreateTextureFromVideoImage(cache, *pixelBuffer, width, height);
}

void ReleaseCVTextureCacheObject(void* const object)
{
    // The cast from void* adjusts no address, so CVObject must sit at the very start of each type
    // passed here.
    CVObject::Release(static_cast<CVObject*>(object));
}

// Overwrites the fields without releasing them, so call it on a fresh or already released struct.
void VideoSamplingInit(CMVideoSampling* const sampling)
{
    sampling->cvTextureCache = nullptr;
    sampling->cvTextureCacheTexture = nullptr;
    sampling->cvImageBuffer = nullptr;
    sampling->cvTextureCache = CreateVideoTextureCache();
}

// Nulling each field after its release makes a second call harmless and lets the struct go through
// VideoSamplingInit again.
void VideoSamplingRelease(CMVideoSampling* const sampling)
{
    ReleaseCVTextureCacheObject(sampling->cvImageBuffer);
    sampling->cvImageBuffer = nullptr;
    ReleaseCVTextureCacheObject(sampling->cvTextureCacheTexture);
    sampling->cvTextureCacheTexture = nullptr;
    ReleaseCVTextureCacheObject(sampling->cvTextureCache);
    sampling->cvTextureCache = nullptr;
}

uintptr_t VideoSamplingTakeFrame(CMVideoSampling* const sampling, CMSampleBuffer* const buffer, int* const width,
                                 int* const height)
{
    ReleaseCVTextureCacheObject(sampling->cvImageBuffer);
    CVPixelBuffer* const image = buffer != nullptr ? buffer->imageBuffer() : nullptr;
    // The sampler keeps its own reference, because the texture reads the image's memory after the
    // caller has let the sample buffer go.
    CVObject::Retain(image);
    sampling->cvImageBuffer = image;

    // A null buffer, or one without an image, reports a size of 0 x 0. The size is written even
    // when no texture comes out.
    const uint32_t w = image != nullptr ? image->width() : 0;
    const uint32_t h = image != nullptr ? image->height() : 0;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);

    if (sampling->cvTextureCacheTexture != nullptr)
    {
        // The release must come before the flush: a flush frees only textures nobody holds, so the
        // old frame's would otherwise stay in the cache. The first frame has nothing to recycle
        // and skips both.
        ReleaseCVTextureCacheObject(sampling->cvTextureCacheTexture);
        FlushVideoTextureCache(sampling->cvTextureCache);
    }
    sampling->cvTextureCacheTexture = CreateTextureFromVideoImage(sampling->cvTextureCache, image, w, h);
    // The field is null by now, so VideoSamplingCurrentTexture also gives 0 until a later frame
    // succeeds.
    if (sampling->cvTextureCacheTexture == nullptr)
        return 0;
    const uintptr_t handle = GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture);

    if (!IsMetal())
    {
        // The binding is saved and put back at the end, so the renderer's idea of what is bound on
        // the active texture unit stays true.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        CHECK_GLES_ERROR();
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(handle));
        CHECK_GLES_ERROR();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        CHECK_GLES_ERROR();
        // GL's default minification filter needs mipmaps, which this texture has none of; without
        // this call it would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        CHECK_GLES_ERROR();
        // Clamping is needed for video sizes that are not powers of two, which OpenGL ES 2 cannot
        // sample with the default repeat mode.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        CHECK_GLES_ERROR();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        CHECK_GLES_ERROR();
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        CHECK_GLES_ERROR();
    }
    return handle;
}

uintptr_t VideoSamplingCurrentTexture(const CMVideoSampling* const sampling)
{
    return sampling->cvTextureCacheTexture != nullptr ? GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture)
                                                      : 0;
}
