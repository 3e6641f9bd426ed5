#pragma once

#include <cstdint>

namespace System
{
class String;
} // namespace System

namespace DerozEngine
{
// One bit per layer: bit n set includes layer n (32 layers).
struct LayerMask
{
    int32_t m_Mask;

    static int32_t op_Implicit(const LayerMask mask) { return mask.m_Mask; }
    static LayerMask op_Implicit(const int32_t value) { return LayerMask{value}; }
    // The index of the layer of that name, -1 when none has it.
    static int32_t NameToLayer(System::String* layerName);
};
} // namespace DerozEngine
