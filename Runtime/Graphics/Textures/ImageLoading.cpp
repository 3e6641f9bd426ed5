/*
 * Loads encoded JPEG or PNG bytes into a texture and writes an image view out as a PNG file. The
 * first byte picks the decoder, the texture is reshaped to the decoded size, and the pixels go
 * either straight into its level 0 or, for a compressed load, into a temporary RGBA32 buffer that
 * is mipmapped and encoded to DXT5. When no decoder succeeds, an error image built at compile time
 * is copied into the texture instead, so the caller still has something to show.
 */
#include "Runtime/Graphics/Textures/ImageLoading.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Graphics/Textures/Image/DxtEncoder.h"
#include "Runtime/Graphics/Textures/Image/ImageDecoder.h"
#include "Runtime/Graphics/Textures/Image/ImageOperations.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/PngEncoder.h"
#include "Runtime/Graphics/Textures/ImageLoadTarget.h"

namespace
{
constexpr int32_t kErrorImageSize = 8;

// Red columns of each row of the error image, row 0 first; -1 ends a row.
constexpr int8_t kErrorImageRed[kErrorImageSize][5] = {
    {3, 4, -1}, {3, 4, -1}, {-1}, {3, 4, -1}, {4, 5, -1}, {1, 2, 5, 6, -1}, {1, 2, 5, 6, -1}, {2, 3, 4, 5, -1},
};

struct ErrorImagePixels
{
    uint8_t bytes[kErrorImageSize * kErrorImageSize * 3];

    constexpr ErrorImagePixels() : bytes()
    {
        for (int i = 0; i < kErrorImageSize * kErrorImageSize * 3; ++i)
            bytes[i] = 255;
        for (int y = 0; y < kErrorImageSize; ++y)
        {
            for (int i = 0; kErrorImageRed[y][i] >= 0; ++i)
            {
                // Row 0, column 3 gives (0 * 8 + 3) * 3 = 9: byte 9 stays 255 while bytes 10 and
                // 11 become 0, which turns white into red.
                const int pixel = (y * kErrorImageSize + kErrorImageRed[y][i]) * 3;
                bytes[pixel + 1] = 0;
                bytes[pixel + 2] = 0;
            }
        }
    }
};

constexpr ErrorImagePixels kErrorImage;

// Builds the RGBA32 mip chain of the decoded level 0 in `rgba` (sized for the
// texture's levels) and encodes every level into the texture's DXT5 blocks.
bool CompressLoadedImage(ImageLoadTarget& texture, uint8_t* const rgba, const int32_t width, const int32_t height)
{
    const int32_t levels = texture.HasMipMap() ? MipLevelCount3D(width, height, 1) : 1;
    if (levels > 1)
        GenerateMipLevels(rgba, width, height, 1, TextureFormat::RGBA32);
    size_t byteCount = 0;
    uint8_t* const blocks = texture.GetWritableImageData(byteCount);
    // The texture must have room for every level before the first block is written, so a short
    // buffer fails the load instead of being overrun.
    if (blocks == nullptr || int64_t(byteCount) < MipChainByteSize(width, height, TextureFormat::DXT5, levels))
        return false;
    for (int32_t level = 0; level < levels; ++level)
    {
        // The shorter side reaches 0 first: an 8 x 2 image at level 2 shifts to 2 x 0, and the
        // clamp makes it 2 x 1.
        const int32_t levelWidth = std::max(1, width >> level);
        const int32_t levelHeight = std::max(1, height >> level);
        // The byte size of a chain of `level` levels is also the offset of that level, in the
        // source and in the blocks alike.
        EncodeDXT5Image(rgba + MipChainByteSize(width, height, TextureFormat::RGBA32, level), levelWidth, levelHeight,
                        blocks + MipChainByteSize(width, height, TextureFormat::DXT5, level));
    }
    return true;
}

// Makes one attempt with one decoder. A failure can come after the texture was reshaped, so the
// caller has to follow it with another attempt or the error image.
bool LoadImageFormat(ImageLoadTarget& texture, ImageDecoder& decoder, const uint8_t* bytes, const size_t size,
                     const TextureFormat format, const bool compress)
{
    decoder.SetSourceMemory(bytes, size);
    if (decoder.IsFailed())
        return false;
    // The size comes from the image data, so it is bounded before anything is allocated from it.
    if (decoder.GetWidth() <= 0 || decoder.GetHeight() <= 0 || decoder.GetWidth() > kMaxDecodedImageSide ||
        decoder.GetHeight() > kMaxDecodedImageSide)
    {
        ErrorString("Texture has out of range width / height");
        return false;
    }

    ImageView view;
    uint8_t* temporary = nullptr;
    // With compress the texture becomes DXT5 and the view RGBA32, so `format` has no effect. A
    // false return leaves no buffer to free.
    if (!PrepareTextureForImageLoad(texture, compress ? TextureFormat::DXT5 : format, decoder.GetWidth(),
                                    decoder.GetHeight(), compress, view, temporary))
        return false;
    const size_t viewBytes = size_t(view.GetRowBytes()) * size_t(view.GetHeight());
    bool loaded =
        decoder.Decode(view.GetData(), viewBytes, view.GetRowBytes(), true, view.GetFormat()) && !decoder.IsFailed();
    if (loaded && compress)
        loaded = CompressLoadedImage(texture, temporary, decoder.GetWidth(), decoder.GetHeight());
    // Reached after a failed decode too, so the buffer is released on both outcomes; it is null
    // for an uncompressed load.
    if (temporary != nullptr)
        DEROZ_FREE(MemoryLabel::TempAlloc, temporary);
    return loaded;
}
} // namespace

ImageView GetErrorImage()
{
    // Read-only: the view's pointer is not const, but nothing writes through it.
    return ImageView(kErrorImageSize, kErrorImageSize, kErrorImageSize * 3, TextureFormat::RGB24,
                     const_cast<uint8_t*>(kErrorImage.bytes));
}

ImageLoadResult LoadImageIntoTextureWithResult(ImageLoadTarget& texture, const uint8_t* bytes, const size_t size,
                                               const bool compress, const bool makeUnreadable)
{
    texture.UnshareTextureData();
    // Without S3TC support a compress request falls back to the decoder's own uncompressed format.
    const bool toDXT5 = compress && texture.DeviceHasS3TC();

    bool loaded = false;
    // Null or empty input goes directly to the error image, and the first byte is read only once
    // it is known to exist.
    if (bytes != nullptr && size > 0)
    {
        if (bytes[0] == 0xFF)
        {
            JpegDecoder jpeg;
            loaded = LoadImageFormat(texture, jpeg, bytes, size, TextureFormat::RGB24, toDXT5);
        }
        // Data starting with 0xFF gets a second attempt as PNG when the JPEG decoder rejects it;
        // data starting with 0x89 is only tried here.
        if (!loaded && (bytes[0] == 0x89 || bytes[0] == 0xFF))
        {
            PngDecoder png;
            loaded = LoadImageFormat(texture, png, bytes, size, TextureFormat::ARGB32, toDXT5);
        }
    }

    if (!loaded)
    {
        ImageView view;
        // Replaces whatever size and format a failed attempt left behind. If even this fails, the
        // function returns before MakeUnreadable.
        if (!texture.InitTexture(kErrorImageSize, kErrorImageSize, TextureFormat::RGB24, 0, 1, -1) ||
            !texture.GetWritableImage(view))
            return ImageLoadResult::kFailed;
        view.Blit(GetErrorImage(), kImageBlitCopy);
    }

    // A compressed load keeps its encoded blocks: they are the texture's pixels.
    if (makeUnreadable)
        texture.MakeUnreadable();
    return loaded ? ImageLoadResult::kLoaded : ImageLoadResult::kErrorImage;
}

bool LoadImageIntoTexture(ImageLoadTarget& texture, const uint8_t* bytes, const size_t size, const bool compress,
                          const bool makeUnreadable)
{
    // Both kErrorImage and kFailed become false.
    return LoadImageIntoTextureWithResult(texture, bytes, size, compress, makeUnreadable) == ImageLoadResult::kLoaded;
}

bool PrepareTextureForImageLoad(ImageLoadTarget& texture, const TextureFormat format, const int32_t width,
                                const int32_t height, const bool compress, ImageView& view, uint8_t*& temporaryBuffer)
{
    temporaryBuffer = nullptr;
    // A texture that already has the right size and format keeps its storage. Otherwise bit 0 of
    // the flags carries its current mipmap state into the new shape.
    if (texture.GetDataWidth() != width || texture.GetDataHeight() != height || texture.GetTextureFormat() != format)
    {
        const int32_t flags = (texture.HasMipMap() ? 1 : 0) + 0x10;
        if (!texture.InitTexture(width, height, format, flags, 1, -1))
            return false;
    }

    if (!compress)
        return texture.GetWritableImage(view);

    const int64_t bytes = texture.HasMipMap() ? FullMipChainByteSize(width, height, TextureFormat::RGBA32)
                                              : ImageByteSize(width, height, TextureFormat::RGBA32);
    // Computed in 64 bits so that large sizes can't wrap; the last test keeps the row size, width
    // * 4, within the int32_t the view takes.
    if (bytes <= 0 || bytes > int64_t(UINT32_MAX) || int64_t(width) * 4 > INT32_MAX)
        return false;
    temporaryBuffer = static_cast<uint8_t*>(DEROZ_MALLOC(MemoryLabel::TempAlloc, size_t(bytes)));
    view = ImageView(width, height, width * 4, TextureFormat::RGBA32, temporaryBuffer);
    return true;
}

bool WriteImageAsPNGFile(const ImageView& view, const std::string_view path)
{
    dynamic_array<uint8_t> bytes(MemoryLabel::TempAlloc);
    // The file is written only when the encoding succeeded.
    return EncodeImageToPNG(view, bytes) && WriteBytesToFile(bytes.data(), bytes.size(), path);
}
