#pragma once

#include <cstdint>

#include "Runtime/Graphics/Textures/ImageLoadTarget.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"

class SharedTextureData;
struct AsyncUploadRequest;
struct AsyncUploadTicket;
struct ColorRGBA32;
struct ColorRGBAf;

// The 2D texture asset (class 28): CPU pixels in a shared block (every image
// with its mip chain), a format, a data size and a device ("GL") size. When
// the data size cannot be sampled as it is, the upload makes a copy rescaled
// to the GL size and a second, unscaled copy padded to it.
class Texture2D : public Texture, public ImageLoadTarget
{
public:
    static constexpr int32_t kClassID = 28;
    // Sides above this are refused, when initialised and when read.
    static constexpr int32_t kMaxSide = 16384;

    // Flags of InitTexture.
    enum InitFlags : int32_t
    {
        kInitMipChain = 0x1,
        // Passed to the device as upload flag 4.
        kInitDeviceFlag = 0x8,
        // Allocate the CPU block without filling it.
        kInitNoFill = 0x10,
        // Re-initialising drops the CPU block but keeps the device textures.
        kInitKeepDeviceTextures = 0x20,
        // No CPU block (set for a native texture).
        kInitNoCPUBlock = 0x40,
    };

    explicit Texture2D(MemoryLabel label);
    ~Texture2D() override;

    void PrepareForDelete() override;
    void Reset() override;
    void PostLoadSetup(int mode) override;
    // Streamed textures start their asynchronous upload here (loading thread).
    void PostLoadSetupThreaded() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();

    // --- Texture operations

    int GetDimension() const override { return m_TextureDimension; }
    TextureID GetPaddedTextureID() const override { return m_EnlargedUploaded ? m_SecondTexID : m_TexID; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool IsNonPowerOfTwoAllowed() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return Texture::HasMipMap(); }
    void ApplySettings() override;
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;
    bool ExtractImage(ImageView& destination, int blitMode, bool chooseLevel, int image) override;

    // --- Texture2D operations

    virtual void UploadTexture(bool forceNew);
    // Adds the block layout, wrap mode and the conversion the device size
    // needs to a request the texture started.
    virtual void FillAsyncUploadRequest(AsyncUploadRequest& request);
    // The streamed upload in flight (null request when none).
    virtual AsyncUploadTicket GetAsyncUploadHandle() const;
    virtual int GetStoredFormat() const { return m_TextureFormat; }
    // Reallocates the storage (InitFlags); a native texture is bound to the
    // identifier instead of a CPU block. A failure keeps the old storage.
    virtual bool InitTexture(int32_t width, int32_t height, TextureFormat format, int32_t flags, int32_t imageCount,
                             int32_t mipCount, void* nativeTexture);
    bool InitTexture(const int32_t width, const int32_t height, const TextureFormat format, const int32_t flags,
                     const int32_t imageCount, const int32_t mipCount) override
    {
        return InitTexture(width, height, format, flags, imageCount, mipCount, nullptr);
    }
    virtual void ApplyWithMipmaps();
    virtual void ApplyWithoutMipmaps();
    virtual void RebuildMipMap();

    // --- ImageLoadTarget

    void UnshareTextureData() override;
    // -1 (no format yet) counts as ARGB32.
    TextureFormat GetTextureFormat() const override;
    bool GetWritableImage(ImageView& image) override;
    uint8_t* GetWritableImageData(size_t& byteCount) override;
    bool DeviceHasS3TC() const override;
    void MakeUnreadable() override;

    // --- Pixel access (image is the face of a cube map, 0 otherwise)

    // Logs, once per text, why a texture has no usable CPU pixels.
    bool CheckHasPixelData() const;
    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, int64_t colorCount, const ColorRGBAf* colors, int mip,
                   int image);
    void SetPixels32(int mip, const ColorRGBA32* colors, int64_t count);
    ColorRGBAf GetPixel(int image, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int image, float u, float v) const;
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mip, ColorRGBAf* colors, int image) const;
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mip, ColorRGBA32* colors, int image) const;
    // A whole level of image 0 as RGBA32; bufferPixels bounds the buffer.
    bool GetPixels32(int mip, ColorRGBA32* buffer, int64_t bufferPixels) const;
    // Copies a rectangle of the current render target into level 0.
    void ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destinationX, int destinationY,
                    bool flip, bool rebuildMips);
    // Sends the edited pixels to the device; makeNoLongerReadable drops the
    // CPU copy after the upload for good.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    // --- State

    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(const bool readable) { m_IsReadable = readable; }
    bool GetReadAllowed() const { return m_ReadAllowed; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsEnlargedCopyUploaded() const { return m_EnlargedUploaded; }
    bool IsMadeUnreadable() const { return m_MadeUnreadable; }
    // A texture whose device copy its owner writes directly (a font atlas):
    // without a CPU block, an upload creates the device storage without texels.
    void SetWrittenOnDevice(const bool written) { m_WrittenOnDevice = written; }
    bool IsWrittenOnDevice() const { return m_WrittenOnDevice; }
    bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }
    int32_t GetInitFlags() const { return m_InitFlags; }
    TextureID GetSecondTextureID() const { return m_SecondTexID; }
    // The CPU block, or null when the texture keeps no CPU pixels.
    const SharedTextureData* GetTextureData() const { return m_TexData; }
    int GetImageCount() const;
    const StreamingInfo& GetStreamData() const { return m_StreamData; }

protected:
    // Shared by InitTexture and the reads (see InitFlags).
    void SetupStorage(int32_t width, int32_t height, TextureFormat format, int64_t imageSize, int32_t imageCount,
                      int32_t mipCount, int32_t flags, bool allocate);
    void ReleaseTextureData();
    void DeleteDeviceTextures();
    void UpdatePowerOfTwo();
    int GetGLSize(int32_t size, bool mipMap, TextureFormat format) const;
    // The writable view of a level after making the block private.
    bool GetWritableLevel(int image, int mip, ImageView& view);
    bool CheckImageIndex(int image, const char* operation) const;
    void LogPixelAccessError(const char* message) const;
    void MarkUploaded(TextureID texture, bool nonPowerOfTwo);

    template <class TransferFunction>
    void ReadTexture2D(TransferFunction& transfer);
    template <class TransferFunction>
    void WriteTexture2D(TransferFunction& transfer);
    void RefuseStoredData(const char* reason);

    SharedTextureData* m_TexData;
    int32_t m_TextureDimension;
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_TextureFormat;
    int32_t m_GLWidth;
    int32_t m_GLHeight;
    int32_t m_InitFlags;
    bool m_IsPowerOfTwo;
    bool m_Uploaded;
    bool m_EnlargedUploaded;
    bool m_IsReadable;
    bool m_ReadAllowed;
    bool m_MadeUnreadable;
    bool m_WrittenOnDevice;
    TextureID m_SecondTexID;
    StreamingInfo m_StreamData;
    uint64_t m_AsyncUploadHandle[2];

private:
    void ChooseUploadImages(SharedTextureData*& main, SharedTextureData*& enlarged);
    void CreateDeviceStorage(bool forceNew);
};

// Loads PNG or JPEG bytes into the texture and uploads it with mips. Bytes
// that do not decode upload the error image and answer false.
bool LoadImageIntoTextureAndApply(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress,
                                  bool makeUnreadable);
