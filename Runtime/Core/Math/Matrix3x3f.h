#pragma once

#include "Runtime/Core/Math/Vector3f.h"

struct Matrix4x4f;

// 3x3 matrix, column-major: element (row, column) at column * 3 + row.
struct Matrix3x3f
{
    float m_Data[9];

    Matrix3x3f() = default;
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(const int row, const int column) { return m_Data[column * 3 + row]; }
    const float& Get(const int row, const int column) const { return m_Data[column * 3 + row]; }
    float& operator[](const int index) { return m_Data[index]; }
    const float& operator[](const int index) const { return m_Data[index]; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix3x3f& SetScale(const Vector3f& s);

    // False, leaving the matrix unchanged, when it is singular.
    bool Invert();
    bool InvertTranspose();
    void Transpose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
};

// out = a x b (b applied first); out may alias neither input.
void MultiplyMatrices3x3(const Matrix3x3f& a, const Matrix3x3f& b, Matrix3x3f& out);
