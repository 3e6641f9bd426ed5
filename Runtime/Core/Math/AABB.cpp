/*
 * Lists the eight corners of both box forms, each in its own order: corners 2 and 3, and likewise
 * 6 and 7, trade places between them, so an index table made for one does not fit the other.
 */
#include "Runtime/Core/Math/AABB.h"

const AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

void AABB::GetCorners(Vector3f outCorners[8]) const
{
    const Vector3f low = GetMin();
    const Vector3f high = GetMax();
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i select the high x, y and z: i = 6 gives (low.x, high.y, high.z).
        outCorners[i] = Vector3f((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
    }
}

void MinMaxAABB::GetCorners(Vector3f outCorners[8]) const
{
    const Vector3f& lo = m_Min;
    const Vector3f& hi = m_Max;
    outCorners[0] = Vector3f(lo.x, lo.y, lo.z);
    outCorners[1] = Vector3f(hi.x, lo.y, lo.z);
    outCorners[2] = Vector3f(hi.x, hi.y, lo.z);
    outCorners[3] = Vector3f(lo.x, hi.y, lo.z);
    outCorners[4] = Vector3f(lo.x, lo.y, hi.z);
    outCorners[5] = Vector3f(hi.x, lo.y, hi.z);
    outCorners[6] = Vector3f(hi.x, hi.y, hi.z);
    outCorners[7] = Vector3f(lo.x, hi.y, hi.z);
}
