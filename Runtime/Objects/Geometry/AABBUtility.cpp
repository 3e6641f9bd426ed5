/*
 * Moves axis-aligned boxes between spaces and answers distance and containment queries. A box is
 * moved either by transforming its centre and extent directly or by transforming its eight corners
 * and fitting a new box round them; for a finite box and an affine matrix both give the same
 * result up to rounding. Nothing is kept between calls.
 */
#include "Runtime/Objects/Geometry/AABBUtility.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"

namespace
{
// abs(M) x extent over the upper-left 3x3, given as a 4x4 or 3x3 accessor.
template <typename MatrixT>
Vector3f RotateExtent(const MatrixT& m, const Vector3f& extent)
{
    Vector3f result;
    for (int row = 0; row < 3; ++row)
    {
        // Taking each product's absolute value gives the farthest reach of any corner on this
        // axis. A 45 degree turn about z takes extent (1, 1, 1) to about (1.41, 1.41, 1).
        result[row] = std::fabs(m.Get(row, 0) * extent.x) + std::fabs(m.Get(row, 1) * extent.y) +
                      std::fabs(m.Get(row, 2) * extent.z);
    }
    return result;
}

MinMaxAABB BoundsOfTransformedCorners(const Vector3f corners[8], const Matrix4x4f& matrix)
{
    // The box starts inside out, so the first corner sets both ends.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    MinMaxAABB bounds(Vector3f(kInfinity, kInfinity, kInfinity), Vector3f(-kInfinity, -kInfinity, -kInfinity));
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(corners[i]);
        bounds.m_Min = Min(bounds.m_Min, p);
        bounds.m_Max = Max(bounds.m_Max, p);
    }
    return bounds;
}
} // namespace

AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix)
{
    return AABB(matrix.MultiplyPoint3(box.m_Center), RotateExtent(matrix, box.m_Extent));
}

AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    const MinMaxAABB bounds = BoundsOfTransformedCorners(corners, matrix);
    return AABB((bounds.m_Max + bounds.m_Min) * 0.5f, (bounds.m_Max - bounds.m_Min) * 0.5f);
}

MinMaxAABB TransformAABBCorners(const MinMaxAABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    return BoundsOfTransformedCorners(corners, matrix);
}

AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f inverseRotation;
    // The conjugate is the inverse only for a unit quaternion, so rotation must be normalized.
    QuaternionToMatrix3x3(Conjugate(rotation), inverseRotation);
    return AABB(inverseRotation.MultiplyVector3(box.m_Center - position), RotateExtent(inverseRotation, box.m_Extent));
}

float CalculateSqrDistance(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = box.m_Center[axis] - box.m_Extent[axis];
        const float high = box.m_Center[axis] + box.m_Extent[axis];
        // Stays 0 when the point lies within this axis's range. For a range of 1 to 3, a point at
        // 5 adds 2 squared, which is 4.
        float outside = 0.0f;
        if (point[axis] < low)
            outside = low - point[axis];
        else if (point[axis] > high)
            outside = point[axis] - high;
        sum += outside * outside;
    }
    return sum;
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int axis = 0; axis < 3; ++axis)
    {
        // Touching faces count as contained, and the negated test makes a NaN bound answer false.
        if (!(innerMin[axis] >= outerMin[axis] && innerMax[axis] <= outerMax[axis]))
            return false;
    }
    return true;
}
