/*
 * Pins down the numeric behaviour of the managed math types: vectors, quaternions, matrices,
 * rects, Mathf and the random helpers. Most edge cases are turned into 32-bit patterns and
 * compared as integers, because float comparison can't tell -0 from 0 and never finds NaN equal to
 * itself. The fixture starts the runtime, registers the engine image and then supplies the native
 * rotation and TRS calls; some of these also save their arguments in file-level variables, which a
 * test reads straight after the managed call. Boxing helpers send values through the object forms
 * of Equals, GetHashCode and ToString.
 */
#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/ValueTypeTexts.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemRandomNumberGenerator.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

using DerozEngine::Mathf;
using DerozEngine::Matrix4x4;
using DerozEngine::Quaternion;
using DerozEngine::Rect;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using DerozEngine::Vector4;

namespace
{
// Copies the bytes with memcpy, since reading a float through an integer pointer breaks the
// aliasing rules. The result separates 0 (0x00000000) from -0 (0x80000000) and lets a NaN be
// compared.
uint32_t MathBits(const float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Keeps the order of the values, so one table row can check several results, such as x and y of
// one vector.
std::vector<uint32_t> MathBitsOf(std::initializer_list<float> values)
{
    std::vector<uint32_t> bits;
    for (const float value : values)
        bits.push_back(MathBits(value));
    return bits;
}

// Turns a truth value into a single word, so that yes-or-no results fit the same table columns as
// float bits.
std::vector<uint32_t> MathFlag(const bool value)
{
    return {value ? 1u : 0u};
}

// The class of the box comes from the static type T. That is what lets Equals refuse a Vector4
// whose four floats match those of a Quaternion.
template <class T>
System::Object* MathBox(const T& value)
{
    return ManagedValueBox(g_ManagedValueClass<T>, &value);
}

// 1 when the body raised IndexOutOfRangeException with the given text.
template <class Body>
std::vector<uint32_t> MathRaisesIndex(Body body, const char* text)
{
    // Null means that the body raised nothing. It is tested first, so such a body gives 0 instead
    // of a read through a null pointer.
    System::Exception* const raised = RaisedManagedException(body);
    return MathFlag(raised != nullptr && raised->GetManagedClass() == System::IndexOutOfRangeException::s_Class &&
                    ManagedExceptionMessage(raised) == text);
}

// Stand-ins for the engine's rotation bindings, over the core's Quaternionf.
void StandInAngleAxis(const float angle, const Vector3f* axis, Quaternionf* result)
{
    const float length = Magnitude(*axis);
    // Leaves before the division below, which would turn a zero axis into NaN components.
    if (length <= 1e-6f)
    {
        *result = Quaternionf::identity();
        return;
    }
    *result = AxisAngleToQuaternion(*axis / length, angle * 0.017453292f);
}

// Gives radians. Normalising first lets a rotation of any nonzero length be read, and the axis
// order matches the one used in the other direction.
void StandInToEulerRad(const Quaternionf* rotation, Vector3f* result)
{
    *result = QuaternionToEuler(Normalize(*rotation), kOrderZXY);
}

// The argument of the latest StandInFromEulerRad call. Each further Euler conversion overwrites
// it, so it has to be read before the next one.
Vector3f s_MathEulerRadians;

void StandInFromEulerRad(const Vector3f* euler, Quaternionf* result)
{
    s_MathEulerRadians = *euler;
    *result = EulerToQuaternion(*euler, kOrderZXY);
}

// The arguments of the latest StandInTRS call, kept so that a test can see whether each one
// arrived in its own place.
Vector3f s_MathTRSPosition;
Quaternionf s_MathTRSRotation;
Vector3f s_MathTRSScale;

// Not a full transform: only the x scale and the x position reach the result, and the rotation is
// just recorded. That is enough to show that arguments go in and a matrix comes back, but not to
// transform points in general.
void StandInTRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale,
                DerozEngine::Matrix4x4* result)
{
    s_MathTRSPosition = *position;
    s_MathTRSRotation = *rotation;
    s_MathTRSScale = *scale;
    *result = DerozEngine::Matrix4x4::get_identity();
    result->m00 = scale->x;
    result->m03 = position->x;
}

class ValueMathTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runtime has to be up before image classes are registered, and boxing in the tests
        // needs those classes.
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_AngleAxis", &StandInAngleAxis);
        RegisterInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", &StandInToEulerRad);
        RegisterInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", &StandInFromEulerRad);
        RegisterInternalCall("DerozEngine.Matrix4x4::INTERNAL_CALL_TRS", &StandInTRS);
    }
};

// One table row. The vectors are compared whole, so their lengths must agree as well as their
// words. The actual values are worked out while the table is being built, before the loop sets a
// trace, so a failure inside a call is not labelled with its row.
struct MathBitsCase
{
    const char* what;
    std::vector<uint32_t> actual;
    std::vector<uint32_t> expected;
};
} // namespace

TEST_F(ValueMathTests, EdgeCasesGiveTheirExactBitPatterns)
{
    // Rows that expect MathBits(nan) ask for this very pattern back, not just for some NaN. Max
    // and Min show that the order of arguments matters: with NaN first the result is 1, with NaN
    // second it is NaN, as when a failed comparison picks the second argument.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Used for the index checks. Element (row, column) sits at row + 4 * column, so (0, 4) gives
    // 16, one past the end, and raises. The pair (4, 0) gives 4, which is inside the storage and
    // reads m01; the row alone is not range-checked.
    const Matrix4x4 matrix = Matrix4x4::get_identity();
    // A quarter turn about z. Its negation below describes the same rotation, yet the operators
    // compare components and call the two different.
    const Quaternion rotation(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    const Quaternion negated(-0.0f, -0.0f, -0.70710677f, -0.70710677f);
    // For Rect, NaN makes == false and != true, while Equals finds the boxed copy equal. Vector2
    // differs: with NaN both == and != are false, so neither operator can be rewritten there as
    // the negation of the other.
    const Rect nanRect(nan, 0.0f, 1.0f, 1.0f);
    const Vector3 base(1.0f, 2.0f, 3.0f);
    // Close enough for the tolerance of == but not for Equals, which compares the components
    // without one. Code that swaps one for the other changes its results.
    const Vector3 nearBase(1.000001f, 2.0f, 3.0f);

    // Some rows traced: LerpAngle(350, 10, 0.5) takes the short way of 20 degrees and gives 350 +
    // 10 = 360, not wrapped to 0. PingPong(4, 3) has gone up to 3 and 1 back, so 2. Clamp with 2
    // and 1 as limits tests the minimum first: -5 gives 2, and 5 passes it and gives 1. In the
    // Vector3 hash, y = 1 gives 0x3F800000 << 2 = 0xFE000000, and z = -2 gives 0xC0000000 >> 2 =
    // 0xF0000000 because the sign bit is copied in. OrderMinMax turns the span from 10 back to 6
    // into x 6, width 4.
    const MathBitsCase cases[] = {
        // Vectors.
        {"(3, 4) normalised",
         MathBitsOf({Vector2(3.0f, 4.0f).get_normalized().x, Vector2(3.0f, 4.0f).get_normalized().y}),
         {0x3F19999Au, 0x3F4CCCCDu}},
        {"length exactly 1e-05 normalises to zero (Vector2)",
         MathBitsOf({Vector2(1e-05f, 0.0f).get_normalized().x}),
         {0u}},
        {"length exactly 1e-05 normalises to zero (Vector3)",
         MathBitsOf({Vector3::Normalize(Vector3(0.0f, 0.0f, 1e-05f)).z}),
         {0u}},
        {"1e-06 apart: == true", MathFlag(Vector3::op_Equality(base, nearBase)), {1u}},
        {"1e-06 apart: != false", MathFlag(Vector3::op_Inequality(base, nearBase)), {0u}},
        {"1e-06 apart: Equals false", MathFlag(base.Equals(MathBox(nearBase))), {0u}},
        {"NaN component: == false", MathFlag(Vector2::op_Equality(Vector2(nan, 0.0f), Vector2(nan, 0.0f))), {0u}},
        {"NaN component: != false", MathFlag(Vector2::op_Inequality(Vector2(nan, 0.0f), Vector2(nan, 0.0f))), {0u}},
        {"NaN component: Equals true", MathFlag(Vector2(nan, 0.0f).Equals(MathBox(Vector2(nan, 0.0f)))), {1u}},
        {"-0 and 0: Equals true",
         MathFlag(Vector3(-0.0f, 0.0f, 0.0f).Equals(MathBox(Vector3(0.0f, 0.0f, 0.0f)))),
         {1u}},
        {"hash of (0, 0, 0)", {static_cast<uint32_t>(Vector3(0.0f, 0.0f, 0.0f).GetHashCode())}, {0u}},
        {"hash of (-0, 0, 0)", {static_cast<uint32_t>(Vector3(-0.0f, 0.0f, 0.0f).GetHashCode())}, {0x80000000u}},
        {"hash terms: y shifted left, z right arithmetically",
         {static_cast<uint32_t>(Vector3(0.0f, 1.0f, -2.0f).GetHashCode())},
         {(0x3F800000u << 2) ^ 0xF0000000u}},
        {"Vector4 hash: w shifted right by 1",
         {static_cast<uint32_t>(Vector4(0.0f, 0.0f, 0.0f, -1.0f).GetHashCode())},
         {0xDFC00000u}},
        {"Vector2 Lerp with NaN t",
         MathBitsOf({Vector2::Lerp(Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), nan).x}),
         {MathBits(nan)}},
        {"Vector3 Lerp at t 2 gives b",
         MathBitsOf({Vector3::Lerp(base, Vector3(5.0f, 5.0f, 5.0f), 2.0f).x}),
         {0x40A00000u}},
        {"MoveTowards by exactly the distance returns target",
         MathBitsOf({Vector3::MoveTowards(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.1f, 0.2f, 0.3f),
                                          Vector3::Distance(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.1f, 0.2f, 0.3f)))
                         .z}),
         {MathBits(0.3f)}},
        {"Angle of perpendicular unit vectors",
         MathBitsOf({Vector2::Angle(Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f))}),
         {MathBits(std::acos(0.0f) * 57.29578f)}},
        {"Angle of a zero vector",
         MathBitsOf({Vector2::Angle(Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f))}),
         {MathBits(std::acos(0.0f) * 57.29578f)}},
        {"Vector2 index 2 raises",
         MathRaisesIndex([] { Vector2(1.0f, 2.0f).get_Item(2); }, DerozEngine::kVector2BadIndexText),
         {1u}},
        {"Vector3 index -1 raises on writing",
         MathRaisesIndex([] { Vector3(1.0f, 2.0f, 3.0f).set_Item(-1, 0.0f); }, DerozEngine::kVector3BadIndexText),
         {1u}},
        {"Vector4 index 4 raises",
         MathRaisesIndex([] { Vector4(1.0f, 2.0f, 3.0f, 4.0f).get_Item(4); }, DerozEngine::kVector4BadIndexText),
         {1u}},

        // Mathf.
        {"Approximately(1, 1.0000001)", MathFlag(Mathf::Approximately(1.0f, 1.0000001f)), {1u}},
        {"Approximately(0, 1e-37)", MathFlag(Mathf::Approximately(0.0f, 1e-37f)), {0u}},
        {"Approximately(0, 0)", MathFlag(Mathf::Approximately(0.0f, 0.0f)), {1u}},
        {"Epsilon", MathBitsOf({Mathf::get_Epsilon()}), {0x00800000u}},
        {"InverseLerp(5, 5, 7)", MathBitsOf({Mathf::InverseLerp(5.0f, 5.0f, 7.0f)}), {0u}},
        {"Lerp(0, 10, 1.5)", MathBitsOf({Mathf::Lerp(0.0f, 10.0f, 1.5f)}), {0x41200000u}},
        {"Lerp(0, 10, -1)", MathBitsOf({Mathf::Lerp(0.0f, 10.0f, -1.0f)}), {0u}},
        {"Lerp with NaN t", MathBitsOf({Mathf::Lerp(0.0f, 10.0f, nan)}), {MathBits(nan)}},
        {"Clamp01(NaN)", MathBitsOf({Mathf::Clamp01(nan)}), {MathBits(nan)}},
        {"Clamp(NaN, 0, 1)", MathBitsOf({Mathf::Clamp(nan, 0.0f, 1.0f)}), {MathBits(nan)}},
        {"Clamp with min > max",
         MathBitsOf({Mathf::Clamp(-5.0f, 2.0f, 1.0f), Mathf::Clamp(5.0f, 2.0f, 1.0f)}),
         {0x40000000u, 0x3F800000u}},
        {"Max(NaN, 1), Max(1, NaN)",
         MathBitsOf({Mathf::Max(nan, 1.0f), Mathf::Max(1.0f, nan)}),
         {0x3F800000u, MathBits(nan)}},
        {"Min(NaN, 1), Min(1, NaN)",
         MathBitsOf({Mathf::Min(nan, 1.0f), Mathf::Min(1.0f, nan)}),
         {0x3F800000u, MathBits(nan)}},
        {"LerpAngle(350, 10, 0.5)", MathBitsOf({Mathf::LerpAngle(350.0f, 10.0f, 0.5f)}), {0x43B40000u}},
        {"Repeat(-1, 3)", MathBitsOf({Mathf::Repeat(-1.0f, 3.0f)}), {0x40000000u}},
        {"PingPong(4, 3)", MathBitsOf({Mathf::PingPong(4.0f, 3.0f)}), {0x40000000u}},
        {"Sign(0), Sign(-0), Sign(NaN)",
         MathBitsOf({Mathf::Sign(0.0f), Mathf::Sign(-0.0f), Mathf::Sign(nan)}),
         {0x3F800000u, 0x3F800000u, 0xBF800000u}},
        {"CeilToInt(1e10)", {static_cast<uint32_t>(Mathf::CeilToInt(1e10f))}, {0x7FFFFFFFu}},
        {"FloorToInt(-1e10), FloorToInt(NaN)",
         {static_cast<uint32_t>(Mathf::FloorToInt(-1e10f)), static_cast<uint32_t>(Mathf::FloorToInt(nan))},
         {0x80000000u, 0u}},
        {"Round half to even: 0.5 1.5 2.5 -0.5 -1.5 2.4 2.6",
         MathBitsOf({Mathf::Round(0.5f), Mathf::Round(1.5f), Mathf::Round(2.5f), Mathf::Round(-0.5f),
                     Mathf::Round(-1.5f), Mathf::Round(2.4f), Mathf::Round(2.6f)}),
         {0u, 0x40000000u, 0x40000000u, 0x80000000u, 0xC0000000u, 0x40000000u, 0x40400000u}},
        {"Round of the float below one half", MathBitsOf({Mathf::Round(0.49999997f)}), {0u}},
        {"RoundToInt(-2.5), RoundToInt(3.5)",
         {static_cast<uint32_t>(Mathf::RoundToInt(-2.5f)), static_cast<uint32_t>(Mathf::RoundToInt(3.5f))},
         {static_cast<uint32_t>(-2), 4u}},
        {"Log(8, 2), Log(8, 1)",
         MathBitsOf({Mathf::Log(8.0f, 2.0f), Mathf::Log(8.0f, 1.0f)}),
         {0x40400000u, MathBits(std::numeric_limits<float>::quiet_NaN())}},

        // Matrix4x4.
        {"matrix (row, column) with column 4 raises",
         MathRaisesIndex([&] { matrix.get_Item(0, 4); }, DerozEngine::kMatrixBadIndexText),
         {1u}},
        {"GetColumn(4) raises", MathRaisesIndex([&] { matrix.GetColumn(4); }, DerozEngine::kMatrixBadIndexText), {1u}},
        {"matrix (4, 0) reads m01",
         MathBitsOf({Matrix4x4{0, 0, 0, 0, 7.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}.get_Item(4, 0)}),
         {0x40E00000u}},

        // Quaternion.
        {"q != -q", MathFlag(Quaternion::op_Inequality(rotation, negated)), {1u}},
        {"q != q", MathFlag(Quaternion::op_Inequality(rotation, rotation)), {0u}},
        {"NaN q != q", MathFlag(Quaternion::op_Inequality(Quaternion(nan, 0, 0, 1), Quaternion(nan, 0, 0, 1))), {0u}},
        {"Equals with a boxed Vector4 of the same floats",
         MathFlag(rotation.Equals(MathBox(Vector4(0.0f, 0.0f, 0.70710677f, 0.70710677f)))),
         {0u}},
        {"NaN quaternion Equals itself boxed",
         MathFlag(Quaternion(nan, 0, 0, 1).Equals(MathBox(Quaternion(nan, 0, 0, 1)))),
         {1u}},
        {"product applies b first", MathBitsOf({(Quaternion(0, 0, 1, 0) * Quaternion(1, 0, 0, 0)).y}), {0x3F800000u}},

        // Rect.
        {"OrderMinMax(10, 0, -4, 3)",
         MathBitsOf({Rect::OrderMinMax(Rect(10, 0, -4, 3)).m_XMin, Rect::OrderMinMax(Rect(10, 0, -4, 3)).m_YMin,
                     Rect::OrderMinMax(Rect(10, 0, -4, 3)).m_Width, Rect::OrderMinMax(Rect(10, 0, -4, 3)).m_Height}),
         {0x40C00000u, 0u, 0x40800000u, 0x40400000u}},
        {"NaN rects: ==", MathFlag(Rect::op_Equality(nanRect, nanRect)), {0u}},
        {"NaN rects: !=", MathFlag(Rect::op_Inequality(nanRect, nanRect)), {1u}},
        {"NaN rects: Equals", MathFlag(nanRect.Equals(MathBox(nanRect))), {1u}},
        {"Rect Equals a boxed Vector4", MathFlag(Rect(1, 2, 3, 4).Equals(MathBox(Vector4(1, 2, 3, 4)))), {0u}},
        {"Rect hash takes width before y",
         {static_cast<uint32_t>(Rect(0, 1, -1, 0).GetHashCode())},
         {(0xBF800000u << 2) ^ (0x3F800000u >> 2)}},
        {"MinMaxRect(1, 2, 4, 6)",
         MathBitsOf({Rect::MinMaxRect(1, 2, 4, 6).m_Width, Rect::MinMaxRect(1, 2, 4, 6).m_Height}),
         {0x40400000u, 0x40800000u}},
    };
    for (const MathBitsCase& entry : cases)
    {
        // Names the row in the failure text, as the words alone don't say which case they belong
        // to.
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(entry.actual, entry.expected);
    }

    // Within float rounding, not bit-exact: the engine's rotation rounds.
    const Vector3 turned = Quaternion::AngleAxis(90.0f, Vector3(0.0f, 0.0f, 1.0f)) * Vector3(1.0f, 0.0f, 0.0f);
    // A quarter turn about z carries the x axis onto the y axis.
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    // Exact, because the rotation has x and y of 0 and each product in the turned z contains one
    // of them.
    EXPECT_EQ(turned.z, 0.0f);
}

namespace
{
// Sixteen different values from about -1.7 to 2.8 in steps of 0.3. None is zero, so adding the
// zero products of an identity multiplication can't change a bit, not even a sign.
Matrix4x4 MathSampleMatrix()
{
    Matrix4x4 matrix;
    // Treats the fields as one array that starts at m00. This needs them to lie next to each other
    // without padding; index 1 is m10, as storage runs down the columns.
    float* const elements = &matrix.m00;
    for (int index = 0; index < 16; ++index)
        elements[index] = static_cast<float>(index + 1) * 0.3f - 2.0f;
    return matrix;
}

Matrix4x4 MathTranslation(const float x)
{
    Matrix4x4 matrix = Matrix4x4::get_identity();
    // Row 0 of the last column, where the x offset of a column-vector transform is kept.
    matrix.m03 = x;
    return matrix;
}

} // namespace

TEST_F(ValueMathTests, MatrixProductIsColumnMajorAndIdentityKeepsEveryBit)
{
    const Matrix4x4 sample = MathSampleMatrix();
    const Matrix4x4 left = Matrix4x4::get_identity() * sample;
    const Matrix4x4 right = sample * Matrix4x4::get_identity();
    // Compares bytes, so a result that is off by one rounding step fails too.
    EXPECT_EQ(std::memcmp(&left, &sample, sizeof(sample)), 0);
    EXPECT_EQ(std::memcmp(&right, &sample, sizeof(sample)), 0);

    // lhs x rhs applies rhs first: scale by 2, then move by 5 (and the other way round).
    Matrix4x4 scale = Matrix4x4::get_identity();
    scale.m00 = 2.0f;
    // 1 * 2 + 5 = 7. Small whole numbers are exact in float, so no margin is needed.
    EXPECT_EQ((MathTranslation(5.0f) * scale).MultiplyPoint3x4(Vector3(1.0f, 0.0f, 0.0f)).x, 7.0f);
    // (1 + 5) * 2 = 12; a product with its sides swapped would give 7 here.
    EXPECT_EQ((scale * MathTranslation(5.0f)).MultiplyPoint3x4(Vector3(1.0f, 0.0f, 0.0f)).x, 12.0f);
    const Vector4 column = sample.GetColumn(1);
    EXPECT_EQ(column.x, sample.m01);
    EXPECT_EQ(column.w, sample.m31);
    // 3 + 4 * 1 = 7, the last element of the second column.
    EXPECT_EQ(sample.get_Item(3, 1), sample.m31);

    // Equals compares columns with the float equality of Vector4: -0 equals 0.
    Matrix4x4 negativeZero = Matrix4x4::get_identity();
    negativeZero.m20 = -0.0f;
    EXPECT_TRUE(Matrix4x4::get_identity().Equals(MathBox(negativeZero)));
    EXPECT_FALSE(Matrix4x4::get_identity().Equals(MathBox(sample)));
    // The Vector4 holds the same floats as the first identity column; the type of the box decides,
    // not the contents.
    EXPECT_FALSE(Matrix4x4::get_identity().Equals(MathBox(Vector4(1, 0, 0, 0))));
    // The hash is built from bit patterns, so it tells -0 from 0 even though Equals does not.
    EXPECT_NE(Matrix4x4::get_identity().GetHashCode(), negativeZero.GetHashCode());

    const Matrix4x4 trs =
        Matrix4x4::TRS(Vector3(4.0f, 5.0f, 6.0f), Quaternion(0.0f, 0.0f, 0.0f, 1.0f), Vector3(3.0f, 1.0f, 1.0f));
    // One field from each argument, all with different values, so that swapped arguments would
    // show.
    EXPECT_EQ(s_MathTRSPosition.z, 6.0f);
    EXPECT_EQ(s_MathTRSRotation.w, 1.0f);
    EXPECT_EQ(s_MathTRSScale.x, 3.0f);
    EXPECT_EQ(trs.m00, 3.0f);
    EXPECT_EQ(trs.m03, 4.0f);
}

TEST_F(ValueMathTests, SmoothDampFloorsTheTimeStopsAtTheTargetAndHonoursMaxSpeed)
{
    const auto damp = [](const float current, const float target, const float velocity, const float smoothTime,
                         const float maxSpeed, const float deltaTime)
    {
        // SmoothDamp updates the velocity through its argument. Working on a local copy lets each
        // call start from the given value, and the new velocity is returned as the second word.
        float v = velocity;
        const float output = Mathf::SmoothDamp(current, target, v, smoothTime, maxSpeed, deltaTime);
        return std::vector<uint32_t>{MathBits(output), MathBits(v)};
    };
    // A smooth time of 0 behaves as 0.0001 in both output and velocity, so it can't cause a
    // division by zero.
    EXPECT_EQ(damp(0.0f, 10.0f, 0.0f, 0.0f, 100.0f, 0.02f), damp(0.0f, 10.0f, 0.0f, 0.0001f, 100.0f, 0.02f));
    // Only the output, word 0, is checked here; nothing is said about the velocity.
    EXPECT_EQ(damp(0.0f, 10.0f, 0.0f, 0.5f, 0.0f, 0.02f)[0], MathBits(0.0f)) << "max speed 0 keeps current";

    // An ordinary step: the value moves toward 10 without reaching it, and the velocity it leaves
    // behind is positive, ready for the next call.
    float velocity = 0.0f;
    const float step = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 0.5f, 100.0f, 0.1f);
    EXPECT_GT(step, 0.0f);
    EXPECT_LT(step, 10.0f);
    EXPECT_GT(velocity, 0.0f);

    // A huge step overshoots: output is the target and the velocity 0.
    velocity = 50.0f;
    // The step of 1 second is ten times the smooth time, and the value starts only 0.1 short with
    // a speed of 50. The output must be exactly 10, without swinging past.
    EXPECT_EQ(Mathf::SmoothDamp(9.9f, 10.0f, velocity, 0.1f, 1000.0f, 1.0f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST_F(ValueMathTests, EulerAnglesCrossAsRadiansWithTheExactDegreeFactor)
{
    const Quaternion fromEuler = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // Reads the saved argument before the later Euler calls replace it. The product is formed in
    // float, so the managed side has to use the same factor and precision to match every bit.
    EXPECT_EQ(MathBits(s_MathEulerRadians.y), MathBits(90.0f * 0.017453292f));
    // Starts with ones, so a component that the setter failed to write would be visible in the
    // byte comparison.
    Quaternion assigned(1.0f, 1.0f, 1.0f, 1.0f);
    assigned.set_eulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(std::memcmp(&fromEuler, &assigned, sizeof(Quaternion)), 0) << "all four components overwritten";
    const Quaternion fromVector = Quaternion::Euler(Vector3(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(std::memcmp(&fromEuler, &fromVector, sizeof(Quaternion)), 0);

    const Vector3 identityAngles = Quaternion::get_identity().get_eulerAngles();
    EXPECT_EQ(identityAngles.x, 0.0f);
    EXPECT_EQ(identityAngles.y, 0.0f);
    EXPECT_EQ(identityAngles.z, 0.0f);
}

TEST_F(ValueMathTests, RectEdgesContainmentAndOverlap)
{
    Rect moved(0.0f, 0.0f, 10.0f, 10.0f);
    // Moves the left edge and leaves the right one at 10, so the width shrinks to 10 - 5 = 5.
    moved.set_xMin(5.0f);
    EXPECT_EQ(MathBitsOf({moved.m_XMin, moved.m_YMin, moved.m_Width, moved.m_Height}),
              MathBitsOf({5.0f, 0.0f, 5.0f, 10.0f}));
    Rect shrunk(0.0f, 0.0f, 10.0f, 10.0f);
    // Here the left edge stays and the width becomes 4 - 0 = 4.
    shrunk.set_xMax(4.0f);
    EXPECT_EQ(MathBitsOf({shrunk.m_XMin, shrunk.m_Width}), MathBitsOf({0.0f, 4.0f}));
    Rect slid(0.0f, 0.0f, 10.0f, 10.0f);
    slid.set_x(3.0f);
    EXPECT_EQ(slid.get_xMax(), 13.0f) << "set_x keeps the width";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Rect box(0.0f, 0.0f, 10.0f, 5.0f);
    struct ContainsCase
    {
        const char* what;
        Rect rect;
        Vector2 point;
        bool inside;
    };
    // The minimum edges belong to the rect and the maximum edges don't, so neighbours that share
    // an edge never both hold a point on it. A width of 0 therefore holds nothing. With x 10 and
    // width -10 a point would need x >= 10 and x < 0 at once.
    const ContainsCase containsCases[] = {
        {"minimum corner", box, Vector2(0.0f, 0.0f), true},
        {"right edge", box, Vector2(10.0f, 0.0f), false},
        {"top edge", box, Vector2(0.0f, 5.0f), false},
        {"NaN point", box, Vector2(nan, 1.0f), false},
        {"width 0", Rect(0.0f, 0.0f, 0.0f, 5.0f), Vector2(0.0f, 0.0f), false},
        {"negative width", Rect(10.0f, 0.0f, -10.0f, 5.0f), Vector2(5.0f, 1.0f), false},
    };
    for (const ContainsCase& entry : containsCases)
    {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(entry.rect.Contains(entry.point), entry.inside);
        // NaN as z makes the check strict: if z took part in a comparison, the minimum corner
        // would no longer count as inside.
        EXPECT_EQ(entry.rect.Contains(Vector3(entry.point.x, entry.point.y, nan)), entry.inside) << "z ignored";
    }

    EXPECT_FALSE(box.Overlaps(Rect(10.0f, 0.0f, 5.0f, 5.0f))) << "touching along an edge";
    // The shared area runs from 9 to 10 in x and from 4 to 5 in y.
    EXPECT_TRUE(box.Overlaps(Rect(9.0f, 4.0f, 5.0f, 5.0f)));
    const Rect inverted(12.0f, 0.0f, -4.0f, 5.0f); // covers x 8 to 12
    // Taken as it stands, the rect begins at x 12, beyond the right edge of the box at 10. Only
    // when inverses are allowed are its edges put in order, and 8 to 12 then meets 0 to 10.
    EXPECT_FALSE(box.Overlaps(inverted));
    EXPECT_FALSE(box.Overlaps(inverted, false));
    EXPECT_TRUE(box.Overlaps(inverted, true));
}

TEST_F(ValueMathTests, SpecialFloatsConvertRoundAndHashWithoutUndefinedBehaviour)
{
    const float twoTo31 = 2147483648.0f;
    const float belowTwoTo31 = 2147483520.0f; // the largest float below 2^31
    struct SpecialCase
    {
        float value;
        int32_t ceil;
        int32_t floor;
        int32_t round;
    };
    // Casting a float outside the int range is undefined in C++, so these conversions have to
    // settle the result themselves: too large gives INT32_MAX, too small INT32_MIN, and NaN gives
    // 0. The smallest denormals show that even the tiniest distance from 0 counts: the positive
    // one has ceiling 1, the negative one floor -1.
    const SpecialCase cases[] = {
        {0.0f, 0, 0, 0},
        {-0.0f, 0, 0, 0},
        {std::numeric_limits<float>::infinity(), INT32_MAX, INT32_MAX, INT32_MAX},
        {-std::numeric_limits<float>::infinity(), INT32_MIN, INT32_MIN, INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
        {std::numeric_limits<float>::denorm_min(), 1, 0, 0},
        {-std::numeric_limits<float>::denorm_min(), 0, -1, 0},
        {twoTo31, INT32_MAX, INT32_MAX, INT32_MAX},
        {-twoTo31, INT32_MIN, INT32_MIN, INT32_MIN},
        {belowTwoTo31, 2147483520, 2147483520, 2147483520},
        {-belowTwoTo31, -2147483520, -2147483520, -2147483520},
        {1e10f, INT32_MAX, INT32_MAX, INT32_MAX},
        {-1e10f, INT32_MIN, INT32_MIN, INT32_MIN},
    };
    for (const SpecialCase& entry : cases)
    {
        const float v = entry.value;
        SCOPED_TRACE(v);
        EXPECT_EQ(Mathf::CeilToInt(v), entry.ceil);
        EXPECT_EQ(Mathf::FloorToInt(v), entry.floor);
        EXPECT_EQ(Mathf::RoundToInt(v), entry.round);
        // Every hash shifts every special pattern.
        Matrix4x4 matrix;
        float* const elements = &matrix.m00;
        for (int index = 0; index < 16; ++index)
            elements[index] = v;
        // The hash values are not compared; the calls only have to run on each pattern. Shifting a
        // negative signed integer left was undefined before C++20, which is why negative and NaN
        // inputs matter here.
        const int32_t hashes[] = {
            Vector2(v, v).GetHashCode(),          Vector3(v, v, v).GetHashCode(), Vector4(v, v, v, v).GetHashCode(),
            Quaternion(v, v, v, v).GetHashCode(), Rect(v, v, v, v).GetHashCode(), matrix.GetHashCode(),
        };
        (void)hashes;
        const float rounded = Mathf::Round(v);
        // Three outcomes are allowed: whole numbers and infinities come back unchanged, NaN stays
        // NaN (only NaN differs from itself), and values below 1 in size, here the denormals, may
        // change to zero.
        EXPECT_TRUE(rounded == v || (v != v && rounded != rounded) || std::fabs(v) < 1.0f);
    }
}

TEST_F(ValueMathTests, IntegerRandomRangeExcludesItsUpperBound)
{
    RegisterTransformBindings();
    bool seen[3] = {false, false, false};
    for (int draw = 0; draw < 1000000; ++draw)
    {
        const int32_t value = DerozEngine::Random::Range(0, 3);
        // Must stop the test on a bad value, because the value is used as an array index next.
        ASSERT_TRUE(value >= 0 && value < 3) << value;
        seen[value] = true;
    }
    // With a million draws, an even generator has practically no chance of missing one of three
    // values.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    // An empty range returns its lower bound instead of failing.
    EXPECT_EQ(DerozEngine::Random::Range(5, 5), 5);
    for (int draw = 0; draw < 1000; ++draw)
    {
        // The distance between these bounds is 2^32 - 1, more than an int32_t can hold, so a
        // signed subtraction would overflow.
        EXPECT_NE(DerozEngine::Random::Range(INT32_MIN, INT32_MAX), INT32_MAX);
        // With the bounds reversed it is still the second argument that is left out.
        EXPECT_NE(DerozEngine::Random::Range(INT32_MAX, INT32_MIN), INT32_MIN);
    }
}

namespace
{
// Fills every array with first, first + 1, ...
class CountingByteGenerator final : public System::Security::Cryptography::RandomNumberGenerator
{
    DEROZ_MANAGED_CLASS()

public:
    void GetBytes(System::ArrayOf<uint8_t>* data) override
    {
        // Fills as many bytes as the caller asked for. The cast wraps past 255: 0xF9 + 7 = 0x100
        // becomes 0x00.
        for (int32_t index = 0; index < data->Length(); ++index)
            (*data)[index] = static_cast<uint8_t>(m_First + index);
    }
    // Not advanced by GetBytes, so repeated fills give the same bytes until a test sets it again.
    uint8_t m_First;
};
} // namespace

TEST_F(ValueMathTests, RandomToLongReadsEightLittleEndianBytesWithoutTheSignBit)
{
    CountingByteGenerator* const generator = ManagedNew<CountingByteGenerator>();
    generator->m_First = 1;
    // The first byte lands lowest: 01 fills bits 0 to 7 and 08 fills bits 56 to 63.
    EXPECT_EQ(Mathf::RandomToLong(generator), 0x0807060504030201);
    generator->m_First = 0xF9; // F9 FA FB FC FD FE FF 00: the top byte is 0x00
    EXPECT_EQ(Mathf::RandomToLong(generator), 0x00FFFEFDFCFBFAF9);
    generator->m_First = 0xF8; // ... FE FF: the sign bit of 0xFF is cleared
    EXPECT_EQ(Mathf::RandomToLong(generator), 0x7FFEFDFCFBFAF9F8);
    // A missing generator shows up as a managed exception that scripts can catch, not as a native
    // crash.
    System::Exception* const raised = RaisedManagedException([] { Mathf::RandomToLong(nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
}

TEST_F(ValueMathTests, BoxedValuesAnswerWithTheirTypesOwnEqualsAndHash)
{
    // As object.Equals and hashed collections see them: -0 equals 0 by float
    // equality although the bytes differ, and the hash is the type's own.
    System::Object* const negativeZero = MathBox(Vector3(-0.0f, 1.0f, 2.0f));
    System::Object* const positiveZero = MathBox(Vector3(0.0f, 1.0f, 2.0f));
    EXPECT_TRUE(negativeZero->Equals(positiveZero));
    EXPECT_FALSE(negativeZero->Equals(MathBox(Vector3(0.0f, 1.0f, 2.5f))));
    // The first three floats agree, but a box of another type is never equal.
    EXPECT_FALSE(negativeZero->Equals(MathBox(Vector4(-0.0f, 1.0f, 2.0f, 0.0f))));
    // The left side goes through the box and the right side calls the type directly; the two
    // routes must agree, or a boxed key would hash differently from its value.
    EXPECT_EQ(negativeZero->GetHashCode(), Vector3(-0.0f, 1.0f, 2.0f).GetHashCode());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equality through the box treats NaN as equal to NaN, unlike ==, so a value holding NaN can
    // still be found again.
    EXPECT_TRUE(MathBox(Rect(nan, 0, 1, 1))->Equals(MathBox(Rect(nan, 0, 1, 1))));
    EXPECT_EQ(MathBox(Quaternion(0, 0, 0, 1))->GetHashCode(), Quaternion(0, 0, 0, 1).GetHashCode());
}

TEST_F(ValueMathTests, TextFormsBoxTheirComponentsThroughTheSharedFormat)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Element (row, column) holds row * 4 + column; storage is by column.
    float elements[16];
    for (int32_t row = 0; row < 4; ++row)
    {
        // For example row 1, column 2 holds 6 and is stored at 1 + 4 * 2 = 9. Printed row by row,
        // the numbers then count up from 0, and a mix-up of rows and columns would show at once.
        for (int32_t column = 0; column < 4; ++column)
            elements[row + 4 * column] = static_cast<float>(row * 4 + column);
    }
    Matrix4x4 matrix;
    std::memcpy(&matrix, elements, sizeof(matrix));
    // The texts are made while the table is being built. The expected forms show the number rules:
    // 0.6 without its float rounding tail, -0 as 0, and an exponent for 1E+10 and 1E-05. The
    // matrix ends each row with a line break, including the last.
    const struct
    {
        System::String* text;
        const char* expected;
    } cases[] = {
        {Vector2(3.0f, 4.0f).get_normalized().ToString(), "(0.6, 0.8)"},
        {Vector3(1.0f, -2.5f, 1e10f).ToString(), "(1, -2.5, 1E+10)"},
        {Vector4(0.0f, -0.0f, 1e-05f, nan).ToString(), "(0, 0, 1E-05, NaN)"},
        {Quaternion(0.0f, 0.0f, 0.0f, 1.0f).ToString(), "(0, 0, 0, 1)"},
        {Rect(1.0f, 2.0f, 3.5f, -4.0f).ToString(), "(x 1, y 2, width 3.5, height -4)"},
        // Each placeholder takes the boxed Vector3's own text; the direction
        // is normalised by the constructor.
        {DerozEngine::Ray(Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 0.0f, 5.0f)).ToString(),
         "(origin (1, 2, 3), direction (0, 0, 1))"},
        {matrix.ToString(), "0 1 2 3\n4 5 6 7\n8 9 10 11\n12 13 14 15\n"},
        // Boxed values answer with their own text.
        {MathBox(Vector2(0.5f, 2.0f))->ToString(), "(0.5, 2)"},
        {MathBox(matrix)->ToString(), "0 1 2 3\n4 5 6 7\n8 9 10 11\n12 13 14 15\n"},
    };
    for (const auto& entry : cases)
    {
        char text[256];
        ManagedStringToUtf8(entry.text, text, sizeof(text));
        // Compares characters, as EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(text, entry.expected);
    }
}
