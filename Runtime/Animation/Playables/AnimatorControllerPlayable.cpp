/*
 * Runs an animator controller as one graph node: it steps the state machines each frame and turns
 * their memory into mixer weights, clip speeds and clip times, from which the pose is then
 * evaluated. Rebuild frees the old state, lays memory, workspace and slot tables into one block,
 * then makes the mixers and clip leaves. PrepareFrame takes the full step; the settled and batched
 * ways handle one state playing one clip alone and rest on epochs and kept copies that show when
 * something changed. After an evaluation, curves may write parameters, which the next step reads.
 */
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Director/PlayableFrameData.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationClipPlayableValues.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/InPlaceAllocator.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"

namespace
{
// The hide flags of an animator's behaviour copies: kept out of saves and out of sight.
constexpr int kBehaviourCopyHideFlags = 61;

// A missing controller, binding set or clip set all come back as null, which the callers take for
// a controller without clips or curve-driven parameters.
const zivizad::ControllerClipSet* ClipSetOf(const RuntimeAnimatorController* const controller)
{
    const ClipBindingSet* const set = controller != nullptr ? controller->GetClipBindingSet() : nullptr;
    return set != nullptr ? set->clipSet : nullptr;
}

// A machine step's input: the frame's scaled delta, the controller's parameters and values,
// and its clips.
[[gnu::always_inline]] inline zivizad::StateMachineInput MachineInput(const float delta,
                                                                      const zivizad::ControllerConstant& constant,
                                                                      zivizad::ValueArray* const values,
                                                                      const RuntimeAnimatorController* const controller)
{
    const zivizad::ControllerClipSet* const clipSet = ClipSetOf(controller);
    zivizad::StateMachineInput input{};
    input.m_DeltaTime = delta;
    input.m_Parameters = constant.m_Values.IsNull() ? nullptr : constant.m_Values.Get();
    input.m_Values = values;
    input.m_Clips = clipSet != nullptr ? clipSet->m_Clips : nullptr;
    input.m_ClipCount = clipSet != nullptr ? clipSet->m_ClipCount : 0;
    return input;
}

// A behaviour an animator copies: a script with a managed class not shared between animators.
MonoBehaviour* CopyableBehaviour(Object* const object)
{
    // The same test serves creation and destruction. An entry of m_Behaviours that holds the id of
    // a shared source fails it both times, so DestroyStateMachineBehaviours leaves that source
    // alone.
    if (object == nullptr || !object->IsDerivedFromClass(MonoBehaviour::kClassID))
        return nullptr;
    MonoBehaviour* const behaviour = static_cast<MonoBehaviour*>(object);
    const MonoScriptCache* const cache = behaviour->GetScriptCache();
    if (behaviour->GetClass() == nullptr || cache == nullptr || cache->IsSharedBetweenAnimators())
        return nullptr;
    return behaviour;
}
// Adds up what a build takes, alignment included, on scratch blocks that go all at once: the
// heap's small blocks are not handed out and back between builds.
class MeasuringAllocator final : public zivizad::memory::Allocator
{
public:
    void* Allocate(const uint64_t size, const uint64_t alignment) override
    {
        // An alignment of 0 counts as 1, which keeps the division below defined. With 10 bytes
        // counted so far, a request for 12 bytes aligned to 8 rounds 10 up to 16 and brings the
        // size to 28.
        const uint64_t align = alignment != 0 ? alignment : 1;
        m_Size = (m_Size + align - 1) / align * align + size;
        // Real memory is handed out, not just a number, because the measured build writes into
        // what it gets.
        return m_Scratch.Allocate(size, alignment);
    }
    // Nothing is subtracted, so whatever a build gives back on its way stays in the size; the
    // scratch blocks go with the allocator.
    void Free(void*) override {}

    uint64_t GetSize() const { return m_Size; }

private:
    zivizad::memory::ChainedAllocator m_Scratch{4096};
    uint64_t m_Size = 0;
};

// Serves a block front to back, then the heap once it is full; frees only what the heap gave.
class FrameBlockAllocator final : public zivizad::memory::Allocator
{
public:
    // m_End is worked out from m_Start, so m_Start must stay declared before it. A null block with
    // size 0 is allowed and sends every request to the heap.
    FrameBlockAllocator(void* const block, const uint64_t size, zivizad::memory::Allocator& heap)
        : m_Block(block, size), m_Start(static_cast<uint8_t*>(block)), m_End(m_Start + size), m_Heap(heap)
    {
    }

    void* Allocate(const uint64_t size, const uint64_t alignment) override
    {
        if (void* const pointer = m_Start != nullptr ? m_Block.Allocate(size, alignment) : nullptr)
            return pointer;
        return m_Heap.Allocate(size, alignment);
    }
    void Free(void* const pointer) override
    {
        // The address alone tells where a pointer came from: inside the block nothing happens, as
        // the block is freed whole, and outside it goes to the heap. So a second allocator made
        // over the same block can free what the first one gave. It must not allocate, though,
        // since it would serve the block from its front again.
        const uint8_t* const address = static_cast<const uint8_t*>(pointer);
        if (m_Start == nullptr || address < m_Start || address >= m_End)
            m_Heap.Free(pointer);
    }

    // The array empty, with room for count elements in the block; on the heap when the block is full.
    template <class T>
    void Reserve(dynamic_array<T>& array, const size_t count)
    {
        // The array first drops what it held. When the block has no room left, or count is 0, it
        // simply stays empty and gets its memory by itself later. An array given room here has to
        // let go of it before the block is freed, as FreeRuntimeState does.
        array.clear_dealloc();
        T* const room = static_cast<T*>(
            m_Start != nullptr && count != 0 ? m_Block.Allocate(sizeof(T) * count, alignof(T)) : nullptr);
        if (room != nullptr)
            array.assign_external_room(room, count);
    }

private:
    zivizad::memory::InPlaceAllocator m_Block;
    const uint8_t* m_Start;
    const uint8_t* m_End;
    zivizad::memory::Allocator& m_Heap;
};

// The bytes count elements take in the block at the worst alignment.
template <class T>
uint64_t BlockBytes(const uint64_t count)
{
    // One extra alignment covers the padding in front of the elements. Three uint32_t take 12 + 4
    // = 16 bytes; a table without elements takes none.
    return count == 0 ? 0 : sizeof(T) * count + alignof(T);
}

// Upper bounds of the graph's slot tables: machines, motion sets, state nodes, leaves.
struct SlotCounts
{
    uint64_t machines = 0;
    uint64_t sets = 0;
    uint64_t states = 0;
    uint64_t leaves = 0;
};

// A machine with 4 states and 2 motion sets adds 1 machine, 2 sets and 8 state nodes. For the
// leaves the whole node array of each blend tree is counted, inner nodes included, so the number
// can be larger than the clips BuildStateNodes makes but not smaller.
SlotCounts CountSlots(const zivizad::ControllerConstant& constant)
{
    SlotCounts counts;
    for (const OffsetPtr<zivizad::StateMachineConstant>& machine : constant.m_StateMachineArray)
    {
        ++counts.machines;
        counts.sets += machine->m_MotionSetCount;
        // Widened before the multiplication, so a large product is not cut to 32 bits.
        counts.states += static_cast<uint64_t>(machine->m_StateConstantArray.size()) * machine->m_MotionSetCount;
        for (const OffsetPtr<zivizad::StateConstant>& state : machine->m_StateConstantArray)
        {
            for (uint32_t set = 0; !state.IsNull() && set < machine->m_MotionSetCount; ++set)
            {
                if (const zivizad::BlendTreeConstant* const tree = zivizad::GetStateBlendTree(*state, set))
                    counts.leaves += tree->m_NodeArray.size();
            }
        }
    }
    return counts;
}

// The block's start: a whole cache line.
constexpr uint64_t kFrameBlockAlignment = 64;
constexpr uint64_t kFrameLineBytes = 64;
// 2048 bytes are 32 lines of 64, that is eight rounds of the four-line loop in PrefetchFrameState.
constexpr uint64_t kPrefetchedFrameBlockBytes = 2048;
} // namespace

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // The block comes from the allocator held by the base class, so it has to go back here, before
    // the base is destroyed. The graph's nodes are not touched: DestroyTree or BuildGraph takes
    // those down.
    FreeRuntimeState();
}

// Frees everything that hangs on the controller's constant but leaves the graph's nodes standing.
// They go in BuildGraph, which is why Rebuild calls that even when there is no controller.
void AnimatorControllerPlayable::FreeRuntimeState()
{
    // First of all: a batched frame holds a pointer into the state machine memory that is about to
    // be freed.
    LeaveBatch();
    // Covers the old block, so the two destroy calls return to the heap only the pieces that had
    // not fitted into the block.
    FrameBlockAllocator allocator(m_FrameBlock, m_FrameBlockSize, GetAllocator());
    zivizad::DestroyControllerMemory(m_Memory, allocator);
    zivizad::DestroyControllerWorkspace(m_Workspace, allocator);
    m_Memory = nullptr;
    m_Workspace = nullptr;
    m_Constant = nullptr;
    m_ConsumableCount = 0;
    // Also retires m_SettledFrameNode, which points into the state node table emptied below and is
    // used only while this clip is set.
    m_SettledFrameClip = nullptr;
    // The slot tables may view the block.
    m_MotionSetMixers.clear_dealloc();
    m_MotionSetPoses.clear_dealloc();
    m_SettledStates.clear_dealloc();
    m_MotionSetOffsets.clear_dealloc();
    m_StateNodes.clear_dealloc();
    m_StateNodeOffsets.clear_dealloc();
    m_Leaves.clear_dealloc();
    // The block goes last, when neither the memory, the workspace nor a table points into it.
    if (m_FrameBlock != nullptr)
    {
        GetAllocator().Free(m_FrameBlock);
        m_FrameBlock = nullptr;
        m_FrameBlockSize = 0;
    }
}

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* const controller)
{
    // Setting the same controller again does nothing, even if its data was replaced meanwhile.
    // PrepareFrame and InvalidateMemory notice that case by comparing the constant pointers.
    if (controller == m_Controller)
        return;
    m_Controller = controller;
    Rebuild();
}

void AnimatorControllerPlayable::Rebuild()
{
    FreeRuntimeState();
    const zivizad::ControllerConstant* const constant =
        m_Controller != nullptr ? m_Controller->GetControllerConstant() : nullptr;
    if (constant != nullptr)
    {
        m_Constant = constant;
        MakeFrameBlock();
    }
    // Runs without a constant too. It then only takes the old graph down and leaves this node
    // without an animation input.
    BuildGraph();
}

// Works out the size of everything the controller needs at run time, allocates it as one block and
// places the pieces in it. m_Constant must be set already, and the old state freed, because the
// pointers are simply overwritten.
void AnimatorControllerPlayable::MakeFrameBlock()
{
    const zivizad::ControllerConstant& constant = *m_Constant;
    // A first build on scratch memory gives the state's size.
    MeasuringAllocator measuring;
    // The results are not kept, as they live on the scratch memory. Memory and workspace are built
    // in the same order as for real further down, since the padding between pieces depends on the
    // order.
    zivizad::CreateControllerMemory(constant, measuring);
    zivizad::CreateControllerWorkspace(constant, measuring);
    const SlotCounts counts = CountSlots(constant);
    // The terms stand for the tables reserved below: two of uint32_t per machine (set and node
    // offsets), two of pointers per motion set (mixers and poses), one of int32_t per motion set
    // (settled states), then the state nodes and the leaves. One machine with one set takes 2 x 8
    // + 2 x 16 + 8 = 56 bytes for the first three kinds with 8-byte pointers.
    const uint64_t size = measuring.GetSize() + 2 * BlockBytes<uint32_t>(counts.machines) +
                          2 * BlockBytes<void*>(counts.sets) + BlockBytes<int32_t>(counts.sets) +
                          BlockBytes<StateNode>(counts.states) + BlockBytes<void*>(counts.leaves);
    // A little more than asked: a pointer inside the block is always before its end.
    void* const block = GetAllocator().Allocate(size + kFrameBlockAlignment, kFrameBlockAlignment);
    m_FrameBlock = block;
    m_FrameBlockSize = block != nullptr ? size + kFrameBlockAlignment : 0;
    // Without a block, all of it comes from the heap.
    FrameBlockAllocator allocator(m_FrameBlock, m_FrameBlockSize, GetAllocator());
    // The new memory and workspace may lie partly in the block and partly on the heap, if a piece
    // did not fit. Nothing records which: FreeRuntimeState tells them apart by address.
    m_Memory = zivizad::CreateControllerMemory(constant, allocator);
    m_Workspace = zivizad::CreateControllerWorkspace(constant, allocator);
    // A new memory starts over (its start state among the rest): answers kept about the
    // last one go.
    AdvanceAnimationMemoryEpoch();
    m_ConsumableCount = zivizad::CountConsumableValues(constant);
    // The graph's build fills them in place.
    allocator.Reserve(m_MotionSetOffsets, counts.machines);
    allocator.Reserve(m_MotionSetMixers, counts.sets);
    allocator.Reserve(m_MotionSetPoses, counts.sets);
    allocator.Reserve(m_SettledStates, counts.sets);
    allocator.Reserve(m_StateNodeOffsets, counts.machines);
    allocator.Reserve(m_StateNodes, counts.states);
    allocator.Reserve(m_Leaves, counts.leaves);
}

// Takes down what hangs on this node and builds the tree anew: this node, the layer mixer, one
// mixer per layer, and below it the states with their clips. The port numbers carry meaning (port
// is layer, port is state), so the order of the connections must not change.
void AnimatorControllerPlayable::BuildGraph()
{
    // Each input is read before its port is disconnected, as the port no longer names it
    // afterwards. Its resources are released while the whole subtree still stands, and only then
    // are the nodes destroyed.
    for (int32_t port = GetInputCount() - 1; port >= 0; --port)
    {
        AnimationPlayable* const input = GetAnimationInput(port);
        DisconnectQuiet(*this, port);
        if (input != nullptr)
        {
            ReleaseTreeResources(*input);
            input->DestroyTree(GetAllocator());
        }
    }
    m_LayerMixer = nullptr;
    // Emptied, keeping the room the frame block gave them.
    m_MotionSetMixers.clear();
    m_MotionSetPoses.clear();
    m_SettledStates.clear();
    m_MotionSetOffsets.clear();
    m_StateNodes.clear();
    m_StateNodeOffsets.clear();
    m_Leaves.clear();
    if (m_Constant == nullptr)
        return;

    const zivizad::ControllerConstant& constant = *m_Constant;
    m_LayerMixer = NewAnimationPlayable<AnimationLayerMixerPlayable>(GetAllocator());
    // A target port of -1 adds a port at the end. On a rebuild the old port still exists, though
    // empty, so port 0 is used again and the layer mixer stays at port 0, where the other methods
    // look for it.
    ConnectQuiet(m_LayerMixer, this, -1, GetInputCount() == 0 ? -1 : 0);
    uint32_t total = 0;
    for (const OffsetPtr<zivizad::StateMachineConstant>& machine : constant.m_StateMachineArray)
    {
        // A running sum gives each machine its first slot. Machines with 2, 1 and 3 motion sets
        // get the offsets 0, 2 and 3 and 6 slots in all.
        m_MotionSetOffsets.push_back(total);
        total += machine->m_MotionSetCount;
    }
    m_MotionSetMixers.resize_initialized(total, nullptr);
    m_MotionSetPoses.resize_initialized(total, nullptr);
    // -1 means that no state is settled in the slot, so the first update sets all weights.
    m_SettledStates.resize_initialized(total, -1);
    const zivizad::ControllerClipSet* const clipSet = ClipSetOf(m_Controller);
    for (uint32_t layer = 0; layer < constant.m_LayerArray.size(); ++layer)
    {
        const zivizad::LayerConstant& record = *constant.m_LayerArray[layer];
        // Every layer gets a mixer, in layer order, so that the port on the layer mixer equals the
        // layer's index; GetLayer and the layer weights are addressed by that index.
        AnimationMixerPlayable* const mixer = NewAnimationPlayable<AnimationMixerPlayable>(GetAllocator());
        ConnectQuiet(mixer, m_LayerMixer, -1, -1);
        LayerMixerLayer& layerRecord = m_LayerMixer->GetLayer(static_cast<int32_t>(layer));
        layerRecord.additive = record.m_LayerBlendingMode == 1;
        const zivizad::ValueArrayMask* const mask =
            clipSet != nullptr && clipSet->m_LayerMasks != nullptr && layer < clipSet->m_LayerCount
                ? clipSet->m_LayerMasks[layer]
                : nullptr;
        // A mask that selects every value restricts nothing (the masks it would narrow hold
        // only 0 and 1): the layer goes without, and its evaluations skip the pass over it.
        layerRecord.valueMask = mask != nullptr && !zivizad::ValueArrayMaskSelectsAll(*mask) ? mask : nullptr;
        // Validation keeps the layer's state machine and motion set inside the blob.
        const uint32_t slot = m_MotionSetOffsets[record.m_StateMachineIndex] + record.m_StateMachineMotionSetIndex;
        // The first layer that names a slot gives it its mixer; a later layer with the same slot
        // leaves the entry as it is. Slots no layer names stay null, and the code that walks the
        // motion sets has to test for that. With the offsets 0, 2 and 3, machine 2 and motion set
        // 1 make slot 4.
        if (m_MotionSetMixers[slot] == nullptr)
            m_MotionSetMixers[slot] = mixer;
    }
    // Only after all layers, because the states are connected to the mixers found in the slots.
    // The machines go in order, since each call appends its own entry to m_StateNodeOffsets.
    for (uint32_t machine = 0; machine < constant.m_StateMachineArray.size(); ++machine)
        BuildStateNodes(machine);
}

// Makes the clips and blend mixers of one machine's states, then connects them to the mixers of
// its motion sets. The nodes are stored state by state with the motion sets side by side, which is
// the order GetStateNode computes with.
void AnimatorControllerPlayable::BuildStateNodes(const uint32_t machine)
{
    const zivizad::StateMachineConstant& constant = *m_Constant->m_StateMachineArray[machine];
    const uint32_t states = constant.m_StateConstantArray.size();
    const uint32_t sets = constant.m_MotionSetCount;
    // Taken before the first push, so it is the index of state 0, motion set 0 of this machine.
    m_StateNodeOffsets.push_back(static_cast<uint32_t>(m_StateNodes.size()));
    const dynamic_array<PPtr<AnimationClip>>& clips = m_Controller->GetAnimationClips();
    const zivizad::MotionSetBlendTrees* const trees =
        m_Workspace != nullptr ? m_Workspace->m_StateMachineWorkspace[machine]->m_BlendTrees : nullptr;
    for (uint32_t state = 0; state < states; ++state)
    {
        for (uint32_t set = 0; set < sets; ++set)
        {
            const zivizad::BlendTreeConstant* const tree =
                zivizad::GetStateBlendTree(*constant.m_StateConstantArray[state], set);
            // The leaves of a node are pushed one after another, so the current size of m_Leaves
            // and a count are enough to find them. The tree is recorded only when the workspace
            // has a blend tree record for this motion set: DriveStateNode uses that record and
            // passes by a node whose tree is null.
            StateNode node{nullptr,
                           static_cast<uint32_t>(m_Leaves.size()),
                           0,
                           nullptr,
                           trees != nullptr && set < trees->m_Count ? tree : nullptr,
                           constant.m_StateConstantArray[state]->m_Speed};
            AnimationMixerPlayable* blend = nullptr;
            // Only two or more clips need a mixer. With one clip the clip itself is the state's
            // node and hangs straight on the motion set's mixer, which is the shape
            // FindStateClipAlone looks for.
            if (tree != nullptr && zivizad::CountBlendTreeLeaves(*tree) > 1)
            {
                blend = NewAnimationPlayable<AnimationMixerPlayable>(GetAllocator());
                node.node = blend;
            }
            for (uint32_t i = 0; tree != nullptr && i < tree->m_NodeArray.size(); ++i)
            {
                const OffsetPtr<zivizad::BlendTreeNodeConstant>& treeNode = tree->m_NodeArray[i];
                // Inner tree nodes carry no clip and make no leaf. The clips are numbered in the
                // order found here, and DriveStateNode matches that number with m_LeafNumber and
                // uses it as the port on the blend mixer.
                if (treeNode.IsNull() || treeNode->m_ClipID == zivizad::kNoClip)
                    continue;
                AnimationClipPlayable* const leaf = NewAnimationPlayable<AnimationClipPlayable>(GetAllocator());
                const uint32_t clip = treeNode->m_ClipID;
                // A clip index past the controller's list gives a leaf without a clip, not a
                // missing leaf, so the numbers of the leaves after it do not shift.
                leaf->SetClip(clip < clips.size() ? static_cast<AnimationClip*>(clips[clip]) : nullptr);
                leaf->SetCycleOffset(treeNode->m_CycleOffset);
                leaf->SetWriteDefaultValues(constant.m_StateConstantArray[state]->m_WriteDefaultValues);
                m_Leaves.push_back(leaf);
                ++node.leafCount;
                if (blend != nullptr)
                    ConnectQuiet(leaf, blend, -1, -1);
                else
                    node.node = leaf;
            }
            // A state without motion that writes no defaults holds the pose it was entered with.
            if (node.node == nullptr && !constant.m_StateConstantArray[state]->m_WriteDefaultValues &&
                m_MotionSetMixers[m_MotionSetOffsets[machine] + set] != nullptr)
            {
                // Stored twice: as the state's node it is connected and weighed like the others,
                // and as entryPose it is found by CaptureEntryPose, which has the pose taken when
                // the state is entered.
                node.entryPose = NewAnimationPlayable<AnimationPosePlayable>(GetAllocator());
                node.node = node.entryPose;
            }
            m_StateNodes.push_back(node);
        }
    }
    // Every state is an input of its motion set's mixer; the weights pick the playing ones.
    for (uint32_t set = 0; set < sets; ++set)
    {
        AnimationMixerPlayable* const mixer = m_MotionSetMixers[m_MotionSetOffsets[machine] + set];
        if (mixer == nullptr)
            continue;
        for (uint32_t state = 0; state < states; ++state)
        {
            // State and set come from the machine's own counts, so GetStateNode cannot return null
            // here; only the node inside the record may be missing.
            AnimationPlayable* const node = GetStateNode(machine, static_cast<int32_t>(state), set)->node;
            if (node != nullptr)
                ConnectQuiet(node, mixer, -1, -1);
            else
            {
                // A state without a node still takes an empty port, because port n has to stand
                // for state n. This call is not one of the quiet forms, so the mark it leaves is
                // cleared by hand.
                mixer->SetInputConnection(nullptr, -1);
                mixer->ClearDirty();
            }
            mixer->SetInputWeight(static_cast<int32_t>(state), 0.0f);
        }
        // After the states, the pose an interrupted transition froze.
        AnimationPosePlayable* const pose = NewAnimationPlayable<AnimationPosePlayable>(GetAllocator());
        // Lands on the port after the last state: with 3 states the ports 0 to 2 are states and
        // port 3 is the pose. Its weight stays 0 until a transition is interrupted.
        ConnectQuiet(pose, mixer, -1, -1);
        mixer->SetInputWeight(static_cast<int32_t>(states), 0.0f);
        m_MotionSetPoses[m_MotionSetOffsets[machine] + set] = pose;
    }
}

// Finds the record of one state and motion set. With 2 motion sets, state 3 and set 1 lie at the
// machine's offset + 3 x 2 + 1 = offset + 7. A state or set out of range gives null; the machine
// index is not tested. The pointer stands until the tables are emptied.
AnimatorControllerPlayable::StateNode* AnimatorControllerPlayable::GetStateNode(const uint32_t machine,
                                                                                const int32_t state, const uint32_t set)
{
    const zivizad::StateMachineConstant& constant = *m_Constant->m_StateMachineArray[machine];
    if (state < 0 || static_cast<uint32_t>(state) >= constant.m_StateConstantArray.size() ||
        set >= constant.m_MotionSetCount)
        return nullptr;
    return &m_StateNodes[m_StateNodeOffsets[machine] + static_cast<uint32_t>(state) * constant.m_MotionSetCount + set];
}

void AnimatorControllerPlayable::ReleaseResources()
{
    // Dropping the controller frees the run-time state and the graph. This has to come before the
    // base call, which clears the allocated flag tested here. As the controller is null
    // afterwards, a second release skips this step.
    if (IsAllocated() && m_Controller != nullptr)
        SetController(nullptr);
    AnimationPlayable::ReleaseResources();
}

void AnimatorControllerPlayable::DestroySelf(zivizad::memory::Allocator& allocator)
{
    // When DestroyTree arrives here, the nodes these tables name are already destroyed. The tables
    // are emptied before the base's teardown, which goes through ReleaseResources and may rebuild
    // to an empty graph.
    m_MotionSetMixers.clear_dealloc();
    m_StateNodes.clear_dealloc();
    m_Leaves.clear_dealloc();
    AnimationPlayable::DestroySelf(allocator);
}

void AnimatorControllerPlayable::InvalidateMemory()
{
    // A controller whose data was replaced shows by its constant pointer. The graph is then
    // rebuilt first, so that the base walk goes over the new nodes and not over the old ones.
    if (m_Controller != nullptr && m_Controller->GetControllerConstant() != m_Constant)
        Rebuild();
    AnimationPlayable::InvalidateMemory();
}

const Object* AnimatorControllerPlayable::GetAsset() const
{
    return m_Controller;
}

// Reports the controller's own clip list instead of walking the graph, so clips appear in list
// order, as often as the list names them. References that do not resolve are left out, and without
// run-time memory nothing is reported.
void AnimatorControllerPlayable::CollectClips(dynamic_array<const AnimationClip*>& clips)
{
    if (m_Controller == nullptr || m_Memory == nullptr)
        return;
    for (const PPtr<AnimationClip>& clip : m_Controller->GetAnimationClips())
    {
        if (const AnimationClip* const resolved = clip)
            clips.push_back(resolved);
    }
}

// True only when input 0 is this node's own layer mixer and no leaf's clip has events. In every
// other case the answer is false, which means only that CollectAnimationEvents has to be asked.
bool AnimatorControllerPlayable::CollectsNoEvents() const
{
    if (m_Constant == nullptr || m_Memory == nullptr || m_LayerMixer == nullptr || GetInputCount() == 0 ||
        GetAnimationInput(0) != m_LayerMixer)
        return false;
    for (const AnimationClipPlayable* const leaf : m_Leaves)
    {
        if (leaf->GetClip() != nullptr && !leaf->GetClip()->m_Events.empty())
            return false;
    }
    return true;
}

void AnimatorControllerPlayable::CollectAnimationEvents(ClipEventList& events, const float weight)
{
    // Without the graph built here, the leaf list says nothing about what is connected, so the
    // plain walk over the inputs collects the events.
    if (m_Constant == nullptr || m_Memory == nullptr || m_LayerMixer == nullptr || GetInputCount() == 0 ||
        GetAnimationInput(0) != m_LayerMixer)
    {
        AnimationPlayable::CollectAnimationEvents(events, weight);
        return;
    }
    // The tree below the layer mixer is the graph's own, and only its clips give events.
    bool anyEvents = false;
    for (const AnimationClipPlayable* const leaf : m_Leaves)
        anyEvents = anyEvents || (leaf->GetClip() != nullptr && !leaf->GetClip()->m_Events.empty());
    if (anyEvents)
        CollectStateEvents(events, weight);
}

void AnimatorControllerPlayable::CollectStateEvents(ClipEventList& events, const float weight)
{
    // The walk of the base, layer by layer and state by state, in port order.
    const float mixerWeight = weight * GetInputWeight(0);
    const int32_t layers = static_cast<int32_t>(m_Constant->m_LayerArray.size());
    for (int32_t layer = 0; layer < m_LayerMixer->GetInputCount(); ++layer)
    {
        AnimationPlayable* const states = m_LayerMixer->GetAnimationInput(layer);
        if (states == nullptr)
            continue;
        const float layerWeight = mixerWeight * m_LayerMixer->GetInputWeight(layer);
        const zivizad::StateMachineMemory* const memory = layer < layers ? GetStateMachineMemory(layer) : nullptr;
        for (int32_t port = 0; port < states->GetInputCount(); ++port)
        {
            AnimationPlayable* const state = states->GetAnimationInput(port);
            if (state == nullptr)
                continue;
            // Marks the end of the list before the state adds to it, so that the state info below
            // is written only into this state's own records.
            const size_t first = events.size();
            state->CollectAnimationEvents(events, layerWeight * states->GetInputWeight(port));
            // The state's info only for the events it gave.
            if (memory == nullptr || events.size() == first)
                continue;
            // Current is asked before next and next before exit, so a state in two roles is
            // reported under the first. A port with no role leaves its records as the clip filled
            // them.
            int32_t which = -1;
            if (port == memory->m_CurrentStateIndex)
                which = kCurrentState;
            else if (memory->m_InTransition && port == memory->m_NextStateIndex)
                which = kNextState;
            else if (port == memory->m_ExitStateIndex)
                which = kExitState;
            if (which < 0)
                continue;
            AnimatorStateInfo info{};
            GetAnimatorStateInfo(layer, which, info);
            for (size_t i = first; i < events.size(); ++i)
                events[i].state = info;
        }
    }
}

// Lists this playable first, then those found directly on its inputs, recursively. A controller
// that sits behind a node of another kind is not reached, as the walk goes on only through
// controllers.
void AnimatorControllerPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    playables.push_back(this);
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        if (AnimatorControllerPlayable* const input =
                dynamic_cast<AnimatorControllerPlayable*>(GetAnimationInput(port)))
            input->CollectControllerPlayables(playables);
    }
}

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetBehaviourDescription() const
{
    return m_Controller != nullptr ? &m_Controller->GetBehaviourDescription() : nullptr;
}

// --- Frames

void AnimatorControllerPlayable::PrepareFrame(const PlayableFrameData& frame)
{
    // Without a controller, a graph or memory there is nothing to step.
    if (m_Controller == nullptr || GetInputCount() == 0 || m_Memory == nullptr)
        return;
    // The controller's data may have been replaced since the last frame. The memory and the graph
    // both follow the layout of the old constant, so they are made anew before the step, which
    // then begins from the start state.
    if (m_Controller->GetControllerConstant() != m_Constant)
    {
        Rebuild();
        if (m_Memory == nullptr)
            return;
    }
    // A playable held by SetHold keeps its state time, and its first-evaluation mark does not move
    // either.
    if (m_Memory->m_InPlayback)
        return;
    const float delta = static_cast<float>(frame.m_Time - frame.m_LastTime);
    // The mark goes from 0 to 1 with the first frame in which time really passes; frames of length
    // 0 leave it at 0. AdvanceStartState takes it on to 2.
    if (delta != 0.0f && m_Memory->m_FirstEval == 0)
        m_Memory->m_FirstEval = 1;
    StepStateMachines(delta);
}

// Says whether PrepareFrame can run without the rebuild, which destroys and makes nodes. Without a
// controller PrepareFrame returns at once, so the answer is true.
bool AnimatorControllerPlayable::CanPrepareFrameInJob() const
{
    // As PrepareFrame decides on its rebuild.
    return m_Controller == nullptr || m_Controller->GetControllerConstant() == m_Constant;
}

void AnimatorControllerPlayable::PrefetchFrameState() const
{
    // The node's fields past its first line, straight: a loop would cost as much again.
    static_assert(sizeof(AnimatorControllerPlayable) <= 8 * kFrameLineBytes, "the lines fetched below");
    const char* const self = reinterpret_cast<const char*>(this);
    __builtin_prefetch(self + kFrameLineBytes);
    __builtin_prefetch(self + 2 * kFrameLineBytes);
    __builtin_prefetch(self + 3 * kFrameLineBytes);
    __builtin_prefetch(self + 4 * kFrameLineBytes);
    __builtin_prefetch(self + 5 * kFrameLineBytes);
    __builtin_prefetch(self + 6 * kFrameLineBytes);
    // Takes the line of the last byte, wherever the size puts it: for an object of 500 bytes
    // starting on a line, this is byte 499 in the line at 448, just after the six fetched above
    // (64 to 384).
    __builtin_prefetch(self + sizeof(AnimatorControllerPlayable) - 1);
    // Four lines a step (a fetch past the block's end is only a hint); a large controller's
    // block is read in parts a frame, so only its first lines are fetched.
    const char* const block = static_cast<const char*>(m_FrameBlock);
    // Without a block both pointers are null and the size 0, so the loop does not run. A block of
    // 300 bytes takes two rounds, at 0 and at 256.
    const char* const end = block + std::min(m_FrameBlockSize, kPrefetchedFrameBlockBytes);
    for (const char* line = block; line < end; line += 4 * kFrameLineBytes)
    {
        __builtin_prefetch(line);
        __builtin_prefetch(line + kFrameLineBytes);
        __builtin_prefetch(line + 2 * kFrameLineBytes);
        __builtin_prefetch(line + 3 * kFrameLineBytes);
    }
}

// Compares the parameters with the copy of the last step and, when they differ, replaces the copy.
// The step after a change therefore gets false and evaluates in full; if nothing changes again,
// the following one gets true.
inline bool AnimatorControllerPlayable::QuietValuesStand(const zivizad::ValueArray* const values)
{
    if (QuietValuesKept(values))
        return true;
    KeepQuietValues(values);
    return false;
}

// Compares the bytes of the parameters with the kept copy and changes nothing. The copy holds
// bools, ints and floats without gaps: 2 bools, 1 int and 1 float make 10 bytes, the int at 2 and
// the float at 6. Floats are compared by their bits, so 0.0 and -0.0 count as different, which
// only costs a full step.
[[gnu::always_inline]] inline bool
AnimatorControllerPlayable::QuietValuesKept(const zivizad::ValueArray* const values) const
{
    const zivizad::ControllerWorkspace& workspace = *m_Workspace;
    const size_t bools = values != nullptr ? values->m_BoolCount : 0;
    const size_t ints = values != nullptr ? values->m_IntCount * sizeof(int32_t) : 0;
    const size_t floats = values != nullptr ? values->m_FloatCount * sizeof(float) : 0;
    // Values of another layout are never taken for quiet.
    if (bools + ints + floats != workspace.m_QuietValueBytes)
        return false;
    const uint8_t* const kept = workspace.m_QuietValues;
    // A controller has a few parameters: a loop compares them sooner than a call.
    const auto same = [](const uint8_t* const a, const void* const b, const size_t size)
    {
        const uint8_t* const bytes = static_cast<const uint8_t*>(b);
        uint8_t differ = 0;
        for (size_t i = 0; i < size; ++i)
            differ |= a[i] ^ bytes[i];
        return differ == 0;
    };
    // Until KeepQuietValues has run once the copy means nothing, and the known flag keeps the
    // answer false. Empty sections are skipped, so their pointers are not read.
    return workspace.m_QuietValuesKnown && (bools == 0 || same(kept, values->m_BoolValues.Get(), bools)) &&
           (ints == 0 || same(kept + bools, values->m_IntValues.Get(), ints)) &&
           (floats == 0 || same(kept + bools + ints, values->m_FloatValues.Get(), floats));
}

// Inline in the frame's preparation, which takes it for every Animator each frame.
[[gnu::always_inline]] inline void AnimatorControllerPlayable::StepStateMachines(const float frameDelta)
{
    // Any other step may change what PrepareSettledFrame found.
    m_SettledFrameClip = nullptr;
    // The batch advances the state time on its own; the playable must be out of it before the same
    // memory is stepped here.
    LeaveBatch();
    if (m_Memory == nullptr || m_Workspace == nullptr || m_Constant == nullptr)
        return;
    // Two deltas are in use. The machines get the one scaled by m_Speed, the clips get frameDelta,
    // because their own speed already contains m_Speed. With a speed of 2 and a frame of 0.1 s the
    // machine moves 0.2 s, and a clip running at rate 2 moves 0.2 s too; handing on the scaled one
    // would count the speed twice.
    const float delta = frameDelta * m_Speed;
    const zivizad::ControllerConstant& constant = *m_Constant;
    zivizad::ControllerWorkspace& workspace = *m_Workspace;
    zivizad::ValueArray* const values = m_Memory->m_Values.IsNull() ? nullptr : m_Memory->m_Values.Get();
    const uint32_t consumable = m_ConsumableCount;
    // The marks count for one step. Left standing, they would switch off a trigger that was set
    // again since.
    if (workspace.m_ConsumedTriggers != nullptr)
        std::memset(workspace.m_ConsumedTriggers, 0, consumable);
    workspace.m_Flag = false;

    const zivizad::StateMachineInput input = MachineInput(delta, constant, values, m_Controller);
    // When quiet steps are not allowed the comparison is skipped, and with it the update of the
    // kept copy.
    const bool quietValues = m_QuietStepsAllowed && QuietValuesStand(values);
    bool evaluated = false;
    for (uint32_t machine = 0; machine < workspace.m_StateMachineCount; ++machine)
    {
        zivizad::StateMachineMemory& memory = *m_Memory->m_StateMachineMemory.Get()[machine];
        zivizad::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[machine];
        const zivizad::StateMachineConstant& machineConstant = *constant.m_StateMachineArray[machine];
        zivizad::StateMachineOutput& output = *workspace.m_StateMachineOutput[machine];
        machineWorkspace.m_Parameters = input.m_Parameters;
        machineWorkspace.m_ConsumedTriggers = workspace.m_ConsumedTriggers;
        machineWorkspace.m_ConsumedTriggerCount = consumable;
        // The entered state playing alone, no transition able to leave it: nothing but its time moves.
        const bool playingAlone = !memory.m_InTransition && !memory.m_ActiveGotoState &&
                                  memory.m_TransitionType != zivizad::kTransitionStarted &&
                                  memory.m_CurrentStateIndex >= 0;
        // m_QuietState names the state that the last full step found impossible to leave with the
        // parameters as they were. Together with unchanged parameters this means that no
        // transition has to be tested.
        if (quietValues && playingAlone && machineWorkspace.m_QuietState == memory.m_CurrentStateIndex)
        {
            zivizad::AdvancePlayingState(machineConstant, input, machineWorkspace, memory, output);
            ++m_QuietStepCount;
            // The step leaves the state playing alone, neither entered, left nor interrupted.
            if (!DriveSettledState(machine, frameDelta))
                ConnectAllStates(machine, frameDelta);
            if (m_Memory == nullptr)
                return;
            continue;
        }
        else
        {
            zivizad::EvaluateStateMachine(machineConstant, input, machineWorkspace, memory, output);
            evaluated = true;
            const int32_t state = memory.m_CurrentStateIndex;
            // Works out whether the next step may be quiet: the state is recorded only if no
            // transition can leave it with the present values, otherwise -1. KeepQuietValues sets
            // -1 as well as soon as a parameter changes.
            zivizad::SetQuietState(
                machineConstant,
                state >= 0 && !zivizad::StateCanBeLeft(machineConstant, state, input.m_Parameters, values) ? state : -1,
                machineWorkspace);
        }
        ConnectStates(machine, frameDelta);
        if (m_Memory == nullptr)
            return;
    }

    // Triggers a transition took are used up.
    for (uint32_t i = 0; evaluated && values != nullptr && i < consumable && i < values->m_BoolCount; ++i)
    {
        // The triggers come first among the bools, so the same index serves the marks and the
        // values. Switching one off changes the parameter bytes, so the next step does not match
        // the kept copy and evaluates in full. A step that was quiet throughout consumed nothing
        // and skips the loop.
        if (workspace.m_ConsumedTriggers[i] != 0)
            values->m_BoolValues.Get()[i] = false;
    }
    // Layer weights: the first layer always counts whole.
    for (uint32_t layer = 0; m_LayerMixer != nullptr && layer < constant.m_LayerArray.size(); ++layer)
    {
        // The weight stored for layer 0 is not read, so a stored weight of 0.3 there still gives
        // 1.
        const float weight = layer == 0 ? 1.0f : m_Memory->m_LayerWeights.Get()[layer];
        m_LayerMixer->SetInputWeight(static_cast<int32_t>(layer), weight);
        const bool additive = constant.m_LayerArray[layer]->m_LayerBlendingMode == 1;
        // Written only when it differs, so a frame without a change does not touch the layer's
        // record.
        if (m_LayerMixer->GetLayer(static_cast<int32_t>(layer)).additive != additive)
            m_LayerMixer->GetLayer(static_cast<int32_t>(layer)).additive = additive;
    }
    // Records at which epoch the weights were set. DriveSettledState and ConnectAllStates reuse
    // them only while the epoch is still this one.
    m_SettledEpoch = AnimationMemoryEpoch();
}

// Finds out whether the frame comes down to one clip of one state, and keeps the answer for
// PrepareSettledFrame. The callers have checked m_Memory already. The layer weight is tested by
// its bits read as an integer: +0.0 reads 0 and a set sign bit reads negative, so neither passes
// the test for at least 1.
bool AnimatorControllerPlayable::FindSettledFrame(AnimationClipPlayable& settled)
{
    // Cleared first, so that every early return leaves no older answer behind.
    m_SettledFrameClip = nullptr;
    if (m_Workspace == nullptr || m_Constant == nullptr || m_LayerMixer == nullptr || GetInputCount() == 0)
        return false;
    const zivizad::ControllerConstant& constant = *m_Constant;
    zivizad::ControllerWorkspace& workspace = *m_Workspace;
    // With one machine and one layer, index 0 is the right one in every table used below.
    if (workspace.m_StateMachineCount != 1 || constant.m_LayerArray.size() != 1)
        return false;
    zivizad::StateMachineMemory& memory = *m_Memory->m_StateMachineMemory.Get()[0];
    zivizad::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[0];
    const zivizad::StateMachineConstant& machineConstant = *constant.m_StateMachineArray[0];
    const int32_t current = memory.m_CurrentStateIndex;
    // The same conditions under which StepStateMachines takes its quiet step, asked here without
    // looking at the parameters, which PrepareSettledFrame compares every frame.
    if (memory.m_InTransition || memory.m_ActiveGotoState || memory.m_TransitionType == zivizad::kTransitionStarted ||
        current < 0 || machineWorkspace.m_QuietState != current)
        return false;
    // DriveSettledState's one clip.
    const uint64_t memoryEpoch = AnimationMemoryEpoch();
    // The unsigned cast is sound because a negative state was turned down above. A moved epoch
    // means that a node was connected, made or destroyed since the weights were last set.
    if (machineConstant.m_MotionSetCount != 1 ||
        static_cast<uint32_t>(current) >= machineConstant.m_StateConstantArray.size() || memoryEpoch != m_SettledEpoch)
        return false;
    const uint32_t slot = m_MotionSetOffsets[0];
    const StateNode& node = m_StateNodes[m_StateNodeOffsets[0] + static_cast<uint32_t>(current)];
    if (m_MotionSetMixers[slot] == nullptr || m_SettledStates[slot] != current || node.node == nullptr ||
        node.tree == nullptr || node.leafCount != 1 || m_Leaves[node.firstLeaf] != &settled)
        return false;
    // SettledWalkClip's answer after the step, which weighs the layer 1: without moving the
    // walk's epoch, its weight being positive already.
    if (CurrentStateClipAlone() != &settled || settled.GetInputCount() != 0 ||
        std::bit_cast<int32_t>(m_LayerMixer->GetInputWeight(0)) < 1)
        return false;
    const AnimationMixerPlayable& mixer = *m_MotionSetMixers[0];
    const float mixerReached = GetInputWeight(0);
    const PlayablePort* const ports = mixer.GetInputPorts();
    // Written as a negated comparison, so a weight that is not a number is turned down as well.
    if (!(mixerReached > 0.0f) || !(mixerReached * ports[current].weight > 0.0f))
        return false;
    // Another weighing port means that a second state or the frozen pose still takes part, and the
    // clip does not play alone.
    for (int32_t port = 0; port < mixer.GetInputCount(); ++port)
    {
        if (port != current && ports[port].weight > 0.0f)
            return false;
    }
    m_SettledFrameClip = &settled;
    // One sum stands for three counters, so a single comparison tells whether one has moved. This
    // holds as long as none of them goes down.
    m_SettledFrameEpochs = memoryEpoch + PlayableConnectionEpoch() + WalkVisitEpoch();
    m_SettledFrameNode = &node;
    return true;
}

// Does the work of PrepareFrame for a settled clip without the loops over machines, layers and
// ports. It returns false before the state memory or the graph is changed, and the caller can then
// take PrepareFrame instead. The reference whole is written only on success.
bool AnimatorControllerPlayable::PrepareSettledFrame(const PlayableFrameData& frame, AnimationClipPlayable& settled,
                                                     bool& whole)
{
    // PrepareFrame's way to a quiet step of its one machine, asked before anything is written.
    if (m_Controller == nullptr || m_Memory == nullptr || !m_QuietStepsAllowed || m_Memory->m_InPlayback ||
        m_Controller->GetControllerConstant() != m_Constant)
        return false;
    // The graph, the machine's records and the weights' signs as last found for this clip
    // stand while no other step has run and the epochs stand.
    if (&settled != m_SettledFrameClip ||
        AnimationMemoryEpoch() + PlayableConnectionEpoch() + WalkVisitEpoch() != m_SettledFrameEpochs)
    {
        if (!FindSettledFrame(settled))
            return false;
    }
    // FindSettledFrame has made sure that slot 0 holds a mixer, now or when it gave the kept
    // answer.
    const AnimationMixerPlayable& mixer = *m_MotionSetMixers[0];
    if (m_LayerMixer->HasManagedFrameCallbacks() || mixer.HasManagedFrameCallbacks())
        return false;
    zivizad::ValueArray* const values = m_Memory->m_Values.IsNull() ? nullptr : m_Memory->m_Values.Get();
    // Asks without replacing the copy. If a parameter has changed, the copy stays old, so the
    // ordinary step that follows sees the change too, refreshes it and evaluates in full.
    if (!QuietValuesKept(values))
        return false;

    // PrepareFrame's steps on that way.
    const zivizad::ControllerConstant& constant = *m_Constant;
    zivizad::ControllerWorkspace& workspace = *m_Workspace;
    zivizad::StateMachineMemory& memory = *m_Memory->m_StateMachineMemory.Get()[0];
    const float frameDelta = static_cast<float>(frame.m_Time - frame.m_LastTime);
    if (frameDelta != 0.0f && m_Memory->m_FirstEval == 0)
        m_Memory->m_FirstEval = 1;
    const uint32_t consumable = m_ConsumableCount;
    if (workspace.m_ConsumedTriggers != nullptr && consumable != 0)
        std::memset(workspace.m_ConsumedTriggers, 0, consumable);
    workspace.m_Flag = false;
    const float delta = frameDelta * m_Speed;
    zivizad::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[0];
    machineWorkspace.m_Parameters = constant.m_Values.IsNull() ? nullptr : constant.m_Values.Get();
    machineWorkspace.m_ConsumedTriggers = workspace.m_ConsumedTriggers;
    machineWorkspace.m_ConsumedTriggerCount = consumable;
    // AdvancePlayingState, its input made only for a state the inline step does not take.
    zivizad::StateMachineOutput& output = *workspace.m_StateMachineOutput[0];
    const zivizad::ControllerClipSet* const clipSet = ClipSetOf(m_Controller);
    // False means that the short step did not take this state; only then is the full input put
    // together.
    if (!zivizad::AdvanceQuietClipState(delta, clipSet != nullptr ? clipSet->m_Clips : nullptr,
                                        clipSet != nullptr ? clipSet->m_ClipCount : 0, machineWorkspace, memory,
                                        output))
        zivizad::AdvanceQuietStateInFull(*constant.m_StateMachineArray[0],
                                         MachineInput(delta, constant, values, m_Controller), machineWorkspace, memory,
                                         output);
    ++m_QuietStepCount;
    // After the step, because the duration and the speed modifier read here are the ones it has
    // just written. With m_Speed 1, a state speed of 2 and a modifier of 0.5 the clip is driven
    // with a speed of 1.
    DriveClip(settled, m_Speed * m_SettledFrameNode->speed * memory.m_CurrentStateSpeedModifier,
              memory.m_CurrentStateDuration);
    m_LayerMixer->SetInputWeight(0, 1.0f);
    const bool additive = constant.m_LayerArray[0]->m_LayerBlendingMode == 1;
    if (m_LayerMixer->GetLayer(0).additive != additive)
        m_LayerMixer->GetLayer(0).additive = additive;
    m_SettledEpoch = AnimationMemoryEpoch();
    // Tells the caller that the clip weighs exactly 1 in its mixer, which is the condition
    // SoleEvaluatedClip sets for evaluating it straight into the layer.
    whole = mixer.GetInputPorts()[memory.m_CurrentStateIndex].weight == 1.0f;
    // Last, as the clip moves at the speed just set. It is prepared directly, since this way does
    // not go through the two mixers above it.
    settled.PrepareFrame(frame);
    return true;
}

// True when no entry of the map points to a curve; negative entries belong to parameters that are
// set by hand.
bool AnimatorControllerPlayable::DrivesNoParameters() const
{
    const zivizad::ControllerClipSet* const clipSet = ClipSetOf(m_Controller);
    if (clipSet == nullptr)
        return true;
    for (uint32_t i = 0; i < clipSet->m_ParameterMapCount; ++i)
    {
        if (clipSet->m_ParameterMap[i] >= 0)
            return false;
    }
    return true;
}

// Checks whether the playable's frame can be reduced to advancing one state time, and gives the
// batch the pointers and rates it needs. Every value that a settled step would write must already
// hold what that step would write, since the batch leaves them alone. The result may be partly
// filled when the answer is false, so it counts only after true.
bool AnimatorControllerPlayable::ResolveBatchedFrame(AnimationClipPlayable& settled, BatchedFrame& batched)
{
    // PrepareSettledFrame's checks, which then stand while nothing takes the playable out.
    if (m_Controller == nullptr || m_Memory == nullptr || !m_QuietStepsAllowed || m_Memory->m_InPlayback ||
        m_Controller->GetControllerConstant() != m_Constant || m_Memory->m_FirstEval == 0)
        return false;
    if ((&settled != m_SettledFrameClip ||
         AnimationMemoryEpoch() + PlayableConnectionEpoch() + WalkVisitEpoch() != m_SettledFrameEpochs) &&
        !FindSettledFrame(settled))
        return false;
    // Native nodes never take managed callbacks: asked once.
    const AnimationMixerPlayable& mixer = *m_MotionSetMixers[0];
    zivizad::ValueArray* const values = m_Memory->m_Values.IsNull() ? nullptr : m_Memory->m_Values.Get();
    if (m_LayerMixer->HasManagedFrameCallbacks() || mixer.HasManagedFrameCallbacks() || !QuietValuesKept(values) ||
        !DrivesNoParameters() || m_SettledEpoch != AnimationMemoryEpoch())
        return false;
    // PreEvaluateFrame's way without the walk; only a full step asks for a capture.
    if (m_CaptureRequested || m_PreEvaluatedEpoch != AnimationMemoryEpoch() || m_LayerMixer->GetInputCount() == 0 ||
        IsDirty() || GetInputCount() == 0)
        return false;
    // The workspace as the last settled step left it, which the next writes again.
    const zivizad::ControllerConstant& constant = *m_Constant;
    const zivizad::ControllerWorkspace& workspace = *m_Workspace;
    const zivizad::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[0];
    const uint32_t consumable = m_ConsumableCount;
    // A settled step clears these marks and the batch does not, so they have to be clear already.
    for (uint32_t i = 0; workspace.m_ConsumedTriggers != nullptr && i < consumable; ++i)
    {
        if (workspace.m_ConsumedTriggers[i] != 0)
            return false;
    }
    if (workspace.m_Flag ||
        machineWorkspace.m_Parameters != (constant.m_Values.IsNull() ? nullptr : constant.m_Values.Get()) ||
        machineWorkspace.m_ConsumedTriggers != workspace.m_ConsumedTriggers ||
        machineWorkspace.m_ConsumedTriggerCount != consumable)
        return false;
    // AdvanceQuietClipState's inline step, its duration worked out as it does.
    const zivizad::BlendTreeNodeConstant* const leaf = machineWorkspace.m_QuietLeaf;
    const zivizad::StateConstant* const state = machineWorkspace.m_QuietStateConstant;
    // A state whose speed follows a parameter does not have the constant modifier of 1 that the
    // rest of this method counts on.
    if (leaf == nullptr || state == nullptr || state->m_SpeedParamID != 0)
        return false;
    const zivizad::ControllerClipSet* const clipSet = ClipSetOf(m_Controller);
    const zivizad::ClipMuscleConstant* const clip =
        clipSet != nullptr && leaf->m_ClipID < clipSet->m_ClipCount ? clipSet->m_Clips[leaf->m_ClipID].m_Clip : nullptr;
    // A clip from 0.5 to 2.5 with a leaf duration of 1.5 gives |2 x 1.5| = 3. A leaf without a
    // clip, or one of length 0, gives 1, so the divisions by the duration stay defined. A negative
    // leaf duration counts by its size.
    const float length = clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
    const float leafDuration = std::fabs(length * leaf->m_Duration);
    const float duration = leafDuration > 0.0f ? leafDuration : 1.0f;
    zivizad::StateMachineMemory& memory = *m_Memory->m_StateMachineMemory.Get()[0];
    const zivizad::StateMachineOutput& output = *workspace.m_StateMachineOutput[0];
    // The records the inline step writes besides the state's time, as the last one left them
    // (only the machine's steps write them): the batch's step writes the time alone.
    if (output.m_NextStateMessages != zivizad::kNoStateMessage ||
        output.m_ExitStateMessages != zivizad::kNoStateMessage || output.m_Interrupted ||
        output.m_CurrentStateMessages != zivizad::kStateUpdateMessages || memory.m_ExitStateIndex != -1 ||
        std::bit_cast<uint32_t>(memory.m_CurrentStateDuration) != std::bit_cast<uint32_t>(duration) ||
        std::bit_cast<uint32_t>(memory.m_CurrentStateSpeedModifier) != std::bit_cast<uint32_t>(1.0f))
        return false;
    // Points into this playable's memory. FreeRuntimeState, SetHold, SetParameter and the ordinary
    // step leave the batch before they change that memory.
    batched.memory = &memory;
    const AnimationOutput* const kept = m_LayerMixer->GetOneLayerThroughOutput();
    if (kept == nullptr || kept->values == nullptr)
        return false;
    batched.kept = kept->values;

    // All weights from the root to the clip must be 1, so that the clip's values can be used as
    // they are, without scaling or blending.
    const uint32_t one = std::bit_cast<uint32_t>(1.0f);
    if (std::bit_cast<uint32_t>(GetInputPorts()[0].weight) != one ||
        std::bit_cast<uint32_t>(m_LayerMixer->GetInputPorts()[0].weight) != one ||
        mixer.GetInputPorts()[memory.m_CurrentStateIndex].weight != 1.0f)
        return false;
    batched.speed = m_Speed;
    batched.stateSpeed = state->m_Speed;
    batched.duration = duration;
    // DriveClip's rate at that duration, the speed modifier the step sets being 1.
    const float clipLength =
        settled.GetClip() != nullptr ? zivizad::ClipMuscleLength(settled.GetClip()->GetMuscleClip()) : 0.0f;
    // The clip plays at that rate, as the step sets it (WatchBatchedFrame has a change take the
    // playable out); it is not paused, which the walk's epoch holds.
    const float clipSpeed = m_Speed * m_SettledFrameNode->speed * 1.0f * clipLength / duration;
    // The speeds are compared by their bits, so the factors above stand in the order in which
    // DriveClip multiplies them; another order could round differently and turn down a clip that
    // runs at the right rate.
    if (std::bit_cast<uint32_t>(settled.GetSpeed()) != std::bit_cast<uint32_t>(clipSpeed) ||
        settled.GetPlayState() == 0)
        return false;
    // Only the playable's steps write the layer's blending mode: the last one left it so.
    return m_LayerMixer->GetLayer(0).additive == (constant.m_LayerArray[0]->m_LayerBlendingMode == 1);
}

// Watches the nodes whose weights or speed ResolveBatchedFrame has read: this one, the layer
// mixer, the mixer of slot 0 and the clip. It needs the graph that method has accepted, as the
// pointers are used without a test.
void AnimatorControllerPlayable::WatchBatchedFrame(AnimationClipPlayable& settled)
{
    WatchChanges();
    m_LayerMixer->WatchChanges();
    m_MotionSetMixers[0]->WatchChanges();
    settled.WatchChanges();
}

// Steps the machines at once with the given delta. Unlike PrepareFrame it does not rebuild for a
// replaced constant, does not respect a hold and leaves the first-evaluation mark alone.
void AnimatorControllerPlayable::UpdateStateMachines(const float frameDelta)
{
    StepStateMachines(frameDelta);
}

// Takes a new copy of the parameters for QuietValuesKept and withdraws what was concluded from the
// old ones.
void AnimatorControllerPlayable::KeepQuietValues(const zivizad::ValueArray* const values)
{
    zivizad::ControllerWorkspace& workspace = *m_Workspace;
    // Each machine's quiet state was found with the old values; with new ones a transition might
    // be open, so every machine has to evaluate in full once.
    for (uint32_t machine = 0; machine < workspace.m_StateMachineCount; ++machine)
        zivizad::SetQuietState(*m_Constant->m_StateMachineArray[machine], -1,
                               *workspace.m_StateMachineWorkspace[machine]);
    if (values != nullptr)
    {
        uint8_t* const kept = workspace.m_QuietValues;
        const size_t bools = values->m_BoolCount;
        const size_t ints = values->m_IntCount * sizeof(int32_t);
        const size_t floats = values->m_FloatCount * sizeof(float);
        // The sections go to the offsets at which QuietValuesKept reads them. The tests for 0 keep
        // an empty section's pointer, which may be null, out of memcpy.
        if (bools != 0)
            std::memcpy(kept, values->m_BoolValues.Get(), bools);
        if (ints != 0)
            std::memcpy(kept + bools, values->m_IntValues.Get(), ints);
        if (floats != 0)
            std::memcpy(kept + bools + ints, values->m_FloatValues.Get(), floats);
    }
    workspace.m_QuietValuesKnown = true;
}

// Follows a full step of the machine. It tries the short way when the state was neither entered,
// interrupted nor reached by leaving another, and otherwise sets all weights. An exit state equal
// to the current one is not counted as left, because its clips go on playing.
void AnimatorControllerPlayable::ConnectStates(const uint32_t machine, const float frameDelta)
{
    const zivizad::StateMachineMemory& memory = *m_Memory->m_StateMachineMemory.Get()[machine];
    const zivizad::StateMachineOutput& output = *m_Workspace->m_StateMachineOutput[machine];
    const int32_t current = memory.m_CurrentStateIndex;
    const int32_t left = memory.m_ExitStateIndex;
    // Alone, not entered and not leaving another, the state may be the settled one.
    if (!memory.m_InTransition && !output.m_Interrupted && current >= 0 && (output.m_CurrentStateMessages & 1) == 0 &&
        !(output.m_ExitStateMessages == zivizad::kStateExitMessages && left >= 0 && left != current) &&
        DriveSettledState(machine, frameDelta))
        return;
    ConnectAllStates(machine, frameDelta);
}

// Inline: the quiet step takes it every frame.
[[gnu::always_inline]] inline bool AnimatorControllerPlayable::DriveSettledState(const uint32_t machine,
                                                                                 const float frameDelta)
{
    const zivizad::StateMachineConstant& constant = *m_Constant->m_StateMachineArray[machine];
    const zivizad::StateMachineMemory& memory = *m_Memory->m_StateMachineMemory.Get()[machine];
    // May be -1. The cast to unsigned below turns that into a number larger than every state
    // count, so the method returns false.
    const int32_t current = memory.m_CurrentStateIndex;
    // A machine of one motion set whose state stays as ConnectAllStates keeps it (the epoch
    // unmoved) and was left settled: only its clips' rates follow.
    if (constant.m_MotionSetCount != 1 || static_cast<uint32_t>(current) >= constant.m_StateConstantArray.size() ||
        AnimationMemoryEpoch() != m_SettledEpoch)
        return false;
    const uint32_t slot = m_MotionSetOffsets[machine];
    const StateNode& node = m_StateNodes[m_StateNodeOffsets[machine] + static_cast<uint32_t>(current)];
    // The slot must have been left settled on this very state: only then do the mixer's weights
    // already single it out.
    if (m_MotionSetMixers[slot] == nullptr || m_SettledStates[slot] != current)
        return false;
    const float duration = memory.m_CurrentStateDuration;
    const float speedModifier = memory.m_CurrentStateSpeedModifier;
    // One clip needs only its new rate. Other nodes go through DriveStateNode with entered set to
    // false, so their clips keep their times and the normalised time passed along is not used.
    if (node.node != nullptr && node.tree != nullptr && node.leafCount == 1)
        DriveClip(*m_Leaves[node.firstLeaf], m_Speed * node.speed * speedModifier, duration);
    else
        DriveStateNode(&node, machine, 0, memory.m_CurrentStatePreviousTime, duration, false, true, speedModifier,
                       frameDelta);
    return true;
}

// Sets the weights of all ports of the machine's mixers, drives the clips of the current and the
// next state, and lets a left state's clips take a last step. Each motion set is handled alike,
// and one without a mixer is skipped.
void AnimatorControllerPlayable::ConnectAllStates(const uint32_t machine, const float frameDelta)
{
    const zivizad::StateMachineConstant& constant = *m_Constant->m_StateMachineArray[machine];
    const zivizad::StateMachineMemory& memory = *m_Memory->m_StateMachineMemory.Get()[machine];
    const zivizad::StateMachineOutput& output = *m_Workspace->m_StateMachineOutput[machine];
    const float progress = memory.m_InTransition ? memory.m_TransitionTime : 0.0f;
    // An interrupted transition blends from the pose it had reached, not from its source.
    const bool frozen = memory.m_InTransition && memory.m_InInterruptedTransition;
    const int32_t current = memory.m_CurrentStateIndex;
    const int32_t left = memory.m_ExitStateIndex;
    // A state counts as left only if nothing plays it any more. If it is the current state again,
    // or the target of a running transition, its clips must not be given the exit step.
    const bool leaving = output.m_ExitStateMessages == zivizad::kStateExitMessages && left >= 0 && left != current &&
                         !(memory.m_InTransition && left == memory.m_NextStateIndex);
    // One state playing alone, neither entered nor interrupted in this update: when the last
    // update left the same state so, with no node connected, made or destroyed since (each
    // advances the memory epoch), its mixer's weights are the ones set then and the clips of
    // its other states, which no walk reached, are still quiet.
    const bool alone = !memory.m_InTransition && !output.m_Interrupted && current >= 0;
    const bool kept = alone && (output.m_CurrentStateMessages & 1) == 0 && AnimationMemoryEpoch() == m_SettledEpoch;
    const uint32_t states = constant.m_StateConstantArray.size();
    const uint32_t sets = constant.m_MotionSetCount;
    // The machine's state nodes, states x motion sets.
    const StateNode* const nodes = m_StateNodes.data() + m_StateNodeOffsets[machine];
    // A state index out of range gives null, and so does the port of the frozen pose, which lies
    // just past the states. The functions that take the result accept null.
    const auto nodeOf = [nodes, states, sets](const int32_t state, const uint32_t set) -> const StateNode*
    {
        return state >= 0 && static_cast<uint32_t>(state) < states ? &nodes[static_cast<uint32_t>(state) * sets + set]
                                                                   : nullptr;
    };
    for (uint32_t set = 0; set < sets; ++set)
    {
        AnimationMixerPlayable* const mixer = m_MotionSetMixers[m_MotionSetOffsets[machine] + set];
        if (mixer == nullptr)
            continue;
        int32_t& settled = m_SettledStates[m_MotionSetOffsets[machine] + set];
        const StateNode* const playing = nodeOf(current, set);
        if (!kept || settled != current)
        {
            AnimationPosePlayable* const pose = m_MotionSetPoses[m_MotionSetOffsets[machine] + set];
            const int32_t ports = mixer->GetInputCount();
            for (int32_t port = 0; port < ports; ++port)
            {
                // At a progress of 0.25 the current state weighs 0.75 and the next one 0.25. In an
                // interrupted transition the frozen pose takes the 0.75 and the current state 0.
                // Ports in no role get 0.
                float weight = 0.0f;
                // The port itself names the pose: no need to read the node behind it.
                if (pose != nullptr && mixer->GetInput(port) == pose)
                    weight = frozen ? 1.0f - progress : 0.0f;
                else if (port == current)
                    weight = frozen ? 0.0f : 1.0f - progress;
                else if (memory.m_InTransition && port == memory.m_NextStateIndex)
                    weight = progress;
                mixer->SetInputWeight(port, weight);
                // The walk passes by a state that weighs nothing: its clips' events of this
                // frame (a first frame's, a left state's) are over.
                if (weight == 0.0f)
                    QuietLeaves(nodeOf(port, set));
            }
            if (output.m_Interrupted && pose != nullptr)
            {
                // The pose on the last port is taken from what was shown so far, and the
                // transition blends from it. The flag makes the next PreEvaluate walk the graph,
                // which it would skip if the epoch had not moved.
                pose->RequestCapture();
                m_CaptureRequested = true;
            }
            // Inside the block because a state just entered is never treated as kept, so no entry
            // is missed.
            CaptureEntryPose(playing, (output.m_CurrentStateMessages & 1) != 0);
        }
        const StateNode* const next = memory.m_InTransition ? nodeOf(memory.m_NextStateIndex, set) : nullptr;
        // The target of a transition is entered when the transition begins, so its entry pose is
        // asked for then and not when the transition ends.
        CaptureEntryPose(next, (output.m_NextStateMessages & 1) != 0);
        // Message bit 1 marks a state entered in this update; the director's walk then
        // advances the clips of the states that weigh.
        DriveStateNode(playing, machine, set, memory.m_CurrentStatePreviousTime, memory.m_CurrentStateDuration,
                       (output.m_CurrentStateMessages & 1) != 0, !frozen && 1.0f - progress > 0.0f,
                       memory.m_CurrentStateSpeedModifier, frameDelta);
        if (memory.m_InTransition)
            DriveStateNode(next, machine, set, memory.m_NextStatePreviousTime, memory.m_NextStateDuration,
                           (output.m_NextStateMessages & 1) != 0, progress > 0.0f, memory.m_NextStateSpeedModifier,
                           frameDelta);
        // A left state's clips take their exit step now and are quieted by the next update.
        if (leaving)
            LeaveStateNode(machine, left, set, frameDelta);
        // A state is settled only if it plays alone and no other state was left in this update.
        // After an exit the slot stays at -1, so the next update goes over all ports again and
        // silences the left state's clips.
        settled = alone && !leaving ? current : -1;
    }
}

void AnimatorControllerPlayable::CaptureEntryPose(const StateNode* const node, const bool entered)
{
    // Only states without motion that write no defaults have an entry pose, so for the others this
    // does nothing.
    if (entered && node != nullptr && node->entryPose != nullptr)
    {
        node->entryPose->RequestCapture();
        m_CaptureRequested = true;
    }
}

// Clears the event flags of all clips of the node, so that an earlier frame's marks do not fire
// events again. A null node, as for the port of the frozen pose, is accepted.
void AnimatorControllerPlayable::QuietLeaves(const StateNode* const node)
{
    for (uint32_t leaf = 0; node != nullptr && leaf < node->leafCount; ++leaf)
        m_Leaves[node->firstLeaf + leaf]->SetEventFlags(AnimationClipPlayable::kEventFlagNone);
}

void AnimatorControllerPlayable::LeaveStateNode(const uint32_t machine, const int32_t state, const uint32_t set,
                                                const float frameDelta)
{
    StateNode* const node = GetStateNode(machine, state, set);
    if (node == nullptr)
        return;
    const zivizad::StateMachineMemory& memory = *m_Memory->m_StateMachineMemory.Get()[machine];
    ClipExitRecord record;
    record.normalizedTime = memory.m_TransitionStartTime;
    record.fixedDuration = memory.m_FixedTransition;
    // A transition not given in fixed time is turned into a share of the left state's length: 0.5
    // over a state of 2 gives 0.25. If that length is 0, the record keeps its initial duration
    // instead of dividing by 0.
    if (memory.m_FixedTransition)
        record.duration = memory.m_TransitionDuration;
    else if (memory.m_ExitStateDuration > 0.0f)
        record.duration = memory.m_TransitionDuration / memory.m_ExitStateDuration;
    // The left state weighs nothing and the walk passes it by: its clips take this update's
    // step here and fire their events up to where the transition ended.
    for (uint32_t leaf = 0; leaf < node->leafCount; ++leaf)
    {
        AnimationClipPlayable& clip = *m_Leaves[node->firstLeaf + leaf];
        // Uses the speed the clip still has from its last update, as the left state is not driven
        // any more. That speed contains m_Speed, so the unscaled frame delta is right here: 1.5 x
        // 0.1 s moves the clip by 0.15 s.
        clip.SetTime(clip.GetTime() + static_cast<double>(clip.GetSpeed() * frameDelta));
        // Adds the exit mark to the flags already there, so events due for other reasons are kept.
        clip.SetEventFlags(clip.GetEventFlags() | AnimationClipPlayable::kEventFlagToExitPoint);
        clip.SetExitRecord(record);
    }
}

// Sets the rate at which the clip passes through its length while the state passes through its
// duration. A clip of 2 s in a state of 4 s runs at 0.5 with a speed of 1. Without a clip the
// length is 0 and so is the rate. The length is returned for callers that also set the time.
[[gnu::always_inline]] inline float AnimatorControllerPlayable::DriveClip(AnimationClipPlayable& clip,
                                                                          const float speed, const float duration)
{
    const float length = clip.GetClip() != nullptr ? zivizad::ClipMuscleLength(clip.GetClip()->GetMuscleClip()) : 0.0f;
    // Before the state machine has worked out a duration the clip keeps still.
    clip.SetSpeed(duration > 0.0f ? speed * length / duration : 0.0f);
    return length;
}

// Passes a state's progress on to its clips. On entry the time is set so that the walk's own step
// lands on the right place: a normalised time of 0.5 in a clip of 2 s at rate 1 means 1.0 s, so
// with a frame of 0.1 s the clip is set to 0.9. If the state weighs nothing, no walk follows and
// 1.0 is set directly.
void AnimatorControllerPlayable::DriveStateNode(const StateNode* const node, const uint32_t machine, const uint32_t set,
                                                const float normalisedTime, const float stateDuration,
                                                const bool entered, const bool walked, const float speedModifier,
                                                const float frameDelta)
{
    if (node == nullptr || node->node == nullptr || node->tree == nullptr)
        return;
    // Clip playables advance in seconds with the director's frame: each leaf runs at the
    // rate that keeps its normalised time with the state's.
    const float speed = m_Speed * node->speed * speedModifier;
    // One clip of motion set 0 plays at the state's duration, which the state machine has just
    // worked out; blends and other motion sets weigh their tree's leaves.
    if (node->leafCount == 1 && set == 0)
    {
        AnimationClipPlayable& clip = *m_Leaves[node->firstLeaf];
        // The rate comes first, because the time set below takes off one step at the new speed.
        const float length = DriveClip(clip, speed, stateDuration);
        // The walk still adds this update's step to a weighing clip.
        if (entered)
            clip.SetTime(static_cast<double>(normalisedTime * length - (walked ? clip.GetSpeed() * frameDelta : 0.0f)));
        return;
    }
    // Exists whenever the node has a tree: BuildStateNodes records a tree only if the machine's
    // workspace has blend tree records and this motion set is among them.
    zivizad::MotionSetBlendTrees& trees = *m_Workspace->m_StateMachineWorkspace[machine]->m_BlendTrees;
    zivizad::BlendTreeOutput& treeOutput = *trees.m_Outputs[set];
    float duration = stateDuration;
    // After the return above this is false only for a node without leaves in motion set 0, for
    // which the loop below does nothing.
    if (node->leafCount > 1 || set != 0)
    {
        const zivizad::ControllerClipSet* const clipSet = ClipSetOf(m_Controller);
        zivizad::BlendTreeInput& treeInput = *trees.m_Inputs[set];
        // Set before each evaluation, so the tree reads the parameters as they are in this step.
        treeInput.m_Constant = m_Constant->m_Values.IsNull() ? nullptr : m_Constant->m_Values.Get();
        treeInput.m_Values = m_Memory->m_Values.IsNull() ? nullptr : m_Memory->m_Values.Get();
        zivizad::EvaluateBlendTree(*node->tree, treeInput, treeOutput, *trees.m_Workspaces[set],
                                   clipSet != nullptr ? clipSet->m_Clips : nullptr,
                                   clipSet != nullptr ? clipSet->m_ClipCount : 0);
        // An evaluated duration that is not positive counts as 1, which keeps the rates below
        // defined.
        duration = treeOutput.m_Duration > 0.0f ? treeOutput.m_Duration : 1.0f;
    }
    for (uint32_t leaf = 0; leaf < node->leafCount; ++leaf)
    {
        AnimationClipPlayable& clip = *m_Leaves[node->firstLeaf + leaf];
        const float length =
            clip.GetClip() != nullptr ? zivizad::ClipMuscleLength(clip.GetClip()->GetMuscleClip()) : 0.0f;
        // Before the state machine has worked out a duration the clips keep still.
        const float rate = duration > 0.0f ? speed * length / duration : 0.0f;
        clip.SetSpeed(rate);
        // The walk still adds this update's step to a weighing clip.
        if (entered)
            clip.SetTime(static_cast<double>(normalisedTime * length - (walked ? rate * frameDelta : 0.0f)));
        // A single leaf counts whole. In a blend a leaf starts at 0 and gets a weight only if the
        // evaluated tree lists its number with a clip, so leaves the tree does not mention fall
        // silent.
        float weight = node->leafCount == 1 ? 1.0f : 0.0f;
        for (uint32_t i = 0; node->leafCount > 1 && i < treeOutput.m_LeafCount; ++i)
        {
            if (treeOutput.m_Leaves[i].m_LeafNumber == static_cast<int32_t>(leaf) &&
                treeOutput.m_Leaves[i].m_ClipIndex >= 0)
                weight = treeOutput.m_Leaves[i].m_Weight;
        }
        // Only a blend has ports to weigh; with one leaf the node is the clip itself.
        if (node->leafCount > 1)
            node->node->SetInputWeight(static_cast<int32_t>(leaf), weight);
    }
}

// Prepares the graph for the evaluation: clears marks, lets requested poses be taken and gives the
// layers their body masks. Most frames end at the comparison of the epoch.
void AnimatorControllerPlayable::PreEvaluate(const AnimationEvaluationConstant& constant, const AnimationOutput& output)
{
    if (m_Controller == nullptr || GetInputCount() == 0)
        return;
    ClearDirty();
    if (m_LayerMixer == nullptr || m_Constant == nullptr)
    {
        AnimationPlayable::PreEvaluate(constant, output);
        return;
    }
    // The walk clears dirty marks, which only a connection sets (advancing the memory epoch),
    // takes the poses the state machines asked for and sets the layers' masks, which change
    // with the graph only: with none of these since the last walk it would do nothing.
    const uint64_t epoch = AnimationMemoryEpoch();
    if (!m_CaptureRequested && epoch == m_PreEvaluatedEpoch)
        return;
    m_CaptureRequested = false;
    // The epoch read before the walk is kept, not a fresh one, so a change made while walking
    // leads to another walk next time.
    m_PreEvaluatedEpoch = epoch;
    m_LayerMixer->ClearDirty();
    for (int32_t layer = 0; layer < m_LayerMixer->GetInputCount(); ++layer)
    {
        AnimationPlayable* const input = m_LayerMixer->GetAnimationInput(layer);
        // A layer that has an output of its own hands that one down, so poses below it are taken
        // from the layer's values and not from the blended result.
        const AnimationOutput* const kept = m_LayerMixer->GetLayerOutput(layer);
        if (input != nullptr)
            input->PreEvaluate(constant, kept != nullptr ? *kept : output);
        if (static_cast<uint32_t>(layer) < m_Constant->m_LayerArray.size())
        {
            // Points into the controller's constant. A rebuild for another constant advances the
            // memory epoch, so this loop runs again and replaces the pointer.
            const auto* const mask = &m_Constant->m_LayerArray[static_cast<uint32_t>(layer)]->m_BodyMask;
            if (m_LayerMixer->GetLayer(layer).bodyMask != mask)
                m_LayerMixer->GetLayer(layer).bodyMask = mask;
        }
    }
}

// Looks only at how the graph is connected, not at the weights, so the answer can be kept for as
// long as the epoch and the state stay the same. The callers test the weights themselves.
AnimationClipPlayable* AnimatorControllerPlayable::FindStateClipAlone(const int32_t state) const
{
    if (m_LayerMixer == nullptr || m_Constant->m_StateMachineArray.size() != 1 || GetInputCount() != 1 ||
        GetInput(0) != m_LayerMixer || m_LayerMixer->GetInputCount() != 1)
        return nullptr;
    const AnimationMixerPlayable* const mixer = m_MotionSetMixers[0];
    if (mixer == nullptr || m_LayerMixer->GetInput(0) != mixer || state < 0 || state >= mixer->GetInputCount() ||
        static_cast<uint32_t>(state) >= m_Constant->m_StateMachineArray[0]->m_StateConstantArray.size())
        return nullptr;
    // One motion set: the states' nodes in state order.
    const StateNode& node = m_StateNodes[m_StateNodeOffsets[0] + static_cast<uint32_t>(state)];
    // The clip must be the state's node itself, not a leaf under a blend mixer, and must still sit
    // on the state's port.
    if (node.leafCount != 1 || node.node == nullptr || node.node != m_Leaves[node.firstLeaf] ||
        mixer->GetInput(state) != node.node)
        return nullptr;
    return m_Leaves[node.firstLeaf];
}

// Inline in its two askers: the kept answer is a few reads.
[[gnu::always_inline]] inline AnimationClipPlayable* AnimatorControllerPlayable::CurrentStateClipAlone()
{
    if (m_Memory == nullptr || m_Constant == nullptr || m_MotionSetMixers.size() != 1)
        return nullptr;
    const int32_t current = m_Memory->m_StateMachineMemory.Get()[0]->m_CurrentStateIndex;
    const uint64_t epoch = AnimationMemoryEpoch();
    if (epoch != m_StateClipAloneEpoch || current != m_StateClipAloneState)
    {
        m_StateClipAlone = FindStateClipAlone(current);
        m_StateClipAloneState = current;
        m_StateClipAloneEpoch = epoch;
    }
    return m_StateClipAlone;
}

// Names the one clip that a walk down the graph would prepare, or null if it would reach something
// else. Every weight on the way has to be positive, and nodes with managed callbacks rule it out,
// since those must be called.
AnimationClipPlayable* AnimatorControllerPlayable::SettledWalkClip(bool& whole)
{
    whole = false;
    AnimationClipPlayable* const clip = CurrentStateClipAlone();
    if (clip == nullptr || m_LayerMixer->HasManagedFrameCallbacks() || clip->GetInputCount() != 0)
        return nullptr;
    // The walk prepares the nodes its weights reach with a positive product, taken from the
    // root down as the walk takes it: the mixers (nothing to do there) and the one clip.
    const AnimationMixerPlayable& mixer = *m_MotionSetMixers[0];
    const float mixerReached = 1.0f * GetInputWeight(0) * m_LayerMixer->GetInputWeight(0);
    if (mixer.HasManagedFrameCallbacks() || !(mixerReached > 0.0f))
        return nullptr;
    const int32_t current = m_StateClipAloneState;
    const PlayablePort* const ports = mixer.GetInputPorts();
    if (!(mixerReached * ports[current].weight > 0.0f))
        return nullptr;
    // Here a weighing port counts against the clip even if it is empty, which is stricter than
    // SoleEvaluatedClip; so whole cannot promise more than that method would grant.
    for (int32_t port = 0; port < mixer.GetInputCount(); ++port)
    {
        if (port != current && ports[port].weight > 0.0f)
            return nullptr;
    }
    // SoleEvaluatedClip's answer too, while the weights stand.
    whole = ports[current].weight == 1.0f;
    return clip;
}

// Asks about the evaluation instead of the walk: the clip may stand for its whole layer only if it
// weighs exactly 1 and no other weighing port has an animation node behind it. A weight of 0.99 is
// turned down, as the mixer would scale the result. The layer's own weight is not looked at.
AnimationClipPlayable* AnimatorControllerPlayable::SoleEvaluatedClip()
{
    if (CurrentStateClipAlone() == nullptr)
        return nullptr;
    const int32_t current = m_StateClipAloneState;
    // The mixer passes its whole evaluation to its one weighing input when that weighs 1.
    const AnimationMixerPlayable& mixer = *m_MotionSetMixers[0];
    const PlayablePort* const ports = mixer.GetInputPorts();
    if (ports[current].weight != 1.0f)
        return nullptr;
    for (int32_t port = 0; port < mixer.GetInputCount(); ++port)
    {
        if (ports[port].weight > 0.0f && port != current && mixer.GetAnimationInput(port) != nullptr)
            return nullptr;
    }
    return m_StateClipAlone;
}

void AnimatorControllerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                          const AnimationEvaluationInput& input, const AnimationOutput& output)
{
    EvaluateTree(constant, input, output, false);
}

// For an output that still holds an earlier evaluation. The clearing is left to EvaluateTree,
// which skips it when the sole clip overwrites everything anyway.
void AnimatorControllerPlayable::EvaluateUncleared(const AnimationEvaluationConstant& constant,
                                                   const AnimationEvaluationInput& input, const AnimationOutput& output)
{
    EvaluateTree(constant, input, output, true);
}

// Inline in both evaluations: a call would cost as much as its checks.
[[gnu::always_inline]] inline void AnimatorControllerPlayable::DriveCurveParameters(const AnimationOutput& output)
{
    // Copies curve results into the parameters they drive, for the next state machine step to
    // read. It has to run after the pose is written. The change shows in the kept parameter bytes,
    // so that step is not quiet if a value really moved.
    const zivizad::ControllerClipSet* const clipSet = ClipSetOf(m_Controller);
    // Most controllers have no parameter a curve drives: asked first.
    if (clipSet == nullptr || clipSet->m_ParameterMapCount == 0 || m_Memory == nullptr || m_Memory->m_Values.IsNull() ||
        m_Constant->m_Values.IsNull() || output.values == nullptr)
        return;
    const zivizad::ValueArrayConstant& parameters = *m_Constant->m_Values;
    zivizad::ValueArray& values = *m_Memory->m_Values;
    for (uint32_t i = 0; i < parameters.m_Count && i < clipSet->m_ParameterMapCount; ++i)
    {
        // The map gives the output value for a parameter, and the parameter gives its own slot. If
        // entry 2 holds 7 and parameter 2 has index 1, output float 7 goes into parameter float 1.
        // Negative sources, other types and indices past either array are skipped.
        const int32_t source = clipSet->m_ParameterMap[i];
        const zivizad::ValueConstant& parameter = parameters.m_Values.Get()[i];
        if (source < 0 || parameter.m_Type != zivizad::kFloatValue ||
            static_cast<uint32_t>(source) >= output.values->m_FloatCount || parameter.m_Index >= values.m_FloatCount)
            continue;
        values.m_FloatValues.Get()[parameter.m_Index] = output.values->m_FloatValues.Get()[source];
    }
}

// Evaluates the graph, through the sole clip if possible and otherwise node by node, then updates
// the driven parameters in both cases.
void AnimatorControllerPlayable::EvaluateTree(const AnimationEvaluationConstant& constant,
                                              const AnimationEvaluationInput& input, const AnimationOutput& output,
                                              const bool clearForInputs)
{
    // A state playing one clip alone is evaluated straight into the layer: what the mixers
    // between would hand on unchanged. With the defaults at hand, a clip's evaluation writes
    // every mask byte, the motion and the poses of its output: that output is not cleared.
    AnimationClipPlayable* const sole = SoleEvaluatedClip();
    const bool wholeBySole = sole != nullptr && constant.defaultValues != nullptr;
    if (clearForInputs && !wholeBySole)
        ClearAnimationOutput(constant, input, output);
    if (sole == nullptr || !m_LayerMixer->EvaluateOneLayerThrough(constant, input, output, *sole))
    {
        // The direct way was turned down after the clearing had been left out for its sake. The
        // ordinary nodes do not promise to write everything, so the output is cleared now.
        if (clearForInputs && wholeBySole)
            ClearAnimationOutput(constant, input, output);
        for (int32_t port = 0; port < GetInputCount(); ++port)
        {
            if (AnimationPlayable* const node = GetAnimationInput(port))
                node->Evaluate(constant, input, output);
        }
    }
    DriveCurveParameters(output);
}

// Asked after an evaluation, whether the following ones need only the clip's animated values. This
// takes defaults, a layer without a value mask and a clip that agrees to it. A null result means
// that Evaluate has to be used as before.
AnimationClipPlayable* AnimatorControllerPlayable::SettledEvaluationClip(const AnimationEvaluationConstant& constant,
                                                                         const AnimationOutput& output)
{
    AnimationClipPlayable* const sole = SoleEvaluatedClip();
    const AnimationOutput* const kept = m_LayerMixer != nullptr ? m_LayerMixer->GetOneLayerThroughOutput() : nullptr;
    if (sole == nullptr || constant.defaultValues == nullptr || kept == nullptr ||
        m_LayerMixer->GetLayer(0).valueMask != nullptr ||
        !sole->EvaluatesAnimatedValuesAlone(constant, m_LayerMixer->GetLayer(0).additive, *output.values))
        return nullptr;
    // The next evaluations write where this one left the animated values.
    sole->KeepSettledCopies(*output.values, *kept->values);
    const zivizad::ControllerClipSet* const clipSet = ClipSetOf(m_Controller);
    // Tells only whether there is a map, not whether an entry is in use; DriveCurveParameters
    // sorts that out entry by entry.
    m_SettledDrivesParameters = clipSet != nullptr && clipSet->m_ParameterMapCount != 0;
    return sole;
}

// Evaluates a frame with the clip SettledEvaluationClip returned. The kept copies are tried first,
// and the full evaluation of the animated values follows only when the clip refuses them.
void AnimatorControllerPlayable::EvaluateSettled(const AnimationOutput& output, AnimationClipPlayable& clip)
{
    // Most settled frames drive no parameter: nothing is left to do after the clip's copies.
    if (m_SettledDrivesParameters)
    {
        EvaluateSettledDriving(output, clip);
        return;
    }
    if (!clip.EvaluateKeptCopies(*output.values))
        EvaluateSettledInFull(output, clip);
}

void AnimatorControllerPlayable::EvaluateSettledDriving(const AnimationOutput& output, AnimationClipPlayable& clip)
{
    if (!clip.EvaluateKeptCopies(*output.values))
    {
        EvaluateSettledInFull(output, clip);
        return;
    }
    // After the copies, because the driven parameters take their values from the output just
    // written. On the other branch EvaluateSettledInFull does this itself.
    DriveCurveParameters(output);
}

void AnimatorControllerPlayable::EvaluateSettledInFull(const AnimationOutput& output, AnimationClipPlayable& clip)
{
    // Read without a test: SettledEvaluationClip returns a clip only when this output exists.
    const AnimationOutput& kept = *m_LayerMixer->GetOneLayerThroughOutput();
    clip.EvaluateAnimatedValues(*output.values, *kept.values);
    DriveCurveParameters(output);
}

// Holds or frees the playable and returns what was set before, so a caller can put it back.
// Without memory nothing can be held and the answer is false.
bool AnimatorControllerPlayable::SetHold(const bool hold)
{
    if (m_Memory == nullptr)
        return false;
    const bool previous = m_Memory->m_InPlayback;
    if (previous != hold)
    {
        // A batched frame was accepted only while no hold was set, so a change of the flag ends
        // the batch before it takes effect.
        LeaveBatch();
        m_Memory->m_InPlayback = hold;
    }
    // The director's walk passes an input of weight 0 by.
    if (GetInputCount() > 0)
        SetInputWeight(0, hold ? 0.0f : 1.0f);
    return previous;
}

int32_t AnimatorControllerPlayable::GetStartedState() const
{
    // 0 until time has passed, 1 after the first frame that moved, 2 once AdvanceStartState has
    // confirmed it; 0 also without memory.
    return m_Memory != nullptr ? m_Memory->m_FirstEval : 0;
}

void AnimatorControllerPlayable::AdvanceStartState()
{
    // Only 1 becomes 2: a playable that has not started yet stays at 0, and repeated calls change
    // nothing.
    if (m_Memory != nullptr && m_Memory->m_FirstEval == 1)
        m_Memory->m_FirstEval = 2;
}

// --- Parameters

int32_t AnimatorControllerPlayable::FindParameter(const uint32_t id, uint32_t& index) const
{
    if (m_Memory == nullptr || m_Constant == nullptr || m_Memory->m_Values.IsNull())
        return kParameterControllerNotValid;
    const int32_t found =
        zivizad::FindValueIndex(m_Constant->m_Values.IsNull() ? nullptr : m_Constant->m_Values.Get(), id);
    if (found < 0)
        return kParameterNotFound;
    index = static_cast<uint32_t>(found);
    return kParameterDone;
}

// A parameter past the end of the map, or a controller without a clip set, counts as not driven.
bool AnimatorControllerPlayable::IsDrivenByCurve(const uint32_t parameterIndex) const
{
    const zivizad::ControllerClipSet* const clipSet = ClipSetOf(m_Controller);
    return clipSet != nullptr && parameterIndex < clipSet->m_ParameterMapCount &&
           clipSet->m_ParameterMap[parameterIndex] != -1;
}

namespace
{
// Triggers are stored with the bools, so GetBool and SetBool serve both kinds.
bool IsBoolKind(const uint32_t type)
{
    return type == zivizad::kBoolValue || type == zivizad::kTriggerValue;
}

// The slot of a parameter of the kind inside its section, or null when the section is short.
template <class T>
T* SlotOf(const OffsetPtr<T>& section, const uint32_t count, const uint32_t index)
{
    return index < count && !section.IsNull() ? section.Get() + index : nullptr;
}
} // namespace

// Where parameters of each value type live in a value array, and which
// parameter kinds they serve.
template <class T>
struct ParameterSlots;

template <>
struct ParameterSlots<float>
{
    static bool Serves(const uint32_t type) { return type == zivizad::kFloatValue; }
    // The array type is deduced, so the same lookup serves the constant defaults, the values being
    // read and the ones being written.
    template <class Values>
    static auto* Slot(Values& values, const uint32_t index)
    {
        return SlotOf(values.m_FloatValues, values.m_FloatCount, index);
    }
};

template <>
struct ParameterSlots<int32_t>
{
    static bool Serves(const uint32_t type) { return type == zivizad::kIntValue; }
    template <class Values>
    static auto* Slot(Values& values, const uint32_t index)
    {
        return SlotOf(values.m_IntValues, values.m_IntCount, index);
    }
};

template <>
struct ParameterSlots<bool>
{
    static bool Serves(const uint32_t type) { return IsBoolKind(type); }
    template <class Values>
    static auto* Slot(Values& values, const uint32_t index)
    {
        return SlotOf(values.m_BoolValues, values.m_BoolCount, index);
    }
};

template <class T>
int32_t AnimatorControllerPlayable::GetParameter(const uint32_t id, T& value) const
{
    // Set to zero first, so a caller that ignores the code still reads 0 or false. If the section
    // is shorter than the parameter's index, that zero is returned together with the done code.
    value = T();
    uint32_t index = 0;
    const int32_t code = FindParameter(id, index);
    if (code != kParameterDone)
        return code;
    const zivizad::ValueConstant& parameter = m_Constant->m_Values->m_Values.Get()[index];
    // A parameter is read only as its own kind: asking for a float parameter as an integer gives
    // the wrong-type code and no conversion.
    if (!ParameterSlots<T>::Serves(parameter.m_Type))
        return kParameterWrongType;
    const zivizad::ValueArray& values = *m_Memory->m_Values;
    if (const T* const slot = ParameterSlots<T>::Slot(values, parameter.m_Index))
        value = *slot;
    return kParameterDone;
}

template <class T>
int32_t AnimatorControllerPlayable::SetParameter(const uint32_t id, const T value)
{
    uint32_t index = 0;
    const int32_t code = FindParameter(id, index);
    if (code != kParameterDone)
        return code;
    // Tested before the type, so a driven parameter reports this code even when the wrong kind is
    // written. A written value would be replaced after the next evaluation anyway.
    if (IsDrivenByCurve(index))
        return kParameterDrivenByCurve;
    const zivizad::ValueConstant& parameter = m_Constant->m_Values->m_Values.Get()[index];
    if (!ParameterSlots<T>::Serves(parameter.m_Type))
        return kParameterWrongType;
    zivizad::ValueArray& values = *m_Memory->m_Values;
    if (T* const slot = ParameterSlots<T>::Slot(values, parameter.m_Index))
    {
        // A batched playable does not compare its parameters, so it leaves the batch before the
        // write; its next own step then finds the change. Failed calls above do not disturb the
        // batch.
        LeaveBatch();
        *slot = value;
    }
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::GetFloat(const uint32_t id, float& value) const
{
    return GetParameter(id, value);
}

int32_t AnimatorControllerPlayable::SetFloat(const uint32_t id, const float value)
{
    return SetParameter(id, value);
}

int32_t AnimatorControllerPlayable::GetInteger(const uint32_t id, int32_t& value) const
{
    return GetParameter(id, value);
}

int32_t AnimatorControllerPlayable::SetInteger(const uint32_t id, const int32_t value)
{
    return SetParameter(id, value);
}

int32_t AnimatorControllerPlayable::GetBool(const uint32_t id, bool& value) const
{
    return GetParameter(id, value);
}

int32_t AnimatorControllerPlayable::SetBool(const uint32_t id, const bool value)
{
    return SetParameter(id, value);
}

// Appends a description of each parameter to the list without emptying it first. The values are
// the controller's defaults, not the current ones, so this works without run-time memory.
void AnimatorControllerPlayable::GetParameters(AnimatorParameterList& parameters) const
{
    if (m_Constant == nullptr || m_Constant->m_Values.IsNull())
        return;
    const zivizad::ValueArrayConstant& constant = *m_Constant->m_Values;
    const zivizad::ValueArray* const defaults =
        m_Constant->m_DefaultValues.IsNull() ? nullptr : m_Constant->m_DefaultValues.Get();
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        const zivizad::ValueConstant& value = constant.m_Values.Get()[i];
        AnimatorParameterDescription description{};
        if (m_Controller != nullptr)
            description.name = m_Controller->GetStringFromID(value.m_ID);
        description.type = static_cast<int32_t>(value.m_Type);
        if (defaults != nullptr)
        {
            if (value.m_Type == zivizad::kFloatValue)
            {
                if (const float* const slot = ParameterSlots<float>::Slot(*defaults, value.m_Index))
                    description.defaultFloat = *slot;
            }
            else if (value.m_Type == zivizad::kIntValue)
            {
                if (const int32_t* const slot = ParameterSlots<int32_t>::Slot(*defaults, value.m_Index))
                    description.defaultInt = *slot;
            }
            else if (value.m_Type == zivizad::kBoolValue)
            {
                if (const bool* const slot = ParameterSlots<bool>::Slot(*defaults, value.m_Index))
                    description.defaultBool = *slot;
            }
        }
        parameters.push_back(description);
    }
}

// --- Layers and states

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return IsValid() && m_Constant != nullptr ? static_cast<int32_t>(m_Constant->m_LayerArray.size()) : 0;
}

// Warns about an index out of range, while an invalid playable is turned down without a message.
// With 2 layers, 0 and 1 pass and 2 or -1 warn.
bool AnimatorControllerPlayable::ValidateLayerIndex(const int32_t layer) const
{
    if (!IsValid())
        return false;
    if (layer >= 0 && layer < GetLayerCount())
        return true;
    LogMessageString(FormatString("Invalid Layer Index '%d'", layer), kLogModeWarning, __LINE__,
                     m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
    return false;
}

// Layers may name the same machine, and then they get the same memory. A wrong index gives null
// and, unlike ValidateLayerIndex, no warning.
const zivizad::StateMachineMemory* AnimatorControllerPlayable::GetStateMachineMemory(const int32_t layer) const
{
    if (!IsValid() || layer < 0 || layer >= GetLayerCount())
        return nullptr;
    const uint32_t machine = m_Constant->m_LayerArray[static_cast<uint32_t>(layer)]->m_StateMachineIndex;
    return m_Memory->m_StateMachineMemory.Get()[machine].Get();
}

const zivizad::StateMachineOutput* AnimatorControllerPlayable::GetStateMachineOutput(const int32_t layer) const
{
    if (!IsValid() || layer < 0 || layer >= GetLayerCount())
        return nullptr;
    const uint32_t machine = m_Constant->m_LayerArray[static_cast<uint32_t>(layer)]->m_StateMachineIndex;
    return m_Workspace->m_StateMachineOutput[machine];
}

bool AnimatorControllerPlayable::IsLayerInTransition(const int32_t layer) const
{
    const zivizad::StateMachineMemory* const memory = GetStateMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

// Fills the info for the current, next or exit state and returns false, with info untouched, when
// that role is empty, for example the next state outside a transition.
bool AnimatorControllerPlayable::GetAnimatorStateInfo(const int32_t layer, const int32_t which,
                                                      AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    // Not null here, because ValidateLayerIndex has just made the same tests that
    // GetStateMachineMemory makes.
    const zivizad::StateMachineMemory& memory = *GetStateMachineMemory(layer);
    const uint32_t machine = m_Constant->m_LayerArray[static_cast<uint32_t>(layer)]->m_StateMachineIndex;
    const zivizad::StateMachineConstant& constant = *m_Constant->m_StateMachineArray[machine];
    int32_t state = -1;
    // The exit state has no time of its own to report below, so it keeps this 1, the end of its
    // cycle.
    float time = 1.0f;
    float length = 0.0f;
    float multiplier = 1.0f;
    if (which == kCurrentState)
    {
        state = memory.m_CurrentStateIndex;
        time = memory.m_CurrentStatePreviousTime;
        length = memory.m_CurrentStateDuration;
        multiplier = memory.m_CurrentStateSpeedModifier;
    }
    else if (which == kNextState && memory.m_InTransition)
    {
        state = memory.m_NextStateIndex;
        time = memory.m_NextStatePreviousTime;
        length = memory.m_NextStateDuration;
        multiplier = memory.m_NextStateSpeedModifier;
    }
    else if (which == kExitState)
    {
        state = memory.m_ExitStateIndex;
        length = memory.m_ExitStateDuration;
        multiplier = memory.m_ExitStateSpeedModifier;
    }
    if (state < 0 || static_cast<uint32_t>(state) >= constant.m_StateConstantArray.size() ||
        constant.m_StateConstantArray[static_cast<uint32_t>(state)].IsNull())
        return false;
    const zivizad::StateConstant& record = *constant.m_StateConstantArray[static_cast<uint32_t>(state)];
    // The ids become signed numbers with the same bits, as StringToHash returns them, so the two
    // can be compared.
    info.nameHash = static_cast<int32_t>(record.m_NameID);
    info.pathHash = static_cast<int32_t>(record.m_PathID);
    info.fullPathHash = static_cast<int32_t>(record.m_FullPathID);
    info.normalizedTime = time;
    info.length = length;
    info.speed = record.m_Speed;
    info.speedMultiplier = multiplier;
    info.tagHash = static_cast<int32_t>(record.m_TagID);
    info.loop = record.m_Loop ? 1 : 0;
    return true;
}

// --- Behaviours

void AnimatorControllerPlayable::CreateStateMachineBehaviours(Object* const animator)
{
    if (m_Controller == nullptr || m_Constant == nullptr || !m_Behaviours.empty())
        return;
    const dynamic_array<PPtr<MonoBehaviour>>& behaviours = m_Controller->GetBehaviours();
    m_Behaviours.reserve(behaviours.size());
    m_BehaviourAnimator = animator;
    for (const PPtr<MonoBehaviour>& behaviour : behaviours)
    {
        MonoBehaviour* const source = CopyableBehaviour(static_cast<MonoBehaviour*>(behaviour));
        if (source == nullptr)
        {
            // A behaviour that is not copied is entered by its own id, so the places of the others
            // do not move.
            m_Behaviours.push_back(behaviour.GetInstanceID());
            continue;
        }
        Object* const copy = Instantiate(*source);
        const bool isScript = copy != nullptr && copy->IsDerivedFromClass(MonoBehaviour::kClassID);
        // A copy that failed or is not a script leaves 0 in its place, for the same reason.
        m_Behaviours.push_back(isScript ? copy->GetInstanceID() : 0);
        if (copy != nullptr)
            copy->SetHideFlags(kBehaviourCopyHideFlags);
    }
    if (!m_Behaviours.empty())
        ++s_BehaviourEpoch;
}

void AnimatorControllerPlayable::DestroyStateMachineBehaviours()
{
    // Goes by ids and not by pointers: a copy already destroyed elsewhere no longer resolves and
    // is skipped, as are the zeros.
    for (const int32_t id : m_Behaviours)
    {
        MonoBehaviour* const copy = CopyableBehaviour(Object::IDToPointer(id));
        if (copy == nullptr)
            continue;
        // Inside a callback that forbids destroying at once (a rebind from a behaviour),
        // the copy goes at the end of the frame instead.
        if (IsImmediateDestroyForbidden())
            DestroyObjectDelayed(copy, 0.0f);
        else
            DestroyObjectWithChecks(copy, true);
    }
    // An empty list is also what lets CreateStateMachineBehaviours run again.
    m_Behaviours.clear_dealloc();
}

int32_t StringToHash(const char* const name)
{
    // Null gives 0. The cast keeps the bits, so a large id shows as a negative number but still
    // matches the hashes in AnimatorStateInfo.
    return name != nullptr ? static_cast<int32_t>(zivizad::NameID(name)) : 0;
}
