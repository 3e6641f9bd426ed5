#include "Runtime/Animation/Bindings/AnimationBinding.h"

#include <cmath>
#include <cstring>

#include <algorithm>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
constexpr uint32_t kEmptyPathState = 0xFFFFFFFFu;
constexpr float kTrimTolerance = 1e-5f;
constexpr float kRadiansToDegrees = 57.295776f;
constexpr int kEulerOrderForDefaults = 4;

const zivizad::Skeleton* SkeletonOf(const zivizad::AvatarConstant* const avatar)
{
    return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

int32_t SkeletonNodeOf(const zivizad::AvatarConstant* const avatar, const uint32_t pathHash)
{
    const zivizad::Skeleton* const skeleton = SkeletonOf(avatar);
    if (skeleton == nullptr || skeleton->m_ID.IsNull())
        return -1;
    for (uint32_t node = 0; node < skeleton->m_Node.size(); ++node)
    {
        if (skeleton->m_ID.Get()[node] == pathHash)
            return static_cast<int32_t>(node);
    }
    return -1;
}

void CollectChildren(Transform& transform, const uint32_t state, const zivizad::AvatarConstant* const avatar,
                     dynamic_array<HierarchyPathEntry>& out)
{
    const uint32_t pathHash = CRC32Finalize(state);
    out.push_back(HierarchyPathEntry{state == kEmptyPathState ? 0u : pathHash, &transform,
                                     SkeletonNodeOf(avatar, state == kEmptyPathState ? 0u : pathHash)});
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* const child = transform.GetChild(i);
        if (child == nullptr)
            continue;
        uint32_t childState = state == kEmptyPathState ? state : CRC32Update(state, "/", 1);
        const char* const name = child->GetName();
        childState = CRC32Update(childState, name, std::strlen(name));
        CollectChildren(*child, childState, avatar, out);
    }
}

const HierarchyPathEntry* FindPath(const dynamic_array<HierarchyPathEntry>& entries, const uint32_t pathHash)
{
    for (const HierarchyPathEntry& entry : entries)
    {
        if (entry.pathHash == pathHash)
            return &entry;
    }
    return nullptr;
}

// A humanoid avatar's bones are driven by the human pose, not by generic curves.
bool IsHumanBone(const zivizad::AvatarConstant* const avatar, const int32_t node)
{
    if (avatar == nullptr || avatar->m_Human.IsNull() || avatar->m_HumanSkeletonIndexArray.empty() || node < 0)
        return false;
    const auto& reverse = avatar->m_HumanSkeletonReverseIndexArray;
    return static_cast<uint32_t>(node) < reverse.size() && reverse[static_cast<size_t>(node)] != -1;
}

void Clear(CurveTarget& target)
{
    target = CurveTarget{nullptr, 0, nullptr, nullptr};
}

// The transform's current value of an attribute kind, as the clip binding set stores it.
int CurrentValues(const Transform& transform, const int32_t attribute, float* const out)
{
    switch (attribute)
    {
    case kTransformPositionAttribute:
    {
        const Vector3f& p = transform.GetLocalPosition();
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        return 3;
    }
    case kTransformRotationAttribute:
    {
        const Quaternionf& q = transform.GetLocalRotation();
        out[0] = q.x;
        out[1] = q.y;
        out[2] = q.z;
        out[3] = q.w;
        return 4;
    }
    case kTransformScaleAttribute:
    {
        const Vector3f& s = transform.GetLocalScale();
        out[0] = s.x;
        out[1] = s.y;
        out[2] = s.z;
        return 3;
    }
    case kTransformEulerAttribute:
    {
        const Vector3f euler = QuaternionToEuler(transform.GetLocalRotation(), kEulerOrderForDefaults);
        out[0] = euler.x * kRadiansToDegrees;
        out[1] = euler.y * kRadiansToDegrees;
        out[2] = euler.z * kRadiansToDegrees;
        return 3;
    }
    default:
        return 0;
    }
}

enum TransformSlotKind
{
    kPositionSlot,
    kRotationSlot,
    kScaleSlot,
    kNoSlot,
};

TransformSlotKind SlotKindOf(const int32_t attribute)
{
    switch (attribute)
    {
    case kTransformPositionAttribute:
        return kPositionSlot;
    case kTransformRotationAttribute:
    case kTransformEulerAttribute:
        return kRotationSlot;
    case kTransformScaleAttribute:
        return kScaleSlot;
    default:
        return kNoSlot;
    }
}

void OnTargetDestroyed(void* const userData, Object* const object, const int eventType)
{
    if (eventType != kObjectWillBeDestroyedEvent)
        return;
    BoundTargetSet& set = *static_cast<BoundTargetSet*>(userData);
    for (const auto& [targets, count] :
         {std::pair{set.transformTargets, set.transformTargetCount}, std::pair{set.floatTargets, set.floatTargetCount},
          std::pair{set.objectTargets, set.objectTargetCount}})
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (targets[i].targetObject == object)
                Clear(targets[i]);
        }
    }
}

template <class Visit>
void ForEachTargetObject(const BoundTargetSet& set, Visit visit)
{
    for (const auto& [targets, count] :
         {std::pair{set.transformTargets, set.transformTargetCount}, std::pair{set.floatTargets, set.floatTargetCount},
          std::pair{set.objectTargets, set.objectTargetCount}})
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (targets[i].targetObject != nullptr)
                visit(*targets[i].targetObject);
        }
    }
}

CurveTarget* NewTargets(const uint32_t count, zivizad::memory::Allocator& allocator)
{
    return static_cast<CurveTarget*>(zivizad::memory::AllocateZeroedArray(allocator, count, sizeof(CurveTarget), 8));
}

BindingOutput* CreateBindingOutput(const ClipBindingSet& set, const uint32_t valueCount,
                                   const zivizad::AvatarConstant* const avatar,
                                   const zivizad::ControllerConstant* const controller,
                                   zivizad::memory::Allocator& allocator)
{
    BindingOutput* const output = zivizad::memory::NewRecord<BindingOutput>(allocator, 8);
    output->values = zivizad::CloneValueArrayConstant(*set.clipSet->m_Values, valueCount, allocator);
    output->valueArray = zivizad::CreateValueArray(*output->values, allocator);
    if (const zivizad::Skeleton* const skeleton = SkeletonOf(avatar))
    {
        output->nodeCount = skeleton->m_Node.size();
        output->nodeMap = static_cast<SkeletonNodeBinding*>(
            zivizad::memory::AllocateZeroedArray(allocator, output->nodeCount, sizeof(SkeletonNodeBinding), 4));
        for (uint32_t node = 0; node < output->nodeCount; ++node)
            output->nodeMap[node] = SkeletonNodeBinding{-1, -1, -1};
    }
    if (controller != nullptr)
    {
        const zivizad::Skeleton* const skeleton = SkeletonOf(avatar);
        const int32_t rootNode = avatar != nullptr ? avatar->m_RootMotionBoneIndex : -1;
        const uint32_t rootID = skeleton != nullptr && rootNode >= 0 && !skeleton->m_ID.IsNull() &&
                                        static_cast<uint32_t>(rootNode) < skeleton->m_Node.size()
                                    ? skeleton->m_ID.Get()[rootNode]
                                    : 0u;
        output->layerCount = controller->m_LayerArray.size();
        output->layerRootFlags =
            static_cast<uint8_t*>(zivizad::memory::AllocateZeroedArray(allocator, output->layerCount, 1, 1));
        for (uint32_t layer = 0; layer < output->layerCount; ++layer)
        {
            const zivizad::LayerConstant* const constant = controller->m_LayerArray[layer].Get();
            const zivizad::SkeletonMask* const mask = constant != nullptr ? constant->m_SkeletonMask.Get() : nullptr;
            uint8_t flag = 1;
            if (mask != nullptr && !mask->m_Data.empty())
            {
                flag = 0;
                for (const zivizad::SkeletonMaskElement& element : mask->m_Data)
                {
                    if (element.m_PathHash == rootID)
                    {
                        flag = element.m_Weight > 0.0f ? 1 : 0;
                        break;
                    }
                }
            }
            output->layerRootFlags[layer] = flag;
        }
    }
    output->avatar = avatar;
    output->controller = controller;
    output->clipSet = set.clipSet;
    return output;
}

void DestroyBindingOutput(BindingOutput* const output, zivizad::memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    zivizad::DestroyValueArray(output->valueArray, allocator);
    zivizad::DestroyValueArrayConstant(output->values, allocator);
    allocator.Free(output->nodeMap);
    allocator.Free(output->layerRootFlags);
    allocator.Free(output);
}

zivizad::math::float4* SectionSlot(zivizad::math::float4* const section, const uint32_t count, const int32_t index)
{
    return section != nullptr && index >= 0 && static_cast<uint32_t>(index) < count ? &section[index] : nullptr;
}

Quaternionf NormalizedRotation(const zivizad::math::float4& value)
{
    const float length = std::sqrt(value.x * value.x + value.y * value.y + value.z * value.z + value.w * value.w);
    if (!(length > 0.0f))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Quaternionf(value.x / length, value.y / length, value.z / length, value.w / length);
}

// One transform write of a kind, through the setters with a rect transform.
void WriteTransform(Transform& transform, const TransformSlotKind kind, const zivizad::math::float4& value,
                    const bool setters)
{
    switch (kind)
    {
    case kPositionSlot:
        if (setters)
            transform.SetLocalPosition(Vector3f(value.x, value.y, value.z));
        else
            transform.SetLocalPositionWithoutNotification(Vector3f(value.x, value.y, value.z));
        break;
    case kRotationSlot:
        if (setters)
            transform.SetLocalRotation(NormalizedRotation(value));
        else
            transform.SetLocalRotationWithoutNotification(NormalizedRotation(value));
        break;
    case kScaleSlot:
        if (setters)
            transform.SetLocalScale(Vector3f(value.x, value.y, value.z));
        else
            transform.SetLocalScaleWithoutNotification(Vector3f(value.x, value.y, value.z));
        break;
    default:
        break;
    }
}

const zivizad::math::float4* ValueOf(const zivizad::ValueArray& values, const TransformSlotKind kind,
                                     const int32_t index)
{
    if (index < 0)
        return nullptr;
    const auto slot = static_cast<uint32_t>(index);
    switch (kind)
    {
    case kPositionSlot:
        return slot < values.m_PositionCount ? &values.m_PositionValues.Get()[slot] : nullptr;
    case kRotationSlot:
        return slot < values.m_QuaternionCount ? &values.m_QuaternionValues.Get()[slot] : nullptr;
    case kScaleSlot:
        return slot < values.m_ScaleCount ? &values.m_ScaleValues.Get()[slot] : nullptr;
    default:
        return nullptr;
    }
}

// Notifies each run of changed targets sharing an object once.
class ChangedObjectRuns
{
public:
    void Changed(Object* const object)
    {
        if (m_Last != nullptr && m_Last != object)
            m_Last->PostLoadSetup(kNotifyMode);
        m_Last = object;
    }
    ~ChangedObjectRuns()
    {
        if (m_Last != nullptr)
            m_Last->PostLoadSetup(kNotifyMode);
    }

private:
    static constexpr int kNotifyMode = 16;
    Object* m_Last = nullptr;
};
} // namespace

void CollectHierarchyPaths(Transform& root, const uint32_t rootState, const zivizad::AvatarConstant* const avatar,
                           dynamic_array<HierarchyPathEntry>& out)
{
    CollectChildren(root, rootState, avatar, out);
}

BoundTargetSet* BindGenericTargets(const ClipBindingSet& set, Transform& root,
                                   const zivizad::AvatarConstant* const avatar,
                                   const zivizad::ControllerConstant* const controller, const bool trim,
                                   zivizad::memory::Allocator& allocator)
{
    dynamic_array<HierarchyPathEntry> entries(MemoryLabel::TempAlloc);
    CollectHierarchyPaths(root, kEmptyPathState, avatar, entries);

    // The transform of every transform binding, or none.
    dynamic_array<const HierarchyPathEntry*> found(MemoryLabel::TempAlloc);
    dynamic_array<Transform*> bound(MemoryLabel::TempAlloc);
    for (uint32_t i = 0; i < set.transformBindingCount; ++i)
    {
        const HierarchyPathEntry* const entry = FindPath(entries, set.transformBindings[i].path);
        found.push_back(entry);
        bound.push_back(entry != nullptr && !IsHumanBone(avatar, entry->index) ? entry->transform : nullptr);
    }

    // Trailing constant curves equal to the current pose are dropped.
    uint32_t kept = set.transformBindingCount;
    if (trim)
    {
        kept = set.animatedTransformCount;
        uint32_t constant = 0;
        for (uint32_t i = set.animatedTransformCount; i < set.transformBindingCount; ++i)
        {
            const int32_t attribute = set.transformBindings[i].attribute;
            const uint32_t count =
                GetBindingCurveCount(GenericBinding{0, static_cast<uint32_t>(attribute), 0, 4, 0, 0});
            const float* const stored =
                constant + count <= set.constantValueCount ? set.constantValues + constant : nullptr;
            constant += count;
            if (bound[i] == nullptr || stored == nullptr)
                continue;
            float current[4] = {};
            const int currentCount = CurrentValues(*bound[i], attribute, current);
            bool differs = false;
            for (int k = 0; k < currentCount; ++k)
                differs = differs || std::fabs(current[k] - stored[k]) > kTrimTolerance;
            if (differs)
                kept = i + 1;
        }
    }
    const uint32_t dropped = set.transformBindingCount - kept;

    BoundTargetSet* const targets = zivizad::memory::NewRecord<BoundTargetSet>(allocator, 8);
    targets->transformTargetCount = kept;
    targets->transformTargets = NewTargets(kept, allocator);
    targets->floatTargetCount = set.floatBindingCount;
    targets->floatTargets = NewTargets(set.floatBindingCount, allocator);
    targets->objectTargetCount = set.objectBindingCount;
    targets->objectTargets = NewTargets(set.objectBindingCount, allocator);
    targets->rootPositionIndex = -1;
    targets->rootRotationIndex = -1;
    targets->rootScaleIndex = -1;
    targets->hasRectTransform = root.GetClassID() == UI::RectTransform::kClassID;

    int32_t counts[3] = {0, 0, 0};
    for (uint32_t i = 0; i < kept; ++i)
    {
        const int32_t attribute = set.transformBindings[i].attribute;
        const TransformSlotKind kind = SlotKindOf(attribute);
        Transform* const transform = bound[i];
        CurveTarget& target = targets->transformTargets[i];
        target.kind = attribute;
        target.targetObject = transform;
        if (kind == kNoSlot)
            continue;
        if (transform != nullptr)
        {
            targets->transformChangeMask |= kind == kScaleSlot ? 11 : 3;
            targets->hasRectTransform =
                targets->hasRectTransform || transform->GetClassID() == UI::RectTransform::kClassID;
            if (transform == &root)
            {
                int32_t& rootIndex = kind == kPositionSlot   ? targets->rootPositionIndex
                                     : kind == kRotationSlot ? targets->rootRotationIndex
                                                             : targets->rootScaleIndex;
                rootIndex = counts[kind];
            }
        }
        ++counts[kind];
    }

    AnimationBindingRegistry* const registry = GetAnimationBindingRegistry();
    for (uint32_t i = 0; i < set.floatBindingCount; ++i)
    {
        CurveTarget& target = targets->floatTargets[i];
        Clear(target);
        const HierarchyPathEntry* const entry = FindPath(entries, set.floatBindings[i].path);
        if (entry != nullptr && registry != nullptr)
            BindFloatCurve(*registry, set.floatBindings[i], *entry->transform, target);
    }
    for (uint32_t i = 0; i < set.objectBindingCount; ++i)
    {
        CurveTarget& target = targets->objectTargets[i];
        Clear(target);
        const HierarchyPathEntry* const entry = FindPath(entries, set.objectBindings[i].path);
        if (entry != nullptr && registry != nullptr)
            BindObjectReferenceCurve(*registry, set.objectBindings[i], *entry->transform, target);
    }

    const uint32_t valueCount = set.clipSet->m_Values->m_Count - dropped;
    targets->output = CreateBindingOutput(set, valueCount, avatar, controller, allocator);
    BindingOutput& output = *targets->output;
    if (output.nodeMap != nullptr)
    {
        int32_t nodeCounts[3] = {0, 0, 0};
        for (uint32_t i = 0; i < kept; ++i)
        {
            const TransformSlotKind kind = SlotKindOf(set.transformBindings[i].attribute);
            if (kind == kNoSlot)
                continue;
            const int32_t node = found[i] != nullptr ? found[i]->index : -1;
            if (node >= 0 && static_cast<uint32_t>(node) < output.nodeCount)
            {
                SkeletonNodeBinding& binding = output.nodeMap[node];
                (kind == kPositionSlot   ? binding.positionIndex
                 : kind == kRotationSlot ? binding.rotationIndex
                                         : binding.scaleIndex) = nodeCounts[kind];
            }
            ++nodeCounts[kind];
        }
    }

    ForEachTargetObject(*targets,
                        [targets](Object& object)
                        {
                            if (!object.HasEvent(&OnTargetDestroyed, targets))
                                object.AddEvent(&OnTargetDestroyed, targets);
                        });

    // The value array starts with what the targets hold now.
    zivizad::ValueArray& values = *output.valueArray;
    int32_t defaults[3] = {0, 0, 0};
    for (uint32_t i = 0; i < kept; ++i)
    {
        const CurveTarget& target = targets->transformTargets[i];
        const TransformSlotKind kind = SlotKindOf(target.kind);
        if (kind == kNoSlot)
            continue;
        const int32_t index = defaults[kind]++;
        const Transform* const transform = static_cast<const Transform*>(target.targetObject);
        if (transform == nullptr)
            continue;
        if (kind == kPositionSlot)
        {
            if (zivizad::math::float4* const slot =
                    SectionSlot(values.m_PositionValues.Get(), values.m_PositionCount, index))
            {
                const Vector3f& p = transform->GetLocalPosition();
                *slot = zivizad::math::float4{p.x, p.y, p.z, 0.0f};
            }
        }
        else if (kind == kRotationSlot)
        {
            if (zivizad::math::float4* const slot =
                    SectionSlot(values.m_QuaternionValues.Get(), values.m_QuaternionCount, index))
            {
                const Quaternionf& q = transform->GetLocalRotation();
                *slot = zivizad::math::float4{q.x, q.y, q.z, q.w};
            }
        }
        else if (zivizad::math::float4* const slot =
                     SectionSlot(values.m_ScaleValues.Get(), values.m_ScaleCount, index))
        {
            const Vector3f& s = transform->GetLocalScale();
            *slot = zivizad::math::float4{s.x, s.y, s.z, 1.0f};
        }
    }
    for (uint32_t i = 0; i < targets->floatTargetCount && i < values.m_FloatCount; ++i)
    {
        if (targets->floatTargets[i].kind != 0)
            values.m_FloatValues.Get()[i] = ReadCurveTargetFloat(targets->floatTargets[i]);
    }
    for (uint32_t i = 0; i < targets->objectTargetCount && i < values.m_IntCount; ++i)
    {
        if (targets->objectTargets[i].kind != 0)
            values.m_IntValues.Get()[i] = ReadCurveTargetObject(targets->objectTargets[i]);
    }
    targets->constantsTrimmed = trim && kept == set.animatedTransformCount;
    return targets;
}

void DestroyBoundTargetSet(BoundTargetSet* const set, zivizad::memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    ForEachTargetObject(*set, [set](Object& object) { object.RemoveEvent(&OnTargetDestroyed, set); });
    DestroyBindingOutput(set->output, allocator);
    allocator.Free(set->transformTargets);
    allocator.Free(set->floatTargets);
    allocator.Free(set->objectTargets);
    allocator.Free(set);
}

void ApplyTransformValues(const BoundTargetSet& set, const zivizad::ValueArray& values, const Transform* const excluded)
{
    int32_t counts[3] = {0, 0, 0};
    for (uint32_t i = 0; i < set.transformTargetCount; ++i)
    {
        const CurveTarget& target = set.transformTargets[i];
        const TransformSlotKind kind = SlotKindOf(target.kind);
        if (kind == kNoSlot)
            continue;
        const int32_t index = counts[kind]++;
        Transform* const transform = static_cast<Transform*>(target.targetObject);
        if (transform == nullptr || transform == excluded)
            continue;
        if (const zivizad::math::float4* const value = ValueOf(values, kind, index))
            WriteTransform(*transform, kind, *value, set.hasRectTransform);
    }
}

void ApplyRootTransformValues(const BoundTargetSet& set, const zivizad::ValueArray& values, Transform& root,
                              const bool skipPositionAndRotation)
{
    if (!skipPositionAndRotation)
    {
        if (const zivizad::math::float4* const position = ValueOf(values, kPositionSlot, set.rootPositionIndex))
            WriteTransform(root, kPositionSlot, *position, set.hasRectTransform);
        if (const zivizad::math::float4* const rotation = ValueOf(values, kRotationSlot, set.rootRotationIndex))
            WriteTransform(root, kRotationSlot, *rotation, set.hasRectTransform);
    }
    if (const zivizad::math::float4* const scale = ValueOf(values, kScaleSlot, set.rootScaleIndex))
        WriteTransform(root, kScaleSlot, *scale, set.hasRectTransform);
    root.SendPendingTransformChanges();
}

bool RootTransformNeedsWrite(const BoundTargetSet& set, const bool skipPositionAndRotation)
{
    if (!skipPositionAndRotation && (set.rootPositionIndex != -1 || set.rootRotationIndex != -1))
        return true;
    return set.rootScaleIndex != -1;
}

void ApplyFloatValues(const BoundTargetSet& set, const zivizad::ValueArray& values)
{
    ChangedObjectRuns runs;
    for (uint32_t i = 0; i < set.floatTargetCount && i < values.m_FloatCount; ++i)
    {
        const CurveTarget& target = set.floatTargets[i];
        if (target.kind == 0)
            continue;
        if (WriteCurveTargetFloat(target, values.m_FloatValues.Get()[i]))
            runs.Changed(target.targetObject);
    }
}

void ApplyObjectReferenceValues(const BoundTargetSet& set, const zivizad::ValueArray& values)
{
    ChangedObjectRuns runs;
    for (uint32_t i = 0; i < set.objectTargetCount && i < values.m_IntCount; ++i)
    {
        const CurveTarget& target = set.objectTargets[i];
        if (target.kind == 0)
            continue;
        if (WriteCurveTargetObject(target, values.m_IntValues.Get()[i]))
            runs.Changed(target.targetObject);
    }
}
