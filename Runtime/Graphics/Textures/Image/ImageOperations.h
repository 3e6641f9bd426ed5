#pragma once

#include <cstdint>

#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

class ImageView;

// Fills mip levels 1 and up of an image whose levels (each depth slices of
// height rows) lie one after another from `pixels`, each from the one before.
void GenerateMipLevels(uint8_t* pixels, int32_t width, int32_t height, int32_t depth, TextureFormat format);

// Extends the used top-left area over the whole view by repeating its last
// column and then its last row. Nothing when either used size is below 1.
void PadImageEdges(const ImageView& view, int32_t usedWidth, int32_t usedHeight);

// Copies the block rows of a 4x4-block or ASTC image into the top-left of a
// larger block layout, zeroing the rest when asked. Each image holds
// ImageByteSize of its size and format; nothing is read or written past that.
// Returns false, writing nothing, for other formats or a destination smaller
// than the source.
bool CopyCompressedImagePadded(TextureFormat format, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight,
                               uint8_t* destination, int32_t destinationWidth, int32_t destinationHeight,
                               bool zeroRest);
