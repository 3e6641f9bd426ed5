/*
 * Folds pairs of box corners into one min/max box, and tests a min/max box against
 * centre-and-extent boxes axis by axis. Both functions only read their inputs and keep no state
 * between calls.
 */
#include "Runtime/Player/Support/BoxQueries.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/AABB.h"

namespace
{
void Encapsulate(MinMaxAABB& bounds, const Vector3f& point)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // fmin and fmax return the other operand when one is NaN, so a NaN coordinate leaves the
        // bound as it was.
        bounds.m_Min[axis] = std::fmin(bounds.m_Min[axis], point[axis]);
        bounds.m_Max[axis] = std::fmax(bounds.m_Max[axis], point[axis]);
    }
}
} // namespace

MinMaxAABB BoundsOfBoxes(const RaycastBoxRecord* const boxes, const size_t count)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    MinMaxAABB bounds(Vector3f(kInfinity, kInfinity, kInfinity), Vector3f(-kInfinity, -kInfinity, -kInfinity));
    for (size_t index = 0; index < count; ++index)
    {
        Encapsulate(bounds, boxes[index].cornerA);
        Encapsulate(bounds, boxes[index].cornerB);
    }
    return bounds;
}

bool BoxesOverlapAny(const MinMaxAABB& box, const AABB* const boxes, const size_t count)
{
    const Vector3f center = (box.m_Min + box.m_Max) * 0.5f;
    const Vector3f halfSize = (box.m_Max - box.m_Min) * 0.5f;
    // Swapped corners give a negative half size: 4 and 2 on one axis give -1. The absolute value
    // restores the reach of 1.
    const Vector3f extent(std::fabs(halfSize.x), std::fabs(halfSize.y), std::fabs(halfSize.z));
    for (size_t index = 0; index < count; ++index)
    {
        const AABB& other = boxes[index];
        bool overlaps = true;
        for (int axis = 0; axis < 3 && overlaps; ++axis)
            overlaps = std::fabs(center[axis] - other.m_Center[axis]) <= extent[axis] + other.m_Extent[axis];
        if (overlaps)
            return true;
    }
    return false;
}
