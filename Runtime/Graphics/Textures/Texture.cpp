/*
 * Holds the process-wide texture settings and the device-side behaviour that concrete texture
 * classes inherit. Most sampler setters store a value and call the virtual ApplySettings, which
 * ends in GLTextureSettings::Apply, where the stored settings are combined with the global
 * anisotropy limits and the device's abilities. Changing the anisotropy mode reapplies settings to
 * every live texture, while changing the master limit can unload and reload them and then tells
 * the registered callbacks. UploadTexture2DData is the common path for 2D pixels and decides which
 * mip levels reach the device.
 */
#include "Runtime/Graphics/Textures/Texture.h"

#include <algorithm>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"
#include "Runtime/Graphics/Textures/TextureIDMap.h"

namespace
{
constexpr int kMinDeviceAniso = 1;
constexpr int kMaxDeviceAniso = 16;

int s_MasterTextureLimit = 0;
int s_AnisoMode = kAnisoPerTexture;
int s_UserMinAniso = 1;
int s_UserMaxAniso = 16;
CallbackArray<TexturesReloadedCallback> s_TexturesReloaded;

// Every live texture, sorted by instance identifier.
void CollectTextureIDs(dynamic_array<int32_t>& ids)
{
    // Settings can change before the texture class is registered; the list then stays empty and
    // the walk visits nothing.
    if (Object::FindClassInfo(Texture::kClassID) != nullptr)
        Object::FindAllDerivedObjectIDs(Texture::kClassID, ids, true);
}

// Resolves each texture again by its identifier, so a texture that a callee
// destroyed on the way is skipped.
template <class Visit>
void ForEachTexture(Visit visit)
{
    dynamic_array<int32_t> ids(MemoryLabel::TempAlloc);
    CollectTextureIDs(ids);
    for (const int32_t id : ids)
    {
        Texture* const texture = static_cast<Texture*>(Object::IDToPointer(id));
        if (texture != nullptr)
            visit(*texture);
    }
}

void ReloadTextures(const bool unload, const bool reload, const bool force)
{
    ForEachTexture(
        [&](Texture& texture)
        {
            if (texture.GetClassID() == Texture::kProceduralTextureClassID)
                return;
            // With both flags set, each texture is unloaded and uploaded again before the next is
            // touched, so the walk never needs all of them off the device at once.
            if (unload)
                texture.UnloadFromDevice(force);
            if (reload)
                texture.ReloadToDevice();
        });
    // Runs once after the whole walk, so a callback sees the textures in their final state.
    s_TexturesReloaded.Invoke();
}

// Smallest exponent whose power of two reaches the value: 5 and 8 both give 3, while 1, 0 and
// negatives give 0. The shift is 64-bit because 1 << 31 would not fit a positive int.
int CeilLog2(const int value)
{
    int exponent = 0;
    while (exponent < 31 && (int64_t(1) << exponent) < value)
        ++exponent;
    return exponent;
}
} // namespace

// --- GLTextureSettings

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, int32_t(kTexFilterNearest), int32_t(kTexFilterTrilinear));
    m_WrapMode = std::clamp(m_WrapMode, int32_t(kTexWrapRepeat), int32_t(kTexWrapClamp));
}

int GLTextureSettings::GetEffectiveAniso() const
{
    // Nearest filtering and level 0 opt a texture out even when anisotropy is forced on. With
    // limits 9 and 16, level 0 gives 1, level 1 gives 9 and level 12 stays 12.
    if (m_FilterMode == kTexFilterNearest || m_Aniso == 0)
        return 1;
    if (m_Aniso < s_UserMinAniso)
        return s_UserMinAniso;
    return std::min(m_Aniso, s_UserMaxAniso);
}

void GLTextureSettings::Apply(const TextureID texture, const int dimension, const bool hasMipMap, const int colorSpace,
                              const int depthCompareMode, const bool nonPowerOfTwo) const
{
    int wrap = m_WrapMode;
    // Only the value sent to the device changes; the stored wrap mode keeps what the user chose.
    if (nonPowerOfTwo && GetGraphicsCaps().npotSupport < 2 && dimension == kTexDim2D)
        wrap = kTexWrapClamp;
    // Limits outside the device's range are stored as given but never sent.
    const int aniso = std::clamp(GetEffectiveAniso(), kMinDeviceAniso, kMaxDeviceAniso);
    GetGfxDevice().SetTextureParams(texture, TextureDimension(dimension), TextureFilterMode(m_FilterMode),
                                    TextureWrapMode(wrap), aniso, m_MipBias, hasMipMap, GetUploadColorSpace(colorSpace),
                                    TextureShadowSamplingMode(depthCompareMode));
}

// --- Process-wide settings

TextureColorSpace GetUploadColorSpace(const int colorSpace)
{
    // The texture's own code counts only while the active colour space is 1; otherwise every
    // upload and sampler call is told linear.
    return GetActiveColorSpace() == 1 ? TextureColorSpace(colorSpace) : kTexColorSpaceLinear;
}

void SetAnisoLimits(const int minimum, const int maximum)
{
    // Live textures keep their old sampler state until their settings are applied again, as
    // SetAnisotropicFilteringMode does after calling this.
    s_UserMinAniso = minimum;
    s_UserMaxAniso = maximum;
    if (minimum < 1)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

void GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = s_UserMinAniso;
    maximum = s_UserMaxAniso;
}

void SetAnisotropicFilteringMode(const int mode, const bool force)
{
    // Forcing an unchanged mode puts its limits back after a direct SetAnisoLimits call and
    // refreshes every texture.
    if (mode == s_AnisoMode && !force)
        return;
    s_AnisoMode = mode;
    if (mode == kAnisoDisabled)
        SetAnisoLimits(1, 1);
    else if (mode == kAnisoForcedOn)
        SetAnisoLimits(9, 16);
    else
        SetAnisoLimits(1, 16);
    ForEachTexture([](Texture& texture) { texture.ApplySettings(); });
}

int GetAnisotropicFilteringMode()
{
    return s_AnisoMode;
}

int ChooseMipLevelForSize(const int width, const int height, const int targetWidth, const int targetHeight)
{
    // The side that needs the larger drop decides. Fitting 1024x256 to 100x100 gives max(10 - 7, 8
    // - 7) = 3, a level of 128x32, so the other side can end up smaller than asked.
    const int level = std::max(CeilLog2(width) - CeilLog2(targetWidth), CeilLog2(height) - CeilLog2(targetHeight));
    // A target larger than the texture gives a negative drop, which means level 0.
    return std::max(level, 0);
}

bool UploadTexture2DData(const TextureID texture, const uint8_t* pixels, size_t byteSize, int width, int height,
                         const int mipCount, const TextureFormat format, const uint32_t uploadFlags,
                         const int colorSpace, const int encoding, const int skipLevels, GfxDevice& device)
{
    // The master limit never takes a texture below 8 pixels a side.
    int skip = std::max(0, std::min(skipLevels, mipCount - 1));
    // For 64x16 with 3 levels to skip, 8x2 and 16x4 are rejected and 32x8 is accepted, so one
    // level is skipped. A texture already under 8 pixels on a side skips none.
    while (skip >= 1 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;

    int skipped = 0;
    const auto skipLevel = [&]
    {
        const int64_t levelBytes = ImageByteSize(width, height, format);
        // The step is capped at the bytes left, so the pointer never passes the end of the data.
        // With null pixels and no bytes only the dimensions shrink.
        const size_t advance = levelBytes > 0 ? std::min(size_t(levelBytes), byteSize) : 0;
        pixels += advance;
        byteSize -= advance;
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
        ++skipped;
    };
    while (skipped < skip)
        skipLevel();

    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // The device limit may go below 8 pixels, unlike the master limit, but one level is always
    // left to upload.
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        skipLevel();

    // Reached when the levels ran out first, such as a single-level 8192 texture on a 4096 device.
    // A 1x1 pixel is uploaded so the identifier still names a usable texture.
    if (width > maxSize || height > maxSize)
    {
        static const uint8_t kSubstitutePixel[4] = {0xFF, 0x80, 0x80, 0xFF};
        device.UploadTexture2D(texture, kTexDim2D, kSubstitutePixel, sizeof(kSubstitutePixel), 1, 1,
                               TextureFormat::ARGB32, 1, uploadFlags, TextureColorSpace(colorSpace), encoding);
        return true;
    }
    device.UploadTexture2D(texture, kTexDim2D, pixels, byteSize, width, height, format, mipCount - skipped, uploadFlags,
                           TextureColorSpace(colorSpace), encoding);
    return true;
}

void RegisterTexturesReloadedCallback(const TexturesReloadedCallback callback)
{
    s_TexturesReloaded.Register(callback);
}

void UnregisterTexturesReloadedCallback(const TexturesReloadedCallback callback)
{
    s_TexturesReloaded.Unregister(callback);
}

void ReloadAllTextures(const bool unload, const bool reload, const bool force)
{
    ReloadTextures(unload, reload, force);
}

// --- Texture

TextureID Texture::CreateTextureIDIfDeviceExists()
{
    return IsGfxDeviceAvailable() ? GetGfxDevice().CreateTextureID() : TextureID(0);
}

Texture::Texture(const MemoryLabel label)
    : NamedObject(label), m_TexID(CreateTextureIDIfDeviceExists()), m_LightmapFormat(0), m_ColorSpace(0),
      m_TexelSizeX(1.0f), m_TexelSizeY(1.0f), m_MipCount(1)
{
}

Texture::~Texture() = default;

void Texture::PrepareForDelete()
{
    // Zero means there was no device or the identifier was already freed, so no device call may be
    // made.
    if (m_TexID == 0)
        return;
    // The map entry goes first, so the map never names an identifier that has been freed.
    TextureIDMap::Remove(m_TexID);
    GetGfxDevice().FreeTextureID(m_TexID);
    m_TexID = 0;
}

void Texture::Reset()
{
    // Sampler settings are left alone here; Texture2D::Reset resets them itself.
    NamedObject::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::RegisterClassInfo()
{
    // The parent class must be known before this one is registered under it.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Texture", sizeof(Texture), nullptr, true);
}

void Texture::InitializeClass()
{
    TextureIDMap::Initialize();
    // Kept after cleanup: the screen manager frees its texture later.
    InstallLowerResBlitTextureFactory();
}

void Texture::CleanupClass()
{
    TextureIDMap::Cleanup();
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), m_ColorSpace, GetDepthCompareMode(), false);
}

void Texture::SetFilterMode(const int mode)
{
    if (mode == m_TextureSettings.m_FilterMode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(const int level)
{
    if (level == m_TextureSettings.m_Aniso)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetWrapMode(const int mode)
{
    if (mode == m_TextureSettings.m_WrapMode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetLightmapFormat(const int format)
{
    if (format == m_LightmapFormat)
        return;
    m_LightmapFormat = format;
    ApplySettings();
}

void Texture::SetColorSpaceSetting(const int colorSpace)
{
    if (colorSpace == m_ColorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::SetTexelSize(const float x, const float y)
{
    m_TexelSizeX = x;
    m_TexelSizeY = y;
}

int Texture::GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

void Texture::SetMasterTextureLimit(const int limit, const bool reloadNow)
{
    if (limit == s_MasterTextureLimit)
        return;
    // Stored before the walk because uploads read the limit back through GetMasterTextureLimit.
    s_MasterTextureLimit = limit;
    // Without a reload the new limit reaches a texture only at its next upload. The walk is not
    // forced, so a 2D texture that was made unreadable keeps its device copy.
    if (reloadNow)
        ReloadTextures(true, true, false);
}
