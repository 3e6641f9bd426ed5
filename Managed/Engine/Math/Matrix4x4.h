#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Math/Vector4.h"

namespace System
{
class Object;
class String;
} // namespace System

namespace DerozEngine
{
struct Quaternion;

// Sixteen floats stored column by column, as the engine's Matrix4x4f: mRC
// (row R, column C) is float R + 4 x C.
struct Matrix4x4
{
    float m00;
    float m10;
    float m20;
    float m30;
    float m01;
    float m11;
    float m21;
    float m31;
    float m02;
    float m12;
    float m22;
    float m32;
    float m03;
    float m13;
    float m23;
    float m33;

    // The float at flat index 0 to 15; any other raises IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    // Element (row, column) through the flat index row + 4 x column, with no
    // check of its own: row 4 of column 0 reads m01.
    float get_Item(const int32_t row, const int32_t column) const { return get_Item(row + column * 4); }
    // Column 0 to 3; any other raises IndexOutOfRangeException.
    Vector4 GetColumn(int32_t index) const;

    static Matrix4x4 get_identity();
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    // lhs x rhs, each element summed left to right from unrounded products.
    static Matrix4x4 op_Multiply(const Matrix4x4& lhs, const Matrix4x4& rhs);
    // The translation-rotation-scale matrix the engine builds.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

    // True only for a boxed Matrix4x4 whose columns are Vector4-Equals.
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    // The sixteen elements boxed as floats in row order (m00, m01, ..., m33)
    // through DerozString::Format.
    System::String* ToString() const;

    Matrix4x4 operator*(const Matrix4x4& rhs) const { return op_Multiply(*this, rhs); }
};
} // namespace DerozEngine
