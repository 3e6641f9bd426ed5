#pragma once

#include <cstdint>

namespace DerozEngine
{
// Where content sits in a box: value mod 3 is the column (left, centre,
// right), value div 3 the row (upper, middle, lower).
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
} // namespace DerozEngine
