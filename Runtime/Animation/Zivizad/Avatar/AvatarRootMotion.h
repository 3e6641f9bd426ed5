#pragma once

#include "Runtime/Animation/Zivizad/Math/Float4.h"

// Moving the avatar by this frame's motion: the motion's delta transform, the pivot
// between a humanoid's feet and the root-motion correction by its drift, the avatar
// transform's integration, and the stabilisation of planted feet.
namespace zivizad
{
struct AvatarConstant;
struct AvatarInput;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;
struct RootMotionOutput;

enum class Foot
{
    Right = 0,
    Left = 1,
};

math::float4 MotionDeltaPosition(const RootMotionOutput& motion);
math::float4 MotionDeltaRotation(const RootMotionOutput& motion);
math::xform MotionDeltaX(const RootMotionOutput& motion);
void SetMotionVelocity(RootMotionOutput& motion, const math::xform& delta);

// Humanoid avatars only: pivot weight and pivot from the placed pose's feet, the motion
// corrected by the pivot's drift, and the avatar after this frame's motion in the
// workspace. The avatar memory's transform is not moved.
void ComputeHumanRootMotion(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                            AvatarWorkspace& workspace, AvatarOutput& output);
void IntegrateRootMotion(const AvatarConstant& constant, const AvatarInput& input, const AvatarOutput& output,
                         AvatarMemory& memory);
// Limits how fast a planted foot's goal slides against the body, then offsets it by the
// foot spacing. Without a positive time step the limits are skipped.
void StabilizeFoot(Foot foot, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                   const AvatarWorkspace& workspace, AvatarOutput& output);
} // namespace zivizad
