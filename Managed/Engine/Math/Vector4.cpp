/*
 * Holds the out-of-line members of the four-float vector: indexed access, equality, hashing and
 * text. The boxed Equals checks the type, unboxes and hands over to the component comparison.
 */
#include "Managed/Engine/Math/Vector4.h"

#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Math/FloatBits.h"
#include "Managed/Engine/Math/ValueTypeTexts.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
float Vector4::get_Item(const int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        ThrowIndexOutOfRangeException(kVector4BadIndexText);
    }
}

void Vector4::set_Item(const int32_t index, const float value)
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
    case 3:
        w = value;
        break;
    default:
        ThrowIndexOutOfRangeException(kVector4BadIndexText);
    }
}

bool Vector4::Equals(System::Object* other) const
{
    // The class is checked before unboxing because the cast below reads the payload as four floats
    // whatever the box holds.
    if (other == nullptr || ManagedObjectGetClass(other) != g_ManagedValueClass<Vector4>)
        return false;
    return Equals(*static_cast<const Vector4*>(ManagedValueUnbox(other)));
}

bool Vector4::Equals(const Vector4& other) const
{
    // There is no tolerance here, unlike op_Equality: x values 0 and 0.000001 differ here, yet
    // their squared difference of about 1e-12 is below kEqualityThreshold there.
    return FloatEquals(x, other.x) && FloatEquals(y, other.y) && FloatEquals(z, other.z) && FloatEquals(w, other.w);
}

int32_t Vector4::GetHashCode() const
{
    return HashFourFloats(x, y, z, w);
}

System::String* Vector4::ToString() const
{
    // Walks four floats from the address of x, so the fields must stay adjacent and in order.
    return FormatBoxedValues(kVector4FormatText, ManagedClassOf<float>(), &x, 4, sizeof(float));
}
} // namespace DerozEngine
