/*
 * Turns plain descriptions of clips and controllers into engine assets. Each maker fills a stored
 * record, and ReadInto writes that record to memory in binary and reads the bytes into a newly
 * created asset, so the asset is loaded by its own read code rather than by setting its fields.
 * The run-time data (the muscle clip or the controller constant) is built in the record's own
 * allocator, so the record has to stay alive until ReadInto returns. PostLoadSetup runs after the
 * read, and the finished asset goes to the caller.
 */
#include "Tools/AnimationData/AnimationAssets.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/Blob/BlobTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Tools/AnimationData/ControllerBuilder.h"

namespace
{
// A clip's fields in the order its binary form stores them.
struct StoredClip
{
    EngineString m_Name;
    bool m_Legacy = false;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    QuaternionCurveList m_RotationCurves;
    CompressedAnimationCurveList m_CompressedRotationCurves;
    AnimationCurveList<Vector3Curve> m_EulerCurves;
    AnimationCurveList<Vector3Curve> m_PositionCurves;
    AnimationCurveList<Vector3Curve> m_ScaleCurves;
    AnimationCurveList<FloatCurve> m_FloatCurves;
    AnimationCurveList<PPtrCurve> m_PPtrCurves;
    float m_SampleRate = 60.0f;
    int32_t m_WrapMode = 0;
    AABB m_Bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    uint32_t m_MuscleClipSize = 0;
    // Holds the memory m_MuscleClip points to, so that pointer is good only as long as this record
    // lives.
    zivizad::memory::ChainedAllocator allocator{4096};
    zivizad::ClipMuscleConstant* m_MuscleClip = nullptr;
    AnimationClipBindingConstant m_ClipBindingConstant;
    AnimationEventList m_Events;

    static const char* GetTypeString() { return "AnimationClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The sequence of calls below is the layout of the bytes. The asset's own read has to
        // expect the same sequence, so a field moved, added or dropped here shifts everything
        // after it.
        transfer.SetVersion(6);
        TRANSFER(m_Name);
        TRANSFER(m_Legacy);
        transfer.Transfer(m_Compressed, "m_Compressed", 16);
        transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 16);
        // Pads the stream after the one-byte flags, before the curve lists begin.
        transfer.Align();
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
        transfer.Transfer(m_CompressedRotationCurves, "m_CompressedRotationCurves", 1);
        transfer.Transfer(m_EulerCurves, "m_EulerCurves", 1);
        transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
        transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
        transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
        transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", 1);
        TRANSFER(m_SampleRate);
        TRANSFER(m_WrapMode);
        TRANSFER(m_Bounds);
        SetTransferBlobAllocator(transfer, &allocator);
        TRANSFER(m_MuscleClipSize);
        // Dereferenced without a test, and null by default: the muscle clip has to be built before
        // the record is transferred.
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        TRANSFER(m_ClipBindingConstant);
        transfer.Transfer(m_Events, "m_Events", 1);
    }
};

// A controller's fields in the order its binary form stores them.
struct StoredController
{
    EngineString m_Name;
    uint32_t m_ControllerSize = 0;
    zivizad::ControllerConstant* m_Controller = nullptr;
    SerializedMap<SerializedPair<uint32_t, EngineString>, MemoryLabel::TempAlloc> m_TOS;
    dynamic_array<PPtr<AnimationClip>> m_AnimationClips{MemoryLabel::TempAlloc};
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<PPtr<MonoBehaviour>> m_StateMachineBehaviours{MemoryLabel::TempAlloc};
    // Backs m_Controller and everything reachable from it; the maker hands this same allocator to
    // its builder.
    zivizad::memory::ChainedAllocator allocator{4096};

    static const char* GetTypeString() { return "AnimatorController"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        TRANSFER(m_Name);
        transfer.Align();
        SetTransferBlobAllocator(transfer, &allocator);
        TRANSFER(m_ControllerSize);
        // As with the clip's blob, m_Controller must be set by now, because the pointer is
        // dereferenced here.
        transfer.Transfer(*m_Controller, "m_Controller");
        TRANSFER(m_TOS);
        TRANSFER(m_AnimationClips);
        TRANSFER(m_StateMachineBehaviourVectorDescription);
        TRANSFER(m_StateMachineBehaviours);
        transfer.Align();
    }
};

// Writes the stored record in binary and reads it into the asset, as a file load does.
template <class Stored, class Asset>
void ReadInto(Stored& stored, Asset& asset)
{
    // The writer has to be ended before the cache is read, so that buffered bytes reach the blocks
    // and GetFileLength covers them all. The reader gets the same block size the writer split the
    // data by; another size would make it look for bytes at the wrong offsets.
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    BinaryWriteTransfer writer;
    writer.GetCachedWriter().Init(&cache);
    stored.Transfer(writer);
    writer.GetCachedWriter().End();

    MemoryCacherReadBlocks blocks(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    BinaryReadTransfer reader;
    reader.GetCachedReader().Init(&blocks, 0, static_cast<size_t>(cache.GetFileLength()));
    asset.TransferBinaryRead(reader);
    reader.GetCachedReader().End();
}

// Creates a registered object and gives it its default state before anything is read into it. The
// cast is unchecked, so classID has to be the ID of T. When creation fails the result is null, and
// both makers pass that on to their caller.
template <class T>
T* NewAsset(const int32_t classID)
{
    Object* const object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object != nullptr)
        object->Reset();
    return static_cast<T*>(object);
}

// The blob size the controller's record reports; read back only as a hint.
constexpr uint32_t kStoredControllerSize = 4096;
} // namespace

// Builds the clip with all its animation in the muscle clip; the record's separate curve lists
// stay empty. The description is taken as it stands: its length is not compared with the curves'
// last keys, nor its bindings with the number of curves. Null comes back only when the asset
// object cannot be created.
AnimationClip* MakeAnimationClip(const AnimationClipDescription& description)
{
    StoredClip stored;
    stored.m_Name = description.name.c_str();
    // Constructed inside the record's allocator, so there is no matching delete; the memory goes
    // when the record does.
    stored.m_MuscleClip =
        new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
    stored.m_MuscleClip->m_Clip.Set(description.curves.Build(stored.allocator));
    stored.m_MuscleClip->m_StartTime = 0.0f;
    stored.m_MuscleClip->m_StopTime = description.length;
    stored.m_MuscleClip->m_LoopTime = description.loop;
    // A fixed figure, not measured from the blob, so it stays the same however many curves the
    // clip has.
    stored.m_MuscleClipSize = 256;
    // The order is kept because bindings are matched to curves by position. With a vector binding
    // first and a float binding second, curves 0 to 2 belong to the first and curve 3 to the
    // second.
    for (const GenericBinding& binding : description.bindings)
        stored.m_ClipBindingConstant.genericBindings.push_back(binding);
    stored.m_Events.assign(description.events.begin(), description.events.end());

    AnimationClip* const clip = NewAsset<AnimationClip>(AnimationClip::kClassID);
    if (clip == nullptr)
        return nullptr;
    ReadInto(stored, *clip);
    clip->SetName(description.name.c_str());
    clip->PostLoadSetup(0);
    return clip;
}

// Checks the description first, then builds the parameters, the states, the trigger transitions
// and the script table, and only then creates the asset. The checks let the later code use clip
// and state indices without testing them again.
AnimatorController* MakeAnimatorController(const AnimatorControllerDescription& description)
{
    using namespace zivizad;
    const uint32_t stateCount = static_cast<uint32_t>(description.states.size());
    // State 0 is always the default, so a controller needs at least one state.
    if (stateCount == 0)
        return nullptr;
    for (const AnimatorControllerDescription::State& state : description.states)
    {
        // The range test has to come first, as it guards the lookup after it. Only clips that some
        // state uses are checked for null.
        if (state.clip >= description.clips.size() || description.clips[state.clip] == nullptr)
            return nullptr;
    }
    for (const AnimatorControllerDescription::Trigger& trigger : description.triggers)
    {
        if (trigger.state >= stateCount)
            return nullptr;
    }

    StoredController stored;
    stored.m_Name = description.name.c_str();
    ControllerBuilder builder(stored.allocator);
    ControllerConstant* const controller = builder.New<ControllerConstant>();

    const uint32_t triggerCount = static_cast<uint32_t>(description.triggers.size());
    ValueArrayConstant* const parameters = builder.New<ValueArrayConstant>();
    // The allocator returns raw memory, and the loop below assigns every entry. Without triggers
    // the pointer stays null beside a count of 0.
    ValueConstant* const values =
        triggerCount != 0
            ? static_cast<ValueConstant*>(stored.allocator.Allocate(triggerCount * sizeof(ValueConstant), 4))
            : nullptr;
    parameters->m_Count = triggerCount;
    parameters->m_Values.Set(values);
    for (uint32_t i = 0; i < triggerCount; ++i)
    {
        const char* const name = description.triggers[i].name.c_str();
        // The last field is the slot among values of the same kind. All parameters here are
        // triggers, so the slot is simply the position: three triggers get 0, 1 and 2.
        values[i] = {NameID(name), 0, kTriggerValue, i};
        stored.m_TOS.push_back({NameID(name), EngineString(name)});
    }
    controller->m_Values.Set(parameters);
    // Has to follow the loop, since the default values are laid out from the finished parameter
    // list.
    controller->m_DefaultValues.Set(CreateValueArray(*parameters, stored.allocator));

    StateMachineConstant* const machine = builder.Records(controller->m_StateMachineArray, 1)[0];
    machine->m_MotionSetCount = 1;
    machine->m_DefaultState = 0;
    std::vector<StateConstant*> states = builder.Records(machine->m_StateConstantArray, stateCount);
    for (uint32_t i = 0; i < stateCount; ++i)
    {
        const AnimatorControllerDescription::State& described = description.states[i];
        // A state named "Run" gets the ID of "Run" as its name and the ID of "Base Layer.Run" as
        // both its path and its full path. Both texts go into m_TOS, so either ID can be turned
        // back into a string.
        const std::string path = "Base Layer." + described.name;
        StateConstant& state = *states[i];
        state.m_NameID = NameID(described.name.c_str());
        state.m_PathID = NameID(path.c_str());
        state.m_FullPathID = state.m_PathID;
        // State 0 loops by default and stops doing so only with once set; other states loop only
        // when asked. An explicit loop wins over once, so state 0 with both set still loops.
        state.m_Loop = (i == 0 && !described.once) || described.loop;
        stored.m_TOS.push_back({state.m_NameID, EngineString(described.name.c_str())});
        stored.m_TOS.push_back({state.m_PathID, EngineString(path.c_str())});
        // The single motion set uses blend tree 0, which is a tree of one leaf that plays the
        // state's clip.
        builder.Values(state.m_BlendTreeConstantIndexArray, {0});
        BlendTreeConstant* const tree = builder.New<BlendTreeConstant>();
        builder.Array(tree->m_NodeArray, 1)[0].Set(builder.Leaf(described.clip));
        builder.Array(state.m_BlendTreeConstantArray, 1)[0].Set(tree);
        // Needs a state 1 to go to. With one state the flag has no effect and the state holds its
        // end.
        const bool movesOn = i == 0 && described.once && described.movesOn && stateCount > 1;
        // Take state 0 with once and movesOn, state 1 plain and state 2 looping: 0 gets a
        // transition to 1, 1 gets one back to 0, and 2 gets none, so it is left only by a trigger.
        if ((i != 0 && !state.m_Loop) || movesOn)
        {
            // Back to the default (or on to the next) once the state has played through.
            TransitionConstant* const back = builder.New<TransitionConstant>();
            back->m_DestinationState = movesOn ? 1 : 0;
            back->m_HasExitTime = true;
            // Exit time is counted in plays of the clip, so 1.0 means one full pass; with a
            // duration of zero the switch is a cut, not a blend.
            back->m_ExitTime = 1.0f;
            back->m_TransitionDuration = 0.0f;
            builder.Array(state.m_TransitionConstantArray, 1)[0].Set(back);
        }
    }
    OffsetPtr<TransitionConstant>* const any = builder.Array(machine->m_AnyStateTransitionConstantArray, triggerCount);
    for (uint32_t i = 0; i < triggerCount; ++i)
    {
        // Uses the ID already stored in the parameter list, so condition and parameter cannot
        // disagree.
        TransitionConstant* const transition =
            builder.Transition(description.triggers[i].state, values[i].m_ID, kConditionIf);
        transition->m_TransitionDuration = 0.0f;
        // Lets a trigger fired again during its own state restart that state.
        transition->m_CanTransitionToSelf = true;
        any[i].Set(transition);
    }
    builder.Records(controller->m_LayerArray, 1)[0]->m_DefaultWeight = 1.0f;

    stored.m_Controller = controller;
    stored.m_ControllerSize = kStoredControllerSize;
    // Copied in the description's order with nothing skipped, because the blend tree leaves hold
    // indices into this list.
    for (AnimationClip* const clip : description.clips)
        stored.m_AnimationClips.push_back(PPtr<AnimationClip>(clip));
    // The states' scripts, their ranges ascending by state as the lookup searches them.
    std::vector<std::pair<uint32_t, const std::vector<MonoBehaviour*>*>> scripted;
    for (uint32_t i = 0; i < stateCount; ++i)
    {
        if (!description.states[i].behaviours.empty())
            scripted.emplace_back(states[i]->m_FullPathID, &description.states[i].behaviours);
    }
    // The order is that of the hashed path IDs, which has nothing to do with the order of the
    // states in the description.
    std::sort(scripted.begin(), scripted.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    StateMachineBehaviourVectorDescription& scripts = stored.m_StateMachineBehaviourVectorDescription;
    for (const auto& [stateID, behaviours] : scripted)
    {
        // Each range is a start and a count in the index list. If the first state in sorted order
        // has two scripts and the next has three, the ranges are {0, 2} and {2, 3}, over indices 0
        // to 4.
        const uint32_t first = static_cast<uint32_t>(scripts.m_StateMachineBehaviourIndices.size());
        scripts.m_StateMachineBehaviourRanges.push_back(
            {{stateID, 0}, {first, static_cast<uint32_t>(behaviours->size())}});
        for (MonoBehaviour* const behaviour : *behaviours)
        {
            // The index is the list's size before the push on the next statement, so the two must
            // stay in this order. A script shared by two states is listed once for each.
            scripts.m_StateMachineBehaviourIndices.push_back(
                static_cast<uint32_t>(stored.m_StateMachineBehaviours.size()));
            stored.m_StateMachineBehaviours.push_back(PPtr<MonoBehaviour>(behaviour));
        }
    }
    // Created last, so a description turned down above leaves no registered object behind.
    AnimatorController* const asset = NewAsset<AnimatorController>(AnimatorController::kClassID);
    if (asset == nullptr)
        return nullptr;
    ReadInto(stored, *asset);
    asset->PostLoadSetup(0);
    return asset;
}
