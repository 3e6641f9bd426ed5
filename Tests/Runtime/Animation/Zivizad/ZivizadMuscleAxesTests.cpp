/*
 * Checks the conversion between bone rotations and muscle values, and the functions that stretch,
 * bend and turn a limb of three joints. In the conversion tests OneBone supplies a node with axes,
 * InFrame places a core rotation in that node's frame, RotationToMuscles reads it from the pose
 * and MusclesToRotation writes it back. The limb tests use Leg, which holds a local and a global
 * pose of the same skeleton. The limb functions take both, so a test that edits the local pose
 * runs LocalToGlobalPose before the call, and one that measures positions afterwards runs it
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Zivizad/Human/Axes.h"
#include "Runtime/Animation/Zivizad/Human/HumanBone.h"
#include "Runtime/Animation/Zivizad/Human/MuscleAxes.h"
#include "Runtime/Animation/Zivizad/Math/ApproxMath.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Tests/Runtime/Animation/Support/HumanBuilder.h"
#include "Tests/Runtime/Animation/Support/SkeletonBuilder.h"
#include "Tests/Runtime/Animation/Zivizad/ZivizadExpect.h"
#include "Tests/Support/CountingAllocator.h"

using namespace zivizad;
using zivizad::math::float4;
using zivizad::math::xform;

namespace
{
// A quaternion and its negation are the same rotation, so a comparison by component needs both on
// the same side first. With reference (0, 0, 0, 1), a q of (0, 0, 0, -1) comes back as (0, 0, 0,
// 1).
float4 SameHemisphere(const float4 q, const float4 reference)
{
    return math::Dot(q, reference) < 0.0f ? -q : q;
}

// One node with muscles (limits -1 and 1, given type and signs) below a plain root.
struct OneBone
{
    SkeletonBuilder builder{{-1, 0}};
    std::vector<Axes> axes{1};
    CountingAllocator allocator;
    SkeletonPose* pose = nullptr;

    explicit OneBone(const int32_t type, const float4 sign = {1.0f, 1.0f, 1.0f, 1.0f})
    {
        // The pre and post rotations differ in both axis and angle, so a formula that swaps or
        // drops one of them ends at another rotation.
        axes[0].m_PreQ = AxisAngle({0.0f, 0.0f, 1.0f, 0.0f}, 0.3f);
        axes[0].m_PostQ = AxisAngle({0.0f, 1.0f, 0.0f, 0.0f}, -0.4f);
        axes[0].m_Sgn = sign;
        // With limits of -1 and 1 a muscle value equals its angle, since the limit only scales it
        // by 1.
        axes[0].m_LimitMin = {-1.0f, -1.0f, -1.0f, 0.0f};
        axes[0].m_LimitMax = {1.0f, 1.0f, 1.0f, 0.0f};
        axes[0].m_Type = type;
        builder.nodes[1].m_AxesId = 0;
        builder.skeleton.m_AxesArray.m_Size = 1;
        builder.skeleton.m_AxesArray.m_Data.Set(axes.data());
        pose = CreateSkeletonPose(builder.skeleton, allocator);
    }
    ~OneBone() { DestroySkeletonPose(pose, allocator); }

    const Skeleton& skeleton() const { return builder.skeleton; }
};

// The muscle frame's rotation pre * core * conj(post) for a core rotation.
float4 InFrame(const OneBone& bone, const float4 core)
{
    return math::QuatNormalize(
        math::QuatMul(math::QuatMul(bone.axes[0].m_PreQ, core), math::QuatConj(bone.axes[0].m_PostQ)));
}
} // namespace

TEST(ZivizadMuscleAxesTests, ApproximationsStayCloseToTheMathsLibrary)
{
    for (const float a : {-3.0f, -0.7f, 0.0f, 0.2f, 1.0f, 5.0f})
    {
        // Negative and positive b together with both signs of a cover all four quadrants; a of 0
        // with b of -2 tests the half turn, where the result is pi and not 0.
        for (const float b : {-2.0f, -0.1f, 0.5f, 4.0f})
        {
            EXPECT_NEAR(math::Atan2Approx(a, b), std::atan2(a, b), 0.0054f) << a << ", " << b;
        }
    }
    for (const float x : {-1.0f, -0.5f, 0.0f, 0.3f, 0.99f, 1.0f})
    {
        EXPECT_NEAR(math::AsinApprox(x), std::asin(x), 0.001f) << x;
    }
    EXPECT_EQ(math::Pow4Approx(0.0f), 0.0f);
    for (const float y : {1e-12f, 0.1f, 0.5f, 1.0f, 1.5f})
    {
        // The bound is one percent of the result plus a tiny floor. For 1e-12 the fourth power
        // underflows to 0 in float, and so does the percentage, which leaves only the 1e-30.
        EXPECT_NEAR(math::Pow4Approx(y), y * y * y * y, 0.01f * y * y * y * y + 1e-30f) << y;
    }
}

TEST(ZivizadMuscleAxesTests, VectorHalfAngleTangentsMatchTheScalarFormsBitForBit)
{
    const float angles[] = {0.0f,       -0.0f,       0.3f,   -0.3f,   1.0f,       3.1415925f, -3.1415925f,
                            3.1415927f, -3.1415927f, 3.2f,   -3.2f,   6.2831855f, 7.0f,       -7.0f,
                            100.0f,     -250.5f,     1.0e6f, -3.0e7f, 5.0e8f,     1.0e-30f};
    // Four angles go in at a time, so the length of the table has to stay a multiple of 4; it is
    // 20 now.
    for (size_t i = 0; i < sizeof(angles) / sizeof(angles[0]); i += 4)
    {
        const float4 in = {angles[i], angles[i + 1], angles[i + 2], angles[i + 3]};
        const float4 vector = math::HalfAngleTangents(in);
        // Steps through x, y, z and w as four consecutive floats.
        const float* const lanes = &vector.x;
        for (int k = 0; k < 4; ++k)
        {
            const float turns = math::HalfAngleTurns(angles[i + static_cast<size_t>(k)]);
            const float scalar = math::SinTurns(turns) / math::CosTurns(turns);
            // Comparing bytes tells -0 from 0, which == would not, and accepts equal NaN patterns,
            // which == would reject.
            EXPECT_EQ(std::memcmp(&lanes[k], &scalar, sizeof(float)), 0)
                << angles[i + static_cast<size_t>(k)] << ": " << lanes[k] << " vs " << scalar;
        }
    }
}

TEST(ZivizadMuscleAxesTests, MusclesToRotationFollowsEachLimitRuleBitForBit)
{
    // Per axis: a negative, a positive and a zero limit on each side, with both signs.
    OneBone bone(0);
    Axes& axes = bone.axes[0];
    axes.m_LimitMin = {-0.5f, 0.25f, 0.0f, 0.0f};
    axes.m_LimitMax = {0.75f, -0.4f, 0.0f, 0.0f};
    axes.m_Sgn = {1.0f, -1.0f, 1.0f, 1.0f};
    // A negative value looks at the minimum, any other at the maximum. A limit on its expected
    // side scales the value, one on the wrong side passes it unscaled, and a limit of 0 blocks it.
    // So -0.8 with minimum -0.5 gives -0.4, -0.6 with minimum 0.25 stays -0.6, and 5 with maximum
    // -0.4 stays 5.
    const auto angle = [](const float v, const float minimum, const float maximum)
    {
        if (v < 0.0f)
        {
            return minimum < 0.0f ? v * -minimum : (minimum > 0.0f ? v : 0.0f);
        }
        return maximum > 0.0f ? v * maximum : (maximum < 0.0f ? v : 0.0f);
    };
    const auto tangent = [&](const float v, const float minimum, const float maximum, const float sign)
    {
        const float turns = math::HalfAngleTurns(angle(v, minimum, maximum));
        const float t = math::SinTurns(turns) / math::CosTurns(turns);
        // The sign is applied to the finished tangent, not to the muscle value: negating the value
        // first would choose the other limit.
        return sign < 0.0f ? -t : t;
    };
    // The last set lies far outside -1 to 1 and shows that values are not clamped: -3 with minimum
    // -0.5 becomes an angle of -1.5.
    for (const float4 muscles :
         {float4{-0.8f, -0.6f, -0.3f, 0.0f}, float4{0.9f, 0.7f, 0.4f, 0.0f}, float4{-3.0f, 5.0f, 0.0f, 0.0f}})
    {
        MusclesToRotation(bone.skeleton(), *bone.pose, muscles, 1);
        // The half-angle tangents are the vector part over a w of 1, and normalizing makes that a
        // unit quaternion.
        const float4 core =
            math::QuatNormalize({tangent(muscles.x, -0.5f, 0.75f, 1.0f), tangent(muscles.y, 0.25f, -0.4f, -1.0f),
                                 tangent(muscles.z, 0.0f, 0.0f, 1.0f), 1.0f});
        const float4 expected = InFrame(bone, core);
        EXPECT_EQ(std::memcmp(&bone.pose->m_X[1].q, &expected, sizeof(float4)), 0) << muscles.x << ", " << muscles.y;
    }
}

TEST(ZivizadMuscleAxesTests, MusclesOfARotationTurnBackIntoIt)
{
    struct Case
    {
        int32_t type;
        float tolerance;
    };
    // Type 3 is allowed fifteen times the error of the others, 3e-3 against 2e-4.
    const Case cases[] = {{0, 2e-4f}, {1, 2e-4f}, {2, 2e-4f}, {3, 3e-3f}, {7, 2e-4f}};
    const float4 rotations[] = {
        math::kQuaternionIdentity,
        AxisAngle(math::QuatNormalize({1.0f, 0.2f, -0.3f, 0.0f}), 0.9f),
        AxisAngle(math::QuatNormalize({-0.3f, 1.0f, 0.5f, 0.0f}), 1.4f),
        AxisAngle(math::QuatNormalize({0.1f, -0.2f, 1.0f, 0.0f}), -0.6f),
    };
    for (const Case& c : cases)
    {
        OneBone bone(c.type);
        for (const float4 core : rotations)
        {
            const float4 q = InFrame(bone, core);
            bone.pose->m_X[1].q = q;
            const float4 muscles = RotationToMuscles(bone.skeleton(), *bone.pose, 1);
            EXPECT_EQ(muscles.w, 0.0f);
            // Clearing the rotation proves that MusclesToRotation writes it, as a call that did
            // nothing would otherwise pass. The translation set next must come through unchanged,
            // hence its tolerance of 0.
            bone.pose->m_X[1] = math::XformIdentity();
            bone.pose->m_X[1].t = {1.0f, 2.0f, 3.0f, 0.0f};
            MusclesToRotation(bone.skeleton(), *bone.pose, muscles, 1);
            // The way through muscles may return the negated quaternion, so the sign is matched
            // before comparing.
            ExpectFloat4Near(SameHemisphere(bone.pose->m_X[1].q, q), q, c.tolerance);
            ExpectFloat4Near(bone.pose->m_X[1].t, {1.0f, 2.0f, 3.0f, 0.0f}, 0.0f);
        }
    }
}

TEST(ZivizadMuscleAxesTests, SignsNegateAxesExceptForEulerAxes)
{
    const float4 core = AxisAngle(math::QuatNormalize({0.4f, 0.5f, -0.6f, 0.0f}), 0.8f);
    for (const int32_t type : {0, 1, 2, 3})
    {
        OneBone plain(type);
        OneBone flipped(type, {-1.0f, 1.0f, -1.0f, 1.0f});
        // One rotation serves both poses because the two bones differ only in their signs, not in
        // their pre and post rotations.
        plain.pose->m_X[1].q = flipped.pose->m_X[1].q = InFrame(plain, core);
        const float4 a = RotationToMuscles(plain.skeleton(), *plain.pose, 1);
        const float4 b = RotationToMuscles(flipped.skeleton(), *flipped.pose, 1);
        // Only x and z carry a sign of -1, so y has to agree for each type, and Euler axes must
        // ignore the signs altogether.
        const float flip = type == kAxesEuler ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(b.x, flip * a.x) << type;
        EXPECT_FLOAT_EQ(b.y, a.y) << type;
        EXPECT_FLOAT_EQ(b.z, flip * a.z) << type;

        MusclesToRotation(plain.skeleton(), *plain.pose, a, 1);
        // Both bones get the muscles of the plain one. Where signs count, the flipped bone must
        // end at a clearly different rotation; with its own muscles it would return to the same
        // one.
        MusclesToRotation(flipped.skeleton(), *flipped.pose, a, 1);
        const float4 pq = plain.pose->m_X[1].q;
        const float4 fq = flipped.pose->m_X[1].q;
        if (type == kAxesEuler)
        {
            ExpectFloat4Near(fq, pq, 0.0f);
        }
        else
        {
            EXPECT_GT(math::Length3(fq - pq), 0.05f) << type;
        }
    }
}

TEST(ZivizadMuscleAxesTests, EulerAxesInGimbalLockGiveNoZTurn)
{
    OneBone bone(kAxesEuler);
    // Ry(90 degrees) after a turn about x: the z and x turns share one axis.
    const float4 core =
        math::QuatMul(AxisAngle({0.0f, 1.0f, 0.0f, 0.0f}, 1.5707964f), AxisAngle({1.0f, 0.0f, 0.0f, 0.0f}, 0.5f));
    bone.pose->m_X[1].q = InFrame(bone, core);
    const float4 muscles = RotationToMuscles(bone.skeleton(), *bone.pose, 1);
    // Only the combined turn about the shared axis is defined here, and the split between x and z
    // is a matter of choice. The conversion must settle on a z of exactly 0.
    EXPECT_EQ(muscles.z, 0.0f);
    // Only the size of the y angle is tested, with room for the error of the approximated
    // functions.
    EXPECT_NEAR(std::fabs(muscles.y), 1.5707964f, 0.003f);
}

TEST(ZivizadMuscleAxesTests, ANodeWithoutMusclesUsesHalfTangentsAndATinyW)
{
    SkeletonBuilder builder{{-1, 0}};
    CountingAllocator allocator;
    SkeletonPose* const pose = CreateSkeletonPose(builder.skeleton, allocator);
    pose->m_X[1].q = {0.6f, 0.8f, 0.0f, 0.0f};
    const float4 muscles = RotationToMuscles(builder.skeleton, *pose, 1);
    // Muscles are x / w and y / w here. With w at 0 the divisor becomes 0.000001, so 0.6 turns
    // into about 600000 instead of infinity.
    EXPECT_EQ(muscles.x, 0.6f / 0.000001f);
    EXPECT_EQ(muscles.y, 0.8f / 0.000001f);
    EXPECT_EQ(muscles.w, 0.0f);

    // The reverse path puts the value over a w of 1 and normalizes, with no limits or frame
    // involved.
    MusclesToRotation(builder.skeleton, *pose, {0.5f, 0.0f, 0.0f, 0.0f}, 1);
    ExpectFloat4Near(pose->m_X[1].q, math::QuatNormalize({0.5f, 0.0f, 0.0f, 1.0f}), 1e-6f);

    float4 rotation = {0.0f, 0.6f, 0.0f, 0.8f};
    const float4 passed = {9.0f, 8.0f, 7.0f, 6.0f};
    // Without axes there is no twist to align: the last argument comes straight back and the
    // rotation stays as it was.
    ExpectFloat4Near(AlignTwistAxis(builder.skeleton, math::kQuaternionIdentity, rotation, 1, passed), passed, 0.0f);
    ExpectFloat4Near(rotation, {0.0f, 0.6f, 0.0f, 0.8f}, 0.0f);
    DestroySkeletonPose(pose, allocator);
}

TEST(ZivizadMuscleAxesTests, AlignTwistAxisKeepsTheBoneDirectionOfTheReference)
{
    OneBone bone(1);
    const float4 reference = AxisAngle({0.0f, 0.0f, 1.0f, 0.0f}, 0.7f);
    float4 rotation = AxisAngle(math::QuatNormalize({0.3f, 1.0f, 0.0f, 0.0f}), 1.1f);
    AlignTwistAxis(bone.skeleton(), reference, rotation, 1, {});
    const float4 post = bone.axes[0].m_PostQ;
    // Only the x axis of the rotation times post is compared, because the call may change the turn
    // about that axis freely. The rotation is updated in place, and the return value is not needed
    // here.
    ExpectFloat4Near(QuatAxisX(math::QuatMul(rotation, post)), QuatAxisX(math::QuatMul(reference, post)), 2e-6f);
}

namespace
{
// The left leg of the synthetic human, with its poses.
struct Leg
{
    HumanBuilder human;
    CountingAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(human.skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(human.skeleton, allocator);
    int32_t upper = human.Node(bone::LeftUpperLeg);
    int32_t middle = human.Node(bone::LeftLowerLeg);
    int32_t end = human.Node(bone::LeftFoot);

    Leg()
    {
        CopyPose(human.pose, *local);
        LocalToGlobalPose(human.skeleton, *local, *global);
    }
    ~Leg()
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
    }

    // Reads the global pose, so the result is out of date after a change to the local pose until
    // LocalToGlobalPose has run.
    float4 Position(const int32_t node) const { return global->m_X[static_cast<uint32_t>(node)].t; }
    float Length() const
    {
        return math::Length3(Position(middle) - Position(upper)) + math::Length3(Position(end) - Position(middle));
    }
    // Returns a copy, which lets a test keep the pose from before a call that changes it.
    std::vector<xform> Local() const { return {local->m_X.begin(), local->m_X.end()}; }
};
} // namespace

TEST(ZivizadMuscleAxesTests, StretchLimbLengthensOnlyBeyondTheStretchBand)
{
    struct Case
    {
        float reach; // goal distance over the limb length
        float factor;
    };
    const float g = 0.1f;
    // With g at 0.1 a reach of 0.9 still leaves the limb alone, a reach of 1 adds a quarter of g,
    // which is 0.025, and from 1.2 on the whole g is added. At a reach of 3 the limb thus stays
    // well short of the goal.
    const Case cases[] = {{0.5f, 1.0f}, {0.9f, 1.0f}, {1.0f, 1.025f}, {1.2f, 1.0f + g}, {3.0f, 1.0f + g}};
    for (const Case& c : cases)
    {
        Leg leg;
        const std::vector<xform> before = leg.Local();
        // The goal lies straight below the hip, at a distance measured with the limb's length
        // before any stretch.
        const float4 goal = leg.Position(leg.upper) + float4{0.0f, -c.reach * leg.Length(), 0.0f, 0.0f};
        StretchLimb(leg.human.skeleton, leg.upper, leg.middle, leg.end, goal, {g, g, g, g}, *leg.local, *leg.global);
        if (c.factor == 1.0f)
        {
            // Below the band the pose must be untouched to the bit, not just close to it.
            EXPECT_TRUE(SameXforms(leg.Local(), before)) << c.reach;
            continue;
        }
        const xform& middle = leg.local->m_X[static_cast<uint32_t>(leg.middle)];
        const xform& end = leg.local->m_X[static_cast<uint32_t>(leg.end)];
        const float4 middleBefore = before[static_cast<size_t>(leg.middle)].t;
        if (c.factor == 1.0f + g)
        {
            // Stretching scales the local translations of the middle and end nodes by the same
            // factor, so both segments grow in proportion.
            ExpectFloat4Near(middle.t, middleBefore * (1.0f + g), 0.0f);
            ExpectFloat4Near(end.t, before[static_cast<size_t>(leg.end)].t * (1.0f + g), 0.0f);
        }
        else
        {
            ExpectFloat4Near(middle.t, middleBefore * c.factor, 1e-6f);
        }
    }
}

TEST(ZivizadMuscleAxesTests, SolveLimbReachesAReachableGoalAndWeightZeroKeepsThePose)
{
    // The polynomial arccosine makes a deep bend's error larger.
    struct Case
    {
        float4 goal;
        float tolerance; // of the limb length
    };
    const Case cases[] = {
        {{0.3f, 0.35f, 0.3f, 0.0f}, 3e-4f}, {{0.05f, 0.2f, 0.25f, 0.0f}, 3e-4f}, {{-0.1f, 0.5f, -0.2f, 0.0f}, 6e-4f}};
    for (const Case& c : cases)
    {
        const float4 goal = c.goal;
        Leg leg;
        SolveLimb(leg.human.skeleton, leg.upper, leg.middle, leg.end, goal, *leg.local, *leg.global,
                  {1.0f, 1.0f, 1.0f, 1.0f});
        // Rebuilding the global pose from the local one makes the check depend on the local
        // rotations alone, whatever the solver left in the global pose.
        LocalToGlobalPose(leg.human.skeleton, *leg.local, *leg.global);
        EXPECT_LT(math::Length3(leg.Position(leg.end) - goal), c.tolerance * leg.Length())
            << goal.x << ", " << goal.y << ", " << goal.z;

        Leg still;
        const std::vector<xform> before = still.Local();
        SolveLimb(still.human.skeleton, still.upper, still.middle, still.end, goal, *still.local, *still.global, {});
        const std::vector<xform> after = still.Local();
        for (size_t i = 0; i < before.size(); ++i)
        {
            // A weight of zero may still cost some rounding, so unlike an unstretched limb this
            // pose is compared with a small tolerance.
            ExpectXformNear(after[i], before[i], 2e-6f);
        }
    }
}

TEST(ZivizadMuscleAxesTests, SolveLimbOnAStraightLimbStaysFinite)
{
    Leg leg;
    // Straighten the knee: the limb then has no bending plane of its own.
    leg.local->m_X[static_cast<uint32_t>(leg.middle)].t = {0.0f, -0.45f, 0.0f, 0.0f};
    leg.local->m_X[static_cast<uint32_t>(leg.end)].t = {0.0f, -0.45f, 0.0f, 0.0f};
    LocalToGlobalPose(leg.human.skeleton, *leg.local, *leg.global);
    // With both segments on one line their cross product is zero, and normalizing that without a
    // fallback would give NaN. The test asks only for finite rotations, not for the goal to be
    // reached.
    SolveLimb(leg.human.skeleton, leg.upper, leg.middle, leg.end, {0.3f, 0.4f, 0.3f, 0.0f}, *leg.local, *leg.global,
              {1.0f, 1.0f, 1.0f, 1.0f});
    for (const xform& x : leg.Local())
    {
        EXPECT_TRUE(std::isfinite(x.q.x) && std::isfinite(x.q.y) && std::isfinite(x.q.z) && std::isfinite(x.q.w));
    }
}

TEST(ZivizadMuscleAxesTests, ApplyLimbHintTurnsTowardTheHintOutsideItsDeadBand)
{
    struct Case
    {
        const char* name;
        float kneeForward; // the knee's offset from the hip-foot line
        float4 hint;
        bool turns;
    };
    // The band passed below is 0.05. A knee offset of 0.04 lies inside it and 0.2 lies beyond its
    // double, 0.1. In the second case the knee is far enough out, so only the hint's lack of a
    // sideways direction prevents the turn.
    const Case cases[] = {
        {"knee on the line", 0.0f, {0.5f, 0.5f, 0.0f, 0.0f}, false},
        {"hint on the line", 0.1f, {-0.1f, 0.2f, 0.0f, 0.0f}, false},
        {"knee within the dead band", 0.04f, {0.5f, 0.5f, 0.0f, 0.0f}, false},
        {"knee beyond twice the band", 0.2f, {0.5f, 0.5f, 0.0f, 0.0f}, true},
    };
    for (const Case& c : cases)
    {
        Leg leg;
        leg.local->m_X[static_cast<uint32_t>(leg.middle)].t = {0.0f, -0.45f, c.kneeForward, 0.0f};
        // The z offsets cancel and the two translations add up to (0, -0.9, 0), so moving the knee
        // forward does not tilt the line from hip to foot while the joints are unrotated.
        leg.local->m_X[static_cast<uint32_t>(leg.end)].t = {0.0f, -0.45f, -c.kneeForward, 0.0f};
        LocalToGlobalPose(leg.human.skeleton, *leg.local, *leg.global);
        const std::vector<xform> before = leg.Local();
        ApplyLimbHint(leg.human.skeleton, leg.upper, leg.middle, leg.end, c.hint, *leg.local, *leg.global, 1.0f, 0.05f);
        if (!c.turns)
        {
            EXPECT_TRUE(SameXforms(leg.Local(), before)) << c.name;
            continue;
        }
        // With the full weight the knee swings into the plane of the limb and the hint.
        LocalToGlobalPose(leg.human.skeleton, *leg.local, *leg.global);
        const float4 u = leg.Position(leg.upper);
        // QuatNormalize serves as a vector normalizer here, which works as long as the w of the
        // difference is 0.
        const float4 axis = math::QuatNormalize(leg.Position(leg.end) - u);
        const float4 toKnee = leg.Position(leg.middle) - u;
        const float4 toHint = c.hint - u;
        // Removing the part along the axis leaves the offset at right angles to the limb, and the
        // same is done for the hint.
        const float4 knee = toKnee - axis * math::Dot3(toKnee, axis);
        const float4 hint = toHint - axis * math::Dot3(toHint, axis);
        // This is the cosine between the two offsets. A knee in the right plane but on the side
        // away from the hint would give -1, and 1e-5 allows an angle of about 0.0045 radians.
        EXPECT_NEAR(math::Dot3(knee, hint) / (math::Length3(knee) * math::Length3(hint)), 1.0f, 1e-5f) << c.name;
    }
}
