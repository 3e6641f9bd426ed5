#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

// Sides of decoded images are refused above this before any pixel memory is
// allocated for them.
constexpr int32_t kMaxDecodedImageSide = 16384;

// Returns the bytes copied into destination, at most byteCount.
using ImageReadFunction = size_t (*)(void* context, uint8_t* destination, size_t byteCount);

// A PNG or JPEG decoder over a byte source. Setting the source reads the
// header; Decode then writes the pixels. Any failure leaves the decoder
// failed with width and height 0, and later calls do nothing.
class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Decodes from the bytes (kept, not copied, until the decoder is done);
    // null bytes fail the decoder.
    void SetSourceMemory(const uint8_t* bytes, size_t size);
    // Stores the source and reads the header.
    void SetReader(void* context, ImageReadFunction readFunction);

    // Writes height rows of width pixels in the format, row bytes apart, into
    // destination (destinationBytes long), bottom row first with flip.
    // Refuses a destination too small for the image.
    virtual bool Decode(uint8_t* destination, size_t destinationBytes, int32_t rowBytes, bool flip,
                        TextureFormat format) = 0;

    bool IsFailed() const { return m_Failed; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }

protected:
    ImageDecoder() = default;

    virtual void ReadHeader() = 0;
    // Marks the decoder failed with an empty size.
    void Fail();
    // Whether rows of the decoder's size fit the destination.
    bool DestinationFits(size_t destinationBytes, int32_t rowBytes, int32_t bytesPerPixel) const;
    size_t Read(uint8_t* destination, size_t byteCount)
    {
        return m_ReadFunction(m_ReaderContext, destination, byteCount);
    }

    bool m_Failed = false;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    void* m_ReaderContext = nullptr;
    ImageReadFunction m_ReadFunction = nullptr;
    const uint8_t* m_MemorySource = nullptr;
    // 32-bit like the byte counts the loaders take.
    uint32_t m_MemoryRemaining = 0;
    void* m_LibraryState[2] = {nullptr, nullptr};

private:
    static size_t ReadMemory(void* context, uint8_t* destination, size_t byteCount);
};

class PngDecoder final : public ImageDecoder
{
public:
    PngDecoder() = default;
    ~PngDecoder() override;

    // BGRA32, ARGB32 or RGBA32; other formats fail.
    bool Decode(uint8_t* destination, size_t destinationBytes, int32_t rowBytes, bool flip,
                TextureFormat format) override;

    // When false (always, in this engine) chunk checksum errors are ignored.
    void SetStrictChecksums(const bool strict) { m_StrictChecksums = strict; }

private:
    void ReadHeader() override;
    void DestroyLibraryState();
    static void ReadFromSource(struct png_struct_def* png, uint8_t* destination, size_t byteCount);

    uint8_t** m_RowPointers = nullptr;
    bool m_StrictChecksums = false;
};

class JpegDecoder final : public ImageDecoder
{
public:
    JpegDecoder() = default;
    ~JpegDecoder() override;

    // RGB24, RGBA32, ARGB32, BGR24 or BGRA32; other formats fail.
    bool Decode(uint8_t* destination, size_t destinationBytes, int32_t rowBytes, bool flip,
                TextureFormat format) override;

private:
    void ReadHeader() override;
    void DestroyLibraryState();
    friend struct JpegDecoderSource;
};
