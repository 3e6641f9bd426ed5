#pragma once

#include "Runtime/Animation/Zivizad/Math/Float4.h"

namespace zivizad::math
{
// Hamilton product: vector a.w b.xyz + b.w a.xyz + a.xyz x b.xyz, scalar a.w b.w - a.xyz . b.xyz.
inline float4 QuatMul(const float4 a, const float4 b)
{
    return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

inline float4 QuatConj(const float4 q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// q negated when the sign bit of dot(reference, q) is set (negative zero included), so
// that q lies in the reference's hemisphere.
inline float4 SignAligned(const float4 q, const float4 reference)
{
    return SignBitSet(Dot(reference, q)) ? -q : q;
}

// q times the refined reciprocal square root of its squared length. A zero quaternion has
// no direction and gives the identity rather than not-a-numbers.
inline float4 QuatNormalize(const float4 q)
{
    const float lengthSquared = Dot(q, q);
    if (lengthSquared == 0.0f)
    {
        return kQuaternionIdentity;
    }
    return q * RsqrtRefined(lengthSquared);
}

// The rotation q scaled towards the identity by weight.
inline float4 QuatWeighted(const float4 q, const float weight)
{
    return QuatNormalize({weight * q.x, weight * q.y, weight * q.z, q.w});
}
} // namespace zivizad::math
