#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

class ImageView;

// Appends encoded bytes to the sink; false stops the encoding.
using PngWriteFunction = bool (*)(void* sink, const uint8_t* bytes, size_t byteCount);

// Encodes 8-bit RGB (RGB24) or RGBA (any other 4-byte layout given as RGBA32)
// rows at compression level 1. The file's first row is the image's last
// (rows are stored bottom first). False on a library or sink error.
bool EncodePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, void* sink,
               PngWriteFunction writeFunction);

// RGBA32 when the view's format has alpha, else RGB24, converted first when
// the view is in another format.
bool EncodeImageToPNG(const ImageView& view, dynamic_array<uint8_t>& output);
