#pragma once

#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"

// The whole block described as a pixel reference (no reference is taken).
TexturePixelsRef MakeTexturePixelsRef(SharedTextureData& block);

// Fills the device-sized copies of a texture's pixels, every image and every
// level of the copies: `rescaled` (may be null) is scaled bilinearly, a
// block-compressed source being decoded to RGBA32 first (sides rounded up to
// whole blocks); `padded` (may be null) gets an unscaled copy whose uncovered
// texels repeat the last column and row, or for a compressed format the
// source blocks with the rest zeroed. The source level for a destination
// level is the one nearest its size, never past the source's last level.
// Levels that do not lie inside their blocks are skipped.
void FillTextureUploadCopies(const TexturePixelsRef& source, const TexturePixelsRef* rescaled,
                             const TexturePixelsRef* padded);
