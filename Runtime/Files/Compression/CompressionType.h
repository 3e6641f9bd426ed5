#pragma once

#include <cstdint>

// How a block of an archive (and the archive's blocks info) is stored. The
// values are part of the archive format: 6 bits of the block and header flags.
enum CompressionType : int32_t
{
    kCompressionNone = 0,
    kCompressionLZMA = 1,
    kCompressionLZ4 = 2,
    kCompressionLZ4HC = 3,
    kCompressionTypeCount = 4,
};
