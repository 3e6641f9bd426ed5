#pragma once

#include <cstdint>

#include "Runtime/Graphics/Textures/Texture.h"

// The volume texture asset (class 117): width x height x depth texels of an
// uncompressed format (1 to 9) with an optional mip chain, in one CPU buffer:
// level after level, each slice after slice, row after row.
class Texture3D : public Texture
{
public:
    static constexpr int32_t kClassID = 117;
    static constexpr int32_t kMaxSide = 2048;

    explicit Texture3D(MemoryLabel label);
    ~Texture3D() override;

    void PrepareForDelete() override;
    void Reset() override;
    void PostLoadSetup(int mode) override;
    int GetRuntimeMemorySize() const override { return int(m_DataSize); }
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    static void RegisterClassInfo();

    int GetDimension() const override { return kTexDim3D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override { UploadToDevice(true); }
    bool ExtractImage(ImageView& destination, int blitMode, bool chooseLevel, int image) override;

    // Allocates a buffer of the shape (every byte 0xCD); false, with the old
    // buffer kept, on a bad shape or when the memory cannot be had.
    bool Init(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain);
    void UploadToDevice(bool forceNew);
    void Apply(bool updateMipmaps);
    void RebuildMipMap();

    int32_t GetDepth() const { return m_Depth; }
    TextureFormat GetFormat() const { return TextureFormat(m_Format); }
    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }

    // Bytes of a mip chain of `levels` levels.
    static int64_t ComputeDataSize(int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t levels);

private:
    template <class TransferFunction>
    void ReadTexture3D(TransferFunction& transfer);
    // Frees the buffer and deletes the device texture.
    void FreeData();
    void DeleteDeviceTexture();
    uint8_t* AllocateData(uint32_t dataSize, TextureFormat format);

    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Depth;
    int32_t m_Format;
    uint8_t* m_Data;
    uint32_t m_DataSize;
    bool m_Uploaded;
};
