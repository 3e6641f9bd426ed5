#pragma once

#include <cstdint>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class Cubemap;

// Where the kit writes one system output: straight into the system's
// rectangle of an atlas held in CPU memory (not owned).
class DerozGPUTextureUpdater final : public GIKit::IGpuTextureUpdater
{
public:
    static DerozGPUTextureUpdater* Create(int32_t textureType, int32_t rowPitch, void* texels, int32_t width,
                                          int32_t height, int32_t colorSpace, int32_t format, int32_t outputIndex);

    void Release() override;
    void* GetWriteAddress(int32_t) override { return m_Texels; }
    int32_t GetPitch() override { return m_RowPitch; }
    void* GetStagingResource() override { return nullptr; }
    bool IsWritable() override { return true; }
    void OnOutputWritten() override {}
    void OnBeginWrite() override {}
    void OnEndWrite() override {}
    void OnDiscard() override {}
    bool IsTextureType(const int32_t textureType) override { return textureType == m_TextureType; }

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetOutputIndex() const { return m_OutputIndex; }

private:
    DerozGPUTextureUpdater() = default;
    ~DerozGPUTextureUpdater() override = default;

    int32_t m_TextureType = 0;
    int32_t m_RowPitch = 0;
    void* m_Texels = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_ColorSpace = 0;
    int32_t m_Format = 0;
    int32_t m_OutputIndex = 0;
};

// A system output's texture handle: owns its updater.
class DerozGPUTexture final : public GIKit::IOutputTexture
{
public:
    // Null without an updater.
    static DerozGPUTexture* Create(GIKit::IGpuTextureUpdater* updater);

    // Releases the updater (when there still is one), then the texture.
    void Release() override;
    GIKit::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }
    // The updater was released by someone else: only the texture is left.
    void ForgetUpdater() { m_Updater = nullptr; }

private:
    explicit DerozGPUTexture(GIKit::IGpuTextureUpdater* updater) : m_Updater(updater) {}
    ~DerozGPUTexture() override = default;

    GIKit::IGpuTextureUpdater* m_Updater;
};

// Answers the kit's own texture requests. Systems bring their own output
// textures, so plain and volume textures are refused; a dynamic cube map is
// made as the engine's GI cube map and held (and destroyed) here, since the
// kit is answered none.
class DerozGPUTextureAllocator final : public GIKit::IGpuTextureAllocator
{
public:
    using CubemapFactory = Cubemap* (*)(int32_t faceSize, bool mipMaps);

    explicit DerozGPUTextureAllocator(CubemapFactory factory = nullptr);
    ~DerozGPUTextureAllocator() override;
    DerozGPUTextureAllocator(const DerozGPUTextureAllocator&) = delete;
    DerozGPUTextureAllocator& operator=(const DerozGPUTextureAllocator&) = delete;

    GIKit::IOutputTexture* CreateAuxiliaryTexture() override { return nullptr; }
    GIKit::IOutputTexture* CreateTexture(int32_t, int32_t, int32_t) override { return nullptr; }
    GIKit::IOutputTexture* CreateDynamicCubemap(int32_t faceSize, int32_t format, int32_t mipCount) override;
    GIKit::IOutputTexture* CreateVolumeTexture(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }

    // Destroys the cube maps made so far.
    void ReleaseCubemaps();
    size_t GetCubemapCount() const { return m_Cubemaps.size(); }

private:
    CubemapFactory m_Factory;
    dynamic_array<int32_t> m_Cubemaps;
};
