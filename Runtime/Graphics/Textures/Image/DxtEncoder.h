#pragma once

#include <cstdint>

// Encodes an RGBA32 image (rows of width x 4 bytes, one after another) into
// DXT5 blocks: 16 bytes a 4 x 4 block, blocks in row order, the edge blocks of
// sides that are not a multiple of 4 filled by repeating the last column and
// row. `blocks` holds ((width + 3) / 4) x ((height + 3) / 4) x 16 bytes.
//
// Each block takes as end points the corners of its colours' bounding box on
// the diagonal the colours follow, and its alpha range as the alpha end
// points; every texel picks the nearest of the four colours and eight alphas
// these give. Callable from any thread.
void EncodeDXT5Image(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* blocks);
