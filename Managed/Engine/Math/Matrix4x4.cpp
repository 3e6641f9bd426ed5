/*
 * Implements matrix access, multiplication, comparison and text output over sixteen consecutive
 * floats. Two helpers read and write by flat index, and the bounds check sits in get_Item, which
 * GetColumn and ToString go through. Equality and hashing work column by column through Vector4,
 * while TRS is left to the engine.
 */
#include "Managed/Engine/Math/Matrix4x4.h"

#include <cstring>

#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Math/FloatBits.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/ValueTypeTexts.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace
{
// Unchecked, so callers must keep index within 0 to 15. Copying bytes avoids indexing past the
// single member m00.
float MatrixElement(const Matrix4x4& matrix, const int32_t index)
{
    float value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&matrix) + index * sizeof(float), sizeof(value));
    return value;
}

void SetMatrixElement(Matrix4x4& matrix, const int32_t index, const float value)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&matrix) + index * sizeof(float), &value, sizeof(value));
}
} // namespace

float Matrix4x4::get_Item(const int32_t index) const
{
    if (index < 0 || index > 15)
        ThrowIndexOutOfRangeException(kMatrixBadIndexText);
    return MatrixElement(*this, index);
}

Vector4 Matrix4x4::GetColumn(const int32_t index) const
{
    // Column 4 would start at flat index 16 and column -1 at -4, so get_Item rejects bad columns.
    return Vector4(get_Item(index * 4), get_Item(index * 4 + 1), get_Item(index * 4 + 2), get_Item(index * 4 + 3));
}

Matrix4x4 Matrix4x4::get_identity()
{
    Matrix4x4 result{};
    result.m00 = 1.0f;
    result.m11 = 1.0f;
    result.m22 = 1.0f;
    result.m33 = 1.0f;
    return result;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3 point) const
{
    // The bottom row is ignored and nothing is divided by w, so this suits affine matrices and not
    // projections.
    return Vector3(((m00 * point.x + m01 * point.y) + m02 * point.z) + m03,
                   ((m10 * point.x + m11 * point.y) + m12 * point.z) + m13,
                   ((m20 * point.x + m21 * point.y) + m22 * point.z) + m23);
}

Matrix4x4 Matrix4x4::op_Multiply(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    Matrix4x4 result;
    for (int32_t row = 0; row < 4; ++row)
    {
        for (int32_t column = 0; column < 4; ++column)
        {
            // For row 1, column 2, lhs floats 1, 5, 9 and 13 meet rhs floats 8 to 11, and the sum
            // is stored at float 9.
            const float value = ((MatrixElement(lhs, row) * MatrixElement(rhs, 4 * column) +
                                  MatrixElement(lhs, row + 4) * MatrixElement(rhs, 1 + 4 * column)) +
                                 MatrixElement(lhs, row + 8) * MatrixElement(rhs, 2 + 4 * column)) +
                                MatrixElement(lhs, row + 12) * MatrixElement(rhs, 3 + 4 * column);
            SetMatrixElement(result, row + 4 * column, value);
        }
    }
    return result;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    Matrix4x4 result{};
    // The parameters are by-value copies, so the engine gets their addresses without touching the
    // caller's variables.
    DEROZ_EXTERN(void (*)(Vector3*, Quaternion*, Vector3*, Matrix4x4*),
                 "DerozEngine.Matrix4x4::INTERNAL_CALL_TRS(DerozEngine.Vector3&,DerozEngine.Quaternion&,"
                 "DerozEngine.Vector3&,DerozEngine.Matrix4x4&)")
    (&position, &rotation, &scale, &result);
    return result;
}

bool Matrix4x4::Equals(System::Object* other) const
{
    // The class must be checked before unboxing, because the cast below trusts the layout.
    if (other == nullptr || ManagedObjectGetClass(other) != g_ManagedValueClass<Matrix4x4>)
        return false;
    const Matrix4x4& matrix = *static_cast<const Matrix4x4*>(ManagedValueUnbox(other));
    for (int32_t column = 0; column < 4; ++column)
    {
        if (!GetColumn(column).Equals(matrix.GetColumn(column)))
            return false;
    }
    return true;
}

int32_t Matrix4x4::GetHashCode() const
{
    // The differing shifts make column order count, so swapping two columns usually changes the
    // hash.
    return GetColumn(0).GetHashCode() ^ ShiftLeftBits(GetColumn(1).GetHashCode(), 2) ^
           (GetColumn(2).GetHashCode() >> 2) ^ (GetColumn(3).GetHashCode() >> 1);
}

System::String* Matrix4x4::ToString() const
{
    // Transposes storage order into reading order: rows[1] is m01, which is float 4 in the matrix.
    float rows[16];
    for (int32_t row = 0; row < 4; ++row)
    {
        for (int32_t column = 0; column < 4; ++column)
            rows[row * 4 + column] = get_Item(row, column);
    }
    return FormatBoxedValues(kMatrixFormatText, ManagedClassOf<float>(), rows, 16, sizeof(float));
}
} // namespace DerozEngine
