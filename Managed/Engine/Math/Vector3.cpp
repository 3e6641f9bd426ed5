/*
 * Implements the Vector3 operations that step towards a target, work through Mathf or deal with
 * the managed runtime, such as raising on a bad index or unboxing an object.
 */
#include "Managed/Engine/Math/Vector3.h"

#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Math/FloatBits.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/ValueTypeTexts.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
float Vector3::get_Item(const int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        ThrowIndexOutOfRangeException(kVector3BadIndexText);
    }
}

void Vector3::set_Item(const int32_t index, const float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    default:
        ThrowIndexOutOfRangeException(kVector3BadIndexText);
    }
}

Vector3 Vector3::MoveTowards(const Vector3 current, const Vector3 target, const float maxDistanceDelta)
{
    const Vector3 delta = op_Subtraction(target, current);
    const float distance = Magnitude(delta);
    // Returning target itself makes arrival exact and prevents overshoot. The zero test matters
    // for a negative maxDistanceDelta: 0 <= -1 is false, and the division below would be 0 / 0.
    if (distance <= maxDistanceDelta || distance == 0.0f)
        return target;
    // From the origin to (3, 4, 0) with a step of 2, the distance is 5 and the result (1.2, 1.6,
    // 0). A negative step moves away from the target.
    return Vector3(current.x + (delta.x / distance) * maxDistanceDelta,
                   current.y + (delta.y / distance) * maxDistanceDelta,
                   current.z + (delta.z / distance) * maxDistanceDelta);
}

Vector3 Vector3::Min(const Vector3 a, const Vector3 b)
{
    // Works per component, so the result may be neither input: (1, 5, 0) and (3, 2, 0) give (1, 2,
    // 0).
    return Vector3(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z));
}

Vector3 Vector3::Max(const Vector3 a, const Vector3 b)
{
    return Vector3(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z));
}

bool Vector3::Equals(System::Object* other) const
{
    // The exact class match has to precede the unboxing, because the static_cast below checks
    // nothing.
    if (other == nullptr || ManagedObjectGetClass(other) != g_ManagedValueClass<Vector3>)
        return false;
    const Vector3& value = *static_cast<const Vector3*>(ManagedValueUnbox(other));
    return FloatEquals(x, value.x) && FloatEquals(y, value.y) && FloatEquals(z, value.z);
}

int32_t Vector3::GetHashCode() const
{
    // The differing shifts make component order count; a plain XOR would give (1, 2, 3) and (3, 2,
    // 1) the same hash.
    return FloatBits(x) ^ ShiftLeftBits(FloatBits(y), 2) ^ (FloatBits(z) >> 2);
}

System::String* Vector3::ToString() const
{
    return FormatBoxedValues(kVector3FormatText, ManagedClassOf<float>(), &x, 3, sizeof(float));
}
} // namespace DerozEngine
