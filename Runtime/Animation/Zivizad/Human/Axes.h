#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Math/Float4.h"

namespace zivizad
{
// The muscle frame of one skeleton node: its local rotation is
// m_PreQ * core * conj(m_PostQ), the core rotation being what its three muscles describe.
struct alignas(16) Axes
{
    math::float4 m_PreQ;
    math::float4 m_PostQ;
    math::float4 m_Sgn;      // a negative x, y or z negates that muscle axis (types 0 to 2)
    math::float4 m_LimitMin; // radians, per axis
    math::float4 m_LimitMax;
    float m_Length;
    int32_t m_Type; // 0 half-angle axes, 1 and 2 twist then swing, 3 Euler angles; others act as 0
};

constexpr int32_t kAxesEuler = 3;
} // namespace zivizad
