#pragma once

#include <cstdint>

namespace DerozEngine
{
// One bit per layer.
struct LayerMask
{
    int32_t m_Mask;
};
} // namespace DerozEngine
