/*
 * Merges the curve bindings of a group of clips into one list of animated values, and gives each
 * clip index maps from those values back to its own curves. BuildClipBindingSet collects the
 * distinct bindings with their constant state, sorts them, numbers them per value type, and then
 * fills the maps and the value layout from that numbering. Entries keep their first-seen position
 * in one array, which the hash lookup refers to, while a sorted copy decides the order of the
 * result. BuildClipBindingSetMasks works on a finished set, because it reads the value layout, and
 * DestroyClipBindingSet releases the set.
 */
#include "Runtime/Animation/Bindings/ClipBindingSet.h"

#include <cstring>
#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

namespace
{
constexpr uint16_t kTransformBindingClassID = 4;
constexpr uint16_t kAnimatorBindingClassID = 95;
constexpr uint8_t kAnimatorMuscleCustomType = 8;
// The largest curve index a 16-bit map holds.
constexpr uint32_t kLargestMappedCurve = 0x7FFF;

// Value types of union entries.
enum UnionValueType : uint32_t
{
    kUnionFloat = 1,
    kUnionInt = 3,
    // The position, quaternion and scale numbers are written unchanged as the type of a value
    // constant, and the mask builder compares that type with zivizad's own value kinds. They can't
    // be renumbered here alone.
    kUnionPosition = 6,
    kUnionQuaternion = 7,
    kUnionScale = 8,
    kUnionNone = 10,
};

// Constant states of union entries: higher sorts first.
enum ConstantState : int32_t
{
    kNotSeenConstant = 0,
    kConstantRecorded = 2,
    // Only transform bindings can stay below this state, so after sorting the constants form a
    // tail made up of transforms alone. Callers can then drop them by cutting the end of the list.
    kAnimated = 3,
};

bool IsRotation(const uint32_t attribute)
{
    return attribute == kTransformRotationAttribute || attribute == kTransformEulerAttribute;
}

uint32_t RotationAsQuaternion(const uint32_t attribute)
{
    return attribute == kTransformEulerAttribute ? kTransformRotationAttribute : attribute;
}

// Quaternion and Euler curves of one transform share a slot.
struct BindingHash
{
    // Bindings that compare equal must hash alike, so both rotation attributes give 0x20002, which
    // is 2 * 65537; a position with attribute 1 gives 0x10001. The fields left out here only cause
    // collisions, which BindingEqual resolves.
    size_t operator()(const GenericBinding& binding) const
    {
        const uint32_t attribute = IsRotation(binding.attribute) ? 0x20002u : binding.attribute * 65537u;
        return binding.path ^ attribute;
    }
};

struct BindingEqual
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        // Two rotations match even when their custom types differ, because an Euler binding keeps
        // its rotation order there. Comparing it would split one transform's rotation into two
        // slots.
        const bool rotations = IsRotation(a.attribute) && IsRotation(b.attribute);
        return a.path == b.path && (a.attribute == b.attribute || rotations) &&
               a.scriptInstanceID == b.scriptInstanceID && a.classID == b.classID &&
               (a.customType == b.customType || rotations) && a.isPPtrCurve == b.isPPtrCurve;
    }
};

struct UnionEntry
{
    GenericBinding binding;
    uint32_t type;
    // The slot within the section of the entry's type, not a position in the whole value list; -1
    // until numbering, and afterwards for entries whose type has no section.
    int32_t index;
    int32_t state;
    // The values of the first constant curve set seen for this binding. Only as many floats as the
    // binding has curves are filled, and they mean something only while the state is
    // kConstantRecorded.
    float constant[4];
};

using TempEntries = std::vector<UnionEntry, STLLabelAllocator<UnionEntry, MemoryLabel::TempAlloc>>;
using UnionMap =
    google::dense_hash_map<GenericBinding, uint32_t, BindingHash, BindingEqual,
                           STLLabelAllocator<std::pair<const GenericBinding, uint32_t>, MemoryLabel::TempAlloc>>;

GenericBinding MarkerBinding(const uint8_t marker)
{
    GenericBinding binding;
    binding.isPPtrCurve = marker;
    return binding;
}

// The union's entry index of each binding. A stored binding can equal one of
// the map's two marker keys; those few are kept in a list beside it.
class UnionIndex
{
public:
    UnionIndex()
    {
        // dense_hash_map needs its empty key set before the first insertion, and neither marker
        // may be stored as an ordinary key. The two markers differ only in isPPtrCurve.
        m_Map.set_empty_key(MarkerBinding(0xFE));
        m_Map.set_deleted_key(MarkerBinding(0xFF));
    }

    // The binding's entry, added at the end of the entries when it is new.
    uint32_t FindOrAdd(const GenericBinding& binding, TempEntries& entries)
    {
        const uint32_t next = static_cast<uint32_t>(entries.size());
        uint32_t index = next;
        if (!IsMarker(binding))
            index = m_Map.insert({binding, next}).first->second;
        else if (const uint32_t* const found = FindMarker(binding, entries))
            index = *found;
        else
            m_MarkerEntries.push_back(next);
        // Stored indices are all below the old size, so the result equals next only for a new
        // binding. Pushing the entry now keeps the index just recorded pointing at it.
        if (index == next)
            entries.push_back(UnionEntry{binding, kUnionNone, -1, kNotSeenConstant, {}});
        return index;
    }

    // The entry of a binding FindOrAdd has seen.
    uint32_t Find(const GenericBinding& binding, const TempEntries& entries) const
    {
        // Neither branch handles a miss, so the binding must already have gone through FindOrAdd.
        // The later passes meet this because they walk the same clips and bindings as the first
        // one.
        if (!IsMarker(binding))
            return m_Map.find(binding)->second;
        return *FindMarker(binding, entries);
    }

private:
    static bool IsMarker(const GenericBinding& binding)
    {
        const BindingEqual equal;
        return equal(binding, MarkerBinding(0xFE)) || equal(binding, MarkerBinding(0xFF));
    }

    // The scan stays short: the list holds at most one entry for each of the two marker keys. The
    // pointer leads into m_MarkerEntries and is valid only until the next push, so callers read it
    // at once.
    const uint32_t* FindMarker(const GenericBinding& binding, const TempEntries& entries) const
    {
        const BindingEqual equal;
        for (const uint32_t& entry : m_MarkerEntries)
        {
            if (equal(entries[entry].binding, binding))
                return &entry;
        }
        return nullptr;
    }

    UnionMap m_Map;
    std::vector<uint32_t, STLLabelAllocator<uint32_t, MemoryLabel::TempAlloc>> m_MarkerEntries;
};

bool Less(const UnionEntry& a, const UnionEntry& b)
{
    // State comes before everything else, so the animated transforms become a prefix of the
    // transform list. The state must therefore be final for every entry before sorting.
    if (a.state != b.state)
        return a.state > b.state;
    const GenericBinding& x = a.binding;
    const GenericBinding& y = b.binding;
    if (x.classID == kTransformBindingClassID && y.classID == kTransformBindingClassID)
    {
        // Attribute goes before path, which groups transforms by kind, and an Euler curve sorts
        // among the quaternions whose section it shares.
        const uint32_t ax = RotationAsQuaternion(x.attribute);
        const uint32_t ay = RotationAsQuaternion(y.attribute);
        if (ax != ay)
            return ax < ay;
        // Transform paths compare as signed numbers, unlike the paths of other bindings below:
        // hash 0xFFFFFFFF counts as -1 and comes before 0x00000001. Changing this would renumber
        // the slots.
        return static_cast<int32_t>(x.path) < static_cast<int32_t>(y.path);
    }
    // Within one state, -1 places transforms ahead of every class ID of zero or more.
    const int32_t cx = x.classID == kTransformBindingClassID ? -1 : x.classID;
    const int32_t cy = y.classID == kTransformBindingClassID ? -1 : y.classID;
    if (cx != cy)
        return cx < cy;
    if (x.isPPtrCurve != y.isPPtrCurve)
        return x.isPPtrCurve < y.isPPtrCurve;
    if (x.customType != y.customType)
        return x.customType < y.customType;
    if (x.path != y.path)
        return x.path < y.path;
    if (x.scriptInstanceID != y.scriptInstanceID)
        return x.scriptInstanceID < y.scriptInstanceID;
    return static_cast<int32_t>(RotationAsQuaternion(x.attribute)) <
           static_cast<int32_t>(RotationAsQuaternion(y.attribute));
}

uint32_t ValueTypeOf(const GenericBinding& binding)
{
    if (binding.classID == kTransformBindingClassID)
    {
        switch (binding.attribute)
        {
        case kTransformPositionAttribute:
            return kUnionPosition;
        case kTransformScaleAttribute:
            return kUnionScale;
        case kTransformRotationAttribute:
        case kTransformEulerAttribute:
            return kUnionQuaternion;
        default:
            return kUnionNone;
        }
    }
    if (binding.isPPtrCurve != 0)
        return kUnionInt;
    // Animator muscle curves get no slot. They still take up a curve in their clip and move the
    // offsets of later bindings, but they enter neither the maps nor the float list.
    if (binding.classID == kAnimatorBindingClassID && binding.customType == kAnimatorMuscleCustomType)
        return kUnionNone;
    return kUnionFloat;
}

uint32_t TotalCurveCount(const zivizad::ClipMuscleConstant& muscleClip)
{
    return muscleClip.m_Clip.IsNull() ? 0 : zivizad::GetClipCurveCount(*muscleClip.m_Clip);
}

uint32_t SampledCurveCount(const zivizad::Clip& clip)
{
    // A clip's curves are numbered streamed first, then dense, then constant, so this sum is also
    // the index of the first constant curve.
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
}

// A constant transform binding refines the entry's state; any other binding animates it.
void UpdateConstantState(UnionEntry& entry, const zivizad::Clip* const clip, const GenericBinding& binding,
                         const uint32_t offset, const uint32_t count)
{
    const uint32_t sampled = clip != nullptr ? SampledCurveCount(*clip) : 0;
    // With 10 streamed and 5 dense curves, a position at offset 15 reads constants 0 to 2, while
    // one at offset 13 is sampled. The offset test must come before the unsigned subtraction,
    // which would wrap otherwise, and the limit of 4 matches the size of the entry's constant
    // array.
    const bool constant = clip != nullptr && binding.classID == kTransformBindingClassID && offset >= sampled &&
                          offset - sampled + count <= clip->m_ConstantClip.dataSize && count <= 4;
    if (!constant)
    {
        entry.state = kAnimated;
        return;
    }
    const float* const values = clip->m_ConstantClip.data.Get() + (offset - sampled);
    // The first constant is recorded and later clips must repeat it bit for bit: scales 1,1,1 and
    // 1,1,2 make the entry animated, and so do 0.0 and -0.0. An entry that is already animated
    // matches neither branch and stays so. Clips without the binding have no influence.
    if (entry.state == kNotSeenConstant)
    {
        entry.state = kConstantRecorded;
        std::memcpy(entry.constant, values, count * sizeof(float));
    }
    else if (entry.state == kConstantRecorded && std::memcmp(entry.constant, values, count * sizeof(float)) != 0)
    {
        entry.state = kAnimated;
    }
}

struct SectionCounts
{
    uint32_t positions = 0;
    uint32_t quaternions = 0;
    uint32_t scales = 0;
    uint32_t floats = 0;
    uint32_t ints = 0;
};

// The entry's index maps, all -1 at first, in one block.
void FillClipMaps(zivizad::ControllerClipEntry& entry, const ClipBindingSource& source, const UnionIndex& unionIndex,
                  const TempEntries& entries, const SectionCounts& counts, zivizad::memory::Allocator& allocator)
{
    const zivizad::ClipMuscleConstant& muscleClip = *source.muscleClip;
    // Each quaternion slot needs three maps: quaternion curve, Euler curve and Euler order. With 2
    // positions, 1 quaternion, 1 scale and 5 floats the block holds 2 + 3 + 1 + 5 = 11 indices.
    const uint32_t total = counts.positions + 3 * counts.quaternions + counts.scales + counts.floats + counts.ints;
    int16_t* const maps =
        static_cast<int16_t*>(zivizad::memory::AllocateZeroedArray(allocator, total, sizeof(int16_t), 4));
    for (uint32_t i = 0; i < total; ++i)
        maps[i] = -1;
    // The entry keeps the start of the block; the section pointers taken below lead into it and
    // are not allocations of their own.
    entry.m_Maps = maps;
    int16_t* cursor = maps;
    const auto take = [&cursor](const uint32_t count)
    {
        // An empty section gets null rather than the address where the next section begins.
        int16_t* const start = count != 0 ? cursor : nullptr;
        cursor += count;
        return start;
    };
    int16_t* const positions = take(counts.positions);
    int16_t* const quaternions = take(counts.quaternions);
    int16_t* const eulers = take(counts.quaternions);
    int16_t* const eulerOrders = take(counts.quaternions);
    int16_t* const scales = take(counts.scales);
    int16_t* const floats = take(counts.floats);
    int16_t* const ints = take(counts.ints);

    const uint32_t clipCurves = TotalCurveCount(muscleClip);
    uint32_t offset = 0;
    uint32_t evaluated = 0;
    for (uint32_t i = 0; i < source.bindingCount; ++i)
    {
        const GenericBinding& binding = source.bindings[i];
        const uint32_t count = GetBindingCurveCount(binding);
        const UnionEntry& value = entries[unionIndex.Find(binding, entries)];
        // The state is that of the whole union, so a curve constant in this clip still counts when
        // another clip animates it. Offsets only grow, so the last animated binding decides: one
        // at offset 4 with 3 curves gives 7, and constants after it leave that unchanged.
        if (value.state == kAnimated)
            evaluated = offset + count;
        // Curves past the clip's buffer, or past what a map holds, stay unmapped.
        if (offset + count <= clipCurves && offset <= kLargestMappedCurve && value.index >= 0)
        {
            // Only the first curve of a value is stored; its other components follow directly in
            // the clip, as many as GetBindingCurveCount gives.
            const int16_t curve = static_cast<int16_t>(offset);
            const auto slot = static_cast<size_t>(value.index);
            switch (value.type)
            {
            case kUnionFloat:
                floats[slot] = curve;
                break;
            case kUnionInt:
                ints[slot] = curve;
                break;
            case kUnionPosition:
                positions[slot] = curve;
                break;
            case kUnionScale:
                scales[slot] = curve;
                break;
            case kUnionQuaternion:
                if (binding.attribute == kTransformEulerAttribute)
                {
                    eulers[slot] = curve;
                    // The binding's custom type carries the order shifted by 10, so 14 is stored
                    // as 4.
                    eulerOrders[slot] = static_cast<int16_t>(static_cast<int32_t>(binding.customType) - 10);
                }
                else
                {
                    quaternions[slot] = curve;
                }
                break;
            default:
                break;
            }
        }
        // This advances for unmapped bindings too, because their curves still lie in the clip
        // between those of their neighbours.
        offset += count;
    }
    // Curves named by the index array must be evaluated as well, even past the last animated
    // binding: index 20 needs a count of 21. Negative entries name no curve.
    for (size_t i = 0; i < muscleClip.m_IndexArray.size(); ++i)
    {
        const int32_t human = muscleClip.m_IndexArray[i];
        if (human >= 0 && static_cast<uint32_t>(human) + 1 > evaluated)
            evaluated = static_cast<uint32_t>(human) + 1;
    }
    entry.m_CurveCount = std::min(evaluated, clipCurves);

    zivizad::ClipValueBinding& binding = entry.m_Binding;
    binding.m_PositionIndex = positions;
    binding.m_QuaternionIndex = quaternions;
    binding.m_EulerIndex = eulers;
    binding.m_EulerOrder = eulerOrders;
    binding.m_ScaleIndex = scales;
    binding.m_FloatIndex = floats;
    binding.m_IntIndex = ints;
    // The table is referenced, not copied, so the source's object mapping must outlive the clip
    // set.
    binding.m_IntegerTable = reinterpret_cast<const uint8_t*>(source.objectMapping);
    binding.m_IntegerTableCount = source.objectMappingCount;
}

template <class T>
T* CopyArray(const std::vector<T, STLLabelAllocator<T, MemoryLabel::TempAlloc>>& values,
             zivizad::memory::Allocator& allocator)
{
    T* const copy = static_cast<T*>(zivizad::memory::AllocateZeroedArray(allocator, values.size(), sizeof(T), 8));
    // The bytes are copied as they are, so T must be trivially copyable. An empty vector's data
    // may be null, which memcpy must not be given.
    if (!values.empty())
        std::memcpy(copy, values.data(), values.size() * sizeof(T));
    return copy;
}

} // namespace

uint32_t GetBindingCurveCount(const GenericBinding& binding)
{
    // Curve offsets are sums of these widths, so a wrong one would shift every later binding of a
    // clip. A position, a quaternion and a float start at 0, 3 and 7 and end at 8.
    if (binding.classID != kTransformBindingClassID)
        return 1;
    switch (binding.attribute)
    {
    case kTransformPositionAttribute:
    case kTransformScaleAttribute:
    case kTransformEulerAttribute:
        return 3;
    case kTransformRotationAttribute:
        return 4;
    default:
        return 1;
    }
}

// A clip without a muscle clip keeps its place in the clip set but adds no bindings and gets no
// maps. The muscle clips are referenced, so they must outlive the result, which the caller
// releases with DestroyClipBindingSet using the same allocator.
ClipBindingSet* BuildClipBindingSet(const ClipBindingSource* const clips, const uint32_t clipCount,
                                    const uint32_t layerCount, const zivizad::ValueArrayConstant* const parameterValues,
                                    zivizad::memory::Allocator& allocator)
{
    const uint32_t parameterCount = parameterValues != nullptr ? parameterValues->m_Count : 0;
    zivizad::ControllerClipSet* const clipSet =
        zivizad::CreateControllerClipSet(clipCount, layerCount, parameterCount, allocator);
    for (uint32_t c = 0; c < clipCount; ++c)
    {
        const zivizad::ClipMuscleConstant* const muscleClip = clips[c].muscleClip;
        clipSet->m_Clips[c].m_Clip = muscleClip;
        if (muscleClip == nullptr)
            continue;
        // One index other than -1 in any clip makes the whole set humanoid.
        for (size_t i = 0; i < muscleClip->m_IndexArray.size(); ++i)
            clipSet->m_Humanoid = clipSet->m_Humanoid || muscleClip->m_IndexArray[i] != -1;
    }

    // The union, with the constant state of every entry.
    TempEntries entries;
    UnionIndex unionIndex;
    for (uint32_t c = 0; c < clipCount; ++c)
    {
        const ClipBindingSource& source = clips[c];
        if (source.muscleClip == nullptr)
            continue;
        const zivizad::Clip* const clip = source.muscleClip->m_Clip.Get();
        uint32_t offset = 0;
        for (uint32_t i = 0; i < source.bindingCount; ++i)
        {
            const GenericBinding& binding = source.bindings[i];
            const uint32_t count = GetBindingCurveCount(binding);
            // FindOrAdd may grow the entries and move them, so it returns an index and the element
            // is looked up only afterwards.
            UpdateConstantState(entries[unionIndex.FindOrAdd(binding, entries)], clip, binding, offset, count);
            offset += count;
        }
    }

    // Value order, slots per type, then the lists.
    TempEntries sorted(entries);
    // A copy is sorted because the lookup holds positions in the unsorted entries. The sort is
    // stable, so bindings that compare equal keep their first-seen order.
    std::stable_sort(sorted.begin(), sorted.end(), Less);
    SectionCounts counts;
    for (UnionEntry& entry : sorted)
    {
        entry.type = ValueTypeOf(entry.binding);
        switch (entry.type)
        {
        case kUnionFloat:
            entry.index = static_cast<int32_t>(counts.floats++);
            break;
        case kUnionInt:
            entry.index = static_cast<int32_t>(counts.ints++);
            break;
        case kUnionPosition:
            entry.index = static_cast<int32_t>(counts.positions++);
            break;
        case kUnionQuaternion:
            entry.index = static_cast<int32_t>(counts.quaternions++);
            break;
        case kUnionScale:
            entry.index = static_cast<int32_t>(counts.scales++);
            break;
        default:
            entry.index = -1;
            break;
        }
        // The numbered entry goes back to its first-seen position, where FillClipMaps finds type,
        // slot and state by binding.
        entries[unionIndex.Find(entry.binding, entries)] = entry;
    }

    std::vector<GenericBinding, STLLabelAllocator<GenericBinding, MemoryLabel::TempAlloc>> floatBindings;
    std::vector<GenericBinding, STLLabelAllocator<GenericBinding, MemoryLabel::TempAlloc>> objectBindings;
    std::vector<TransformBinding, STLLabelAllocator<TransformBinding, MemoryLabel::TempAlloc>> transforms;
    std::vector<UnionEntry, STLLabelAllocator<UnionEntry, MemoryLabel::TempAlloc>> transformEntries;
    std::vector<float, STLLabelAllocator<float, MemoryLabel::TempAlloc>> constants;
    uint32_t animatedTransforms = 0;
    for (const UnionEntry& entry : sorted)
    {
        const GenericBinding& binding = entry.binding;
        if (binding.classID == kTransformBindingClassID)
        {
            transforms.push_back(TransformBinding{binding.path, static_cast<int32_t>(binding.attribute)});
            transformEntries.push_back(entry);
            // Animated transforms come first, so the size at the last one is the length of the
            // prefix. Constants are packed without gaps: a rotation followed by a scale adds 4 + 3
            // floats, and finding one means summing the widths before it.
            if (entry.state == kAnimated)
                animatedTransforms = static_cast<uint32_t>(transforms.size());
            else
                constants.insert(constants.end(), entry.constant, entry.constant + GetBindingCurveCount(binding));
        }
        else if (entry.type == kUnionInt)
            objectBindings.push_back(binding);
        else if (entry.type == kUnionFloat)
            floatBindings.push_back(binding);
    }

    // This has to wait for the final counts. All clips get maps of the same size, so a slot means
    // the same value in each of them.
    for (uint32_t c = 0; c < clipCount; ++c)
    {
        if (clips[c].muscleClip != nullptr)
            FillClipMaps(clipSet->m_Clips[c], clips[c], unionIndex, entries, counts, allocator);
    }

    // The value array's layout: floats, object references, then transforms.
    const uint32_t valueCount = static_cast<uint32_t>(floatBindings.size() + objectBindings.size() + transforms.size());
    zivizad::ValueArrayConstant* const values =
        zivizad::CreateValueArrayConstant(zivizad::kFloatValue, valueCount, allocator);
    zivizad::ValueConstant* const value = values->m_Values.Get();
    uint32_t position = 0;
    // The list position i is also the binding's float slot, since the list was filled in the order
    // the slots were given out. The same holds for the object references.
    for (uint32_t i = 0; i < floatBindings.size(); ++i, ++position)
        value[position] = {floatBindings[i].attribute, 0, zivizad::kFloatValue, i};
    for (uint32_t i = 0; i < objectBindings.size(); ++i, ++position)
        value[position] = {objectBindings[i].attribute, 0, zivizad::kIntValue, i};
    // A transform's ID is its path hash, so its position, rotation and scale share one ID, and 0
    // is the root. With 5 floats and 2 object references, the transforms start at position 7; the
    // constant ones end the array.
    for (const UnionEntry& entry : transformEntries)
    {
        // A transform attribute without a slot takes no section.
        const bool typed = entry.type == kUnionPosition || entry.type == kUnionQuaternion || entry.type == kUnionScale;
        value[position] = {entry.binding.path, 0, typed ? entry.type : 0u,
                           typed ? static_cast<uint32_t>(entry.index) : position};
        ++position;
    }
    clipSet->m_Values = values;

    // Animator curves feed the controller parameters of the same name.
    for (uint32_t p = 0; p < parameterCount; ++p)
    {
        const uint32_t id = parameterValues->m_Values.Get()[p].m_ID;
        // The first float binding that matches wins, and its list position serves as the float
        // slot.
        for (uint32_t i = 0; i < floatBindings.size(); ++i)
        {
            if (floatBindings[i].classID == kAnimatorBindingClassID && floatBindings[i].attribute == id)
            {
                clipSet->m_ParameterMap[p] = static_cast<int32_t>(i);
                break;
            }
        }
    }
    const int32_t gravity = zivizad::FindValueIndex(values, zivizad::GetWellKnownNameID(zivizad::kGravityWeightName));
    // FindValueIndex gives a position in the whole value list, while the clip set keeps the slot
    // within the value's own section.
    clipSet->m_GravityWeightIndex = gravity >= 0 ? static_cast<int32_t>(value[gravity].m_Index) : -1;

    ClipBindingSet* const set = zivizad::memory::NewRecord<ClipBindingSet>(allocator, 8);
    set->floatBindingCount = static_cast<uint32_t>(floatBindings.size());
    set->floatBindings = CopyArray(floatBindings, allocator);
    set->objectBindingCount = static_cast<uint32_t>(objectBindings.size());
    set->objectBindings = CopyArray(objectBindings, allocator);
    set->animatedTransformCount = animatedTransforms;
    set->transformBindingCount = static_cast<uint32_t>(transforms.size());
    set->transformBindings = CopyArray(transforms, allocator);
    set->constantValueCount = static_cast<uint32_t>(constants.size());
    set->constantValues = CopyArray(constants, allocator);
    set->clipSet = clipSet;
    return set;
}

// Needs a set whose values are already laid out. Each layer's previous mask is replaced, so the
// masks can be built again for another controller.
void BuildClipBindingSetMasks(const zivizad::ControllerConstant& controller, ClipBindingSet& bindingSet,
                              zivizad::memory::Allocator& allocator)
{
    zivizad::ControllerClipSet& set = *bindingSet.clipSet;
    const zivizad::ValueArrayConstant& values = *set.m_Values;
    for (uint32_t layer = 0; layer < set.m_LayerCount; ++layer)
    {
        zivizad::ValueArrayMask* const mask = zivizad::CreateValueArrayMask(values, allocator);
        zivizad::DestroyValueArrayMask(set.m_LayerMasks[layer], allocator);
        set.m_LayerMasks[layer] = mask;
        const zivizad::LayerConstant* const constant =
            layer < controller.m_LayerArray.size() ? controller.m_LayerArray[layer].Get() : nullptr;
        const zivizad::SkeletonMask* const skeleton = constant != nullptr ? constant->m_SkeletonMask.Get() : nullptr;
        // A layer beyond the controller's array, without a skeleton mask, or with an empty one
        // lets every value through.
        const bool everything = skeleton == nullptr || skeleton->m_Data.empty();
        bool anyWeighted = false;
        if (!everything)
        {
            for (const zivizad::SkeletonMaskElement& element : skeleton->m_Data)
                anyWeighted = anyWeighted || element.m_Weight > 0.0f;
        }
        for (uint32_t i = 0; i < values.m_Count; ++i)
        {
            const zivizad::ValueConstant& value = values.m_Values.Get()[i];
            // Floats pass whatever the skeleton mask says, and the root passes as soon as one
            // element has weight. If path A has weight 1 and B has 0, the curves of A and the root
            // get 1 and those of B get 0.
            bool included = everything || value.m_Type == zivizad::kFloatValue || (value.m_ID == 0 && anyWeighted);
            // The loop reads skeleton, which may be null, but only when everything is false;
            // otherwise included is already true and the body never runs.
            for (uint32_t e = 0; !included && e < skeleton->m_Data.size(); ++e)
                included = skeleton->m_Data[e].m_Weight > 0.0f && skeleton->m_Data[e].m_PathHash == value.m_ID;
            uint8_t* section = nullptr;
            uint32_t sectionCount = 0;
            switch (value.m_Type)
            {
            case zivizad::kFloatValue:
                section = mask->m_FloatValues.Get();
                sectionCount = mask->m_FloatCount;
                break;
            case zivizad::kIntValue:
                section = mask->m_IntValues.Get();
                sectionCount = mask->m_IntCount;
                break;
            case zivizad::kPositionValue:
                section = mask->m_PositionValues.Get();
                sectionCount = mask->m_PositionCount;
                break;
            case zivizad::kQuaternionValue:
                section = mask->m_QuaternionValues.Get();
                sectionCount = mask->m_QuaternionCount;
                break;
            case zivizad::kScaleValue:
                section = mask->m_ScaleValues.Get();
                sectionCount = mask->m_ScaleCount;
                break;
            default:
                break;
            }
            // Values of type 0, the transform attributes without a slot, have no section and so no
            // mask byte.
            if (section != nullptr && value.m_Index < sectionCount)
                section[value.m_Index] = included ? 1 : 0;
        }
    }
}

void DestroyClipBindingSet(ClipBindingSet* const set, zivizad::memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The allocator must be the one the set was built with. The record goes last because its
    // pointers are read until then, and the clip set has its own destroyer as it holds further
    // allocations.
    allocator.Free(set->floatBindings);
    allocator.Free(set->objectBindings);
    allocator.Free(set->transformBindings);
    allocator.Free(set->constantValues);
    zivizad::DestroyControllerClipSet(set->clipSet, allocator);
    allocator.Free(set);
}
