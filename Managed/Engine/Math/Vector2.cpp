/*
 * Implements the Vector2 operations that need Mathf, the full Vector3 type or the managed runtime,
 * leaving the simple arithmetic they build on inline in the header.
 */
#include "Managed/Engine/Math/Vector2.h"

#include "Managed/Engine/Core/DerozString.h"
#include <cmath>

#include "Managed/Engine/Math/FloatBits.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/ValueTypeTexts.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
float Vector2::get_Item(const int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    default:
        // No return follows, so this call must not come back.
        ThrowIndexOutOfRangeException(kVector2BadIndexText);
    }
}

void Vector2::set_Item(const int32_t index, const float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    default:
        ThrowIndexOutOfRangeException(kVector2BadIndexText);
    }
}

Vector2 Vector2::Lerp(const Vector2 a, const Vector2 b, const float t)
{
    // A t of 1.5 acts as 1. Even then the result is a + (b - a), which rounding can move off b:
    // from 1e8 to 1 it gives 0.
    const float c = Mathf::Clamp01(t);
    return Vector2(a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c);
}

float Vector2::Angle(const Vector2 from, const Vector2 to)
{
    // Rounding can push the dot product of two normalised vectors just past 1, where acos would
    // give NaN; the clamp prevents that. The result is unsigned, from 0 to 180 degrees.
    const float cosine = Mathf::Clamp(Dot(from.get_normalized(), to.get_normalized()), -1.0f, 1.0f);
    return std::acos(cosine) * 57.29578f;
}

float Vector2::Distance(const Vector2 a, const Vector2 b)
{
    return op_Subtraction(a, b).get_magnitude();
}

Vector2 Vector2::op_Implicit(const Vector3 v)
{
    return Vector2(v.x, v.y);
}

Vector3 Vector2::op_Implicit(const Vector2 v)
{
    return Vector3(v.x, v.y, 0.0f);
}

bool Vector2::Equals(System::Object* other) const
{
    if (other == nullptr || ManagedObjectGetClass(other) != g_ManagedValueClass<Vector2>)
        return false;
    const Vector2& value = *static_cast<const Vector2*>(ManagedValueUnbox(other));
    return FloatEquals(x, value.x) && FloatEquals(y, value.y);
}

int32_t Vector2::GetHashCode() const
{
    // Without the shift, each vector with identical x and y bits would hash to 0.
    return FloatBits(x) ^ ShiftLeftBits(FloatBits(y), 2);
}

System::String* Vector2::ToString() const
{
    return FormatBoxedValues(kVector2FormatText, ManagedClassOf<float>(), &x, 2, sizeof(float));
}
} // namespace DerozEngine
