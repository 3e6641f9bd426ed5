#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// Decompresses a shader asset's stored (LZ4) sub-program data into `out` and
// checks its directory: the data must decompress to exactly
// `decompressedSize` bytes and every entry must lie inside it. False, with
// `out` emptied, otherwise. No stored data (either size 0) gives true and an
// empty `out`.
bool DecompressShaderSubProgramData(const uint8_t* compressed, size_t compressedSize, uint32_t decompressedSize,
                                    dynamic_array<uint8_t>& out);
