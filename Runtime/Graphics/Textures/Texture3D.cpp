/*
 * Keeps the texels of a volume texture in one CPU buffer and copies them to the graphics device.
 * The buffer comes either from Init, whose filler bytes a caller overwrites through GetData, or
 * from ReadTexture3D, which checks a stored shape before taking it over. After success on either
 * path m_DataSize is the exact byte count for the sides, format and mip count. Apply and
 * PostLoadSetup then lead to UploadToDevice, and m_Uploaded records that there is a device texture
 * to delete. Unloading drops the device side and leaves the CPU buffer for a later upload.
 */
#include "Runtime/Graphics/Textures/Texture3D.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/ImageOperations.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/TextureIDMap.h"
#include "Runtime/Graphics/Textures/TextureLevels.h"
#include "Runtime/Graphics/Textures/TextureTransferKinds.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

namespace
{
constexpr size_t kVolumeDataAlignment = 32;
// Exclusive limit that Init puts on the whole mip chain. A size below it also fits the int that
// GetRuntimeMemorySize returns.
constexpr int64_t kMaxVolumeDataSize = int64_t(1) << 31;

bool IsPowerOfTwoVolumeSide(const int32_t value)
{
    // Subtracting 1 flips the lowest set bit and those below it, so 8 & 7 is 0 but 6 & 5 is 4.
    // Zero would pass the bit test, hence the separate check for a positive value.
    return value > 0 && (value & (value - 1)) == 0;
}

bool IsVolumeFormat(const TextureFormat format)
{
    return ToInt(format) >= 1 && ToInt(format) <= 9 && IsValidTextureFormat(format);
}
} // namespace

Texture3D::Texture3D(const MemoryLabel label)
    : Texture(label), m_Width(0), m_Height(0), m_Depth(0), m_Format(ToInt(TextureFormat::ARGB32)), m_Data(nullptr),
      m_DataSize(0), m_Uploaded(false)
{
}

Texture3D::~Texture3D()
{
    if (m_Data != nullptr)
        DEROZ_FREE(MemoryLabel::Texture, m_Data);
    m_Data = nullptr;
    // The device is touched only while there is one. If PrepareForDelete has already run,
    // m_Uploaded is false and the texture is not deleted a second time.
    if (IsGfxDeviceAvailable())
        DeleteDeviceTexture();
}

void Texture3D::RegisterClassInfo()
{
    // The parent class is registered first because its identifier is passed as the base below; the
    // lookup avoids registering it twice.
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClassInfo();
    Object::RegisterClass(kClassID, Texture::kClassID, "Texture3D", sizeof(Texture3D), &ProduceObject<Texture3D>,
                          false);
}

// Adds up the levels, with each side halved per level but never below 1. At 4 bytes a texel, an 8
// x 2 x 1 volume with 4 levels has 16 + 4 + 2 + 1 = 23 texels, so 92 bytes.
int64_t Texture3D::ComputeDataSize(const int32_t width, const int32_t height, const int32_t depth,
                                   const TextureFormat format, const int32_t levels)
{
    // Held in 64 bits so that the whole product below is computed in 64 bits; three sides of 2048
    // already give 2^33 texels.
    const int64_t pixelBytes = TextureFormatBytesPerPixel(format);
    int64_t total = 0;
    for (int32_t level = 0; level < levels; ++level)
        total +=
            pixelBytes * TextureMipSide(width, level) * TextureMipSide(height, level) * TextureMipSide(depth, level);
    return total;
}

void Texture3D::PrepareForDelete()
{
    DeleteDeviceTexture();
    Texture::PrepareForDelete();
}

void Texture3D::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

void Texture3D::DeleteDeviceTexture()
{
    if (m_Uploaded)
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Uploaded = false;
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        DEROZ_FREE(MemoryLabel::Texture, m_Data);
    m_Data = nullptr;
    m_DataSize = 0;
    // The device texture was made from the freed buffer, so it goes too, and the next upload
    // counts as a first one.
    DeleteDeviceTexture();
}

uint8_t* Texture3D::AllocateData(const uint32_t dataSize, const TextureFormat format)
{
    // Reserves one texel beyond the data. The spare bytes are not counted in m_DataSize: 92 bytes
    // of 4-byte texels allocate 96.
    const size_t bytes = size_t(dataSize) + size_t(std::max(0, TextureFormatBytesPerPixel(format)));
    return static_cast<uint8_t*>(MallocWithLabel(bytes, kVolumeDataAlignment, MemoryLabel::Texture,
                                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}

bool Texture3D::Init(const int32_t width, const int32_t height, const int32_t depth, const TextureFormat format,
                     const bool mipChain)
{
    if (!IsPowerOfTwoVolumeSide(width) || !IsPowerOfTwoVolumeSide(height) || !IsPowerOfTwoVolumeSide(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (!IsVolumeFormat(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (width > kMaxSide || height > kMaxSide || depth > kMaxSide)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = ToInt(format);
    m_MipCount = mipChain ? MipLevelCount3D(width, height, depth) : 1;
    const int64_t dataSize = ComputeDataSize(width, height, depth, format, m_MipCount);
    // Checked before the size is narrowed to uint32_t. A 1024 x 1024 x 1024 volume of 2-byte
    // texels is exactly 2^31 bytes and is turned down.
    if (dataSize >= kMaxVolumeDataSize)
    {
        ErrorStringObject("Texture3D is too large", GetInstanceID());
        return false;
    }
    uint8_t* const data = AllocateData(uint32_t(dataSize), format);
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, size_t(dataSize));
    // Must come before the two assignments below, since FreeData clears both m_Data and
    // m_DataSize.
    FreeData();
    m_Data = data;
    m_DataSize = uint32_t(dataSize);
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    return true;
}

void Texture3D::UploadToDevice(const bool forceNew)
{
    if (!GetGraphicsCaps().has3DTextures || m_Data == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The last argument is 2 for a first or forced upload and 0 when a device texture is already
    // there. It reads m_Uploaded, which is therefore set only at the end.
    device.UploadTexture3D(m_TexID, m_Data, m_DataSize, m_Width, m_Height, m_Depth, GetFormat(), m_MipCount,
                           forceNew || !m_Uploaded ? 2 : 0);
    TextureIDMap::Insert(m_TexID, this);
    ApplySettings();
    device.SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
}

void Texture3D::Apply(const bool updateMipmaps)
{
    // The smaller levels are rebuilt in the CPU buffer before the upload, so the device receives
    // them together with the edited texels.
    if (updateMipmaps)
        RebuildMipMap();
    UploadToDevice(false);
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(GetFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    GenerateMipLevels(m_Data, m_Width, m_Height, m_Depth, GetFormat());
}

void Texture3D::PostLoadSetup(const int mode)
{
    // Modes 0 and 4 upload only when there is a buffer. Any other bit makes the call regardless (5
    // & ~4 is 1), and UploadToDevice itself returns when m_Data is null.
    if ((mode & ~4) != 0 || m_Data != nullptr)
        UploadToDevice(false);
}

void Texture3D::UnloadFromDevice(bool)
{
    DeleteDeviceTexture();
}

bool Texture3D::ExtractImage(ImageView& destination, const int blitMode, bool, int)
{
    if (m_Data == nullptr || m_Width <= 0 || m_Height <= 0)
        return false;
    // The view starts at m_Data and spans one width x height slice, so the image is the first
    // depth slice of the largest level.
    const ImageView slice(m_Width, m_Height, int32_t(TextureFormatRowBytes(m_Width, GetFormat())), GetFormat(), m_Data);
    destination.Blit(slice, blitMode);
    return true;
}

// Reads the shape into locals, checks it, and changes the shape and buffer members only at the
// end. The texture settings are the exception: they are read straight into the member and stay
// even when the image is refused.
template <class TransferFunction>
void Texture3D::ReadTexture3D(TransferFunction& transfer)
{
    int32_t width = m_Width;
    int32_t height = m_Height;
    int32_t depth = m_Depth;
    int32_t format = m_Format;
    int32_t mipCount = m_MipCount;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(depth, "m_Depth");
    transfer.Transfer(format, "m_Format");
    bool version1 = false;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        version1 = transfer.IsStoredVersionAtMost(1);
    if (version1)
    {
        // Stored version 1 has a flag in place of a level count. True becomes -1, meaning a full
        // chain, which is resolved below once the sides are known to be in range.
        bool mipMap = mipCount > 1;
        transfer.Transfer(mipMap, "m_MipMap");
        mipCount = mipMap ? -1 : 1;
    }
    else
    {
        transfer.Transfer(mipCount, "m_MipCount");
    }
    transfer.Align();
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    uint32_t byteCount = 0;
    transfer.TransferTypelessDataHeader("image data", byteCount);

    // The stored shape must account for exactly the stored bytes.
    const TextureFormat textureFormat = TextureFormat(format);
    const char* refusal = nullptr;
    // An unset texture is stored with zero sides and no bytes. It is accepted without a format
    // check and ends with no buffer and a mip count of 1.
    const bool empty = width == 0 && height == 0 && depth == 0 && byteCount == 0 && dataSize == 0;
    if (!empty)
    {
        // Power-of-two sides are demanded by Init alone. A stored 6 x 6 x 6 volume with one level
        // of 4-byte texels passes when it brings exactly 864 bytes.
        if (width <= 0 || height <= 0 || depth <= 0 || width > kMaxSide || height > kMaxSide || depth > kMaxSide)
            refusal = "out of range width / height / depth";
        else if (!IsVolumeFormat(textureFormat))
            refusal = "invalid texture format";
        else
        {
            const int32_t fullChain = MipLevelCount3D(width, height, depth);
            if (mipCount == -1)
                mipCount = fullChain;
            if (mipCount < 1 || mipCount > fullChain)
                refusal = "mip count out of range";
            else if (byteCount != dataSize ||
                     int64_t(dataSize) != ComputeDataSize(width, height, depth, textureFormat, mipCount))
                refusal = "image data size does not match its size, format and mip count";
        }
    }

    uint8_t* data = nullptr;
    if (refusal == nullptr && byteCount != 0)
    {
        data = AllocateData(byteCount, textureFormat);
        if (data == nullptr)
            refusal = "out of memory";
    }
    // Runs for a refused shape as well, with data still null, so the transfer sees the same
    // sequence of calls either way.
    transfer.TransferTypelessData(byteCount, data);
    transfer.Align();

    // The old buffer and device texture go whether the new image is accepted or refused.
    FreeData();
    if (refusal != nullptr)
    {
        ErrorStringObject(FormatString("Texture3D '%s' refused: %s", GetName(), refusal), GetInstanceID());
        if (data != nullptr)
            DEROZ_FREE(MemoryLabel::Texture, data);
        // A refused texture ends up like an empty one, with no buffer, so UploadToDevice does
        // nothing for it.
        m_Width = m_Height = m_Depth = 0;
        m_MipCount = 1;
        m_TexelSizeX = m_TexelSizeY = 1.0f;
        return;
    }
    // Done before the buffer becomes m_Data, so later uploads and image extraction see texels in
    // the machine's own byte order.
    if (data != nullptr && IsSwappedTexelReadKind(transfer))
        SwapTexelBytes(data, byteCount, textureFormat);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = empty ? 1 : mipCount;
    m_Data = data;
    m_DataSize = byteCount;
    m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height > 0 ? 1.0f / float(height) : 1.0f;
}

template <class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // This kind of pass visits the NamedObject part only; no shape field or image byte goes
        // through it.
        return;
    }
    else if constexpr (kIsTextureReadKind<TransferFunction>)
    {
        ReadTexture3D(transfer);
    }
    else
    {
        // Names, order and alignment must match ReadTexture3D, which reads the same layout back.
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Depth, "m_Depth");
        transfer.Transfer(m_Format, "m_Format");
        transfer.Transfer(m_MipCount, "m_MipCount");
        transfer.Align();
        transfer.Transfer(m_DataSize, "m_DataSize");
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        // Without a buffer the count is 0, which agrees with the m_DataSize of 0 that FreeData
        // leaves; the reader insists that the two are equal.
        uint32_t byteCount = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypelessDataHeader("image data", byteCount);
        transfer.TransferTypelessData(byteCount, m_Data);
        transfer.Align();
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Texture3D, "Texture3D", 2)
