#pragma once

#include "Runtime/Animation/Zivizad/Math/XformMath.h"

// The three passes that turn a humanoid avatar's muscle-space pose into bone transforms:
// the retarget pass places it on the human skeleton and stabilises the feet, the IK pass
// (after the Animator's IK callbacks may have set goals) computes hints and solves, and
// the write pass distributes limb twist and writes the avatar's output pose. Each pass
// returns at once for an avatar that HumanAvatarFault refuses.
namespace zivizad
{
struct AvatarConstant;
struct AvatarInput;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;

// Why the human passes cannot run on the avatar, or null when they can: it must be
// humanoid, map every human node to an avatar node, and have the hips, spine, head and
// limb bones with their axes.
const char* HumanAvatarFault(const AvatarConstant& constant);

// wholePose: the placed pose replaces the first pose; otherwise it overrides its goals
// and muscles.
void RetargetPass(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                  AvatarWorkspace& workspace, bool wholePose);
void IKPass(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
            AvatarWorkspace& workspace, bool hints);
void WriteAvatarPose(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                     AvatarMemory& memory, AvatarWorkspace& workspace);

// Translation, rotation and scale of an affine matrix; a degenerate basis gives the
// identity rotation.
math::xform MatrixToXform(const math::float4x4& m);
} // namespace zivizad
