#pragma once

#include <cstdint>

// PVRTC1 images of 2 bits per pixel (8 x 4 blocks) or 4 bits per pixel
// (4 x 4 blocks). Each axis has at least two blocks and the blocks lie in
// Morton order, so both block counts must be powers of two.
struct PvrtcLayout
{
    int32_t blocksAcross;
    int32_t blocksDown;
};

// The block counts of a width x height image.
PvrtcLayout GetPvrtcLayout(int32_t width, int32_t height, bool twoBitsPerPixel);

// Decodes the image into RGBA32 rows of destination width x 4 bytes. The
// caller has checked that the source holds every block of the layout, that
// both block counts are powers of two and that the destination is at least
// the image.
void DecodePvrtcImage(int32_t width, int32_t height, bool twoBitsPerPixel, const uint8_t* source,
                      int32_t destinationWidth, uint8_t* destination);
