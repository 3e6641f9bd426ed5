/*
 * Loads animator controller data, checks it and keeps it in step with its clips. Transfer reads
 * the controller constant into m_Allocator, then the name table, clips and behaviour tables, and
 * drops the constant if an index does not hold. PostLoadSetup then registers with the clips and
 * builds the binding set from the constant. A changed or deleted clip leads to OnClipChanged,
 * which rebuilds that set and notifies m_Users. On release the set goes before the constant it was
 * built from.
 */
#include "Runtime/Animation/AnimatorController.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Memory/FlatCopy.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Serialize/Blob/BlobTransfer.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
using NameTableEntries = SerializedMap<SerializedPair<uint32_t, EngineString>, MemoryLabel::TempAlloc>;

// The cast holds because InitializeClass registers this handler under AnimatorController's own
// class ID.
void OnControllerClipChanged(Object* const receiver, int32_t, const MessageArgument&)
{
    static_cast<AnimatorController*>(receiver)->OnClipChanged();
}
} // namespace

RuntimeAnimatorController::RuntimeAnimatorController(const MemoryLabel label)
    : NamedObject(label), m_Users(this, MemoryLabel::DynamicArray), m_Dependencies(this, MemoryLabel::DynamicArray)
{
}

// Users are told while the list still holds them; clearing it first would leave nobody to notify.
void RuntimeAnimatorController::PrepareForDelete()
{
    m_Users.SendMessage(kOnDidModifyAnimatorController, MessageArgument{});
    m_Users.Clear();
    m_Dependencies.Clear();
}

// The old links are cleared first, so clips no longer listed stop counting as dependencies.
// References that resolve to no clip are skipped.
void RuntimeAnimatorController::RebuildClipDependencies()
{
    m_Dependencies.Clear();
    const dynamic_array<PPtr<AnimationClip>> clips = CopyAnimationClips();
    for (const PPtr<AnimationClip>& reference : clips)
    {
        if (AnimationClip* const clip = reference)
            clip->AddUser(m_Dependencies);
    }
}

template <class TransferFunction>
void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
}

IMPLEMENT_OBJECT_TRANSFERS(RuntimeAnimatorController, "RuntimeAnimatorController", 1)

void RuntimeAnimatorController::RegisterClassInfo()
{
    // The parent must be known before this class names it as its base; the test avoids registering
    // it twice.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
    {
        NamedObject::RegisterClassInfo();
    }
    // Null stands where AnimatorController passes ProduceObject, so this class has no factory of
    // its own.
    Object::RegisterClass(kClassID, NamedObject::kClassID, "RuntimeAnimatorController",
                          sizeof(RuntimeAnimatorController), nullptr, true);
}

AnimatorController::AnimatorController(const MemoryLabel label)
    : RuntimeAnimatorController(label), m_Allocator(kBlockSize)
{
}

// After PrepareForDelete this is a second release, so each step of ReleaseRuntimeData must cope
// with data that is already gone.
AnimatorController::~AnimatorController()
{
    ReleaseRuntimeData();
}

// The data goes first, so users notified by the base class find a controller that is already
// empty.
void AnimatorController::PrepareForDelete()
{
    ReleaseRuntimeData();
    RuntimeAnimatorController::PrepareForDelete();
}

// A controller whose constant was rejected in Transfer has a null m_Controller and so builds
// nothing here. A binding set that already exists is kept.
void AnimatorController::PostLoadSetup(const int mode)
{
    RuntimeAnimatorController::PostLoadSetup(mode);
    if (m_ClipBindingSet == nullptr && m_Controller != nullptr)
    {
        RebuildClipDependencies();
        RebuildClipBindingSet();
    }
}

dynamic_array<PPtr<AnimationClip>> AnimatorController::CopyAnimationClips() const
{
    return m_AnimationClips;
}

// The old set is destroyed even when there is no constant, which leaves m_ClipBindingSet null.
void AnimatorController::RebuildClipBindingSet()
{
    DestroyClipBindingSet();
    if (m_Controller == nullptr)
        return;
    // Works on a copy so that m_AnimationClips keeps its references. Clips being deleted are
    // nulled rather than removed, because positions matter: [A, B, C] with B going is passed as
    // [A, null, C], and index 2 still means C.
    dynamic_array<PPtr<AnimationClip>> clips = m_AnimationClips;
    for (PPtr<AnimationClip>& reference : clips)
    {
        const AnimationClip* const clip = reference;
        if (clip != nullptr && clip->IsBeingDeleted())
            reference.SetInstanceID(0);
    }
    m_ClipBindingSet = BuildClipBindingSetForController(m_Controller, clips, m_SetAllocator);
}

void AnimatorController::DestroyClipBindingSet()
{
    ::DestroyClipBindingSet(m_ClipBindingSet, m_SetAllocator);
    // Null marks the set as missing for PostLoadSetup and keeps a later release from destroying it
    // again.
    m_ClipBindingSet = nullptr;
}

// The set is rebuilt before the message goes out, so users that react to it see the new bindings.
void AnimatorController::OnClipChanged()
{
    RebuildClipBindingSet();
    m_Users.SendMessage(kOnDidModifyAnimatorController, MessageArgument{});
}

// The order matters: the binding set goes first, and m_Controller is nulled before
// m_Allocator.Reset() takes back the memory it points to.
void AnimatorController::ReleaseRuntimeData()
{
    DestroyClipBindingSet();
    m_Controller = nullptr;
    AdvanceConstantEpoch();
    m_TOS.clear();
    m_Allocator.Reset();
    m_AnimationClips.clear_dealloc();
    m_StateMachineBehaviours.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.clear();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.clear_dealloc();
}

// Returns a reference into m_TOS, valid until the table is cleared or reloaded. An unknown
// identifier gives a shared static empty string, since a reference to a temporary would dangle.
const EngineString& AnimatorController::GetStringFromID(const uint32_t id) const
{
    static const EngineString kEmpty;
    const auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : kEmpty;
}

// Reads and binary writes use the real constant, a type tree build needs only the layout of a
// default one, and other transfers handle just the size.
template <class TransferFunction>
void AnimatorController::TransferController(TransferFunction& transfer)
{
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if constexpr (blob::kIsReading<TransferFunction> || blob::kIsBinaryWrite<TransferFunction>)
    {
        if (m_Controller == nullptr)
        {
            // The stored size is a hint from the data: reserve no more than the data could
            // fill, plus the alignment slack of the root's first allocation.
            if constexpr (blob::kIsReading<TransferFunction>)
            {
                if (m_ControllerSize != 0)
                {
                    // With a stored size of 1000000 and 4000 bytes left, this reserves 8000 + 15 =
                    // 8015 bytes.
                    m_Allocator.Reserve(std::min<uint64_t>(m_ControllerSize, 2 * blob::BytesLeftToRead(transfer)) + 15);
                }
            }
            // Made only when absent: a repeated read fills the existing root, and a write without
            // a constant still has one to put out.
            m_Controller = blob::NewElements<zivizad::ControllerConstant>(&m_Allocator, 1);
        }
        if (m_Controller != nullptr)
        {
            transfer.Transfer(*m_Controller, "m_Controller");
        }
        else
        {
            // With no root to fill, the field still passes through a scratch object, so the fields
            // after it stay at their right place in the stream.
            zivizad::ControllerConstant scratch;
            transfer.Transfer(scratch, "m_Controller");
        }
    }
    else if constexpr (blob::kIsTypeTreeBuild<TransferFunction>)
    {
        zivizad::ControllerConstant layout;
        transfer.Transfer(layout, "m_Controller");
    }
}

template <class TransferFunction>
void AnimatorController::TransferNameTable(TransferFunction& transfer)
{
    NameTableEntries entries;
    if constexpr (blob::kIsReading<TransferFunction>)
    {
        transfer.Transfer(entries, "m_TOS");
        bool present = true;
        if constexpr (blob::kIsTypeTreeRead<TransferFunction>)
        {
            // Must directly follow the transfer of m_TOS, as it reports on the last field only. If
            // the data lacks the field, the current table stays.
            present = transfer.DidReadLastField();
        }
        if (present)
        {
            // The first entry of an identifier stays.
            m_TOS.clear();
            for (const SerializedPair<uint32_t, EngineString>& entry : entries)
            {
                m_TOS.emplace(entry.first, entry.second);
            }
        }
    }
    else
    {
        for (const auto& [id, name] : m_TOS)
        {
            entries.push_back({id, name});
        }
        transfer.Transfer(entries, "m_TOS");
    }
}

template <class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    RuntimeAnimatorController::Transfer(transfer);
    transfer.Align();

    // Set before the constant is transferred, so its blob data is placed in m_Allocator and
    // released together with the root.
    SetTransferBlobAllocator(transfer, &m_Allocator);
    TransferController(transfer);
    TransferNameTable(transfer);
    TRANSFER(m_AnimationClips);
    TRANSFER(m_StateMachineBehaviourVectorDescription);
    TRANSFER(m_StateMachineBehaviours);
    transfer.Align();

    if constexpr (blob::kIsReading<TransferFunction>)
    {
        // The blob may have been read into the one in place.
        AdvanceConstantEpoch();
        // Runs after all fields are read, because the check needs the number of clips and
        // behaviours.
        if (!IsLoadedDataValid())
        {
            const EngineString message = FormatString(
                "The animator controller '%s' holds indices outside its own data and cannot be used.", GetName());
            LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID(), 0, 0);
            m_Controller = nullptr;
            m_Allocator.Reset();
        }
    }
}

// A null constant is accepted; the behaviour tables are checked in either case.
bool AnimatorController::IsLoadedDataValid() const
{
    if (m_Controller != nullptr &&
        !zivizad::ValidateControllerConstant(*m_Controller, static_cast<uint32_t>(m_AnimationClips.size())))
    {
        return false;
    }
    const uint64_t indexCount = m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.size();
    // Keys as (state, layer): (7,0), (7,1), (9,0) pass, while (7,1), (7,0) or a repeated key
    // fails.
    const StateKey* previous = nullptr;
    for (const auto& [key, range] : m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges)
    {
        // Added in 64 bits: start 4294967295 with count 2 gives 4294967297 and is rejected, where
        // a 32-bit sum would wrap to 1. An empty range may start right at the end.
        if (uint64_t(range.m_StartIndex) + range.m_Count > indexCount)
        {
            return false;
        }
        // Looked up by binary search: keys strictly ascending by state, then layer.
        if (previous != nullptr &&
            !(previous->m_StateID < key.m_StateID ||
              (previous->m_StateID == key.m_StateID && previous->m_LayerIndex < key.m_LayerIndex)))
        {
            return false;
        }
        previous = &key;
    }
    // Together with the range check, this means that key, range, index and behaviour can be
    // followed without leaving the tables.
    for (const uint32_t index : m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices)
    {
        if (index >= m_StateMachineBehaviours.size())
        {
            return false;
        }
    }
    return true;
}

IMPLEMENT_OBJECT_TRANSFERS(AnimatorController, "AnimatorController", 5)

void AnimatorController::RegisterClassInfo()
{
    if (Object::FindClassInfo(RuntimeAnimatorController::kClassID) == nullptr)
    {
        RuntimeAnimatorController::RegisterClassInfo();
    }
    Object::RegisterClass(kClassID, RuntimeAnimatorController::kClassID, "AnimatorController",
                          sizeof(AnimatorController), &ProduceObject<AnimatorController>, false);
}

void AnimatorController::InitializeClass()
{
    // Change and deletion share one handler, since RebuildClipBindingSet already leaves out clips
    // that are being deleted.
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMotion, &OnControllerClipChanged,
                                              kMessageArgumentNone);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidDeleteMotion, &OnControllerClipChanged,
                                              kMessageArgumentNone);
    // The renames must be registered before data that uses the other field name is read.
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
    zivizad::RegisterControllerConstantRenames();
    zivizad::RegisterAvatarConstantRenames();
}
