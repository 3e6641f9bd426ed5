#pragma once

#include <cstdint>

class GLContext;
class MTLDevice;
class MTLTexture;

// A stand-in for the platform's pixel buffers and texture caches. A pixel
// buffer holds 32-bit BGRA pixels in memory; a texture cache wraps a pixel
// buffer as one texture per buffer (GL: a texture name of the cache's
// context holding the buffer's pixels; Metal: a texture of the cache's
// device). Objects are reference counted (created with a count of 1,
// Retain / Release are null-safe). Main thread only.

using CVReturn = int32_t;
constexpr CVReturn kCVReturnSuccess = 0;
constexpr CVReturn kCVReturnInvalidArgument = -6661;
constexpr CVReturn kCVReturnAllocationFailed = -6662;

constexpr uint32_t kCVPixelFormatType_32BGRA = 0x42475241; // 'BGRA'

class CVObject
{
public:
    CVObject(const CVObject&) = delete;
    CVObject& operator=(const CVObject&) = delete;
    static void Retain(CVObject* object);
    static void Release(CVObject* object);
    int referenceCount() const { return m_References; }

    // Public for the labelled delete; objects go through Release.
    virtual ~CVObject();

protected:
    CVObject();

private:
    int m_References;
};

// The attributes a pixel buffer is made with.
struct CVPixelBufferAttributes
{
    uint32_t pixelFormat = kCVPixelFormatType_32BGRA;
    bool openGLESCompatibility = false;
    bool metalCompatibility = false;
    bool ioSurfaceBacked = false;
};

class CVPixelBuffer : public CVObject
{
public:
    CVPixelBuffer(uint32_t width, uint32_t height, const CVPixelBufferAttributes& attributes);
    ~CVPixelBuffer() override;
    uint32_t width() const { return m_Width; }
    uint32_t height() const { return m_Height; }
    uint32_t bytesPerRow() const { return m_Width * 4; }
    const CVPixelBufferAttributes& attributes() const { return m_Attributes; }
    uint8_t* baseAddress() { return m_Pixels; }
    const uint8_t* baseAddress() const { return m_Pixels; }

private:
    uint32_t m_Width;
    uint32_t m_Height;
    CVPixelBufferAttributes m_Attributes;
    uint8_t* m_Pixels;
};

// Null with kCVReturnInvalidArgument for an empty size or a format other
// than 32-bit BGRA.
CVReturn CVPixelBufferCreate(uint32_t width, uint32_t height, uint32_t pixelFormat,
                             const CVPixelBufferAttributes& attributes, CVPixelBuffer** out);

// A media sample: one frame's image buffer (retained) at a presentation time.
class CMSampleBuffer : public CVObject
{
public:
    CMSampleBuffer(CVPixelBuffer* imageBuffer, double presentationTime);
    ~CMSampleBuffer() override;
    CVPixelBuffer* imageBuffer() const { return m_ImageBuffer; }
    double presentationTime() const { return m_PresentationTime; }

private:
    CVPixelBuffer* m_ImageBuffer;
    double m_PresentationTime;
};

class CVOpenGLESTexture;
class CVMetalTexture;

// Keeps the texture it made for each live pixel buffer; a request for a
// buffer that has one returns it again (retained).
class CVOpenGLESTextureCache : public CVObject
{
public:
    explicit CVOpenGLESTextureCache(GLContext* context);
    ~CVOpenGLESTextureCache() override;
    GLContext* context() const { return m_Context; }
    // Drops the textures nothing holds any more; counted.
    void flush();
    int flushCount() const { return m_Flushes; }
    int texturesMade() const { return m_TexturesMade; }

private:
    friend CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(CVOpenGLESTextureCache*, CVPixelBuffer*, uint32_t,
                                                                 int32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                                                 uint32_t, CVOpenGLESTexture**);
    friend class CVOpenGLESTexture;
    static constexpr int kMaxTextures = 16;
    static constexpr int kMaxRecycled = 4;
    // The storage of released textures, reused for the next buffer of its size.
    struct Recycled
    {
        uint32_t name;
        uint32_t width;
        uint32_t height;
    };
    GLContext* m_Context;
    CVOpenGLESTexture* m_Textures[kMaxTextures];
    Recycled m_Recycled[kMaxRecycled];
    int m_RecycledCount;
    int m_Flushes;
    int m_TexturesMade;
};

class CVOpenGLESTexture : public CVObject
{
public:
    CVOpenGLESTexture(CVOpenGLESTextureCache* cache, CVPixelBuffer* buffer, uint32_t target, uint32_t name);
    // Hands its storage back to the cache, or deletes it (a context current).
    ~CVOpenGLESTexture() override;
    uint32_t target() const { return m_Target; }
    uint32_t name() const { return m_Name; }
    CVPixelBuffer* pixelBuffer() const { return m_Buffer; }

private:
    friend class CVOpenGLESTextureCache;
    CVOpenGLESTextureCache* m_Cache;
    CVPixelBuffer* m_Buffer;
    uint32_t m_Target;
    uint32_t m_Name;
};

// The status every following cache creation returns (tests); success by default.
void SetTextureCacheCreateStatusForTests(CVReturn status);

// Null context: kCVReturnInvalidArgument.
CVReturn CVOpenGLESTextureCacheCreate(GLContext* context, CVOpenGLESTextureCache** out);
void CVOpenGLESTextureCacheFlush(CVOpenGLESTextureCache* cache);
// Makes (or finds) the texture of the buffer in the cache's context, which
// must be current: a 2D texture of the buffer's pixels. Only GL_TEXTURE_2D
// of GL_RGBA from GL_BGRA_EXT / GL_UNSIGNED_BYTE, plane 0, at the buffer's
// size is supported; anything else is kCVReturnInvalidArgument.
CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(CVOpenGLESTextureCache* cache, CVPixelBuffer* buffer,
                                                      uint32_t target, int32_t internalFormat, uint32_t width,
                                                      uint32_t height, uint32_t format, uint32_t type,
                                                      uint32_t planeIndex, CVOpenGLESTexture** out);

class CVMetalTextureCache : public CVObject
{
public:
    explicit CVMetalTextureCache(MTLDevice* device);
    ~CVMetalTextureCache() override;
    MTLDevice* device() const { return m_Device; }
    void flush() { ++m_Flushes; }
    int flushCount() const { return m_Flushes; }

private:
    MTLDevice* m_Device;
    int m_Flushes;
};

class CVMetalTexture : public CVObject
{
public:
    CVMetalTexture(CVPixelBuffer* buffer, MTLTexture* texture);
    ~CVMetalTexture() override;
    MTLTexture* texture() const { return m_Texture; }
    CVPixelBuffer* pixelBuffer() const { return m_Buffer; }

private:
    CVPixelBuffer* m_Buffer;
    MTLTexture* m_Texture;
};

CVReturn CVMetalTextureCacheCreate(MTLDevice* device, CVMetalTextureCache** out);
void CVMetalTextureCacheFlush(CVMetalTextureCache* cache);
// A texture of the cache's device at the buffer's size; only
// MTLPixelFormatBGRA8Unorm, plane 0, at the buffer's size is supported.
CVReturn CVMetalTextureCacheCreateTextureFromImage(CVMetalTextureCache* cache, CVPixelBuffer* buffer,
                                                   uint32_t pixelFormat, uint32_t width, uint32_t height,
                                                   uint32_t planeIndex, CVMetalTexture** out);
