#include "Platform/Metal/Metal.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
int gLiveMetalObjects = 0;
} // namespace

MTLObject::MTLObject() : m_References(1)
{
    ++gLiveMetalObjects;
}

MTLObject::~MTLObject()
{
    --gLiveMetalObjects;
}

void MTLObject::Retain(MTLObject* const object)
{
    if (object != nullptr)
        ++object->m_References;
}

void MTLObject::Release(MTLObject* const object)
{
    if (object == nullptr)
        return;
    if (--object->m_References == 0)
        DeleteWithLabel(object, MemoryLabel::GfxDevice);
}

int GetLiveMetalObjectCount()
{
    return gLiveMetalObjects;
}

void MTLTexture::setLabel(const char* const label)
{
    const size_t length = label != nullptr ? std::min(std::strlen(label), sizeof(m_Label) - 1) : 0;
    if (length > 0)
        std::memcpy(m_Label, label, length);
    m_Label[length] = '\0';
}

MTLCommandBuffer::~MTLCommandBuffer()
{
    for (int i = 0; i < m_PresentCount; ++i)
        Release(m_Presents[i]);
}

void MTLCommandBuffer::presentDrawable(CAMetalDrawable* const drawable)
{
    if (drawable == nullptr || m_PresentCount >= kMaxPresents)
        return;
    Retain(drawable);
    m_Presents[m_PresentCount++] = drawable;
}

MTLCommandBuffer* MTLCommandQueue::commandBuffer()
{
    return NewWithLabel<MTLCommandBuffer>(MemoryLabel::GfxDevice);
}

MTLTexture* MTLDevice::newTexture(const MTLTextureDescriptor& descriptor)
{
    ++m_TexturesMade;
    return NewWithLabel<MTLTexture>(MemoryLabel::GfxDevice, descriptor);
}

MTLCommandQueue* MTLDevice::newCommandQueue()
{
    return NewWithLabel<MTLCommandQueue>(MemoryLabel::GfxDevice);
}

CAMetalDrawable::CAMetalDrawable(MTLTexture* const texture) : m_Texture(texture)
{
    Retain(texture);
}

CAMetalDrawable::~CAMetalDrawable()
{
    Release(m_Texture);
}

CAMetalLayer::CAMetalLayer()
    : m_Device(nullptr), m_PixelFormat(MTLPixelFormatBGRA8Unorm), m_NoDrawables(false), m_NoTexture(false),
      m_DrawablesHandedOut(0)
{
}

CAMetalLayer::~CAMetalLayer()
{
    Release(m_Device);
}

void CAMetalLayer::setDevice(MTLDevice* const device)
{
    Retain(device);
    Release(m_Device);
    m_Device = device;
}

CAMetalDrawable* CAMetalLayer::nextDrawable()
{
    if (m_Device == nullptr || m_NoDrawables)
        return nullptr;
    MTLTexture* texture = nullptr;
    if (!m_NoTexture)
    {
        MTLTextureDescriptor descriptor;
        descriptor.pixelFormat = m_PixelFormat;
        descriptor.width = drawableSize.width > 1.0 ? static_cast<uint32_t>(drawableSize.width) : 1U;
        descriptor.height = drawableSize.height > 1.0 ? static_cast<uint32_t>(drawableSize.height) : 1U;
        texture = m_Device->newTexture(descriptor);
    }
    CAMetalDrawable* const drawable = NewWithLabel<CAMetalDrawable>(MemoryLabel::GfxDevice, texture);
    MTLObject::Release(texture);
    ++m_DrawablesHandedOut;
    return drawable;
}
