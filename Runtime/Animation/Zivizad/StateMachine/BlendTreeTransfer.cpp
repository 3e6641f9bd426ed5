/*
 * Reads and writes the records of a blend tree through one set of templates, so the field names
 * and their order here are the stored layout. A tree hands over to its nodes, and a node to its
 * child indices and its 1D, 2D and direct data before its own clip values. Nodes stored in the
 * older form are converted at the end of the node's transfer. The templates are defined here and
 * not in a header, so the instantiations at the bottom have to name the record types.
 */
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeConstant.h"
#include "Runtime/Serialize/Blob/BlobTransferInstances.h"

namespace zivizad
{
template <class TransferFunction>
void Blend1dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_ChildThresholdArray", m_ChildThresholdArray);
}

template <class TransferFunction>
void MotionNeighborList::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_NeighborArray", m_NeighborArray);
}

template <class TransferFunction>
void Blend2dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_ChildPositionArray", m_ChildPositionArray);
    TransferBlobArray(transfer, "m_ChildMagnitudeArray", m_ChildMagnitudeArray);
    TransferBlobArray(transfer, "m_ChildPairVectorArray", m_ChildPairVectorArray);
    TransferBlobArray(transfer, "m_ChildPairAvgMagInvArray", m_ChildPairAvgMagInvArray);
    TransferBlobArray(transfer, "m_ChildNeighborListArray", m_ChildNeighborListArray);
}

template <class TransferFunction>
void BlendDirectDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_ChildBlendEventIDArray", m_ChildBlendEventIDArray);
    TRANSFER(m_NormalizedBlendValues);
    transfer.Align();
}

template <class TransferFunction>
void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    // The IsStoredVersion(1) branch below tells older nodes from current ones by this number.
    transfer.SetVersion(2);
    TRANSFER(m_BlendType);
    TRANSFER(m_BlendEventID);
    TRANSFER(m_BlendEventYID);
    TransferBlobArray(transfer, "m_ChildIndices", m_ChildIndices);
    TRANSFER(m_Blend1dData);
    TRANSFER(m_Blend2dData);
    TRANSFER(m_BlendDirectData);
    TRANSFER(m_ClipID);
    TRANSFER(m_Duration);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_Mirror);
    transfer.Align();

    if constexpr (blob::kIsTypeTreeRead<TransferFunction>)
    {
        // Version 1 nodes held their thresholds themselves.
        if (transfer.IsStoredVersion(1))
        {
            // The record may still be null after the transfer above, so one is made with the
            // transfer's allocator to hold the thresholds.
            if (m_Blend1dData.IsNull())
            {
                m_Blend1dData.Set(blob::NewElements<Blend1dDataConstant>(blob::GetAllocator(transfer), 1));
            }
            if (!m_Blend1dData.IsNull())
            {
                // Looks the array up by name in the node itself and puts it where current nodes
                // keep it.
                TransferBlobArray(transfer, "m_ChildThresholdArray", m_Blend1dData->m_ChildThresholdArray);
            }
        }
    }
}

template <class TransferFunction>
void BlendTreeConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_NodeArray", m_NodeArray);
}

DEROZ_INSTANTIATE_RECORD_TRANSFERS(Blend1dDataConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(MotionNeighborList)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(Blend2dDataConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(BlendDirectDataConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(BlendTreeNodeConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(BlendTreeConstant)
} // namespace zivizad
