#pragma once

#include <cstdint>

// The human bones by number, and the goals' limbs.
namespace zivizad::bone
{
enum : int32_t
{
    Hips,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftToes,
    RightToes,
    LeftEye,
    RightEye,
    Jaw,
};
} // namespace zivizad::bone

namespace zivizad
{
// Goals 0-3: left foot, right foot, left hand, right hand; each moves a three-bone limb.
struct GoalLimb
{
    int32_t upper;
    int32_t middle;
    int32_t end;
};

inline constexpr GoalLimb kGoalLimbs[4] = {
    {bone::LeftUpperLeg, bone::LeftLowerLeg, bone::LeftFoot},
    {bone::RightUpperLeg, bone::RightLowerLeg, bone::RightFoot},
    {bone::LeftUpperArm, bone::LeftLowerArm, bone::LeftHand},
    {bone::RightUpperArm, bone::RightLowerArm, bone::RightHand},
};
} // namespace zivizad
