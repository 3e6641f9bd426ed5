/*
 * Builds, combines, inverts and applies 4x4 matrices stored column by column, with element (row,
 * column) at column * 4 + row and the translation in m_Data[12] to m_Data[14]. Vectors are
 * columns, so in a product the right-hand matrix acts first; Scale, Translate and operator*= all
 * multiply on the right. MultiplyMatrices3x4 and InvertMatrix4x4_General3D are shortcuts for
 * affine matrices, whose last row is 0, 0, 0, 1, while MultiplyMatrices4x4 and
 * InvertMatrix4x4_Full also handle projections.
 */
#include "Runtime/Core/Math/Matrix4x4f.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Core/Math/GaussJordan.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

// Embeds m as the linear part, with no translation and a last row of 0, 0, 0, 1.
Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
        Get(3, column) = 0.0f;
    }
    m_Data[12] = 0.0f;
    m_Data[13] = 0.0f;
    m_Data[14] = 0.0f;
    m_Data[15] = 1.0f;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::fill(m_Data, m_Data + 16, 0.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0f;
    return *this;
}

// Only the translation is written here; every other element has to come from QuaternionToMatrix.
Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(rotation, *this);
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
    return *this;
}

// Multiplying the rotation columns gives T * R * S: a point is scaled, then rotated, then moved.
// The position itself is not scaled.
Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    SetTR(position, rotation);
    for (int i = 0; i < 3; ++i)
    {
        m_Data[i] *= scale.x;
        m_Data[4 + i] *= scale.y;
        m_Data[8 + i] *= scale.z;
    }
    return *this;
}

// Inverts SetTR without elimination: the conjugate of a unit quaternion is the opposite rotation,
// and the new translation is -position turned by it. MultiplyVector3 uses the rotation just stored
// in this matrix, so the conversion must come first.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(Conjugate(rotation), *this);
    const Vector3f translation = MultiplyVector3(-position);
    m_Data[12] = translation.x;
    m_Data[13] = translation.y;
    m_Data[14] = translation.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return SetAxesAndPosition(Vector3f(0.0f, 0.0f, 0.0f), x, y, z);
}

Matrix4x4f& Matrix4x4f::SetAxesAndPosition(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                           const Vector3f& z)
{
    const Vector3f columns[4] = {x, y, z, position};
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = columns[column][row];
        Get(3, column) = column == 3 ? 1.0f : 0.0f;
    }
    return *this;
}

// The transpose turns the three axes from columns into rows. For orthonormal axes this is the
// inverse of SetAxes, taking a, b, c to x, y, z.
Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetAxes(a, b, c);
    return Transpose();
}

// Maps the box to -1..1 on each axis, looking down negative z: z = -zNear goes to -1 and z = -zFar
// to 1. The two bounds of each axis must differ, or the divisions are by zero. With left 0 and
// right 10, x = 10 gives 0.2 * 10 - 1 = 1.
Matrix4x4f& Matrix4x4f::SetOrtho(const float left, const float right, const float bottom, const float top,
                                 const float zNear, const float zFar)
{
    SetZero();
    m_Data[0] = 2.0f / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    m_Data[12] = -(right + left) / (right - left);
    m_Data[13] = -(top + bottom) / (top - bottom);
    m_Data[14] = -(zFar + zNear) / (zFar - zNear);
    m_Data[15] = 1.0f;
    return *this;
}

// fovY is the full vertical angle in degrees: 90 gives a half angle of 45 degrees and a cotangent
// of 1. An angle of 0 would divide by zero.
Matrix4x4f& Matrix4x4f::SetPerspective(const float fovY, const float aspect, const float zNear, const float zFar)
{
    const float halfAngle = fovY * 0.5f / 360.0f * 2.0f * 3.1415927f;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Must follow SetPerspectiveCotan, which stores the cotangent without the aspect here.
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(const float cotangent, const float zNear, const float zFar)
{
    SetZero();
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    // Makes the resulting w equal to -z, the distance in front of the viewer. With zNear 1 and
    // zFar 3, the depth elements are -2 and -3, so z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3
    // = 1.
    m_Data[11] = -1.0f;
    m_Data[14] = 2.0f * zNear * zFar / (zNear - zFar);
    return *this;
}

// Perspective from the window bounds at the near plane, which need not be centred. After the
// divide by w, x0 lands on -1 and x1 on 1, but y0 lands on 1 and y1 on -1, because the y terms
// divide by y0 - y1.
Matrix4x4f& Matrix4x4f::SetFrustum(const float x0, const float x1, const float y0, const float y1, const float zNear,
                                   const float zFar)
{
    SetZero();
    m_Data[0] = 2.0f * zNear / (x1 - x0);
    m_Data[8] = (x0 + x1) / (x1 - x0);
    m_Data[5] = 2.0f * zNear / (y0 - y1);
    m_Data[9] = (y0 + y1) / (y0 - y1);
    m_Data[10] = -(zNear + zFar) / (zFar - zNear);
    m_Data[14] = -2.0f * zFar * zNear / (zFar - zNear);
    m_Data[11] = -1.0f;
    return *this;
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Column by column: a column of out is the columns of a weighted by one
    // column of b; each element still sums its four products in order.
    for (int column = 0; column < 4; ++column)
    {
        const float* const bColumn = b.m_Data + column * 4;
        // Holds the column until it is complete, so out may be the same matrix as b. It must not
        // be a, whose columns are all read again for the next column.
        float result[4];
        for (int row = 0; row < 4; ++row)
            result[row] = a.m_Data[row] * bColumn[0];
        for (int k = 1; k < 4; ++k)
        {
            for (int row = 0; row < 4; ++row)
                result[row] += a.m_Data[k * 4 + row] * bColumn[k];
        }
        std::memcpy(out.m_Data + column * 4, result, sizeof(result));
    }
}

// Affine product that takes both last rows as 0, 0, 0, 1 without reading them. Elements go
// straight into out while the inputs are still needed, so out must be neither a nor b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            out.Get(row, column) =
                a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column);
        }
        out.Get(row, 3) =
            a.Get(row, 0) * b.Get(0, 3) + a.Get(row, 1) * b.Get(1, 3) + a.Get(row, 2) * b.Get(2, 3) + a.Get(row, 3);
    }
    out.m_Data[3] = 0.0f;
    out.m_Data[7] = 0.0f;
    out.m_Data[11] = 0.0f;
    out.m_Data[15] = 1.0f;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& b)
{
    // The copy is needed because MultiplyMatrices4x4 cannot write over its left operand. Passing
    // the matrix itself as b still works.
    const Matrix4x4f a = *this;
    MultiplyMatrices4x4(a, b, *this);
    return *this;
}

// Equals *this times a scale matrix, so the scale acts before the existing transform and the
// translation column stays as it is.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int i = 0; i < 4; ++i)
    {
        m_Data[i] *= s.x;
        m_Data[4 + i] *= s.y;
        m_Data[8 + i] *= s.z;
    }
    return *this;
}

// Equals *this times a translation matrix: v is measured along the matrix's own axes. If the x
// column is (2, 0, 0), v.x = 3 moves the translation by 6.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    for (int i = 0; i < 4; ++i)
        m_Data[12 + i] += m_Data[i] * v.x + m_Data[4 + i] * v.y + m_Data[8 + i] * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int row = 0; row < 4; ++row)
    {
        // Starting right of the diagonal swaps each pair once; a second swap would undo the first.
        for (int column = row + 1; column < 4; ++column)
            std::swap(Get(row, column), Get(column, row));
    }
    return *this;
}

float Matrix4x4f::GetDeterminant() const
{
    // Doubles limit the precision lost when nearly equal products are subtracted.
    double m[4][4];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            m[row][column] = Get(row, column);
    }

    // Laplace expansion along the first two rows (2x2 minors).
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    // Each minor of rows 0 and 1 is paired with the minor of rows 2 and 3 over the other two
    // columns: s0 uses columns 0 and 1, c5 columns 2 and 3.
    return float(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

// Inverts any matrix for which elimination finds nonzero pivots. out is written only after
// success, so it may be the same array as in, and a failure leaves it unchanged.
bool InvertMatrix4x4_Full(const float* in, float* out)
{
    // Rows of the augmented matrix [in | I], swapped by pointer.
    float rows[4][8];
    float* r[4] = {rows[0], rows[1], rows[2], rows[3]};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            r[row][column] = in[column * 4 + row];
            r[row][4 + column] = row == column ? 1.0f : 0.0f;
        }
    }

    if (!GaussJordanEliminate(r))
        return false;

    for (int row = 0; row < 4; ++row)
    {
        // Read through r, because the row swaps reorder the pointers and not the storage.
        for (int column = 0; column < 4; ++column)
            out[column * 4 + row] = r[row][4 + column];
    }
    return true;
}

// Inverts an affine matrix from the cofactors of its 3x3 part, taking the last row as 0, 0, 0, 1.
// Unlike InvertMatrix4x4_Full, it fills out with zeros on failure. Working on copies lets in and
// out be the same array.
bool InvertMatrix4x4_General3D(const float* in, float* out)
{
    float m[16];
    std::memcpy(m, in, sizeof(m));
    auto at = [&m](const int row, const int column) { return m[column * 4 + row]; };

    // Positive and negative products apart, as the cancellation check wants.
    double positive = 0.0;
    double negative = 0.0;
    // The six signed terms of the 3x3 determinant.
    const double products[6] = {
        double(at(0, 0) * at(1, 1) * at(2, 2)),  double(at(1, 0) * at(2, 1) * at(0, 2)),
        double(at(2, 0) * at(0, 1) * at(1, 2)),  double(-at(2, 0) * at(1, 1) * at(0, 2)),
        double(-at(1, 0) * at(0, 1) * at(2, 2)), double(-at(0, 0) * at(2, 1) * at(1, 2)),
    };
    for (const double product : products)
    {
        if (product >= 0.0)
            positive += product;
        else
            negative += product;
    }
    const float determinant = float(positive + negative);

    // Squaring ignores the sign; the limit is a determinant of about 3.2e-13 in size. A uniform
    // scale of 1e-4 has determinant 1e-12 and is inverted, while 1e-5 has 1e-15 and counts as
    // singular.
    if (determinant * determinant < 1e-25f)
    {
        std::fill(out, out + 16, 0.0f);
        return false;
    }

    const float inverseDeterminant = 1.0f / determinant;
    float result[16];
    auto set = [&result](const int row, const int column, const float value) { result[column * 4 + row] = value; };
    set(0, 0, (at(1, 1) * at(2, 2) - at(2, 1) * at(1, 2)) * inverseDeterminant);
    set(0, 1, -(at(0, 1) * at(2, 2) - at(2, 1) * at(0, 2)) * inverseDeterminant);
    set(0, 2, (at(0, 1) * at(1, 2) - at(1, 1) * at(0, 2)) * inverseDeterminant);
    set(1, 0, -(at(1, 0) * at(2, 2) - at(2, 0) * at(1, 2)) * inverseDeterminant);
    set(1, 1, (at(0, 0) * at(2, 2) - at(2, 0) * at(0, 2)) * inverseDeterminant);
    set(1, 2, -(at(0, 0) * at(1, 2) - at(1, 0) * at(0, 2)) * inverseDeterminant);
    set(2, 0, (at(1, 0) * at(2, 1) - at(2, 0) * at(1, 1)) * inverseDeterminant);
    set(2, 1, -(at(0, 0) * at(2, 1) - at(2, 0) * at(0, 1)) * inverseDeterminant);
    set(2, 2, (at(0, 0) * at(1, 1) - at(1, 0) * at(0, 1)) * inverseDeterminant);

    for (int row = 0; row < 3; ++row)
    {
        // The inverse translation is the old one put through the inverse 3x3 part and negated, so
        // that part must be complete by now. A scale of 2 with translation 6 gives 0.5 and -3.
        result[12 + row] = -(result[row] * m[12] + result[4 + row] * m[13] + result[8 + row] * m[14]);
    }
    result[3] = 0.0f;
    result[7] = 0.0f;
    result[11] = 0.0f;
    result[15] = 1.0f;

    std::memcpy(out, result, sizeof(result));
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, const float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        // The negated test makes a NaN difference count as a mismatch; a plain > would let it
        // through.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return false;
    }
    return true;
}

// Judges by the lengths of the three axes alone, so a mirrored matrix with unit axes still counts
// as having no scale.
TransformScaleType ComputeScaleType(const Matrix4x4f& m, const float tolerance)
{
    const double lengths[3] = {Magnitude(m.GetAxisX()), Magnitude(m.GetAxisY()), Magnitude(m.GetAxisZ())};
    const double minimum = std::min({lengths[0], lengths[1], lengths[2]});
    const double maximum = std::max({lengths[0], lengths[1], lengths[2]});
    const double tol = tolerance;

    // Tested first, because unit axes would also pass the uniform test.
    if (minimum >= 1.0 - tol && maximum <= 1.0 + tol)
        return kNoScaleTransform;
    // The zero check avoids a division by zero and sends a matrix with a collapsed axis to the
    // non-uniform case. Lengths 2, 2, 2 have a ratio of 1 and are uniform.
    if (minimum != 0.0 && maximum / minimum < 1.0 + tol)
        return kUniformScaleTransform;
    return kNonUniformScaleTransform;
}

namespace
{
// The stride is in bytes, so the vectors may sit inside larger records.
const Vector3f& StridedAt(const Vector3f* base, const size_t stride, const int i)
{
    return *reinterpret_cast<const Vector3f*>(reinterpret_cast<const char*>(base) + stride * size_t(i));
}

Vector3f& StridedAt(Vector3f* base, const size_t stride, const int i)
{
    return *reinterpret_cast<Vector3f*>(reinterpret_cast<char*>(base) + stride * size_t(i));
}
} // namespace

// Applies the matrix through MultiplyVector3, as suits directions. Each result is stored before
// the next input is read, so other overlaps than equal pointers with equal strides can spoil later
// inputs.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, const size_t inStride, Vector3f* out,
                        const size_t outStride, const int count)
{
    for (int i = 0; i < count; ++i)
        StridedAt(out, outStride, i) = m.MultiplyVector3(StridedAt(in, inStride, i));
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, const int count)
{
    // Tightly packed arrays are the case where both strides are the size of one vector.
    TransformPoints3x3(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

// Same walk as TransformPoints3x3, but through MultiplyPoint3, for positions. A count of 0 or less
// does nothing.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, const size_t inStride, Vector3f* out,
                        const size_t outStride, const int count)
{
    for (int i = 0; i < count; ++i)
        StridedAt(out, outStride, i) = m.MultiplyPoint3(StridedAt(in, inStride, i));
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, const int count)
{
    TransformPoints3x4(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}
