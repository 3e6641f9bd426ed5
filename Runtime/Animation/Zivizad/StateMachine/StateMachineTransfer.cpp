#include "Runtime/Animation/Zivizad/StateMachine/StateMachineConstant.h"
#include "Runtime/Serialize/Blob/BlobTransferInstances.h"

namespace zivizad
{
namespace
{
// States before version 3 named the clips of their blend-tree leaves by identifier; the
// leaf infos tell where each identifier sits in the clip list. The last match decides.
void ConvertLeafClipIDs(StateConstant& state, const BlobArray<LeafInfoConstant>& leafInfos)
{
    for (const OffsetPtr<BlendTreeConstant>& tree : state.m_BlendTreeConstantArray)
    {
        if (tree.IsNull())
        {
            continue;
        }
        for (const OffsetPtr<BlendTreeNodeConstant>& node : tree->m_NodeArray)
        {
            if (node.IsNull())
            {
                continue;
            }
            const uint32_t id = node->m_ClipID;
            for (const LeafInfoConstant& info : leafInfos)
            {
                for (uint32_t p = 0; p < info.m_IDArray.size(); ++p)
                {
                    if (info.m_IDArray[p] == id)
                    {
                        node->m_ClipID = info.m_IndexOffset + p;
                    }
                }
            }
        }
    }
}
} // namespace

template <class TransferFunction>
void ConditionConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ConditionMode);
    TRANSFER(m_EventID);
    TRANSFER(m_EventThreshold);
    TRANSFER(m_ExitTime);
}

template <class TransferFunction>
void TransitionConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_ConditionConstantArray", m_ConditionConstantArray);
    TRANSFER(m_DestinationState);
    TRANSFER(m_FullPathID);
    TRANSFER(m_ID);
    TRANSFER(m_UserID);
    TRANSFER(m_TransitionDuration);
    TRANSFER(m_TransitionOffset);
    TRANSFER(m_ExitTime);
    TRANSFER(m_HasExitTime);
    TRANSFER(m_HasFixedDuration);
    transfer.Align();
    TRANSFER(m_InterruptionSource);
    TRANSFER(m_OrderedInterruption);
    TRANSFER(m_CanTransitionToSelf);
    transfer.Align();
}

template <class TransferFunction>
void SelectorTransitionConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Destination);
    TransferBlobArray(transfer, "m_ConditionConstantArray", m_ConditionConstantArray);
}

template <class TransferFunction>
void SelectorStateConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_TransitionConstantArray", m_TransitionConstantArray);
    TRANSFER(m_FullPathID);
    TRANSFER(m_IsEntry);
    transfer.Align();
}

template <class TransferFunction>
void LeafInfoConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_IDArray", m_IDArray);
    TRANSFER(m_IndexOffset);
}

template <class TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TransferBlobArray(transfer, "m_TransitionConstantArray", m_TransitionConstantArray);
    TransferBlobArray(transfer, "m_BlendTreeConstantIndexArray", m_BlendTreeConstantIndexArray);
    TransferBlobArray(transfer, "m_BlendTreeConstantArray", m_BlendTreeConstantArray);
    TRANSFER(m_NameID);
    TRANSFER(m_PathID);
    TRANSFER(m_FullPathID);
    TRANSFER(m_TagID);
    TRANSFER(m_SpeedParamID);
    TRANSFER(m_MirrorParamID);
    TRANSFER(m_CycleOffsetParamID);
    TRANSFER(m_Speed);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_IKOnFeet);
    TRANSFER(m_WriteDefaultValues);
    TRANSFER(m_Loop);
    TRANSFER(m_Mirror);
    transfer.Align();

    if constexpr (blob::kIsTypeTreeRead<TransferFunction>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            m_CycleOffset = 0.0f;
        }
        if (transfer.IsStoredVersionAtMost(2))
        {
            // Read into the blob allocator and dropped with the rest of the blob.
            BlobArray<LeafInfoConstant> leafInfos;
            TransferBlobArray(transfer, "m_LeafInfoArray", leafInfos);
            ConvertLeafClipIDs(*this, leafInfos);
        }
    }
}

template <class TransferFunction>
void StateMachineConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_StateConstantArray", m_StateConstantArray);
    TransferBlobArray(transfer, "m_AnyStateTransitionConstantArray", m_AnyStateTransitionConstantArray);
    TransferBlobArray(transfer, "m_SelectorStateConstantArray", m_SelectorStateConstantArray);
    TRANSFER(m_DefaultState);
    TRANSFER(m_MotionSetCount);
}

DEROZ_INSTANTIATE_RECORD_TRANSFERS(ConditionConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(TransitionConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(SelectorTransitionConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(SelectorStateConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(LeafInfoConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(StateConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(StateMachineConstant)
} // namespace zivizad
