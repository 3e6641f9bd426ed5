#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector4f.h"

// Decoding of encoded colour values (lightmap and HDR encodings): (multiplier,
// exponent, offset, 0). Encodings: 0 plain, 1 and 7 double low dynamic range,
// 2 and 5 RGBM, 4 values decoded as 2x - 1.
Vector4f LightmapDecodeParams(int32_t encoding, bool linear);
// (decoded value, exponent, offset, 0) of one encoded value.
Vector4f LightmapDecodeValue(int32_t encoding, bool linear, float value);
