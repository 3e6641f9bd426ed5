#pragma once

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct Matrix3x3f;
struct Matrix4x4f;

// Order in which the three axis rotations are applied to a vector.
enum RotationOrder
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
};

// For unit quaternions; the 4x4 form has no translation.
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m);
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
// v rotated by the unit quaternion q: the matrix of QuaternionToMatrix times v.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);
// angle in radians about a unit axis.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);
Quaternionf MatrixToQuaternion(const Matrix4x4f& m);

// Angles in radians; the result is Ry x Rx x Rz.
Matrix3x3f EulerToMatrix(const Vector3f& angles);
// (0, 0, 0, 0) for an order outside 0 to 5.
Quaternionf EulerToQuaternion(const Vector3f& angles, int order);
// Angles in about [-0.0001, 6.2830853]; order must be 0 to 5.
Vector3f QuaternionToEuler(const Quaternionf& q, int order);

// False (identity written) for a degenerate forward or up; false without
// writing when the basis comes out skewed.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);
