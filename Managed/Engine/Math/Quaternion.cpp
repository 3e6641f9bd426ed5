/*
 * Passes the rotation maths that the header does not do inline to the engine, and compares, hashes
 * and prints quaternions for managed callers. Each engine wrapper takes its arguments by value,
 * passes addresses of those copies and returns a local for the call to fill, so the caller's
 * values stay untouched. Euler angles change between degrees and radians around the two Internal_
 * methods, which pass radians through unchanged.
 */
#include "Managed/Engine/Math/Quaternion.h"

#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Math/FloatBits.h"
#include "Managed/Engine/Math/ValueTypeTexts.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
Quaternion Quaternion::AngleAxis(const float angle, Vector3 axis)
{
    Quaternion result{};
    // The pointer type and the text describe one signature: System.Single travels by value, each
    // type marked & as an address. A change to one needs the same change to the other.
    DEROZ_EXTERN(void (*)(float, Vector3*, Quaternion*),
                 "DerozEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,DerozEngine.Vector3&,"
                 "DerozEngine.Quaternion&)")
    (angle, &axis, &result);
    return result;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, const float t)
{
    Quaternion result{};
    // t is passed on as given; no clamping to 0..1 happens on this side.
    DEROZ_EXTERN(void (*)(Quaternion*, Quaternion*, float, Quaternion*),
                 "DerozEngine.Quaternion::INTERNAL_CALL_Slerp(DerozEngine.Quaternion&,DerozEngine.Quaternion&,"
                 "System.Single,DerozEngine.Quaternion&)")
    (&a, &b, t, &result);
    return result;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, const float t)
{
    Quaternion result{};
    DEROZ_EXTERN(void (*)(Quaternion*, Quaternion*, float, Quaternion*),
                 "DerozEngine.Quaternion::INTERNAL_CALL_Lerp(DerozEngine.Quaternion&,DerozEngine.Quaternion&,"
                 "System.Single,DerozEngine.Quaternion&)")
    (&a, &b, t, &result);
    return result;
}

Quaternion Quaternion::Inverse(Quaternion rotation)
{
    Quaternion result{};
    DEROZ_EXTERN(void (*)(Quaternion*, Quaternion*),
                 "DerozEngine.Quaternion::INTERNAL_CALL_Inverse(DerozEngine.Quaternion&,DerozEngine.Quaternion&)")
    (&rotation, &result);
    return result;
}

Vector3 Quaternion::get_eulerAngles() const
{
    return Vector3::op_Multiply(Internal_ToEulerRad(*this), kRadiansToDegrees);
}

// The angles themselves are not kept: get_eulerAngles derives them from the four components again
// and may return a different triple for the same rotation.
void Quaternion::set_eulerAngles(const Vector3 value)
{
    *this = Internal_FromEulerRad(Vector3::op_Multiply(value, kDegreesToRadians));
}

Quaternion Quaternion::Euler(const float x, const float y, const float z)
{
    // Euler(0, 90, 0) gives the engine (0, 1.5707963, 0).
    return Internal_FromEulerRad(Vector3::op_Multiply(Vector3(x, y, z), kDegreesToRadians));
}

Quaternion Quaternion::Euler(const Vector3 euler)
{
    return Internal_FromEulerRad(Vector3::op_Multiply(euler, kDegreesToRadians));
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    Vector3 result{};
    DEROZ_EXTERN(void (*)(Quaternion*, Vector3*),
                 "DerozEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(DerozEngine.Quaternion&,"
                 "DerozEngine.Vector3&)")
    (&rotation, &result);
    return result;
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    Quaternion result{};
    DEROZ_EXTERN(void (*)(Vector3*, Quaternion*),
                 "DerozEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(DerozEngine.Vector3&,"
                 "DerozEngine.Quaternion&)")
    (&euler, &result);
    return result;
}

bool Quaternion::Equals(System::Object* other) const
{
    if (other == nullptr || ManagedObjectGetClass(other) != g_ManagedValueClass<Quaternion>)
        return false;
    const Quaternion& value = *static_cast<const Quaternion*>(ManagedValueUnbox(other));
    // No tolerance here, unlike op_Inequality: the identity and (0, 0, 0, 0.9999995) have a dot
    // product above kSameRotationDot, so op_Inequality is false, yet Equals is false too.
    return FloatEquals(x, value.x) && FloatEquals(y, value.y) && FloatEquals(z, value.z) && FloatEquals(w, value.w);
}

int32_t Quaternion::GetHashCode() const
{
    return HashFourFloats(x, y, z, w);
}

System::String* Quaternion::ToString() const
{
    // Reads four floats starting at x, so the components must stay adjacent and in this order to
    // match {0} to {3}.
    return FormatBoxedValues(kQuaternionFormatText, ManagedClassOf<float>(), &x, 4, sizeof(float));
}
} // namespace DerozEngine
