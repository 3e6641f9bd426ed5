/*
 * Turns triangle strips into separate triangles, skipping those with a repeated index.
 */
#include "Runtime/Objects/Geometry/TriangleStrip.h"

namespace
{
bool IsDegenerate(const uint16_t* i)
{
    return i[0] == i[1] || i[0] == i[2] || i[1] == i[2];
}
} // namespace

int CountTrianglesInStrip(const uint16_t* indices, const int count)
{
    int triangles = 0;
    for (int j = 0; j + 2 < count; ++j)
    {
        if (!IsDegenerate(indices + j))
            ++triangles;
    }
    return triangles;
}

void Destripify(const uint16_t* indices, const int count, uint16_t* out)
{
    for (int j = 0; j + 2 < count; ++j)
    {
        const uint16_t* const i = indices + j;
        if (IsDegenerate(i))
            continue;
        // Parity follows the strip position, so skipped triangles still count. Indices 0 1 2 3
        // give 0 1 2, then 2 1 3.
        const bool odd = (j & 1) != 0;
        *out++ = odd ? i[1] : i[0];
        *out++ = odd ? i[0] : i[1];
        *out++ = i[2];
    }
}
