/*
 * Converts joint rotations to muscle values and back, and solves three-joint limbs on top of that.
 * A joint's axes put its rotation into a frame where x is the roll about the bone and y and z are
 * the swing; half-angle tangents carry the angles, and limits scale them to muscles. The limb
 * functions read positions from global and write results to local, converting only the bones they
 * turn. Their global input must therefore be current, and it has to be rebuilt from local between
 * one limb step and the next.
 */
#include "Runtime/Animation/Zivizad/Human/MuscleAxes.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Zivizad/Human/Axes.h"
#include "Runtime/Animation/Zivizad/Math/ApproxMath.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"

namespace zivizad
{
using math::float4;

namespace
{
// Stands in for a w of exactly 0, a half turn, whose half-angle tangent would be infinite.
constexpr float kTinyW = 0.000001f;

const Axes* AxesOf(const Skeleton& skeleton, const int32_t node)
{
    const int32_t axesId = skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId;
    return axesId < 0 ? nullptr : &skeleton.m_AxesArray[static_cast<uint32_t>(axesId)];
}

math::xform& At(SkeletonPose& pose, const int32_t node)
{
    return pose.m_X[static_cast<uint32_t>(node)];
}

const math::xform& At(const SkeletonPose& pose, const int32_t node)
{
    return pose.m_X[static_cast<uint32_t>(node)];
}

// For a rotation about one axis, x / w is the tangent of half the angle: 90 degrees about x gives
// 1.
float4 HalfTangents(const float4 q)
{
    const float w = q.w != 0.0f ? q.w : kTinyW;
    return {q.x / w, q.y / w, q.z / w, 0.0f};
}

// An angle over the limit on its side: -1 and 1 are the limits.
float AngleToMuscle(const float angle, const float minimum, const float maximum)
{
    // With limits -0.5 and 1, an angle of -0.25 gives -0.5 and 0.25 gives 0.25. A limit of 0
    // closes its side, and a limit on the wrong side of 0 passes the angle through unscaled.
    if (angle < 0.0f)
    {
        return minimum < 0.0f ? angle / -minimum : (minimum > 0.0f ? angle : 0.0f);
    }
    return maximum > 0.0f ? angle / maximum : (maximum < 0.0f ? angle : 0.0f);
}

// Marked as possibly unused because the SSE2 branch below does the same work by lane.
[[maybe_unused]] float MuscleToAngle(const float value, const float minimum, const float maximum)
{
    if (value < 0.0f)
    {
        return minimum < 0.0f ? value * -minimum : (minimum > 0.0f ? value : 0.0f);
    }
    return maximum > 0.0f ? value * maximum : (maximum < 0.0f ? value : 0.0f);
}

// The half-angle tangents of the three muscles' angles, each negated on a negative sign.
float4 MuscleTangents(const float4& muscles, const Axes& axes)
{
#if defined(__SSE2__)
    // MuscleToAngle per lane: compares pick the side's limit rule.
    const __m128 v = _mm_load_ps(&muscles.x);
    // These loads need 16-byte alignment and take in the fourth lane too, which the return
    // replaces with 0.
    const __m128 minimum = _mm_load_ps(&axes.m_LimitMin.x);
    const __m128 maximum = _mm_load_ps(&axes.m_LimitMax.x);
    const __m128 zero = _mm_setzero_ps();
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const auto select = [](const __m128 mask, const __m128 yes, const __m128 no)
    { return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no)); };
    // A minimum of exactly 0 fails both compares, so the masks leave 0, as in the scalar rule.
    const __m128 below = select(_mm_cmplt_ps(minimum, zero), _mm_mul_ps(v, _mm_xor_ps(minimum, signBit)),
                                _mm_and_ps(_mm_cmpgt_ps(minimum, zero), v));
    const __m128 above =
        select(_mm_cmpgt_ps(maximum, zero), _mm_mul_ps(v, maximum), _mm_and_ps(_mm_cmplt_ps(maximum, zero), v));
    const __m128 angles = select(_mm_cmplt_ps(v, zero), below, above);
    const __m128 tangents = math::HalfAngleTangents(angles);
    // Holds just the sign bit in lanes with a negative sign; the xor then negates those tangents.
    const __m128 flip = _mm_and_ps(_mm_cmplt_ps(_mm_load_ps(&axes.m_Sgn.x), zero), signBit);
    float4 t;
    _mm_store_ps(&t.x, _mm_xor_ps(tangents, flip));
    return {t.x, t.y, t.z, 0.0f};
#else
    const float4 angles = {MuscleToAngle(muscles.x, axes.m_LimitMin.x, axes.m_LimitMax.x),
                           MuscleToAngle(muscles.y, axes.m_LimitMin.y, axes.m_LimitMax.y),
                           MuscleToAngle(muscles.z, axes.m_LimitMin.z, axes.m_LimitMax.z), 0.0f};
    const float4 t = math::HalfAngleTangents(angles);
    return {axes.m_Sgn.x < 0.0f ? -t.x : t.x, axes.m_Sgn.y < 0.0f ? -t.y : t.y, axes.m_Sgn.z < 0.0f ? -t.z : t.z, 0.0f};
#endif
}

// Takes the three values as radians directly, with no limits or signs applied.
float4 EulerMusclesToRotation(const float4 radians)
{
    // Halves the angle and turns radians into full turns, the unit the sine and cosine here take:
    // pi becomes 0.25 of a turn.
    const float hx = radians.x * 0.5f * 0.15915494f;
    const float hy = radians.y * 0.5f * 0.15915494f;
    const float hz = radians.z * 0.5f * 0.15915494f;
    const float cx = math::CosTurns(hx), sx = math::SinTurns(hx);
    const float cy = math::CosTurns(hy), sy = math::SinTurns(hy);
    const float cz = math::CosTurns(hz), sz = math::SinTurns(hz);
    // qz * qy * qx in the sign form of the first Euler order.
    const float4 x = {sx * cz, sx * sz, cx * sz, cx * cz};
    const float4 y = {cx * sz, cx * cz, sx * cz, sx * sz};
    const float4 a = {1.0f, 1.0f, 1.0f, 1.0f};
    const float4 b = {-1.0f, 1.0f, -1.0f, 1.0f};
    return a * x * cy + b * y * sy;
}

// Rz(z) Ry(y) Rx(x) angles of a rotation, from the polynomial arctangent and arcsine.
float4 RotationToEuler(const float4 c)
{
    // This is minus the sine of the y angle.
    const float s = 2.0f * (c.x * c.z - c.y * c.w);
    // Holds until y comes within about a tenth of a degree of 90. Beyond that the x and z turns
    // share one axis, and both ordinary arctangents would work on values near 0.
    if (s * s < 0.9999959468841553f)
    {
        return {math::Atan2Approx(2.0f * (c.y * c.z + c.x * c.w), c.z * c.z + c.w * c.w - c.y * c.y - c.x * c.x),
                -math::AsinApprox(s),
                math::Atan2Approx(2.0f * (c.z * c.w + c.x * c.y), c.x * c.x + c.w * c.w - c.y * c.y - c.z * c.z), 0.0f};
    }
    // Gimbal lock: the z turn folds into x.
    const float p = 2.0f * c.z * c.x, r = 2.0f * c.y * c.w, u = 2.0f * c.x * c.y, g = 2.0f * c.z * c.w;
    // Rounding can push s just past 1 here, outside the arcsine's range; the branch above excludes
    // that by its test.
    return {math::Atan2Approx(2.0f * (p * g + r * u), -p * p + r * r - u * u + g * g),
            -math::AsinApprox(std::clamp(s, -1.0f, 1.0f)), 0.0f, 0.0f};
}

float4 DirectionOrZero(const float4 v)
{
    const float lengthSquared = math::Dot3(v, v);
    // Zero and NaN lengths both give the zero vector, which SolveLimb relies on for a straight
    // limb.
    if (!(lengthSquared > 0.0f))
    {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const float4 n = v * math::RsqrtRefined(lengthSquared);
    return {n.x, n.y, n.z, 0.0f};
}

// Plain linear blend: for rotations the caller aligns the signs first and normalises afterwards.
float4 Blend(const float4 from, const float4 to, const float weight)
{
    return from + (to - from) * weight;
}
} // namespace

// Where the rotation takes the x axis; the short form with - 1 holds only for a unit quaternion.
float4 QuatAxisX(const float4 q)
{
    return {2.0f * (q.x * q.x + q.w * q.w) - 1.0f, 2.0f * (q.x * q.y + q.z * q.w), 2.0f * (q.x * q.z - q.y * q.w),
            0.0f};
}

float4 QuatAxisY(const float4 q)
{
    return {2.0f * (q.x * q.y - q.z * q.w), 2.0f * (q.y * q.y + q.w * q.w) - 1.0f, 2.0f * (q.y * q.z + q.x * q.w),
            0.0f};
}

// Neither vector needs unit length, as w is the dot product plus the product of the lengths. From
// (1, 0, 0) to (0, 2, 0) the parts are (0, 0, 2) and 2, which normalise to 90 degrees about z.
// Exactly opposite vectors have no axis and give four zeros before normalising.
float4 FromToRotation(const float4 a, const float4 b)
{
    const float4 axis = math::Cross(a, b);
    return math::QuatNormalize(
        {axis.x, axis.y, axis.z, math::Dot3(a, b) + std::sqrt(math::Dot3(a, a) * math::Dot3(b, b))});
}

// Reads the rotation between the joint's axes frames, undoes the mixing of roll and swing for its
// type, then applies signs and limits.
float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, const int32_t node)
{
    const float4 q = At(pose, node).q;
    const Axes* const axes = AxesOf(skeleton, node);
    if (axes == nullptr)
    {
        // Without axes the values are bare tangents, which MusclesToRotation turns back by putting
        // 1 in w.
        return HalfTangents(q);
    }

    const float4 c = math::QuatNormalize(math::QuatMul(math::QuatMul(math::QuatConj(axes->m_PreQ), q), axes->m_PostQ));
    float4 angles;
    if (axes->m_Type == kAxesEuler)
    {
        angles = RotationToEuler(c);
    }
    else
    {
        const float4 h = HalfTangents(c);
        float4 v = h;
        const float across = 1.0f + h.x * h.x;
        // Undoes the products MusclesToRotation adds. Tangents (1, 0.5, 0) of type 1 make a core
        // of (1, 0.5, -0.5); back again, y is (0.5 + 0.5) / 2 = 0.5 and z is (-0.5 + 0.5) / 2 = 0.
        if (axes->m_Type == 1)
        {
            v = {h.x, (h.y - h.x * h.z) / across, (h.z + h.x * h.y) / across, 0.0f};
        }
        else if (axes->m_Type == 2)
        {
            v = {h.x, (h.y + h.x * h.z) / across, (h.z - h.x * h.y) / across, 0.0f};
        }
        // Signs come off before the limits are applied, since a flipped angle belongs to the other
        // limit.
        v.x = axes->m_Sgn.x < 0.0f ? -v.x : v.x;
        v.y = axes->m_Sgn.y < 0.0f ? -v.y : v.y;
        v.z = axes->m_Sgn.z < 0.0f ? -v.z : v.z;
        angles = {2.0f * std::atan(v.x), 2.0f * std::atan(v.y), 2.0f * std::atan(v.z), 0.0f};
    }
    return {AngleToMuscle(angles.x, axes->m_LimitMin.x, axes->m_LimitMax.x),
            AngleToMuscle(angles.y, axes->m_LimitMin.y, axes->m_LimitMax.y),
            AngleToMuscle(angles.z, axes->m_LimitMin.z, axes->m_LimitMax.z), 0.0f};
}

void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscles, const int32_t node)
{
    const Axes* const axes = AxesOf(skeleton, node);
    if (axes == nullptr)
    {
        At(pose, node).q = math::QuatNormalize({muscles.x, muscles.y, muscles.z, 1.0f});
        return;
    }

    float4 core;
    if (axes->m_Type == kAxesEuler)
    {
        core = EulerMusclesToRotation(muscles);
    }
    else
    {
        const float4 t = MuscleTangents(muscles, *axes);
        const float tx = t.x, ty = t.y, tz = t.z;
        core = {tx, ty, tz, 1.0f};
        // The added terms are those of a quaternion product. Type 1 is swing times roll, so the
        // roll acts first and does not move the length axis; type 2 is roll times swing, where the
        // roll carries the swing round with it.
        if (axes->m_Type == 1)
        {
            core = {tx, ty + tx * tz, tz - tx * ty, 1.0f};
        }
        else if (axes->m_Type == 2)
        {
            core = {tx, ty - tx * tz, tz + tx * ty, 1.0f};
        }
        core = math::QuatNormalize(core);
    }
    // The inverse of the step in RotationToMuscles that takes m_PreQ and m_PostQ off.
    At(pose, node).q =
        math::QuatNormalize(math::QuatMul(math::QuatMul(axes->m_PreQ, core), math::QuatConj(axes->m_PostQ)));
}

// Changes rotation in place and returns it too; passThrough is the answer only for a joint without
// axes, whose rotation is left alone.
float4 AlignTwistAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, const int32_t node,
                      const float4 passThrough)
{
    const Axes* const axes = AxesOf(skeleton, node);
    if (axes == nullptr)
    {
        return passThrough;
    }
    const float4 now = QuatAxisX(math::QuatNormalize(math::QuatMul(rotation, axes->m_PostQ)));
    const float4 wanted = QuatAxisX(math::QuatNormalize(math::QuatMul(reference, axes->m_PostQ)));
    // The shortest turn between the two length axes, multiplied on the left because both were
    // measured in the parent's frame. It points the bone as in reference without copying
    // reference's roll.
    rotation = math::QuatNormalize(math::QuatMul(FromToRotation(now, wanted), rotation));
    return rotation;
}

// Lengthens a limb smoothly as its goal nears the edge of reach. Only local translations change,
// so global must be rebuilt before the solve.
void StretchLimb(const Skeleton&, const int32_t upper, const int32_t middle, const int32_t end, const float4& goal,
                 const float4& stretch, SkeletonPose& local, const SkeletonPose& global)
{
    const float4 u = At(global, upper).t;
    const float4 m = At(global, middle).t;
    const float4 e = At(global, end).t;
    const float g = stretch.x;
    // The goal's distance as a share of the limb's straight length; 1 is just in reach.
    const float ratio = math::Length3(goal - u) / (math::Length3(m - u) + math::Length3(e - m));
    if (!(ratio > 1.0f - g))
    {
        return;
    }
    // Runs from 0 at ratio 1 - g to 1 at 1 + g. With g 0.1 and ratio 1, reach is 0.5 and the
    // factor 1 + 0.1 * 0.25 = 1.025; at ratio 1.1 the factor is 1.1, just enough to arrive, and it
    // grows no further.
    const float reach = math::Clamp01((ratio - (1.0f - g)) / (2.0f * g));
    const float factor = 1.0f + g * (reach * reach);
    At(local, middle).t = At(local, middle).t * factor;
    At(local, end).t = At(local, end).t * factor;
}

// Two steps: bend the middle joint until the limb is as long as the goal is far, then swing the
// upper joint so the end points at the goal. Each is blended with its starting rotation, and the
// second must follow the first because it aims the limb as actually bent.
void SolveLimb(const Skeleton& skeleton, const int32_t upper, const int32_t middle, const int32_t end,
               const float4& goal, SkeletonPose& local, SkeletonPose& global, const float4 weight)
{
    const float w = weight.x;
    const float4 upperStart = At(local, upper).q;
    const float4 middleStart = At(local, middle).q;

    // A little pre-bend gives the solve its bending plane.
    const float4 muscles = RotationToMuscles(skeleton, local, middle);
    // Drops the y swing and eases the z bend to 0.9 of its value, keeping the roll. The starting
    // rotation was saved above for the blend.
    MusclesToRotation(skeleton, local, {muscles.x, 0.0f, 0.9f * muscles.z, 0.0f}, middle);
    LocalToGlobalChain(skeleton, local, global, end, middle);

    const float4 u = At(global, upper).t;
    const float4 m = At(global, middle).t;
    const float4 e = At(global, end).t;
    const float4 toGoal = goal - u;
    const float a = math::Length3(m - u);
    const float b = math::Length3(e - m);
    const float c = math::Length3(e - u);
    const float d = math::Length3(toGoal);
    // Law of cosines for the angle at the middle joint, now and as the goal needs it. With both
    // bones 1 long, a present span of 1.732 is 120 degrees and a goal distance of 1 is 60, so the
    // bend is 60 more. The clamp turns a goal out of reach into a straight limb.
    const float cosNow = std::clamp(((a * a + b * b - c * c) / (a * b)) / 2.0f, -1.0f, 1.0f);
    const float cosGoal = std::clamp(((a * a + b * b - d * d) / (a * b)) / 2.0f, -1.0f, 1.0f);
    const float bend = math::AcosApprox(cosNow) - math::AcosApprox(cosGoal);

    // A straight limb has no bending plane: the bend is then left out.
    const float4 axis = DirectionOrZero(math::Cross(m - u, e - m));
    const float half = bend * 0.5f * 0.15915494f;
    const float sine = math::SinTurns(half);
    // With a zero axis only w is left, and normalising makes that the identity.
    const float4 turn = {axis.x * sine, axis.y * sine, axis.z * sine, math::CosTurns(half)};
    At(global, middle).q = math::QuatNormalize(math::QuatMul(turn, At(global, middle).q));
    GlobalToLocalChain(skeleton, global, local, middle, middle);

    // Aligned with the start so the blend takes the shorter way.
    const float4 solvedMiddle = math::SignAligned(At(local, middle).q, middleStart);
    At(local, middle).q = math::QuatNormalize(Blend(middleStart, solvedMiddle, w));

    // Rebuilds the end from the blended middle joint; at a partial weight it is not where the full
    // bend would put it.
    LocalToGlobalChain(skeleton, local, global, end, middle);
    const float4 toEnd = At(global, end).t - u;
    At(global, upper).q = math::QuatNormalize(math::QuatMul(FromToRotation(toEnd, toGoal), At(global, upper).q));
    GlobalToLocalChain(skeleton, global, local, upper, upper);

    // Goes by the fourth power, so the upper joint follows the weight faster than the middle one:
    // weight 0.5 keeps only about 0.06 of its start.
    const float keep = math::Pow4Approx(1.0f - w);
    const float4 solvedUpper = At(local, upper).q;
    // Only local gets this blend; global still holds the full solve for the upper bone.
    At(local, upper).q = math::QuatNormalize(Blend(solvedUpper, math::SignAligned(upperStart, solvedUpper), keep));
}

// Turns the limb about the line from upper joint to end so that the middle joint faces the hint.
// Both ends lie on that line, so the end bone keeps its position.
void ApplyLimbHint(const Skeleton& skeleton, const int32_t upper, const int32_t middle, const int32_t end,
                   const float4& hint, SkeletonPose& local, SkeletonPose& global, const float weight,
                   const float fraction)
{
    const float4 u = At(global, upper).t;
    const float4 m = At(global, middle).t;
    const float4 e = At(global, end).t;
    const float length = math::Length3(e - u);
    if (!(length > 0.0f))
    {
        return;
    }
    const float4 axis = math::Divide(e - u, length);

    const float4 toMiddle = m - u;
    // The middle joint's distance off that line, as a vector; a straight limb has none and so no
    // side to turn.
    const float4 offset = toMiddle - axis * math::Dot3(toMiddle, axis);
    const float offsetLength = math::Length3(offset);
    if (!(offsetLength > 0.0f))
    {
        return;
    }
    const float4 toHint = hint - u;
    const float4 wanted = toHint - axis * math::Dot3(toHint, axis);
    // A hint on the line itself names no side.
    if (!(math::Length3(wanted) > 0.0f))
    {
        return;
    }
    // A nearly straight limb would spin wildly on small changes, so the hint counts only once the
    // bend passes a share of the limb's length.
    const float threshold = fraction * (math::Length3(toMiddle) + math::Length3(e - m));
    if (!(offsetLength > threshold))
    {
        return;
    }

    // Fades in between one and two thresholds: with a threshold of 0.1 and an offset of 0.15 the
    // factor is 1 - 0.05 / 0.1 = 0.5.
    const float strength = offsetLength > 2.0f * threshold
                               ? weight
                               : weight * (1.0f - (2.0f * threshold - offsetLength) / (2.0f * threshold - threshold));
    // offset and wanted are both square to the line, so their cross product lies along it. Scaling
    // only this part scales the tangent of the half angle: strength 0.5 makes about 53 degrees of
    // a 90 degree turn.
    const float4 across = math::Cross(offset, wanted) * strength;
    const float4 turn = {across.x, across.y, across.z,
                         math::Dot3(offset, wanted) +
                             std::sqrt(math::Dot3(offset, offset) * math::Dot3(wanted, wanted))};
    At(global, upper).q = math::QuatNormalize(math::QuatMul(turn, At(global, upper).q));
    // Global positions below the upper bone still show the limb before the turn.
    GlobalToLocalChain(skeleton, global, local, upper, upper);
}
} // namespace zivizad
