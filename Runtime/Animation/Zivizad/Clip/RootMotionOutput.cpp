/*
 * Moves root motion between outputs in groups of fields: the motion flag, the human flag and the
 * pose mask are turned into a Groups value, and add, finish, blend and copy touch just the groups
 * it selects. A weighted sum takes three steps in order: RootMotionOutputClearForSum,
 * RootMotionOutputAdd for each input, then RootMotionOutputFinish with the same flags and mask and
 * the total of the weights. Until the last step the summed rotations are not unit length. Blending
 * needs no such preparation, as it works on a destination that already holds a complete output.
 */
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"

#include <algorithm>

#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"

namespace zivizad
{
using math::float4;
using math::xform;

namespace
{
// motionX to targetX, in memory order.
void SetMotionToTarget(RootMotionOutput& output, const xform& value)
{
    output.motionX = output.motionStartX = output.motionStopX = value;
    output.prevRootX = output.prevLeftFootX = output.prevRightFootX = output.targetX = value;
}

// Which groups of the output an operation touches.
struct Groups
{
    bool motionGroup; // velocities, gravity weight (and the motion transforms with the motion flag)
    bool motionX;
    bool root;
    bool leftFoot;
    bool rightFoot;
    bool humanTail;

    // The mask counts only together with the human flag; without it, root and feet stay off
    // whatever bits are set. Velocities and gravity weight are selected by either source, so a
    // human pose with the root bit carries them even when the motion flag is off, while motionX
    // and its start and stop still need the motion flag.
    Groups(const bool motion, const bool human, const HumanPoseMask& mask)
        : motionGroup(motion || (human && HumanPoseMaskBit(mask, kMaskRootBit))), motionX(motion),
          root(human && HumanPoseMaskBit(mask, kMaskRootBit)), leftFoot(human && HumanPoseMaskHasLeftFootGoal(mask)),
          rightFoot(human && HumanPoseMaskHasRightFootGoal(mask)), humanTail(human)
    {
    }

    // Visits every selected transform pair.
    template <class OnX>
    void ForEachX(RootMotionOutput& a, const RootMotionOutput& b, const OnX& onX) const
    {
        // Scales, rotations and translations are left to the callback. a and b may be the same
        // object, as when a sum is finished in place.
        if (motionX)
        {
            onX(a.motionX, b.motionX);
            onX(a.motionStartX, b.motionStartX);
            onX(a.motionStopX, b.motionStopX);
        }
        if (root)
        {
            onX(a.prevRootX, b.prevRootX);
            onX(a.targetX, b.targetX);
        }
        if (leftFoot)
        {
            onX(a.prevLeftFootX, b.prevLeftFootX);
        }
        if (rightFoot)
        {
            onX(a.prevRightFootX, b.prevRightFootX);
        }
    }
};

// Foot speeds are not weighted: an input with weight 0.1 and speed 2 raises a smaller value to the
// full 2. The result therefore does not depend on the order of the inputs.
void TakeLargerFootSpeeds(RootMotionOutput& a, const RootMotionOutput& b)
{
    a.leftFootSpeedT = std::max(a.leftFootSpeedT, b.leftFootSpeedT);
    a.leftFootSpeedQ = std::max(a.leftFootSpeedQ, b.leftFootSpeedQ);
    a.rightFootSpeedT = std::max(a.rightFootSpeedT, b.rightFootSpeedT);
    a.rightFootSpeedQ = std::max(a.rightFootSpeedQ, b.rightFootSpeedQ);
}

void ZeroFootSpeeds(RootMotionOutput& output)
{
    output.leftFootSpeedT = output.leftFootSpeedQ = output.rightFootSpeedT = output.rightFootSpeedQ = 0.0f;
}
} // namespace

void RootMotionOutputInit(RootMotionOutput& output)
{
    output.deltaTime = 0.0f;
    output.velocity = output.angularVelocity = float4{0.0f, 0.0f, 0.0f, 0.0f};
    // SetMotionToTarget leaves prevMotionX out, because reset and clear must keep it between
    // evaluations; a fresh output has to set it here.
    output.prevMotionX = math::XformIdentity();
    SetMotionToTarget(output, math::XformIdentity());
    output.gravityWeight = output.horizontalWeight = 0.0f;
    ZeroFootSpeeds(output);
}

void RootMotionOutputReset(RootMotionOutput& output)
{
    output.deltaTime = 0.0f;
    output.velocity = output.angularVelocity = float4{0.0f, 0.0f, 0.0f, 0.0f};
    output.gravityWeight = output.horizontalWeight = 0.0f;
    SetMotionToTarget(output, math::XformIdentity());
}

void RootMotionOutputClearForSum(RootMotionOutput& output)
{
    output.velocity = output.angularVelocity = float4{0.0f, 0.0f, 0.0f, 0.0f};
    output.gravityWeight = output.horizontalWeight = 0.0f;
    ZeroFootSpeeds(output);
    // The rotations start at zero, not identity, so that an identity is mixed in only for the
    // weight the inputs leave open. The scales are set to their final value here, since adding
    // never touches them.
    SetMotionToTarget(output, xform{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, math::kUnitScale});
}

void RootMotionOutputAdd(RootMotionOutput& sum, const RootMotionOutput& input, const bool motion, const bool human,
                         const HumanPoseMask& mask, const float weight)
{
    const Groups groups(motion, human, mask);
    if (groups.motionGroup)
    {
        // Velocities stay weighted sums and are not divided by the total later: one input of
        // weight 0.5 leaves half its velocity.
        sum.velocity = sum.velocity + weight * input.velocity;
        sum.angularVelocity = sum.angularVelocity + weight * input.angularVelocity;
        sum.gravityWeight += weight * input.gravityWeight;
    }
    groups.ForEachX(sum, input,
                    [weight](xform& a, const xform& b)
                    {
                        a.t = a.t + weight * b.t;
                        // q and -q are the same rotation, so the input is first brought to the
                        // sign of the running sum. Otherwise 0.5 * q and 0.5 * -q would cancel to
                        // zero instead of adding up to q.
                        a.q = a.q + weight * math::SignAligned(b.q, a.q);
                    });
    if (groups.humanTail)
    {
        sum.horizontalWeight += weight * input.horizontalWeight;
        TakeLargerFootSpeeds(sum, input);
    }
}

void RootMotionOutputFinish(RootMotionOutput& sum, const bool motion, const bool human, const HumanPoseMask& mask,
                            const float weightTotal)
{
    const Groups groups(motion, human, mask);
    // Identity has w = 1, so the missing weight goes into w alone: inputs of 0.25 and 0.5 leave
    // 0.25, and a total of 1 or more leaves 0.
    const float4 complement = {0.0f, 0.0f, 0.0f, math::Clamp01(1.0f - weightTotal)};
    if (groups.motionGroup && weightTotal > 0.0f)
    {
        // Turns the weighted sum into an average: two inputs of weight 0.25 with gravity weight 1
        // sum to 0.5, and 0.5 / 0.5 gives 1 again. With a total of 0 the division is skipped.
        sum.gravityWeight /= weightTotal;
    }
    // With nothing added, the zero rotation plus a complement of w = 1 becomes identity. The
    // second argument is unused, so the sum is passed for both.
    groups.ForEachX(sum, sum, [&complement](xform& a, const xform&) { a.q = math::QuatNormalize(a.q + complement); });
    if (groups.humanTail && weightTotal > 0.0f)
    {
        sum.horizontalWeight /= weightTotal;
    }
}

void RootMotionOutputBlend(RootMotionOutput& destination, const RootMotionOutput& source, const bool motion,
                           const bool human, const HumanPoseMask& mask, const float weight)
{
    // Written as a negation so that a NaN weight also takes the copy. The copy replaces the foot
    // speeds, where the blend below keeps the larger ones.
    if (!(weight < 1.0f))
    {
        RootMotionOutputCopy(destination, source, motion, human, mask);
        return;
    }
    const Groups groups(motion, human, mask);
    const auto lerp = [weight](const auto a, const auto b) { return a + weight * (b - a); };
    if (groups.motionGroup)
    {
        destination.velocity = lerp(destination.velocity, source.velocity);
        destination.angularVelocity = lerp(destination.angularVelocity, source.angularVelocity);
        destination.gravityWeight = lerp(destination.gravityWeight, source.gravityWeight);
    }
    groups.ForEachX(destination, source,
                    [&lerp, weight](xform& a, const xform& b)
                    {
                        a.t = lerp(a.t, b.t);
                        // A normalized linear blend: the source is sign-aligned first so that it
                        // takes the shorter way round, and the result is brought back to unit
                        // length. Unlike in a sum, the scale is blended too.
                        a.q = math::QuatNormalize(a.q + weight * (math::SignAligned(b.q, a.q) - a.q));
                        a.s = lerp(a.s, b.s);
                    });
    if (groups.humanTail)
    {
        destination.horizontalWeight = lerp(destination.horizontalWeight, source.horizontalWeight);
        TakeLargerFootSpeeds(destination, source);
    }
}

void RootMotionOutputCopy(RootMotionOutput& destination, const RootMotionOutput& source, const bool motion,
                          const bool human, const HumanPoseMask& mask)
{
    const Groups groups(motion, human, mask);
    if (groups.motionGroup)
    {
        destination.velocity = source.velocity;
        destination.angularVelocity = source.angularVelocity;
        destination.gravityWeight = source.gravityWeight;
    }
    groups.ForEachX(destination, source, [](xform& a, const xform& b) { a = b; });
    if (groups.humanTail)
    {
        destination.horizontalWeight = source.horizontalWeight;
        destination.leftFootSpeedT = source.leftFootSpeedT;
        destination.leftFootSpeedQ = source.leftFootSpeedQ;
        destination.rightFootSpeedT = source.rightFootSpeedT;
        destination.rightFootSpeedQ = source.rightFootSpeedQ;
    }
}
} // namespace zivizad
