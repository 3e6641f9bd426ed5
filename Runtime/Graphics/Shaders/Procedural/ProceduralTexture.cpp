/*
 * Keeps one device texture filled from one of three sources: pixels the substance engine
 * generated, an image stored with the object, or a one-texel placeholder. An upload sends the
 * pixels, registers the texture ID and then applies the sampler settings; registering sets the
 * kUploaded flag, without which a release does nothing. The upload state records which source is
 * on the device, so post-load does not replace a generated image. The baked bytes double as a CPU
 * copy: a baked upload empties them, and generated RGBA32 output refills them for readable
 * materials, which is what pixel reads depend on.
 */
#include "Runtime/Graphics/Shaders/Procedural/ProceduralTexture.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Runtime/Graphics/Textures/TextureIDMap.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"

namespace
{
// Post-load mode bit: do not resolve the material.
constexpr int kSkipMaterialResolve = 0x2;
constexpr int kTextureCreationMode = 4;

bool IsDeviceReady()
{
    return IsGfxDeviceAvailable();
}
} // namespace

ProceduralTexture::ProceduralTexture(const MemoryLabel label)
    : Texture(label), m_Owner(nullptr), m_BakedData(), m_SourceTextureID(0)
{
}

ProceduralTexture::~ProceduralTexture() = default;

template <class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    // The sequence of transfers is the layout of binary data, so a field moved or inserted here
    // makes existing data read wrongly.
    NamedObject::Transfer(transfer);
    TRANSFER(m_SubstanceMaterial);
    transfer.Transfer(m_Output.substanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Output.type, "Type");
    transfer.Transfer(m_Output.alphaSource, "AlphaSource");
    transfer.Transfer(m_Output.alphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_Output.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Transfer(m_Output.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_Output.mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Output.format, "Format");
    // Out-of-range codes fall back to 0, for example 7 becomes 0. The check runs in both
    // directions, so a bad value is not written out either.
    if (m_Output.format > 3 || m_Output.format < 0)
        m_Output.format = 0;
    TRANSFER(m_TextureSettings);
    TRANSFER(m_BakedData);
    transfer.Align();
    TRANSFER(m_BakedParameters);
    TRANSFER(m_LightmapFormat);
    TRANSFER(m_ColorSpace);
}

IMPLEMENT_OBJECT_TRANSFERS(ProceduralTexture, "ProceduralTexture", 1)

void ProceduralTexture::RegisterClassInfo()
{
    // The base class is named as parent in the registration below, so it is registered first,
    // unless an earlier caller has done it.
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClassInfo();
    Object::RegisterClass(kClassID, Texture::kClassID, "ProceduralTexture", sizeof(ProceduralTexture),
                          &ProduceObject<ProceduralTexture>, false);
}

ProceduralTexture* ProceduralTexture::Create(const int mode, const MemoryLabel label)
{
    ProceduralTexture* const texture = NewWithLabel<ProceduralTexture>(label, label);
    // The ID must exist before PostLoadSetup, which copies it into the output record.
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->PostLoadSetup(mode);
    return texture;
}

ProceduralTexture* ProceduralTexture::CreateForMaterial(const ProceduralTexture& source, ProceduralMaterial& material)
{
    ProceduralTexture* const texture = Create(kTextureCreationMode, MemoryLabel::BaseObject);
    texture->m_SubstanceMaterial = &material;
    texture->m_Owner = &material;
    texture->m_Output = source.m_Output;
    // The record copied above carries the source's texture ID. Outputs are matched to textures by
    // this ID, so this object's own one is put back.
    texture->m_Output.texture = texture->GetInstanceID();
    // Remembers the device texture the material's slots still point to; RedirectMaterialProperties
    // looks for this ID.
    texture->m_SourceTextureID = int32_t(source.GetTextureID());
    texture->SetName(source.GetName());
    // Arms the redirection, which the first generated upload carries out and then disarms.
    texture->m_Output.textureFlags =
        (texture->m_Output.textureFlags & ~0xCu) | ProceduralTextureFlags::kRedirectProperties;
    texture->SetLightmapFormat(source.GetLightmapFormat());
    texture->m_ColorSpace = source.GetColorSpace();
    return texture;
}

void ProceduralTexture::PrepareForDelete()
{
    ReleaseDeviceTexture();
    Texture::PrepareForDelete();
}

void ProceduralTexture::PostLoadSetup(const int mode)
{
    Texture::PostLoadSetup(mode);
    m_Output.texture = GetInstanceID();
    if ((mode & kSkipMaterialResolve) == 0)
    {
        // The conversion from PPtr to pointer is done for the lookup alone. It does not set
        // m_Owner, which stays as it was.
        ProceduralMaterial* const material = m_SubstanceMaterial;
        (void)material;
    }
    // Stored pixels take precedence over the placeholder, but both are uploaded only over a lesser
    // state: a texture already Baked or Generated is left alone when post-load runs again.
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (m_Output.uploadState == ProceduralUploadState::Nothing ||
            m_Output.uploadState == ProceduralUploadState::Placeholder)
            UploadBakedData();
    }
    else if (m_Output.uploadState == ProceduralUploadState::Nothing)
        UploadPlaceholder();
    UpdateStorageFormat();
}

// Limited to derived fields; the device uploads stay in PostLoadSetup.
void ProceduralTexture::PostLoadSetupThreaded()
{
    UpdateStorageFormat();
}

void ProceduralTexture::UpdateStorageFormat()
{
    m_Output.wantedFormat = WantedTextureFormat(m_Output.format);
    // The member itself is rewritten, so a stored 3 gives a usage mode of 4 and is saved as 4 from
    // then on.
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
    m_Output.usageMode = m_LightmapFormat;
}

void ProceduralTexture::Register()
{
    // Lets a device texture ID be traced back to this object.
    TextureIDMap::Insert(m_TexID, this);
    m_Output.textureFlags |= ProceduralTextureFlags::kUploaded;
}

void ProceduralTexture::ApplyUploadedSettings(const bool hasMipLevels, const int colorSpace)
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), hasMipLevels, colorSpace, GetDepthCompareMode(), false);
}

// Does nothing when no upload is registered, so upload paths can call it unconditionally. With the
// device gone it skips the delete but still clears the flag and state, so that a later post-load
// uploads again.
void ProceduralTexture::ReleaseDeviceTexture()
{
    if ((m_Output.textureFlags & ProceduralTextureFlags::kUploaded) == 0)
        return;
    if (IsDeviceReady())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Output.textureFlags &= ~ProceduralTextureFlags::kUploaded;
    m_Output.uploadState = ProceduralUploadState::Nothing;
}

void ProceduralTexture::UploadBakedData()
{
    // Released before the checks below, so an early return leaves the object with no device
    // texture and the state Nothing.
    ReleaseDeviceTexture();
    if (!IsDeviceReady() || m_BakedParameters.width <= 0 || m_BakedParameters.height <= 0)
        return;
    // One texel in texture coordinates: 256 by 128 gives 0.00390625 and 0.0078125. The guard above
    // rules out division by zero.
    SetTexelSize(1.0f / float(m_BakedParameters.width), 1.0f / float(m_BakedParameters.height));
    const int colorSpace = int(GetUploadColorSpace(m_ColorSpace));
    UploadTexture2DData(m_TexID, m_BakedData.data(), m_BakedData.size(), m_BakedParameters.width,
                        m_BakedParameters.height, m_BakedParameters.mipLevels,
                        TextureFormat(m_BakedParameters.textureFormat), 2, colorSpace, m_Output.usageMode,
                        GetMasterTextureLimit(), GetGfxDevice());
    Register();
    m_Output.uploadState = ProceduralUploadState::Baked;
    ApplyUploadedSettings(m_BakedParameters.mipLevels != 1, colorSpace);
    m_Current = m_BakedParameters;
    m_MipCount = m_Current.mipLevels;
    // The CPU copy is dropped once the device has the pixels. m_BakedParameters keeps its width,
    // which tells ReloadToDevice that there is an image to fetch from disk.
    m_BakedData.clear();
}

// Leaves m_Current untouched, so the reported size is not that of the placeholder.
void ProceduralTexture::UploadPlaceholder()
{
    ReleaseDeviceTexture();
    if (!IsDeviceReady())
        return;
    static const uint8_t kPlaceholder[4] = {0xFF, 0x00, 0x00, 0xFF};
    GetGfxDevice().UploadTexture2D(m_TexID, kTexDim2D, kPlaceholder, sizeof(kPlaceholder), 1, 1, TextureFormat::ARGB32,
                                   1, 0, TextureColorSpace(0), m_Output.usageMode);
    Register();
    m_Output.uploadState = ProceduralUploadState::Placeholder;
    ApplyUploadedSettings(false, 0);
}

void ProceduralTexture::UploadSubstanceOutput(SubstanceOutput& output)
{
    // A count of 0 means the full chain, so 256 by 64 becomes 9 levels. The result is written back
    // into the caller's output.
    if (output.mipCount == 0)
        output.mipCount = uint8_t(MipLevelCount3D(output.width, output.height, 1));
    int32_t format = UploadFormatOfKitFormat(output.kitFormat);
    if (format < 0)
    {
        ErrorString(FormatString("Substance output format %d is not supposed to be generated by the Substance engine",
                                 int(output.kitFormat)));
        // After the error the upload still goes on, with the pixels taken as RGBA32.
        format = ToInt(TextureFormat::RGBA32);
    }
    if (!IsDeviceReady() || output.pixels == nullptr || output.width == 0 || output.height == 0)
        return;
    uint32_t uploadFlags = 0;
    // A texture of unchanged shape is updated in place with flags 0. A change in size, level count
    // or format, say 512 to 256 wide, releases it first and passes the same flag value as the
    // baked upload.
    if (output.width != m_Current.width || output.height != m_Current.height ||
        output.mipCount != m_Current.mipLevels || format != m_Current.textureFormat)
    {
        ReleaseDeviceTexture();
        uploadFlags = 2;
    }
    // Covers all levels: 4 by 4 in RGBA32 with 3 levels is 64 + 16 + 4 = 84 bytes. The pixel
    // buffer must hold that many.
    const int64_t size = MipChainByteSize(output.width, output.height, TextureFormat(format), output.mipCount);
    SetTexelSize(1.0f / float(output.width), 1.0f / float(output.height));
    const int colorSpace = int(GetUploadColorSpace(m_ColorSpace));
    UploadTexture2DData(m_TexID, static_cast<const uint8_t*>(output.pixels), size_t(size), output.width, output.height,
                        output.mipCount, TextureFormat(format), uploadFlags, colorSpace, m_Output.usageMode,
                        GetMasterTextureLimit(), GetGfxDevice());
    Register();
    m_Current = TextureParameters{output.width, output.height, output.mipCount, format};
    m_MipCount = output.mipCount;
    // Pixel reads work from a CPU copy, kept only for readable materials and RGBA32. Just the top
    // level is taken, hence the level count of 1: 256 by 128 keeps 131072 bytes.
    if (m_Owner != nullptr && m_Owner->IsReadable() && format == ToInt(TextureFormat::RGBA32))
    {
        const size_t bytes = size_t(output.width) * output.height * 4;
        const uint8_t* const pixels = static_cast<const uint8_t*>(output.pixels);
        m_BakedData.assign(pixels, pixels + bytes);
        m_BakedParameters = TextureParameters{output.width, output.height, 1, format};
    }
    // Runs after the upload, so the material's slots are pointed at a texture that already holds
    // the image.
    if ((m_Output.textureFlags & ProceduralTextureFlags::kRedirectProperties) != 0)
        RedirectMaterialProperties();
    ApplyUploadedSettings(output.mipCount != 1, colorSpace);
    // Set after the upload because a release on the way resets the state to Nothing.
    m_Output.uploadState = ProceduralUploadState::Generated;
}

void ProceduralTexture::RedirectMaterialProperties()
{
    if (m_Owner != nullptr)
    {
        ProceduralMaterial& material = *m_Owner;
        const SharedMaterialData* const shared = material.PeekSharedMaterialData();
        // The search below walks the property sheet, so the sheet has to be built first.
        if (shared == nullptr || !shared->IsBuilt())
            material.BuildProperties();
        material.UnshareForRedirection();
        material.GetSharedMaterialData().flags |= SharedMaterialData::kFlagPropertiesRedirected;
        material.UnshareForRedirection();
        const ShaderPropertySheet& sheet = material.GetSharedMaterialData().sheet;
        // Names are collected before the first SetTexture call, so the sheet is not changed while
        // its range is being walked.
        dynamic_array<FastPropertyName> names(MemoryLabel::TempAlloc);
        // A source ID of 0 matches nothing; otherwise empty slots would be taken for the source
        // texture.
        for (int i = sheet.GetKindBegin(kShaderPropTexture); i < sheet.GetKindEnd(kShaderPropTexture); ++i)
            if (m_SourceTextureID != 0 &&
                int32_t(sheet.GetTextureSlot(sheet.GetOffset(i))->texEnv.textureID) == m_SourceTextureID)
                names.push_back(sheet.GetName(i));
        for (const FastPropertyName& name : names)
            material.SetTexture(name, this);
    }
    // Cleared even without an owner, so the redirection is tried once per arming.
    m_Output.textureFlags &= ~ProceduralTextureFlags::kRedirectProperties;
}

void ProceduralTexture::UnloadFromDevice(bool)
{
    ReleaseDeviceTexture();
}

void ProceduralTexture::ReloadToDevice()
{
    // Zero width means no stored or copied image, so there is nothing to restore from here.
    if (m_BakedParameters.width == 0)
        return;
    // Bytes still in memory are uploaded directly. After an earlier baked upload they are gone,
    // and the object is read from disk again.
    if (!m_BakedData.empty())
        UploadBakedData();
    else if (PersistentManager* const manager = GetPersistentManagerPtr())
        manager->ReloadFromDisk(this);
}

// Only stores the image; nothing reaches the device until an upload is called. The source must not
// point into m_BakedData, which is overwritten.
void ProceduralTexture::SetBakedData(const uint8_t* const bytes, const size_t size, const TextureParameters& parameters)
{
    m_BakedData.assign(bytes, bytes + size);
    m_BakedParameters = parameters;
}

// Writes tightly packed RGBA32, so the destination must hold width * height * 4 bytes. Needs
// format code 1, a readable owner and baked bytes still in memory; on failure the destination is
// untouched.
bool ProceduralTexture::CopyReadablePixels(uint8_t* const destination)
{
    const char* const ownerName = m_Owner != nullptr ? m_Owner->GetName() : "(no material)";
    WarningAndReturnValueIf(
        m_Output.format != 1,
        FormatString("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.",
                     ownerName),
        false);
    WarningAndReturnValueIf(
        m_Owner == nullptr || !m_Owner->IsReadable(),
        FormatString("The isReadable property of Substance %s should be set to true in order to use "
                     "GetPixels32 on its texture outputs.",
                     ownerName),
        false);
    const int32_t format = m_BakedParameters.textureFormat;
    if (m_BakedData.empty() || (format != ToInt(TextureFormat::RGBA32) && format != ToInt(TextureFormat::ARGB32)))
        return false;
    // Computed in 64 bits: 32768 by 32768 needs 4294967296 bytes, which overflows 32. Surplus
    // bytes, such as lower levels, are accepted and ignored.
    const int64_t needed = int64_t(m_BakedParameters.width) * m_BakedParameters.height * 4;
    if (m_BakedParameters.width <= 0 || m_BakedParameters.height <= 0 || int64_t(m_BakedData.size()) < needed)
        return false;
    const ImageView source(m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.width * 4,
                           TextureFormat(format), m_BakedData.data());
    ImageView target(m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.width * 4,
                     TextureFormat::RGBA32, destination);
    // Brings ARGB32 sources into RGBA32 channel order.
    target.Blit(source, kImageBlitCopy);
    return true;
}

bool ProceduralTexture::ExtractImage(ImageView& destination, const int blitMode, bool, int)
{
    if (destination.IsEmpty())
        return false;
    // Pixels can be written in place only if the rows are packed. A 64-wide RGBA32 image with 272
    // bytes per row instead of 256 goes through the temporary, and so does any other size or
    // format.
    const bool direct =
        destination.GetFormat() == TextureFormat::RGBA32 && destination.GetWidth() == m_BakedParameters.width &&
        destination.GetHeight() == m_BakedParameters.height && destination.GetRowBytes() == m_BakedParameters.width * 4;
    if (direct)
    {
        if (!CopyReadablePixels(destination.GetData()))
        {
            ErrorStringObject("Texture data not accessible.", GetInstanceID());
            return false;
        }
        return true;
    }
    // Checked before the temporary image is created with these dimensions.
    if (m_BakedParameters.width <= 0 || m_BakedParameters.height <= 0)
    {
        ErrorStringObject("Texture data not accessible.", GetInstanceID());
        return false;
    }
    OwnedImage temporary(m_BakedParameters.width, m_BakedParameters.height, TextureFormat::RGBA32);
    if (!CopyReadablePixels(temporary.GetData()))
    {
        ErrorStringObject("Texture data not accessible.", GetInstanceID());
        return false;
    }
    // Converts from the temporary to the destination's size and format, using the caller's blit
    // mode.
    destination.Blit(temporary, blitMode);
    return true;
}
