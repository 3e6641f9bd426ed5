/*
 * Tests conversions between quaternions, matrices and Euler angles, along with Slerp and the
 * look-rotation helpers. Most checks convert a rotation to another form and back, then measure the
 * gap with RotationDistance, which accepts either sign of a quaternion. Euler orders are numbers
 * from 0 to 5 and run through whole loops. Cases near gimbal lock have looser bounds because
 * single precision loses accuracy there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "RandomRotation.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rotations.h"

namespace
{
// Distance between two rotations, ignoring the sign of the quaternion.
float RotationDistance(const Quaternionf& a, const Quaternionf& b)
{
    // q and -q are the same rotation. Flipping b when the dot product is negative compares the
    // nearer pair.
    const Quaternionf flipped = Dot(a, b) < 0.0f ? -b : b;
    const Quaternionf d = a - flipped;
    // The largest component difference is used, not an angle, so the bounds below are in
    // quaternion units.
    return std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z), std::fabs(d.w)});
}
} // namespace

TEST(RotationTests, RandomQuaternionsRoundTripThroughMatricesAndEveryEulerOrder)
{
    std::mt19937 rng(1234);
    // Worst errors are collected and checked after the loop, so a regression reports one figure
    // per category instead of thousands of failures.
    float worstMatrix = 0.0f;
    float worstEuler[6] = {};
    // Within about 1e-4 of gimbal lock the float asin of the middle axis loses
    // precision; those rare samples get their own, looser bound.
    float worstNearGimbal = 0.0f;
    for (int i = 0; i < 10000; ++i)
    {
        const Quaternionf q = RandomRotation(rng);

        Matrix4x4f m;
        QuaternionToMatrix(q, m);
        worstMatrix = std::max(worstMatrix, RotationDistance(q, MatrixToQuaternion(m)));

        for (int order = 0; order < 6; ++order)
        {
            const Vector3f euler = QuaternionToEuler(q, order);
            const float distance = RotationDistance(q, EulerToQuaternion(euler, order));
            // The axis turned second in each order, where gimbal lock occurs. Order 0 applies X,
            // Y, Z and so has Y, index 1, in the middle.
            const int middleAxis[6] = {1, 2, 2, 0, 0, 1};
            if (std::fabs(std::sin(euler[middleAxis[order]])) > 0.9999f)
                worstNearGimbal = std::max(worstNearGimbal, distance);
            else
                worstEuler[order] = std::max(worstEuler[order], distance);
        }
    }
    EXPECT_LE(worstMatrix, 1e-5f);
    for (int order = 0; order < 6; ++order)
        EXPECT_LE(worstEuler[order], 1e-5f) << "order " << order;
    EXPECT_LE(worstNearGimbal, 2e-4f);
}

TEST(RotationTests, EulerOrdersApplyAxesInTheirSequence)
{
    const Vector3f angles(0.3f, -0.7f, 1.1f);
    // With the other two angles zero the order makes no difference, so order 0 serves for all
    // three.
    const Quaternionf qx = EulerToQuaternion(Vector3f(angles.x, 0.0f, 0.0f), 0);
    const Quaternionf qy = EulerToQuaternion(Vector3f(0.0f, angles.y, 0.0f), 0);
    const Quaternionf qz = EulerToQuaternion(Vector3f(0.0f, 0.0f, angles.z), 0);
    // In a quaternion product the right factor acts first, so qz · qy · qx turns about X, then Y,
    // then Z. Entry i is the sequence for order i.
    const Quaternionf expected[6] = {qz * qy * qx, qy * qz * qx, qx * qz * qy,
                                     qz * qx * qy, qy * qx * qz, qx * qy * qz};
    for (int order = 0; order < 6; ++order)
        EXPECT_LE(RotationDistance(EulerToQuaternion(angles, order), expected[order]), 1e-7f) << order;

    // An order outside 0 to 5 yields the zero quaternion, which is not a rotation, so callers can
    // recognise it.
    const Quaternionf invalid = EulerToQuaternion(angles, 6);
    EXPECT_EQ(invalid, Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST(RotationTests, EulerToMatrixIsZXYOrder)
{
    const Vector3f angles(0.4f, 1.3f, -2.2f);
    const Matrix3x3f direct = EulerToMatrix(angles);
    Matrix3x3f viaQuaternion;
    QuaternionToMatrix3x3(EulerToQuaternion(angles, kOrderZXY), viaQuaternion);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(direct[i], viaQuaternion[i], 1e-6f);
}

TEST(RotationTests, QuaternionToEulerEdgeCases)
{
    const Vector3f identity = QuaternionToEuler(Quaternionf::identity(), kOrderZXY);
    EXPECT_EQ(identity, Vector3f(0.0f, 0.0f, 0.0f));

    // -90 degrees about X hits the gimbal branch; the angle is wrapped into [0, 2 pi).
    const float half = -0.785398163f;
    const Quaternionf minus90X(std::sin(half), 0.0f, 0.0f, std::cos(half));
    const Vector3f euler = QuaternionToEuler(minus90X, kOrderZXY);
    // The float product x w is 0.49999997, so asin lands about 3e-4 short of pi/2.
    EXPECT_NEAR(euler.x, 4.712389f, 5e-4f);
    // At the lock the first and last axes coincide and only their combined angle is defined, so Z
    // is set to 0 and Y takes up the turn.
    EXPECT_EQ(euler.z, 0.0f);
    EXPECT_LE(RotationDistance(EulerToQuaternion(euler, kOrderZXY), minus90X), 2e-4f);

    // Gimbal lock in every order: the middle axis at +-90 degrees still round-trips.
    for (int order = 0; order < 6; ++order)
    {
        const int middleAxis[6] = {1, 2, 2, 0, 0, 1};
        for (const float sign : {1.0f, -1.0f})
        {
            Vector3f angles(0.0f, 0.0f, 0.0f);
            angles[middleAxis[order]] = sign * 1.5707964f;
            // Gives one of the outer axes an angle, so that the locked pair has something to
            // recover.
            angles[middleAxis[order] == 0 ? 1 : 0] = 0.6f;
            const Quaternionf q = EulerToQuaternion(angles, order);
            EXPECT_LE(RotationDistance(EulerToQuaternion(QuaternionToEuler(q, order), order), q), 2e-4f)
                << "order " << order << " sign " << sign;
        }
    }
}

TEST(RotationTests, SlerpOfNegationAndTheLinearThreshold)
{
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.7f, -0.3f, 0.5f));
    // The two ends are the same rotation, so every t must return it. Without choosing the shorter
    // way, the halfway blend would be the zero vector.
    for (const float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_LE(RotationDistance(Slerp(q, -q, t), q), 1e-6f) << t;
    // Checks the sign that the distance ignores: the result stays on the side of the first
    // argument.
    EXPECT_GT(Dot(Slerp(q, -q, 0.5f), q), 0.0f);

    // Unit quaternions at dot d: (0,0,0,1) and (0,0,sqrt(1-d^2),d).
    const auto slerpAt = [](const float d, const float t)
    {
        const Quaternionf a(0.0f, 0.0f, 0.0f, 1.0f);
        const Quaternionf b(0.0f, 0.0f, std::sqrt(1.0f - d * d), d);
        return Slerp(a, b, t);
    };
    // The largest float below 0.95 still takes the spherical formula, while 0.95 itself takes the
    // linear one, so the two samples sit on either side of the switch.
    const float below = std::nextafter(0.95f, 0.0f);
    const float angle = std::acos(below);
    const Quaternionf spherical = slerpAt(below, 0.3f);
    EXPECT_FLOAT_EQ(spherical.w,
                    std::sin(0.7f * angle) / std::sin(angle) + below * std::sin(0.3f * angle) / std::sin(angle));

    const Quaternionf linear = slerpAt(0.95f, 0.3f);
    const Quaternionf b(0.0f, 0.0f, std::sqrt(1.0f - 0.95f * 0.95f), 0.95f);
    const Quaternionf lerp = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) + (b - Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)) * 0.3f;
    // The linear blend falls inside the unit sphere, so it has to be divided by its length.
    EXPECT_EQ(linear, lerp / Magnitude(lerp));
}

TEST(RotationTests, LookRotation)
{
    Matrix3x3f m;
    // Filling the matrix with another scale first shows that the failed call really writes
    // identity.
    m.SetScale(Vector3f(5.0f, 5.0f, 5.0f));
    // Forward parallel to up leaves no direction for the right axis, so the call fails; a zero
    // forward fails as well.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), m));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], (i % 4 == 0) ? 1.0f : 0.0f);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), m));

    ASSERT_TRUE(LookRotationToMatrix(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), m));
    // The columns are right, up and forward. With forward along X and up along Y, right is up ×
    // forward = -Z, hence -1 at (2, 0).
    EXPECT_NEAR(m.Get(0, 2), 1.0f, 1e-6f);
    EXPECT_NEAR(m.Get(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(m.Get(2, 0), -1.0f, 1e-6f);

    Quaternionf q;
    // A forward vector of length 3 shows that the input need not be normalised.
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(0.0f, 0.0f, 3.0f), Vector3f(0.0f, 1.0f, 0.0f), q));
    EXPECT_LE(RotationDistance(q, Quaternionf::identity()), 1e-6f);
}

TEST(RotationTests, MatrixToQuaternionHandlesNegativeTraceOnEveryAxis)
{
    // 180-degree turns have trace -1 and exercise the largest-diagonal branch.
    const Quaternionf turns[3] = {Quaternionf(1.0f, 0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 1.0f, 0.0f, 0.0f),
                                  Quaternionf(0.0f, 0.0f, 1.0f, 0.0f)};
    // Here w is 0, so a formula dividing by w would break down. Each turn has its +1 on a
    // different diagonal element, so every axis is picked once.
    for (const Quaternionf& q : turns)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        EXPECT_LE(RotationDistance(MatrixToQuaternion(m), q), 1e-6f);
    }
}
