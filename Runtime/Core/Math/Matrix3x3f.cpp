#include "Runtime/Core/Math/Matrix3x3f.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Core/Math/GaussJordan.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
    }
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    std::fill(m_Data, m_Data + 9, 0.0f);
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const Vector3f columns[3] = {x, y, z};
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = columns[column][row];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    std::fill(m_Data, m_Data + 9, 0.0f);
    m_Data[0] = s.x;
    m_Data[4] = s.y;
    m_Data[8] = s.z;
    return *this;
}

void Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
}

// Gauss-Jordan elimination with partial pivoting on [m | I]. These are the
// steps of InvertMatrix4x4_Full on the matrix embedded with a unit w, in the
// same order and on the same values (its fourth row and column never take
// part), so the two give the same bits.
bool Matrix3x3f::Invert()
{
    float rows[3][6];
    float* r[3] = {rows[0], rows[1], rows[2]};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            r[row][column] = Get(row, column);
            r[row][3 + column] = row == column ? 1.0f : 0.0f;
        }
    }

    if (!GaussJordanEliminate(r))
        return false;

    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            Get(row, column) = r[row][3 + column];
    }
    return true;
}

bool Matrix3x3f::InvertTranspose()
{
    if (!Invert())
        return false;
    Transpose();
    return true;
}

void MultiplyMatrices3x3(const Matrix3x3f& a, const Matrix3x3f& b, Matrix3x3f& out)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            out.Get(row, column) =
                a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column);
        }
    }
}
