/*
 * Compares AnimationCurve evaluation with a slow double-precision reference and pins down its edge
 * cases. MakeCurve builds a curve from a key list and two wrap modes; the random test feeds the
 * same keys to ReferenceEvaluate and requires close agreement. Other tests use hand-picked keys
 * with exact results and read the cache fields directly. Evaluate updates those caches, so the
 * order of calls on one curve matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
// Besides marking a stepped tangent, infinity is the start time of an emptied segment cache and
// the end time of the clamp cache after the last key.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Reference: wraps in double precision, finds the segment by a linear scan and
// evaluates the Hermite basis directly.
double ReferenceEvaluate(const std::vector<Keyframe>& keys, const int pre, const int post, const double t)
{
    // At least two keys in ascending time order are needed: one key gives a zero range and no
    // right-hand neighbour.
    const double begin = keys.front().time;
    const double end = keys.back().time;
    const double range = end - begin;
    double u = t;
    // Repeat starts the next repetition at the last key's time itself.
    if (t < begin || t > end || (t == end && post != 0 && post != 2))
    {
        const int mode = t < begin ? pre : post;
        const double c = t - begin;
        // Mode 2 clamps, 0 mirrors every other repetition and 1 repeats. With keys from 1 to 3 and
        // t = 3.5, c is 2.5: clamping gives 3, mirroring gives 1 + (2 - 0.5) = 2.5, and repeating
        // gives 1 + 2.5 - 2 = 1.5. floor, unlike truncation, keeps this right for negative c.
        if (mode == 2)
            u = t < begin ? begin : end;
        else if (mode == 0)
            u = begin + (range - std::fabs(c - 2.0 * range * std::floor(c / (2.0 * range)) - range));
        else
            u = begin + c - range * std::floor(c / range);
    }

    // Stopping at left + 2 keeps left + 1 a valid index. A time equal to an inner key belongs to
    // the segment that starts there.
    size_t left = 0;
    while (left + 2 < keys.size() && u >= keys[left + 1].time)
        ++left;
    const Keyframe& l = keys[left];
    const Keyframe& r = keys[left + 1];
    // Reached only in the last segment, when u is the end time.
    if (u >= r.time)
        return r.value;
    // The slopes are per unit of time while s runs from 0 to 1 over the segment, so both slope
    // terms below are multiplied by dx.
    const double dx = double(r.time) - l.time;
    const double s = (u - l.time) / dx;
    const double h00 = 2 * s * s * s - 3 * s * s + 1;
    const double h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s;
    const double h11 = s * s * s - s * s;
    return h00 * l.value + h10 * dx * l.outSlope + h01 * r.value + h11 * dx * r.inSlope;
}

// Copies the keys into a new curve, so its caches hold nothing from an earlier evaluation.
AnimationCurve MakeCurve(const std::vector<Keyframe>& keys, const int pre, const int post)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.m_PreInfinity = pre;
    curve.m_PostInfinity = post;
    return curve;
}
} // namespace

TEST(AnimationCurveTests, MatchesReferenceHermiteOnRandomKeysInEveryWrapMode)
{
    // A fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::uniform_real_distribution<float> gap(0.05f, 1.0f);
    const int modes[] = {0, 1, 2};
    for (int trial = 0; trial < 40; ++trial)
    {
        std::vector<Keyframe> keys;
        float time = value(rng);
        // Gives 2 to 7 keys. The smallest gap of 0.05 keeps their times strictly ascending.
        const int count = 2 + trial % 6;
        for (int i = 0; i < count; ++i)
        {
            Keyframe key(time, value(rng));
            key.inSlope = value(rng);
            key.outSlope = value(rng);
            keys.push_back(key);
            time += gap(rng);
        }
        for (const int pre : modes)
        {
            for (const int post : modes)
            {
                // Built anew for each pair of modes, since the caches depend on the modes as well
                // as the keys.
                AnimationCurve curve = MakeCurve(keys, pre, post);
                const float begin = keys.front().time;
                const float range = keys.back().time - begin;
                // Sweeps forward then jumps around, so both the cache and the search run.
                // The sweep steers clear of the repetition seams, where float and
                // double wrapping may pick different repetitions.
                for (int step = -300; step <= 300; ++step)
                {
                    // Covers about three ranges on each side. The 0.003 offset avoids the seams:
                    // step 100 lands at 1.003 ranges, not at 1.
                    const float t = begin + range * (float(step) / 100.0f + 0.003f);
                    ASSERT_NEAR(curve.Evaluate(t), ReferenceEvaluate(keys, pre, post, t), 2e-3)
                        << "trial " << trial << " pre " << pre << " post " << post << " t " << t;
                }
                for (int jump = 0; jump < 100; ++jump)
                {
                    const float t = begin + range * std::uniform_real_distribution<float>(-3.0f, 3.0f)(rng);
                    ASSERT_NEAR(curve.Evaluate(t), ReferenceEvaluate(keys, pre, post, t), 2e-3);
                }
            }
        }
    }
}

TEST(AnimationCurveTests, WrapEdgeCases)
{
    const std::vector<Keyframe> keys = {Keyframe(1.0f, 10.0f), Keyframe(2.0f, 20.0f), Keyframe(3.0f, 30.0f)};

    // Repeat: the last key's time is the start of the next repetition.
    AnimationCurve repeat = MakeCurve(keys, 1, 1);
    EXPECT_EQ(repeat.Evaluate(3.0f), 10.0f);

    AnimationCurve clamp = MakeCurve(keys, 2, 2);
    EXPECT_EQ(clamp.Evaluate(-5.0f), 10.0f);
    // The clamped stretch before the first key is cached from 1000 below the requested time, -5 -
    // 1000, up to that key at 1. The next query, -900, falls inside it.
    EXPECT_EQ(clamp.m_ClampCache.time, -1005.0f);
    EXPECT_EQ(clamp.m_ClampCache.timeEnd, 1.0f);
    EXPECT_EQ(clamp.Evaluate(-900.0f), 10.0f);
    EXPECT_EQ(clamp.Evaluate(50.0f), 30.0f);
    // After the last key the value holds for good, so the cached stretch has no end.
    EXPECT_EQ(clamp.m_ClampCache.timeEnd, kInfinity);

    AnimationCurve empty;
    // No keys gives zero, and one key gives its value at any time whatever the modes, so neither
    // case divides by a zero range.
    EXPECT_EQ(empty.Evaluate(1.0f), 0.0f);
    AnimationCurve single = MakeCurve({Keyframe(4.0f, 7.0f)}, 1, 0);
    EXPECT_EQ(single.Evaluate(-100.0f), 7.0f);
}

TEST(AnimationCurveTests, StepsAndNearCoincidentKeys)
{
    std::vector<Keyframe> keys = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 5.0f)};
    // An infinite slope turns the segment into a step that holds the left value right up to the
    // next key.
    keys[0].outSlope = kInfinity;
    AnimationCurve step = MakeCurve(keys, 2, 2);
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    step.m_PostInfinity = 0;
    // Mirroring folds 1.5 back to 0.5, inside the step, so the result is 1; clamping would have
    // given 5.
    EXPECT_EQ(step.Evaluate(1.5f), 1.0f);

    // Keys 0.00001 apart: the cached cubic uses dx = 0.0001.
    AnimationCurve close = MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.00001f, 1.0f)}, 2, 2);
    const float t = 0.000005f;
    const float dx = 0.0001f;
    // With flat tangents the cubic is -2·dy/dx³ and 3·dy/dx². The time is halfway between the keys
    // but only 0.05 of the widened dx, so the result is about 0.00725 rather than 0.5. The final
    // expression uses factored form because the comparison is exact.
    const float expectedA = (-2.0f * 1.0f) / (dx * dx * dx);
    const float expectedB = (3.0f * 1.0f) / (dx * dx);
    EXPECT_EQ(close.Evaluate(t), (expectedA * t + expectedB) * t * t);
    EXPECT_EQ(close.m_Cache.coeff[0], expectedA);
}

TEST(AnimationCurveTests, KeyEditing)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.m_PreInfinity, 2);
    EXPECT_EQ(curve.m_PostInfinity, 2);
    EXPECT_EQ(curve.m_RotationOrder, 4);

    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 1.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(3.0f, 3.0f)), 1);
    // AddKey returns the sorted position, so time 2 goes between 1 and 3 at index 1.
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 2.0f)), 1);
    // Halfway through a segment with equal end slopes the tangent terms cancel, leaving the
    // average of 2 and 3.
    EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), 2.5f);
    // A time already in use is refused with -1 and the existing key keeps its value.
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 9.0f)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1).value, 2.0f);

    // A key change drops the cached segment.
    curve.RemoveKeys(0, 1);
    EXPECT_EQ(curve.m_Cache.time, kInfinity);
    // The range removed was half-open, so only the key at time 1 went. 1.5 now lies before the
    // first key and clamps to its value.
    EXPECT_EQ(curve.Evaluate(1.5f), 2.0f);

    Keyframe sloped(2.0f, 2.0f);
    sloped.inSlope = 4.0f;
    sloped.outSlope = 8.0f;
    AnimationCurve scaled = MakeCurve({sloped}, 2, 2);
    // Stretching time by 2 halves the slopes, which keeps the curve's shape: 4 becomes 2 and 8
    // becomes 4.
    scaled.ScaleTime(2.0f);
    EXPECT_EQ(scaled.GetKey(0).time, 4.0f);
    EXPECT_EQ(scaled.GetKey(0).inSlope, 2.0f);
    EXPECT_EQ(scaled.GetKey(0).outSlope, 4.0f);

    AnimationCurve invalid = MakeCurve(
        {Keyframe(0.0f, 1.0f), Keyframe(1.0f, std::nanf("")), Keyframe(kInfinity, 1.0f), Keyframe(2.0f, 2.0f)}, 2, 2);
    // A NaN value or an infinite time removes the key; the others keep their order.
    invalid.StripInvalidKeys();
    ASSERT_EQ(invalid.GetKeyCount(), 2);
    EXPECT_EQ(invalid.GetKey(1).time, 2.0f);
}

// Two keys at one time make the range zero, and wrapping would then divide by it in the repeating
// and mirroring modes.
TEST(AnimationCurveTests, KeysSharingOneTimeGiveTheirValueInsteadOfNaN)
{
    for (const int mode : {0, 1, 2})
    {
        AnimationCurve curve = MakeCurve({Keyframe(1.0f, 3.0f), Keyframe(1.0f, 3.0f)}, mode, mode);
        EXPECT_EQ(curve.Evaluate(5.0f), 3.0f) << mode;
        EXPECT_EQ(curve.Evaluate(-5.0f), 3.0f) << mode;
    }
}

TEST(AnimationCurveTests, VectorAndRotationCurvesShareTheLayoutAndDefaults)
{
    AnimationCurveVector3f positions;
    EXPECT_EQ(positions.m_PreInfinity, 2);
    EXPECT_EQ(positions.m_RotationOrder, 4);
    EXPECT_EQ(positions.m_Cache.time, kInfinity);
    EXPECT_EQ(positions.m_Cache.coeff[3], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(positions.AddKey(KeyframeTpl<Vector3f>(2.0f, Vector3f(1.0f, 2.0f, 3.0f))), 0);
    // The earlier time is inserted in front, so the key added first moves to index 1.
    EXPECT_EQ(positions.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 0.0f, 0.0f))), 0);
    EXPECT_EQ(positions.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(9.0f, 9.0f, 9.0f))), -1);
    EXPECT_EQ(positions.GetKey(1).value, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(positions.GetKey(1).inSlope, Vector3f(0.0f, 0.0f, 0.0f));

    QuaternionAnimationCurve rotations;
    EXPECT_EQ(rotations.m_PostInfinity, 2);
    EXPECT_EQ(rotations.m_ClampCache.coeff[0], Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    const KeyframeTpl<Quaternionf> keys[2] = {KeyframeTpl<Quaternionf>(0.0f, Quaternionf::identity()),
                                              KeyframeTpl<Quaternionf>(1.0f, Quaternionf::identity())};
    rotations.Assign(keys, keys + 2);
    rotations.RemoveKeys(0, 1);
    EXPECT_EQ(rotations.GetKeyCount(), 1);
    EXPECT_EQ(rotations.GetKey(0).time, 1.0f);
}
