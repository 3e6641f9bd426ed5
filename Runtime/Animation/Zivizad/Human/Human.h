#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Blob/BlobArray.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

// The humanoid constant inside an avatar's blob: its skeleton and default pose, the
// skeleton node of each human bone, and the body's scale, twist, stretch and foot values.
// The animation subsystem loads and owns it; the runtime only reads it.
namespace zivizad
{
struct Skeleton;
struct SkeletonPose;
struct Hand; // the finger muscles' constants of one hand

struct Human
{
    math::xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose; // the default local pose of m_Skeleton
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    staticvector<int32_t, kHumanBoneCount> m_HumanBoneIndex; // skeleton node of each bone, -1 when absent
    staticvector<float, kHumanBoneCount> m_HumanBoneMass;
    staticvector<int32_t, kHumanBoneCount> m_ColliderIndex;
    float m_Scale;
    float m_ArmTwist;
    float m_ForeArmTwist;
    float m_UpperLegTwist;
    float m_LegTwist;
    float m_ArmStretch;
    float m_LegStretch;
    float m_FeetSpacing;
    bool m_HasLeftHand;
    bool m_HasRightHand;
    bool m_HasTDoF;
};
} // namespace zivizad
