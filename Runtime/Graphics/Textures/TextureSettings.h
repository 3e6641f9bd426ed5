#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class GfxDevice;

// A texture's sampler settings, as stored with every texture asset.
struct GLTextureSettings
{
    int32_t m_FilterMode = kTexFilterBilinear;
    // Anisotropy level; 0 means none.
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = kTexWrapRepeat;

    DECLARE_SERIALIZE(GLTextureSettings)

    void Reset() { *this = GLTextureSettings(); }
    // Clamps the filter mode to 0..2 and the wrap mode to 0..1.
    void CheckConsistency();
    // 1 for point filtering or no anisotropy, else the level within the
    // process-wide limits.
    int GetEffectiveAniso() const;
    // Sends the settings to the device. A texture marked non-power-of-two is
    // clamped when the device's support is below full and it is 2D.
    void Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace, int depthCompareMode,
               bool nonPowerOfTwo) const;
};

template <class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_FilterMode);
    TRANSFER(m_Aniso);
    TRANSFER(m_MipBias);
    TRANSFER(m_WrapMode);
}

// --- Process-wide texture settings

// Anisotropic filtering modes of SetAnisotropicFilteringMode.
enum AnisotropicFilteringMode : int32_t
{
    kAnisoDisabled = 0,
    kAnisoPerTexture = 1,
    kAnisoForcedOn = 2,
};

// Limits applied to every texture's anisotropy. Values outside 1..16 are
// logged and stored as given; the device only ever sees 1..16.
void SetAnisoLimits(int minimum, int maximum);
void GetAnisoLimits(int& minimum, int& maximum);
// Stores the mode and its limits ((1, 1), (1, 16), (9, 16)) and re-applies
// every texture's settings when the mode changes or force is set.
void SetAnisotropicFilteringMode(int mode, bool force);
int GetAnisotropicFilteringMode();

// The largest of the per-side differences of ceil(log2) between a size and a
// target size; 0 when the target is not smaller.
int ChooseMipLevelForSize(int width, int height, int targetWidth, int targetHeight);

// Uploads a 2D mip chain, skipping `skipLevels` top levels (never below 8
// pixels a side) and further levels while the image exceeds the device's
// maximum texture size; a chain that never fits becomes a 1 x 1 texture.
bool UploadTexture2DData(TextureID texture, const uint8_t* pixels, size_t byteSize, int width, int height, int mipCount,
                         TextureFormat format, uint32_t uploadFlags, int colorSpace, int encoding, int skipLevels,
                         GfxDevice& device);

// The colour-space code a device upload receives: the texture's code while
// the active colour space is linear, else 0.
TextureColorSpace GetUploadColorSpace(int colorSpace);
