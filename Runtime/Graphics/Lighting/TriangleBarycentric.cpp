/*
 * Projects the triangle onto a coordinate plane and divides the signed areas of sub-triangles by
 * the signed area s of the whole one. The weights sum to 1, and one turns negative when p lies
 * beyond the edge opposite its corner; abc must have a non-zero area.
 */
#include "Runtime/Graphics/Lighting/TriangleBarycentric.h"

#include <cmath>

BarycentricWeights TriangleBarycentric(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
{
    const Vector3f ab = b - a;
    const Vector3f ac = c - a;
    const Vector3f n(ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The two coordinates kept: (y, z) dropping x, (x, z) dropping y, (x, y) dropping z.
    int u = 1, v = 2;
    float s = n.x;
    if (ax >= ay && ax >= az)
    {
        u = 1;
        v = 2;
        s = n.x;
    }
    else if (ay >= az)
    {
        u = 0;
        v = 2;
        // Negated because keeping (x, z) reverses the orientation n.y was computed with; p = a
        // then gives weight a = 1.
        s = -n.y;
    }
    else
    {
        u = 0;
        v = 1;
        s = n.z;
    }
    const auto cross = [&](const Vector3f& first, const Vector3f& second)
    { return first[u] * second[v] - first[v] * second[u]; };
    BarycentricWeights weights;
    weights.a = cross(p - b, b - c) / s;
    weights.b = cross(p - c, c - a) / s;
    weights.c = 1.0f - weights.a - weights.b;
    return weights;
}
