/*
 * Creates the hidden textures that GI results are stored in. Both creators take a fresh object
 * from CreateHiddenTexture, give it a size and format, zero its pixels and then apply it, in that
 * order, so the first upload already holds cleared data. Either returns null when the object
 * cannot be created.
 */
#include "Runtime/GI/GITextures.h"

#include <cstring>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/Object.h"

namespace
{
constexpr int kHideAndDontSave = 61;
constexpr int kRuntimeSetupMode = 4;
constexpr int kLightmapFormatHDR = 2;

template <class T>
T* CreateHiddenTexture()
{
    Object* const object = Object::CreateByClassID(T::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    object->PostLoadSetup(kRuntimeSetupMode);
    object->SetHideFlags(kHideAndDontSave);
    return static_cast<T*>(object);
}

// Makes the pixels the texture's own and clears every image.
void ClearPixels(Texture2D& texture)
{
    // Unsharing has to come before the clear, because the memset writes through a const_cast
    // pointer and would otherwise also wipe pixels that another texture shares.
    texture.UnshareTextureData();
    SharedTextureData* const data = const_cast<SharedTextureData*>(texture.GetTextureData());
    if (data != nullptr && data->GetDataSize() != 0)
        std::memset(data->GetData(), 0, size_t(data->GetDataSize()));
}
} // namespace

Texture2D* CreateGILightmapTexture(const int32_t width, const int32_t height, const int32_t outputKind,
                                   const char* const name)
{
    Texture2D* const texture = CreateHiddenTexture<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    texture->InitTexture(width, height, TextureFormat::RGBA32, 0, 1, -1);
    texture->SetName(name);
    // Linear storage and point filtering are chosen separately. Kind 2 gets both, kind 3 is linear
    // but keeps its default filter, and kind 7 is point filtered with lightmap format 0 and colour
    // space setting 1.
    const bool linear = outputKind == kGIOutputIrradiance || outputKind == kGIOutputDirectionality;
    texture->SetLightmapFormat(linear ? kLightmapFormatHDR : 0);
    texture->SetColorSpaceSetting(linear ? 0 : 1);
    ClearPixels(*texture);
    texture->ApplyWithoutMipmaps();
    if (outputKind == 0 || outputKind == 1 || outputKind == 2 || outputKind == 7)
        texture->SetFilterMode(kTexFilterNearest);
    return texture;
}

Cubemap* CreateGICubemap(const int32_t edgeSize, const bool mipMaps)
{
    Cubemap* const cubemap = CreateHiddenTexture<Cubemap>();
    if (cubemap == nullptr)
        return nullptr;
    cubemap->InitTexture(edgeSize, edgeSize, TextureFormat::RGBA32, mipMaps ? Texture2D::kInitMipChain : 0,
                         Cubemap::kFaceCount, -1);
    cubemap->SetFilterMode(kTexFilterTrilinear);
    cubemap->SetName("Deroz GI cubemap");
    cubemap->SetLightmapFormat(kLightmapFormatHDR);
    cubemap->SetColorSpaceSetting(0);
    ClearPixels(*cubemap);
    // The upload has to match the allocation above: the mip variant is used only when a mip chain
    // was requested.
    if (mipMaps)
        cubemap->ApplyWithMipmaps();
    else
        cubemap->ApplyWithoutMipmaps();
    return cubemap;
}
