#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/PPtr/PPtr.h"

// The six-face cube texture (class 89): a Texture2D whose CPU block holds six
// square images, +X, -X, +Y, -Y, +Z, -Z, uploaded as one cube texture.
class Cubemap : public Texture2D
{
public:
    static constexpr int32_t kClassID = 89;
    static constexpr int32_t kFaceCount = 6;

    explicit Cubemap(MemoryLabel label);
    ~Cubemap() override;

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    static void RegisterClassInfo();

    int GetDimension() const override { return kTexDimCube; }
    using Texture2D::InitTexture;
    bool InitTexture(int32_t width, int32_t height, TextureFormat format, int32_t flags, int32_t imageCount,
                     int32_t mipCount, void* nativeTexture) override;
    void UploadTexture(bool forceNew) override;
    void RebuildMipMap() override;

    const dynamic_array<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }

private:
    dynamic_array<PPtr<Texture2D>> m_SourceTextures;
};

// Forwards a cube upload to the device; the asynchronous uploader's road.
bool UploadCubemapData(TextureID texture, const uint8_t* pixels, size_t totalSize, size_t faceSize, int size,
                       TextureFormat format, int mipCount, uint32_t uploadFlags, int colorSpace, GfxDevice& device);
