/*
 * Keeps a 2D texture's pixels in a reference-counted block and mirrors them on the device.
 * InitTexture and the read path both shape the block through SetupStorage; UploadTexture then
 * sends it, or, for pixels in a resource file, PostLoadSetupThreaded submits a request that
 * PostLoadSetup later completes. When the device cannot take the stored size, a rescaled copy goes
 * to the main identifier and a padded copy to a second one. The block may be shared, so code that
 * writes pixels must unshare it first. An unreadable texture drops its block once it is uploaded.
 */
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/AsyncRead/StreamedResource.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/AsyncTextureUploader.h"
#include "Runtime/Graphics/Textures/Image/ImageOperations.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"
#include "Runtime/Graphics/Textures/ImageLoading.h"
#include "Runtime/Graphics/Textures/TextureIDMap.h"
#include "Runtime/Graphics/Textures/TextureLevels.h"
#include "Runtime/Graphics/Textures/TextureTransferKinds.h"
#include "Runtime/Graphics/Textures/TextureUploadCopies.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"

namespace
{
bool IsPowerOfTwoSide(const int32_t value)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95
    // is 64. Zero and negative sides do not count.
    return value > 0 && (value & (value - 1)) == 0;
}

int32_t NextPowerOfTwoSide(const int32_t value)
{
    // 100 becomes 128, 128 stays, and anything below 2 gives 1. Stopping at 1 << 30 keeps the
    // shift from overflowing.
    int32_t result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// A block of the upload's copies, allocated and filled.
SharedTextureData* NewUploadBlock(const int32_t width, const int32_t height, const TextureFormat format,
                                  const int32_t imageCount, const int32_t mipCount)
{
    // The image size covers just the requested levels, whereas InitTexture always reserves the
    // full chain once there is more than one level.
    return NewWithLabel<SharedTextureData>(MemoryLabel::Texture, MemoryLabel::Texture, width, height, format,
                                           MipChainByteSize(width, height, format, mipCount), imageCount, mipCount,
                                           true, true);
}

} // namespace

// Reverses the byte order of each component for data stored in the other endianness: 16-bit packed
// formats swap pairs and ARGBFloat reverses groups of four. Other formats are left as they are.
void SwapTexelBytes(uint8_t* bytes, const size_t size, const TextureFormat format)
{
    if (format == TextureFormat::ARGB4444 || format == TextureFormat::RGB565 || format == TextureFormat::RGBA4444)
    {
        // Comparing i + 1 with size avoids an underflow when size is 0 and leaves an odd last byte
        // untouched: for 5 bytes, pairs 0-1 and 2-3 are swapped and byte 4 stays.
        for (size_t i = 0; i + 1 < size; i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    }
    else if (format == TextureFormat::ARGBFloat)
    {
        for (size_t i = 0; i + 3 < size; i += 4)
        {
            std::swap(bytes[i], bytes[i + 3]);
            std::swap(bytes[i + 1], bytes[i + 2]);
        }
    }
}

// A format of -1 means none was set yet, which GetTextureFormat reports as ARGB32. Both device
// identifiers are taken here, so the threaded load can put them into a request without creating
// any.
Texture2D::Texture2D(const MemoryLabel label)
    : Texture(label), m_TexData(nullptr), m_TextureDimension(0), m_Width(0), m_Height(0), m_TextureFormat(-1),
      m_GLWidth(0), m_GLHeight(0), m_InitFlags(0), m_IsPowerOfTwo(true), m_Uploaded(false), m_EnlargedUploaded(false),
      m_IsReadable(true), m_ReadAllowed(true), m_MadeUnreadable(false), m_WrittenOnDevice(false),
      m_SecondTexID(CreateTextureIDIfDeviceExists()), m_AsyncUploadHandle{0, 0}
{
}

Texture2D::~Texture2D()
{
    // This drops one reference only; an upload that still holds the block keeps it alive. After
    // PrepareForDelete the uploaded flags are clear, so the device call below deletes nothing
    // twice.
    ReleaseTextureData();
    if (IsGfxDeviceAvailable())
        DeleteDeviceTextures();
}

void Texture2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClassInfo();
    Object::RegisterClass(kClassID, Texture::kClassID, "Texture2D", sizeof(Texture2D), &ProduceObject<Texture2D>,
                          false);
}

void Texture2D::PrepareForDelete()
{
    // A streamed upload still in flight would create the device texture
    // after it was deleted.
    const AsyncUploadTicket upload = GetAsyncUploadHandle();
    if (upload.request != nullptr && IsGfxDeviceAvailable())
        GetGfxDevice().SyncAsyncTextureUpload(nullptr, upload.request, upload.ticket, 0);
    // The request is finished, so the handle must not lead to a second wait on it.
    m_AsyncUploadHandle[0] = 0;
    m_AsyncUploadHandle[1] = 0;
    DeleteDeviceTextures();
    if (m_SecondTexID != 0)
    {
        TextureIDMap::Remove(m_SecondTexID);
        GetGfxDevice().FreeTextureID(m_SecondTexID);
        m_SecondTexID = 0;
    }
    // The base frees m_TexID, so it runs after DeleteDeviceTextures has used that identifier.
    Texture::PrepareForDelete();
}

void Texture2D::Reset()
{
    Texture::Reset();
    // The base Reset does not touch the sampler settings.
    m_TextureSettings.Reset();
}

int Texture2D::GetImageCount() const
{
    // An unreadable texture reports 0 after its upload, because its block is gone.
    return m_TexData != nullptr ? m_TexData->GetImageCount() : 0;
}

TextureFormat Texture2D::GetTextureFormat() const
{
    return m_TextureFormat == -1 ? TextureFormat::ARGB32 : TextureFormat(m_TextureFormat);
}

// --- Sizes

int Texture2D::GetGLSize(int32_t size, const bool mipMap, const TextureFormat format) const
{
    if (size <= 0)
        return 0;
    const int32_t block = TextureFormatBlockSize(format);
    // Rounds up to whole blocks first: with 4-pixel blocks a side of 5 becomes 8.
    size = (size + block - 1) / block * block;
    const int npot = GetGraphicsCaps().npotSupport;
    // Restricted support is the one that needs power-of-two compressed textures.
    if (IsCompressedTextureFormat(format) && npot == 1)
        size = NextPowerOfTwoSide(size);
    // Mip chains need full support (2), while a single level is content with restricted support
    // (1). An uncompressed side of 100 on a device with support 1 becomes 128 with mips and stays
    // 100 without.
    const bool allowed = mipMap ? npot == 2 : npot >= 1;
    return allowed ? size : NextPowerOfTwoSide(size);
}

// Applies the same support rules as GetGLSize. The two must stay in step: ChooseUploadImages
// uploads the block unchanged on this answer, while the device size comes from GetGLSize.
bool Texture2D::IsNonPowerOfTwoAllowed() const
{
    const int npot = GetGraphicsCaps().npotSupport;
    if (npot == 0)
        return false;
    if (npot == 1 && IsCompressedTextureFormat(GetTextureFormat()))
        return false;
    return HasMipMap() ? npot == 2 : true;
}

void Texture2D::UpdatePowerOfTwo()
{
    // Reads the mip count through HasMipMap, so m_MipCount must be set before this is called, as
    // SetupStorage does.
    m_IsPowerOfTwo = IsPowerOfTwoSide(m_Width) && IsPowerOfTwoSide(m_Height);
    // This changes the stored wrap mode itself, so the clamp is also what gets serialized.
    // GLTextureSettings::Apply, by contrast, adjusts only the value it sends.
    if (!m_IsPowerOfTwo && !HasMipMap() && GetGraphicsCaps().npotSupport == 1)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

// --- Storage

void Texture2D::ReleaseTextureData()
{
    // Other holders, such as an upload in progress, keep their own references to the block.
    if (m_TexData != nullptr)
        m_TexData->Release(MemoryLabel::Texture);
    m_TexData = nullptr;
}

void Texture2D::DeleteDeviceTextures()
{
    // Only an uploaded texture has device textures, and it had a device.
    if (m_Uploaded)
        GetGfxDevice().DeleteTexture(m_TexID);
    if (m_EnlargedUploaded)
        GetGfxDevice().DeleteTexture(GetPaddedTextureID());
    // With the flags cleared, a repeated call does nothing and the next upload creates the
    // textures anew.
    m_Uploaded = false;
    m_EnlargedUploaded = false;
}

// Gives the texture a new shape and, unless told otherwise, a new block. It checks nothing, so
// callers must have validated size, format and byte counts already.
void Texture2D::SetupStorage(const int32_t width, const int32_t height, const TextureFormat format,
                             const int64_t imageSize, const int32_t imageCount, const int32_t mipCount,
                             const int32_t flags, const bool allocate)
{
    ReleaseTextureData();
    // Keeping the device textures also keeps the uploaded flags, so the next upload writes into
    // the existing textures.
    if ((flags & kInitKeepDeviceTextures) == 0)
        DeleteDeviceTextures();

    // Has to be known before the device size, because a mip chain may need power-of-two sides
    // where a single level does not.
    const bool mipMap = (flags & kInitMipChain) != 0 || mipCount > 1;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = ToInt(format);
    m_GLWidth = GetGLSize(width, mipMap, format);
    m_GLHeight = GetGLSize(height, mipMap, format);
    const int32_t fullChain = MipLevelCount3D(m_GLWidth, m_GLHeight, 1);
    // The chain is counted on the device size, and a count outside it falls back to 1 rather than
    // to the nearest valid count. A 256x256 texture has 9 levels, so 12 becomes 1.
    m_MipCount = mipCount >= 1 && mipCount <= fullChain ? mipCount : 1;

    if ((flags & kInitNoCPUBlock) == 0)
    {
        const MemoryLabel label =
            GetMemoryLabel() == MemoryLabel::TextureCache ? MemoryLabel::TextureCache : MemoryLabel::Texture;
        // The block keeps the requested size, not the device size; only the copies made for upload
        // are enlarged.
        m_TexData = NewWithLabel<SharedTextureData>(MemoryLabel::Texture, label, width, height, format, imageSize,
                                                    imageCount, m_MipCount, (flags & kInitNoFill) == 0, allocate);
    }
    // Shaders sample the device texture, so the texel size follows its dimensions. An empty
    // texture gets 1 instead of a division by zero.
    m_TexelSizeX = m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f;
    UpdatePowerOfTwo();
}

bool Texture2D::InitTexture(const int32_t width, const int32_t height, const TextureFormat format, int32_t flags,
                            const int32_t imageCount, int32_t mipCount, void* nativeTexture)
{
    // Zero is accepted and makes an empty texture. The checks here and below run before any member
    // changes, so a refused call leaves the texture as it was.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const bool mipChain = (flags & kInitMipChain) != 0;
    // A count of -1 asks for the whole chain when the mip flag is set and for one level otherwise.
    // The chain is counted on the device size, matching the bound in SetupStorage.
    if (mipCount == -1)
        mipCount = mipChain ? MipLevelCount3D(GetGLSize(width, true, format), GetGLSize(height, true, format), 1) : 1;
    // Levels past the first need the chain's bytes, whatever the flags say.
    const int64_t imageSize =
        mipChain || mipCount > 1 ? FullMipChainByteSize(width, height, format) : ImageByteSize(width, height, format);
    // The total, tail included, must fit a signed 32-bit integer, because serialization stores
    // these sizes in 32 bits. The products are computed in 64 bits, so the test itself does not
    // wrap.
    if (imageCount < 0 || imageSize < 0 || imageSize * imageCount > INT32_MAX ||
        imageSize * imageCount + GetTexturePixelTailBytes(format) > INT32_MAX)
        return false;

    // A native texture brings its pixels on the device, so no CPU block is made and
    // GetWritableLevel fails afterwards.
    if (nativeTexture != nullptr)
    {
        GetGfxDevice().RegisterNativeTexture(m_TexID, nativeTexture, kTexDim2D);
        flags |= kInitNoCPUBlock;
    }
    m_InitFlags = flags;
    SetupStorage(width, height, format, imageSize, imageCount, mipCount, flags, true);
    return true;
}

// Copy-on-write step that goes before any change to the pixels. Uploads retain the same block, so
// writing without it would alter data another holder is still reading.
void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetRefCount() <= 1)
        return;
    // The copy is not filled, since the bytes are copied over it. A block without bytes, as
    // streamed textures have, yields a copy that carries only the shape.
    SharedTextureData* const copy = NewWithLabel<SharedTextureData>(
        MemoryLabel::Texture, MemoryLabel::Texture, m_TexData->GetWidth(), m_TexData->GetHeight(),
        m_TexData->GetFormat(), m_TexData->GetImageSize(), m_TexData->GetImageCount(), m_TexData->GetMipCount(), false,
        m_TexData->GetDataSize() != 0);
    if (copy->GetDataSize() == m_TexData->GetDataSize() && copy->GetDataSize() != 0)
        std::memcpy(copy->GetData(), m_TexData->GetData(), copy->GetDataSize());
    // Released only after the copy: until then this reference guarantees that the source stays
    // alive, even if the other holder lets go.
    m_TexData->Release(MemoryLabel::Texture);
    m_TexData = copy;
}

bool Texture2D::GetWritableImage(ImageView& image)
{
    return GetWritableLevel(0, 0, image);
}

// Covers the first image alone, with all its mip levels. Null and a count of 0 come back when
// there is no block or when it was never given bytes.
uint8_t* Texture2D::GetWritableImageData(size_t& byteCount)
{
    byteCount = 0;
    if (m_TexData == nullptr)
        return nullptr;
    UnshareTextureData();
    const int64_t imageSize = m_TexData->GetImageSize();
    if (imageSize <= 0 || size_t(imageSize) > m_TexData->GetDataSize())
        return nullptr;
    byteCount = size_t(imageSize);
    return m_TexData->GetData();
}

bool Texture2D::DeviceHasS3TC() const
{
    return GetGraphicsCaps().hasS3TC;
}

bool Texture2D::GetWritableLevel(const int image, const int mip, ImageView& view)
{
    if (m_TexData == nullptr)
        return false;
    // Unsharing can replace the block, so the view is taken afterwards and points into memory that
    // this texture alone holds.
    UnshareTextureData();
    return m_TexData->GetMipImage(image, mip, view);
}

// Takes effect at the next upload, which drops the pixels. From now on an unforced unload and any
// reload skip the texture, because nothing could restore its contents.
void Texture2D::MakeUnreadable()
{
    m_IsReadable = false;
    m_MadeUnreadable = true;
}

// --- Upload

void Texture2D::MarkUploaded(const TextureID texture, const bool nonPowerOfTwo)
{
    // Each synchronous upload ends here: the identifier becomes resolvable to this object and the
    // sampler state is sent, with wrap clamped if the device cannot repeat such a size.
    TextureIDMap::Insert(texture, this);
    m_TextureSettings.Apply(texture, GetDimension(), HasMipMap(), m_ColorSpace, GetDepthCompareMode(), nonPowerOfTwo);
}

// Picks the block for the main device texture and the one for the padded texture. Each output
// carries its own reference, which the caller must give back even when both name the same block.
void Texture2D::ChooseUploadImages(SharedTextureData*& main, SharedTextureData*& enlarged)
{
    const TextureFormat format = m_TexData->GetFormat();
    const int32_t block = TextureFormatBlockSize(format);
    // The stored pixels can be sent as they are only if both sides are whole blocks and the device
    // accepts the size. FillAsyncUploadRequest makes the same test and must agree with this one.
    if (m_Width % block == 0 && m_Height % block == 0 && (m_IsPowerOfTwo || IsNonPowerOfTwoAllowed()))
    {
        // One reference for each output, since UploadTexture releases them separately.
        m_TexData->Retain();
        m_TexData->Retain();
        main = enlarged = m_TexData;
        m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
        m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
        return;
    }

    const bool compressed = IsCompressedTextureFormat(format);
    const bool noRescale = m_LightmapFormat == kLightmapFormatNoRescale;
    // The copies get the full chain of the device size, even if fewer levels were stored: 100x60
    // enlarged to 128x64 has 8 levels.
    const int32_t mipCount = HasMipMap() ? MipLevelCount3D(m_GLWidth, m_GLHeight, 1) : 1;
    const int32_t imageCount = m_TexData->GetImageCount();
    // Compressed blocks cannot be rescaled directly, so the rescaled copy is RGBA32. The padded
    // copy keeps the original format.
    main = noRescale ? nullptr
                     : NewUploadBlock(m_GLWidth, m_GLHeight, compressed ? TextureFormat::RGBA32 : format, imageCount,
                                      mipCount);
    enlarged = NewUploadBlock(m_GLWidth, m_GLHeight, format, imageCount, mipCount);

    const TexturePixelsRef source = MakeTexturePixelsRef(*m_TexData);
    const TexturePixelsRef paddedPixels = MakeTexturePixelsRef(*enlarged);
    if (main != nullptr)
    {
        const TexturePixelsRef rescaledPixels = MakeTexturePixelsRef(*main);
        FillTextureUploadCopies(source, &rescaledPixels, &paddedPixels);
    }
    else
    {
        FillTextureUploadCopies(source, nullptr, &paddedPixels);
    }

    if (noRescale)
    {
        // Without rescaling, the padded copy takes the main identifier. The texture's own block is
        // returned as the second output only to keep the one-reference-each rule; UploadTexture
        // releases it without uploading it.
        main = enlarged;
        m_TexData->Retain();
        enlarged = m_TexData;
    }
}

// Creates the device texture without pixels, for a texture whose contents are written on the
// device and that has no CPU block.
void Texture2D::CreateDeviceStorage(const bool forceNew)
{
    if (m_Width == 0 || m_Height == 0 || !IsGfxDeviceAvailable())
        return;
    // Bits 3 are used when there is no device texture to reuse or a new one is forced, and 1
    // otherwise; the uploads below choose the same way.
    uint32_t flags = forceNew || !m_Uploaded ? 3 : 1;
    if (m_InitFlags & kInitDeviceFlag)
        flags |= 4;
    GfxDevice& device = GetGfxDevice();
    // A skip count of 0 keeps the master limit from shrinking a texture that is filled on the
    // device.
    UploadTexture2DData(m_TexID, nullptr, 0, m_GLWidth, m_GLHeight, m_MipCount, TextureFormat(m_TextureFormat), flags,
                        GetUploadColorSpace(m_ColorSpace), m_LightmapFormat, 0, device);
    MarkUploaded(m_TexID, !IsPowerOfTwoSide(m_GLWidth) || !IsPowerOfTwoSide(m_GLHeight));
    m_Uploaded = true;
    device.SetTextureName(m_TexID, GetName());
}

void Texture2D::UploadTexture(const bool forceNew)
{
    // Tested before the missing-data error, because having no block is normal for such a texture.
    if (m_TexData == nullptr && m_WrittenOnDevice)
    {
        CreateDeviceStorage(forceNew);
        return;
    }
    if (m_TexData == nullptr)
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    // An empty texture, or one whose bytes are not in memory, is silently left alone.
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0 || m_TexData->GetDataSize() == 0)
        return;
    // Without a device (headless tools, tests) the pixels stay on the CPU.
    if (!IsGfxDeviceAvailable())
        return;
    // A stored dimension of 1 is treated as 2D; the threaded path makes the same substitution.
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;

    SharedTextureData* main = nullptr;
    SharedTextureData* enlarged = nullptr;
    ChooseUploadImages(main, enlarged);
    if (m_LightmapFormat == kLightmapFormatNoRescale)
    {
        // In this mode the padded image is the main texture, so the recorded device size and the
        // texel size must follow the block that is really sent.
        m_GLWidth = main->GetWidth();
        m_GLHeight = main->GetHeight();
        m_TexelSizeX = 1.0f / float(m_GLWidth);
        m_TexelSizeY = 1.0f / float(m_GLHeight);
    }

    // The block's own chain bounds the levels the device reads.
    const int mipCount = HasMipMap() ? std::min(MipLevelCount3D(m_GLWidth, m_GLHeight, 1), main->GetMipCount()) : 1;
    uint32_t flags = forceNew || !m_Uploaded ? 3 : 1;
    if (m_InitFlags & kInitDeviceFlag)
        flags |= 4;
    if (m_IsReadable)
        flags |= 16;

    GfxDevice& device = GetGfxDevice();
    const TextureColorSpace colorSpace = GetUploadColorSpace(m_ColorSpace);
    // The byte count is that of one image, so further images in the block are not uploaded.
    UploadTexture2DData(m_TexID, main->GetData(), size_t(main->GetImageSize()), main->GetWidth(), main->GetHeight(),
                        mipCount, main->GetFormat(), flags, colorSpace, m_LightmapFormat, GetMasterTextureLimit(),
                        device);
    MarkUploaded(m_TexID, !IsPowerOfTwoSide(main->GetWidth()) || !IsPowerOfTwoSide(main->GetHeight()));
    m_Uploaded = true;
    // The reference goes back through the device, and main must not be used after this line.
    device.ReleaseSharedTextureData(main);

    if ((m_Width == m_GLWidth && m_Height == m_GLHeight) || m_LightmapFormat == kLightmapFormatNoRescale)
    {
        // No padded texture is needed, and this reference was never given to the device, so it is
        // dropped directly.
        enlarged->Release(MemoryLabel::Texture);
    }
    else
    {
        // The padded texture has its own uploaded flag, since it may have to be created while the
        // main one is only updated.
        uint32_t enlargedFlags = forceNew || !m_EnlargedUploaded ? 3 : 1;
        if (m_InitFlags & kInitDeviceFlag)
            enlargedFlags |= 4;
        m_EnlargedUploaded = true;
        const int enlargedMips =
            HasMipMap() ? std::min(MipLevelCount3D(m_GLWidth, m_GLHeight, 1), enlarged->GetMipCount()) : 1;
        UploadTexture2DData(GetPaddedTextureID(), enlarged->GetData(), size_t(enlarged->GetImageSize()),
                            enlarged->GetWidth(), enlarged->GetHeight(), enlargedMips, enlarged->GetFormat(),
                            enlargedFlags, colorSpace, m_LightmapFormat, GetMasterTextureLimit(), device);
        MarkUploaded(GetPaddedTextureID(),
                     !IsPowerOfTwoSide(enlarged->GetWidth()) || !IsPowerOfTwoSide(enlarged->GetHeight()));
        device.ReleaseSharedTextureData(enlarged);
    }

    device.SetTextureName(m_TexID, GetName());
    // Comes last because both uploads read pixels from the block or from copies of it. A later
    // UploadTexture then finds no data unless the texture is filled again.
    if (!m_IsReadable)
        ReleaseTextureData();
}

void Texture2D::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), m_ColorSpace, GetDepthCompareMode(), false);
    // The padded texture has separate sampler state on the device, so a setting changed on the
    // main one alone would leave the two different.
    if (m_EnlargedUploaded)
        m_TextureSettings.Apply(GetPaddedTextureID(), GetDimension(), HasMipMap(), m_ColorSpace, GetDepthCompareMode(),
                                false);
}

void Texture2D::UnloadFromDevice(const bool force)
{
    // The device holds the only copy of such a texture, so just a forced unload may delete it.
    if (m_MadeUnreadable && !force)
        return;
    DeleteDeviceTextures();
}

void Texture2D::ReloadToDevice()
{
    if (m_MadeUnreadable)
        return;
    // Pixels in memory are uploaded again. Otherwise an unreadable asset is read back from its
    // file, and a texture with neither source only has its settings applied.
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
    }
    else if (IsPersistent())
    {
        // Reading from disk overwrites the sampler settings with the stored ones, so changes made
        // at run time are saved here and put back.
        const GLTextureSettings settings = m_TextureSettings;
        GetPersistentManager().ReloadFromDisk(this);
        m_TextureSettings = settings;
    }
    // Sends the restored settings, since the load above may have applied those from the file.
    ApplySettings();
}

void Texture2D::PostLoadSetup(const int mode)
{
    // With bit 0x20 set no device work is done and a streamed block is kept.
    if (mode & 0x20)
        return;
    if (!m_StreamData.path.empty())
    {
        // The upload started on the loading thread; the device finishes it
        // now if the load did not wait for it already.
        const AsyncUploadTicket upload = GetAsyncUploadHandle();
        if (upload.request != nullptr)
        {
            // The streamed path never goes through MarkUploaded, so the identifiers are entered in
            // the map here.
            TextureIDMap::Insert(m_TexID, this);
            // The second identifier is in use only when the sizes differ and rescaling is allowed,
            // the same condition under which the request asked for a padded copy.
            if ((m_GLWidth != m_Width || m_GLHeight != m_Height) && m_LightmapFormat != kLightmapFormatNoRescale)
                TextureIDMap::Insert(m_SecondTexID, this);
            GetGfxDevice().SyncAsyncTextureUpload(nullptr, upload.request, upload.ticket, GetAsyncUploadBufferSizeMB());
            // A cleared handle tells PrepareForDelete that there is nothing left to wait for.
            m_AsyncUploadHandle[0] = 0;
            m_AsyncUploadHandle[1] = 0;
        }
        // The block of a streamed texture only described its shape; the pixels stay in the
        // resource file.
        ReleaseTextureData();
        return;
    }
    if (m_TexData != nullptr)
        UploadTexture(false);
}

// Describes the upload of a streamed texture completely, so that the uploader can read the file
// and build any copies without the object. Nothing is submitted when the pixels came with the
// object, when the stored data was refused and left no block, or when there is no uploader.
void Texture2D::PostLoadSetupThreaded()
{
    AsyncTextureUploader* const uploader = GetAsyncTextureUploader();
    if (m_StreamData.path.empty() || m_TexData == nullptr || uploader == nullptr)
        return;
    AsyncUploadRequest& request = *uploader->AcquireRequest();
    request.texture = m_TexID;
    request.secondTexture = 0;
    // Must be read before m_Uploaded is set further down, or a first upload would look like an
    // update.
    uint32_t mode = m_Uploaded ? 1 : 3;
    // The extra bit is limited to this exact class; derived classes do not pass it on.
    if (GetClassIDVirtual() == kClassID && (m_InitFlags & kInitDeviceFlag) != 0)
        mode |= 4;
    request.uploadMode = mode;
    request.path = ToAbsolutePath(m_StreamData.path);
    request.fileOffset = m_StreamData.offset;
    request.name = GetName();
    request.dataWidth = m_Width;
    request.dataHeight = m_Height;
    request.format = GetTextureFormat();
    request.mipCount = m_MipCount;
    const int dimension = GetDimension() == 1 ? int(kTexDim2D) : GetDimension();
    const int aniso = std::clamp(m_TextureSettings.GetEffectiveAniso(), 1, 16);
    // Sampler settings travel packed in one word. Each value is masked before it is shifted, so an
    // out-of-range setting cannot spill into its neighbours.
    request.flags =
        (uint32_t(std::clamp(m_MipCount, 1, 255)) & kAsyncUploadMipCountMask) |
        ((uint32_t(aniso) & kAsyncUploadAnisoMask) << kAsyncUploadAnisoShift) |
        ((uint32_t(dimension) & kAsyncUploadDimensionMask) << kAsyncUploadDimensionShift) |
        ((uint32_t(m_LightmapFormat) & kAsyncUploadEncodingMask) << kAsyncUploadEncodingShift) |
        ((uint32_t(GetUploadColorSpace(m_ColorSpace)) & kAsyncUploadColorSpaceMask) << kAsyncUploadColorSpaceShift) |
        ((uint32_t(m_TextureSettings.m_FilterMode) & kAsyncUploadFilterMask) << kAsyncUploadFilterShift);
    if (m_MipCount > 1)
        request.flags |= kAsyncUploadHasMipMaps;
    request.mipBias = m_TextureSettings.m_MipBias;
    request.owner = this;
    // Set before the upload has finished, so that DeleteDeviceTextures will delete the texture the
    // request creates.
    m_Uploaded = true;
    // Must come before Submit, as it adds the block's shape, the wrap mode and the conversion
    // flags to the request.
    FillAsyncUploadRequest(request);
    const AsyncUploadTicket ticket = uploader->Submit(&request);
    // The request pointer and its ticket are kept as plain integers; GetAsyncUploadHandle puts
    // them back together, and a zero first value means no upload is pending.
    m_AsyncUploadHandle[0] = reinterpret_cast<uintptr_t>(ticket.request);
    m_AsyncUploadHandle[1] = ticket.ticket;
}

void Texture2D::FillAsyncUploadRequest(AsyncUploadRequest& request)
{
    // The block has its shape even though its bytes were never read, which is enough to describe
    // what the file holds.
    request.imageSize = m_TexData->GetImageSize();
    request.imageCount = m_TexData->GetImageCount();
    request.width = m_TexData->GetWidth();
    request.height = m_TexData->GetHeight();
    request.flags |= (uint32_t(m_TextureSettings.m_WrapMode) & kAsyncUploadWrapMask) << kAsyncUploadWrapShift;
    // Cleared copies mean the pixels go to the device as stored; they are described below only
    // when a conversion is needed.
    request.rescaled.Clear();
    request.padded.Clear();

    const TextureFormat format = m_TexData->GetFormat();
    const int32_t block = TextureFormatBlockSize(format);
    if (request.GetDimension() != kTexDim2D ||
        (m_Width % block == 0 && m_Height % block == 0 && (m_IsPowerOfTwo || IsNonPowerOfTwoAllowed())))
    {
        // The size is used as it is here, so the texel size comes from the stored dimensions.
        m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
        m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
        return;
    }

    // Device-sized copies made on a worker, as the synchronous upload makes them.
    const int32_t mipCount = HasMipMap() ? MipLevelCount3D(m_GLWidth, m_GLHeight, 1) : 1;
    // Fills in only the shape of a copy; no pixel memory is attached here.
    const auto describe = [&](TexturePixelsRef& pixels, const TextureFormat copyFormat)
    {
        pixels.width = m_GLWidth;
        pixels.height = m_GLHeight;
        pixels.format = copyFormat;
        pixels.mipCount = mipCount;
        pixels.imageCount = request.imageCount;
        pixels.imageSize = MipChainByteSize(m_GLWidth, m_GLHeight, copyFormat, mipCount);
    };
    const bool noRescale = m_LightmapFormat == kLightmapFormatNoRescale;
    if (!noRescale)
        describe(request.rescaled, IsCompressedTextureFormat(format) ? TextureFormat::RGBA32 : format);
    describe(request.padded, format);
    // Replaces the stored mip count packed earlier, because the copies carry the full chain of the
    // device size.
    request.flags = (request.flags & ~uint32_t(kAsyncUploadMipCountMask)) | uint32_t(mipCount);
    request.flags |= kAsyncUploadConvert;
    if (!noRescale && (m_Width != m_GLWidth || m_Height != m_GLHeight))
    {
        request.flags |= kAsyncUploadPaddedCopy;
        request.secondTexture = m_SecondTexID;
        // From here on ApplySettings and DeleteDeviceTextures include the second texture.
        m_EnlargedUploaded = true;
    }
    m_TexelSizeX = 1.0f / float(m_GLWidth);
    m_TexelSizeY = 1.0f / float(m_GLHeight);
}

AsyncUploadTicket Texture2D::GetAsyncUploadHandle() const
{
    return AsyncUploadTicket{reinterpret_cast<AsyncUploadRequest*>(uintptr_t(m_AsyncUploadHandle[0])),
                             uint32_t(m_AsyncUploadHandle[1])};
}

void Texture2D::ApplyWithMipmaps()
{
    // The smaller levels are rebuilt from the first before the upload; otherwise the device would
    // get levels made from old pixels.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::ApplyWithoutMipmaps()
{
    // Lower levels are sent as the caller wrote them.
    UploadTexture(false);
}

// --- Serialization

void Texture2D::RefuseStoredData(const char* reason)
{
    // Reports the reason and turns the object into an empty texture, so a bad file costs one
    // texture and not the whole load. The name is read normally, so the message can identify the
    // asset.
    ErrorStringObject(FormatString("Texture2D '%s' refused: %s", GetName(), reason), GetInstanceID());
    ReleaseTextureData();
    m_Width = 0;
    m_Height = 0;
    m_GLWidth = 0;
    m_GLHeight = 0;
    m_MipCount = 1;
    m_TexelSizeX = 1.0f;
    m_TexelSizeY = 1.0f;
    // An empty path makes the post-load steps treat the texture as not streamed, so the refused
    // location is never opened.
    m_StreamData = StreamingInfo();
    m_IsPowerOfTwo = true;
}

// The order of the transfers is the stored layout, and ReadTexture2D has to follow it field by
// field.
template <class TransferFunction>
void Texture2D::WriteTexture2D(TransferFunction& transfer)
{
    // The shape comes from the block and not from the members, so a texture without a block is
    // written as 0x0 with one level and no images.
    const bool hasBlock = m_TexData != nullptr;
    int32_t width = hasBlock ? m_TexData->GetWidth() : 0;
    int32_t height = hasBlock ? m_TexData->GetHeight() : 0;
    int32_t imageSize = hasBlock ? int32_t(m_TexData->GetImageSize()) : 0;
    int32_t format = hasBlock ? ToInt(m_TexData->GetFormat()) : m_TextureFormat;
    int32_t mipCount = hasBlock ? m_TexData->GetMipCount() : 1;
    int32_t imageCount = hasBlock ? m_TexData->GetImageCount() : 0;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(imageSize, "m_CompleteImageSize");
    transfer.Transfer(format, "m_TextureFormat");
    transfer.Transfer(mipCount, "m_MipCount");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed");
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount");
    transfer.Transfer(m_TextureDimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    // A block without bytes still writes its shape but a count of 0, which on reading means that
    // the pixels come from the streamed file.
    uint32_t byteCount = hasBlock && m_TexData->GetDataSize() != 0 ? uint32_t(imageSize) * uint32_t(imageCount) : 0;
    transfer.TransferTypelessDataHeader("image data", byteCount);
    transfer.TransferTypelessData(byteCount, hasBlock ? m_TexData->GetData() : nullptr);
    transfer.Align();
    transfer.Transfer(m_StreamData, "m_StreamData");
}

// Reads the shape into locals and commits it through SetupStorage only after it has been checked
// against the byte count, so a damaged file cannot cause a wrongly sized allocation or read.
template <class TransferFunction>
void Texture2D::ReadTexture2D(TransferFunction& transfer)
{
    int32_t width = m_Width;
    int32_t height = m_Height;
    int32_t imageSize = m_TexData != nullptr ? int32_t(m_TexData->GetImageSize()) : 0;
    int32_t format = m_TextureFormat;
    int32_t mipCount = m_MipCount;
    int32_t imageCount = GetImageCount();
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(imageSize, "m_CompleteImageSize");
    transfer.Transfer(format, "m_TextureFormat");
    bool fullChainOfGLSize = false;
    bool version1 = false;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        version1 = transfer.IsStoredVersionAtMost(1);
    // Version 1 stored a flag instead of a mip count. The count can be derived only once size and
    // format have been checked, so the flag is remembered until then.
    if (version1)
    {
        bool mipMap = mipCount > 1;
        transfer.Transfer(mipMap, "m_MipMap");
        fullChainOfGLSize = mipMap;
        mipCount = 1;
    }
    else
    {
        transfer.Transfer(mipCount, "m_MipCount");
    }
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed");
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount");
    transfer.Transfer(m_TextureDimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    uint32_t byteCount = 0;
    // Only the byte count is taken here; the bytes still wait in the stream while the shape is
    // checked.
    transfer.TransferTypelessDataHeader("image data", byteCount);

    // The file is outside data: the shape must be one this texture could
    // have written before any byte is taken.
    const TextureFormat textureFormat = TextureFormat(format);
    // An all-zero shape is a valid empty texture and skips the checks, whatever its format code.
    const bool empty = width == 0 && height == 0 && imageSize == 0 && byteCount == 0;
    const char* refusal = nullptr;
    int64_t expectedImageSize = 0;
    if (!empty)
    {
        // Size and format are checked first because the level and byte calculations below depend
        // on both.
        if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
            refusal = "out of range width / height";
        else if (!IsValidTextureFormat(textureFormat))
            refusal = "invalid texture format";
        if (refusal == nullptr)
        {
            const bool mipMap = fullChainOfGLSize || mipCount > 1;
            const int32_t fullChain =
                MipLevelCount3D(GetGLSize(width, mipMap, textureFormat), GetGLSize(height, mipMap, textureFormat), 1);
            if (fullChainOfGLSize)
                mipCount = fullChain;
            // Falls back to 1 just as SetupStorage does, so the expected size matches the storage
            // that will be made.
            if (mipCount < 1 || mipCount > fullChain)
                mipCount = 1;
            // More than one level means the bytes of the full chain, as in InitTexture, even if
            // the count is shorter.
            expectedImageSize = mipCount > 1 ? FullMipChainByteSize(width, height, textureFormat)
                                             : ImageByteSize(width, height, textureFormat);
            if (imageSize != expectedImageSize)
                refusal = "image size does not match its size, format and mip count";
            else if (imageCount < 0 || expectedImageSize * imageCount > INT32_MAX ||
                     expectedImageSize * imageCount + GetTexturePixelTailBytes(textureFormat) > INT32_MAX)
                refusal = "image count out of range";
            else if (byteCount != 0 && int64_t(byteCount) != expectedImageSize * imageCount)
                refusal = "image data size does not match image size x image count";
        }
    }

    if (refusal != nullptr)
    {
        // The bytes and the remaining field are still consumed, so the stream stands where the
        // next reader expects it. The refusal comes last, because reading m_StreamData would
        // otherwise fill the path again.
        transfer.TransferTypelessData(byteCount, nullptr);
        transfer.Align();
        transfer.Transfer(m_StreamData, "m_StreamData");
        RefuseStoredData(refusal);
        return;
    }

    // Without bytes the pixels come from the resource file: nothing to hold yet.
    const bool allocate = byteCount != 0;
    // Bytes about to be read over the images need no fill; only the tail does.
    SetupStorage(width, height, empty ? GetTextureFormat() : textureFormat, expectedImageSize, imageCount, mipCount,
                 byteCount != 0 ? kInitNoFill : 0, allocate);
    // The tail past the images is not in the file, so it is given a fixed value instead of
    // whatever the memory held.
    if (byteCount != 0 && m_TexData->GetDataSize() > byteCount)
        std::memset(m_TexData->GetData() + byteCount, 0xCD, m_TexData->GetDataSize() - byteCount);
    // SetupStorage needed a usable format, but the stored code may be -1 for a texture without
    // one, so it is put back.
    if (empty)
        m_TextureFormat = format;
    // If the block did not get enough memory, the null destination makes the transfer take the
    // bytes without writing them anywhere.
    uint8_t* const destination = m_TexData->GetDataSize() >= byteCount ? m_TexData->GetData() : nullptr;
    transfer.TransferTypelessData(byteCount, destination);
    // Typeless bytes carry no element size, so the transfer cannot swap them itself; the format
    // decides how.
    if (destination != nullptr && IsSwappedTexelReadKind(transfer))
        SwapTexelBytes(destination, byteCount, textureFormat);
    transfer.Align();
    transfer.Transfer(m_StreamData, "m_StreamData");

    if (!m_StreamData.path.empty())
    {
        // The path comes from the file, so it must lie in an allowed place and may not contain a
        // step to a parent folder.
        if (!IsStreamedResourcePathAllowed(m_StreamData.path) || m_StreamData.path.find("..") != EngineString::npos)
            RefuseStoredData("streamed data path lies outside the data folder");
    }
    else if (byteCount == 0 && !empty && expectedImageSize * imageCount != 0)
    {
        // Neither inline bytes nor a resource file supplies the pixels the shape promises. A shape
        // with zero images promises none and is accepted.
        RefuseStoredData("image data missing");
    }
}

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    // Done first, so the transfer works on a block that no other holder is reading.
    UnshareTextureData();
    NamedObject::Transfer(transfer);
    // This texture's own fields hold no object references, so remapping ends with the base class.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else if constexpr (kIsTextureReadKind<TransferFunction>)
        ReadTexture2D(transfer);
    else
        WriteTexture2D(transfer);
}

IMPLEMENT_OBJECT_TRANSFERS(Texture2D, "Texture2D", 2)

bool LoadImageIntoTextureAndApply(Texture2D& texture, const uint8_t* bytes, const size_t size, const bool compress,
                                  const bool makeUnreadable)
{
    const ImageLoadResult result = LoadImageIntoTextureWithResult(texture, bytes, size, compress, makeUnreadable);
    if (result == ImageLoadResult::kFailed)
        return false;
    // The error image is applied too, so the texture shows it; the load still failed.
    const TextureFormat format = texture.GetTextureFormat();
    // The mip rebuild is skipped for these compressed formats, so their levels are uploaded as the
    // loader left them.
    if (format == TextureFormat::DXT1 || format == TextureFormat::DXT3 || format == TextureFormat::DXT5)
        texture.ApplyWithoutMipmaps();
    else
        texture.ApplyWithMipmaps();
    return result == ImageLoadResult::kLoaded;
}
