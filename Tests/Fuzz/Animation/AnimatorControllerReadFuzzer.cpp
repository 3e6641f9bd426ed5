// Reads arbitrary bytes as a stored controller blob through the plain, swapped and
// converting reads (states and blend-tree nodes also as older versions stored them), then,
// when the load-time check accepts the blob, follows every index it holds: an accepted
// blob must keep them inside its arrays, and its state machines run fifty updates.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Serialize/Blob/BlobTransfer.h"
#include "Tests/Fuzz/Animation/FuzzBlobAllocator.h"
#include "Tests/Fuzz/Serialize/FuzzReadKinds.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"

namespace
{
using namespace zivizad;

// Validation is given this count and Touch traps on clip IDs at or above it, so both sides must
// keep using the same number.
constexpr uint32_t kClipCount = 4;

// Keeps the stored order: the size is read first because it decides how much the chain reserves
// before the controller itself is read.
struct StoredControllerBlob
{
    // Not owned. It must be set before a reading transfer, which dereferences it without a null
    // check.
    FuzzBlobAllocator* allocator = nullptr;
    uint32_t m_ControllerSize = 0;
    // Stays null until a reading transfer creates it in the allocator's chain. It is never freed
    // by itself, so the allocator has to outlive every use of it.
    ControllerConstant* m_Controller = nullptr;

    static const char* GetTypeString() { return "AnimatorController"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        TRANSFER(m_ControllerSize);
        // A transfer that runs while m_Controller is null walks this default controller instead,
        // so the layout can still be described when there is no blob.
        ControllerConstant layout;
        if constexpr (blob::kIsReading<TransferFunction>)
        {
            SetTransferBlobAllocator(transfer, allocator);
            // The stored size is input and may claim anything, so the reservation is capped by
            // twice the bytes left. A claim of 4000000000 with 100 bytes left reserves 200 + 15 =
            // 215 bytes.
            allocator->Chain().Reserve(std::min<uint64_t>(m_ControllerSize, 2 * blob::BytesLeftToRead(transfer)) + 15);
            m_Controller = blob::NewElements<ControllerConstant>(allocator, 1);
        }
        transfer.Transfer(m_Controller != nullptr ? *m_Controller : layout, "m_Controller");
    }
};

// Values read from the blob are added here. Because it is volatile the compiler must keep these
// writes, and with them the reads that feed them; the sum itself means nothing and may wrap.
volatile uint32_t g_Sink;

// Follows the indices of one blend tree without range checks of its own, so it may only be given a
// tree from an accepted controller.
void Touch(const BlendTreeConstant& tree)
{
    for (const OffsetPtr<BlendTreeNodeConstant>& node : tree.m_NodeArray)
    {
        // A child is a position in the tree's own node array, so a bad one shows up here as an
        // out-of-bounds read.
        for (const uint32_t child : node->m_ChildIndices)
            g_Sink = g_Sink + tree.m_NodeArray[child]->m_BlendType;
        // A node without a clip holds kNoClip, which is allowed. Otherwise, with four clips, IDs 0
        // to 3 pass and 4 traps.
        if (node->m_ClipID != kNoClip && node->m_ClipID >= kClipCount)
            __builtin_trap();
        for (const OffsetPtr<Blend1dDataConstant>* data : {&node->m_Blend1dData})
        {
            // The blend data is optional per node, so its offset is tested before it is followed.
            if (!data->IsNull())
                g_Sink = g_Sink + (*data)->m_ChildThresholdArray.size();
        }
        if (!node->m_Blend2dData.IsNull())
        {
            for (const MotionNeighborList& list : node->m_Blend2dData->m_ChildNeighborListArray)
            {
                for (const uint32_t neighbor : list.m_NeighborArray)
                    g_Sink = g_Sink + neighbor;
            }
        }
    }
}

// Walks layers first, then machines with their states, trees, transitions and conditions, and last
// the default values. Indices are used as they stand: a bad one has to surface as a bad read or a
// trap.
void Follow(const ControllerConstant& controller)
{
    for (const OffsetPtr<LayerConstant>& layer : controller.m_LayerArray)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[layer->m_StateMachineIndex];
        // The set index is not used to index anything here, so its range is tested explicitly; an
        // index equal to the count is already out.
        if (layer->m_StateMachineMotionSetIndex >= machine.m_MotionSetCount)
            __builtin_trap();
        if (!layer->m_SkeletonMask.IsNull())
        {
            for (const SkeletonMaskElement& element : layer->m_SkeletonMask->m_Data)
                g_Sink = g_Sink + element.m_PathHash;
        }
    }
    for (const OffsetPtr<StateMachineConstant>& machine : controller.m_StateMachineArray)
    {
        // A machine may have no states, and then its default state index points at nothing and
        // must not be followed.
        if (machine->m_StateConstantArray.size() != 0)
            g_Sink = g_Sink + machine->m_StateConstantArray[machine->m_DefaultState]->m_NameID;
        for (const OffsetPtr<StateConstant>& state : machine->m_StateConstantArray)
        {
            for (const int32_t tree : state->m_BlendTreeConstantIndexArray)
            {
                // A negative index marks a motion set without a tree. The test has to come before
                // the cast, which would turn -1 into 4294967295.
                if (tree >= 0)
                    Touch(*state->m_BlendTreeConstantArray[static_cast<uint32_t>(tree)]);
            }
            for (const OffsetPtr<TransitionConstant>& transition : state->m_TransitionConstantArray)
            {
                // One number covers three cases: below kSelectorStateEncoding it is a state index,
                // kNoDestination leads nowhere, and anything else is a selector state offset by
                // the encoding. For example, kSelectorStateEncoding + 2 reads selector state 2.
                const uint32_t destination = transition->m_DestinationState;
                if (destination < kSelectorStateEncoding)
                    g_Sink = g_Sink + machine->m_StateConstantArray[destination]->m_NameID;
                else if (destination != kNoDestination)
                    g_Sink = g_Sink +
                             machine->m_SelectorStateConstantArray[destination - kSelectorStateEncoding]->m_FullPathID;
                for (const OffsetPtr<ConditionConstant>& condition : transition->m_ConditionConstantArray)
                    g_Sink = g_Sink + condition->m_EventID;
            }
        }
    }
    if (!controller.m_DefaultValues.IsNull())
    {
        const ValueArray& values = *controller.m_DefaultValues;
        // The null test is part of the loop condition because the count and the array offset are
        // separate fields of the blob.
        for (uint32_t i = 0; i < values.m_ScaleCount && !values.m_ScaleValues.IsNull(); ++i)
        {
            float x;
            std::memcpy(&x, &values.m_ScaleValues[i].x, sizeof(x));
            g_Sink = g_Sink + static_cast<uint32_t>(x != 0.0f);
        }
    }
}
// The binding set of an accepted controller without clips: its parameter map from the
// blob's parameters and a value mask per layer from the blob's skeleton masks.
void BuildBindingSet(const ControllerConstant& controller)
{
    // Declared before the set so that it outlives it; the set is built from this heap and returned
    // to the same one.
    memory::ChainedAllocator heap(4096);
    ClipBindingSet* const set =
        BuildClipBindingSet(nullptr, 0, controller.m_LayerArray.size(), controller.m_Values.Get(), heap);
    // The masks are written into the existing set, so this follows the build and precedes the mask
    // reads below.
    BuildClipBindingSetMasks(controller, *set, heap);
    for (uint32_t p = 0; p < set->clipSet->m_ParameterMapCount; ++p)
        g_Sink = g_Sink + static_cast<uint32_t>(set->clipSet->m_ParameterMap[p]);
    for (uint32_t layer = 0; layer < set->clipSet->m_LayerCount; ++layer)
        g_Sink = g_Sink + set->clipSet->m_LayerMasks[layer]->m_FloatCount;
    DestroyClipBindingSet(set, heap);
}

// Fifty state-machine updates as the controller playable runs them, each with parameter
// values and a frame delta taken from the input: bytes into the bool and int values, words
// into the floats (NaN and infinities included), the delta a finite non-negative step.
void RunUpdates(const ControllerConstant& controller, const std::vector<uint8_t>& bytes, ControllerMemory& memory,
                ControllerWorkspace& workspace)
{
    ValueArray* const values = memory.m_Values.IsNull() ? nullptr : memory.m_Values.Get();
    const ValueArrayConstant* const parameters = controller.m_Values.IsNull() ? nullptr : controller.m_Values.Get();
    // The same count limits the clearing of the trigger marks and is handed to each machine's
    // workspace, so the two agree on the array's length.
    const uint32_t consumable = CountConsumableValues(controller);
    size_t cursor = 0;
    // Wraps round to the start when the input runs out, so any number of values can be drawn. The
    // input must not be empty, or the remainder would divide by zero.
    const auto next = [&bytes, &cursor]() { return bytes[cursor++ % bytes.size()]; };
    for (int update = 0; update < 50; ++update)
    {
        for (uint32_t i = 0; values != nullptr && i < values->m_BoolCount; ++i)
            values->m_BoolValues.Get()[i] = (next() & 1) != 0;
        // Going through int8_t keeps the sign, so byte 255 becomes -1 and the values range from
        // -128 to 127.
        for (uint32_t i = 0; values != nullptr && i < values->m_IntCount; ++i)
            values->m_IntValues.Get()[i] = static_cast<int8_t>(next());
        for (uint32_t i = 0; values != nullptr && i < values->m_FloatCount; ++i)
        {
            // A braced list is evaluated left to right, so the four calls take their bytes in
            // input order and a run can be repeated exactly.
            uint8_t word[4] = {next(), next(), next(), next()};
            std::memcpy(&values->m_FloatValues.Get()[i], word, sizeof(float));
        }
        StateMachineInput input{};
        // Bytes 0 to 255 give steps from 0 to 3.984375; byte 32 gives 0.5. A zero step is among
        // the cases.
        input.m_DeltaTime = static_cast<float>(next()) / 64.0f;
        input.m_Parameters = parameters;
        input.m_Values = values;
        // Cleared once per update and not per machine, because the machines of one update share
        // this array of marks.
        if (workspace.m_ConsumedTriggers != nullptr)
            std::memset(workspace.m_ConsumedTriggers, 0, consumable);
        for (uint32_t m = 0; m < controller.m_StateMachineArray.size(); ++m)
        {
            StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[m];
            machineWorkspace.m_Parameters = parameters;
            machineWorkspace.m_ConsumedTriggers = workspace.m_ConsumedTriggers;
            machineWorkspace.m_ConsumedTriggerCount = consumable;
            // This memory is not reset between updates, so each update continues from the state
            // the previous one left.
            StateMachineMemory& machineMemory = *memory.m_StateMachineMemory.Get()[m];
            EvaluateStateMachine(*controller.m_StateMachineArray[m], input, machineWorkspace, machineMemory,
                                 *workspace.m_StateMachineOutput[m]);
            g_Sink = g_Sink + static_cast<uint32_t>(machineMemory.m_CurrentStateIndex) +
                     static_cast<uint32_t>(workspace.m_StateMachineOutput[m]->m_CurrentStateMessages);
        }
    }
}

// The controller's memory and workspace, every motion of every state weighed with float
// parameters taken from the input (NaN and infinities included), and the triggers its
// transitions consume.
void EvaluateMotions(const ControllerConstant& controller, const std::vector<uint8_t>& bytes)
{
    memory::ChainedAllocator heap(4096);
    ControllerMemory* const memory = CreateControllerMemory(controller, heap);
    ControllerWorkspace* const workspace = CreateControllerWorkspace(controller, heap);
    ValueArray* const values = memory->m_Values.IsNull() ? nullptr : memory->m_Values.Get();
    for (uint32_t i = 0; values != nullptr && i < values->m_FloatCount; ++i)
    {
        uint8_t word[4];
        // Each float takes the next four bytes, wrapping at the end: with six input bytes, float 1
        // is made of bytes 4, 5, 0 and 1.
        for (uint32_t b = 0; b < 4; ++b)
            word[b] = bytes[(i * 4 + b) % bytes.size()];
        std::memcpy(&values->m_FloatValues.Get()[i], word, sizeof(float));
    }
    const uint32_t consumable = CountConsumableValues(controller);
    const ValueArrayConstant* const parameters = controller.m_Values.IsNull() ? nullptr : controller.m_Values.Get();
    for (uint32_t m = 0; m < controller.m_StateMachineArray.size(); ++m)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[m];
        StateMachineWorkspace& machineWorkspace = *workspace->m_StateMachineWorkspace[m];
        // The marks and their count must be in the workspace before MarkConsumedTriggers is given
        // it further down.
        machineWorkspace.m_ConsumedTriggers = workspace->m_ConsumedTriggers;
        machineWorkspace.m_ConsumedTriggerCount = consumable;
        const MotionSetBlendTrees& trees = *machineWorkspace.m_BlendTrees;
        for (const OffsetPtr<StateConstant>& state : machine.m_StateConstantArray)
        {
            for (uint32_t set = 0; set < trees.m_Count; ++set)
            {
                // A state need not have a tree for each motion set; such a set is skipped.
                const BlendTreeConstant* const tree = GetStateBlendTree(*state, set);
                if (tree == nullptr)
                    continue;
                trees.m_Inputs[set]->m_Constant = parameters;
                trees.m_Inputs[set]->m_Values = values;
                EvaluateBlendTree(*tree, *trees.m_Inputs[set], *trees.m_Outputs[set], *trees.m_Workspaces[set], nullptr,
                                  0);
                // Read straight after the evaluation, because the next state's tree for this set
                // writes to the same output.
                for (uint32_t leaf = 0; leaf < trees.m_Outputs[set]->m_LeafCount; ++leaf)
                    g_Sink = g_Sink + static_cast<uint32_t>(trees.m_Outputs[set]->m_Leaves[leaf].m_ClipIndex);
            }
            for (const OffsetPtr<TransitionConstant>& transition : state->m_TransitionConstantArray)
                MarkConsumedTriggers(transition->m_ConditionConstantArray.begin(),
                                     transition->m_ConditionConstantArray.size(), parameters, machineWorkspace);
        }
        // The running sum serves as an arbitrary ID, so the lookup is mostly tried with IDs the
        // machine need not contain.
        g_Sink = g_Sink + static_cast<uint32_t>(FindStateByID(machine, g_Sink));
    }
    // Runs last on the same memory and workspace, so the updates start from whatever the
    // evaluations above left there.
    RunUpdates(controller, bytes, *memory, *workspace);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerMemory(memory, heap);
}

// States and nodes as version 1 stored them.
void StoreTreeAsVersion1Nodes(TypeTree& tree)
{
    // Lowers every node above version 1, whatever its type, and leaves the others alone: 5 becomes
    // 1, while 1 stays.
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        if (tree.GetNodes()[i].m_Version > 1)
            tree.GetNodes()[i].m_Version = 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    // One byte is the selector, so a second is needed to leave anything to read.
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const std::vector<uint8_t> bytes(data + 1, data + size);
    // The high four bits choose blocks of 64 to 304 bytes, which moves the places where a read
    // crosses from one block to the next.
    const ExactSizeBlocks blocks(bytes, 64 + (selector >> 4) * 16);
    if (blocks.Empty())
        return 0;
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();

    // Fixed-size records (the largest is a value array) are allowed whatever the input.
    FuzzBlobAllocator allocator(bytes.size(), 256);
    StoredControllerBlob stored;
    stored.allocator = &allocator;
    // Selector 0x37, for example, gives kind 3, sets the flag from bit 2 and uses 112-byte blocks.
    // Only kind 3 passes the function that lowers the type tree's versions.
    ReadStoredKind(stored, selector % 4, (selector & 4) != 0, cacher, bytes.size(),
                   selector % 4 == 3 ? &StoreTreeAsVersion1Nodes : nullptr);
    // The controller is still null if the read never got as far as creating it. The calls below
    // index without checks, so they depend on this validation.
    if (stored.m_Controller != nullptr && ValidateControllerConstant(*stored.m_Controller, kClipCount))
    {
        Follow(*stored.m_Controller);
        BuildBindingSet(*stored.m_Controller);
        EvaluateMotions(*stored.m_Controller, bytes);
    }
    return 0;
}
