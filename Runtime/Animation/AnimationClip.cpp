/*
 * Implements the animation clip asset: notices to its users, queries, event firing, and loading
 * and saving. Several queries read a muscle record and fall back to zero or false without one. The
 * record lives in memory of the clip's own allocator: CreateMuscleClip places it there,
 * TransferMuscleClip fills or stores it, RefuseInvalidMuscleClip checks it after a read, and
 * ReleaseRuntimeData drops it with the allocator's memory. Transfer runs these steps in the stored
 * field order and, for data read through a type tree, derives missing bindings from the checked
 * record.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Animation/Zivizad/Memory/BlobBounds.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/MuscleCurveNames.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Serialize/Blob/BlobTransfer.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
constexpr int32_t kAnimatorClassID = 95;
constexpr int32_t kTransformClassID = 4;
// The first 14 humanoid curves are the root-motion curves.
constexpr int32_t kLastRootMotionCurve = 13;
// Set by a caller that leaves compressed rotation curves out of the stream.
constexpr uint32_t kTransferOptionNoCompressedRotations = kTransferOptionCollectReferences;
constexpr uint32_t kCurveListMetaFlags = 0x1;
constexpr uint32_t kCompressionFlagsMetaFlags = 0x10;

constexpr const char* kRootMotionRenames[][2] = {
    {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"}, {"MotionQ.x", "RootQ.x"},
    {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"},
};

// Transform properties a muscle record value of these types binds to.
constexpr uint32_t kBindPosition = 1;
constexpr uint32_t kBindRotation = 2;
constexpr uint32_t kBindScale = 3;
constexpr int kQuaternionXName = 95;
constexpr int kScaleXName = 99;

} // namespace

AnimationClip::AnimationClip(const MemoryLabel label) : Motion(label), m_ClipAllocator(kBlockSize)
{
}

AnimationClip::~AnimationClip()
{
    ReleaseRuntimeData();
}

// The message travels over m_UserList, so the list may be cleared only after it has been sent. The
// flag is set first, so it already holds while the handlers run.
void AnimationClip::PrepareForDelete()
{
    m_BeingDeleted = true;
    SendToUsers(kOnDidDeleteMotion);
    m_UserList.Clear();
}

void AnimationClip::PostLoadSetup(int)
{
    // Users get the same message after a load as after a name change, so one handler covers both.
    SendToUsers(kOnDidModifyMotion);
}

void AnimationClip::SetName(const char* const name)
{
    // The comparison must come before the base call replaces the old name. Null counts as an empty
    // name, so passing null to a clip whose name is already empty sends nothing.
    const bool changed = std::strcmp(GetName(), name != nullptr ? name : "") != 0;
    NamedObject::SetName(name);
    if (changed)
    {
        SendToUsers(kOnDidModifyMotion);
    }
}

void AnimationClip::SendToUsers(const MessageDefinition& message)
{
    m_UserList.SendMessage(message, MessageArgument{});
}

float AnimationClip::GetLength() const
{
    return zivizad::ClipMuscleLength(GetMuscleClip());
}

float AnimationClip::GetAverageAngularSpeed() const
{
    const zivizad::ClipMuscleConstant* const muscle = GetMuscleClip();
    return muscle != nullptr ? muscle->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed() const
{
    const zivizad::ClipMuscleConstant* const muscle = GetMuscleClip();
    if (muscle == nullptr)
    {
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    return Vector3f(muscle->m_AverageSpeed.x, muscle->m_AverageSpeed.y, muscle->m_AverageSpeed.z);
}

// Asks two sources in turn, the float curves and then the bindings that belong to the muscle
// record. The curves count only beyond the root-motion range, while among the bindings any one of
// the Animator class is enough.
bool AnimationClip::HasHumanoidCurves() const
{
    for (const FloatCurve& curve : m_FloatCurves)
    {
        // The attribute name is hashed and looked up among the muscle curves. Index 13 is still
        // root motion; 14 is the first that makes the clip humanoid.
        if (curve.classID == kAnimatorClassID &&
            zivizad::FindMuscleCurveIndex(zivizad::NameID(curve.attribute.c_str(), curve.attribute.size())) >
                kLastRootMotionCurve)
        {
            return true;
        }
    }
    // Without a record the binding list is not consulted, even if it has entries.
    if (GetMuscleClip() == nullptr)
    {
        return false;
    }
    for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
    {
        if (binding.classID == kAnimatorClassID)
        {
            return true;
        }
    }
    return false;
}

bool AnimationClip::IsLooping() const
{
    const zivizad::ClipMuscleConstant* const muscle = GetMuscleClip();
    return muscle != nullptr && muscle->m_LoopTime;
}

dynamic_array<int32_t> AnimationClip::CollectClips() const
{
    dynamic_array<int32_t> clips(MemoryLabel::DynamicArray);
    clips.push_back(GetInstanceID());
    return clips;
}

// The record and its arrays live in the allocator, so Reset takes them all at once and the pointer
// must not outlive it. The two binding lists have memory of their own and are freed separately.
void AnimationClip::ReleaseRuntimeData()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
    m_ClipBindingConstant.genericBindings.clear_dealloc();
    m_ClipBindingConstant.pptrCurveMapping.clear_dealloc();
}

// Places a new record in the clip's allocator after setting aside reserveBytes. If the allocation
// fails, m_MuscleClip keeps its value, and TransferMuscleClip then works with a temporary record.
void AnimationClip::CreateMuscleClip(const uint64_t reserveBytes)
{
    m_ClipAllocator.Reserve(reserveBytes);
    void* const storage = m_ClipAllocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16);
    if (storage != nullptr)
    {
        std::memset(storage, 0, sizeof(zivizad::ClipMuscleConstant));
        // The record is constructed inside the allocator's memory, so it must never be passed to
        // delete.
        m_MuscleClip = new (storage) zivizad::ClipMuscleConstant();
    }
}

// Checks a record that was just read and drops it as a whole if it fails. A clip without a record,
// or a record without clip data, has no arrays to check here and is left as it is.
void AnimationClip::RefuseInvalidMuscleClip()
{
    if (m_MuscleClip == nullptr || m_MuscleClip->m_Clip.IsNull())
    {
        return;
    }
    // A record whose stored size was too small spreads over several blocks: every array
    // must lie inside one of them.
    dynamic_array<zivizad::memory::BlobRange> ranges(MemoryLabel::TempAlloc);
    m_ClipAllocator.ForEachBlock(
        [&ranges](const void* const begin, const void* const end) {
            ranges.push_back(zivizad::memory::BlobRange{begin, end});
        });
    // The bounds come first: the index check does not run on a record whose arrays failed the
    // bounds check.
    if (zivizad::ValidateClip(*m_MuscleClip->m_Clip, zivizad::memory::BlobRanges{ranges.data(), ranges.size()}) &&
        zivizad::ValidateMuscleClipIndices(*m_MuscleClip))
    {
        return;
    }
    const EngineString message = FormatString(
        "The animation clip '%s' holds a muscle record outside its own data; the clip is used without its muscle data.",
        GetName());
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID(), 0, 0);
    // Pointer, size and memory go together, which returns the clip to the state without a record.
    // The curves already read are kept.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
}

// Dispatches the events passed on the way from previousTime to currentTime. The list must be
// sorted by time, because the branches without a wrap stop at the first event beyond the range. In
// those branches the start is excluded and the end included: going from 1.0 to 2.0 fires an event
// at 2.0 but not one at 1.0, which belonged to the step before.
void AnimationClip::FireEvents(const AnimationEventList& events, const float previousTime, const float currentTime,
                               const bool reverse, const AnimationEventDispatch dispatch, void* const context)
{
    const float b = previousTime;
    const float c = currentTime;
    if (b == c)
    {
        return;
    }
    // Sizes are read again after every dispatch: a handler may change the list.
    if (!reverse && b < c)
    {
        // The size test stands before the element access in the condition, so a list that a
        // handler has shortened ends the loop instead of being read past its end.
        for (size_t i = 0; i < events.size() && events[i].time <= c; ++i)
        {
            if (events[i].time > b)
            {
                dispatch(events[i], context);
            }
        }
    }
    else if (!reverse)
    {
        // Playing forward with b above c means that the clip has wrapped. With b at 0.9 and c at
        // 0.2, the events later than 0.9 fire first and those earlier than 0.2 follow, which is
        // the order of playback.
        for (size_t i = 0; i < events.size(); ++i)
        {
            if (events[i].time > b)
            {
                dispatch(events[i], context);
            }
        }
        for (size_t i = 0; i < events.size(); ++i)
        {
            if (events[i].time < c)
            {
                dispatch(events[i], context);
            }
        }
    }
    else if (b > c)
    {
        // From the last event back, stopping after the first at or before c.
        for (size_t i = events.size(); i-- > 0;)
        {
            // A handler has shortened the list below the index. The walk resumes from the new end,
            // and the loop's own decrement then lands on the last event left: if five events
            // shrink to two, i is set to 2 and the next round looks at index 1. An empty list ends
            // the loop.
            if (i >= events.size())
            {
                i = events.size();
                continue;
            }
            const float t = events[i].time;
            if (t < b && t >= c)
            {
                dispatch(events[i], context);
            }
            // The stop test comes after the dispatch, so an event exactly at c fires before the
            // walk ends.
            if (t <= c)
            {
                break;
            }
        }
    }
    else
    {
        // Reverse with b below c has wrapped past the start. With b at 0.2 and c at 0.9, the
        // events before 0.2 fire from last to first, then those after 0.9. Indices lost to a
        // shortened list are skipped one by one until the walk is back inside it.
        for (size_t i = events.size(); i-- > 0;)
        {
            if (i < events.size() && events[i].time < b)
            {
                dispatch(events[i], context);
            }
        }
        for (size_t i = events.size(); i-- > 0;)
        {
            if (i < events.size() && events[i].time > c)
            {
                dispatch(events[i], context);
            }
        }
    }
}

// Carries the rotation curves in one of two stored forms. The plain list comes first and the
// compressed list second, and each branch must keep that order, as binary data is read back by
// position. For a compressed clip the plain list is stored empty and the curves travel in the
// second list.
template <class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    // The option matters only for a compressed clip; an uncompressed one transfers both fields
    // whatever the flags say.
    const bool leaveOutCompressed = m_Compressed && (transfer.GetFlags() & kTransferOptionNoCompressedRotations) != 0;
    CompressedAnimationCurveList compressed;
    if constexpr (blob::kIsReading<TransferFunction>)
    {
        if (m_Compressed)
        {
            // The plain field must still be read to get past it in the stream. It goes into a
            // local list so that it does not replace m_RotationCurves.
            QuaternionCurveList dropped;
            transfer.Transfer(dropped, "m_RotationCurves", kCurveListMetaFlags);
            if (!leaveOutCompressed)
            {
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kCurveListMetaFlags);
                // Only a type tree read can tell whether the field was in the data. If it was
                // missing, m_RotationCurves is left alone instead of being filled from an empty
                // list.
                bool present = true;
                if constexpr (blob::kIsTypeTreeRead<TransferFunction>)
                {
                    present = transfer.DidReadLastField();
                }
                if (present)
                {
                    DecompressRotationCurves(compressed, m_RotationCurves);
                }
            }
            return;
        }
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kCurveListMetaFlags);
        // An uncompressed clip has no use for this list, but it is read anyway so that the next
        // field starts at the right place.
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kCurveListMetaFlags);
    }
    else if constexpr (blob::kIsBinaryWrite<TransferFunction>)
    {
        if (m_Compressed)
        {
            QuaternionCurveList empty;
            transfer.Transfer(empty, "m_RotationCurves", kCurveListMetaFlags);
            if (!leaveOutCompressed)
            {
                // The compressed form is built anew for each write and lives only in this local
                // list; the clip does not keep it.
                CompressRotationCurves(m_RotationCurves, compressed, GetName(), GetInstanceID());
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kCurveListMetaFlags);
            }
            return;
        }
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kCurveListMetaFlags);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kCurveListMetaFlags);
    }
    else
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kCurveListMetaFlags);
        if (!leaveOutCompressed)
        {
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kCurveListMetaFlags);
        }
    }
}

// The size is transferred ahead of the record because a read uses it to decide how much memory to
// reserve. A record that already exists is filled in place and not created again.
template <class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (blob::kIsReading<TransferFunction>)
    {
        // With a stored size of 1000 and 300 bytes left to read, 615 bytes are reserved; with 5000
        // left, it is 1015.
        if (m_MuscleClip == nullptr && m_MuscleClipSize != 0)
        {
            // The stored size is a hint from the data: reserve no more than the data could
            // fill, plus the alignment slack of the record's first allocation.
            CreateMuscleClip(std::min<uint64_t>(m_MuscleClipSize, 2 * blob::BytesLeftToRead(transfer)) + 15);
        }
        else if (m_MuscleClip == nullptr)
        {
            // A stored size of 0 still gets a record, only without a reservation, because the
            // record field follows in the data either way.
            CreateMuscleClip(0);
        }
    }
    else if constexpr (blob::kIsBinaryWrite<TransferFunction>)
    {
        if (m_MuscleClip == nullptr)
        {
            // A clip without a record gets a fresh one here, so the written data still contains
            // the complete field.
            CreateMuscleClip(0);
        }
    }

    if constexpr (blob::kIsReading<TransferFunction> || blob::kIsBinaryWrite<TransferFunction>)
    {
        if (m_MuscleClip != nullptr)
        {
            transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        }
        else
        {
            // Reached when no record could be allocated. The temporary one takes its place in the
            // transfer, which keeps the fields that follow in step.
            zivizad::ClipMuscleConstant scratch;
            transfer.Transfer(scratch, "m_MuscleClip");
        }
    }
    else if constexpr (blob::kIsTypeTreeBuild<TransferFunction>)
    {
        // Building a type tree needs only the layout, so a default record serves and the clip
        // itself gains none.
        zivizad::ClipMuscleConstant layout;
        transfer.Transfer(layout, "m_MuscleClip");
    }
}

// The order of the calls is the stored field order: in binary data, moving or inserting one shifts
// everything after it. Changes to the fields therefore go together with the version number given
// to IMPLEMENT_OBJECT_TRANSFERS and a branch for older data, as the version checks below do.
template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);

    TRANSFER(m_Legacy);
    transfer.Transfer(m_Compressed, "m_Compressed", kCompressionFlagsMetaFlags);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kCompressionFlagsMetaFlags);
    transfer.Align();
    if constexpr (blob::kIsTypeTreeRead<TransferFunction>)
    {
        // Before version 6 the clip stored its kind; 1 was legacy.
        if (transfer.IsStoredVersionAtMost(5))
        {
            // The starting value of 1 means that the clip counts as legacy if the read leaves it
            // unchanged.
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }

    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kCurveListMetaFlags);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kCurveListMetaFlags);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kCurveListMetaFlags);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kCurveListMetaFlags);
    if constexpr (blob::kIsTypeTreeRead<TransferFunction>)
    {
        // Before version 5 a generic clip named its root motion "Motion".
        if (transfer.IsStoredVersionAtMost(4) && !HasHumanoidCurves())
        {
            // This runs after m_FloatCurves has been read, since the humanoid test and the
            // renaming both work on that list. A curve named "MotionT.x" becomes "RootT.x", but
            // only if it belongs to the Animator class.
            for (FloatCurve& curve : m_FloatCurves)
            {
                for (const auto& rename : kRootMotionRenames)
                {
                    if (curve.classID == kAnimatorClassID && curve.attribute == rename[0])
                    {
                        curve.attribute = rename[1];
                        break;
                    }
                }
            }
        }
    }
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kCurveListMetaFlags);

    TRANSFER(m_SampleRate);
    TRANSFER(m_WrapMode);
    TRANSFER(m_Bounds);

    // The allocator must be set before the record is transferred, so that arrays inside the record
    // get their memory from it. The later check compares them with the blocks of this same
    // allocator.
    SetTransferBlobAllocator(transfer, &m_ClipAllocator);
    TransferMuscleClip(transfer);
    if constexpr (blob::kIsReading<TransferFunction>)
    {
        // The check has to come before AppendBindingsOfMuscleValues, which follows the pointers
        // inside the record.
        RefuseInvalidMuscleClip();
    }

    TRANSFER(m_ClipBindingConstant);
    if constexpr (blob::kIsTypeTreeRead<TransferFunction>)
    {
        // Data without bindings of its own gets them from the muscle record; data that has
        // them keeps them as read (appending would repeat every binding).
        if (m_ClipBindingConstant.genericBindings.empty())
        {
            AppendBindingsOfMuscleValues();
        }
    }

    transfer.Transfer(m_Events, "m_Events", kCurveListMetaFlags);
}

// Adds one binding for each property, not for each float. A transform with a position and a
// rotation takes seven values in the list: position x moves the index from 0 to 3, quaternion x
// moves it on to 7, and two bindings result.
void AnimationClip::AppendBindingsOfMuscleValues()
{
    const zivizad::ClipMuscleConstant* const muscle = GetMuscleClip();
    if (muscle == nullptr || muscle->m_Clip.IsNull() || muscle->m_Clip->m_Binding.IsNull())
    {
        return;
    }
    const zivizad::ValueArrayConstant& values = *muscle->m_Clip->m_Binding;
    const uint32_t positionX = zivizad::GetWellKnownNameID(zivizad::kPositionXName);
    const uint32_t quaternionX = zivizad::GetWellKnownNameID(kQuaternionXName);
    const uint32_t scaleX = zivizad::GetWellKnownNameID(kScaleXName);
    // The loop header has no step because each branch advances i by the values it has used. This
    // relies on the remaining components of a vector or quaternion directly following its x.
    for (uint32_t i = 0; i < values.m_Count && !values.m_Values.IsNull();)
    {
        const zivizad::ValueConstant& value = values.m_Values[i];
        GenericBinding binding;
        if (value.m_TypeID == positionX || value.m_TypeID == quaternionX || value.m_TypeID == scaleX)
        {
            // For a transform value m_ID identifies the path, and the property is told by the
            // type.
            binding.path = value.m_ID;
            binding.classID = kTransformClassID;
            binding.attribute = value.m_TypeID == positionX     ? kBindPosition
                                : value.m_TypeID == quaternionX ? kBindRotation
                                                                : kBindScale;
            i += value.m_TypeID == quaternionX ? 4 : 3;
        }
        else
        {
            // For the other values m_ID is the attribute instead, and the path keeps the value
            // that a new GenericBinding starts with.
            binding.attribute = value.m_ID;
            binding.classID = kAnimatorClassID;
            ++i;
        }
        m_ClipBindingConstant.genericBindings.push_back(binding);
    }
}

// Version 6 marks data in the present layout, so the branches in Transfer for versions up to 4 and
// up to 5 apply only to older data.
IMPLEMENT_OBJECT_TRANSFERS(AnimationClip, "AnimationClip", 6)

void AnimationClip::RegisterClassInfo()
{
    // The base class must be registered before this class names it as its parent. The lookup keeps
    // it from being registered a second time when another class has already done so.
    if (Object::FindClassInfo(Motion::kClassID) == nullptr)
    {
        Motion::RegisterClassInfo();
    }
    Object::RegisterClass(kClassID, Motion::kClassID, "AnimationClip", sizeof(AnimationClip),
                          &ProduceObject<AnimationClip>, false);
}

void AnimationClip::InitializeClass()
{
    // The old name comes first and the present one second, so a value stored as m_UseCompression
    // is read into m_Compressed.
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}
