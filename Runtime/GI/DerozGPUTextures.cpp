/*
 * Gives the kit its output objects: an updater that describes a rectangle in CPU memory, and a
 * texture that owns the updater. Both live in kit memory and end through Release, which runs the
 * destructor by hand and frees the block. The allocator answers cube map requests with null but
 * keeps each cube map it made, by instance ID, until ReleaseCubemaps or its destructor.
 */
#include "Runtime/GI/DerozGPUTextures.h"

#include <new>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/GI/GITextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Objects/BaseObject/Object.h"

DerozGPUTextureUpdater* DerozGPUTextureUpdater::Create(const int32_t textureType, const int32_t rowPitch,
                                                       void* const texels, const int32_t width, const int32_t height,
                                                       const int32_t colorSpace, const int32_t format,
                                                       const int32_t outputIndex)
{
    auto* const updater =
        new (GIKit::Allocate(sizeof(DerozGPUTextureUpdater), 8, "DerozGPUTextureUpdater")) DerozGPUTextureUpdater();
    updater->m_TextureType = textureType;
    updater->m_RowPitch = rowPitch;
    updater->m_Texels = texels;
    updater->m_Width = width;
    updater->m_Height = height;
    updater->m_ColorSpace = colorSpace;
    updater->m_Format = format;
    updater->m_OutputIndex = outputIndex;
    return updater;
}

void DerozGPUTextureUpdater::Release()
{
    this->~DerozGPUTextureUpdater();
    GIKit::Free(this, "DerozGPUTextureUpdater this");
}

DerozGPUTexture* DerozGPUTexture::Create(GIKit::IGpuTextureUpdater* const updater)
{
    // A null updater is passed through as a null texture, so the two Create calls can be nested
    // without a check.
    if (updater == nullptr)
        return nullptr;
    return new (GIKit::Allocate(sizeof(DerozGPUTexture), 8, "DerozGPUTexture")) DerozGPUTexture(updater);
}

void DerozGPUTexture::Release()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    this->~DerozGPUTexture();
    GIKit::Free(this, "DerozGPUTexture this");
}

DerozGPUTextureAllocator::DerozGPUTextureAllocator(const CubemapFactory factory)
    : m_Factory(factory != nullptr ? factory : &CreateGICubemap), m_Cubemaps(MemoryLabel::GI)
{
}

DerozGPUTextureAllocator::~DerozGPUTextureAllocator()
{
    ReleaseCubemaps();
}

GIKit::IOutputTexture* DerozGPUTextureAllocator::CreateDynamicCubemap(const int32_t faceSize, int32_t,
                                                                      const int32_t mipCount)
{
    // One mip level means no mip chain; two or more ask for one.
    Cubemap* const cubemap = m_Factory(faceSize, mipCount > 1);
    if (cubemap == nullptr)
        ErrorString("Error allocating texture for dynamic cubemap.");
    else
        m_Cubemaps.push_back(cubemap->GetInstanceID());
    return nullptr;
}

void DerozGPUTextureAllocator::ReleaseCubemaps()
{
    // IDs are looked up again here, so a cube map already destroyed elsewhere is skipped and not
    // deleted twice.
    for (const int32_t instanceID : m_Cubemaps)
    {
        if (Object* const object = Object::IDToPointer(instanceID))
            Object::Delete(object);
    }
    m_Cubemaps.clear_dealloc();
}
