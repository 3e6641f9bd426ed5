/*
 * Arithmetic on whole human poses: rest, copy, add, subtract, scale, mirror, weighted sums and
 * layer blends. Most operations are one walk, ForEachPart, given a selector that picks parts by
 * mask bit and two small functions, one for transforms and one for plain values. A weighted sum
 * runs in three calls that must stay in order: HumanPoseClear, HumanPoseAccumulate per input, then
 * HumanPoseCompleteWeight, and between them the pose's quaternions are bare sums and not yet
 * rotations. No state is kept here; the poses passed in carry everything.
 */
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"

#include <utility>

#include "Runtime/Animation/Zivizad/Math/XformMath.h"

namespace zivizad
{
using math::float4;
using math::xform;

namespace
{
// The zero quaternion is a start for sums and no rotation. The scale starts at 1 because
// HumanPoseAccumulate leaves s alone.
const xform kClearX = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, math::kUnitScale};

struct AllParts
{
    bool operator()(int) const { return true; }
};

struct MaskedParts
{
    const HumanPoseMask& mask;
    bool operator()(const int bit) const { return HumanPoseMaskBit(mask, bit); }
};

// The complement of MaskedParts: copying with one and resetting with the other covers each part
// once.
struct UnmaskedParts
{
    const HumanPoseMask& mask;
    bool operator()(const int bit) const { return !HumanPoseMaskBit(mask, bit); }
};

// Visits every pose part of result whose bit the selector accepts, with the matching part
// of input: transforms through onX, muscles (float) and translation DoF (float4) through
// onValue.
template <class Select, class OnX, class OnValue>
void ForEachPart(HumanPose& result, const HumanPose& input, const Select& select, const OnX& onX,
                 const OnValue& onValue, const bool withTransforms = true)
{
    // Skipped, the root and goals of result stay as they are, whatever the selector says.
    if (withTransforms)
    {
        if (select(kMaskRootBit))
        {
            onX(result.m_RootX, input.m_RootX);
        }
        for (int g = 0; g < kHumanGoalCount; ++g)
        {
            if (select(kMaskFirstGoalBit + g))
            {
                onX(result.m_GoalArray[g].m_X, input.m_GoalArray[g].m_X);
            }
        }
    }
    // One bit stands for all 20 finger muscles of a hand, so a mask cannot split them.
    if (select(kMaskLeftHandBit))
    {
        for (int i = 0; i < kHandDoFCount; ++i)
        {
            onValue(result.m_LeftHandPose.m_DoFArray[i], input.m_LeftHandPose.m_DoFArray[i]);
        }
    }
    if (select(kMaskRightHandBit))
    {
        for (int i = 0; i < kHandDoFCount; ++i)
        {
            onValue(result.m_RightHandPose.m_DoFArray[i], input.m_RightHandPose.m_DoFArray[i]);
        }
    }
    for (int i = 0; i < kHumanDoFCount; ++i)
    {
        if (select(kMaskFirstMuscleBit + i))
        {
            onValue(result.m_DoFArray[i], input.m_DoFArray[i]);
        }
    }
    for (int k = 0; k < kHumanTDoFCount; ++k)
    {
        if (select(kMaskFirstTDoFBit + k))
        {
            onValue(result.m_TDoFArray[k], input.m_TDoFArray[k]);
        }
    }
}

// The pose goes in as result and input alike, since the input is ignored. Empty braces give 0 for
// a float and four zeros for a float4.
template <class Select>
void SetPartsTo(HumanPose& pose, const Select& select, const xform& x)
{
    ForEachPart(
        pose, pose, select, [&x](xform& part, const xform&) { part = x; },
        [](auto& value, const auto&) { value = {}; });
}

const auto kCopyX = [](xform& part, const xform& input) { part = input; };
const auto kCopyValue = [](auto& value, const auto& input) { value = input; };

// Reflects the goal in the plane x = 0, which keeps a rotation's x and w and negates y and z. flip
// is multiplied on the right, so it is a half turn in the goal's own frame. Doing this twice gives
// the goal back, as the reflected flip times flip is the identity.
void MirrorGoal(xform& goal, const float4 flip)
{
    goal.t.x = -goal.t.x;
    goal.q = math::QuatNormalize(math::QuatMul({goal.q.x, -goal.q.y, -goal.q.z, goal.q.w}, flip));
}
} // namespace

HumanPoseMask FullHumanPoseMask()
{
    HumanPoseMask mask;
    // 66 bits are two full words and the lowest two bits of the third.
    mask.word0 = 0xFFFFFFFFu;
    mask.word1 = 0xFFFFFFFFu;
    mask.word2 = 3u;
    return mask;
}

bool IsFullHumanPoseMask(const HumanPoseMask& mask)
{
    // Bits above 65 name no part and are ignored, so a word2 of all ones counts as full too.
    return mask.word0 == 0xFFFFFFFFu && mask.word1 == 0xFFFFFFFFu && (mask.word2 & 3u) == 3u;
}

bool HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return HumanPoseMaskBit(mask, kMaskFirstGoalBit);
}

bool HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return HumanPoseMaskBit(mask, kMaskFirstGoalBit + 1);
}

void HandPoseInit(HandPose& pose)
{
    pose = HandPose();
}

void HumanPoseInit(HumanPose& pose)
{
    pose = HumanPose();
}

void HandPoseCopyDoF(const HandPose& source, HandPose& destination)
{
    destination.m_DoFArray = source.m_DoFArray;
}

void HumanPoseReset(HumanPose& pose)
{
    SetPartsTo(pose, AllParts{}, math::XformIdentity());
}

void HumanPoseClear(HumanPose& pose)
{
    SetPartsTo(pose, AllParts{}, kClearX);
}

// dofOnly lets a caller bring in another pose's muscles, fingers and translation offsets under a
// root and goals it has already placed.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, const bool dofOnly)
{
    ForEachPart(destination, source, AllParts{}, kCopyX, kCopyValue, !dofOnly);
}

void HumanPoseMaskedCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (IsFullHumanPoseMask(mask))
    {
        HumanPoseCopy(destination, source);
        return;
    }
    ForEachPart(destination, source, MaskedParts{mask}, kCopyX, kCopyValue);
    // Without this the unselected parts would keep destination's old values.
    HumanPoseApplyMask(destination, mask);
}

void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask)
{
    SetPartsTo(pose, UnmaskedParts{mask}, math::XformIdentity());
}

void HumanPoseAdd(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    // b must not be the same record as result unless a is too, as this copy would overwrite it
    // before it is read.
    if (&result != &a)
    {
        HumanPoseCopy(result, a);
    }
    // b's transform goes on the right, in the frame of a's, so the order of a and b matters for
    // transforms but not for muscles.
    ForEachPart(
        result, b, AllParts{}, [](xform& part, const xform& input) { part = math::XformMul(part, input); },
        [](auto& value, const auto& input) { value = value + input; });
}

void HumanPoseSub(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    if (&result != &a)
    {
        HumanPoseCopy(result, a);
    }
    ForEachPart(
        result, b, AllParts{},
        [](xform& part, const xform& reference)
        {
            // The difference is expressed in the reference's own frame. With the reference at (1,
            // 0, 0) turned 90 degrees about z and the part at (1, 2, 0), the offset (0, 2, 0)
            // becomes (2, 0, 0).
            const float4 inverseQ = math::QuatConj(reference.q);
            part = {math::QuatRotate(inverseQ, part.t - reference.t),
                    math::QuatNormalize(math::QuatMul(inverseQ, part.q)), math::kUnitScale};
        },
        [](auto& value, const auto& reference) { value = value - reference; });
}

void HumanPoseScale(HumanPose& result, const HumanPose& source, const float weight)
{
    if (&result != &source)
    {
        HumanPoseCopy(result, source);
    }
    ForEachPart(
        result, result, AllParts{},
        [weight](xform& part, const xform&) {
            part = {part.t * weight, math::QuatWeighted(part.q, weight), math::kUnitScale};
        },
        [weight](auto& value, const auto&) { value = value * weight; });
}

void HumanPoseMirror(HumanPose& pose)
{
    // The first 18 muscles stay in place and take a sign. The other 34 change sides unsigned:
    // 18-25 with 26-33, then 34-42 with 43-51.
    static constexpr float kBodySigns[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int i = 0; i < 18; ++i)
    {
        pose.m_DoFArray[i] *= kBodySigns[i];
    }
    for (int i = 0; i < 8; ++i)
    {
        std::swap(pose.m_DoFArray[18 + i], pose.m_DoFArray[26 + i]);
    }
    for (int i = 0; i < 9; ++i)
    {
        std::swap(pose.m_DoFArray[34 + i], pose.m_DoFArray[43 + i]);
    }

    // Only the transforms change sides; goal weights and hints stay at their index.
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    const float4 footFlip = {0.0f, 1.0f, 0.0f, 0.0f};
    const float4 handFlip = {0.0f, 0.0f, 1.0f, 0.0f};
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        MirrorGoal(pose.m_GoalArray[g].m_X, g < 2 ? footFlip : handFlip);
    }

    // The root is reflected like a goal but needs no half turn.
    pose.m_RootX.t.x = -pose.m_RootX.t.x;
    pose.m_RootX.q = {pose.m_RootX.q.x, -pose.m_RootX.q.y, -pose.m_RootX.q.z, pose.m_RootX.q.w};

    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);

    // All seven offsets are reflected; 0 to 2 have no partner, while 3 and 4, and 5 and 6, are the
    // two sides of a pair.
    for (int k = 0; k < kHumanTDoFCount; ++k)
    {
        pose.m_TDoFArray[k].x = -pose.m_TDoFArray[k].x;
    }
    std::swap(pose.m_TDoFArray[3], pose.m_TDoFArray[4]);
    std::swap(pose.m_TDoFArray[5], pose.m_TDoFArray[6]);
}

void HumanPoseAccumulate(HumanPose& result, const HumanPose& input, const float weight)
{
    ForEachPart(
        result, input, AllParts{},
        [weight](xform& part, const xform& in)
        {
            part.t = part.t + weight * in.t;
            // q and -q are the same rotation, so without the sign alignment two nearly equal
            // inputs could cancel out.
            part.q = part.q + weight * math::SignAligned(in.q, part.q);
        },
        [weight](auto& value, const auto& in) { value = value + weight * in; });
}

void HumanPoseCompleteWeight(HumanPose& pose, const float weightSum)
{
    // Weight missing from 1 counts as identity rotation: a sum of 0.7 adds 0.3 to w, and a cleared
    // pose with sum 0 becomes the identity. Translations and muscles need no such step, since
    // their rest value is 0.
    const float4 complement = {0.0f, 0.0f, 0.0f, math::Clamp01(1.0f - weightSum)};
    pose.m_RootX.q = math::QuatNormalize(pose.m_RootX.q + complement);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        pose.m_GoalArray[g].m_X.q = math::QuatNormalize(pose.m_GoalArray[g].m_X.q + complement);
    }
}

void HumanPoseBlend(HumanPose& result, const HumanPose& input, const HumanPoseMask& mask, const float weight)
{
    // Written as a negation so that a NaN weight also leaves result untouched.
    if (!(weight > 0.0f))
    {
        return;
    }
    // From 1 upward the input is copied exactly, so a larger weight does not overshoot.
    if (!(weight < 1.0f))
    {
        ForEachPart(result, input, MaskedParts{mask}, kCopyX, kCopyValue);
        return;
    }
    // Rotations take a normalised linear blend along the shorter way. A muscle at 0.4 blended to
    // 0.8 with weight 0.25 gives 0.75 * 0.4 + 0.25 * 0.8 = 0.5.
    ForEachPart(
        result, input, MaskedParts{mask},
        [weight](xform& part, const xform& in)
        {
            part.t = part.t + weight * (in.t - part.t);
            part.s = part.s + weight * (in.s - part.s);
            part.q = math::QuatNormalize(part.q + weight * (math::SignAligned(in.q, part.q) - part.q));
        },
        [weight](auto& value, const auto& in) { value = (1.0f - weight) * value + weight * in; });
}

void HumanPoseAddBlend(HumanPose& result, const HumanPose& input, const HumanPoseMask& mask, const float weight)
{
    if (!(weight > 0.0f))
    {
        return;
    }
    ForEachPart(
        result, input, MaskedParts{mask},
        [weight](xform& part, const xform& in)
        {
            // The translation comes first because it must be turned by the part's rotation as it
            // was before the next line changes it. The part's scale stays, and the weight has no
            // upper cap.
            part.t = part.t + math::QuatRotate(part.q, part.s * (weight * in.t));
            part.q = math::QuatNormalize(math::QuatMul(part.q, math::QuatWeighted(in.q, weight)));
        },
        [weight](auto& value, const auto& in) { value = value + weight * in; });
}
} // namespace zivizad
