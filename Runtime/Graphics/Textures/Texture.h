#pragma once

#include <cstdint>

#include "Runtime/Graphics/Textures/ITextureQueries.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Objects/Names/NamedObject.h"

class ImageView;

// The abstract base of every texture asset (class 27): the device texture's
// identifier, the sampler settings, the encoding and colour-space codes, the
// texel size shaders read and the mip count. It adds no serialized field.
class Texture : public NamedObject, public ITextureQueries
{
public:
    static constexpr int32_t kClassID = 27;
    // Procedural textures rebuild themselves; the reload walks skip them.
    static constexpr int32_t kProceduralTextureClassID = 186;
    // The encoding that is never rescaled on upload.
    static constexpr int32_t kLightmapFormatNoRescale = 6;

    explicit Texture(MemoryLabel label);
    ~Texture() override;

    void PrepareForDelete() override;
    void Reset() override;
    void CheckConsistency() override;
    int GetClassIDVirtual() const override { return kClassID; }

    static void RegisterClassInfo();
    // The texture identifier map's life.
    static void InitializeClass();
    static void CleanupClass();

    // --- Texture operations

    int GetDimension() const override = 0;
    virtual int GetDepthCompareMode() const { return 2; }
    virtual TextureID GetPaddedTextureID() const { return m_TexID; }
    int GetDataWidth() const override = 0;
    int GetDataHeight() const override = 0;
    virtual bool IsNonPowerOfTwoAllowed() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int CountMipmaps() const { return m_MipCount; }
    virtual void ApplySettings();
    virtual void UnloadFromDevice(bool force) = 0;
    virtual void ReloadToDevice() = 0;
    // Copies one image's texel data into the view; chooseLevel picks the mip
    // level nearest the view's size.
    virtual bool ExtractImage(ImageView& destination, int blitMode, bool chooseLevel, int image) = 0;

    // --- ITextureQueries

    TextureID GetTextureID() const override { return m_TexID; }
    TextureID GetDataTextureID() const override { return GetPaddedTextureID(); }
    int GetDeviceWidth() const override { return GetGLWidth(); }
    int GetDeviceHeight() const override { return GetGLHeight(); }
    float GetTexelSizeX() const override { return m_TexelSizeX; }
    float GetTexelSizeY() const override { return m_TexelSizeY; }
    int GetLightmapFormat() const override { return m_LightmapFormat; }
    int GetColorSpace() const override { return m_ColorSpace; }

    // --- Settings (an unchanged value makes no device call)

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetWrapMode(int mode);
    void SetLightmapFormat(int format);
    void SetColorSpaceSetting(int colorSpace);
    void SetTexelSize(float x, float y);

    // --- Process-wide settings

    static int GetMasterTextureLimit();
    // With reloadNow every texture is unloaded and uploaded again under the
    // new limit and the owners of texture-derived data are told.
    static void SetMasterTextureLimit(int limit, bool reloadNow);

protected:
    // A new device texture identifier; 0 (none, as a deleted texture has)
    // without a device: tools such as the data builder create and write
    // textures with no graphics device.
    static TextureID CreateTextureIDIfDeviceExists();

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    int32_t m_LightmapFormat;
    int32_t m_ColorSpace;
    float m_TexelSizeX;
    float m_TexelSizeY;
    int32_t m_MipCount;
};

// Unloads (with unload) and reloads (with reload) every texture but the
// procedural ones, for a device that lost or recreates its textures.
void ReloadAllTextures(bool unload, bool reload, bool force);

// Called after every texture was reloaded by a limit change or a reload walk:
// the owners of data derived from textures (procedural materials, sprite
// render data) register here at start-up.
using TexturesReloadedCallback = void (*)();
void RegisterTexturesReloadedCallback(TexturesReloadedCallback callback);
void UnregisterTexturesReloadedCallback(TexturesReloadedCallback callback);
