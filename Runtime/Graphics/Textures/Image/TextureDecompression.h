#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

// CPU decoding of compressed textures to RGBA32 (bytes r, g, b, a; rows of
// destination width x 4 bytes, row 0 first), for devices that lack a format
// and for texel reads. Decodable: the PVRTC, ETC, ETC2 and ASTC formats;
// every other format returns false and writes nothing.
//
// The source is outside data: sourceSize must cover every block the image
// needs, PVRTC sides must be powers of two (its blocks are in Morton order)
// and the destination must be at least the image. Anything else is refused
// with an error and nothing written. Callable from any thread.
bool DecompressImage(TextureFormat format, int32_t width, int32_t height, const uint8_t* source, size_t sourceSize,
                     int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination);
// The same, for one mip level of a texture; the level does not change the decoding.
bool DecompressImage(TextureFormat format, int32_t width, int32_t height, int32_t mipLevel, const uint8_t* source,
                     size_t sourceSize, int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination);

// Bytes of compressed data a width x height image of a decodable format
// needs (whole blocks, at least two PVRTC blocks a side); 0 for any other
// format or size.
int64_t CompressedImageSourceBytes(TextureFormat format, int32_t width, int32_t height);

// The one console line announcing that the device lacks the format.
void PrintDecompressWarning(TextureFormat format);

// Called by the ASTC kit on an internal error.
void AstcKitErrorHook(const char* sourceFile, int line);
