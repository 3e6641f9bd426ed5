/*
 * Defines how the clip records pass through a transfer object, field by field in a fixed order,
 * nested records through their own Transfer. The templates are defined here rather than in the
 * headers, so the instantiations at the end supply them to other source files.
 */
#include <algorithm>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Clip/ClipValueBinding.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Serialize/Blob/BlobTransferInstances.h"

namespace zivizad
{
template <class TransferFunction>
void StreamedClip::Transfer(TransferFunction& transfer)
{
    // The array travels together with its element count, which therefore has no transfer line of
    // its own.
    TransferBlobArray(transfer, "data", dataSize, data);
    TRANSFER(curveCount);
}

template <class TransferFunction>
void DenseClip::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_FrameCount);
    TRANSFER(m_CurveCount);
    TRANSFER(m_SampleRate);
    TRANSFER(m_BeginTime);
    TransferBlobArray(transfer, "m_SampleArray", m_SampleArraySize, m_SampleArray);
}

template <class TransferFunction>
void ConstantClip::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "data", dataSize, data);
}

template <class TransferFunction>
void Clip::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StreamedClip);
    TRANSFER(m_DenseClip);
    TRANSFER(m_ConstantClip);
    TRANSFER(m_Binding);
}

template <class TransferFunction>
void ValueDelta::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Start);
    TRANSFER(m_Stop);
}

ClipMuscleConstant::ClipMuscleConstant()
{
    // Zero is a valid position, so an index without a value must start at -1.
    std::fill(m_IndexArray.begin(), m_IndexArray.end(), -1);
}

template <class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    // Declared ahead of the fields, since the stored version decides below how the loop settings
    // are read.
    transfer.SetVersion(2);
    TRANSFER(m_DeltaPose);
    TRANSFER(m_StartX);
    TRANSFER(m_LeftFootStartX);
    TRANSFER(m_RightFootStartX);
    TRANSFER(m_AverageSpeed);
    TRANSFER(m_Clip);
    TRANSFER(m_StartTime);
    TRANSFER(m_StopTime);
    TRANSFER(m_OrientationOffsetY);
    TRANSFER(m_Level);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_AverageAngularSpeed);
    TransferStaticVector(transfer, "m_IndexArray", m_IndexArray);
    TransferBlobArray(transfer, "m_ValueArrayDelta", m_ValueArrayDelta);
    TransferBlobArray(transfer, "m_ValueArrayReferencePose", m_ValueArrayReferencePose);
    TRANSFER(m_Mirror);
    TRANSFER(m_LoopTime);
    TRANSFER(m_LoopBlend);
    if constexpr (blob::kIsTypeTreeRead<TransferFunction>)
    {
        // Version 1 had no loop-time setting of its own: the loop blend stood for it.
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Runs after both flags are read, so it replaces whatever the loop-time read left: a
            // version 1 record with its loop blend on gets loop time on as well.
            m_LoopTime = m_LoopBlend;
        }
    }
    TRANSFER(m_LoopBlendOrientation);
    TRANSFER(m_LoopBlendPositionY);
    TRANSFER(m_LoopBlendPositionXZ);
    TRANSFER(m_KeepOriginalOrientation);
    TRANSFER(m_KeepOriginalPositionY);
    TRANSFER(m_KeepOriginalPositionXZ);
    TRANSFER(m_HeightFromFeet);
    // Closes the run of flags, whose length need not be a multiple of the alignment.
    transfer.Align();
}

// These follow the definitions they instantiate; a new record with a Transfer here needs its own
// line.
DEROZ_INSTANTIATE_RECORD_TRANSFERS(StreamedClip)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(DenseClip)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(ConstantClip)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(Clip)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(ValueDelta)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(ClipMuscleConstant)
} // namespace zivizad
