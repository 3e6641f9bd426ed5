#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

class ImageLoadTarget;
class ImageView;

// The image shown for bytes that do not decode: 8 x 8 RGB24, a red question
// mark on white (row 0 at the bottom).
ImageView GetErrorImage();

// What an image load left in the texture.
enum class ImageLoadResult
{
    kLoaded,
    // The bytes did not decode: the texture holds the error image, to be shown.
    kErrorImage,
    // Nothing usable: the texture could not be shaped, or holds compressed blocks nothing wrote.
    kFailed,
};

// Fills the texture from PNG (first byte 0x89) or JPEG (0xFF) bytes: a PNG
// becomes ARGB32, a JPEG RGB24, at the image's size. Bytes that decode as
// neither leave the texture holding the error image (made unreadable like a
// loaded image when asked). No CPU compressor exists, so compress only
// matters where the device could take compressed data and still loads the
// pixels uncompressed.
ImageLoadResult LoadImageIntoTextureWithResult(ImageLoadTarget& texture, const uint8_t* bytes, size_t size,
                                               bool compress, bool makeUnreadable);
// True only for a decoded image: the error image is a failure here.
bool LoadImageIntoTexture(ImageLoadTarget& texture, const uint8_t* bytes, size_t size, bool compress,
                          bool makeUnreadable);

// Reshapes the texture for a decoded image and gives the view to decode
// into: the texture's level 0, or with compress a temporary RGBA32 buffer
// (freed by the caller with MemoryLabel::TempAlloc) for the whole mip chain.
bool PrepareTextureForImageLoad(ImageLoadTarget& texture, TextureFormat format, int32_t width, int32_t height,
                                bool compress, ImageView& view, uint8_t*& temporaryBuffer);

bool WriteImageAsPNGFile(const ImageView& view, std::string_view path);
