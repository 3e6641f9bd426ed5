#pragma once

#include <cstdint>

// Scale type of a transform's own scale, and of a local-to-world matrix
// combined over the parent chain. An odd negative scale is always stored
// together with the non-uniform bit (6). The graphics device reads only the
// odd-negative bit, for the winding.
enum TransformType : uint8_t
{
    kTransformTypeNoScale = 0,
    kTransformTypeUniformScale = 1,
    kTransformTypeNonUniformScale = 2,
    kTransformTypeOddNegativeScale = 4,
};
