#pragma once

#include <cstdint>

// The build targets whose data a stream writer marks with its target flag:
// -2, 19, 24 and 25, no other number.
constexpr bool IsFlaggedBuildTarget(const int32_t target)
{
    return target == -2 || target == 19 || target == 24 || target == 25;
}
