/*
 * Converts rotations between quaternions, matrices, axis-angle pairs, Euler angles and look
 * directions, with angles in radians. WriteRotation is the shared quaternion-to-matrix step, its
 * caller choosing the column stride; the look functions build a basis from two vectors, which
 * MatrixToQuaternion then turns into a quaternion. Nothing is kept between calls.
 * EulerToQuaternion and QuaternionToEuler must read the six orders alike, since the second undoes
 * the first.
 */
#include "Runtime/Core/Math/Rotations.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

namespace
{
// Writes the rotation of q into a column-major matrix with the given stride
// between columns.
void WriteRotation(const Quaternionf& q, float* m, const int columnStride)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    auto at = [m, columnStride](const int row, const int column) -> float& { return m[column * columnStride + row]; };
    // The formula needs a unit q. For a quarter turn about z, (0, 0, 0.7071, 0.7071), (0, 0) is 1
    // - 2 x 0.5 = 0 and (1, 0) is 2 x 0.5 = 1, so the x axis lands on y.
    at(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    at(1, 0) = 2.0f * (x * y + w * z);
    at(2, 0) = 2.0f * (x * z - w * y);
    at(0, 1) = 2.0f * (x * y - w * z);
    at(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    at(2, 1) = 2.0f * (y * z + w * x);
    at(0, 2) = 2.0f * (x * z + w * y);
    at(1, 2) = 2.0f * (y * z - w * x);
    at(2, 2) = 1.0f - 2.0f * (x * x + y * y);
}

// m is half of a sine, as read from a quaternion's products. Rounding can push 2m just past 1,
// where asin would return NaN, hence the clamp.
float SignedClampedAsin(const float sign, const float m)
{
    return sign * std::asin(std::clamp(2.0f * m, -1.0f, 1.0f));
}

// Moves an angle by at most one turn: -1.5708 becomes 4.7124. Values down to -0.0001 stay put, so
// rounding noise around zero does not jump to nearly a full turn.
float WrapAngle(const float angle)
{
    if (angle < -0.0001f)
        return angle + 6.2831855f;
    if (angle > 6.2830853f)
        return angle - 6.2831855f;
    return angle;
}
} // namespace

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    WriteRotation(q, m.m_Data, 4);
    // With stride 4, WriteRotation fills only the upper 3x3, so the bottom row and the translation
    // have to be set here.
    m.m_Data[3] = 0.0f;
    m.m_Data[7] = 0.0f;
    m.m_Data[11] = 0.0f;
    m.m_Data[12] = 0.0f;
    m.m_Data[13] = 0.0f;
    m.m_Data[14] = 0.0f;
    m.m_Data[15] = 1.0f;
}

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m)
{
    WriteRotation(q, m.m_Data, 3);
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // Builds the matrix on each call; to rotate many vectors by one q, keep a QuaternionRotation
    // instead.
    return QuaternionRotation(q).Apply(v);
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, const float angle)
{
    // A quaternion holds half the angle: a quarter turn about y gives (0, 0.7071, 0, 0.7071). An
    // axis that is not of unit length gives a quaternion that is not either.
    const float halfAngle = angle * 0.5f;
    const float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation matrix the trace is 4w² - 1, so s is 2w. A positive trace keeps s above 1 and
    // the division by it accurate.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        const float k = 0.5f / s;
        q.x = k * (m.Get(2, 1) - m.Get(1, 2));
        q.y = k * (m.Get(0, 2) - m.Get(2, 0));
        q.z = k * (m.Get(1, 0) - m.Get(0, 1));
    }
    else
    {
        // Here w may be near 0, so the largest diagonal entry picks the largest of x, y and z to
        // divide by. A half turn about x has diagonal (1, -1, -1): i = 0, s = 2, and the result is
        // (1, 0, 0, 0).
        int i = m.Get(0, 0) < m.Get(1, 1) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        const float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = s * 0.5f;
        const float t = 0.5f / s;
        q.w = t * (m.Get(k, j) - m.Get(j, k));
        q[j] = t * (m.Get(j, i) + m.Get(i, j));
        q[k] = t * (m.Get(k, i) + m.Get(i, k));
    }
    // Takes out rounding drift in the length; it does not make up for a matrix that carries scale
    // or skew.
    return Normalize(q);
}

Quaternionf MatrixToQuaternion(const Matrix4x4f& m)
{
    return MatrixToQuaternion(Matrix3x3f(m));
}

// Gives the same rotation as EulerToQuaternion with kOrderZXY: z is applied first, then x, then y.
Matrix3x3f EulerToMatrix(const Vector3f& angles)
{
    const float sx = std::sin(angles.x), cx = std::cos(angles.x);
    const float sy = std::sin(angles.y), cy = std::cos(angles.y);
    const float sz = std::sin(angles.z), cz = std::cos(angles.z);

    Matrix3x3f m;
    m.Get(0, 0) = cy * cz + sx * sy * sz;
    m.Get(0, 1) = sx * sy * cz - cy * sz;
    m.Get(0, 2) = cx * sy;
    m.Get(1, 0) = cx * sz;
    m.Get(1, 1) = cx * cz;
    m.Get(1, 2) = -sx;
    m.Get(2, 0) = sx * cy * sz - sy * cz;
    m.Get(2, 1) = sx * cy * cz + sy * sz;
    m.Get(2, 2) = cx * cy;
    return m;
}

Quaternionf EulerToQuaternion(const Vector3f& angles, const int order)
{
    const Quaternionf qx(std::sin(angles.x * 0.5f), 0.0f, 0.0f, std::cos(angles.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(angles.y * 0.5f), 0.0f, std::cos(angles.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(angles.z * 0.5f), std::cos(angles.z * 0.5f));

    // The first-applied rotation is rightmost.
    switch (order)
    {
    case kOrderXYZ:
        return qz * qy * qx;
    case kOrderXZY:
        return qy * qz * qx;
    case kOrderYZX:
        return qx * qz * qy;
    case kOrderYXZ:
        return qz * qx * qy;
    case kOrderZXY:
        return qy * qx * qz;
    case kOrderZYX:
        return qx * qy * qz;
    default:
        return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

Vector3f QuaternionToEuler(const Quaternionf& q, const int order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const float xy = x * y, xz = x * z, xw = x * w, yz = y * z, yw = y * w, zw = z * w;
    // Each m below is half the sine of the middle angle, so this limit is reached about 0.1
    // degrees short of a quarter turn. There the two outer axes line up and both arguments of the
    // usual atan2 calls approach 0.
    constexpr float kGimbalLimit = 0.499999f;

    // In each near-limit branch the angle applied first keeps this 0 and the one applied last
    // takes the whole combined turn: for kOrderXYZ, x stays 0 and z carries it.
    Vector3f e(0.0f, 0.0f, 0.0f);
    switch (order)
    {
    case kOrderXYZ:
    {
        const float m = xz - yw;
        e.y = SignedClampedAsin(-1.0f, m);
        if (std::fabs(m) < kGimbalLimit)
        {
            e.x = std::atan2(2.0f * (yz + xw), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (xy + zw), ww + xx - yy - zz);
        }
        else
        {
            e.z = std::atan2(m * (xw - yz) + (yz + xw) * (xz + yw), (yz + xw) * (xw - yz) - m * (xz + yw));
        }
        break;
    }
    case kOrderXZY:
    {
        const float m = xy + zw;
        e.z = SignedClampedAsin(1.0f, m);
        if (std::fabs(m) < kGimbalLimit)
        {
            e.x = std::atan2(2.0f * (xw - yz), ww - xx + yy - zz);
            e.y = std::atan2(2.0f * (yw - xz), ww + xx - yy - zz);
        }
        else
        {
            e.y = std::atan2(m * (yz + xw) + (xw - yz) * (xy - zw), (xw - yz) * (yz + xw) - m * (xy - zw));
        }
        break;
    }
    case kOrderYZX:
    {
        const float m = xy - zw;
        e.z = SignedClampedAsin(-1.0f, m);
        if (std::fabs(m) < kGimbalLimit)
        {
            e.x = std::atan2(2.0f * (yz + xw), ww - xx + yy - zz);
            e.y = std::atan2(2.0f * (xz + yw), ww + xx - yy - zz);
        }
        else
        {
            e.x = std::atan2(m * (yw - xz) + (xz + yw) * (xy + zw), (xz + yw) * (yw - xz) - m * (xy + zw));
        }
        break;
    }
    case kOrderYXZ:
    {
        const float m = yz + xw;
        e.x = SignedClampedAsin(1.0f, m);
        if (std::fabs(m) < kGimbalLimit)
        {
            e.y = std::atan2(2.0f * (yw - xz), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (zw - xy), ww - xx + yy - zz);
        }
        else
        {
            e.z = std::atan2(m * (xz + yw) + (yw - xz) * (yz - xw), (yw - xz) * (xz + yw) - m * (yz - xw));
        }
        break;
    }
    case kOrderZXY:
    {
        const float m = yz - xw;
        e.x = SignedClampedAsin(-1.0f, m);
        if (std::fabs(m) < kGimbalLimit)
        {
            e.y = std::atan2(2.0f * (xz + yw), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (xy + zw), ww - xx + yy - zz);
        }
        else
        {
            e.y = std::atan2((xy + zw) * (yz + xw) + (xw - yz) * (xy - zw),
                             (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw));
        }
        break;
    }
    case kOrderZYX:
    {
        const float m = xz + yw;
        e.y = SignedClampedAsin(1.0f, m);
        if (std::fabs(m) < kGimbalLimit)
        {
            e.x = std::atan2(2.0f * (xw - yz), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (zw - xy), ww + xx - yy - zz);
        }
        else
        {
            e.x = std::atan2(m * (xy + zw) + (zw - xy) * (xz - yw), (zw - xy) * (xy + zw) - m * (xz - yw));
        }
        break;
    }
    default:
        break;
    }

    return Vector3f(WrapAngle(e.x), WrapAngle(e.y), WrapAngle(e.z));
}

// Builds z along forward, x from up cross z, and y from z cross x, so forward is kept exactly
// while up only steers the roll. Neither input needs unit length: forward (0, 0, 2) with up (0, 1,
// 0) gives the identity.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }

    const Vector3f z = forward / forwardLength;
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    // Reached when up is zero or nearly parallel to forward, which leaves the roll undefined.
    if (xLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    x = x / xLength;

    const Vector3f y = Cross(z, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 1e-6f)
        return false;

    out.SetAxes(x, y, z);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    // On failure out keeps its old value, even where the matrix form wrote an identity.
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    out = MatrixToQuaternion(m);
    return true;
}
