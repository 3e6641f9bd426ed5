#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Human/HumanPose.h"
#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/BlobArray.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

// What an Animator or a playable evaluates with beside its controller: the avatar
// constant, the frame's avatar input, the memory carried from frame to frame, scratch
// workspaces and the outputs evaluation writes. Each create takes the allocator last and
// each destroy accepts null.
namespace zivizad
{
struct Human;
struct RootMotionOutput;
struct Skeleton;
struct SkeletonMatrixPose;
struct SkeletonPose;
struct ValueArray;
struct ValueArrayConstant;
struct ValueArrayMask;

struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    BlobArray<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    BlobArray<int32_t> m_HumanSkeletonIndexArray;        // avatar node of each human node, -1: none
    BlobArray<int32_t> m_HumanSkeletonReverseIndexArray; // human node of each avatar node, -1: none
    int32_t m_RootMotionBoneIndex;                       // -1: no root-motion node
    math::xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    uint64_t m_RootMotionSkeletonPose;                 // left zero
    BlobArray<int32_t> m_RootMotionSkeletonIndexArray; // avatar node of each root-motion node
};

struct AvatarInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1.0f;
    float m_FeetPivotActive = 1.0f; // how far root motion follows the pivot between the feet
    bool m_StabilizeFeet = false;
    bool m_ForceStateTime = false;
    bool m_LayersAffectMassCenter = false;
    bool m_EvaluateFeet = false; // set by the Animator before evaluation
};

struct alignas(16) AvatarMemory
{
    math::xform m_AvatarX = math::XformIdentity();
    math::xform m_LeftFootX = math::XformIdentity();
    math::xform m_RightFootX = math::XformIdentity();
    math::float4 m_Pivot = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

struct alignas(16) AvatarWorkspace
{
    // Poses of the human skeleton; null without a human, an avatar skeleton or human nodes.
    SkeletonPose* m_BodySkeletonPoseLocal = nullptr;
    SkeletonPose* m_BodySkeletonPoseGlobal = nullptr;
    SkeletonPose* m_BodySkeletonPoseScratch = nullptr;
    math::xform m_AvatarX = math::XformIdentity(); // the avatar after this frame's motion
    bool m_ComputeGoalHints = false;
    bool m_EvaluateIKAndOutput = false;
    bool m_ThirdFlag = false;
};

struct AvatarOutput
{
    ValueArray* m_ValueArray = nullptr;
    ValueArrayMask* m_ValueArrayMask = nullptr;
    SkeletonPose* m_SkeletonPoseOutput = nullptr;
    SkeletonMatrixPose* m_SkeletonMatrixPoseOutput = nullptr;
    RootMotionOutput* m_RootMotionOutput = nullptr;
    HumanPose* m_HumanPose = nullptr;
    HumanPose* m_PlacedHumanPose = nullptr; // the pose the avatar passes work on
};

// The output of one playable.
struct EvaluationOutput
{
    ValueArray* m_ValueArray = nullptr;
    ValueArrayMask* m_ValueArrayMask = nullptr;
    RootMotionOutput* m_RootMotionOutput = nullptr;
    HumanPose* m_HumanPose = nullptr;
    HumanPose* m_SecondHumanPose = nullptr;
};

// A human whose skeleton has at least one node: the avatar is humanoid.
bool IsHumanoid(const AvatarConstant& constant);

AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose,
                                     const SkeletonPose* defaultPose, const Human* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionIndex,
                                     const math::xform& rootMotionX, memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);
AvatarInput* CreateAvatarInput(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* avatarMemory, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
// localPose: a local SkeletonPose (for a humanoid) rather than a SkeletonMatrixPose.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool localPose, bool withMotion,
                                 memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

// withMotion and skip are flag words: bit 0 asks for a motion output, respectively skips
// the second human pose.
EvaluationOutput* CreateEvaluationOutput(const ValueArrayConstant& values, uint32_t withMotion, bool human,
                                         uint32_t skip, memory::Allocator& allocator);
void DestroyEvaluationOutput(EvaluationOutput* output, memory::Allocator& allocator);
void CopyEvaluationOutput(const EvaluationOutput& source, EvaluationOutput& destination, bool motion, bool human,
                          const HumanPoseMask& mask);
} // namespace zivizad
