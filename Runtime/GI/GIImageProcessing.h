#pragma once

#include <cstdint>

// The post-processing of the albedo and emission images the meta pass reads
// back: 4 bytes a pixel, red, green, blue, alpha; alpha 0 marks a texel no
// triangle covered.

// Moves each pixel's first byte to its end (ARGB to RGBA).
void ConvertARGBToRGBA(uint8_t* pixels, int32_t width, int32_t height);

// One dilation pass from *source into *destination (rows of `stride`
// pixels): covered texels are copied; an uncovered one takes the
// alpha-weighted average of its covered neighbours in its 3 x 3 block (with a
// cluster map, only those of its own cluster) or, without any, keeps what the
// destination held. The buffers are then swapped.
void DilateGIImage(uint8_t*& source, uint8_t*& destination, int32_t width, int32_t height, int32_t stride,
                   const int32_t* clusterMap);

// Halves both sizes in place: each output pixel is the per-channel sum of a
// 2 x 2 block shifted right by 2, written densely from the buffer's start.
// An odd last row or column is dropped.
void DownsampleGIImage(uint8_t* pixels, int32_t& width, int32_t& height, int32_t stride);
