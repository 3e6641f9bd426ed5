#pragma once

#include "Runtime/Animation/Zivizad/Math/Float4.h"

// A human pose in muscle space put on the human skeleton: local and global poses, and the
// pose's root and goals placed in avatar space in a work pose for the IK pass.
namespace zivizad
{
struct Human;
struct HumanPose;
struct SkeletonPose;

// override (may be null) supplies the goals, and afterwards the muscles, fingers and
// translation offsets. The global pose is left behind the local one from the hips on.
void RetargetHumanPoseToSkeleton(const Human& human, const HumanPose& source, const HumanPose* override,
                                 const math::xform& rootX, HumanPose& work, SkeletonPose& local, SkeletonPose& global);
// Moves the spine, chest, neck, legs and shoulders by the pose's translation offsets,
// relative to their human parent bones.
void ApplyTranslationDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global);
} // namespace zivizad
