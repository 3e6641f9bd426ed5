/*
 * Checks a cube map's shape, fills its smaller levels, uploads it and reads it back from stored
 * data. InitTexture accepts equal power-of-two sides and leaves the storage to Texture2D with six
 * images. RebuildMipMap and UploadTexture both work on the CPU block that Texture2D holds, and
 * unshare it first. Transfer runs the base class and then checks the shape of what was read.
 */
#include "Runtime/Graphics/Textures/Cubemap.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/Image/ImageOperations.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Runtime/Graphics/Textures/TextureIDMap.h"
#include "Runtime/Graphics/Textures/TextureLevels.h"
#include "Runtime/Graphics/Textures/TextureTransferKinds.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

namespace
{
bool IsPowerOfTwoFace(const int32_t value)
{
    // Clearing the lowest set bit leaves nothing of a power of two: 64 & 63 is 0, while 96 & 95 is
    // 64. Zero would pass that test too, so it is excluded first.
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

Cubemap::Cubemap(const MemoryLabel label) : Texture2D(label), m_SourceTextures(label)
{
    m_SourceTextures.resize_initialized(kFaceCount);
}

Cubemap::~Cubemap() = default;

void Cubemap::RegisterClassInfo()
{
    // The parent has to be known before a class naming it as base is registered; the lookup avoids
    // registering it twice.
    if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
        Texture2D::RegisterClassInfo();
    Object::RegisterClass(kClassID, Texture2D::kClassID, "Cubemap", sizeof(Cubemap), &ProduceObject<Cubemap>, false);
}

bool Cubemap::InitTexture(const int32_t width, const int32_t height, const TextureFormat format, const int32_t flags,
                          int32_t, const int32_t mipCount, void* nativeTexture)
{
    if (!IsPowerOfTwoFace(width) || !IsPowerOfTwoFace(height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    // The caller's image count is ignored: a cube has six images whatever was asked for.
    return Texture2D::InitTexture(width, width, format, flags, kFaceCount, mipCount, nativeTexture);
}

void Cubemap::UploadTexture(const bool forceNew)
{
    if (GetGLWidth() != GetGLHeight() || GetImageCount() != kFaceCount)
        ErrorStringObject("GetGLWidth() != GetGLHeight() || GetImageCount() != 6", GetInstanceID());
    if (m_TexData == nullptr)
        return;
    // The device reads six faces: a block holding fewer is not uploaded.
    const size_t faceSize = size_t(m_TexData->GetImageSize());
    // A face size of 0 makes the first comparison 0 < 0, so it needs its own test.
    if (m_TexData->GetDataSize() < faceSize * kFaceCount || faceSize == 0)
        return;

    UnshareTextureData();
    // This reference is held for the device and given back through ReleaseSharedTextureData, apart
    // from the object's own, which may go at the end.
    m_TexData->Retain();
    GfxDevice& device = GetGfxDevice();
    device.UploadTextureCube(m_TexID, m_TexData->GetData(), faceSize * kFaceCount, faceSize, GetGLWidth(),
                             m_TexData->GetFormat(), m_TexData->GetMipCount(), forceNew || !m_Uploaded ? 3 : 1,
                             GetUploadColorSpace(m_ColorSpace));
    device.ReleaseSharedTextureData(m_TexData);
    TextureIDMap::Insert(m_TexID, this);
    // Set before ApplySettings so that the clamp reaches the device; another wrap mode chosen
    // earlier is overwritten at each upload.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    m_Uploaded = true;
    device.SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
        ReleaseTextureData();
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    if (IsCompressedTextureFormat(GetTextureFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TexData == nullptr || m_TexData->GetImageCount() != kFaceCount || m_TexData->GetDataSize() == 0)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    UnshareTextureData();
    // Each face has its own chain of levels, built from its level 0; the width serves for both
    // sides because faces are square.
    for (int face = 0; face < kFaceCount; ++face)
    {
        const TextureLevel level = GetTextureLevel(*m_TexData, face, 0);
        if (level.bytes != nullptr)
            GenerateMipLevels(level.bytes, m_TexData->GetWidth(), m_TexData->GetWidth(), 1, m_TexData->GetFormat());
    }
}

template <class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    // The base goes first: the check below needs the size and data it reads, and the order is that
    // of the stored fields.
    Texture2D::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
    if constexpr (kIsTextureReadKind<TransferFunction>)
    {
        // Faces are sampled as six squares: any other shape would be read
        // past its data.
        if (m_TexData != nullptr && m_Width != 0 && (m_Width != m_Height || m_TexData->GetImageCount() != kFaceCount))
            RefuseStoredData("a cube map needs 6 square images");
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Cubemap, "Cubemap", 2)

bool UploadCubemapData(const TextureID texture, const uint8_t* pixels, const size_t totalSize, const size_t faceSize,
                       const int size, const TextureFormat format, const int mipCount, const uint32_t uploadFlags,
                       const int colorSpace, GfxDevice& device)
{
    device.UploadTextureCube(texture, pixels, totalSize, faceSize, size, format, mipCount, uploadFlags,
                             TextureColorSpace(colorSpace));
    return true;
}
