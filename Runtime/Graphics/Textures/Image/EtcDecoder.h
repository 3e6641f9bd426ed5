#pragma once

#include <cstdint>

#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

// Decodes ETC_RGB4, ETC2_RGB, ETC2_RGBA1 and ETC2_RGBA8 images into RGBA32
// pixels (rows of destination width x 4 bytes, row 0 first). Blocks are
// walked row-major, ceil(width / 4) x ceil(height / 4) of them; each writes
// at most the columns and rows left in the destination. The caller has checked
// the sizes: source holds every block and the destination is at least the
// image.
void DecodeEtcImage(TextureFormat format, int32_t width, int32_t height, const uint8_t* source,
                    int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination);

// One 4 x 4 block into 64 bytes of RGBA32 (row-major, row 0 first): the
// per-block entry the benchmarks and tests compare with.
void DecodeEtcBlock(TextureFormat format, const uint8_t* block, uint8_t* rgba);

// Decodes an image of 8-byte ETC colour blocks into destination pixels of
// 4 bytes (R, G, B, A; rows of destination width x 4 bytes), writing only
// red, green and blue: the destination's alpha bytes keep their values.
// Blocks are walked row-major, ceil(width / 4) x ceil(height / 4) of them,
// each clipped at the destination's right and bottom edges.
void DecodeETCImage(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                    int32_t destinationWidth, int32_t destinationHeight);
