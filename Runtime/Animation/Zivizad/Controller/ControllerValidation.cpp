/*
 * Walks a controller from its state machines down through states, transitions and blend trees,
 * then over its layers, and stops at the first index or null pointer that does not fit. Each level
 * checks its own indices and passes down what the level below compares against: the machine for
 * destinations, the clip count for blend nodes. Nothing is changed or repaired; the result is a
 * single yes or no.
 */
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"

namespace zivizad
{
namespace
{
// With 3 states and 2 selectors, 2 passes and 3 fails, 30001 names the second selector and passes,
// and 30002 fails.
bool IsDestinationValid(const uint32_t destination, const StateMachineConstant& machine)
{
    // Tested first, as the marker would otherwise be range-checked like an ordinary index.
    if (destination == kNoDestination)
    {
        return true;
    }
    if (destination < kSelectorStateEncoding)
    {
        return destination < machine.m_StateConstantArray.size();
    }
    // The subtraction cannot wrap, since smaller destinations have returned above.
    return destination - kSelectorStateEncoding < machine.m_SelectorStateConstantArray.size();
}

bool AreTransitionsValid(const BlobArray<OffsetPtr<TransitionConstant>>& transitions,
                         const StateMachineConstant& machine)
{
    for (const OffsetPtr<TransitionConstant>& transition : transitions)
    {
        if (transition.IsNull() || !IsDestinationValid(transition->m_DestinationState, machine))
        {
            return false;
        }
    }
    return true;
}

// The arrays a node's blend type reads hold one entry per child (pairs: per ordered pair).
bool IsBlendNodeDataValid(const BlendTreeNodeConstant& node)
{
    // 64 bits wide because it is squared below: 65536 children squared would wrap to 0 in 32 bits,
    // and empty pair arrays would then match.
    const uint64_t count = node.m_ChildIndices.size();
    switch (node.m_BlendType)
    {
    case 0:
        return !node.m_Blend1dData.IsNull() && node.m_Blend1dData->m_ChildThresholdArray.size() == count;
    case 1:
    case 2:
    case 3:
    {
        if (node.m_Blend2dData.IsNull())
            return false;
        const Blend2dDataConstant& data = *node.m_Blend2dData;
        if (data.m_ChildPositionArray.size() != count)
            return false;
        if (node.m_BlendType == 2 && data.m_ChildMagnitudeArray.size() != count)
            return false;
        // Type 1 uses neither pair data nor neighbour lists. For the others, 3 children need 9
        // pair vectors, 9 pair magnitudes and 3 neighbour lists.
        if (node.m_BlendType != 1 &&
            (data.m_ChildPairVectorArray.size() != count * count ||
             data.m_ChildPairAvgMagInvArray.size() != count * count || data.m_ChildNeighborListArray.size() != count))
            return false;
        for (const MotionNeighborList& list : data.m_ChildNeighborListArray)
        {
            for (const uint32_t neighbour : list.m_NeighborArray)
            {
                if (neighbour >= count)
                    return false;
            }
        }
        return true;
    }
    case 4:
        return !node.m_BlendDirectData.IsNull() && node.m_BlendDirectData->m_ChildBlendEventIDArray.size() == count;
    default:
        return false;
    }
}

bool IsBlendTreeValid(const BlendTreeConstant& tree, const uint32_t clipCount)
{
    const uint32_t nodeCount = tree.m_NodeArray.size();
    for (uint32_t index = 0; index < nodeCount; ++index)
    {
        const OffsetPtr<BlendTreeNodeConstant>& node = tree.m_NodeArray[index];
        // Applies to nodes with children as well: a clip is either none or below the clip count.
        if (node.IsNull() || (node->m_ClipID != kNoClip && node->m_ClipID >= clipCount))
        {
            return false;
        }
        // Children come after their parent.
        for (const uint32_t child : node->m_ChildIndices)
        {
            // Requiring a child to lie after its parent rules out cycles, so a walk down the tree
            // ends. Node 2 may list 3 but not 1 or itself.
            if (child >= nodeCount || child <= index)
            {
                return false;
            }
        }
        // A node without children may have any blend type and no blend data.
        if (!node->m_ChildIndices.empty() && !IsBlendNodeDataValid(*node))
        {
            return false;
        }
    }
    return true;
}

bool IsStateValid(const StateConstant& state, const StateMachineConstant& machine, const uint32_t clipCount)
{
    if (!AreTransitionsValid(state.m_TransitionConstantArray, machine))
    {
        return false;
    }
    // One entry per motion set, so any set below m_MotionSetCount can be looked up in every state.
    if (state.m_BlendTreeConstantIndexArray.size() != machine.m_MotionSetCount)
    {
        return false;
    }
    const uint32_t treeCount = state.m_BlendTreeConstantArray.size();
    for (const int32_t tree : state.m_BlendTreeConstantIndexArray)
    {
        // -1 stands for no tree. The sign is tested before the cast, which would turn a negative
        // index into a huge one.
        if (tree < -1 || (tree >= 0 && static_cast<uint32_t>(tree) >= treeCount))
        {
            return false;
        }
    }
    for (const OffsetPtr<BlendTreeConstant>& tree : state.m_BlendTreeConstantArray)
    {
        if (tree.IsNull() || !IsBlendTreeValid(*tree, clipCount))
        {
            return false;
        }
    }
    return true;
}

bool IsStateMachineValid(const StateMachineConstant& machine, const uint32_t clipCount)
{
    const uint32_t stateCount = machine.m_StateConstantArray.size();
    // A machine without states has no default to check, so any stored value passes.
    if (stateCount != 0 && machine.m_DefaultState >= stateCount)
    {
        return false;
    }
    for (const OffsetPtr<StateConstant>& state : machine.m_StateConstantArray)
    {
        if (state.IsNull() || !IsStateValid(*state, machine, clipCount))
        {
            return false;
        }
    }
    if (!AreTransitionsValid(machine.m_AnyStateTransitionConstantArray, machine))
    {
        return false;
    }
    for (const OffsetPtr<SelectorStateConstant>& selector : machine.m_SelectorStateConstantArray)
    {
        if (selector.IsNull())
        {
            return false;
        }
        for (const OffsetPtr<SelectorTransitionConstant>& transition : selector->m_TransitionConstantArray)
        {
            if (transition.IsNull() || !IsDestinationValid(transition->m_Destination, machine))
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace

bool ValidateControllerConstant(const ControllerConstant& controller, const uint32_t clipCount)
{
    // The machines are checked before the layers, because the layer loop dereferences them without
    // a null test.
    const uint32_t machineCount = controller.m_StateMachineArray.size();
    for (const OffsetPtr<StateMachineConstant>& machine : controller.m_StateMachineArray)
    {
        // A motion set per layer at most: the owning layer and the layers synced to it.
        if (machine.IsNull() || machine->m_MotionSetCount > controller.m_LayerArray.size() ||
            !IsStateMachineValid(*machine, clipCount))
        {
            return false;
        }
    }
    for (const OffsetPtr<LayerConstant>& layer : controller.m_LayerArray)
    {
        // The order of the tests matters: the machine index is proven in range before it is used
        // to reach the motion set count. A machine with 0 motion sets passes on its own, but no
        // layer can refer to it.
        if (layer.IsNull() || layer->m_StateMachineIndex >= machineCount ||
            layer->m_StateMachineMotionSetIndex >=
                controller.m_StateMachineArray[layer->m_StateMachineIndex]->m_MotionSetCount)
        {
            return false;
        }
    }
    return true;
}
} // namespace zivizad
