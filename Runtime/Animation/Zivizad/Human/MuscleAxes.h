#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Math/Float4.h"

// A bone's local rotation as three muscle values and back, and the single-bone and limb
// operations the human passes build on: twist alignment, limb stretch, the two-bone limb
// solve and the hint turn. Nodes are skeleton node indices; a node with axes index -1 has
// no muscles. Nothing here allocates.
namespace zivizad
{
struct Skeleton;
struct SkeletonPose;

math::float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// Writes the node's local rotation; its translation and scale stay.
void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& pose, const math::float4& muscles, int32_t node);

// Turns rotation so that the node's bone axis points where it did under reference, and
// returns it; a node without muscles returns passThrough and leaves rotation.
math::float4 AlignTwistAxis(const Skeleton& skeleton, const math::float4& reference, math::float4& rotation,
                            int32_t node, math::float4 passThrough);

// Lengthens the middle and end local translations by up to 1 + stretch as the goal lies
// beyond (1 - stretch) of the limb's length.
void StretchLimb(const Skeleton& skeleton, int32_t upper, int32_t middle, int32_t end, const math::float4& goal,
                 const math::float4& stretch, SkeletonPose& local, const SkeletonPose& global);
// Bends the middle bone and aims the upper bone so that the end reaches goal, by weight.x;
// global is work space (the chain must be current on entry).
void SolveLimb(const Skeleton& skeleton, int32_t upper, int32_t middle, int32_t end, const math::float4& goal,
               SkeletonPose& local, SkeletonPose& global, math::float4 weight);
// Turns the upper bone about the limb's axis so that the middle bone swings toward hint;
// fraction of the limb length is the offset from the axis below which nothing turns.
void ApplyLimbHint(const Skeleton& skeleton, int32_t upper, int32_t middle, int32_t end, const math::float4& hint,
                   SkeletonPose& local, SkeletonPose& global, float weight, float fraction);

// The X axis of a rotation and the shortest rotation from a to b.
math::float4 QuatAxisX(math::float4 q);
math::float4 QuatAxisY(math::float4 q);
math::float4 FromToRotation(math::float4 a, math::float4 b);
} // namespace zivizad
