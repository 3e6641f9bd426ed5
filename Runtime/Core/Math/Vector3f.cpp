/*
 * Normalises a vector without squaring its raw components, so very large input does not overflow.
 */
#include "Runtime/Core/Math/Vector3f.h"

#include <cmath>

Vector3f NormalizeRobust(const Vector3f& v, float& outInverseLength)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= 1e-5f ? 0.0f : v[i];

    const float ax = std::fabs(c[0]), ay = std::fabs(c[1]), az = std::fabs(c[2]);
    int largest = 0;
    if (ay > ax || az > ax)
        largest = (ay > ax && ay >= az) ? 1 : 2;

    const float a = c[largest];
    if (a == 0.0f)
    {
        outInverseLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    const float absA = std::fabs(a);
    const int u = (largest + 1) % 3;
    const int w = (largest + 2) % 3;
    const float qu = c[u] / absA;
    const float qw = c[w] / absA;
    // The ratios are at most 1 in size. For (3, 0, 4) they are 0.75 and 0, r is 0.8, the result
    // (0.6, 0, 0.8) and the inverse length 0.2.
    const float r = 1.0f / std::sqrt(1.0f + qu * qu + qw * qw);

    Vector3f result;
    result[largest] = a > 0.0f ? r : -r;
    result[u] = qu * r;
    result[w] = qw * r;
    outInverseLength = r / absA;
    return result;
}
