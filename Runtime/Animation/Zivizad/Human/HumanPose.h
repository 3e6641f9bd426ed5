#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Core/Blob/BlobArray.h"

// The records of a human pose as blobs hold them; their default member values are what
// the runtime's constructors give (identity transforms, everything else zero).
namespace zivizad
{
constexpr int kHumanGoalCount = 4;
constexpr int kHandDoFCount = 20;
constexpr int kHumanDoFCount = 52;
constexpr int kHumanTDoFCount = 7;

// Which parts of a human pose an operation touches, 66 bits: 0 the root, 1-52 the
// muscles, 53-56 the goals, 57 and 58 the left and right fingers, 59-65 the translation
// degrees of freedom. Bit n is bit n % 32 of word n / 32.
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;

    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct HumanGoal
{
    math::xform m_X = math::XformIdentity();
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    math::float4 m_HintT = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_HintWeightT = 0.0f;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct HandPose
{
    math::xform m_GrabX = math::XformIdentity();
    staticvector<float, kHandDoFCount> m_DoFArray = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct HumanPose
{
    math::xform m_RootX = math::XformIdentity();
    math::float4 m_LookAtPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    math::float4 m_LookAtWeight = {0.0f, 0.0f, 0.0f, 0.0f};
    staticvector<HumanGoal, kHumanGoalCount> m_GoalArray;
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    staticvector<float, kHumanDoFCount> m_DoFArray = {};
    staticvector<math::float4, kHumanTDoFCount> m_TDoFArray = {};

    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
} // namespace zivizad
