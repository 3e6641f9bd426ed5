/*
 * Checks muscle clip sampling and root motion against numbers worked out by hand, or against a
 * slower reference such as std::modf or repeated multiplication. The cases follow the path of the
 * data: normalized time becomes clip time and whole cycles, curves become transforms or a human
 * pose, the transforms at two times become a delta, and the delta over deltaTime becomes
 * velocities, which are then summed or blended. Clips are built from short lists of slot, start
 * value and stop value, so a sampled number can be followed back to its curve. Several cases write
 * into an output that already holds other values, so a field left stale shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/ClipRootMotion.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tests/Runtime/Animation/Support/MuscleClip.h"
#include "Tests/Runtime/Animation/Zivizad/ZivizadExpect.h"
#include "Tools/AnimationData/ClipBuilder.h"

using namespace zivizad;
using zivizad::math::float4;
using zivizad::math::xform;

namespace
{
xform Translation(const float x)
{
    return {{x, 0.0f, 0.0f, 0.0f}, math::kQuaternionIdentity, math::kUnitScale};
}

RootMotionOutput FreshOutput()
{
    RootMotionOutput output;
    RootMotionOutputInit(output);
    return output;
}

// Every field bit for bit (the padding after deltaTime is not compared).
bool BitEqual(const RootMotionOutput& a, const RootMotionOutput& b)
{
    // The byte range runs from velocity to the end of rightFootSpeedQ, so it relies on these being
    // the first field after deltaTime and the last one of the struct. A field placed behind
    // rightFootSpeedQ would go uncompared until this end is moved.
    const size_t first = offsetof(RootMotionOutput, velocity);
    const size_t last = offsetof(RootMotionOutput, rightFootSpeedQ) + sizeof(float);
    return a.deltaTime == b.deltaTime && std::memcmp(reinterpret_cast<const char*>(&a) + first,
                                                     reinterpret_cast<const char*>(&b) + first, last - first) == 0;
}

// Fills an output with values that differ by seed, so a field taken from the wrong operand is
// noticed. rightFootSpeedQ has the opposite sign of leftFootSpeedT on purpose: with seeds 2 and 4
// the larger left speed is in one record and the larger right speed in the other.
RootMotionOutput SampleMotion(const float seed)
{
    RootMotionOutput output = FreshOutput();
    output.velocity = {seed, 1.0f, 2.0f, 0.0f};
    output.angularVelocity = {0.0f, seed, 0.0f, 0.0f};
    output.gravityWeight = seed;
    output.horizontalWeight = 0.5f * seed;
    output.motionX = {{seed, 0, 0, 0}, math::QuatNormalize({0.1f * seed, 0.2f, 0.0f, 0.9f}), {2, 2, 2, 1}};
    output.prevRootX = output.motionX;
    output.leftFootSpeedT = seed;
    output.rightFootSpeedQ = -seed;
    return output;
}
} // namespace

TEST(ZivizadMuscleClipTests, ClipTimeFromNormalizedTime)
{
    struct Case
    {
        bool loop;
        float time;
        float offset;
        float speed;
        float expectedX;
        float expectedCycles;
    };
    // Looping wraps -0.25 to 0.75, while without looping it clamps to 0. With offset 0.5 a looping
    // 0.75 becomes 1.25, so x is 0.25; without looping x stays 0.75, and cycles is 1 in both. A
    // speed of -0.0 counts as backwards because of its sign, so 0.2 reads as 1 - 0.2 = 0.8.
    const Case cases[] = {
        {true, -0.25f, 0.0f, 1.0f, 0.75f, -0.0f}, {false, -0.25f, 0.0f, 1.0f, 0.0f, -0.0f},
        {true, 0.75f, 0.5f, 1.0f, 0.25f, 1.0f},   {false, 0.75f, 0.5f, 1.0f, 0.75f, 1.0f},
        {true, 0.2f, 0.0f, -0.0f, 0.8f, 0.0f},    {true, 2.5f, 0.0f, -2.0f, 0.5f, 2.0f},
    };
    for (const Case& c : cases)
    {
        float x = -1.0f;
        float cycles = -1.0f;
        // Start 1 and stop 3 map x to 1 + 2 * x, so an x of 0.75 gives clip time 2.5.
        const float clipTime = ComputeClipTime(c.loop, c.time, 1.0f, 3.0f, c.offset, c.speed, c.time < 0.0f, x, cycles);
        EXPECT_NEAR(x, c.expectedX, 1e-6f) << c.time << " loop " << c.loop;
        EXPECT_EQ(cycles, c.expectedCycles) << c.time;
        EXPECT_NEAR(clipTime, 1.0f + 2.0f * c.expectedX, 1e-6f);
    }
}

// The inline split must give the library's bytes: signed zeros, integers, the last floats
// with a fraction, the first without, infinities and NaN.
TEST(ZivizadMuscleClipTests, WholeCyclesSplitAsModf)
{
    const float inf = std::numeric_limits<float>::infinity();
    // From 2^23 = 8388608 upwards a float has no bits left for a fraction, which is why the list
    // steps across that value. 3.0e38 is whole as well, but far too large for a conversion to an
    // integer type.
    const float values[] = {0.0f,        -0.0f,   1e-40f, -1e-40f,    0.25f,        -0.25f,     1.0f,
                            -2.0f,       3.75f,   -3.75f, 8388607.5f, -8388607.5f,  8388608.0f, -8388608.0f,
                            16777218.0f, 3.0e38f, inf,    -inf,       std::nanf("")};
    for (const float value : values)
    {
        // Both results start at 1, so a split that leaves whole unwritten fails for most of the
        // values.
        float whole = 1.0f;
        float expectedWhole = 1.0f;
        const float fraction = SplitWholeCycles(value, whole);
        const float expected = std::modf(value, &expectedWhole);
        // Bytes are compared because == would take -0.0 for 0.0 and would reject NaN against
        // itself.
        EXPECT_EQ(std::memcmp(&fraction, &expected, sizeof(float)), 0) << value;
        EXPECT_EQ(std::memcmp(&whole, &expectedWhole, sizeof(float)), 0) << value;
    }
}

TEST(ZivizadMuscleClipTests, TransformsFromCurvesAndStoredValues)
{
    // Seven slots describe one transform: t.x, t.y, t.z, then q.x, q.y, q.z, q.w. kRootTSlot + 4
    // is therefore RootQ.y, and kMotionTSlot + 2 is MotionT.z. Halfway through the clip RootT.x is
    // 1 and RootQ.y is 0.5.
    MuscleClip clip({{kRootTSlot, 0.0f, 2.0f}, {kRootTSlot + 4, 0.0f, 1.0f}, {kMotionTSlot + 2, 1.0f, 3.0f}});
    const xform root = SampleRootX(clip.constant, *clip.memory, 0.5f);
    ExpectFloat4Near(root.t, {1.0f, 0.0f, 0.0f, 0.0f}, 1e-5f);
    // RootQ.y 0.5 with no RootQ.w curve (read as 1), normalized.
    ExpectFloat4Near(root.q, math::QuatNormalize({0.0f, 0.5f, 0.0f, 1.0f}), 1e-5f);
    ExpectFloat4Near(GetRootStopX(clip.constant).t, {2.0f, 0.0f, 0.0f, 0.0f});
    ExpectFloat4Near(GetMotionStartX(clip.constant).t, {0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(HasMotionCurves(clip.constant));
    EXPECT_TRUE(HasRootCurves(clip.constant));

    // With no root curves the translation reads as 0 and the rotation as (0, 0, 0, 1), since a
    // missing w counts as 1.
    MuscleClip rootless({{kMotionTSlot, 0.0f, 1.0f}});
    EXPECT_FALSE(HasRootCurves(rootless.constant));
    ExpectFloat4Near(SampleRootX(rootless.constant, *rootless.memory, 0.3f).q, math::kQuaternionIdentity,
                     kRenormalizedUlp);

    // An index past the stored deltas reads as a missing curve.
    rootless.constant.m_IndexArray[kRootTSlot + 6] = 5;
    // Here the fallback differs by component: t.x must read as 0 and q.w as 1, which together give
    // the identity.
    rootless.constant.m_IndexArray[kRootTSlot] = 5;
    const xform missing = GetRootStartX(rootless.constant);
    ExpectXformNear(missing, math::XformIdentity(), kRenormalizedUlp);
}

TEST(ZivizadMuscleClipTests, HumanPoseFromValuesReadsEverySlotKind)
{
    ClipMuscleConstant constant;
    std::vector<float> values(8);
    for (size_t i = 0; i < values.size(); ++i)
    {
        // Value i is i + 0.5, so a number found in the pose tells which index it came from, and
        // none of them can be confused with the 0 of a missing curve.
        values[i] = 0.5f + static_cast<float>(i);
    }
    constant.m_IndexArray[kRootTSlot + 1] = 0;
    // A goal takes seven slots, three for translation and four for rotation, so 7 * 3 is the x
    // translation of goal 3. A translation DoF takes three, so 3 * 6 + 2 below is the z of entry
    // 6.
    constant.m_IndexArray[kFirstGoalSlot + 7 * 3] = 1;
    constant.m_IndexArray[kFirstMuscleSlot + 51] = 2;
    constant.m_IndexArray[kFirstLeftFingerSlot + 19] = 3;
    constant.m_IndexArray[kFirstRightFingerSlot] = 4;
    constant.m_IndexArray[kFirstTDoFSlot + 3 * 6 + 2] = 5;
    constant.m_IndexArray[kFirstMuscleSlot] = 40; // past the values: missing

    HumanPose pose;
    HumanPoseReset(pose);
    // Scale and weight of a goal have no curve slot. They are set to unusual values first, to show
    // that filling the pose leaves them alone.
    pose.m_GoalArray[3].m_X.s = {2, 2, 2, 2};
    pose.m_GoalArray[3].m_WeightR = 0.75f;
    HumanPoseFromCurveValues(constant, values.data(), static_cast<uint32_t>(values.size()), pose);
    EXPECT_EQ(pose.m_RootX.t.y, 0.5f);
    EXPECT_EQ(pose.m_GoalArray[3].m_X.t.x, 1.5f);
    ExpectFloat4Near(pose.m_GoalArray[3].m_X.s, {2, 2, 2, 2}, 0.0f);
    EXPECT_EQ(pose.m_GoalArray[3].m_WeightR, 0.75f);
    EXPECT_EQ(pose.m_DoFArray[51], 2.5f);
    EXPECT_EQ(pose.m_DoFArray[0], 0.0f);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[19], 3.5f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[0], 4.5f);
    ExpectFloat4Near(pose.m_TDoFArray[6], {0.0f, 0.0f, 5.5f, 0.0f}, 0.0f);

    // Three deltas cover indices 0 to 2. Muscle 51 uses index 2 and gets the start value -1, not
    // the stop value 9. Finger 19 uses index 3, now past the end, so its earlier 3.5 must be
    // replaced by 0.
    std::vector<ValueDelta> deltas(3, ValueDelta{-1.0f, 9.0f});
    HumanPoseFromDeltaStart(constant, deltas.data(), 3, pose);
    EXPECT_EQ(pose.m_DoFArray[51], -1.0f);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[19], 0.0f);
}

TEST(ZivizadMuscleClipTests, PowersAndCycleDeltas)
{
    const xform step = {{0.5f, 0.0f, 0.25f, 0.0f}, math::QuatNormalize({0.05f, 0.2f, 0.0f, 1.0f}), {3, 3, 3, 1}};
    // Zero and negative powers give the identity; a negative power is not an inverse.
    for (const int64_t n : {int64_t{0}, int64_t{-3}})
    {
        ExpectXformNear(XformPower(step, n), math::XformIdentity(), 0.0f);
    }
    ExpectXformNear(XformPower(step, 1), step, 0.0f);
    // The reference is built by n - 1 multiplications and starts with unit scale, although step
    // itself has scale 3. The power 1 above returns step as it is, scale included.
    xform product = {step.t, step.q, math::kUnitScale};
    for (int n = 2; n <= 64; ++n)
    {
        product = math::XformMulRigid(product, step);
        ExpectXformNear(XformPower(step, n), product, 1e-5f);
    }
    // At this exponent small errors in the quaternion's length would multiply up, so the result
    // has to remain normalized and finite.
    const xform million = XformPower(step, 1000000);
    EXPECT_NEAR(math::Dot(million.q, million.q), 1.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(million.t.x));

    const xform start = math::XformIdentity();
    const xform stop = Translation(1.0f);
    // The first argument is the later transform. With no cycle crossed the delta is 0.25 - 0.75 =
    // -0.5. Each crossed cycle adds the clip's full travel of 1, so one gives 0.5 and three give
    // 2.5.
    EXPECT_NEAR(CycleDeltaX(Translation(0.25f), Translation(0.75f), start, stop, 0).t.x, -0.5f, 1e-6f);
    EXPECT_NEAR(CycleDeltaX(Translation(0.25f), Translation(0.75f), start, stop, 1).t.x, 0.5f, 1e-6f);
    EXPECT_NEAR(CycleDeltaX(Translation(0.25f), Translation(0.75f), start, stop, 3).t.x, 2.5f, 1e-6f);

    EXPECT_EQ(CyclesCrossed(3.0f, 0.0f), 3);
    EXPECT_EQ(CyclesCrossed(NAN, 0.0f), 0);
    // The difference of 2e30 does not fit in an int64_t, where a plain conversion is undefined
    // behavior. The count must still come out large and positive.
    EXPECT_GT(CyclesCrossed(1e30f, -1e30f), int64_t{1} << 60);
}

TEST(ZivizadMuscleClipTests, VelocitiesFromADelta)
{
    RootMotionOutput output = FreshOutput();
    const xform delta = {{1.0f, 0.0f, 0.0f, 0.0f}, kQuarterY, math::kUnitScale};
    output.deltaTime = 0.5f;
    SetVelocities(output, delta);
    ExpectFloat4Near(output.velocity, {2.0f, 0.0f, 0.0f, 0.0f});
    // A quarter turn over half a second, within the arcsine approximation.
    EXPECT_NEAR(output.angularVelocity.y, 3.14159f, 2e-3f);

    // With no time elapsed both velocities are exactly 0 instead of a division by zero. The output
    // still holds the values from the call above, so they have to be overwritten.
    output.deltaTime = 0.0f;
    SetVelocities(output, delta);
    ExpectFloat4Near(output.velocity, {0, 0, 0, 0}, 0.0f);
    ExpectFloat4Near(output.angularVelocity, {0, 0, 0, 0}, 0.0f);
}

TEST(ZivizadMuscleClipTests, GenericRootMotionWithoutCurvesOrSpeed)
{
    MuscleClip none({});
    RootMotionOutput output = SampleMotion(3.0f);
    // A clip without curves clears the motion but does not write deltaTime, so the 0.7 set here
    // must come back unchanged.
    output.deltaTime = 0.7f;
    ClipSampleInput input;
    input.previousTime = 0.1f;
    input.time = 0.4f;
    EvaluateClipRootMotion(none.constant, input, output, *none.memory);
    EXPECT_EQ(output.deltaTime, 0.7f);
    ExpectFloat4Near(output.velocity, {0, 0, 0, 0}, 0.0f);
    ExpectXformNear(output.motionX, math::XformIdentity(), 0.0f);

    MuscleClip moving({{kRootTSlot, 0.0f, 2.0f}});
    // Speed 0 on a clip that does have curves writes deltaTime, replacing the 0.7 with 0, and
    // gives no velocity even though the two times differ.
    input.speed = 0.0f;
    EvaluateClipRootMotion(moving.constant, input, output, *moving.memory);
    EXPECT_EQ(output.deltaTime, 0.0f);
    ExpectFloat4Near(output.velocity, {0, 0, 0, 0}, 0.0f);

    input.speed = 1.0f;
    // Equal times at normal speed are the other way to get no elapsed time.
    input.previousTime = input.time;
    EvaluateClipRootMotion(moving.constant, input, output, *moving.memory);
    ExpectFloat4Near(output.velocity, {0, 0, 0, 0}, 0.0f);
    ExpectFloat4Near(output.angularVelocity, {0, 0, 0, 0}, 0.0f);
}

TEST(ZivizadMuscleClipTests, GenericRootMotionOptions)
{
    const float4 at90 = OrientationOffsetRotation(90.0f);
    ExpectFloat4Near(at90, kQuarterY, 1e-6f);
    // 450 and -270 degrees are the same turn as 90, but their half angles, 225 and -135 degrees,
    // would give the negated quaternion. The component by component comparison therefore needs the
    // angle brought into one turn first.
    ExpectFloat4Near(OrientationOffsetRotation(450.0f), at90, 1e-6f);
    ExpectFloat4Near(OrientationOffsetRotation(-270.0f), at90, 1e-6f);

    // A root turning half a turn about y over the clip.
    MuscleClip turning({{kRootTSlot + 4, 0.0f, 1.0f}, {kRootTSlot + 2, 0.0f, 1.0f}});
    // The clip starts without rotation, so the start transform shows the offset alone: a quarter
    // turn about y, raised by the level of 0.5.
    turning.constant.m_OrientationOffsetY = 90.0f;
    turning.constant.m_Level = 0.5f;
    ClipSampleInput input;
    input.previousTime = 0.0f;
    input.time = 0.5f;
    RootMotionOutput output = FreshOutput();
    EvaluateClipRootMotion(turning.constant, input, output, *turning.memory);
    ExpectFloat4Near(output.motionStartX.q, kQuarterY, 1e-6f);
    EXPECT_NEAR(output.motionStartX.t.y, 0.5f, 1e-6f);
    // RootQ.y 0.5 with w read as 1 is a turn of 2 * atan(0.5), about 0.93 radians, within half a
    // second. That is about 1.85 radians per second, well above the bound.
    EXPECT_GT(output.angularVelocity.y, 0.5f);

    // With this flag the turn is kept out of the root motion: the angular velocity is 0 and the
    // motion rotation stays exactly at its start value.
    turning.constant.m_LoopBlendOrientation = true;
    EvaluateClipRootMotion(turning.constant, input, output, *turning.memory);
    ExpectFloat4Near(output.angularVelocity, {0, 0, 0, 0}, 0.0f);
    ExpectFloat4Near(output.motionX.q, output.motionStartX.q, 0.0f);

    // From no turn to a half turn: the delta's w is exactly 0 and reads as 0.000001.
    MuscleClip flip({{kRootTSlot + 4, 0.0f, 1.0f}, {kRootTSlot + 6, 1.0f, 0.0f}});
    // previousTime is still 0, so the delta spans the whole clip: half a turn in one second, which
    // is pi.
    input.time = 1.0f;
    EvaluateClipRootMotion(flip.constant, input, output, *flip.memory);
    EXPECT_TRUE(std::isfinite(output.angularVelocity.y));
    EXPECT_NEAR(output.angularVelocity.y, 3.14159f, 5e-3f);
}

TEST(ZivizadMuscleClipTests, GenericRootMotionAcrossALoopBoundary)
{
    MuscleClip clip({{kRootTSlot, 0.0f, 2.0f}});
    clip.constant.m_LoopTime = true;
    ClipSampleInput input;
    input.previousTime = 0.9f;
    input.time = 1.1f;
    RootMotionOutput output = FreshOutput();
    EvaluateClipRootMotion(clip.constant, input, output, *clip.memory);
    // 1.8 to the cycle's end at 2, then 0.2 into the next: 0.4 over 0.2 s.
    EXPECT_NEAR(output.deltaTime, 0.2f, 1e-6f);
    EXPECT_NEAR(output.velocity.x, 2.0f, 1e-4f);

    // The same boundary is now crossed from 1.1 back to 0.9 at negative speed. The duration and
    // the velocity keep their magnitudes and both change sign.
    input.speed = -1.0f;
    input.previousTime = 1.1f;
    input.time = 0.9f;
    EvaluateClipRootMotion(clip.constant, input, output, *clip.memory);
    EXPECT_NEAR(output.deltaTime, -0.2f, 1e-6f);
    EXPECT_NEAR(output.velocity.x, -2.0f, 1e-4f);
}

TEST(ZivizadMuscleClipTests, MotionOutputSumsAndBlends)
{
    const HumanPoseMask full = FullHumanPoseMask();
    RootMotionOutput sum = SampleMotion(9.0f);
    // The sum begins with the values of seed 9, so the zeros expected further down in
    // horizontalWeight and leftFootSpeedT come from this call.
    RootMotionOutputClearForSum(sum);
    RootMotionOutput a = SampleMotion(1.0f);
    RootMotionOutput b = SampleMotion(1.0f);
    // Added as it stands, the negated quaternion would cancel the first one and leave 0. The sum
    // has to flip it to the side of what is already accumulated, which gives 0.25 + 0.25 = 0.5
    // times the rotation.
    b.motionX.q = -b.motionX.q; // the same rotation with the other sign
    RootMotionOutputAdd(sum, a, true, false, full, 0.25f);
    RootMotionOutputAdd(sum, b, true, false, full, 0.25f);
    const float4 accumulated = sum.motionX.q;
    ExpectFloat4Near(accumulated, a.motionX.q * 0.5f, 1e-6f);
    // The weights added up to 0.5, so the missing 0.5 is filled with the identity rotation, (0, 0,
    // 0, 0.5), before normalizing.
    RootMotionOutputFinish(sum, true, false, full, 0.5f);
    ExpectFloat4Near(sum.motionX.q, math::QuatNormalize(accumulated + float4{0, 0, 0, 0.5f}), 1e-6f);
    EXPECT_NEAR(sum.gravityWeight, 1.0f, 1e-6f);
    EXPECT_EQ(sum.horizontalWeight, 0.0f); // no human flag: the tail is never touched
    EXPECT_EQ(sum.leftFootSpeedT, 0.0f);

    const RootMotionOutput source = SampleMotion(4.0f);
    RootMotionOutput blended = SampleMotion(2.0f);
    RootMotionOutput copied = SampleMotion(2.0f);
    // A blend at full weight has to match a plain copy bit for bit, so not even a rounding error
    // from interpolating is accepted.
    RootMotionOutputBlend(blended, source, true, true, full, 1.0f);
    RootMotionOutputCopy(copied, source, true, true, full);
    EXPECT_TRUE(BitEqual(blended, copied));

    RootMotionOutput untouched = SampleMotion(2.0f);
    // With both flags off nothing may be written, whatever the weight.
    RootMotionOutputBlend(untouched, source, false, false, full, 0.5f);
    EXPECT_TRUE(BitEqual(untouched, SampleMotion(2.0f)));

    RootMotionOutput human = SampleMotion(2.0f);
    // Foot speeds take the maximum of both records and ignore the weight: at weight 0 the left is
    // max(2, 4) = 4 and the right max(-2, -4) = -2. Velocity belongs to the first flag and keeps
    // its 2.
    RootMotionOutputBlend(human, source, false, true, full, 0.0f);
    EXPECT_EQ(human.leftFootSpeedT, 4.0f); // the larger foot speed
    EXPECT_EQ(human.rightFootSpeedQ, -2.0f);
    EXPECT_EQ(human.velocity.x, 2.0f);

    RootMotionOutput reset = SampleMotion(2.0f);
    // Reset clears the root transforms but leaves the foot speed as it was.
    RootMotionOutputReset(reset);
    EXPECT_EQ(reset.leftFootSpeedT, 2.0f);
    ExpectXformNear(reset.prevRootX, math::XformIdentity(), 0.0f);
}
