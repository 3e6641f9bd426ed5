#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

struct Matrix4x4f;
namespace zivizad
{
struct AvatarConstant;
}

// What the animation module reads of an animator for skinned meshes: its avatar, the
// skeleton pose of the current frame and the fence of the job that writes it. The
// Animator implements it.
class IAnimatorPoseSource
{
public:
    // An animator that keeps its transform hierarchy skins from real transforms.
    virtual bool HasTransformHierarchy() const = 0;
    // Binds the avatar on demand; null without one.
    virtual const zivizad::AvatarConstant* GetAvatarConstantForSkinning() = 0;
    // For messages: null name and 0 without an avatar.
    virtual const char* GetAvatarName() const = 0;
    virtual int32_t GetAvatarInstanceID() const = 0;
    // The global matrix of every skeleton node, or null; released by FreeSkinningPose.
    virtual const Matrix4x4f* BuildSkinningPose(int32_t& nodeCount) = 0;
    virtual void FreeSkinningPose(const Matrix4x4f* pose) = 0;
    virtual JobFence* GetPoseFence() = 0;

protected:
    ~IAnimatorPoseSource() = default;
};
