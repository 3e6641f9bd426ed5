/*
 * Provides reference-counted pixel buffers and the caches that turn them into GL or Metal
 * textures. A GL cache tracks its live textures by buffer, so a second request for the same buffer
 * shares the first texture instead of uploading again. When a GL texture dies, its name goes back
 * to the cache for a later buffer of equal size. Textures hold a reference to their buffer,
 * whereas cache and GL texture point at each other without owning, so each clears the other's
 * pointer on destruction. The Metal path simply makes a new texture per call.
 */
#include "Platform/CoreVideo/CoreVideo.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "Platform/GLContext/GLContext.h"
#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kGLBGRAExt = 0x80E1; // GL_BGRA_EXT
// Shared by the GL and Metal cache creation; any value but success makes both return it without
// creating a cache.
CVReturn gCacheCreateStatus = kCVReturnSuccess;

// BGRA textures that can also be rendered to (the display targets are).
bool DriverTakesBGRA()
{
    const char* const extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
}
} // namespace

// The first reference belongs to the creator, which is why the create functions hand out new
// objects without a Retain.
CVObject::CVObject() : m_References(1)
{
}

CVObject::~CVObject() = default;

void CVObject::Retain(CVObject* const object)
{
    if (object != nullptr)
        ++object->m_References;
}

void CVObject::Release(CVObject* const object)
{
    if (object != nullptr && --object->m_References == 0)
        DeleteWithLabel(object, MemoryLabel::TextureCache);
}

// Rows are tightly packed at four bytes a pixel: 640 by 480 takes 1,228,800 bytes. The cast comes
// first so that the product is computed in size_t rather than in 32 bits.
CVPixelBuffer::CVPixelBuffer(const uint32_t width, const uint32_t height, const CVPixelBufferAttributes& attributes)
    : m_Width(width), m_Height(height), m_Attributes(attributes),
      m_Pixels(static_cast<uint8_t*>(MallocWithLabel(static_cast<size_t>(width) * height * 4, 16,
                                                     MemoryLabel::TextureCache, 0, __FILE__, __LINE__)))
{
    std::memset(m_Pixels, 0, static_cast<size_t>(width) * height * 4);
}

CVPixelBuffer::~CVPixelBuffer()
{
    FreeWithLabel(m_Pixels, MemoryLabel::TextureCache);
}

// The output is nulled before the checks, so a rejected call never leaves a stale pointer; on
// success the caller owns one reference.
CVReturn CVPixelBufferCreate(const uint32_t width, const uint32_t height, const uint32_t pixelFormat,
                             const CVPixelBufferAttributes& attributes, CVPixelBuffer** const out)
{
    *out = nullptr;
    if (width == 0 || height == 0 || pixelFormat != kCVPixelFormatType_32BGRA)
        return kCVReturnInvalidArgument;
    *out = NewWithLabel<CVPixelBuffer>(MemoryLabel::TextureCache, width, height, attributes);
    return kCVReturnSuccess;
}

// Holds its own reference to the image for its lifetime; a null image is accepted, since Retain
// and Release both ignore null.
CMSampleBuffer::CMSampleBuffer(CVPixelBuffer* const imageBuffer, const double presentationTime)
    : m_ImageBuffer(imageBuffer), m_PresentationTime(presentationTime)
{
    Retain(imageBuffer);
}

CMSampleBuffer::~CMSampleBuffer()
{
    Release(m_ImageBuffer);
}

CVOpenGLESTextureCache::CVOpenGLESTextureCache(GLContext* const context)
    : m_Context(context), m_Textures{}, m_Recycled{}, m_RecycledCount(0), m_Flushes(0), m_TexturesMade(0)
{
}

CVOpenGLESTextureCache::~CVOpenGLESTextureCache()
{
    // Deleting names is a GL call and needs a current context.
    if (GetCurrentGLContext() != nullptr)
        for (int i = 0; i < m_RecycledCount; ++i)
            glDeleteTextures(1, &m_Recycled[i].name);
    // Textures still held outlive the cache without it.
    for (CVOpenGLESTexture* const texture : m_Textures)
        if (texture != nullptr)
            texture->m_Cache = nullptr;
}

// Only counts the call; live textures and recycled names stay as they are.
void CVOpenGLESTextureCache::flush()
{
    ++m_Flushes;
}

CVOpenGLESTexture::CVOpenGLESTexture(CVOpenGLESTextureCache* const cache, CVPixelBuffer* const buffer,
                                     const uint32_t target, const uint32_t name)
    : m_Cache(cache), m_Buffer(buffer), m_Target(target), m_Name(name)
{
    Retain(buffer);
}

// Leaves the cache's table first, so a later lookup cannot return a dying texture. The name is
// then kept for reuse if the cache is alive and has room, or deleted if a context is current. The
// buffer is released last because its size is recorded with the recycled name.
CVOpenGLESTexture::~CVOpenGLESTexture()
{
    if (m_Cache != nullptr)
        for (CVOpenGLESTexture*& slot : m_Cache->m_Textures)
            if (slot == this)
                slot = nullptr;
    if (m_Name != 0 && m_Cache != nullptr && m_Cache->m_RecycledCount < CVOpenGLESTextureCache::kMaxRecycled)
        m_Cache->m_Recycled[m_Cache->m_RecycledCount++] = {m_Name, m_Buffer->width(), m_Buffer->height()};
    else if (m_Name != 0 && GetCurrentGLContext() != nullptr)
        glDeleteTextures(1, &m_Name);
    Release(m_Buffer);
}

void SetTextureCacheCreateStatusForTests(const CVReturn status)
{
    gCacheCreateStatus = status;
}

CVReturn CVOpenGLESTextureCacheCreate(GLContext* const context, CVOpenGLESTextureCache** const out)
{
    *out = nullptr;
    // Tested before the context, so a forced status is returned even for a null context.
    if (gCacheCreateStatus != kCVReturnSuccess)
        return gCacheCreateStatus;
    if (context == nullptr)
        return kCVReturnInvalidArgument;
    *out = NewWithLabel<CVOpenGLESTextureCache>(MemoryLabel::TextureCache, context);
    return kCVReturnSuccess;
}

void CVOpenGLESTextureCacheFlush(CVOpenGLESTextureCache* const cache)
{
    if (cache != nullptr)
        cache->flush();
}

// Returns the live texture of this buffer with one more reference, or uploads the pixels into a
// new one. Because a shared texture is not uploaded again, changes to the buffer show only once
// every holder has released it and it is created anew.
CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(CVOpenGLESTextureCache* const cache, CVPixelBuffer* const buffer,
                                                      const uint32_t target, const int32_t internalFormat,
                                                      const uint32_t width, const uint32_t height,
                                                      const uint32_t format, const uint32_t type,
                                                      const uint32_t planeIndex, CVOpenGLESTexture** const out)
{
    *out = nullptr;
    // Accepts only the whole buffer as plane 0 of a 2D BGRA byte texture; the context check guards
    // the GL calls below.
    if (cache == nullptr || buffer == nullptr || target != GL_TEXTURE_2D || internalFormat != GL_RGBA ||
        format != kGLBGRAExt || type != GL_UNSIGNED_BYTE || planeIndex != 0 || width != buffer->width() ||
        height != buffer->height() || GetCurrentGLContext() == nullptr)
        return kCVReturnInvalidArgument;
    for (CVOpenGLESTexture* const texture : cache->m_Textures)
        if (texture != nullptr && texture->pixelBuffer() == buffer)
        {
            CVObject::Retain(texture);
            *out = texture;
            return kCVReturnSuccess;
        }
    // The slot is found before any GL work, so a full table fails with nothing to undo. It will
    // hold a plain pointer: the new texture's one reference goes to the caller.
    CVOpenGLESTexture** free = nullptr;
    for (CVOpenGLESTexture*& slot : cache->m_Textures)
        if (slot == nullptr)
        {
            free = &slot;
            break;
        }
    if (free == nullptr)
        return kCVReturnAllocationFailed;

    // The pixels are shared with the buffer on the device; here they are
    // uploaded once: as BGRA where the driver takes it, else swizzled into RGBA.
    GLuint name = 0;
    for (int i = 0; i < cache->m_RecycledCount && name == 0; ++i)
        if (cache->m_Recycled[i].width == width && cache->m_Recycled[i].height == height)
        {
            name = cache->m_Recycled[i].name;
            // The last entry fills the gap, so order is not kept: with three entries and a hit at
            // index 0, entry 2 moves to 0 and the count drops to 2. The loop then ends because
            // name is set.
            cache->m_Recycled[i] = cache->m_Recycled[--cache->m_RecycledCount];
        }
    // A recycled name already has storage of this exact size, so its pixels are replaced in place
    // instead of being allocated again.
    const bool recycled = name != 0;
    GLint previous = 0;
    // The caller's 2D binding is remembered here and put back after the upload.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    if (!recycled)
        glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are a multiple of four bytes long (width 3 gives 12), so this alignment matches the
    // packed buffer with no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLsizei w = static_cast<GLsizei>(width);
    const GLsizei h = static_cast<GLsizei>(height);
    if (DriverTakesBGRA() && recycled)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, kGLBGRAExt, GL_UNSIGNED_BYTE, buffer->baseAddress());
    else if (DriverTakesBGRA())
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(kGLBGRAExt), w, h, 0, kGLBGRAExt, GL_UNSIGNED_BYTE,
                     buffer->baseAddress());
    else
    {
        const size_t count = static_cast<size_t>(width) * height;
        uint8_t* const rgba =
            static_cast<uint8_t*>(MallocWithLabel(count * 4, 16, MemoryLabel::TextureCache, 0, __FILE__, __LINE__));
        const uint8_t* const bgra = buffer->baseAddress();
        for (size_t i = 0; i < count * 4; i += 4)
        {
            // Red and blue trade places while green and alpha stay: the bytes 10, 20, 30, 255
            // become 30, 20, 10, 255.
            rgba[i] = bgra[i + 2];
            rgba[i + 1] = bgra[i + 1];
            rgba[i + 2] = bgra[i];
            rgba[i + 3] = bgra[i + 3];
        }
        if (recycled)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // GL has read the client memory by the time the upload call returns, so the copy can go at
        // once.
        FreeWithLabel(rgba, MemoryLabel::TextureCache);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));

    *free = NewWithLabel<CVOpenGLESTexture>(MemoryLabel::TextureCache, cache, buffer, target, name);
    // Counts textures built on recycled names too, but not requests answered by sharing a live
    // one.
    ++cache->m_TexturesMade;
    *out = *free;
    return kCVReturnSuccess;
}

CVMetalTextureCache::CVMetalTextureCache(MTLDevice* const device) : m_Device(device), m_Flushes(0)
{
    MTLObject::Retain(device);
}

CVMetalTextureCache::~CVMetalTextureCache()
{
    MTLObject::Release(m_Device);
}

// Retains the buffer but takes over the reference that came with the texture, so the destructor
// releases both.
CVMetalTexture::CVMetalTexture(CVPixelBuffer* const buffer, MTLTexture* const texture)
    : m_Buffer(buffer), m_Texture(texture)
{
    Retain(buffer);
}

CVMetalTexture::~CVMetalTexture()
{
    MTLObject::Release(m_Texture);
    Release(m_Buffer);
}

CVReturn CVMetalTextureCacheCreate(MTLDevice* const device, CVMetalTextureCache** const out)
{
    *out = nullptr;
    if (gCacheCreateStatus != kCVReturnSuccess)
        return gCacheCreateStatus;
    if (device == nullptr)
        return kCVReturnInvalidArgument;
    *out = NewWithLabel<CVMetalTextureCache>(MemoryLabel::TextureCache, device);
    return kCVReturnSuccess;
}

void CVMetalTextureCacheFlush(CVMetalTextureCache* const cache)
{
    if (cache != nullptr)
        cache->flush();
}

// Needs the exact buffer size and plane 0 like the GL version, but keeps no table: two calls for
// one buffer give two separate textures. No pixels are copied here.
CVReturn CVMetalTextureCacheCreateTextureFromImage(CVMetalTextureCache* const cache, CVPixelBuffer* const buffer,
                                                   const uint32_t pixelFormat, const uint32_t width,
                                                   const uint32_t height, const uint32_t planeIndex,
                                                   CVMetalTexture** const out)
{
    *out = nullptr;
    if (cache == nullptr || buffer == nullptr || pixelFormat != MTLPixelFormatBGRA8Unorm || planeIndex != 0 ||
        width != buffer->width() || height != buffer->height())
        return kCVReturnInvalidArgument;
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = MTLPixelFormatBGRA8Unorm;
    descriptor.width = width;
    descriptor.height = height;
    *out = NewWithLabel<CVMetalTexture>(MemoryLabel::TextureCache, buffer, cache->device()->newTexture(descriptor));
    return kCVReturnSuccess;
}
