/*
 * Declares a texture that separates the image now on the device from the image kept in memory or
 * serialized. Uploads of real images update the first, which answers the size and level queries;
 * the second is the source for baked uploads, reloads and pixel reads. The output record ties the
 * texture to its package output and tracks its upload state.
 */
#pragma once

#include <cstdint>

#include "Runtime/Graphics/Shaders/Procedural/SubstanceTypes.h"
#include "Runtime/Graphics/Textures/Texture.h"

class ProceduralMaterial;

// A 2D output texture of a procedural material (class 186): the generated
// image, else its baked image, else a one-texel placeholder.
class ProceduralTexture : public Texture
{
public:
    static constexpr int32_t kClassID = 186;
    static constexpr int32_t kNoFormat = 62;

    // Shape of an image; a width of 0 means there is none. Used both for the device image and for
    // the stored bytes.
    struct TextureParameters
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t mipLevels = 0;
        int32_t textureFormat = kNoFormat;

        DECLARE_SERIALIZE(TextureParameters)
    };

    explicit ProceduralTexture(MemoryLabel label);
    ~ProceduralTexture() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void PostLoadSetupThreaded() override;
    DECLARE_OBJECT_TRANSFERS;
    static void RegisterClassInfo();

    static ProceduralTexture* Create(int mode, MemoryLabel label);
    static ProceduralTexture* CreateForMaterial(const ProceduralTexture& source, ProceduralMaterial& material);

    // --- Texture
    int GetDimension() const override { return 2; }
    int GetDataWidth() const override { return m_Current.width; }
    int GetDataHeight() const override { return m_Current.height; }
    bool HasMipMap() const override { return m_Current.mipLevels != 1; }
    int CountMipmaps() const override { return m_Current.mipLevels; }
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;
    bool ExtractImage(ImageView& destination, int blitMode, bool chooseLevel, int image) override;

    // --- Uploads
    void UploadSubstanceOutput(SubstanceOutput& output);
    void UploadBakedData();
    void UploadPlaceholder();
    void ReleaseDeviceTexture();
    bool CopyReadablePixels(uint8_t* destination);
    void UpdateStorageFormat();
    void RedirectMaterialProperties();

    // --- State
    ProceduralOutputRecord& GetOutput() { return m_Output; }
    const ProceduralOutputRecord& GetOutput() const { return m_Output; }
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    void SetOwner(ProceduralMaterial* owner) { m_Owner = owner; }
    int32_t GetMaterialInstanceID() const { return m_SubstanceMaterial.GetInstanceID(); }
    const TextureParameters& GetCurrentImage() const { return m_Current; }
    // Makes the next generated output count as a new shape, since no uploadable output has width
    // 0; the device texture is then released and recreated.
    void ResetCurrentImage() { m_Current = TextureParameters(); }
    const SubstanceVector<uint8_t>& GetBakedData() const { return m_BakedData; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    void SetBakedData(const uint8_t* bytes, size_t size, const TextureParameters& parameters);
    int32_t GetSourceTextureID() const { return m_SourceTextureID; }

private:
    void ApplyUploadedSettings(bool hasMipLevels, int colorSpace);
    void Register();

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    // Runtime pointer, not serialized and not owned. It stays null until CreateForMaterial or
    // SetOwner sets it, even when m_SubstanceMaterial refers to a material.
    ProceduralMaterial* m_Owner;
    TextureParameters m_Current;
    // Empty after a baked upload, while m_BakedParameters still describes the image.
    SubstanceVector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    int32_t m_SourceTextureID;
    // Serialized only in part: the texture ID, wanted format and usage mode are derived again
    // after loading.
    ProceduralOutputRecord m_Output;
};

// The field order is part of the binary layout of every serialized texture.
template <class TransferFunction>
void ProceduralTexture::TextureParameters::Transfer(TransferFunction& transfer)
{
    TRANSFER(width);
    TRANSFER(height);
    TRANSFER(mipLevels);
    TRANSFER(textureFormat);
}
