#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Math/Float4.h"

// The steps between a human pose's muscles and its skeleton: the muscles turned into the
// local rotations of the human and finger bones, the muscles of absent bones moved onto
// their neighbours, the body frame (mass centre and body rotation), the goals' hint
// positions and the fixed rotations of the goal frames.
namespace zivizad
{
struct Human;
struct HumanPose;
struct SkeletonPose;

// Muscle of each axis (x, y, z) of a human bone, -1 for none.
int32_t BoneMuscleIndex(int32_t bone, int axis);

// Sets the local rotations of the present bones 1-23 and of the fingers of each hand
// the human has.
void HumanMusclesToSkeleton(const Human& human, const HumanPose& pose, SkeletonPose& local);
// Absent neck, chest and shoulders pass their muscles to the head, spine and upper arms.
void FixMissingBoneMuscles(const Human& human, HumanPose& pose);
// t the mass-weighted centre of the present bones, q the body rotation, unit scale.
math::xform ComputeBodyFrame(const Human& human, const SkeletonPose& global);
math::float4 ComputeGoalHint(const Human& human, const SkeletonPose& global, int goal);
math::float4 GetGoalAxisRotation(int goal);
} // namespace zivizad
