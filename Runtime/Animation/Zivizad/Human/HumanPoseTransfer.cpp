/*
 * Passes the fields of the goal, hand and whole-pose records to a transfer function in declaration
 * order, with HumanPose reaching the other two records through its own fields.
 */
#include "Runtime/Animation/Zivizad/Human/HumanPose.h"
#include "Runtime/Serialize/Blob/BlobTransferInstances.h"

namespace zivizad
{
template <class TransferFunction>
void HumanGoal::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_WeightT);
    TRANSFER(m_WeightR);
    TRANSFER(m_HintT);
    TRANSFER(m_HintWeightT);
}

template <class TransferFunction>
void HandPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GrabX);
    // Fixed arrays go through a helper that takes the name as a string, which must be kept equal
    // to the field's by hand.
    TransferStaticVector(transfer, "m_DoFArray", m_DoFArray);
    TRANSFER(m_Override);
    TRANSFER(m_CloseOpen);
    TRANSFER(m_InOut);
    TRANSFER(m_Grab);
}

template <class TransferFunction>
void HumanPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_RootX);
    TRANSFER(m_LookAtPosition);
    TRANSFER(m_LookAtWeight);
    TransferStaticVector(transfer, "m_GoalArray", m_GoalArray);
    TRANSFER(m_LeftHandPose);
    TRANSFER(m_RightHandPose);
    TransferStaticVector(transfer, "m_DoFArray", m_DoFArray);
    TransferStaticVector(transfer, "m_TDoFArray", m_TDoFArray);
}

// The templates are defined in a source file, so other sources depend on the instances requested
// here.
DEROZ_INSTANTIATE_RECORD_TRANSFERS(HumanGoal)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(HandPose)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(HumanPose)
} // namespace zivizad
