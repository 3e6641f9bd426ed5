#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipValueBinding.h"
#include "Runtime/Animation/Zivizad/Human/HumanPose.h"
#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Core/Blob/BlobArray.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

namespace zivizad
{
// One entry per name of the humanoid curve-name table.
constexpr int kMuscleCurveIndexCount = 155;

// A clip's muscle record: the sampled clip, its root and foot poses at the start, its value
// deltas and loop settings. Allocated with alignment 16 from its clip's chained allocator.
struct ClipMuscleConstant
{
    ClipMuscleConstant();

    HumanPose m_DeltaPose;
    math::xform m_StartX = math::XformIdentity();
    math::xform m_LeftFootStartX = math::XformIdentity();
    math::xform m_RightFootStartX = math::XformIdentity();
    math::float4 m_AverageSpeed = {0.0f, 0.0f, 0.0f, 0.0f};
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    staticvector<int32_t, kMuscleCurveIndexCount> m_IndexArray; // position of each curve's value, or -1
    BlobArray<ValueDelta> m_ValueArrayDelta;
    BlobArray<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    // Serialized version 2; a stored version 1 takes m_LoopTime from m_LoopBlend.
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A clip's length from its muscle record, 0 without one.
inline float ClipMuscleLength(const ClipMuscleConstant* const clip)
{
    return clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
}
} // namespace zivizad
