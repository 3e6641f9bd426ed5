#pragma once

#include <cstdint>

#include "Platform/UIKit/Geometry.h"

// An in-memory stand-in for the Metal objects the display surfaces and the
// Metal backend use: a device that makes textures and command queues, a
// layer that hands out drawables, and command buffers that record what was
// scheduled on them. Nothing is drawn. Objects are reference counted
// (Retain / Release, created with a count of 1). Main thread only.

enum MTLPixelFormat : uint32_t
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
};

enum MTLTextureType : uint32_t
{
    MTLTextureType2D = 2,
    MTLTextureType2DMultisample = 4,
};

struct MTLTextureDescriptor
{
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;
    uint32_t arrayLength = 1;
};

class MTLObject
{
public:
    MTLObject(const MTLObject&) = delete;
    MTLObject& operator=(const MTLObject&) = delete;
    // Null-safe.
    static void Retain(MTLObject* object);
    static void Release(MTLObject* object);
    int referenceCount() const { return m_References; }

    // Public for the labelled delete; objects go through Release.
    virtual ~MTLObject();

protected:
    MTLObject();

private:
    int m_References;
};

class MTLTexture : public MTLObject
{
public:
    explicit MTLTexture(const MTLTextureDescriptor& descriptor) : m_Descriptor(descriptor), m_Label{} {}
    const MTLTextureDescriptor& descriptor() const { return m_Descriptor; }
    MTLPixelFormat pixelFormat() const { return m_Descriptor.pixelFormat; }
    uint32_t width() const { return m_Descriptor.width; }
    uint32_t height() const { return m_Descriptor.height; }
    uint32_t sampleCount() const { return m_Descriptor.sampleCount; }
    const char* label() const { return m_Label; }
    // Kept up to 63 bytes.
    void setLabel(const char* label);

private:
    MTLTextureDescriptor m_Descriptor;
    char m_Label[64];
};

class CAMetalDrawable;

// Records the drawables scheduled for presentation (retained until the
// buffer goes).
class MTLCommandBuffer : public MTLObject
{
public:
    static constexpr int kMaxPresents = 8;
    MTLCommandBuffer() : m_Presents{}, m_PresentCount(0), m_Committed(false) {}
    ~MTLCommandBuffer() override;
    void presentDrawable(CAMetalDrawable* drawable);
    void commit() { m_Committed = true; }
    bool committed() const { return m_Committed; }
    int presentCount() const { return m_PresentCount; }
    CAMetalDrawable* presentedDrawable(int index) const
    {
        return index >= 0 && index < m_PresentCount ? m_Presents[index] : nullptr;
    }

private:
    CAMetalDrawable* m_Presents[kMaxPresents];
    int m_PresentCount;
    bool m_Committed;
};

class MTLCommandQueue : public MTLObject
{
public:
    MTLCommandBuffer* commandBuffer();
};

class MTLDevice : public MTLObject
{
public:
    MTLDevice() : m_TexturesMade(0) {}
    MTLTexture* newTexture(const MTLTextureDescriptor& descriptor);
    MTLCommandQueue* newCommandQueue();
    int texturesMade() const { return m_TexturesMade; }

private:
    int m_TexturesMade;
};

class CAMetalDrawable : public MTLObject
{
public:
    // Takes a reference to the texture (may be null: a drawable without one).
    explicit CAMetalDrawable(MTLTexture* texture);
    ~CAMetalDrawable() override;
    MTLTexture* texture() const { return m_Texture; }

private:
    MTLTexture* m_Texture;
};

class CAMetalLayer : public MTLObject
{
public:
    CAMetalLayer();
    ~CAMetalLayer() override;

    MTLDevice* device() const { return m_Device; }
    void setDevice(MTLDevice* device);
    MTLPixelFormat pixelFormat() const { return m_PixelFormat; }
    void setPixelFormat(MTLPixelFormat format) { m_PixelFormat = format; }
    bool framebufferOnly = true;
    bool presentsWithTransaction = false;
    bool drawsAsynchronously = false;
    bool opaque = false;
    // Background colour, device RGB with alpha.
    float backgroundColor[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    // The drawables' size in pixels.
    CGSize drawableSize{0.0, 0.0};

    // A new drawable (count 1, the caller releases it) with a texture of the
    // drawable size and pixel format; null without a device, or when the
    // layer is told to have none.
    CAMetalDrawable* nextDrawable();
    // Test controls: no drawable at all, or drawables without a texture.
    void setDrawablesUnavailable(bool unavailable) { m_NoDrawables = unavailable; }
    void setDrawablesWithoutTexture(bool without) { m_NoTexture = without; }
    int drawablesHandedOut() const { return m_DrawablesHandedOut; }

private:
    MTLDevice* m_Device;
    MTLPixelFormat m_PixelFormat;
    bool m_NoDrawables;
    bool m_NoTexture;
    int m_DrawablesHandedOut;
};

// Metal objects alive now (tests check that every object was released).
int GetLiveMetalObjectCount();
