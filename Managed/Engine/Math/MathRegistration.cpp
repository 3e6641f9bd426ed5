/*
 * Describes the math structs to the managed runtime, so that their fields and C++ functions can be
 * found under managed names. One entry point passes the same image to three helpers, and each
 * helper runs one builder chain per type. The structs go through a shared template that sets the
 * traits they have in common, while MathfInternal is registered directly as a class in its own
 * namespace. The chains hold no logic of their own: they pair a name string with a field, a
 * function or a static variable, plus attribute flags where the builder's default does not fit.
 */
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemRandomNumberGenerator.h"

namespace
{
using namespace DerozEngine;

// Passed for every function that has no this pointer. The instance methods below leave the
// argument out and take the builder's default, so a C++ function changed from member to static, or
// back, needs its flag changed in the same edit.
constexpr uint16_t kMathPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
// Used for Equals, GetHashCode and ToString, the three methods that System.Object declares virtual
// and these structs override. The C++ members are plain functions; the virtual marking exists in
// the registered metadata.
constexpr uint16_t kMathPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;

// A struct of plain floats: it holds no managed reference.
template <class T>
ManagedClassBuilder RegisterMathValueType(ManagedImage* image, const char* name)
{
    // Nothing here ties the name to T: the type comes from the template argument and the string is
    // passed through as written. A copied line with only one of the two changed still compiles and
    // registers a struct under the wrong name.
    ManagedClassBuilder builder = RegisterManagedValueType<T>(image, "DerozEngine", name);
    // Tells the runtime that values of this type contain no object pointers to trace. A struct
    // that gains a managed reference field must stop using this helper, or the flag would hide
    // that reference.
    builder.Get()->hasReferences = false;
    // Or-ed in, so the flags that the registration call has already set are kept.
    builder.Get()->flags |= kTypeAttributeSerializable;
    // Handing the builder back lets the caller continue the chain with the type's own fields and
    // methods.
    return builder;
}

// Each function is bound as a template argument, which needs exactly one address. A name with
// several C++ overloads therefore has to be cast to the wanted signature first; without the cast
// the compiler cannot choose. The string beside it is independent of the C++ name and is what the
// managed side sees.
void RegisterVectors(ManagedImage* image)
{
    // The two op_Implicit entries share a name and differ in signature: one turns a Vector3 into a
    // Vector2, the other a Vector2 into a Vector3. A search by name alone cannot tell them apart;
    // parameter or return types must be compared too. Normalize carries no static flag here
    // because it is an instance method, unlike the static function of the same name on Vector3.
    RegisterMathValueType<Vector2>(image, "Vector2")
        .Field(DEROZ_FIELD(Vector2, x))
        .Field(DEROZ_FIELD(Vector2, y))
        .Method<&Vector2::get_Item>("get_Item")
        .Method<&Vector2::set_Item>("set_Item")
        .Method<&Vector2::get_zero>("get_zero", kMathPublicStatic)
        .Method<&Vector2::get_one>("get_one", kMathPublicStatic)
        .Method<&Vector2::get_up>("get_up", kMathPublicStatic)
        .Method<&Vector2::get_down>("get_down", kMathPublicStatic)
        .Method<&Vector2::get_left>("get_left", kMathPublicStatic)
        .Method<&Vector2::get_right>("get_right", kMathPublicStatic)
        .Method<&Vector2::Lerp>("Lerp", kMathPublicStatic)
        .Method<&Vector2::Scale>("Scale", kMathPublicStatic)
        .Method<&Vector2::Normalize>("Normalize")
        .Method<&Vector2::get_normalized>("get_normalized")
        .Method<&Vector2::get_magnitude>("get_magnitude")
        .Method<&Vector2::get_sqrMagnitude>("get_sqrMagnitude")
        .Method<&Vector2::SqrMagnitude>("SqrMagnitude", kMathPublicStatic)
        .Method<&Vector2::Dot>("Dot", kMathPublicStatic)
        .Method<&Vector2::Angle>("Angle", kMathPublicStatic)
        .Method<&Vector2::Distance>("Distance", kMathPublicStatic)
        .Method<&Vector2::op_Addition>("op_Addition", kMathPublicStatic)
        .Method<&Vector2::op_Subtraction>("op_Subtraction", kMathPublicStatic)
        .Method<&Vector2::op_UnaryNegation>("op_UnaryNegation", kMathPublicStatic)
        .Method<&Vector2::op_Multiply>("op_Multiply", kMathPublicStatic)
        .Method<&Vector2::op_Division>("op_Division", kMathPublicStatic)
        .Method<&Vector2::op_Equality>("op_Equality", kMathPublicStatic)
        .Method<&Vector2::op_Inequality>("op_Inequality", kMathPublicStatic)
        .Method<static_cast<Vector2 (*)(Vector3)>(&Vector2::op_Implicit)>("op_Implicit", kMathPublicStatic)
        .Method<static_cast<Vector3 (*)(Vector2)>(&Vector2::op_Implicit)>("op_Implicit", kMathPublicStatic)
        .Method<&Vector2::Equals>("Equals", kMathPublicVirtual)
        .Method<&Vector2::GetHashCode>("GetHashCode", kMathPublicVirtual)
        .Method<&Vector2::ToString>("ToString", kMathPublicVirtual);

    // Some operations appear in two forms that must keep their different flags: Magnitude and
    // SqrMagnitude are static and take the vector as an argument, while get_magnitude and
    // get_sqrMagnitude are instance getters. Normalize is static too, with get_normalized as its
    // instance counterpart. op_Multiply is registered once for vector times float and once for
    // float times vector, since managed operators are matched by operand order; each needs its own
    // cast.
    RegisterMathValueType<Vector3>(image, "Vector3")
        .Field(DEROZ_FIELD(Vector3, x))
        .Field(DEROZ_FIELD(Vector3, y))
        .Field(DEROZ_FIELD(Vector3, z))
        .Method<&Vector3::get_Item>("get_Item")
        .Method<&Vector3::set_Item>("set_Item")
        .Method<&Vector3::get_zero>("get_zero", kMathPublicStatic)
        .Method<&Vector3::get_one>("get_one", kMathPublicStatic)
        .Method<&Vector3::get_forward>("get_forward", kMathPublicStatic)
        .Method<&Vector3::get_back>("get_back", kMathPublicStatic)
        .Method<&Vector3::get_up>("get_up", kMathPublicStatic)
        .Method<&Vector3::get_down>("get_down", kMathPublicStatic)
        .Method<&Vector3::get_left>("get_left", kMathPublicStatic)
        .Method<&Vector3::get_right>("get_right", kMathPublicStatic)
        .Method<&Vector3::Lerp>("Lerp", kMathPublicStatic)
        .Method<&Vector3::MoveTowards>("MoveTowards", kMathPublicStatic)
        .Method<&Vector3::Normalize>("Normalize", kMathPublicStatic)
        .Method<&Vector3::get_normalized>("get_normalized")
        .Method<&Vector3::Magnitude>("Magnitude", kMathPublicStatic)
        .Method<&Vector3::get_magnitude>("get_magnitude")
        .Method<&Vector3::SqrMagnitude>("SqrMagnitude", kMathPublicStatic)
        .Method<&Vector3::get_sqrMagnitude>("get_sqrMagnitude")
        .Method<&Vector3::Dot>("Dot", kMathPublicStatic)
        .Method<&Vector3::Distance>("Distance", kMathPublicStatic)
        .Method<&Vector3::Min>("Min", kMathPublicStatic)
        .Method<&Vector3::Max>("Max", kMathPublicStatic)
        .Method<&Vector3::op_Addition>("op_Addition", kMathPublicStatic)
        .Method<&Vector3::op_Subtraction>("op_Subtraction", kMathPublicStatic)
        .Method<static_cast<Vector3 (*)(Vector3, float)>(&Vector3::op_Multiply)>("op_Multiply", kMathPublicStatic)
        .Method<static_cast<Vector3 (*)(float, Vector3)>(&Vector3::op_Multiply)>("op_Multiply", kMathPublicStatic)
        .Method<&Vector3::op_Division>("op_Division", kMathPublicStatic)
        .Method<&Vector3::op_Equality>("op_Equality", kMathPublicStatic)
        .Method<&Vector3::op_Inequality>("op_Inequality", kMathPublicStatic)
        .Method<&Vector3::Equals>("Equals", kMathPublicVirtual)
        .Method<&Vector3::GetHashCode>("GetHashCode", kMathPublicVirtual)
        .Method<&Vector3::ToString>("ToString", kMathPublicVirtual);

    // Equals is cast to the overload that takes a System::Object*, the signature that overrides
    // the one on System.Object. The struct also has an overload that accepts a Vector4, which
    // Matrix4x4::Equals calls on its columns; that one stays a C++ helper and is not registered.
    // The trailing const belongs to the member pointer type, so the cast has to spell it out.
    RegisterMathValueType<Vector4>(image, "Vector4")
        .Field(DEROZ_FIELD(Vector4, x))
        .Field(DEROZ_FIELD(Vector4, y))
        .Field(DEROZ_FIELD(Vector4, z))
        .Field(DEROZ_FIELD(Vector4, w))
        .Method<&Vector4::get_Item>("get_Item")
        .Method<&Vector4::set_Item>("set_Item")
        .Method<&Vector4::get_zero>("get_zero", kMathPublicStatic)
        .Method<&Vector4::Dot>("Dot", kMathPublicStatic)
        .Method<&Vector4::get_magnitude>("get_magnitude")
        .Method<&Vector4::SqrMagnitude>("SqrMagnitude", kMathPublicStatic)
        .Method<&Vector4::get_sqrMagnitude>("get_sqrMagnitude")
        .Method<&Vector4::op_Subtraction>("op_Subtraction", kMathPublicStatic)
        .Method<&Vector4::op_Division>("op_Division", kMathPublicStatic)
        .Method<&Vector4::op_Equality>("op_Equality", kMathPublicStatic)
        .Method<static_cast<bool (Vector4::*)(System::Object*) const>(&Vector4::Equals)>("Equals", kMathPublicVirtual)
        .Method<&Vector4::GetHashCode>("GetHashCode", kMathPublicVirtual)
        .Method<&Vector4::ToString>("ToString", kMathPublicVirtual);
}

// Covers three types: the holder of the float limits, Mathf itself, and Matrix4x4.
void RegisterMathf(ManagedImage* image)
{
    using DerozEngineInternal::MathfInternal;
    // Spelled out for the three limits below; Mathf's Epsilon further down leaves the argument out
    // and takes the default of StaticField.
    constexpr uint16_t kInternalStatic = kFieldAttributePublic | kFieldAttributeStatic;
    // Sealed together with abstract is how .NET metadata expresses a static class: it can be
    // neither derived from nor instantiated. This type is a class and not a struct, so it bypasses
    // RegisterMathValueType and sets its flags itself. StaticField receives the address of each
    // C++ variable and not its value, so registration may come before the static constructor has
    // filled them in. The type argument must match the variable: two are float and the last is
    // bool.
    RegisterManagedClass<MathfInternal>(image, "DerozEngineInternal", "MathfInternal")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeAbstract)
        .StaticField("FloatMinNormal", &MathfInternal::FloatMinNormal, TypeOf<float>(), kInternalStatic)
        .StaticField("FloatMinDenormal", &MathfInternal::FloatMinDenormal, TypeOf<float>(), kInternalStatic)
        .StaticField("IsFlushToZeroEnabled", &MathfInternal::IsFlushToZeroEnabled, TypeOf<bool>(), kInternalStatic);

    using FloatBinary = float (*)(float, float);
    using IntBinary = int32_t (*)(int32_t, int32_t);
    // Mathf has no instance fields, just the static Epsilon, yet it is registered as a value type
    // like the vectors. Min and Max exist for float and for int32_t, so each name is entered
    // twice, through the FloatBinary and IntBinary aliases; Clamp does the same with three
    // parameters and spells the signatures out. Functions with one C++ overload, such as Abs, need
    // no cast, but adding a second overload would make their entries ambiguous and stop the build.
    RegisterMathValueType<Mathf>(image, "Mathf")
        .StaticField("Epsilon", &Mathf::Epsilon, TypeOf<float>())
        .Method<&Mathf::Sin>("Sin", kMathPublicStatic)
        .Method<&Mathf::Cos>("Cos", kMathPublicStatic)
        .Method<&Mathf::Acos>("Acos", kMathPublicStatic)
        .Method<&Mathf::Atan2>("Atan2", kMathPublicStatic)
        .Method<&Mathf::Pow>("Pow", kMathPublicStatic)
        .Method<&Mathf::Log>("Log", kMathPublicStatic)
        .Method<&Mathf::Sqrt>("Sqrt", kMathPublicStatic)
        .Method<&Mathf::Abs>("Abs", kMathPublicStatic)
        .Method<static_cast<FloatBinary>(&Mathf::Min)>("Min", kMathPublicStatic)
        .Method<static_cast<FloatBinary>(&Mathf::Max)>("Max", kMathPublicStatic)
        .Method<static_cast<IntBinary>(&Mathf::Min)>("Min", kMathPublicStatic)
        .Method<static_cast<IntBinary>(&Mathf::Max)>("Max", kMathPublicStatic)
        .Method<&Mathf::Ceil>("Ceil", kMathPublicStatic)
        .Method<&Mathf::Floor>("Floor", kMathPublicStatic)
        .Method<&Mathf::CeilToInt>("CeilToInt", kMathPublicStatic)
        .Method<&Mathf::FloorToInt>("FloorToInt", kMathPublicStatic)
        .Method<&Mathf::Round>("Round", kMathPublicStatic)
        .Method<&Mathf::RoundToInt>("RoundToInt", kMathPublicStatic)
        .Method<&Mathf::Sign>("Sign", kMathPublicStatic)
        .Method<static_cast<float (*)(float, float, float)>(&Mathf::Clamp)>("Clamp", kMathPublicStatic)
        .Method<static_cast<int32_t (*)(int32_t, int32_t, int32_t)>(&Mathf::Clamp)>("Clamp", kMathPublicStatic)
        .Method<&Mathf::Clamp01>("Clamp01", kMathPublicStatic)
        .Method<&Mathf::Lerp>("Lerp", kMathPublicStatic)
        .Method<&Mathf::InverseLerp>("InverseLerp", kMathPublicStatic)
        .Method<&Mathf::Repeat>("Repeat", kMathPublicStatic)
        .Method<&Mathf::PingPong>("PingPong", kMathPublicStatic)
        .Method<&Mathf::LerpAngle>("LerpAngle", kMathPublicStatic)
        .Method<&Mathf::Approximately>("Approximately", kMathPublicStatic)
        .Method<&Mathf::SmoothDamp>("SmoothDamp", kMathPublicStatic)
        .Method<&Mathf::RandomToLong>("RandomToLong", kMathPublicStatic);

    // The fields are listed in storage order, column by column, so m10 is the second float and m01
    // the fifth. The digits in a name give the row first. get_Item is entered twice: with one
    // argument it takes the flat index, with two it takes row and column, so element (0, 1) is
    // also flat index 4. Both are const members, which their casts have to state.
    RegisterMathValueType<Matrix4x4>(image, "Matrix4x4")
        .Field(DEROZ_FIELD(Matrix4x4, m00))
        .Field(DEROZ_FIELD(Matrix4x4, m10))
        .Field(DEROZ_FIELD(Matrix4x4, m20))
        .Field(DEROZ_FIELD(Matrix4x4, m30))
        .Field(DEROZ_FIELD(Matrix4x4, m01))
        .Field(DEROZ_FIELD(Matrix4x4, m11))
        .Field(DEROZ_FIELD(Matrix4x4, m21))
        .Field(DEROZ_FIELD(Matrix4x4, m31))
        .Field(DEROZ_FIELD(Matrix4x4, m02))
        .Field(DEROZ_FIELD(Matrix4x4, m12))
        .Field(DEROZ_FIELD(Matrix4x4, m22))
        .Field(DEROZ_FIELD(Matrix4x4, m32))
        .Field(DEROZ_FIELD(Matrix4x4, m03))
        .Field(DEROZ_FIELD(Matrix4x4, m13))
        .Field(DEROZ_FIELD(Matrix4x4, m23))
        .Field(DEROZ_FIELD(Matrix4x4, m33))
        .Method<static_cast<float (Matrix4x4::*)(int32_t) const>(&Matrix4x4::get_Item)>("get_Item")
        .Method<static_cast<float (Matrix4x4::*)(int32_t, int32_t) const>(&Matrix4x4::get_Item)>("get_Item")
        .Method<&Matrix4x4::GetColumn>("GetColumn")
        .Method<&Matrix4x4::get_identity>("get_identity", kMathPublicStatic)
        .Method<&Matrix4x4::MultiplyPoint3x4>("MultiplyPoint3x4")
        .Method<&Matrix4x4::op_Multiply>("op_Multiply", kMathPublicStatic)
        .Method<&Matrix4x4::TRS>("TRS", kMathPublicStatic)
        .Method<&Matrix4x4::Equals>("Equals", kMathPublicVirtual)
        .Method<&Matrix4x4::GetHashCode>("GetHashCode", kMathPublicVirtual)
        .Method<&Matrix4x4::ToString>("ToString", kMathPublicVirtual);
}

// Handles the two remaining structs. Their chains are independent of each other, and both rely on
// casts for overloaded names.
void RegisterRotationsAndRects(ManagedImage* image)
{
    // Euler is entered for three separate floats and for one Vector3. The two op_Multiply entries
    // differ in result as well as operand: a quaternion times a quaternion gives a Quaternion, a
    // quaternion times a Vector3 gives a Vector3. Internal_ToEulerRad and Internal_FromEulerRad
    // carry the public static flags like the rest, so their metadata does not mark them as
    // internal.
    RegisterMathValueType<Quaternion>(image, "Quaternion")
        .Field(DEROZ_FIELD(Quaternion, x))
        .Field(DEROZ_FIELD(Quaternion, y))
        .Field(DEROZ_FIELD(Quaternion, z))
        .Field(DEROZ_FIELD(Quaternion, w))
        .Method<&Quaternion::get_identity>("get_identity", kMathPublicStatic)
        .Method<&Quaternion::Dot>("Dot", kMathPublicStatic)
        .Method<&Quaternion::AngleAxis>("AngleAxis", kMathPublicStatic)
        .Method<&Quaternion::Slerp>("Slerp", kMathPublicStatic)
        .Method<&Quaternion::Lerp>("Lerp", kMathPublicStatic)
        .Method<&Quaternion::Inverse>("Inverse", kMathPublicStatic)
        .Method<&Quaternion::get_eulerAngles>("get_eulerAngles")
        .Method<&Quaternion::set_eulerAngles>("set_eulerAngles")
        .Method<static_cast<Quaternion (*)(float, float, float)>(&Quaternion::Euler)>("Euler", kMathPublicStatic)
        .Method<static_cast<Quaternion (*)(Vector3)>(&Quaternion::Euler)>("Euler", kMathPublicStatic)
        .Method<&Quaternion::Internal_ToEulerRad>("Internal_ToEulerRad", kMathPublicStatic)
        .Method<&Quaternion::Internal_FromEulerRad>("Internal_FromEulerRad", kMathPublicStatic)
        .Method<static_cast<Quaternion (*)(Quaternion, Quaternion)>(&Quaternion::op_Multiply)>("op_Multiply",
                                                                                               kMathPublicStatic)
        .Method<static_cast<Vector3 (*)(Quaternion, Vector3)>(&Quaternion::op_Multiply)>("op_Multiply",
                                                                                         kMathPublicStatic)
        .Method<&Quaternion::op_Inequality>("op_Inequality", kMathPublicStatic)
        .Method<&Quaternion::Equals>("Equals", kMathPublicVirtual)
        .Method<&Quaternion::GetHashCode>("GetHashCode", kMathPublicVirtual)
        .Method<&Quaternion::ToString>("ToString", kMathPublicVirtual);

    // The four stored floats are flagged private, unlike the fields of the other structs here,
    // which take the default of Field. The accessors are registered as ordinary instance methods
    // under their get_ and set_ names. Center, min and max have a getter and no setter in this
    // chain. Contains is chosen by point type, Vector2 or Vector3, and Overlaps by whether the
    // extra bool is present.
    RegisterMathValueType<Rect>(image, "Rect")
        .Field(DEROZ_FIELD(Rect, m_XMin), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Rect, m_YMin), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Rect, m_Width), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Rect, m_Height), kFieldAttributePrivate)
        .Method<&Rect::MinMaxRect>("MinMaxRect", kMathPublicStatic)
        .Method<&Rect::get_x>("get_x")
        .Method<&Rect::set_x>("set_x")
        .Method<&Rect::get_y>("get_y")
        .Method<&Rect::set_y>("set_y")
        .Method<&Rect::get_width>("get_width")
        .Method<&Rect::set_width>("set_width")
        .Method<&Rect::get_height>("get_height")
        .Method<&Rect::set_height>("set_height")
        .Method<&Rect::get_xMin>("get_xMin")
        .Method<&Rect::set_xMin>("set_xMin")
        .Method<&Rect::get_yMin>("get_yMin")
        .Method<&Rect::set_yMin>("set_yMin")
        .Method<&Rect::get_xMax>("get_xMax")
        .Method<&Rect::set_xMax>("set_xMax")
        .Method<&Rect::get_yMax>("get_yMax")
        .Method<&Rect::set_yMax>("set_yMax")
        .Method<&Rect::get_position>("get_position")
        .Method<&Rect::set_position>("set_position")
        .Method<&Rect::get_size>("get_size")
        .Method<&Rect::set_size>("set_size")
        .Method<&Rect::get_center>("get_center")
        .Method<&Rect::get_min>("get_min")
        .Method<&Rect::get_max>("get_max")
        .Method<static_cast<bool (Rect::*)(Vector2) const>(&Rect::Contains)>("Contains")
        .Method<static_cast<bool (Rect::*)(Vector3) const>(&Rect::Contains)>("Contains")
        .Method<&Rect::OrderMinMax>("OrderMinMax", kMathPublicStatic)
        .Method<static_cast<bool (Rect::*)(Rect) const>(&Rect::Overlaps)>("Overlaps")
        .Method<static_cast<bool (Rect::*)(Rect, bool) const>(&Rect::Overlaps)>("Overlaps")
        .Method<&Rect::op_Equality>("op_Equality", kMathPublicStatic)
        .Method<&Rect::op_Inequality>("op_Inequality", kMathPublicStatic)
        .Method<&Rect::Equals>("Equals", kMathPublicVirtual)
        .Method<&Rect::GetHashCode>("GetHashCode", kMathPublicVirtual)
        .Method<&Rect::ToString>("ToString", kMathPublicVirtual);
}
} // namespace

// The one function here with external linkage; the helpers sit in the unnamed namespace. The image
// is passed on without a null check, so the caller must supply a valid one.
void RegisterDerozEngineMathClasses(ManagedImage* image)
{
    // A chain may mention a type whose own chain runs later: Vector2's conversions name Vector3
    // before Vector3 is registered, and Matrix4x4::TRS takes a Quaternion that the last helper
    // registers.
    RegisterVectors(image);
    RegisterMathf(image);
    RegisterRotationsAndRects(image);
}
