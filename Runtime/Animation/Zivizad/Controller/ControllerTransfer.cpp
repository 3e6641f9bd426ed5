/*
 * Describes the controller records to the serializer, passing the fields in the order in which
 * they are declared. Nested records and offset pointers are handed over as single fields and bring
 * their own Transfer.
 */
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Serialize/Blob/BlobTransferInstances.h"

namespace zivizad
{
template <class TransferFunction>
void HumanPoseMask::Transfer(TransferFunction& transfer)
{
    TRANSFER(word0);
    TRANSFER(word1);
    TRANSFER(word2);
}

template <class TransferFunction>
void SkeletonMaskElement::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_PathHash);
    TRANSFER(m_Weight);
}

template <class TransferFunction>
void SkeletonMask::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_Data", m_Data);
}

template <class TransferFunction>
void LayerConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StateMachineIndex);
    TRANSFER(m_StateMachineMotionSetIndex);
    TRANSFER(m_BodyMask);
    TRANSFER(m_SkeletonMask);
    TRANSFER(m_Binding);
    // Spelled out because the name handed over, cast included, is not simply the member's name.
    transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    TRANSFER(m_DefaultWeight);
    TRANSFER(m_IKPass);
    TRANSFER(m_SyncedLayerAffectsTiming);
    // The record ends in two bools, so the position is aligned again before whatever follows.
    transfer.Align();
}

template <class TransferFunction>
void ControllerConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_LayerArray", m_LayerArray);
    TransferBlobArray(transfer, "m_StateMachineArray", m_StateMachineArray);
    TRANSFER(m_Values);
    TRANSFER(m_DefaultValues);
}

// The templates are defined in a source file, so a new record type needs its instantiation here to
// be usable elsewhere.
DEROZ_INSTANTIATE_RECORD_TRANSFERS(HumanPoseMask)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(SkeletonMaskElement)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(SkeletonMask)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(LayerConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(ControllerConstant)
} // namespace zivizad
