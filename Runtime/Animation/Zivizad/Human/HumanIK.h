#pragma once

#include "Runtime/Animation/Zivizad/Math/Float4.h"

// The humanoid's IK pass on its placed skeleton: the look-at turn of spine, chest, neck,
// head and eyes, then the four limb goals' positions, hints and rotations.
namespace zivizad
{
struct Human;
struct HumanPose;
struct SkeletonPose;

// global must match local on entry; scratch takes the end-twist transfer's rotation chains.
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch);
// The rotation, in the global frame, that turns what frame looks at along axis (from
// source, at the target's distance) toward target, as seen from the bone, by weight.
math::float4 LookAtRotation(const math::float4* bone, const math::float4* source, const math::float4* frame,
                            const math::float4* axis, const math::float4* target, const math::float4* weight);
// The goal's end bone turned to a global rotation, its roll moved into the middle bone.
void SetGoalRotation(const Human& human, const math::float4& rotation, int goal, SkeletonPose& local,
                     SkeletonPose& global, SkeletonPose& scratch);
} // namespace zivizad
